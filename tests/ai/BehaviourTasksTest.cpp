// The computer's behaviour-tree tasks and the tree driver on small maps built in code: which
// tree an actor carries, the conditionals, target and tile choices, the moving tasks' running
// scheme, buying, and a tree-driven turn from start to end.
#include <gtest/gtest.h>

#include <fstream>

#include "ai/AIPlayer.h"
#include "ai/BehaviourTasks.h"
#include "frontend/MainScene.h"
#include "platform/BehaviourTree.h"
#include "tests/map/MapBuilder.h"
#include "units/ActorTemplates.h"

namespace gw {
namespace {

using test::MapBuilder;
using Base = BuildingModel::Base;
using bt::TaskStatus;
constexpr auto S = TaskStatus::Success;
constexpr auto F = TaskStatus::Failure;
constexpr auto R = TaskStatus::Running;

// Simulates the given time in steps of 1/60 second, so 10 seconds is about 600 steps. Each step
// updates the map, ticks the enabled trees, runs the scheduler and last sweeps destroyed objects.
// Because of that sweep, an actor pointer held by a test may no longer be valid after this call if
// the actor was destroyed meanwhile.
void advance(MapBuilder& b, float seconds) {
    const float step = 1.0f / 60.0f;
    for (float t = 0; t < seconds; t += step) {
        b.map->updateTree(step);
        bt::Tree::tickEnabled();
        Scheduler::Instance().update(step);
        SceneObject::sweepDestroyed(*b.map);
    }
}

// A one-task tree attached to an actor; `bind` binds the task's shared field to variable "v".
std::unique_ptr<bt::Tree> oneTask(Actor* actor, const std::string& task, const std::string& field = "") {
    // Registered on each call, before loading, so that the loader can resolve the task's name and
    // no test needs its own setup.
    registerBehaviourTasks();
    // The file name depends on the task alone: a second tree for the same task overwrites the
    // file. That works because each tree is loaded before the next file is written.
    const std::string path = testing::TempDir() + "task_" + task + ".json";
    // For MoveToAttack with field sharedTarget the text becomes {"variables": {"v": "GameObject"},
    // "root": {"task": "MoveToAttack", "bind": {"sharedTarget": "v"}}}. Without a field the "bind"
    // part is left out, and the closing "}}" ends root and document in both cases.
    std::string json = R"({"variables": {"v": "GameObject"}, "root": {"task": ")" + task + "\"";
    if (!field.empty()) json += R"(, "bind": {")" + field + R"(": "v"})";
    json += "}}";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(path) << json;
    auto loaded = bt::TreeLoader::load(path);
    EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.error().message());
    // The expectation above has already failed the test by then; returning here keeps value() from
    // being called on an error.
    if (!loaded.ok()) return nullptr;
    auto tree = std::move(loaded.value());
    // Attached first, then enabled: the caller gets a tree that already has its owner and can be
    // ticked straight away.
    tree->attach(actor);
    tree->enable();
    return tree;
}

// Ticks the tree (re-enabling it when it ended) until the answer is not Running, advancing the
// clock between ticks; the answers seen, in order.
std::vector<TaskStatus> runToEnd(MapBuilder& b, bt::Tree& tree) {
    std::vector<TaskStatus> seen;
    // Makes the helper usable both on a new tree and on one whose last run has ended.
    tree.enable();
    // The limit is about 33 simulated seconds. A task that never finishes leaves Running as the
    // last answer, so a test's check on seen.back() fails instead of the loop hanging.
    for (int i = 0; i < 2000; ++i) {
        const TaskStatus s = tree.tick();
        seen.push_back(s);
        if (s != R) break;
        // Unlike advance(), this does not call tickEnabled(): the tree is ticked only by the line
        // above, so no answer is missed. Nothing is swept here either, so actors can still be
        // inspected afterwards.
        b.map->updateTree(1.0f / 60.0f);
        Scheduler::Instance().update(1.0f / 60.0f);
    }
    return seen;
}

// Builds a hero from the infantry model 100004 under the hero id 400001, with capturing switched
// off. The model is copied by value, so the shared configuration keeps its own settings for the
// other units.
WarActorModel heroModel() {
    WarActorModel m = *GameConfigManager::Instance().getModelById("100004");
    m._id = "400001";
    m.isHero = true;
    m._capture = false;
    return m;
}

// Writes the turn index directly instead of going through startComputerTurn(), so the test's own
// tree does the acting.
void enemyTurn() { GameManager::Instance()._currentTurnIdx = 1; }

