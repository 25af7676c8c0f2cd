// The computer opponent on small maps built in code: acting and buying order, the unit's
// choice of target and tile, the march toward distant targets and the production rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/AIPlayer.h"
#include "platform/Log.h"
#include "tests/map/MapBuilder.h"
#include "tools/sim/Invariants.h"
#include "units/ActorTemplates.h"

namespace gw {
namespace {

using test::MapBuilder;
using Base = BuildingModel::Base;
using TT = LevelMap::TerrainType;

// The cast is unchecked: it holds because the test program installs the computer opponent as the
// driver of such sides. The tests call this after MapBuilder::start().
AIPlayer* enemyAI() { return static_cast<AIPlayer*>(GameManager::Instance().getPlayer(Ownner::Enemy)); }

// Returns a copy, so a test can change movement, id or flags without touching the shared
// configuration. An unknown id yields a default model instead of a failure. The configuration is
// ensured here because some tests ask for a model before they build a map.
WarActorModel modelOf(const std::string& id) {
    test::ensureGameConfig();
    const WarActorModel* m = GameConfigManager::Instance().getModelById(id);
    return m ? *m : WarActorModel{};
}

// An infantry-like hero.
WarActorModel heroModel() {
    // Takes the numbers of 100004 but drops its capturing, so that neutral buildings do not count
    // as captures for the hero, and uses an id of its own to keep it distinct from the plain unit.
    WarActorModel m = modelOf("100004");
    m._id = "400001";
    m.isHero = true;
    m._capture = false;
    return m;
}

// Units are added in a scrambled order, so the queue cannot pass by keeping creation order. Within
// a group the smaller y goes first here: infLow at (6,2) precedes infHigh at (3,5) although its x
// is greater, and hero1 at y 4 precedes hero2 at y 8.
TEST(AIOrder, HeroesThenGroundByKeyThenRangedThenFlying) {
    MapBuilder b(12, 12);
    WarActor* plane = b.unit("200001", Ownner::Enemy, {1, 1, 0});
    WarActor* ranged = b.unit("100008", Ownner::Enemy, {2, 1, 0});
    WarActor* infHigh = b.unit("100004", Ownner::Enemy, {3, 5, 0});
    WarActor* hero1 = b.unit(heroModel(), Ownner::Enemy, {4, 4, 0});
    WarActor* infLow = b.unit("100004", Ownner::Enemy, {6, 2, 0});
    WarActor* hero2 = b.unit(heroModel(), Ownner::Enemy, {5, 8, 0});
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    const std::vector<WarActor*> expected = {hero1, hero2, infLow, infHigh, ranged, plane};
    EXPECT_EQ(ai->_actorsOrderQueue, expected);
    // The comparison itself.
    EXPECT_EQ(ai->sortOrderQueue(hero1, plane), -1);
    // The sign reads like a comparator: -1 puts the first argument ahead, 1 puts it behind.
    EXPECT_EQ(ai->sortOrderQueue(plane, infLow), 1);
    EXPECT_EQ(ai->sortOrderQueue(infLow, ranged), -1);
    EXPECT_EQ(ai->sortOrderQueue(infLow, infHigh), -1);
}

// Six buildings are placed but four may queue: the village produces nothing and the friendly
// arsenal belongs to the other side.
TEST(AIOrder, AirportThenDockThenArsenalsBuy) {
    MapBuilder b(10, 10);
    WarBuilding* ars1 = b.building("110002", Base::arsenal, Ownner::Enemy, {1, 1, 0});
    WarBuilding* airport = b.building("110004", Base::airport, Ownner::Enemy, {3, 1, 0});
    WarBuilding* ars2 = b.building("110002", Base::arsenal, Ownner::Enemy, {5, 1, 0});
    WarBuilding* dock = b.building("110003", Base::dock, Ownner::Enemy, {7, 1, 0});
    b.building("110005", Base::village, Ownner::Enemy, {8, 8, 0});
    b.building("110002", Base::arsenal, Ownner::Friendly, {1, 8, 0});
    b.map->_arsenalIds = {"100004"};
    b.map->_dockIds = {"300002"};
    b.map->_airportIds = {"200001"};
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    // The building queue is consumed from its back, so it is reversed here to read as the order of
    // purchase.
    std::vector<WarBuilding*> buyOrder(ai->_buildingsOrderQueue.rbegin(), ai->_buildingsOrderQueue.rend());
    ASSERT_EQ(buyOrder.size(), 4u);
    EXPECT_EQ(buyOrder[0], airport);
    EXPECT_EQ(buyOrder[1], dock);
    // The relative order of the two arsenals is left open; just their place after airport and dock
    // is fixed.
    EXPECT_TRUE((buyOrder[2] == ars1 && buyOrder[3] == ars2) || (buyOrder[2] == ars2 && buyOrder[3] == ars1));
}

// The tank stands two tiles from the infantry, so it can reach it, and the tile between them is
// under its threat too.
TEST(AIAnalysis, ThreatMapDangerListsAndCounterNeeds) {
    MapBuilder b(12, 12);
    WarActor* mine = b.unit("100004", Ownner::Enemy, {2, 2, 0});
    WarActor* tank = b.unit("100013", Ownner::Friendly, {4, 2, 0});
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    // Presence is asserted before indexing, because operator[] would insert an empty entry for a
    // missing key.
    ASSERT_EQ(ai->_dangerousDictionary.count(mine), 1u);
    EXPECT_EQ(ai->_dangerousDictionary[mine], (std::vector<Actor*>{tank}));
    ASSERT_EQ(ai->_mapState.count(Vector3Int{3, 2, 0}), 1u);
    EXPECT_EQ(ai->_mapState[(Vector3Int{3, 2, 0})], (std::vector<WarActor*>{tank}));
    // A tile nobody threatens has no entry at all, rather than an empty list.
    EXPECT_EQ(ai->_mapState.count(Vector3Int{11, 11, 0}), 0u);
    EXPECT_TRUE(AIPlayer::mind(mine)._aiBeAtk);
    const auto& dis = GameConfigManager::Instance().DisadvantageDict();
    auto it = dis.find("100013");
    // The counter list is compared when the configuration names types that beat 100013; with no
    // such entry there is nothing to compare.
    if (it != dis.end()) {
        ASSERT_NE(ai->needBuildOf("100013"), nullptr);
        EXPECT_EQ(*ai->needBuildOf("100013"), it->second);
    }
}

TEST(AIChoice, SureKillBeatsAnyScore) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* strong = b.unit("100004", Ownner::Friendly, {5, 3, 0});
    WarActor* weak = b.unit("100013", Ownner::Friendly, {3, 5, 0});
    b.start();
    // Hit points are lowered after start() and before initGlobalState(), so the computer's
    // analysis already sees the tank as nearly dead.
    weak->setCurrentHp(3);
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(me);
    // The full-strength infantry would give the higher score; the nearly dead tank dies.
    const float scoreStrong = 3.0f * me->calDamage(strong, {4, 3, 0}, -1);
    // Both scores are taken from a tile next to the respective target. The comparison below guards
    // the test itself: if the infantry did not score higher, choosing the tank would prove nothing
    // about the kill rule.
    const float scoreWeak = 3.0f * me->calDamage(weak, {3, 4, 0}, -1);
    EXPECT_GT(scoreStrong, scoreWeak);
    EXPECT_EQ(me->TargetActor, weak);
    // Any neighbouring tile of the tank will do, so the distance is checked and not a fixed tile.
    EXPECT_EQ(AIPlayer::mind(me)._targetTile.distance(weak->TilePos()), 1);
    // A march path belongs to distant targets; a target within reach this turn leaves it empty.
    EXPECT_FALSE(AIPlayer::mind(me)._aiMovePath);
}

// The enemy is adjacent and the neutral village three tiles off, so the nearer target is found
// first and has to be replaced. The unit captures from the neighbouring tile (3,5), two steps
// away, not from the village's own tile.
TEST(AIChoice, CaptureOverridesAnEarlierAttack) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100004", Ownner::Enemy, {3, 3, 0});
    b.unit("100004", Ownner::Friendly, {4, 3, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::None, {3, 6, 0});
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(me);
    const auto& found = AIPlayer::mind(me)._aiFoundEnemys;
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NE(found[0], village);  // the enemy was found first
    EXPECT_EQ(me->TargetActor, village);
    EXPECT_EQ(AIPlayer::mind(me)._targetTile, (Vector3Int{3, 5, 0}));
}

// Where a unit at (0,0)-ish strikes a building from: danger 0 everywhere, then defence, cost,
// y, x decide.
struct TileCase {
    // Shown through SCOPED_TRACE, so a failure says which case it came from.
    const char* name;
    Vector3Int unit, target;
    std::vector<std::pair<Vector3Int, TT>> terrain;
    std::vector<Vector3Int> blockers;  // own units
    Vector3Int expected;
};

TEST(AIChoice, EqualDangerAttackTilesByDefenceCostYThenX) {
    // Case by case: beside (4,2) the tile (3,2) is one step away and the other sides are farther.
    // Beside (3,3) both (2,3) and (3,2) are two steps away, so y 3 beats y 2; (3,4) has a greater
    // y still but costs more. A tree on (3,2) then turns that result round. Last, a blocker on
    // (3,3) leaves (2,4) and (4,4) equal in cost and y, so x 4 beats x 2.
    const TileCase cases[] = {
        {"lower cost", {2, 2, 0}, {4, 2, 0}, {}, {}, {3, 2, 0}},
        {"greater y on equal cost", {2, 2, 0}, {3, 3, 0}, {}, {}, {2, 3, 0}},
        {"defence before cost and y", {2, 2, 0}, {3, 3, 0}, {{{3, 2, 0}, TT::Tree}}, {}, {3, 2, 0}},
        {"greater x on equal y", {3, 2, 0}, {3, 4, 0}, {}, {{3, 3, 0}}, {4, 4, 0}},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapBuilder b(10, 10);
        for (const auto& [tile, t] : c.terrain) b.terrain(tile, t);
        WarActor* me = b.unit("100004", Ownner::Enemy, c.unit);
        for (Vector3Int t : c.blockers) b.unit("100004", Ownner::Enemy, t);
        // The village has an owner, so it is struck and not captured, and with no hostile unit on
        // the map the danger is equal on all tiles.
        WarBuilding* target = b.building("110005", Base::village, Ownner::Friendly, c.target);
        b.start();
        AIPlayer* ai = enemyAI();
        ai->initGlobalState();
        ai->processOne(me);
        EXPECT_EQ(me->TargetActor, target);
        EXPECT_EQ(AIPlayer::mind(me)._targetTile, c.expected);
    }
}

// The foe is four tiles away, within the ranged unit's reach. The chosen tile equals the starting
// tile, meaning it fires without taking a step.
TEST(AIChoice, OnlyMoveUnitStrikesFromItsOwnTile) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100008", Ownner::Enemy, {1, 1, 0});
    WarActor* foe = b.unit("100013", Ownner::Friendly, {1, 5, 0});
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(me);
    EXPECT_EQ(me->TargetActor, foe);
    EXPECT_EQ(AIPlayer::mind(me)._targetTile, (Vector3Int{1, 1, 0}));
}

