// Whole turns played through the screen: taps, drags and button presses at the points where
// the camera shows the tiles, on a small map (tests/fixtures/maps/touch.tmx):
//   Friendly infantry (-2, 0), truck (-3, -1), artillery squad (-1, -2), field medic hero
//   (-4, -2), arsenal (-4, 2), castle (-4, 3); Enemy infantry (0, 0), castle (4, -3); a neutral
//   village (-2, 2). Every tile is floor.
#include "tests/interaction/TouchWorld.h"

#include <algorithm>

#include "battle/StateDump.h"
#include "platform/Log.h"
#include "units/GameConfigManager.h"

namespace gw::test {
namespace {

using MS = LevelMap::MapState;
using ST = OperatorShowType;

const Vector3Int kInfantry{-2, 0, 0}, kEnemy{0, 0, 0}, kTruck{-3, -1, 0}, kArtillery{-1, -2, 0}, kHero{-4, -2, 0},
    kArsenal{-4, 2, 0}, kVillage{-2, 2, 0};

std::string touchMap() { return fixtureMap("touch.tmx"); }

// The names of the markers on a tile, in placing order.
std::vector<std::string> markersOn(LevelMap& map, Vector3Int tile) {
    std::vector<LevelMap::MarkTile*> marks;
    map.collect(marks);
    std::vector<std::string> out;
    for (auto* m : marks)
        if (!m->isDestroyed() && m->_tilePos == tile) out.push_back(m->name);
    return out;
}

int arrowPieces(LevelMap& map) {
    std::vector<LevelMap::MarkTile*> marks;
    map.collect(marks);
    return static_cast<int>(std::count_if(marks.begin(), marks.end(),
                                          [&](auto* m) { return !m->isDestroyed() && m->name == map._moveArrow; }));
}

// The dump entry of the actor with that identity.
nlohmann::ordered_json dumped(const std::string& uuid) {
    const auto dump = stateDump();
    for (const auto& a : dump["actors"])
        if (a["uuid"] == uuid) return a;
    return {};
}

// The interface installs the map's view hooks and takes them away when it goes. Without them the
// map still works a tap out (the path, the forecast's numbers) and opens nothing.
TEST(TouchTurn, WithoutViewHooksATapOnATargetShowsNothingAndTheMapGoesOn) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* me = w.unitAt(kInfantry);
    Actor* enemy = w.at(kEnemy);
    ASSERT_TRUE(me && enemy);
    EXPECT_EQ(map.viewHooks.owner, w.ui.get());
    map.viewHooks = {};

    const float blow = me->calDamage(enemy, {-1, 0, 0}, -1);
    w.tap(kInfantry);
    w.tap(kEnemy);
    EXPECT_EQ(w.menu(), nullptr);
    EXPECT_EQ(w.forecast(), nullptr);
    EXPECT_FLOAT_EQ(map.damage0, blow);
    EXPECT_EQ(arrowPieces(map), 2);
    EXPECT_FALSE(map.forecastOpen());

    w.ui->attachMap(map);
    EXPECT_TRUE(map.viewHooks.forecastShown);
    w.driver.reset();
    w.ui.reset();
    EXPECT_FALSE(map.viewHooks.forecastShown);
    EXPECT_EQ(map.viewHooks.owner, nullptr);
}

TEST(TouchTurn, SelectMoveOpenTheMenuAttackWithTheForecastAndConfirm) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* me = w.unitAt(kInfantry);
    Actor* enemy = w.at(kEnemy);
    ASSERT_TRUE(me && enemy);

    w.tap(kInfantry);
    EXPECT_EQ(map.MMapState(), MS::ShowMoveTiles);
    EXPECT_EQ(map.CurrentSelectActor(), me);
    EXPECT_EQ(map.markTag(map._moveTilesDict.at({-1, 0, 0})), "move_tile");
    EXPECT_EQ(map.markTag(map._moveTilesDict.at(kEnemy)), "attack_tile");
    ASSERT_EQ(map._foundEnemysDict.count(kEnemy), 1u);

