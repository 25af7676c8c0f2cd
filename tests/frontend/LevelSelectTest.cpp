// The level-select panel and the dialogs around a level start: the stamina refill as the panel
// runs it (timer text, away-time reward, last-seen clock, first point), the start panel's
// stamina check, the "again" panel's two ways, the test button, and the rewards the result
// panel pays. With GRIDWAR_PANEL_SHOTS=DIR the panels are drawn over the world map at four
// screen sizes into DIR for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "battle/GameManager.h"
#include "common/Utils.h"
#include "frontend/WorldMap.h"
#include "frontend/WorldMapView.h"
#include "frontend/panels/BattlePopups.h"
#include "frontend/panels/HudConfig.h"
#include "frontend/panels/LevelPopups.h"
#include "frontend/panels/PanelSelectLv.h"
#include "platform/Atlas.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/ui/Popups.h"
#include "tests/ProcessState.h"

namespace gw::test {
namespace {

namespace fs = std::filesystem;
constexpr int64_t kNow = 1'800'000'000;

// The world screen's interface without a window: the canvas, its popups and the panel.
struct Screen {
    ui::Canvas canvas;
    ui::Popups popups;
    PanelSelectLv* panel;
    explicit Screen(Renderer* renderer = nullptr, int w = 1280, int h = 720)
        : canvas(renderer, w, h, HudConfig::Instance().reference), popups(canvas) {
        canvas.setSafeArea(HudConfig::Instance().safeArea(w, h));
        panel = &canvas.safeRoot().add<PanelSelectLv>();
        registerLevelPopups(popups);
        popups.registerPopup("Popups/PanelWin", [] { return std::make_unique<PanelWin>(); });
        canvas.update();
    }
    // Presses a control by name as a script does: in the popups first; false when it is not
    // there, hidden or disabled.
    bool press(const std::string& fieldName) {
        auto* b = dynamic_cast<ui::Button*>(canvas.popupLayer().find(fieldName));
        if (!b) b = dynamic_cast<ui::Button*>(canvas.safeRoot().find(fieldName));
        if (!b || !b->activeInHierarchy() || !b->interactable) return false;
        b->onClick();
        popups.update();
        canvas.update();
        return true;
    }
    PanelStart& openStart(int level, int tili) {
        auto* p = popups.open("Popups/PanelStart", [&](ui::Popup& opened) {
            auto& start = static_cast<PanelStart&>(opened);
            start.setMapIdx(level);
            start.setData(1, 1, tili, HardType::General);
        });
        return *static_cast<PanelStart*>(p);
    }
};

class LevelSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        Utils::setClock(kNow);
        GameManager& gm = GameManager::Instance();
        gm._liXianTime = kNow;
        gm._tiliTime = 0;
    }
    void TearDown() override { resetProcessState(); }
};

TEST_F(LevelSelectTest, TheTimerShowsTheTimeToTheNextPointAndPaysItWhenDue) {
    struct Case {
        int stamina;
        int64_t due;  // seconds from now until the scheduled point; 0: none scheduled
        int staminaAfter;
        int64_t scheduled;  // the next point after start, from now
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {18, 125, 18, 125, true, "02:05"},
        {17, 0, 18, 300, true, "00:00"},  // none scheduled: a point at once, the next in 300 s
        {20, 0, 20, 0, false, ""},        // full: no timer
        {25, 0, 25, 0, false, ""},        // above the ceiling through rewards: no refill either
    };
    for (const Case& c : cases) {
        SetUp();
        GameManager& gm = GameManager::Instance();
        gm._tiLiNum = c.stamina;
        gm._tiliTime = c.due ? kNow + c.due : 0;
        Screen s;
        s.panel->start();
        EXPECT_EQ(gm.TiLiNum(), c.staminaAfter) << c.stamina;
        EXPECT_EQ(s.panel->_tiLiText->text, std::to_string(c.staminaAfter)) << c.stamina;
        EXPECT_EQ(gm._tiliTime, c.scheduled ? kNow + c.scheduled : 0) << c.stamina;
        EXPECT_EQ(s.panel->_tiLiTimeText->visible, c.shown) << c.stamina;
        if (c.shown) {
            EXPECT_EQ(s.panel->_tiLiTimeText->text, c.text) << c.stamina;
        }
    }
    // The frames count down and pay the point when it is due, never past the ceiling.
    GameManager& gm = GameManager::Instance();
    gm._tiLiNum = 19;
    gm._tiliTime = kNow + 125;
    Screen s;
    s.panel->start();
    EXPECT_EQ(s.panel->tiliTempTime, 125);
    Utils::advanceClock(65);
    s.panel->update(1.0f / 60);
    EXPECT_EQ(s.panel->_tiLiTimeText->text, "01:00");
    Utils::advanceClock(60);
    s.panel->update(1.0f / 60);
    EXPECT_EQ(gm.TiLiNum(), 20);
    EXPECT_EQ(s.panel->_tiLiText->text, "20");
    Utils::advanceClock(3000);
    s.panel->update(1.0f / 60);
    EXPECT_EQ(gm.TiLiNum(), 20);
    EXPECT_FALSE(s.panel->_tiLiTimeText->visible);
}