TEST(AIChoice, ThreatenedWeakHeroRetreatsToItsCastle) {
    MapBuilder b(16, 6);
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {2, 2, 0});
    WarBuilding* castle = b.building("110001", Base::castle, Ownner::Enemy, {14, 2, 0});
    b.start();
    hero->setCurrentHp(40);
    // Set by hand because there is no hostile unit on the map to cause it. The test relies on
    // initGlobalState() leaving the mark in place.
    AIPlayer::mind(hero)._aiBeAtk = true;
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(hero);
    EXPECT_EQ(hero->TargetActor, castle);
    const AIPlayer::UnitMind& m = AIPlayer::mind(hero);
    ASSERT_TRUE(m._aiMovePath);
    // The path is stored from the goal back to the unit, so its front is the castle. Its points
    // are map coordinates and must be converted before they are compared with a tile.
    EXPECT_EQ(b.map->convertCor2TilePos(m._aiMovePath->front()), castle->TilePos());
    EXPECT_EQ(m._targetTile, (Vector3Int{5, 2, 0}));  // three steps toward the castle
}

// At 55 hit points the hero passes over an adjacent enemy and heads for its own village two tiles
// away.
TEST(AIChoice, HeroBelowSixtyRestoresInsteadOfAttacking) {
    MapBuilder b(10, 10);
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {3, 3, 0});
    b.unit("100004", Ownner::Friendly, {4, 3, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::Enemy, {3, 5, 0});
    b.start();
    hero->setCurrentHp(55);
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(hero);
    EXPECT_EQ(hero->TargetActor, village);
}

