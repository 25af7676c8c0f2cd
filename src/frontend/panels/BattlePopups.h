// The popups of a battle: the banner that announces a new round, a short notice that closes
// itself, and the result of the battle (win or fail, kills, deaths and rounds, a back button).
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
    void init(bool win);
    // The back button: closes the panel, then runs onBack if set.
    void onBackClick();
    std::function<void()> onBack;
    ui::Button* _btnBack;
    ui::Text* _textWin;
    ui::Text* _textKillsNum;
    ui::Text* _textDeathNum;
    ui::Text* _textRound;
};

}  // namespace gw