TEST(BehaviourTrees, EachKindOfActorCarriesItsTree) {
    MapBuilder b(6, 6);
    test::ensureGameConfig();
    // load() returns an error, so false means that the templates were loaded.
    ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));
    struct Case {
        std::string id;
        bool building;
        std::string tree;  // "" = none
    };
    const Case cases[] = {
        {"100004", false, "WarActorBT"},
        {"400001", false, "HeroActorBT"},
        {"110002", true, "WarBuildingBT"},
        {"110001", true, ""},  // castle
    };
    // Has to come before the actors are created, since they receive their tree on creation.
    MainScene::setTestBTAI(true, {Ownner::Enemy});
    for (const Case& c : cases) {
        std::unique_ptr<Actor> a;
        if (c.building)
            a = ActorTemplates::Instance().createWarBuilding(c.id);
        else
            a = ActorTemplates::Instance().createWarActor(c.id);
        ASSERT_TRUE(a) << c.id;
        if (c.tree.empty()) {
            EXPECT_FALSE(a->_behaviorTree) << c.id;
            continue;
        }
        ASSERT_TRUE(a->_behaviorTree) << c.id;
        EXPECT_EQ(a->_behaviorTree->name(), c.tree);
        EXPECT_FALSE(a->_behaviorTree->enabled());  // switched off at once
        EXPECT_FALSE(a->_behaviorTree->startWhenEnabled);
        EXPECT_EQ(a->_behaviorTree->owner(), a.get());
    }
    // Off: no tree.
    MainScene::setTestBTAI(false, {});
    // The same id got a tree in the first row above; only the switch has changed.
    EXPECT_FALSE(ActorTemplates::Instance().createWarActor("100004")->_behaviorTree);
    EXPECT_TRUE(checkBehaviourTrees().empty());
}

TEST(BehaviourTasks, Conditionals) {
    MapBuilder b(10, 10);
    WarActor* inf = b.unit("100004", Ownner::Enemy, {1, 1, 0});
    WarActor* gun = b.unit("100003", Ownner::Enemy, {3, 1, 0});
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {5, 1, 0});
    WarBuilding* arsenal = b.building("110002", Base::arsenal, Ownner::Enemy, {1, 8, 0});
    WarBuilding* dock = b.building("110003", Base::dock, Ownner::Enemy, {3, 8, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::None, {8, 8, 0});
    b.start();
    enemyTurn();
    // There is no Friendly unit on this board, so the low HP alone has to make both hero rows
    // succeed.
    hero->setCurrentHp(45.0f);
    // Read from the model so that the expected answer in the table follows the configuration data.
    const bool gunOnlyMove = gun->ActorModel()._onlyMove;
    struct Case {
        Actor* actor;
        const char* task;
        TaskStatus expected;
    };
    const Case cases[] = {
        {inf, "IsCapture", S},
        {gun, "IsCapture", F},
        {arsenal, "IsCapture", F},  // not a unit
        {gun, "IsOnlyMove", gunOnlyMove ? S : F},
        {inf, "IsOnlyMove", F},
        {hero, "IsHeroHPLower", S},  // 45 counts
        {inf, "IsHeroHPLower", F},
        {hero, "IsHeroBeAttackable", S},
        {inf, "IsHeroBeAttackable", F},  // full HP, nobody near
        {arsenal, "CanBuildCaptureActor", S},
        {dock, "CanBuildCaptureActor", F},
        {inf, "CanBuildCaptureActor", F},
        {inf, "HasUnCaptureBuildings", S},
        {inf, "IsInRange", S},
        {dock, "HasNoCaptureActor", S},  // the side has a capturing unit
        {inf, "CustomAction", S},
    };
    for (const Case& c : cases) {
        // Each row gets its own tree, which is destroyed at the end of the iteration, so no task
        // state passes from one row to the next.
        auto tree = oneTask(c.actor, c.task);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->tick(), c.expected) << c.task << " on " << c.actor->getId();
    }
    // The last neutral building taken: no building left to capture.
    village->setOOwnner(Ownner::Enemy);
    // The arsenal and the dock already belong to the Enemy side, so the village was the only
    // building that kept this conditional successful.
    auto tree = oneTask(inf, "HasUnCaptureBuildings");
    EXPECT_EQ(tree->tick(), F);
}