TEST(AIMarch, NeutralBuildingValueAndDestination) {
    // 150 / 10 - 5 * (10 / 5) = 5, against an enemy worth 55 / 10 - 5 * (9 / 5) = 0.5.
    MapBuilder b(16, 12);
    // A movement of 5 makes the whole-number division in the value visible: a route of 10 tiles
    // counts as 2 turns, one of 9 tiles as 1.
    WarActorModel five = modelOf("100004");
    five._mp = 5;
    WarActor* me = b.unit(five, Ownner::Enemy, {0, 0, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::None, {9, 0, 0});
    b.unit("100004", Ownner::Friendly, {0, 8, 0});
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    ai->processOne(me);
    EXPECT_EQ(me->TargetActor, village);
    const AIPlayer::UnitMind& m = AIPlayer::mind(me);
    ASSERT_TRUE(m._aiMovePath);
    // The length counts both ends: x 0 to 9 is ten tiles.
    EXPECT_EQ(m._aiMovePath->size(), 10u);
    // The march goes as far as this turn's movement of 5 allows along that route.
    EXPECT_EQ(m._targetTile, (Vector3Int{5, 0, 0}));
}

// The distant-target scan written out plainly: first candidate with a route, replaced only by a
// strictly better one. The driver's bounded search must pick the same.
Actor* plainDistantChoice(LevelMap& map, WarActor* u) {
    // Returns null when no candidate has a route. The unit's movement must not be zero, since
    // route lengths are divided by it.
    Actor* choice = nullptr;
    double best = 0;
    const int mp = u->ActorModel().Mp();
    for (Actor* a : GameManager::Instance()._actorsDict.actors()) {
        if (a->OOwnner() == u->OOwnner()) continue;
        // The search has to run before the path is read: getFullMapPath() returns the route that
        // this call has prepared.
        map.initAndFindFullMapPath(u, u->TilePos(), a->TilePos(), 0, true);
        const size_t len = map.getFullMapPath(a->TilePos(), u).size();
        // An empty route means the target cannot be reached, so it is no candidate however
        // valuable it is.
        if (len == 0) continue;
        // A neutral building is worth a flat 150 to a capturing unit; anything else is worth the
        // damage the unit would do to it from where it stands.
        const double s = u->ActorModel().Capture() && a->OOwnner() == Ownner::None
                             ? 150.0
                             : static_cast<double>(u->calDamage(a, u->TilePos(), -1));
        // Turns are whole numbers, rounded down. With damage 55, 40 tiles and movement 3 this
        // gives 5.5 - 5 * 13 = -59.5.
        const double v = s / 10.0 - 5.0 * static_cast<double>(static_cast<long long>(len) / mp);
        // Far targets have negative values, so the first candidate is taken regardless of best's
        // starting 0. The strict comparison keeps the earlier actor on a tie, which makes the
        // registry's order part of the result.
        if (!choice || v > best) {
            choice = a;
            best = v;
        }
    }
    return choice;
}

TEST(AIMarch, BoundedSearchPicksWhatThePlainScanPicks) {
    MapBuilder b(40, 40);
    // Comes after the builder, because the process reset that fixtures run first switches quiet
    // mode off again.
    Log::setQuiet(true);
    const TT pattern[] = {TT::Land, TT::Grass, TT::Tree, TT::Land, TT::Mountain, TT::cliff, TT::Land};
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 40; ++y) b.terrain({x, y, 0}, pattern[static_cast<size_t>((x * 5 + y * 3) & 0xff) % 7]);
    // The types are mixed so that movement and reach differ, which exercises routes of many
    // lengths and costs.
    const char* mix[] = {"100004", "100013", "100011", "100006", "100003", "100008"};
    std::vector<WarActor*> mine;
    for (int i = 0; i < 12; ++i) {
        // Starting tiles are flattened to land before the units are placed, since the pattern may
        // have put a cliff or mountain there.
        b.terrain({2 + i * 3, 37, 0}, TT::Land);
        b.terrain({1 + i * 3, 2, 0}, TT::Land);
        mine.push_back(b.unit(mix[i % 6], Ownner::Enemy, {2 + i * 3, 37, 0}));
        b.unit(mix[(i + 1) % 6], Ownner::Friendly, {1 + i * 3, 2, 0});
    }
    for (int i = 0; i < 5; ++i) {
        b.terrain({4 + i * 8, 19, 0}, TT::Land);
        b.building("110005", Base::village, Ownner::None, {4 + i * 8, 19, 0});
    }
    b.start();
    AIPlayer* ai = enemyAI();
    ai->initGlobalState();
    int compared = 0;
    for (WarActor* u : mine) {
        ai->processOne(u);
        // Units that found a target within reach made no distant choice and are skipped.
        if (!AIPlayer::mind(u)._aiMovePath) continue;
        Actor* chosen = u->TargetActor;
        EXPECT_EQ(chosen, plainDistantChoice(*b.map, u)) << u->getId() << " at " << u->TilePos().toString();
        ++compared;
    }
    // Without this the loop could skip all twelve units and still pass; at least seven must really
    // have marched.
    EXPECT_GT(compared, 6);
}