    w.tap({-1, 0, 0});
    PanelOperator* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->activeButtons(), (std::vector<std::string>{"_attackBtn", "_waitBtn", "_cancelBtn"}));
    EXPECT_TRUE(menu->isShow);
    EXPECT_EQ(arrowPieces(map), 2);  // start and head
    EXPECT_TRUE(w.driver->lastOnUi() == false);

    ASSERT_TRUE(w.press("_attackBtn"));
    EXPECT_EQ(w.menu(), nullptr);
    EXPECT_EQ(map.MMapState(), MS::Attack);
    EXPECT_EQ(markersOn(map, kEnemy), (std::vector<std::string>{"attackSprite"}));

    // The forecast shows while the finger rests on the target: the exact damages of the rules.
    const float blow = me->calDamage(enemy, {-1, 0, 0}, -1);
    const float answer = enemy->calDamage(me, AppConst::V3INTDefault, enemy->CurrentHp() - blow);
    w.driver->press(kEnemy);
    PanelMsg* msg = w.forecast();
    ASSERT_NE(msg, nullptr);
    EXPECT_FLOAT_EQ(map.damage0, blow);
    EXPECT_FLOAT_EQ(map.damage1, answer);
    EXPECT_NEAR(blow, 57.75f, 1e-4);
    EXPECT_TRUE(msg->_two->visible);
    EXPECT_EQ(msg->twoTexts[0]->text, "57%");  // the attacker stands on the left
    EXPECT_EQ(msg->twoTexts[1]->text, "24%");
    EXPECT_EQ(msg->dunText0->text, "1");
    EXPECT_EQ(w.ui->forecasts().size(), 1u);

    w.driver->release(kEnemy);
    EXPECT_TRUE(w.ui->forecasts().empty());
    EXPECT_EQ(map.MMapState(), MS::PlayerMomving);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(map.MMapState(), MS::Idle);
    EXPECT_TRUE(map.IsTouch());
    EXPECT_EQ(map.CurrentSelectActor(), nullptr);
    EXPECT_FLOAT_EQ(enemy->CurrentHp(), 100 - blow);
    EXPECT_FLOAT_EQ(me->CurrentHp(), 100 - answer);

    auto mine = dumped(me->UUID()), theirs = dumped(enemy->UUID());
    EXPECT_EQ(mine["tile"], (nlohmann::ordered_json{-1, 0}));
    EXPECT_EQ(mine["operator"], 0);
    EXPECT_DOUBLE_EQ(mine["hp"].get<double>(), shortestFloat(100 - answer));
    EXPECT_DOUBLE_EQ(theirs["hp"].get<double>(), shortestFloat(100 - blow));
}

TEST(TouchTurn, TappingATargetPicksTheNearestStopTileDrawsThePathAndShowsTheForecast) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    w.tap(kInfantry);
    w.tap(kEnemy);
    PanelOperator* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isShow);
    EXPECT_EQ(menu->activeButtons(), (std::vector<std::string>{"_attackBtn", "_cancelBtn"}));
    ASSERT_NE(w.forecast(), nullptr);
    // The ring around the target, lower x first: (-1, 0) is one step from the unit.
    ASSERT_GE(map._movePaths.size(), 2u);
    Vector3Int dest = map._movePaths.front() - map._movePaths.back() + kInfantry;
    EXPECT_EQ(dest, (Vector3Int{-1, 0, 0}));
    EXPECT_EQ(markersOn(map, kEnemy).back(), "attackSprite2");
    EXPECT_TRUE(w.forecast()->_two->visible);  // the target answers from the ring

    ASSERT_TRUE(w.press("_attackBtn"));
    EXPECT_EQ(w.forecast(), nullptr);
    ASSERT_TRUE(w.settle());
    EXPECT_LT(w.at(kEnemy)->CurrentHp(), 100);
    EXPECT_EQ(w.unitAt({-1, 0, 0})->OperatorCnt(), 0);
}

// Side by side already: the forecast counts the answer from the tile the blow comes from, and
// the fight then answers as it said.
TEST(TouchTurn, TheForecastOfANeighbourShowsTheAnswerTheFightGives) {
    TouchWorld w(fixtureMap("screens.tmx"));
    const Vector3Int mine{3, -2, 0}, theirs{4, -2, 0};
    w.tap(mine);
    w.tap(theirs);
    ASSERT_NE(w.forecast(), nullptr);
    EXPECT_TRUE(w.forecast()->_two->visible);
    const float answer = w.map->damage1;
    EXPECT_GT(answer, 0);
    ASSERT_TRUE(w.press("_attackBtn"));
    ASSERT_TRUE(w.settle());
    WarActor* me = nullptr;  // where it struck from
    for (Vector3Int t : {mine, Vector3Int{4, -1, 0}, Vector3Int{4, -3, 0}, Vector3Int{5, -2, 0}})
        if (WarActor* u = w.unitAt(t); u && u->OOwnner() == Ownner::Friendly) me = u;
    ASSERT_NE(me, nullptr);
    EXPECT_FLOAT_EQ(me->CurrentHp(), 100 - answer);
}