TEST_F(LevelSelectTest, TimeAwayPaysOnceWhenShownAndTheClocksStopWhileHidden) {
    GameManager& gm = GameManager::Instance();
    gm._tiLiNum = 19;
    gm._tiliTime = kNow + 200;
    gm._liXianTime = kNow - 20 * 60;
    Screen s;
    s.panel->start();
    EXPECT_EQ(gm.TiLiNum(), 20);  // 4 points due, the ceiling is 20
    EXPECT_EQ(gm._liXianTime, kNow);

    // The last-seen clock is stamped every 2 s while the panel shows.
    Utils::advanceClock(10);
    s.panel->update(1.0f);
    EXPECT_EQ(gm._liXianTime, kNow);
    s.panel->update(1.0f);
    EXPECT_EQ(gm._liXianTime, kNow + 10);

    // Hidden (a battle): stamina spent, nothing stamped, nothing refilled.
    s.panel->setActive(false);
    gm.setTiLiNum(10);
    gm.setTiLiTime(0);
    Utils::advanceClock(20 * 60 + 30);
    for (int i = 0; i < 5; ++i) s.panel->update(1.0f);
    EXPECT_EQ(gm._liXianTime, kNow + 10);
    EXPECT_EQ(gm.TiLiNum(), 10);

    // Shown again: the time away pays 4 points, once.
    s.panel->setActive(true);
    EXPECT_EQ(gm.TiLiNum(), 14);
    EXPECT_EQ(s.panel->_tiLiText->text, "14");
    s.panel->setActive(false);
    s.panel->setActive(true);
    EXPECT_EQ(gm.TiLiNum(), 14);
}