// --- production ---

struct ProductionCase {
    const char* name;
    // The round number rises by one when a side ends its turn, so with two sides 1 and 2 fall in
    // the first turn, 3 in the second and 5 in the third.
    int round;
    bool neutralLeft;
    bool ownsCapturer;
    int gold;
    // What the level lets the arsenal produce.
    std::vector<std::string> list;
    std::vector<std::string> expected;  // candidate ids in order
};

TEST(AIProduction, CapturingOpeningAndGeneralRules) {
    // Used as the exact amount of gold in one case, to test the boundary where gold equals the
    // price.
    const int aa = modelOf("100003")._price;
    // Capturers keep the order of the level's list, and 100011 drops out. An opening yields 100003
    // or 100008 although the list holds just 100004, so it does not depend on that list. It needs
    // more gold than the price; with exactly the price the general rule applies and still accepts
    // 100003. In the third-turn case 100004 is already owned and 100001 excluded, which leaves
    // 100011.
    const ProductionCase cases[] = {
        {"capturers first while neutral buildings remain",
         1,
         true,
         false,
         50000,
         {"100011", "100006", "100004"},
         {"100006", "100004"}},
        {"first turn opening", 1, false, false, 50000, {"100004"}, {"100003"}},
        {"capturer owned: opening", 2, true, true, 50000, {"100004"}, {"100003"}},
        {"second turn opening", 3, false, false, 50000, {"100004"}, {"100008"}},
        {"price equal to gold: no opening, general rule",
         1,
         false,
         false,
         aa,
         {"100003", "100004"},
         {"100003", "100004"}},
        {"third turn: one of each missing type, never 100001",
         5,
         false,
         true,
         50000,
         {"100001", "100004", "100011"},
         {"100011"}},
        {"too poor for anything", 5, false, false, 10, {"100004"}, {}},
    };
    for (const ProductionCase& c : cases) {
        SCOPED_TRACE(c.name);
        MapBuilder b(10, 10);
        // load() yields a false value on success. It must follow the builder, because the process
        // reset empties the templates.
        ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));  // checked against the configuration
        WarBuilding* ars = b.building("110002", Base::arsenal, Ownner::Enemy, {5, 5, 0});
        if (c.neutralLeft) b.building("110005", Base::village, Ownner::None, {1, 1, 0});
        if (c.ownsCapturer) b.unit("100004", Ownner::Enemy, {8, 8, 0});
        b.map->_arsenalIds = c.list;
        b.start();
        auto& gm = GameManager::Instance();
        gm._round = c.round;
        AIPlayer* ai = enemyAI();
        ai->setGold(c.gold);
        ai->initGlobalState();
        // initGlobalState() fills this with counters to the other side's units; emptied, it leaves
        // the opening and general rules to be tested alone.
        ai->_needBuild.clear();
        std::vector<std::string> ids;
        for (const WarActorModel* m : ai->buildCandidates(ars)) ids.push_back(m->_id);
        EXPECT_EQ(ids, c.expected);
    }
}

