// The popups of a battle: the banner that announces a new round, a short notice that closes
// itself, and the result of the battle (win or fail, kills, deaths and rounds, what a win paid,
// a back button).
#pragma once

#include <functional>
#include <string>

#include "platform/Scheduler.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

class PanelRound : public ui::Popup {
public:
    PanelRound();
    ~PanelRound() override;
    // After the banner's time: cb, or without one a trigger pass of the round start; then closes.
    void playAni(std::function<void()> cb);
    ui::Text* _textRound;
    // Runs when the banner is freed.
    std::function<void()> onGone;

private:
    Scheduler::Handle handle_ = 0;
};

class PanelTips : public ui::Popup {
public:
    PanelTips();
    ~PanelTips() override;
    // Shows str and closes a moment later.
    void SetTips(const std::string& str);
    ui::Text* _textTips;

private:
    Scheduler::Handle handle_ = 0;
};

class PanelWin : public ui::Popup {
public:
    PanelWin();
    // Shows the result; a win pays the level's rewards (set before) to the player's stamina and gold.
    void init(bool win);
    // The back button (control "backBtn"): closes the panel, then runs onBack if set (the scene
    // goes back to the world map).
    void onBackClick();
    std::function<void()> onBack;
    // What winning this level pays (set by the scene before init).
    int _rewardTiLiNum = 0;
    int _rewardGoldNum = 0;
    ui::Button* _btnBack;
    ui::Text* _textWin;
    ui::Text* _textKillsNum;
    ui::Text* _textDeathNum;
    ui::Text* _textRound;
    ui::Text* _textReward;  // what the win paid; hidden otherwise
};

}  // namespace gw