TEST(TouchTurn, AReleaseOnAnotherTileClosesTheForecastButKeepsTheTargets) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    w.tap(kInfantry);
    w.tap({-1, 0, 0});
    ASSERT_TRUE(w.press("_attackBtn"));
    w.driver->press(kEnemy);
    ASSERT_NE(w.forecast(), nullptr);
    w.driver->release({1, 1, 0});
    EXPECT_EQ(w.forecast(), nullptr);
    EXPECT_TRUE(w.ui->forecasts().empty());
    EXPECT_EQ(map.MMapState(), MS::Attack);
    EXPECT_EQ(markersOn(map, kEnemy), (std::vector<std::string>{"attackSprite"}));
    // Now without a forecast open, a stray tap cancels.
    w.tap({1, 1, 0});
    EXPECT_EQ(map.MMapState(), MS::Idle);
    EXPECT_EQ(map.CurrentSelectActor(), nullptr);
}

TEST(TouchTurn, CaptureANeutralVillage) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    w.tap(kInfantry);
    w.tap({-2, 1, 0});
    ASSERT_NE(w.menu(), nullptr);
    EXPECT_EQ(w.menu()->activeButtons(), (std::vector<std::string>{"_captureBtn", "_waitBtn", "_cancelBtn"}));
    ASSERT_TRUE(w.press("_captureBtn"));
    EXPECT_EQ(map.MMapState(), MS::Capture);
    w.tap(kVillage);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.at(kVillage)->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(dumped(w.at(kVillage)->UUID())["owner"], "Friendly");
    EXPECT_EQ(w.unitAt({-2, 1, 0})->OperatorCnt(), 0);
}

TEST(TouchTurn, BoardATransportThenUnloadNextToIt) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* infantry = w.unitAt(kInfantry);
    WarActor* truck = w.unitAt(kTruck);
    w.tap(kInfantry);
    ASSERT_EQ(map.markTag(map._moveTilesDict.at(kTruck)), "attack_tile");  // a transport to board
    w.tap(kTruck);
    ASSERT_NE(w.menu(), nullptr);
    EXPECT_EQ(w.menu()->activeButtons(), (std::vector<std::string>{"_loadBtn", "_cancelBtn"}));
    ASSERT_TRUE(w.press("_loadBtn"));
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(truck->_loadWarActor, infantry);
    EXPECT_EQ(w.at(kInfantry), nullptr);
    EXPECT_EQ(dumped(truck->UUID())["cargo"], infantry->UUID());

    // The loaded truck moves one tile up and sets its cargo down beside it.
    w.tap(kTruck);
    w.tap({-3, 0, 0});
    ASSERT_NE(w.menu(), nullptr);
    EXPECT_EQ(w.menu()->activeButtons(), (std::vector<std::string>{"_unloadBtn", "_waitBtn", "_cancelBtn"}));
    ASSERT_TRUE(w.press("_unloadBtn"));
    EXPECT_EQ(map.MMapState(), MS::UnLoad);
    w.tap({-3, 1, 0});
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(w.unitAt({-3, 1, 0}), infantry);
    EXPECT_EQ(infantry->OperatorCnt(), 0);
    EXPECT_EQ(truck->TilePos(), (Vector3Int{-3, 0, 0}));
    EXPECT_EQ(truck->OperatorCnt(), 0);
    EXPECT_EQ(map.MMapState(), MS::Idle);
}

