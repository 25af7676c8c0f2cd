// The battle's interface as the program runs it: the canvas fitted to the screen and its safe
// area, the main panel, and the popups by path ("Popups/PanelRound", "Popups/PanelTips",
// "Popups/PanelWin"). install() hooks the battle manager's round banner and game-over call to
// them; the banner keeps the battle's own time on the scheduler, so a run without a window
// sees the same moments. It also installs the battle map's view hooks: the attack forecast, the
// action menu and the shop open here when the map asks (BattleUiMap.cpp).
#pragma once

#include <array>
#include <functional>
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
class Camera;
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
    // (newest first), then in the main panel, then among the other controls of the screen; false
    // when none is active and interactable.
    bool pressButton(const std::string& fieldName);
    // Whether pressButton would find that control active and interactable.
    bool buttonReady(const std::string& fieldName);

    void nextRoundAni(std::function<void()> cb);
    // The game program's screen: a round banner asked for while a dialogue shows starts once the
    // dialogue has gone (what comes after it waits too, in the same order). Off (the simulator,
    // tests): the banner keeps its time and only hides while a dialogue shows.
    bool bannerWaitsForDialogue = false;
    void showTips(const std::string& str);
    // The result panel; a win pays resultRewards, and its back button runs onResultBack (none:
    // it only closes).
    void gameOver(bool win);
    struct Rewards {
        int tiLi = 0, gold = 0;
    };
    Rewards resultRewards;  // what winning the battle now loaded pays (set by the scene)
    std::function<void()> onResultBack;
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
    // Frames the map's camera in the free area (BattleView::fitFree with the tile sizes of the
    // screen settings), the local side's units in view; the map's box then comes from the view.
    void fitCamera(LevelMap& map, Camera& camera);
    // The tile centres of the local side's units (Friendly's when no side is local).
    static std::vector<Vector3> localUnitPoints(LevelMap& map);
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
    // Where the popups beside tiles should not go: the panels that show, as UI-point boxes
    // (x0, y0, x1, y1) with the weight of covering them.
    std::vector<std::pair<std::array<float, 4>, float>> panelObstacles();
    // Brings the tiles into the free area at once when one lies outside it (a cell from its edges).
    void bringIntoView(LevelMap& map, const std::vector<Vector3Int>& tiles);
    void showActionMenu(LevelMap& map, WarActor* unit, Vector3Int tilePos, const OperatorShowTypes& kinds,
                        bool fromTile);
    // Before the canvas: the forecasts leave the list as the popups are freed.
    std::vector<PanelMsg*> forecasts_;
    LevelMap* map_ = nullptr;  // the map whose view hooks are installed
    ui::Canvas canvas_;
    ui::Popups popups_;
    PanelMain* panelMain_;
    ScriptPanelViews scriptPanels_;
    bool installed_ = false;
    // A dialogue shows (TaskManager has one open, or its popup is up).
    bool dialogueShowing() const;
    bool endHidden_ = false;            // the end-round button is hidden for a dialogue
    bool bannerWaiting_ = false;        // a round banner waits for a dialogue to end
    std::function<void()> bannerDone_;  // what runs after the waiting banner
    PanelRound* banner_ = nullptr;      // the round banner showing
    bool bannerHidden_ = false;         // it is hidden for a dialogue
};

}  // namespace gw
