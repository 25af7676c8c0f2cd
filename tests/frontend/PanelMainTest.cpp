/*
 * Checks the battle's main panel, its popups and the layout file by changing game state and then
 * reading widget texts, sizes and visibility. Each panel test builds a PanelWorld, which starts a
 * battle on the shared GameManager, and then either makes a PanelMain alone or installs a whole
 * BattleUi. State is set first, and an event, a button press or an update then carries it to the
 * widgets. Timed parts such as banners and the weather wheel move only when the test advances the
 * world's clock, so checks fall just before and just after a deadline. The last test needs no
 * battle and reads layout files written to the temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "frontend/panels/BattleUi.h"
#include "frontend/panels/HudConfig.h"
#include "platform/Atlas.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;

// A battle with a panel: Friendly (the person) with a hero, Enemy (the computer) without one.
struct PanelWorld : BattleWorld {
    WarActor* hero;
    WarActor* inf;
    // This copy is taken before the constructor body overwrites terrainPictures, because member
    // initializers run first. Moved into the body after that write, it would save the changed
    // configuration.
    HudConfig saved = HudConfig::Instance();
    PanelWorld() {
        HudConfig::Instance().terrainPictures.assign(15, "tiles/floor.png");
        hero = unit("400001", Ownner::Friendly, {0, 0, 0}, true);
        inf = unit("100004", Ownner::Enemy, {2, 0, 0});
        building("110001", B::castle, Ownner::Friendly, {-3, -3, 0});
        GameManager& gm = start();
        gm._computerPlays = false;  // the computer side does not move by itself here
    }
    // HudConfig is one shared instance, so without this the replaced terrain pictures would stay
    // in place for the tests that follow in the same process.
    ~PanelWorld() { HudConfig::Instance() = saved; }
    // The event carries no data: the panel reads the state when the event arrives, so a test must
    // set the points before sending it.
    void sendCO() { EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_updateCO); }
    void sendWeather() { EventManager::dispathcer().sendEvent(EventManager::EventType::main_ui_updateWeather); }
};

TEST(PanelMain, GaugesFillFromTheHerosCoPoints) {
    // Each gauge covers half of the 100 points: the first is min(co, 50) / 50 and the second is
    // the part above 50, divided by 50. So 49 gives 0.98 and 0, while 75 gives 1 and 0.5.
    struct Case {
        int co;
        float first, second;
    } cases[] = {{0, 0, 0}, {25, 0.5f, 0}, {49, 0.98f, 0}, {50, 1, 0}, {75, 1, 0.5f}, {100, 1, 1}};
    PanelWorld w;
    PanelMain panel;
    for (const Case& c : cases) {
        w.hero->setCO(c.co);
        w.sendCO();
        EXPECT_FLOAT_EQ(panel._player0.scrollbarCO1->size(), c.first) << c.co;
        EXPECT_FLOAT_EQ(panel._player0.scrollbarCO2->size(), c.second) << c.co;
        // The static functions must give the same shares as the widgets, which ties the event path
        // to the plain calculation.
        EXPECT_FLOAT_EQ(PanelMain::firstGauge(c.co), c.first);
        EXPECT_FLOAT_EQ(PanelMain::secondGauge(c.co), c.second);
        // An empty gauge still shows: with 0 points both bars have size 0 but remain visible.
        EXPECT_TRUE(panel._player0.scrollbarCO1->visible && panel._player0.scrollbarCO2->visible);
    }
    // A side without a hero on the map shows no gauges.
    GameManager::Instance()._currentTurnIdx = 1;
    w.sendCO();
    EXPECT_FALSE(panel._player1.scrollbarCO1->visible);
    EXPECT_FALSE(panel._player1.scrollbarCO2->visible);
}

TEST(PanelMain, ShowsTheSideToMoveAndTheEndButtonOnlyOnTheLocalTurn) {
    PanelWorld w;
    GameManager& gm = GameManager::Instance();
    BattleUi ui(nullptr, 1280, 720);
    ui.install(gm);
    PanelMain& panel = ui.panelMain();
    Player* friendly = gm.getPlayer(Ownner::Friendly);
    EXPECT_EQ(panel._player0.textName->text, "Friendly");
    EXPECT_EQ(panel._player0.textGold->text, std::to_string(friendly->Gold()));
    EXPECT_EQ(panel._player0.textRound->text, "Round 1");
    EXPECT_EQ(panel._player0.textIncome->text, "+" + std::to_string(gm.buildingGold(friendly)));
    EXPECT_TRUE(panel._player0.root->visible);
    EXPECT_FALSE(panel._player1.root->visible);
    EXPECT_TRUE(panel._buttonEnd->visible);

    // The round number rises at the click, but the turn itself passes only when the banner closes.
    // It counts turns of either side, so Friendly plays round 1 and Enemy round 2.
    EXPECT_TRUE(ui.pressButton("_buttonEnd"));
    panel.onEndRoundClick();  // a second click while the banner shows changes nothing
    EXPECT_EQ(gm._round, 2);
    // This has to stop the test on failure, since the next line casts the current popup to
    // PanelRound unchecked.
    ASSERT_EQ(ui.popups().currentPath(), "Popups/PanelRound");
    EXPECT_EQ(static_cast<PanelRound*>(ui.popups().current())->_textRound->text, "Round 2");
    w.advance(1.9f);
    EXPECT_TRUE(gm.turnChanging());
    EXPECT_EQ(ui.popups().openCount(), 1u);
    w.advance(0.2f);  // the banner's 2 s are over: the computer's turn starts
    EXPECT_FALSE(gm.turnChanging());
    EXPECT_EQ(ui.popups().openCount(), 0u);
    EXPECT_EQ(panel._player1.textName->text, "Enemy");
    EXPECT_EQ(panel._player1.textRound->text, "Round 2");
    EXPECT_FALSE(panel._player0.root->visible);
    EXPECT_TRUE(panel._player1.root->visible);
    EXPECT_FALSE(panel._buttonEnd->visible);
    // pressButton reports whether a press took effect: a hidden button and an unknown name both
    // give false.
    EXPECT_FALSE(ui.pressButton("_buttonEnd"));
    EXPECT_FALSE(ui.pressButton("_noSuchButton"));
    // Calling the handler directly goes around the hidden button, so the handler has to check the
    // turn itself.
    panel.onEndRoundClick();  // not the local turn: nothing
    EXPECT_EQ(gm._round, 2);
}

TEST(PanelMain, NoEndButtonOnceTheBattleIsOver) {
    PanelWorld w;
    GameManager& gm = GameManager::Instance();
    BattleUi ui(nullptr, 1280, 720);
    ui.install(gm);
    ASSERT_TRUE(ui.panelMain()._buttonEnd->visible);
    // Only the flag is set and no event is sent, so it is update() that must notice the end of the
    // battle and hide the button.
    gm._isOver = true;
    ui.update();
    EXPECT_FALSE(ui.panelMain()._buttonEnd->visible);
    EXPECT_FALSE(ui.pressButton("_buttonEnd"));
}

TEST(PanelMain, FirstWeatherEventSetsTheIconsAndLaterOnesTurnTheWheel) {
    PanelWorld w;
    GameManager& gm = GameManager::Instance();
    gm._weatherList = {GameManager::WeatherType::Sunlight, GameManager::WeatherType::Rain,
                       GameManager::WeatherType::Cloud,    GameManager::WeatherType::Gale,
                       GameManager::WeatherType::Thunder,  GameManager::WeatherType::Sunlight};
    // These are separate positions: CurrentWeather() steps down with each wheel turn, while
    // _weatherIdx steps up once the turn has finished. Different start values keep the two from
    // being confused.
    gm._currentWeather = 1;
    gm._weatherIdx = 2;
    PanelMain panel;
    w.sendWeather();
    EXPECT_EQ(panel._rIdx, 1);
    EXPECT_EQ(gm.CurrentWeather(), 1);
    EXPECT_FLOAT_EQ(panel.rouletteAngle(), 0);
    EXPECT_FALSE(panel.wheelTurning());
    ASSERT_EQ(panel._player0.weatherIcons.size(), 6u);
    // The picture is compared only if the atlas holds it, so the test also passes where the art
    // has not been built.
    if (Atlas::get("UI").has("UI_weather_Rain")) {  // with the built art
        EXPECT_EQ(panel._player0.weatherIcons[1]->picturePath, Atlas::get("UI").path("UI_weather_Rain"));
    }

    w.sendWeather();
    EXPECT_EQ(panel._rIdx, 2);
    EXPECT_EQ(gm.CurrentWeather(), 0);
    EXPECT_TRUE(panel.wheelTurning());
    // This stops partway through the turn, where the angle must lie strictly between 0 and -60.
    // The further 0.4 s below brings it to 0.75 s, by which time the turn is complete.
    w.advance(0.35f);
    panel.tickTree();  // what the canvas does each frame
    EXPECT_GT(panel.rouletteAngle(), -60);
    EXPECT_LT(panel.rouletteAngle(), 0);
    EXPECT_EQ(gm._weatherIdx, 2);  // the weather moves on when the turn ends
    w.advance(0.4f);
    // Six icons share the circle, so one step is 360 / 6 = 60 degrees.
    EXPECT_FLOAT_EQ(panel.rouletteAngle(), -60);
    EXPECT_FLOAT_EQ(panel._player0.roulette->rotation, 60);   // clockwise on screen
    EXPECT_FLOAT_EQ(panel._player1.roulette->rotation, -60);  // the mirrored wheel
    EXPECT_EQ(gm._weatherIdx, 3);

    w.sendWeather();  // the current weather wraps from 0 to 5
    EXPECT_EQ(gm.CurrentWeather(), 5);
    w.advance(0.8f);
    // With the two turns above, these four make six. _rIdx runs 2, 3, 4, 5, 0, 1 while
    // CurrentWeather() runs 0, 5, 4, 3, 2, 1, so both end at 1. Each 0.8 s wait lets one turn
    // finish before the next event.
    for (int i = 0; i < 4; ++i) {
        w.sendWeather();
        w.advance(0.8f);
    }
    // Six turns: back to the start, no rotation.
    EXPECT_EQ(panel._rIdx, 1);
    EXPECT_FLOAT_EQ(panel.rouletteAngle(), 0);
    EXPECT_EQ(gm.CurrentWeather(), 1);
}

TEST(PanelMain, TileCardsForTerrainUnitsCargoAndBuildings) {
    PanelWorld w;
    PanelMain panel;
    auto* truck = w.unit("100006", Ownner::Friendly, {1, 1, 0});
    auto* cargo = w.unit("100004", Ownner::Friendly, {1, 1, 0});
    // The cargo is linked to the truck by hand, and the panel finds it through this pointer: the
    // call below passes only the truck, yet a third card appears.
    truck->_loadWarActor = cargo;
    auto* village = w.building("110005", B::village, Ownner::None, {3, 3, 0});

    panel.addPanelMapData({-1, 1, 0}, nullptr, nullptr);
    ASSERT_EQ(panel.cards().size(), 1u);
    PanelMapData* terrain = panel.cards()[0];
    EXPECT_TRUE(terrain->_mapData->visible);
    EXPECT_FALSE(terrain->_textMap->visible);
    // The expected text comes from the terrain rule itself, so a change of defence values does not
    // break this check.
    EXPECT_EQ(terrain->_textMap2->text, std::to_string(LevelMap::terrainDefence(LevelMap::TerrainType::Land)));

    panel.addPanelMapData({1, 1, 0}, truck, nullptr);
    ASSERT_EQ(panel.cards().size(), 3u);  // terrain, transport, cargo
    EXPECT_TRUE(panel.cards()[0]->_mapData->visible);
    EXPECT_TRUE(panel.cards()[1]->_textMap->visible);
    EXPECT_FALSE(panel.cards()[1]->_mapData->visible);
    EXPECT_EQ(panel.cards()[2]->_textMap->text, "100%");

    // Each call replaces the earlier cards, so the count drops from three to one. A building's
    // card also stands in for the terrain card, where a unit's card is added to it.
    panel.addPanelMapData({3, 3, 0}, nullptr, village);
    ASSERT_EQ(panel.cards().size(), 1u);
    EXPECT_TRUE(panel.cards()[0]->_imageWar->visible);

    w.hero->setCO(42);
    w.hero->setCurrentHp(0.4f);
    panel.addPanelMapData({0, 0, 0}, w.hero, nullptr);
    ASSERT_EQ(panel.cards().size(), 2u);
    PanelMapData* heroCard = panel.cards()[1];
    EXPECT_EQ(heroCard->_textMap->text, "1%");
    EXPECT_TRUE(heroCard->_textCO->visible);
    EXPECT_EQ(heroCard->_textCO->text, "CO 42%");
    EXPECT_FLOAT_EQ(heroCard->size().x, 114.3f);
    EXPECT_FLOAT_EQ(heroCard->size().y, 150);
    panel.clearMapData();
    EXPECT_TRUE(panel.cards().empty());

    // Hit points round to the nearest whole number, with halves going up, so 7.4 gives 7% and 7.5
    // gives 8%. Anything above zero shows at least 1%: 0.4 would round to 0, which would make a
    // living unit look destroyed.
    struct Hp {
        float hp;
        const char* text;
    } hps[] = {{0, "0%"}, {0.4f, "1%"}, {0.99f, "1%"}, {1, "1%"}, {7.4f, "7%"}, {7.5f, "8%"}, {100, "100%"}};
    for (const Hp& h : hps) EXPECT_EQ(PanelMapData::hpText(h.hp), h.text) << h.hp;
}

// With the computer on both sides there is no local side: the result is Friendly's.
TEST(BattlePopups, AComputerBattleShowsTheResultFromFriendlysSide) {
    for (Ownner winner : {Ownner::Friendly, Ownner::Enemy}) {
        PanelWorld w;
        GameManager& gm = GameManager::Instance();
        // The local player is cleared before the interface is installed and the battle won, so the
        // result cannot depend on whose screen it is.
        gm._myPlayer = nullptr;
        BattleUi ui(nullptr, 1280, 720);
        ui.install(gm);
        gm.gameWin(winner);
        ASSERT_EQ(ui.popups().currentPath(), "Popups/PanelWin");
        EXPECT_EQ(static_cast<PanelWin*>(ui.popups().current())->_textWin->text,
                  winner == Ownner::Friendly ? "Win" : "Fail");
    }
}

TEST(BattlePopups, ResultShowsKillsDeathsRoundsAndTipsCloseThemselves) {
    PanelWorld w;
    GameManager& gm = GameManager::Instance();
    BattleUi ui(nullptr, 1280, 720);
    ui.install(gm);
    gm._killsNum = 4;
    gm._deathNum = 2;
    gm._round = 9;
    // Friendly is the local side here, so a win for Enemy must read "Fail". The counters are set
    // beforehand because the panel's texts are checked right after it opens.
    gm.gameWin(Ownner::Enemy);
    ASSERT_EQ(ui.popups().currentPath(), "Popups/PanelWin");
    auto* win = static_cast<PanelWin*>(ui.popups().current());
    EXPECT_EQ(win->_textWin->text, "Fail");
    EXPECT_EQ(win->_textKillsNum->text, "4");
    EXPECT_EQ(win->_textDeathNum->text, "2");
    EXPECT_EQ(win->_textRound->text, "9");
    bool back = false;
    // The callback captures a local by reference, so it must run while this test is still active.
    // Pressing the button both calls it and closes the popup.
    win->onBack = [&] { back = true; };
    EXPECT_TRUE(ui.pressButton("backBtn"));
    EXPECT_TRUE(back);
    EXPECT_EQ(ui.popups().openCount(), 0u);

    // This opens the result directly, without a winner being named: true stands for a win of the
    // local side.
    ui.gameOver(true);
    EXPECT_EQ(static_cast<PanelWin*>(ui.popups().current())->_textWin->text, "Win");
    ui.popups().closeCurrent();

    ui.showTips("Bought!");
    ASSERT_EQ(ui.popups().currentPath(), "Popups/PanelTips");
    EXPECT_EQ(static_cast<PanelTips*>(ui.popups().current())->_textTips->text, "Bought!");
    // A tip stays open for 2 s, like the round banner: 1.9 s leaves it open and 2.1 s in total has
    // closed it.
    w.advance(1.9f);
    EXPECT_EQ(ui.popups().openCount(), 1u);
    w.advance(0.2f);
    EXPECT_EQ(ui.popups().openCount(), 0u);
    ui.update();
}

TEST(HudConfig, ReadsTheLayoutFileAndNamesTheBadKey) {
    auto write = [](const std::string& text) {
        std::string path = testing::TempDir() + "hud_test.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned. Each call overwrites the same file.
        std::ofstream(path) << text;
        return path;
    };
    std::string ok = write(R"({"reference":[1920,1080],"tallScreen":{"startInset":0.05,"endInset":0},
                              "terrainPictures":["a.png","b.png"]})");
    auto c = HudConfig::load(ok);
    ASSERT_TRUE(c) << c.error().message();
    EXPECT_FLOAT_EQ(c->reference.x, 1920);
    EXPECT_EQ(c->terrainPictures, (std::vector<std::string>{"a.png", "b.png"}));
    // The insets are shares of the height and apply to tall screens only. For 1000 x 2400 the
    // start inset is 0.05 * 2400 = 120, leaving 2400 - 120 = 2280, while 1280 x 720 keeps its full
    // height.
    PixelRect tall = c->safeArea(1000, 2400), wide = c->safeArea(1280, 720);
    EXPECT_EQ(tall.y, 120);
    EXPECT_EQ(tall.height, 2280);
    EXPECT_EQ(wide.y, 0);
    EXPECT_EQ(wide.height, 720);

    // An absent file is acceptable to loadIfPresent, which returns the defaults with a reference
    // height of 720, but it is an error for load.
    auto missing = HudConfig::loadIfPresent(testing::TempDir() + "no_such_hud.json");
    ASSERT_TRUE(missing);
    EXPECT_FLOAT_EQ(missing->reference.y, 720);
    EXPECT_FALSE(HudConfig::load(testing::TempDir() + "no_such_hud.json"));

    // A message consists of the file path, the full key and what was expected. List positions
    // count from zero, so the 3 after "a" is reported as terrainPictures[1].
    struct Bad {
        const char* text;
        const char* message;
    } bad[] = {
        {R"({"reference":[10,10]})", ": reference: expected [width, height], each at least 16"},
        {R"({"tallScreen":{"startInset":"x"}})", ": tallScreen.startInset: expected a number from 0.00 to 0.250"},
        {R"({"terrainPictures":["a",3]})", ": terrainPictures[1]: expected a path"},
    };
    for (const Bad& b : bad) {
        std::string path = write(b.text);
        auto r = HudConfig::load(path);
        ASSERT_FALSE(r) << b.text;
        EXPECT_EQ(r.error().message(), path + b.message);
    }
}

}  // namespace
}  // namespace gw::test
