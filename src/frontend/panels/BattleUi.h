// The battle's interface as the program runs it: the canvas fitted to the screen and its safe
// area, the main panel, and the popups by path ("Popups/PanelRound", "Popups/PanelTips",
// "Popups/PanelWin"). install() hooks the battle manager's round banner and game-over call to
// them; the banner keeps the battle's own time on the scheduler, so a run without a window
// sees the same moments. It also installs the battle map's view hooks: the attack forecast, the
// action menu and the shop open here when the map asks (BattleUiMap.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/Vector3Int.h"
#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/DialogueView.h"
#include "frontend/panels/PanelMain.h"
#include "map/LevelMap.h"
#include "map/OperatorShowType.h"

namespace gw {

class Actor;
class GameManager;
class LevelMap;
class PanelMsg;
class WarActor;
class WarBuilding;

class BattleUi {
public:
    // renderer may be null (no drawing).
    BattleUi(Renderer* renderer, int width, int height);
    ~BattleUi();

    // Sets the round banner and game-over hooks (put back to the plain banner when the
    // interface goes), and the view hooks of the battle's map; refreshes the panel from the battle.
    void install(GameManager& gm);
    // Installs the map's view hooks (taken away again when the interface goes).
    void attachMap(LevelMap& map);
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

    // The attack forecasts open now (a closed one stays listed until it is freed, unless the
    // map closed it).
    const std::vector<PanelMsg*>& forecasts() const { return forecasts_; }

    // The part of the screen the panels leave to the map, in fractions of the view (y up): the
    // safe area less the band the side panels take at the top and the band of the end-round
    // button and tile cards at the bottom; while a dialogue shows, above its box too.
    LevelMap::ViewArea freeView(bool withDialogue = false);
    // The screen changed size: the canvas and its safe area follow.
    void resize(int width, int height);

    ui::Canvas& canvas() { return canvas_; }
    ui::Popups& popups() { return popups_; }
    PanelMain& panelMain() { return *panelMain_; }

private:
    // The control of that field name as pressButton finds it, when active and interactable.
    ui::Button* findButton(const std::string& fieldName);
    // What the map's view hooks do.
    void showForecast(LevelMap& map, WarActor* attacker, Actor* target, bool isLeft);
    void closeForecasts();
    void showActionMenu(LevelMap& map, WarActor* unit, Vector3Int tilePos, const OperatorShowTypes& kinds, bool fromTile);
    // Before the canvas: the forecasts leave the list as the popups are freed.
    std::vector<PanelMsg*> forecasts_;
    LevelMap* map_ = nullptr;  // the map whose view hooks are installed
    ui::Canvas canvas_;
    ui::Popups popups_;
    PanelMain* panelMain_;
    ScriptPanelViews scriptPanels_;
    bool installed_ = false;
};

}  // namespace gw