TEST(BehaviourTasks, FindAttackableActorPrefersAHeroThenACastleWhateverTheDamage) {
    MapBuilder b(10, 10);
    // The tank, the hero and the castle each stand two tiles from this unit, so distance cannot
    // decide the choice.
    WarActor* me = b.unit("100013", Ownner::Enemy, {4, 4, 0});
    WarActor* weakTank = b.unit("100013", Ownner::Friendly, {4, 6, 0});
    WarActor* hero = b.unit(heroModel(), Ownner::Friendly, {6, 4, 0});
    WarBuilding* castle = b.building("110001", Base::castle, Ownner::Friendly, {2, 4, 0});
    b.start();
    enemyTurn();
    // With 5 HP left the tank is the easiest kill, which makes it the tempting wrong answer.
    weakTank->setCurrentHp(5);
    auto tree = oneTask(me, "FindAttackableActor", "_target");
    EXPECT_EQ(tree->tick(), S);
    EXPECT_EQ(tree->variable("v")->object, hero);
    // Without the hero, the castle.
    hero->setOOwnner(Ownner::Enemy);
    // The tree ended with its first answer and has to be enabled again before another tick.
    tree->enable();
    // Cleared so that the castle found below can only come from the second search.
    tree->variable("v")->object = nullptr;
    EXPECT_EQ(tree->tick(), S);
    EXPECT_EQ(tree->variable("v")->object, castle);
}

TEST(BehaviourTasks, FindAttackableActorFailsWithNobodyInReach) {
    MapBuilder b(10, 10);
    WarActor* alone = b.unit("100004", Ownner::Enemy, {1, 1, 0});
    b.unit("100004", Ownner::Friendly, {8, 8, 0});
    b.start();
    enemyTurn();
    auto tree = oneTask(alone, "FindAttackableActor", "_target");
    EXPECT_EQ(tree->tick(), F);
    // A failed search leaves the shared variable empty, so a task bound to it would find no
    // target.
    EXPECT_EQ(tree->variable("v")->object, nullptr);
}

TEST(BehaviourTasks, MoveToAttackRunsWhileItWalksAndStrikesThenSucceedsOnceThenStartsAfresh) {
    MapBuilder b(10, 10);
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    b.start();
    enemyTurn();
    auto tree = oneTask(me, "MoveToAttack", "sharedTarget");
    tree->variable("v")->object = foe;
    const std::vector<TaskStatus> seen = runToEnd(b, *tree);
    // At least two Running answers before the end: the task spans several ticks rather than
    // finishing within one.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), R);
    EXPECT_EQ(seen.back(), S);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), S), 1);
    EXPECT_EQ(me->TilePos().distance(foe->TilePos()), 1);
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    // The attack has used up the unit's one operation, which is why it is given back before the
    // second run.
    EXPECT_EQ(me->OperatorCnt(), 0);
    // Afresh: the next tick chooses and starts again.
    me->setOperatorCnt(1);
    tree->enable();
    // Running on the first tick shows that nothing of the finished run was kept: a remembered
    // result would answer Success here.
    EXPECT_EQ(tree->tick(), R);
    // Lets the second attack play out. The sweep in advance() may remove the foe, so its pointer
    // is not used after this.
    advance(b, 10.0f);
    // A target that has left the battle: nothing to attack.
    auto t2 = oneTask(me, "MoveToAttack", "sharedTarget");
    // The variable of this new tree is never filled, so the bound target is null.
    EXPECT_EQ(t2->tick(), F);
}

TEST(BehaviourTasks, HeroRunAwayFailsWhenEveryReachableTileIsThreatened) {
    MapBuilder b(12, 12);
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {5, 5, 0});
    b.unit("100013", Ownner::Friendly, {5, 8, 0});
    b.unit("100013", Ownner::Friendly, {5, 2, 0});
    b.start();
    enemyTurn();
    AIPlayer* ai = static_cast<AIPlayer*>(GameManager::Instance().getPlayer(Ownner::Enemy));
    // Called before the threat map is filled by hand, so that the entries added below are what the
    // task finds.
    ai->initGlobalState();
    // Every tile near the hero in the threat map.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) ai->_mapState[Vector3Int{x, y, 0}];
    // The map now has an entry for all 144 tiles. Indexing creates a default entry, and its mere
    // presence marks the tile as threatened; erasing the key frees the tile again.
    auto tree = oneTask(hero, "HeroRunAway");
    EXPECT_EQ(tree->tick(), F);
    // A failed escape must leave the hero where it stood.
    EXPECT_EQ(hero->TilePos(), (Vector3Int{5, 5, 0}));
    // A free tile: it goes there.
    ai->_mapState.erase(Vector3Int{6, 5, 0});
    // (6,5), one step from the hero, is now the only tile without an entry, so the destination is
    // unambiguous.
    tree->enable();
    const auto seen = runToEnd(b, *tree);
    EXPECT_EQ(seen.back(), S);
    EXPECT_EQ(hero->TilePos(), (Vector3Int{6, 5, 0}));
}