// The model and its two victims are searched for in the configuration, so the test does not depend
// on particular ids or damage numbers.
TEST(AIProduction, CountersOncePerImprovementOfTheBestDamage) {
    test::ensureGameConfig();
    auto& config = GameConfigManager::Instance();
    // A buildable type advantaged against two types with different damage.
    std::string model, low, high;
    for (const std::string& id : config.getIdsByTag("arsenal")) {
        const WarActorModel* m = config.getModelById(id);
        // Types that carry others are passed over.
        if (!m || m->_load) continue;
        std::vector<std::pair<int, std::string>> adv;
        if (auto it = config.AdvantageDict().find(id); it != config.AdvantageDict().end())
            for (const std::string& d : it->second) adv.emplace_back(config.getDamage(id, d), d);
        std::sort(adv.begin(), adv.end());
        // After sorting by damage, a strict difference between first and last guarantees that one
        // victim is hurt more than the other.
        if (adv.size() >= 2 && adv.front().first < adv.back().first) {
            model = id;
            low = adv.front().second;
            high = adv.back().second;
            break;
        }
    }
    ASSERT_FALSE(model.empty());
    for (bool rising : {true, false}) {
        SCOPED_TRACE(rising ? "low then high" : "high then low");
        MapBuilder b(10, 10);
        WarBuilding* ars = b.building("110002", Base::arsenal, Ownner::Enemy, {5, 5, 0});
        b.unit("100004", Ownner::Enemy, {8, 8, 0});
        b.map->_arsenalIds = {model};
        b.start();
        // Late enough that no opening purchase interferes, and the 100004 placed above means a
        // capturer is already owned.
        GameManager::Instance()._round = 7;
        AIPlayer* ai = enemyAI();
        ai->setGold(1000000);
        // The order of entries decides the count. Low then high improves the best damage twice,
        // giving two candidates; high then low improves it once, giving one. initGlobalState() is
        // not called here, so this list stands as written.
        ai->_needBuild =
            rising ? AIPlayer::NeedBuildList{{low, {}}, {high, {}}} : AIPlayer::NeedBuildList{{high, {}}, {low, {}}};
        EXPECT_EQ(ai->buildCandidates(ars).size(), rising ? 2u : 1u);
    }
}

