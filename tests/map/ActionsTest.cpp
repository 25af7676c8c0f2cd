// The command executor: a unit walks its path, then attacks, waits, boards, unloads, captures
// or is repaired, each moment on the game clock, and the command's callback runs once at its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Tween.h"
#include "tests/units/RulesWorld.h"

namespace gw::test {
namespace {

using B = BuildingModel::Base;
using Path = std::vector<Vector3Int>;

double now() { return Scheduler::Instance().now(); }

// A unit on foot with the movement points its walk needs (commands must be legal).
template <typename T>
T* onFoot(T* u, int mp = 8) {
    u->_warActorModel._mp = mp;
    u->_warActorModel._movement = WarActorModel::Movement::Shoes;
    return u;
}

// Seconds the walk from one tile to the next takes at a speed.
double stepTime(RulesWorld& w, Vector3Int a, Vector3Int b, float speed) {
    return (w.map->getWorldPosByTile(b) - w.map->getWorldPosByTile(a)).length() / speed;
}

// What the command's callback saw.
struct EndLog {
    int calls = 0;
    double at = -1;
    std::function<void()> onEnd;
    std::function<void()> cb() {
        return [this] {
            ++calls;
            at = now();
            if (onEnd) onEnd();
        };
    }
};

TEST(Actions, AStrikeHitsAfterTheWalkAndEndsTheCommandWhenTheTargetLives) {
    RulesWorld w;
    auto* a = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    auto* t = w.unit<HpProbe>("100004", Ownner::Enemy, {2, 0, 0});
    auto& gm = w.start();
    w.run(0.5);
    t->changes.clear();
    w.map->_isTouch = false;
    EndLog end;
    bool idleAtEnd = false, touchAtEnd = false;
    end.onEnd = [&] {
        idleAtEnd = a->_stateName == "loop";
        touchAtEnd = w.map->_isTouch;
    };
    const double t0 = now();
    w.map->moveActorFromNet(MessageType::Attack, a, t, Path{{1, 0, 0}, {0, 0, 0}}, {1, 0, 0}, end.cb());
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), a);  // the registry entry moves before the walk is shown
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));
    w.run(3.0);

    ASSERT_EQ(t->changes.size(), 1u);
    const double walk = stepTime(w, {0, 0, 0}, {1, 0, 0}, a->_moveSpeed);
    // The hit is 1/12 s into the strike clip, which plays at the units' animation speed.
    EXPECT_NEAR(t->changes[0] - t0, walk + 0.3 + (1.0 / 12.0) / AppConst::ANISPEED, 0.002);
    EXPECT_EQ(end.calls, 1);
    EXPECT_GT(end.at, t->changes[0]);
    EXPECT_TRUE(idleAtEnd);  // at the end of the strike
    EXPECT_TRUE(touchAtEnd);
    EXPECT_NEAR(t->CurrentHp(), 42.25f, 1e-3);
    EXPECT_NEAR(a->CurrentHp(), 75.600625f, 1e-3);
    EXPECT_EQ(a->TilePos(), (Vector3Int{1, 0, 0}));
    EXPECT_EQ(a->OperatorCnt(), 0);
    EXPECT_EQ(t->_textHp, "4");
    EXPECT_EQ(a->_textHp, "7");
}