TEST(TouchTurn, AHeroSkillThroughItsTargetTilesAndArea) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* hero = w.unitAt(kHero);
    ASSERT_TRUE(hero && hero->isBoss());
    hero->setCO(100);
    w.tap(kHero);
    w.tap(kHero);  // its own tile: a path of [start, start], no arrow, the menu all the same
    EXPECT_EQ(arrowPieces(map), 0);
    ASSERT_NE(w.menu(), nullptr);
    EXPECT_EQ(w.menu()->activeButtons(),
              (std::vector<std::string>{"_Skill1Btn", "_Skill2Btn", "_waitBtn", "_cancelBtn"}));
    ASSERT_TRUE(w.press("_Skill1Btn"));
    EXPECT_EQ(map.MMapState(), MS::Skill);
    ASSERT_FALSE(map._moveTilesDict.empty());
    const Vector3Int tile = map._moveTilesDict.begin()->first;
    EXPECT_EQ(map.markTag(map._moveTilesDict.begin()->second), "skill_tile");
    w.driver->press(tile);
    EXPECT_FALSE(map.skillAreas.empty());  // the area shows while the finger rests
    w.driver->release(tile);
    EXPECT_TRUE(map.skillAreas.empty());
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(hero->CO(), 50);
    EXPECT_TRUE(hero->MyPlayer()->Skill1());
    EXPECT_EQ(hero->OperatorCnt(), 0);
    EXPECT_EQ(stateDump()["sides"][0]["skill1"], true);
}

TEST(TouchTurn, EndTheRoundAndNoInputIsReadDuringTheComputersTurn) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    auto& gm = w.gm();
    ASSERT_TRUE(w.press("_buttonEnd"));
    EXPECT_EQ(gm._round, 2);
    // The computer's turn: a tap on an own unit does nothing.
    ASSERT_TRUE(w.driver->runUntil([&] { return gm.getCurrentPlayer() && !gm.isMyTurn(); }, 5));
    w.tap(kInfantry);
    EXPECT_EQ(map.CurrentSelectActor(), nullptr);
    EXPECT_NE(map.MMapState(), MS::ShowMoveTiles);
    ASSERT_TRUE(w.driver->runUntil([&] { return gm.isMyTurn() && map.IsTouch() && !gm.turnChanging(); }, 120));
    EXPECT_EQ(gm._round, 3);
    EXPECT_EQ(stateDump()["turn"], 0);
}

TEST(TouchInput, ADragNeverSelectsButATinyOneIsStillATap) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    const Vector2 p = w.driver->tileToScreen(kInfantry);
    w.driver->drag(p, p + Vector2{90, 0}, 6);
    EXPECT_EQ(map.MMapState(), MS::Idle);
    EXPECT_EQ(map.CurrentSelectActor(), nullptr);
    EXPECT_FALSE(map.MapMoves());
    // 3 pixels in 3 frames: squared offsets sum to 3 × 0.013², under the jitter threshold.
    w.driver->drag(p, p + Vector2{3, 0}, 3);
    EXPECT_EQ(map.MMapState(), MS::ShowMoveTiles);
}

// A tap on a tile a control covers in part goes to a point of the tile no control covers (the
// pause button over a corner of the map, say, must not take it), and selects the unit there.
TEST(TouchInput, ATilePartlyUnderAControlIsTappedWhereNoControlCoversIt) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    ui::Canvas& canvas = w.ui->canvas();
    const Vector2 centre = w.driver->tileToScreen(kInfantry);
    auto& blocker = canvas.root().add<ui::Widget>();
    blocker.raycastTarget = true;
    blocker.place({0, 0}, {0.5f, 0.5f}, canvas.toCanvas(centre), {6, 6});
    w.ui->update();
    ASSERT_TRUE(canvas.isPointerOverControl(centre));
    const Vector2 p = w.driver->tapPointOf(kInfantry);
    EXPECT_FALSE(canvas.isPointerOverControl(p));
    w.tap(kInfantry);
    EXPECT_EQ(map.MMapState(), MS::ShowMoveTiles);
    EXPECT_EQ(map.CurrentSelectActor(), w.unitAt(kInfantry));
}

TEST(TouchInput, AFoggedTileInIdleDoesNothing) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    map.setUseFog(true);
    map.initFogMap();
    const Vector3Int far{3, 3, 0};
    ASSERT_TRUE(map.tilePosInFog(far));
    const Vector3Int before = map._currentSelectTilePos;
    w.tap(far);
    EXPECT_TRUE(markersOn(map, far).empty());
    EXPECT_EQ(map._currentSelectTilePos, before);
    w.tap({-2, -1, 0});  // in sight: the tile is selected
    EXPECT_EQ(markersOn(map, {-2, -1, 0}), (std::vector<std::string>{"selectSprite"}));
}

