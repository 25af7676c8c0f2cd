/*
 * Renders a whole battle frame, the map with the shop panel over it, through a headless SDL
 * display and checks that a PNG reaches the disk. For each screen size the session, the display,
 * the framed camera and the interface are built anew in that order, because the framing needs the
 * session's map and the interface draws with the display's renderer. The session then runs for a
 * while with the interface updated after each step, before one picture is taken. No pixels are
 * compared: a wrong layout shows only to someone who looks at the kept pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "frontend/BattleView.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelShop.h"
#include "platform/Atlas.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/sdl/SdlDisplay.h"
#include "scripting/TaskManager.h"
#include "tests/ProcessState.h"
#include "units/WarBuilding.h"

namespace gw::test {
namespace {

namespace fs = std::filesystem;

// Level 1 drawn off-screen with the shop of Friendly's arsenal open, its first entry chosen,
// at a wide and a tall phone size (skipped without built art). GRIDWAR_PANEL_SHOTS=DIR keeps
// the pictures (shop_WxH.png) for a look.
TEST(PanelScreens, TheShopDrawsOverTheBattle) {
    resetProcessState();
    if (Atlas::get("Animation").empty()) GTEST_SKIP() << "no built art";
    const char* keep = std::getenv("GRIDWAR_PANEL_SHOTS");
    const fs::path dir = keep ? fs::path(keep) : fs::path(testing::TempDir());
    // The result converts to true when it holds an error, so a false value means the configuration
    // was loaded.
    ASSERT_FALSE(BattleSession::loadConfiguration());
    Log::setQuiet(true);
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 2400}}) {
        BattleSession session;
        BattleSession::Options options;
        options.level = 1;
        options.autoAdvance = false;
        ASSERT_FALSE(session.open(BattleSession::levelPath(1), options));
        TaskManager::Instance().closeAllPanels();  // the opening dialogue would cover the shop
        DisplayOptions o;
        o.width = width;
        o.height = height;
        o.headless = true;
        std::string err;
        // Declared before the view and the interface, which both use its renderer: locals are
        // destroyed in reverse order, so the display goes last.
        auto display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
        Camera& camera = Camera::main();
        BattleView view(display->renderer(), camera);
        BattleView::setBattleLens(camera);
        camera.setScreenSize(width, height);
        if (Vector2 lo, hi; BattleView::tileBounds(*session.map()->_tilemapBase, lo, hi))
            BattleView::frameBounds(camera, lo, hi);
        LevelMap::matchOrthographicSize(camera);
        session.map()->cameraMoveSize();
        session.map()->updateCameraSize();
        BattleUi ui(&display->renderer(), width, height);
        ui.install(GameManager::Instance());
        WarBuilding* arsenal = nullptr;
        // The kind of actor is tested before the cast to WarBuilding, which is unchecked. There is
        // no break, so with several Friendly arsenals the last one in the list is used.
        for (Actor* a : session.map()->levelActors())
            if (a->isWarBuilding() && a->OOwnner() == Ownner::Friendly &&
                static_cast<WarBuilding*>(a)->Model()._type == BuildingModel::Base::arsenal)
                arsenal = static_cast<WarBuilding*>(a);
        ASSERT_NE(arsenal, nullptr);
        ui.showShop(arsenal, session.map());
        ASSERT_TRUE(ui.pressButton("shopItem0"));
        // Thirty steps of 1/60 s give half a second of game time before the picture.
        for (int f = 0; f < 30; ++f) {
            session.frame(1.0f / 60);
            ui.update();
        }
        view.draw(*session.map());
        ui.draw();
        const fs::path file = dir / ("shop_" + std::to_string(width) + "x" + std::to_string(height) + ".png");
        EXPECT_TRUE(display->renderer().savePNG(file.string()));
        EXPECT_TRUE(fs::exists(file));
        if (!keep) fs::remove(file);
    }
    Log::setQuiet(false);
}

}  // namespace
}  // namespace gw::test