TEST(AIProduction, PurchasePlacesPaysAndSpendsTheBuilding) {
    MapBuilder b(10, 10);
    ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));  // checked against the configuration
    WarBuilding* ars = b.building("110002", Base::arsenal, Ownner::Enemy, {5, 5, 0});
    b.unit("100004", Ownner::Enemy, {8, 8, 0});
    b.map->_arsenalIds = {"100004"};
    b.start();
    AIPlayer* ai = enemyAI();
    ai->setGold(5000);
    GameManager::Instance()._round = 1;
    ai->initGlobalState();
    ASSERT_TRUE(ai->doBuildingAIV2(ars));  // the opening buys the anti-aircraft gun
    // The charge is priceFor(), the price for this side, not the model's plain price.
    EXPECT_EQ(ai->Gold(), 5000 - ai->priceFor(modelOf("100003")));
    // Having bought, the building has no operation left this turn.
    EXPECT_EQ(ars->OperatorCnt(), 0);
    // The new unit appears on a neighbouring tile of the arsenal at (5,5), here the one with the
    // smaller x.
    Actor* made = GameManager::Instance().getActorByTile({4, 5, 0}, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getId(), "100003");
    EXPECT_TRUE(ai->stepPending());
}

TEST(AIProduction, NoFreeTileBuysNothing) {
    MapBuilder b(10, 10);
    ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));  // checked against the configuration
    WarBuilding* ars = b.building("110002", Base::arsenal, Ownner::Enemy, {5, 5, 0});
    // These are the four neighbours of the arsenal, the tiles where a bought unit could appear.
    for (Vector3Int t : {Vector3Int{4, 5, 0}, Vector3Int{6, 5, 0}, Vector3Int{5, 4, 0}, Vector3Int{5, 6, 0}})
        b.unit("100004", Ownner::Enemy, t);
    b.map->_arsenalIds = {"100004"};
    b.start();
    AIPlayer* ai = enemyAI();
    ai->setGold(50000);
    ai->initGlobalState();
    EXPECT_FALSE(ai->doBuildingAIV2(ars));
    EXPECT_EQ(ai->Gold(), 50000);
    // A failed purchase schedules no next step, so the false result is the caller's sign to carry
    // on by itself.
    EXPECT_FALSE(ai->stepPending());
}

