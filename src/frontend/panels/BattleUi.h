// The battle's interface as the program runs it: the canvas fitted to the screen and its safe
// area, the main panel, and the popups by path ("Popups/PanelRound", "Popups/PanelTips",
// "Popups/PanelWin"). install() hooks the battle manager's round banner and game-over call to
// them; the banner keeps the battle's own time on the scheduler, so a run without a window
// sees the same moments.
#pragma once

#include <memory>
#include <string>

#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/DialogueView.h"
#include "frontend/panels/PanelMain.h"

namespace gw {

class GameManager;
class LevelMap;
class WarBuilding;

class BattleUi {
public:
    // renderer may be null (no drawing).
    BattleUi(Renderer* renderer, int width, int height);
    ~BattleUi();

    // Sets the round banner and game-over hooks (put back to the plain banner when the
    // interface goes); refreshes the panel from the battle.
    void install(GameManager& gm);
    // Takes this frame's pointer when it is over the interface (then the map must not).
    bool handleInput(const Input& input);
    void update();
    void draw();

    // Clicks the control of that field name ("_buttonEnd"), looking in the open popups first
    // (newest first), then in the main panel; false when none is active and interactable.
    bool pressButton(const std::string& fieldName);
    // Whether pressButton would find that control active and interactable.
    bool buttonReady(const std::string& fieldName);

    void nextRoundAni(std::function<void()> cb);
    void showTips(const std::string& str);
    void gameOver(bool win);
    // Opens the production shop of a building on that map (nothing while a shop is open).
    void showShop(WarBuilding* warBuilding, LevelMap* levelMap);
    // The popups showing level scripting's dialogue and objective panels.
    ScriptPanelViews& scriptPanels() { return scriptPanels_; }

    ui::Canvas& canvas() { return canvas_; }
    ui::Popups& popups() { return popups_; }
    PanelMain& panelMain() { return *panelMain_; }

private:
    // The control of that field name as pressButton finds it, when active and interactable.
    ui::Button* findButton(const std::string& fieldName);
    ui::Canvas canvas_;
    ui::Popups popups_;
    PanelMain* panelMain_;
    ScriptPanelViews scriptPanels_;
    bool installed_ = false;
};

}  // namespace gw