TEST_F(LevelSelectTest, ThePanelsButtonsAskTheSceneAndTheTestButtonFlipsTheMarkers) {
    GameManager& gm = GameManager::Instance();
    gm._currentLv = 7;
    Screen s;
    s.panel->start();
    EXPECT_EQ(s.panel->_startLvText->text, "7");
    EXPECT_EQ(s.panel->_goldText->text, "100");
    ASSERT_EQ(s.panel->_items.size(), 100u);
    EXPECT_EQ(s.panel->_items.front()->_textTitle->text, "Lv1");
    EXPECT_EQ(s.panel->_items.back()->_textTitle->text, "Lv100");

    std::vector<int> chosen, listed;
    int refreshed = 0;
    std::vector<bool> online;
    s.panel->onChooseLevel = [&](int level) { chosen.push_back(level); };
    s.panel->onLevelItemClicked = [&](int level) { listed.push_back(level); };
    s.panel->onRefreshMap = [&] { ++refreshed; };
    s.panel->onNetworkToggled = [&](bool on) { online.push_back(on); };

    EXPECT_TRUE(s.press("startLvBtn"));
    EXPECT_EQ(chosen, std::vector<int>{7});
    EXPECT_FALSE(s.press("levelItem12"));  // the list stands folded until its button opens it
    EXPECT_TRUE(s.press("levelsBtn"));
    EXPECT_TRUE(s.press("levelItem12"));
    EXPECT_EQ(listed, std::vector<int>{12});

    EXPECT_EQ(s.panel->_ceShiText->text, "显示");
    EXPECT_TRUE(s.press("ceShiBtn"));
    EXPECT_TRUE(gm.isShow);
    EXPECT_EQ(s.panel->_ceShiText->text, "隐藏");
    EXPECT_TRUE(s.press("ceShiBtn"));
    EXPECT_FALSE(gm.isShow);
    EXPECT_EQ(s.panel->_ceShiText->text, "显示");
    EXPECT_EQ(refreshed, 2);

    EXPECT_TRUE(s.press("netCaption"));
    EXPECT_TRUE(s.panel->viaNetwork);
    EXPECT_TRUE(s.press("netToggle"));
    EXPECT_FALSE(s.panel->viaNetwork);
    EXPECT_EQ(online, (std::vector<bool>{true, false}));

    int sponsor = 0;
    s.panel->onSponsor = [&] { ++sponsor; };
    EXPECT_TRUE(s.press("sponsorBtn"));
    EXPECT_EQ(sponsor, 1);
    EXPECT_FALSE(s.press("rateBtn"));  // present, hidden

    // A tall phone folds the list until asked.
    Screen tall(nullptr, 1080, 2400);
    EXPECT_FALSE(tall.press("levelItem3"));
    EXPECT_TRUE(tall.press("levelsBtn"));
    EXPECT_TRUE(tall.press("levelItem3"));
}

TEST_F(LevelSelectTest, TheStartPanelNeedsTheStaminaAndTheAgainPanelRestartsOrResumes) {
    GameManager& gm = GameManager::Instance();
    for (auto [stamina, enabled] : {std::pair{1, false}, {2, true}, {20, true}}) {
        gm._tiLiNum = stamina;
        Screen s;
        std::vector<std::pair<int, int>> started;
        PanelStart& start = s.openStart(3, 2);
        start.onStart = [&](int level, int cost) { started.emplace_back(level, cost); };
        EXPECT_EQ(start._textLevel->text, "Level 3");
        EXPECT_EQ(start._textTiLi->text, "2");
        EXPECT_EQ(start._rewardTiLi->text, "1");
        EXPECT_EQ(start._rewardGold->text, "1");
        EXPECT_EQ(start._startBtn->interactable, enabled) << stamina;
        EXPECT_EQ(start._textShort->visible, !enabled) << stamina;
        EXPECT_EQ(s.press("_startBtn"), enabled) << stamina;
        if (enabled) {
            EXPECT_EQ(started, (std::vector<std::pair<int, int>>{{3, 2}}));
            EXPECT_EQ(s.popups.openCount(), 0u);  // closed at once
        } else {
            EXPECT_TRUE(s.press("closeBtn"));
            EXPECT_TRUE(started.empty());
            EXPECT_EQ(s.popups.openCount(), 0u);
        }
        EXPECT_EQ(gm.TiLiNum(), stamina);  // the scene takes the cost once the level started
    }

    Screen s;
    std::vector<std::string> asked;
    auto openAgain = [&] {
        s.popups.open("Popups/PanelAgain", [&](ui::Popup& p) {
            auto& again = static_cast<PanelAgain&>(p);
            again.setMapIdx(5);
            again.onAgain = [&](int level) { asked.push_back("again " + std::to_string(level)); };
            again.onNo = [&](int level) { asked.push_back("no " + std::to_string(level)); };
        });
    };
    for (const char* button : {"againBtn", "noBtn", "closeBtn"}) {
        openAgain();
        EXPECT_TRUE(s.press(button)) << button;
        EXPECT_EQ(s.popups.openCount(), 0u) << button;
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"again 5", "no 5"}));
}