TEST(Actions, ADestroyedTargetEndsTheCommandAfterItsDeathHasBeenShown) {
    RulesWorld w;
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* t = w.unit("100004", Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    t->setCurrentHp(40);
    w.run(1.0);
    EndLog end;
    bool inRegistryAtEnd = false;
    std::string stateAtEnd;
    int killsAtEnd = -1;
    end.onEnd = [&] {
        inRegistryAtEnd = gm._actorsDict.get({1, 0, 0}) == t;
        stateAtEnd = t->_stateName;
        killsAtEnd = gm._killsNum;
    };
    w.map->moveActorFromNet(MessageType::Attack, a, t, Path{{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, end.cb());
    const double hit = w.runUntil([&] { return t->CurrentHp() == 0; });
    ASSERT_EQ(t->CurrentHp(), 0);
    EXPECT_EQ(a->CurrentHp(), 100);  // no strike back from 0
    // The attacker's strike ends first; the command is not over yet.
    w.runUntil([&] { return a->_stateName == "loop"; });
    EXPECT_EQ(end.calls, 0);
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), t);

    w.runUntil([&] { return end.calls > 0; });
    EXPECT_EQ(end.calls, 1);
    EXPECT_GT(end.at - hit, 2 * AppConst::HpDelayTime);  // at least the count-down's first and last step
    EXPECT_TRUE(inRegistryAtEnd);
    EXPECT_EQ(stateAtEnd, "die");
    EXPECT_EQ(killsAtEnd, 0);
    w.run(0.01);
    EXPECT_FALSE(gm._actorsDict.contains({1, 0, 0}));
    EXPECT_EQ(gm._killsNum, 1);
    EXPECT_EQ(gm._deathNum, 0);
    w.run(3.0);
    EXPECT_EQ(end.calls, 1);
}

TEST(Actions, AnAttackerDestroyedByTheCounterattackLeavesOnlyAfterItsDeathPresentation) {
    RulesWorld w;
    auto* a = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    auto* t = w.unit("100004", Ownner::Enemy, {2, 0, 0});
    auto& gm = w.start();
    a->setCurrentHp(10);
    w.run(1.0);
    EndLog end;
    w.map->moveActorFromNet(MessageType::Attack, a, t, Path{{1, 0, 0}, {0, 0, 0}}, {1, 0, 0}, end.cb());
    const double hit = w.runUntil([&] { return a->CurrentHp() == 0; });
    ASSERT_EQ(a->CurrentHp(), 0);
    EXPECT_GT(t->CurrentHp(), 0);

    std::vector<std::string> states;  // what the attacker shows while it is still on the map
    const double gone = w.runUntil([&] {
        if (gm._actorsDict.get({1, 0, 0}) != a) return true;
        if (states.empty() || states.back() != a->_stateName) states.push_back(a->_stateName);
        EXPECT_EQ(gm._deathNum, 0);
        return false;
    });
    EXPECT_FALSE(gm._actorsDict.contains({1, 0, 0}));
    EXPECT_GT(gone - hit, 2 * AppConst::HpDelayTime);
    auto injured = std::find(states.begin(), states.end(), "injured");
    auto die = std::find(states.begin(), states.end(), "die");
    EXPECT_NE(injured, states.end());
    EXPECT_NE(die, states.end());
    EXPECT_LT(injured, die);
    EXPECT_EQ(gm._deathNum, 1);
    EXPECT_EQ(gm._killsNum, 0);
    EXPECT_FALSE(gm.getPlayer(Ownner::Friendly)->haveActor("100004"));
    w.run(2.0);
    EXPECT_EQ(end.calls, 1);  // the target lived: at the end of the strike, and once
}

TEST(Actions, ASeventhStepIsWalkedAtTheSecondSpeed) {
    RulesWorld w;
    auto* u = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    w.start();
    Path path;
    for (int x = 7; x >= 0; --x) path.push_back({x, 0, 0});
    EndLog end;
    const double t0 = now();
    w.map->moveActorFromNet(MessageType::Wait, u, nullptr, path, {7, 0, 0}, end.cb());
    w.run(5.0);
    double expected = 0;
    for (int j = 0; j < 7; ++j)
        expected += stepTime(w, {j, 0, 0}, {j + 1, 0, 0}, j < 6 ? u->_moveSpeed : u->_moveSpeed6);
    ASSERT_EQ(end.calls, 1);
    EXPECT_NEAR(end.at - t0, expected, 0.002);
    EXPECT_EQ(u->TilePos(), (Vector3Int{7, 0, 0}));
    EXPECT_EQ(u->OperatorCnt(), 0);
    EXPECT_EQ(u->_sightedCount, 0);
}

TEST(Actions, AUnitTakenOffTheMapMidWalkTakesItsWalkWithIt) {
    // A battle left while a unit walks (a long path from a peer): the clock goes on without it.
    RulesWorld w;
    auto* u = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    w.start();
    Path path;
    for (int x = 7; x >= 0; --x) path.push_back({x, 0, 0});
    EndLog end;
    w.map->moveActorFromNet(MessageType::Wait, u, nullptr, path, {7, 0, 0}, end.cb());
    w.run(0.2);
    ASSERT_EQ(end.calls, 0);
    GameManager::Instance().endGame();
    SceneObject::RemoveAllChildren(*w.map, true);
    EXPECT_EQ(Tweens::Instance().runningCount(), 0u);
    for (int i = 0; i < 300; ++i) Scheduler::Instance().update(1.0f / 60);
    EXPECT_EQ(end.calls, 0);
}

TEST(Actions, WaitOnTheUnitsOwnTile) {
    RulesWorld w;
    auto* u = w.unit("100004", Ownner::Friendly, {2, 3, 0});
    auto& gm = w.start();
    EndLog end;
    // The path may be in other coordinates: it is re-based on the unit's tile.
    w.map->moveActorFromNet(MessageType::Wait, u, nullptr, Path{{9, 9, 0}, {9, 9, 0}}, {2, 3, 0}, end.cb());
    w.run(0.5);
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(u->OperatorCnt(), 0);
    EXPECT_EQ(u->TilePos(), (Vector3Int{2, 3, 0}));
    EXPECT_EQ(gm._actorsDict.get({2, 3, 0}), u);
}

TEST(Actions, LoadAndUnload) {
    RulesWorld w;
    auto* inf = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    inf->_warActorModel._capture = true;
    auto* truck = onFoot(w.unit("100002", Ownner::Friendly, {2, 0, 0}));
    truck->_warActorModel._load = true;
    auto& gm = w.start();

    EndLog boarded;
    w.map->moveActorFromNet(MessageType::Load, inf, truck, Path{{1, 0, 0}, {0, 0, 0}}, {1, 0, 0}, boarded.cb());
    w.run(1.0);
    EXPECT_EQ(boarded.calls, 1);
    EXPECT_EQ(gm.getActorByTile({1, 0, 0}), nullptr);
    EXPECT_FALSE(gm._actorsDict.contains({1, 0, 0}));
    EXPECT_FALSE(gm._actorsDict.contains({0, 0, 0}));
    EXPECT_EQ(truck->_loadWarActor, inf);
    EXPECT_EQ(inf->_loadWarActor, truck);
    EXPECT_FALSE(inf->activeSelf());
    EXPECT_EQ(inf->OperatorCnt(), 0);

    EndLog unloaded;
    w.map->moveActorFromNet(MessageType::UnLoad, truck, nullptr, Path{{3, 0, 0}, {2, 0, 0}}, {3, 1, 0}, unloaded.cb());
    w.run(1.0);
    EXPECT_EQ(unloaded.calls, 1);
    EXPECT_EQ(truck->TilePos(), (Vector3Int{3, 0, 0}));
    EXPECT_EQ(truck->_loadWarActor, nullptr);
    EXPECT_EQ(truck->OperatorCnt(), 0);
    EXPECT_TRUE(inf->activeSelf());
    EXPECT_EQ(inf->TilePos(), (Vector3Int{3, 1, 0}));
    EXPECT_EQ(inf->OperatorCnt(), 0);
    EXPECT_EQ(gm.getActorByTile({3, 1, 0}), inf);
    EXPECT_EQ(w.map->_currentUnLoadActor, inf);
    Vector3 at = w.map->getWorldPosByTile({3, 1, 0});
    EXPECT_FLOAT_EQ(inf->position().x, at.x);
    EXPECT_FLOAT_EQ(inf->position().y, at.y);
}

TEST(Actions, WithFogTheWalkStopsBeforeAHiddenEnemyAndTheAttackStillResolves) {
    RulesWorld w;
    auto* a = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    auto* blocker = w.unit("100004", Ownner::Enemy, {2, 0, 0});
    auto* t = w.unit("100004", Ownner::Enemy, {3, 1, 0});
    auto& gm = w.start();
    w.map->setUseFog(true);
    blocker->_inFog = true;  // the side cannot see it: its tile looks free
    EndLog end;
    w.map->moveActorFromNet(MessageType::Attack, a, t, Path{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {3, 0, 0},
                            end.cb());
    w.run(3.0);
    EXPECT_EQ(a->TilePos(), (Vector3Int{1, 0, 0}));
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), a);
    EXPECT_EQ(gm._actorsDict.get({2, 0, 0}), blocker);
    EXPECT_NEAR(t->CurrentHp(), 42.25f, 1e-3);  // no range test again
    EXPECT_EQ(a->CurrentHp(), 100);             // out of the target's reach: no strike back
    EXPECT_EQ(blocker->CurrentHp(), 100);
    EXPECT_EQ(a->_sightedCount, 1);
    EXPECT_EQ(a->OperatorCnt(), 0);
    EXPECT_EQ(end.calls, 1);
}