TEST(TouchInput, ATapOnTheOwnArsenalOpensTheShop) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    std::vector<Actor*> asked;
    map.viewHooks.shopOpened = [&](Actor* b) { asked.push_back(b); };
    w.tap(kArsenal);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], w.at(kArsenal));
    EXPECT_EQ(map.CurrentSelectActor(), w.at(kArsenal));
    // On a flat map the camera glides there first; the shop opens when it arrives.
    map.is3D = false;
    w.tap({0, 2, 0});
    ASSERT_TRUE(w.settle());
    Camera::main().position.x += 2;  // away from where the glide ends
    w.tap(kArsenal);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(map.MMapState(), MS::PlayerMomving);
    ASSERT_TRUE(w.driver->runUntil([&] { return asked.size() == 2; }, 30));
    EXPECT_EQ(map.MMapState(), MS::Idle);
    // Without a shop panel nothing breaks: the map says so in the log.
    map.viewHooks.shopOpened = nullptr;
    map.is3D = true;
    Log::startCapture();
    w.tap(kArsenal);
    EXPECT_TRUE(Log::capturedContains("shop: no shop panel to open for"));
    Log::stopCapture();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(map.CurrentSelectActor(), w.at(kArsenal));
}

TEST(TouchInput, APurchaseIsPlacedOnATappedProductionTile) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    const WarActorModel* infantry = GameConfigManager::Instance().getModelById("100004");
    ASSERT_NE(infantry, nullptr);
    Player* me = w.gm().getCurrentPlayer();
    const int gold = me->Gold();
    // The arsenal opens its shop; the first entry is infantry; buying starts the placement.
    w.tap(kArsenal);
    ASSERT_TRUE(w.settle());
    ASSERT_NE(map._panelShop, nullptr);
    EXPECT_TRUE(w.press("shopItem0"));
    EXPECT_TRUE(w.press("buyBtn"));
    EXPECT_EQ(map._panelShop, nullptr);
    EXPECT_EQ(map.MMapState(), MS::ShowBuildTiles);
    EXPECT_EQ(me->Gold(), gold);  // paid only once the unit is placed
    w.tap({-3, 2, 0});
    ASSERT_TRUE(w.settle());
    WarActor* made = w.unitAt({-3, 2, 0});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getId(), "100004");
    EXPECT_EQ(me->Gold(), gold - infantry->_price);
    EXPECT_EQ(w.at(kArsenal)->OperatorCnt(), 0);
    EXPECT_EQ(map.MMapState(), MS::Idle);
}

TEST(TouchInput, MenuKinds) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* artillery = w.unitAt(kArtillery);
    WarActor* truck = w.unitAt(kTruck);
    WarActor* hero = w.unitAt(kHero);
    WarActor* infantry = w.unitAt(kInfantry);
    struct Case {
        const char* what;
        WarActor* unit;
        Vector3Int destination;
        int co;
        bool cargo;
        OperatorShowTypes expected;
    };
    const Case cases[] = {
        {"artillery not moved", artillery, kArtillery, 0, false, {ST::Attack}},
        {"artillery moved", artillery, {-1, -1, 0}, 0, false, {ST::Empty}},
        {"transport with cargo", truck, {-3, 0, 0}, 0, true, {ST::UnLoad}},
        {"empty transport", truck, {-3, 0, 0}, 0, false, {}},
        {"hero gauge 49", hero, kHero, 49, false, {}},
        {"hero gauge 50", hero, kHero, 50, false, {ST::Skill1}},
        {"hero gauge 99", hero, kHero, 99, false, {ST::Skill1}},
        {"hero gauge 100", hero, kHero, 100, false, {ST::Skill1, ST::Skill2}},
    };
    for (const Case& c : cases) {
        c.unit->setCO(c.co);
        c.unit->_loadWarActor = c.cargo ? infantry : nullptr;
        map.showMoveTiles(c.unit, false);
        EXPECT_EQ(map.operatorTypesByTile(c.unit, c.destination), c.expected) << c.what;
    }
    truck->_loadWarActor = nullptr;
}