// --- the turn ---

void advance(MapBuilder& b, float seconds) {
    // Runs the game in frames of a sixtieth of a second; 0.1 seconds is about six frames.
    // Destroyed objects are swept last, so whatever the tree or the scheduler destroys stays in
    // memory until both have finished the frame.
    const float step = 1.0f / 60.0f;
    for (float t = 0; t < seconds; t += step) {
        b.map->updateTree(step);
        Scheduler::Instance().update(step);
        SceneObject::sweepDestroyed(*b.map);
    }
}

TEST(AITurn, AttackThenTheTurnEndsOnce) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;  // the computer's turn
    AIPlayer* ai = enemyAI();
    int commands = 0;
    // The hook is static and refers to a local counter, so it has to be emptied before the test
    // returns.
    AIPlayer::onCommandDone = [&] { ++commands; };
    ai->startAi();
    // Stops at the first finished command, with a limit of about 60 seconds of game time so that a
    // stuck turn fails instead of hanging.
    for (int i = 0; i < 600 && commands == 0; ++i) advance(b, 0.1f);
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(me->OperatorCnt(), 0);
    EXPECT_TRUE(ai->stepPending());  // the next step waits its delay
    // Long enough for the delayed step to run, find no unit left to act and end the turn.
    advance(b, 5.0f);
    AIPlayer::onCommandDone = nullptr;
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(gm._round, 2);  // ended once
    EXPECT_EQ(gm._currentTurnIdx, 0);
    ASSERT_EQ(ai->_thinking.size(), 1u);
    EXPECT_EQ(ai->_thinking[0].units, 1);
}

TEST(AITurn, NoMoveLimitEndsTheTurnAtOnce) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    b.map->setIsTaskAINoMove(true);
    // No frame is advanced afterwards: the turn must already be changing when this call returns,
    // with no thinking recorded.
    startComputerTurnIfDue();
    EXPECT_TRUE(gm.turnChanging());
    EXPECT_EQ(me->TilePos(), (Vector3Int{3, 3, 0}));
    EXPECT_TRUE(enemyAI()->_thinking.empty());
}