TEST_F(LevelSelectTest, TheResultPanelPaysTheRewardsOnlyForAWin) {
    GameManager& gm = GameManager::Instance();
    struct Case {
        bool win;
        int stamina, gold;
        int staminaAfter, goldAfter;
    };
    const Case cases[] = {
        {true, 18, 100, 19, 101},
        {false, 18, 100, 18, 100},
        {true, 20, 100, 21, 101},          // a win goes past the refill ceiling
        {true, 99, 9999999, 99, 9999999},  // but not past the limits
    };
    for (const Case& c : cases) {
        gm._tiLiNum = c.stamina;
        gm._goldNum = c.gold;
        Screen s;
        bool back = false;
        s.popups.open("Popups/PanelWin", [&](ui::Popup& p) {
            auto& result = static_cast<PanelWin&>(p);
            result._rewardTiLiNum = 1;
            result._rewardGoldNum = 1;
            result.onBack = [&] { back = true; };
            result.init(c.win);
        });
        EXPECT_EQ(gm.TiLiNum(), c.staminaAfter) << c.win << " " << c.stamina;
        EXPECT_EQ(gm.GoldNum(), c.goldAfter) << c.win << " " << c.stamina;
        EXPECT_TRUE(s.press("backBtn"));
        EXPECT_TRUE(back);
    }
}

// The panels drawn over the world map at a wide, a tall, a small and a very wide screen
// (skipped without built art); kept in GRIDWAR_PANEL_SHOTS when set.
TEST_F(LevelSelectTest, ThePanelsDrawOverTheWorldMap) {
    if (Atlas::get("UI").empty()) GTEST_SKIP() << "no built art";
    const char* keep = std::getenv("GRIDWAR_PANEL_SHOTS");
    const fs::path dir = keep ? fs::path(keep) : fs::path(testing::TempDir());
    Log::setQuiet(true);
    auto loaded = WorldLevel::load(Resources::dataDir() + "/maps/world.tmx");
    ASSERT_TRUE(loaded) << loaded.error().message();
    WorldLevel& world = *loaded.value();
    GameManager& gm = GameManager::Instance();
    gm._currentLv = 12;
    world.currentLv = 12;
    for (auto [width, height] : {std::pair{1280, 720}, {1080, 2400}, {800, 600}, {2400, 1080}}) {
        DisplayOptions o;
        o.width = width;
        o.height = height;
        o.headless = true;
        std::string err;
        auto display = createSdlDisplay(o, &err);
        ASSERT_TRUE(display) << err;
        Camera& camera = Camera::main();
        camera.setScreenSize(width, height);
        world.initCamera(camera);
        world.updateLevel(false);
        WorldMapView view(display->renderer(), camera);
        Screen s(&display->renderer(), width, height);
        gm._tiLiNum = 1;
        gm._goldNum = 1234;
        gm._tiliTime = kNow + 125;
        s.panel->start();
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        auto shot = [&](const std::string& what) {
            s.popups.update();
            s.canvas.update();
            view.draw(world, 0);
            s.canvas.draw();
            const fs::path file = dir / ("levelselect_" + what + "_" + size + ".png");
            EXPECT_TRUE(display->renderer().savePNG(file.string()));
            EXPECT_TRUE(fs::exists(file));
            if (!keep) fs::remove(file);
        };
        shot("panel");
        s.panel->setListOpen(!s.panel->listOpen());
        s.panel->toggleValueChanged(s.panel->_toggle->isOn = true);
        shot("list");
        s.openStart(12, 2);
        shot("start");
        s.popups.closeCurrent();
        s.popups.open("Popups/PanelAgain", [](ui::Popup& p) { static_cast<PanelAgain&>(p).setMapIdx(12); });
        shot("again");
        s.popups.closeCurrent();
        s.popups.open("Popups/PanelWin", [](ui::Popup& p) {
            auto& result = static_cast<PanelWin&>(p);
            result._rewardTiLiNum = 1;
            result._rewardGoldNum = 1;
            result.init(true);
        });
        shot("win");
    }
    Log::setQuiet(false);
}

}  // namespace
}  // namespace gw::test