TEST(TouchInput, TheRepairButtonShowsThePriceWhenTheMenuOpens) {
    TouchWorld w(touchMap());
    WarActor* infantry = w.unitAt(kInfantry);
    infantry->setCurrentHp(40);
    w.at(kVillage)->setOOwnner(Ownner::Friendly);  // an own village repairs land units
    w.tap(kInfantry);
    w.tap({-2, 1, 0});  // next to the village
    PanelOperator* menu = w.menu();
    ASSERT_NE(menu, nullptr);
    auto buttons = menu->activeButtons();
    ASSERT_NE(std::find(buttons.begin(), buttons.end(), "_restoreHpBtn"), buttons.end());
    EXPECT_EQ(menu->_restoreHpText->text, std::to_string(w.map->getRestoryActorGold()));
    EXPECT_NE(menu->_restoreHpText->text, "0");
}

TEST(TouchArrow, PieceOfEveryTurn) {
    struct Case {
        int in, out, k;
    };
    // Directions 0 = +x, 1 = +y, 2 = -x, 3 = -y.
    const Case turns[] = {{0, 1, 10}, {3, 2, 10}, {2, 1, 11}, {3, 0, 11}, {0, 3, 12}, {1, 2, 12},
                          {1, 0, 13}, {2, 3, 13}, {0, 0, 8},  {2, 2, 8},  {1, 1, 9},  {3, 3, 9}};
    for (const Case& c : turns) EXPECT_EQ(LevelMap::arrowPiece(c.in, c.out, false, false), c.k) << c.in << c.out;
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(LevelMap::arrowPiece(0, d, true, false), d + 4);
        EXPECT_EQ(LevelMap::arrowPiece(d, 0, false, true), d);
    }
}

TEST(TouchArrow, APathDrawsItsPiecesInOrder) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* infantry = w.unitAt(kInfantry);
    map.showMoveTiles(infantry, false);
    map.getPathNew({-1, 1, 0}, infantry);
    map.removeAllMoveTiles();
    map.drawArrow(infantry);
    std::vector<LevelMap::MarkTile*> marks;
    map.collect(marks);
    std::vector<std::string> pictures;
    for (auto* m : marks)
        if (!m->isDestroyed() && m->name == map._moveArrow) pictures.push_back(m->_picture);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(pictures.front().rfind("Player_direction", 0), 0u);
    // From the unit's tile to the destination: start, a corner, a head.
    const std::string start = pictures[0], corner = pictures[1], head = pictures[2];
    EXPECT_TRUE(start == "Player_direction4" || start == "Player_direction5") << start;
    EXPECT_TRUE(corner == "Player_direction10" || corner == "Player_direction13") << corner;
    EXPECT_TRUE(head == "Player_direction0" || head == "Player_direction1") << head;
}

TEST(TouchForecast, DamageText) {
    struct Case {
        float d;
        const char* text;
    };
    const Case cases[] = {{0.4f, "1%"},   {0.999f, "1%"},   {1.0f, "1%"},
                          {99.9f, "99%"}, {100.0f, "100%"}, {57.75f, "57%"}};
    for (const Case& c : cases) EXPECT_EQ(LevelMap::damageText(c.d), c.text) << c.d;
}