TEST(BehaviourTasks, MoveToCaptureTakesAFartherTileWithMoreCover) {
    MapBuilder b(10, 10);
    // Infantry with a long stride at (5,5), the village at (4,4). Ring order around the village:
    // (3,4), (4,5), (4,3), (5,4). (4,5) replaces the first as nearer; the mountain (4,3),
    // farther, replaces it for its cover; (5,4) is as near as the mountain, not nearer.
    b.terrain({4, 3, 0}, LevelMap::TerrainType::Mountain);
    WarActorModel m = *GameConfigManager::Instance().getModelById("100004");
    // Changed on a copy of the model, so the longer stride does not reach the other tests.
    m._mp = 8;
    WarActor* me = b.unit(m, Ownner::Enemy, {5, 5, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::None, {4, 4, 0});
    b.start();
    enemyTurn();
    // Guards the premise: if the mountain were not farther than (4,5), the final tile would not
    // show that cover outweighs distance.
    ASSERT_GT(me->dtr({4, 3, 0}), me->dtr({4, 5, 0}));
    auto tree = oneTask(me, "MoveToCapture", "sharedTarget");
    tree->variable("v")->object = village;
    const auto seen = runToEnd(b, *tree);
    EXPECT_EQ(seen.back(), S);
    EXPECT_EQ(me->TilePos(), (Vector3Int{4, 3, 0}));
    // A single run of the task both walks to the neighbouring tile and takes the village.
    EXPECT_EQ(village->OOwnner(), Ownner::Enemy);
}

TEST(BehaviourTasks, MarchingTasksCloseOnTheirTarget) {
    struct Case {
        const char* task;
        const char* field;  // "" = the first actor the unit could act on
    };
    const Case cases[] = {{"RandomMove", ""}, {"MoveToTarget", "_target"}, {"MoveToTarget", ""}};
    for (const Case& c : cases) {
        // A new board for each row, because the previous march has moved the unit and used its
        // operation.
        MapBuilder b(16, 6);
        // The two units start 13 tiles apart, so three steps from x = 1 end at x = 4, still far
        // from the foe.
        WarActor* me = b.unit("100004", Ownner::Enemy, {1, 2, 0});
        WarActor* foe = b.unit("100004", Ownner::Friendly, {14, 2, 0});
        b.start();
        enemyTurn();
        auto tree = oneTask(me, c.task, c.field);
        // Only a row with a field has a bound variable; the others leave the task to find its own
        // target.
        if (*c.field) tree->variable("v")->object = foe;
        const auto seen = runToEnd(b, *tree);
        EXPECT_EQ(seen.front(), R) << c.task;
        EXPECT_EQ(seen.back(), S) << c.task;
        EXPECT_EQ(me->TilePos(), (Vector3Int{4, 2, 0})) << c.task << " " << c.field;  // three steps nearer
        EXPECT_EQ(me->OperatorCnt(), 0) << c.task;
    }
}

TEST(BehaviourTasks, OnlyMoveAttackStrikesFromWhereItStands) {
    MapBuilder b(10, 10);
    WarActor* gun = b.unit("100010", Ownner::Enemy, {2, 2, 0});  // range 2-4, cannot move and fire
    // Three tiles away, inside the range of 2 to 4, so the strike needs no step.
    WarActor* foe = b.unit("100004", Ownner::Friendly, {2, 5, 0});
    b.start();
    enemyTurn();
    ASSERT_TRUE(gun->ActorModel()._onlyMove);
    auto tree = oneTask(gun, "OnlyMoveAttack");
    const auto seen = runToEnd(b, *tree);
    EXPECT_EQ(seen.front(), R);
    EXPECT_EQ(seen.back(), S);
    EXPECT_EQ(gun->TilePos(), (Vector3Int{2, 2, 0}));
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    // Nobody in range: failure.
    foe->setOOwnner(Ownner::Enemy);
    // The first strike used the operation. Giving it back leaves the lack of an opponent as the
    // reason for the failure.
    gun->setOperatorCnt(1);
    tree->enable();
    EXPECT_EQ(tree->tick(), F);
}

TEST(BehaviourTasks, HeroGotoRestoreHPIsRepairedNextToTheBuilding) {
    MapBuilder b(10, 10);
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {2, 2, 0});
    WarBuilding* village = b.building("110005", Base::village, Ownner::Enemy, {4, 2, 0});
    b.start();
    enemyTurn();
    hero->setCurrentHp(30);
    // Plenty of gold, so that money cannot be what prevents the repair.
    GameManager::Instance().getPlayer(Ownner::Enemy)->setGold(100000);
    auto find = oneTask(hero, "FindCanRestoreHpBuilding", "sharedBuilding");
    EXPECT_EQ(find->tick(), S);
    EXPECT_EQ(find->variable("v")->object, village);
    auto tree = oneTask(hero, "HeroGotoRestoreHP", "sharedTarget");
    // The two trees do not share variables, so the building found by the first is handed over by
    // hand.
    tree->variable("v")->object = village;
    const auto seen = runToEnd(b, *tree);
    EXPECT_EQ(seen.back(), S);
    EXPECT_EQ(hero->TilePos().distance(village->TilePos()), 1);
    EXPECT_GT(hero->CurrentHp(), 30.0f);
}