// With fog each side is offered routes by what it sees, so a route may run into an actor of
// another side (its peer may not have seen it): the walk stops before it. Without fog the same
// route is refused.
TEST(Actions, WithFogARouteMayRunIntoAnActorOfAnotherSide) {
    for (bool fog : {true, false}) {
        RulesWorld w;
        auto* a = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
        w.unit("100004", Ownner::Enemy, {2, 0, 0});  // in plain view
        auto& gm = w.start();
        w.map->setUseFog(fog);
        EndLog end;
        Log::setQuiet(true);
        auto refused = w.map->moveActorFromNet(MessageType::Wait, a, nullptr,
                                               Path{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {3, 0, 0}, end.cb());
        Log::setQuiet(false);
        w.run(2.0);
        EXPECT_EQ(end.calls, 1) << fog;
        EXPECT_EQ(refused.has_value(), !fog) << fog;
        EXPECT_EQ(a->TilePos(), (fog ? Vector3Int{1, 0, 0} : Vector3Int{0, 0, 0})) << fog;
        EXPECT_EQ(gm._actorsDict.get(a->TilePos()), a) << fog;
    }
}

TEST(Actions, CaptureAndRepairFromANeighbouringTile) {
    RulesWorld w;
    auto* inf = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
    inf->_warActorModel._capture = true;
    auto* medic = onFoot(w.unit("100006", Ownner::Friendly, {0, 3, 0}));
    auto* neutral = w.building("110005", B::village, Ownner::None, {2, 0, 0});
    auto* village = w.building("110005", B::village, Ownner::Friendly, {2, 3, 0});
    auto& gm = w.start();
    Player* side = gm.getPlayer(Ownner::Friendly);

    EndLog captured;
    w.map->moveActorFromNet(MessageType::Capture, inf, neutral, Path{{1, 0, 0}, {0, 0, 0}}, {1, 0, 0}, captured.cb());
    w.run(1.0);
    EXPECT_EQ(captured.calls, 1);
    EXPECT_EQ(neutral->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(neutral->CurrentHp(), 50);
    EXPECT_EQ(inf->OperatorCnt(), 0);
    EXPECT_EQ(gm._actorsDict.get({2, 0, 0}), neutral);  // buildings are never entered

    medic->setCurrentHp(40);
    side->setGold(10000);
    EndLog repaired;
    w.map->moveActorFromNet(MessageType::RestoreHp, medic, village, Path{{1, 3, 0}, {0, 3, 0}}, {1, 3, 0},
                            repaired.cb());
    w.run(1.0);
    EXPECT_EQ(repaired.calls, 1);
    EXPECT_EQ(medic->CurrentHp(), 100);
    EXPECT_EQ(village->CurrentHp(), 40);
    EXPECT_EQ(side->Gold(), 9400);
    EXPECT_EQ(medic->OperatorCnt(), 0);
}

TEST(Actions, AnExchangeWithABuildingEndsAtTheStrikeEvenWhenTheBuildingFalls) {
    RulesWorld w;
    auto* a = w.unit("100004", Ownner::Friendly, {0, 0, 0});
    auto* castle = w.building("110001", B::castle, Ownner::Enemy, {1, 0, 0});
    auto& gm = w.start();
    castle->setCurrentHp(20);
    w.run(1.0);
    EndLog end;
    bool idleAtEnd = false;
    end.onEnd = [&] { idleAtEnd = a->_stateName == "loop"; };
    w.map->moveActorFromNet(MessageType::Attack, a, castle, Path{{0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, end.cb());
    w.run(3.0);
    EXPECT_EQ(end.calls, 1);
    EXPECT_TRUE(idleAtEnd);  // at the end of the strike
    EXPECT_EQ(castle->OOwnner(), Ownner::None);
    EXPECT_EQ(castle->CurrentHp(), 100);
    EXPECT_EQ(gm._actorsDict.get({1, 0, 0}), castle);
}

// A target of the wrong kind makes the command illegal: it is refused whole, the unit neither
// walks nor spends its action, and the callback still runs.
TEST(Actions, ATargetOfTheWrongKindIsRefusedWhole) {
    struct Case {
        const char* name;
        MessageType type;
        bool buildingTarget;
    };
    const Case cases[] = {
        {"board a building", MessageType::Load, true},
        {"capture a unit", MessageType::Capture, false},
    };
    for (const Case& c : cases) {
        RulesWorld w;
        auto* u = onFoot(w.unit("100004", Ownner::Friendly, {0, 0, 0}));
        u->_warActorModel._capture = true;
        auto* unitTarget = w.unit("100002", Ownner::None, {2, 0, 0});
        unitTarget->_warActorModel._load = true;
        auto* buildingTarget = w.building("110005", B::village, Ownner::None, {2, 1, 0});
        auto& gm = w.start();
        Actor* target = c.buildingTarget ? static_cast<Actor*>(buildingTarget) : unitTarget;
        EndLog end;
        Log::setQuiet(true);
        auto refused = w.map->moveActorFromNet(c.type, u, target, Path{{1, 0, 0}, {0, 0, 0}}, {1, 0, 0}, end.cb());
        Log::setQuiet(false);
        w.run(1.0);
        EXPECT_TRUE(refused) << c.name;
        EXPECT_EQ(end.calls, 1) << c.name;
        EXPECT_EQ(u->OperatorCnt(), 1) << c.name;
        EXPECT_EQ(gm._actorsDict.get({0, 0, 0}), u) << c.name;
        EXPECT_TRUE(u->activeSelf()) << c.name;
        EXPECT_EQ(unitTarget->_loadWarActor, nullptr) << c.name;
        EXPECT_EQ(buildingTarget->OOwnner(), Ownner::None) << c.name;
    }
}

}  // namespace
}  // namespace gw::test