TEST(TouchForecast, LayoutsAndColours) {
    PanelMsg msg;
    const auto& tc = msg._textColors;
    msg.updateMsgUI(true, 99.9f, 0.4f, 2, 3, "", "", false, false);
    EXPECT_TRUE(msg._two->visible);
    EXPECT_EQ(msg.twoTexts[0]->text, "99%");
    EXPECT_EQ(msg.twoTexts[0]->color, tc[2]);
    EXPECT_EQ(msg.twoTexts[1]->text, "1%");
    EXPECT_EQ(msg._imageTwoTopRight0->color, tc[0]);
    EXPECT_EQ(msg._imageTwoBottomLeft0->color, tc[1]);
    EXPECT_EQ(msg.dunText0->text, "2");
    EXPECT_EQ(msg.dunText1->text, "3");

    msg.updateMsgUI(false, 100, 20, 2, 3, "", "", true, false);
    EXPECT_EQ(msg.twoTexts[1]->text, "100%");  // the attacker stands on the right
    EXPECT_EQ(msg.twoTexts[1]->color, tc[1]);
    EXPECT_EQ(msg._imageTwoTopRight0->color, tc[1]);
    EXPECT_EQ(msg.dunText0->text, "3");
    EXPECT_TRUE(msg._rightGritText->visible);
    EXPECT_FALSE(msg._leftGritText->visible);
    EXPECT_EQ(msg._rightGritText->color.r, msg._gritColors[0].r);
    EXPECT_EQ(msg._msgAnimator, "UI_Msg_Crit_two1");
    EXPECT_EQ(msg._imageMask0->color, msg._maskColors[1]);

    msg.updateMsgUI(true, 120, 0, 1, 1, "", "", false, false);  // the target dies: one-sided
    EXPECT_FALSE(msg._two->visible);
    EXPECT_TRUE(msg._right->visible);
    EXPECT_FALSE(msg._left->visible);
    EXPECT_EQ(msg.oneRightText->text, "120%");
    EXPECT_EQ(msg.oneRightText->color, tc[1]);

    msg.updateMsgUI(true, 0, 30, 1, 1, "", "", false, true);  // only the answer lands
    EXPECT_TRUE(msg._left->visible);
    EXPECT_EQ(msg.oneLeftText->text, "30%");
    EXPECT_TRUE(msg._rightGritText->visible);
    EXPECT_EQ(msg._msgAnimator, "UI_Msg_Crit_left");

    msg.updateMsgUI(true, 10, 10, 1, 1, "", "", true, true);
    EXPECT_TRUE(msg._leftGritText->visible && msg._rightGritText->visible);
    EXPECT_EQ(msg._msgAnimator, "UI_Msg_Crit_two2");
}

TEST(TouchForecast, WhoGetsOneAndWhereTheAttackerStands) {
    TouchWorld w(touchMap());
    LevelMap& map = *w.map;
    WarActor* infantry = w.unitAt(kInfantry);
    Actor* enemy = w.at(kEnemy);
    bool isLeft = false;
    // Same column: the attacker counts as on the left.
    ASSERT_TRUE(map.calAttackMsg(infantry, enemy, {0, 1, 0}, isLeft));
    EXPECT_TRUE(isLeft);
    ASSERT_TRUE(map.calAttackMsg(infantry, enemy, {1, 0, 0}, isLeft));
    EXPECT_FALSE(isLeft);
    // A target that dies from the blow does not answer.
    enemy->setCurrentHp(10);
    ASSERT_TRUE(map.calAttackMsg(infantry, enemy, {-1, 0, 0}, isLeft));
    EXPECT_FLOAT_EQ(map.damage1, 0);
    // No forecast for an own unit or a building of no side.
    EXPECT_FALSE(map.calAttackMsg(infantry, w.at(kTruck), {-2, -1, 0}, isLeft));
    EXPECT_FALSE(map.calAttackMsg(infantry, w.at(kVillage), {-2, 1, 0}, isLeft));
    // An artillery squad out of the target's reach gets no answer.
    WarActor* artillery = w.unitAt(kArtillery);
    enemy->setCurrentHp(100);
    ASSERT_TRUE(map.calAttackMsg(artillery, enemy, kArtillery, isLeft));
    EXPECT_GT(map.damage0, 0);
    EXPECT_FLOAT_EQ(map.damage1, 0);
}

TEST(TouchMenu, PlacedBesideTheTileFlippedAtTheEdgesKeptInsideVertically) {
    const Vector2 area{1280, 720}, panel{226, 200};
    struct Case {
        Vector3 anchor;
        bool left;
        Vector3 expected;
    };
    // w = 113, c = 40: beside = anchor.x ± 153; limit = 640 - 113 - 10 = 517; y within ±250.
    const Case cases[] = {
        {{0, 0, 0}, false, {153, 0, 0}},     {{0, 0, 0}, true, {-153, 0, 0}},
        {{400, 0, 0}, false, {247, 0, 0}},   // too far right: flipped to the left
        {{-400, 0, 0}, true, {-247, 0, 0}},  // too far left: flipped to the right
        {{0, 300, 0}, false, {153, 250, 0}}, {{0, -355, 0}, true, {-153, -250, 0}},
    };
    for (const Case& c : cases) {
        Vector3 got = MainScene::changeRightPos(panel, c.anchor, 40, c.left, area);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.anchor.x << " " << c.anchor.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.anchor.x << " " << c.anchor.y;
    }
}

}  // namespace
}  // namespace gw::test