TEST(AITurn, BattleOverStopsTheChain) {
    MapBuilder b(10, 10);
    b.unit("100013", Ownner::Enemy, {3, 3, 0});
    b.unit("100004", Ownner::Enemy, {6, 6, 0});
    b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    AIPlayer* ai = enemyAI();
    ai->startAi();
    // The win falls between scheduling the first step and running it. The ten seconds that follow
    // would be ample for the chain to go on if it ignored the result.
    gm.gameWin(Ownner::Friendly);
    advance(b, 10.0f);
    EXPECT_EQ(gm._round, 1);  // never ended
    EXPECT_FALSE(ai->stepPending());
}

// A weak Engineer that marches raises its gem on the free tile nearest to it: the gem never
// takes the hero's own tile (which would push the hero out of the registry and out of play).
TEST(AITurn, WeakEngineerRaisesItsGemBesideItselfAndStaysInPlay) {
    MapBuilder b(14, 5);
    ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));  // the gem's template
    const UnitTemplate* engineer = ActorTemplates::Instance().unit("400003");
    ASSERT_NE(engineer, nullptr);
    WarActor* hero = b.unit(engineer->model, Ownner::Enemy, {0, 2, 0});
    b.unit("100004", Ownner::Friendly, {13, 2, 0});
    b.start();
    // A guard on the data: the scenario needs this hero type, the one that can raise a gem.
    ASSERT_EQ(hero->ActorModel()._heroType, WarActorModel::HeroType::Hero2);
    hero->setCurrentHp(5);
    hero->setCO(100);
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    InvariantChecker check;
    // Checked before the turn as well, so that a violation at the end must come from the turn
    // itself.
    ASSERT_EQ(check.check(), std::nullopt);
    int commands = 0;
    AIPlayer::onCommandDone = [&] { ++commands; };
    enemyAI()->startAi();
    for (int i = 0; i < 600 && !hero->Hero2BaoShi(); ++i) advance(b, 0.1f);
    AIPlayer::onCommandDone = nullptr;
    WarBuilding* gem = hero->Hero2BaoShi();
    ASSERT_NE(gem, nullptr);
    EXPECT_NE(hero->TilePos(), (Vector3Int{0, 2, 0}));  // it marched first
    // The registry is keyed by tile, so looking up both tiles shows that neither actor has
    // displaced the other.
    EXPECT_EQ(gm._actorsDict.get(hero->TilePos()), hero);
    EXPECT_EQ(gm._actorsDict.get(gem->TilePos()), gem);
    EXPECT_EQ(gem->getDistance(hero->TilePos()), 1);
    // Raising the gem uses up the full 100 set above.
    EXPECT_EQ(hero->CO(), 0);
    EXPECT_EQ(check.check(), std::nullopt);
}

// The game holds the computer while a dialogue is open: the turn waits, then plays on.
TEST(AITurn, WaitsWhileHeldThenPlaysOn) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    bool held = true;
    // Static and bound to a local flag, so it is emptied below before the flag goes out of scope.
    AIPlayer::holdTurn = [&held] { return held; };
    auto* ai = static_cast<AIPlayer*>(gm.getPlayer(Ownner::Enemy));
    ai->startAi();
    advance(b, 20.0f);
    EXPECT_EQ(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(me->OperatorCnt(), 1);
    EXPECT_EQ(gm._round, 1);
    // While held, the step stays pending instead of being dropped; that is what lets the turn
    // resume once the flag changes.
    EXPECT_TRUE(ai->stepPending());
    held = false;
    for (int i = 0; i < 1200 && gm._round == 1; ++i) advance(b, 0.1f);
    AIPlayer::holdTurn = nullptr;
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(gm._round, 2);
}

}  // namespace
}  // namespace gw
