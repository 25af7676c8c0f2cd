// The two dialogs before a level of the campaign starts. The start panel ("Popups/PanelStart")
// shows the level, its difficulty, what starting it costs in stamina and what winning it pays;
// its start button works only while the player has the stamina. The "again" panel
// ("Popups/PanelAgain") opens for a level whose battle is still loaded: play it again from the
// start (through the start panel, paying again) or go back to the battle as it was.
//
// The panels only ask: the scene runs the transition, starts or resumes the battle and takes
// the stamina, through the callbacks.
#pragma once

#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/Popups.h"

namespace gw {

// A level's difficulty label.
enum class HardType { General = 0, Hard = 1 };

class PanelStart : public ui::Popup {
public:
    PanelStart();
    void setMapIdx(int mapIdx) { _mapIdx = mapIdx; }
    // The rewards of a win, the stamina cost and the difficulty; the start button works only
    // when the player's stamina covers the cost.
    void setData(int rewardTiLiNum, int rewardGoldNum, int tili, HardType type);
    // Asks the scene to start the level (it takes the cost once the level has started) and closes.
    void onBtnStart();
    void onBtnClose();

    // Start level mapIdx, costing tiliCost stamina (set by the scene).
    std::function<void(int mapIdx, int tiliCost)> onStart;
    // The hero button: the scene opens the hero panel over this one (none: the button hides).
    std::function<void(int mapIdx)> onHero;
    // Shows the hero the level will start with ("" : the level's own).
    void setHeroName(const std::string& name);

    ui::Text* _textLevel;
    ui::Text* _textGeneral;
    ui::Text* _textHard;
    ui::Text* _rewardTiLi;
    ui::Text* _rewardGold;
    ui::Text* _textTiLi;   // the cost
    ui::Text* _textHave;   // the player's stamina
    ui::Text* _textShort;  // shown while the stamina does not cover the cost
    ui::Button* _startBtn;
    ui::Button* closeBtn;
    ui::Button* heroBtn;
    ui::Text* _textHero;
    int _rewardTiLiNum = 0;
    int _rewardGoldNum = 0;
    int _tiLiNum = 0;
    int _mapIdx = 0;
    int _currentIdx = 0;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    ui::Image* box_;
};

class PanelAgain : public ui::Popup {
public:
    PanelAgain();
    void setMapIdx(int mapIdx);
    // Kept, not used.
    void setData(std::function<void()> action) { _action = std::move(action); }
    // Play the level again from the start: the scene forgets the loaded battle and opens the
    // start panel; this panel closes.
    void onBtnAgain();
    // Back to the loaded battle, for free; this panel closes.
    void onBtnNo();
    void onBtnClose();

    std::function<void(int mapIdx)> onAgain;
    std::function<void(int mapIdx)> onNo;

    ui::Text* _textTitle;
    ui::Button* againBtn;
    ui::Button* noBtn;
    ui::Button* closeBtn;
    std::function<void()> _action;
    int _mapIdx = -2;

protected:
    void layout(const ui::Rect& parentRect) override;

private:
    ui::Image* box_;
};

// Registers "Popups/PanelStart" and "Popups/PanelAgain".
void registerLevelPopups(ui::Popups& popups);

}  // namespace gw