TEST(BehaviourTasks, IsHeroBeAttackableCountsTheEnemiesThatFoundTheHero) {
    MapBuilder b(12, 12);
    WarActor* hero = b.unit(heroModel(), Ownner::Enemy, {5, 5, 0});
    b.unit("100004", Ownner::Friendly, {5, 7, 0});
    b.unit("100004", Ownner::Friendly, {7, 5, 0});
    WarActor* third = b.unit("100004", Ownner::Friendly, {3, 5, 0});
    b.start();
    enemyTurn();
    AIPlayer* ai = static_cast<AIPlayer*>(GameManager::Instance().getPlayer(Ownner::Enemy));
    ai->initGlobalState();
    // Checks the count before the task relies on it. A hero missing from the dictionary would get
    // an empty entry here and fail the assertion.
    ASSERT_EQ(ai->_dangerousDictionary[hero].size(), 3u);
    auto tree = oneTask(hero, "IsHeroBeAttackable");
    EXPECT_EQ(tree->tick(), S);  // full HP, three enemies
    // Two are not enough.
    third->setOOwnner(Ownner::Enemy);
    // The dictionary has to be rebuilt after the change of side for the count to drop from three
    // to two. With full HP the hero then no longer qualifies.
    ai->initGlobalState();
    tree->enable();
    EXPECT_EQ(tree->tick(), F);
}

TEST(BehaviourTasks, BuyingTasks) {
    struct Case {
        const char* task;
        int gold;
        TaskStatus expected;
        bool bought;
    };
    const Case cases[] = {
        {"RandomBuild", 100000, S, true},   {"RandomBuild", 0, F, false},        {"BuildCaptureActor", 100000, S, true},
        {"BuildCaptureActor", 0, F, false}, {"BuildAdvActor", 100000, F, false},  // no counter need: no candidate
    };
    for (const Case& c : cases) {
        MapBuilder b(8, 8);
        // A purchase creates its unit from these templates, so they must be loaded first.
        ASSERT_FALSE(ActorTemplates::Instance().load(GRIDWAR_DATA_DIR));
        WarBuilding* arsenal = b.building("110002", Base::arsenal, Ownner::Enemy, {3, 3, 0});
        // What the arsenal may sell: 100004, which can capture, and 100013.
        b.map->_arsenalIds = {"100004", "100013"};
        b.start();
        enemyTurn();
        Player* side = GameManager::Instance().getPlayer(Ownner::Enemy);
        side->setGold(c.gold);
        auto tree = oneTask(arsenal, c.task);
        EXPECT_EQ(tree->tick(), c.expected) << c.task << " " << c.gold;
        // Gold must fall exactly when a purchase is expected. In the rows with 0 gold it cannot
        // fall below the start, so the comparison is false, as wanted.
        EXPECT_EQ(side->Gold() < c.gold, c.bought) << c.task;
        // A purchase uses the building's operation, while a failed attempt leaves it available.
        EXPECT_EQ(arsenal->OperatorCnt() == 0, c.bought) << c.task;
    }
}

