// The panels of the outside services. The sponsor panel ("Popups/PanelSponsor", opened from
// the level select's sponsor button) says what a sponsorship is and buys the "sponsor" product;
// the store's sheet ("Popups/PanelStoreConfirm") asks the player to confirm a purchase of the
// local store; the house card ("Popups/PanelHouseAd") is an ad of the game's own: a tip, a unit
// showcase or a level teaser, as an interstitial (closed by its button) or a rewarded card (its
// reward comes once its countdown has run; closed earlier, it grants nothing); a card can also
// stand as a banner along the bottom of the screen (HouseBanner).
#pragma once

#include <functional>
#include <string>

#include "frontend/HouseAds.h"
#include "platform/Scheduler.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"
#include "platform/ui/TextFit.h"

namespace gw {

class PanelSponsor : public ui::Popup {
public:
    PanelSponsor();
    // The sponsor button: buys the "sponsor" product (nothing before the store is up).
    void onBtnSponsor();
    void onBtnClose();

    ui::Button* _sponsorBtn;
    ui::Button* closeBtn;
    ui::Text* _textTitle;
    ui::Paragraph* _textBody;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    ui::Image* box_;
};

class PanelStoreConfirm : public ui::Popup {
public:
    PanelStoreConfirm();
    ~PanelStoreConfirm() override;
    // The product's name and what the sheet answers.
    void setData(const std::string& productName, std::function<void(bool approved)> answer);
    void onBtnConfirm();
    void onBtnCancel();

    ui::Button* _confirmBtn;
    ui::Button* _cancelBtn;
    ui::Text* _textProduct;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    void answer(bool approved);
    std::function<void(bool)> answer_;
    ui::Image* box_;
};

class PanelHouseAd : public ui::Popup {
public:
    PanelHouseAd();
    ~PanelHouseAd() override;
    // Shows the card; rewarded: the countdown of rewardSeconds runs on the game clock. closed
    // runs once when the card goes (completed: a rewarded card ran to its end).
    void setData(const HouseCard& card, bool rewarded, float rewardSeconds, std::function<void(bool completed)> closed);
    void onBtnClose();

    ui::Button* closeBtn;
    ui::Text* _textKind;
    ui::Text* _textTitle;
    ui::Paragraph* _textBody;
    ui::Text* _textStats;
    ui::Text* _textReward;
    ui::Image* _picture;
    bool completed = false;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    void countDown(int left);
    std::function<void(bool)> closed_;
    Scheduler::Handle tick_ = 0;
    ui::Image* box_;
    ui::Image* well_;
};

// The banner: a strip along the bottom of the screen with a card's picture and headline. It
// takes the taps on it, nothing around it.
class HouseBanner : public ui::Image {
public:
    static constexpr const char* kName = "houseBanner";
    HouseBanner();
    void setData(const HouseCard& card);
    ui::Image* _picture;
    ui::Text* _textTitle;

protected:
    void layout(const ui::Rect& parentRect) override;
};

// Registers the three panels.
void registerServicePopups(ui::Popups& popups);

}  // namespace gw