TEST(BehaviourTasks, NextAIOpEndsTheActorsTurnAndHandsTheSideOn) {
    MapBuilder b(8, 8);
    WarActor* me = b.unit("100004", Ownner::Enemy, {1, 1, 0});
    b.unit("100004", Ownner::Friendly, {6, 6, 0});
    b.start();
    enemyTurn();
    auto tree = oneTask(me, "NextAIOp");
    EXPECT_EQ(tree->tick(), S);
    EXPECT_EQ(me->OperatorCnt(), 0);
}

TEST(BehaviourTreeDriver, TreesPlayTheWholeTurnAndEndItOnce) {
    MapBuilder b(10, 10);
    MainScene::setTestBTAI(true, {Ownner::Enemy});
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* other = b.unit("100004", Ownner::Enemy, {8, 1, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    // Placed units get their trees here, after the switch was set for the Enemy side.
    for (Actor* a : b.placed) attachBehaviourTree(a);
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    AIPlayer* ai = static_cast<AIPlayer*>(gm.getPlayer(Ownner::Enemy));
    ASSERT_TRUE(ai->_treeDriver);
    // Remembered so that the check below counts rounds relative to the start of this turn.
    const int round = gm._round;
    startComputerTurn(ai);
    // Units made in code walk slowly: give the turn a long while.
    advance(b, 150.0f);
    // The Enemy side plays last in the round, so the end of its turn raises the number by one. The
    // Friendly side has no computer here, so the number then stays put during the remaining time.
    EXPECT_EQ(gm._round, round + 1);  // ended once
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(me->TilePos().distance(foe->TilePos()), 1);
    EXPECT_NE(other->TilePos(), (Vector3Int{8, 1, 0}));  // marched
    // One turn leaves one record, and it counts both Enemy units.
    ASSERT_EQ(ai->_thinking.size(), 1u);
    EXPECT_EQ(ai->_thinking[0].units, 2);
    // The switch is global, so it is turned off again for the tests that follow.
    MainScene::setTestBTAI(false, {});
}

// The game holds the computer while a dialogue is open: no tree runs, then the turn plays on.
TEST(BehaviourTreeDriver, WaitsWhileHeldThenPlaysOn) {
    MapBuilder b(10, 10);
    MainScene::setTestBTAI(true, {Ownner::Enemy});
    WarActor* me = b.unit("100013", Ownner::Enemy, {3, 3, 0});
    WarActor* foe = b.unit("100004", Ownner::Friendly, {3, 6, 0});
    for (Actor* a : b.placed) attachBehaviourTree(a);
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    bool held = true;
    // The hook is static and captures the local flag by reference, so it must be cleared before
    // this test returns.
    AIPlayer::holdTurn = [&held] { return held; };
    auto* ai = static_cast<AIPlayer*>(gm.getPlayer(Ownner::Enemy));
    startComputerTurn(ai);
    advance(b, 20.0f);
    EXPECT_EQ(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(me->OperatorCnt(), 1);
    EXPECT_EQ(gm._round, 1);
    // The turn has not been dropped: its next step is still waiting for the hold to end.
    EXPECT_TRUE(ai->stepPending());
    // Changing the flag is enough; the turn is not started a second time.
    held = false;
    advance(b, 150.0f);
    AIPlayer::holdTurn = nullptr;
    EXPECT_LT(foe->CurrentHp(), 100.0f);
    EXPECT_EQ(gm._round, 2);
    MainScene::setTestBTAI(false, {});
}

TEST(BehaviourTreeDriver, NoActorWithATreeEndsTheTurnAtOnce) {
    MapBuilder b(8, 8);
    MainScene::setTestBTAI(true, {Ownner::Enemy});
    WarActor* me = b.unit("100004", Ownner::Enemy, {1, 1, 0});
    b.unit("100004", Ownner::Friendly, {6, 6, 0});
    b.start();
    auto& gm = GameManager::Instance();
    gm._currentTurnIdx = 1;
    const int round = gm._round;
    // Trees are switched on for the side, but attachBehaviourTree() was not called for its unit,
    // so the driver has nobody to run and must still pass the turn on.
    static_cast<AIPlayer*>(gm.getPlayer(Ownner::Enemy))->startBTAI();
    advance(b, 5.0f);
    EXPECT_EQ(gm._round, round + 1);
    // The unit stayed on its tile: the turn ended without another way of playing stepping in.
    EXPECT_EQ(me->TilePos(), (Vector3Int{1, 1, 0}));
    MainScene::setTestBTAI(false, {});
}

}  // namespace
}  // namespace gw
