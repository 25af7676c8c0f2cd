/*
 * Tests when triggers fire and when conditions hold. The TriggerTypes tests put whole triggers
 * through evaluation passes and read from w.builds how often and where a probe ran. Many of the
 * Conditions tests need no trigger: they set counters or groups on the players and the manager
 * singletons, then ask holds about a single record. Conditions read that shared state and some of
 * them also change it, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include "ScriptWorld.h"
#include "platform/Log.h"

namespace gw::test {
namespace {

using TT = TaskManager::TriggerType;
using json = nlohmann::json;

// A count cannot be below 0, so this holds in each pass and leaves the trigger type to decide
// whether the trigger fires.
const json kAlways = {{"type", "部队存在"}, {"legion", "军团1"},  {"logic", ">="},
                      {"unitNum", "0"},     {"unit", "任何部队"}, {"position", "所有位置"}};

// Each side has a castle and one infantry unit, so its force total is 2 and a count by unit type
// finds one.
struct Battle : ScriptWorld {
    WarActor *friendUnit, *enemyUnit;
    Battle() {
        building("110001", BuildingModel::Base::castle, Ownner::Friendly, {-3, 0, 0});
        building("110001", BuildingModel::Base::castle, Ownner::Enemy, {3, 0, 0});
        friendUnit = unit("100004", Ownner::Friendly, {-1, 0, 0});
        enemyUnit = unit("100004", Ownner::Enemy, {1, 0, 0});
    }
    // Tests one condition record for the side being evaluated.
    bool holds(const json& record, Ownner current = Ownner::Friendly) {
        // Judges the condition without a trigger or a pass. _currentOwnner must be set before
        // judgmentTrigger, because 目前军团 is resolved through it; the result comes back in the
        // condition's own _isDone.
        TaskManager& tm = TaskManager::Instance();
        ConditionBase c;
        c._conditionsType = tm.GetConditionType(record.value("type", ""));
        c._jsonData = record;
        tm._currentOwnner = current;
        tm.judgmentTrigger(c);
        return c._isDone;
    }
};

TEST(TriggerTypes, FireCountsOverActionTimeRoundEndAndRoundStartPasses) {
    struct Case {
        TT type;
        bool friendly, enemy;
        std::vector<json> conditions;
        std::vector<size_t> counts;  // after an action-time pass, the round end, the round start
    } cases[] = {
        {TT::One, true, false, {kAlways}, {1, 1, 1}},
        {TT::EachOne, true, true, {kAlways}, {1, 1, 1}},
        {TT::Repeat, true, false, {kAlways}, {1, 2, 3}},
        {TT::GameStart, true, false, {kAlways}, {0, 1, 1}},
        {TT::GameEnd, true, false, {kAlways}, {0, 0, 0}},
        {TT::None, true, false, {kAlways}, {0, 0, 0}},
        {TT::Repeat, true, false, {}, {0, 0, 0}},          // no conditions: never
        {TT::Repeat, false, false, {kAlways}, {0, 0, 0}},  // in neither list
        {TT::Repeat, true, false, {kAlways, {{"type", "当前回合"}, {"round", "1"}}}, {1, 2, 2}},
    };
    // The counts add up over the battle, so 1, 2, 3 means one build in each pass. EachOne builds
    // once in all although both sides list it. The GameStart type skips the action-time pass and
    // fires once at the round end. The last case stops at 2 because the third pass already belongs
    // to round 2.
    for (const Case& c : cases) {
        Battle w;
        w.trigger(c.type, c.conditions, {ScriptWorld::probe()}, c.friendly, c.enemy);
        GameManager& gm = w.startBattle();
        std::vector<size_t> got;
        gm.updateTrigger();
        got.push_back(w.builds.size());
        gm.endCurrentRound();
        got.push_back(w.builds.size());
        w.advance(2.5f);
        ASSERT_EQ(gm._round, 2);
        got.push_back(w.builds.size());
        EXPECT_EQ(got, c.counts) << "type " << static_cast<int>(c.type) << " conditions " << c.conditions.size();
    }
}

TEST(TriggerTypes, ABothSidesTriggerIsTestedOncePerSideWithTheCurrentSide) {
    Battle w;
    // 目前军团 becomes the side being tested, so this one trigger builds first for the friendly side
    // and then for the enemy.
    w.trigger(TT::Repeat, {kAlways}, {ScriptWorld::probe("目前军团")}, true, true);
    w.startBattle().updateTrigger();
    ASSERT_EQ(w.builds.size(), 2u);
    EXPECT_EQ(w.builds[0].owner, Ownner::Friendly);
    EXPECT_EQ(w.builds[1].owner, Ownner::Enemy);
}

TEST(TriggerTypes, GameStartConditionHoldsOnlyInTheGameStartPass) {
    Battle w;
    w.trigger(TT::One, {{{"type", "游戏开始"}, {"torf", "1"}}}, {ScriptWorld::probe()});
    GameManager& gm = w.startBattle();
    // An ordinary pass leaves the condition false. gameStartTrigger runs the pass in which it
    // holds, and the flag is down again afterwards.
    gm.updateTrigger();
    EXPECT_TRUE(w.builds.empty());
    gm.gameStartTrigger();
    EXPECT_EQ(w.builds.size(), 1u);
    EXPECT_FALSE(gm.isGameStart);
}

TEST(TriggerTypes, ActionsRunInsideThePassSoLaterTriggersSeeThem) {
    Battle w;
    // This hook has to fill w.builds itself, as the checks below read it. The first build also
    // puts a unit into the queue, at q - 1 because addAttackUnit counts queues from 0 and the
    // records count them from 1.
    TaskManager::Instance().host.doBuild = [&](const std::string& id, Vector3Int pos, Player* p, int q) {
        w.builds.push_back({id, pos, p->_ownner, q});
        if (w.builds.size() == 1) p->addAttackUnit(w.friendUnit, q - 1);
    };
    w.trigger(TT::One, {kAlways}, {ScriptWorld::probe()});
    // This trigger wants queue 1 empty and the next wants it filled. The first trigger's build has
    // already added the unit, so only the last one fires; if actions waited for the end of the
    // pass, it could not.
    w.trigger(TT::One, {{{"type", "进攻单位存在"}, {"legion", "军团1"}, {"torf", "0"}, {"queueIdx", "1"}}},
              {ScriptWorld::probe()});
    w.trigger(TT::One, {{{"type", "进攻单位存在"}, {"legion", "军团1"}, {"torf", "1"}, {"queueIdx", "1"}}},
              {ScriptWorld::probe("军团1", "2,2")});
    w.startBattle().updateTrigger();
    ASSERT_EQ(w.builds.size(), 2u);
    EXPECT_EQ(w.builds[1].pos, (Vector3Int{2, 2, 0}));
}

TEST(Conditions, LogicalOperators) {
    struct Case {
        const char* op;
        int left;
        bool result;
    } cases[] = {{"<", 1, true},  {"<", 2, false}, {"<=", 2, true}, {">", 3, true},  {">", 2, false},
                 {">=", 2, true}, {"=", 2, true},  {"=", 1, false}, {"!=", 1, true}, {"==", 2, false}};
    // The last argument is the left operand, so the first case asks whether 1 is less than 2. A
    // double equals sign is no known operator and gives false even for equal numbers.
    for (const Case& c : cases) EXPECT_EQ(TaskManager::LogicalOperators(c.op, 2, c.left), c.result) << c.op << c.left;
}

TEST(Conditions, CountersOfTheSides) {
    Battle w;
    GameManager& gm = w.startBattle();
    // The 守卫 condition compares this kill count with unitNum: 3 is enough for 3 but not for 4. It
    // answers for the friendly side only, so the enemy cases fail even with unitNum 0.
    gm._killsNum = 3;
    TaskManager::Instance()._currentTextId = 3;
    struct Case {
        json record;
        Ownner current;
        bool holds;
    } cases[] = {
        {{{"type", "守卫"}, {"legion", "军团1"}, {"unitNum", "3"}}, Ownner::Friendly, true},
        {{{"type", "守卫"}, {"legion", "军团1"}, {"unitNum", "4"}}, Ownner::Friendly, false},
        {{{"type", "守卫"}, {"legion", "军团2"}, {"unitNum", "0"}}, Ownner::Friendly, false},
        {{{"type", "守卫"}, {"legion", "目前军团"}, {"unitNum", "0"}}, Ownner::Enemy, false},
        {{{"type", "回合军团"}, {"legion", "目前军团"}}, Ownner::Friendly, true},
        {{{"type", "回合军团"}, {"legion", "目前军团"}}, Ownner::Enemy, false},
        {{{"type", "回合军团"}, {"legion", "中立"}}, Ownner::Friendly, false},
        {{{"type", "当前回合"}, {"round", 1}}, Ownner::Friendly, true},
        {{{"type", "当前回合"}, {"round", "x"}}, Ownner::Friendly, false},
        {{{"type", "军团部队数目"}, {"legion", "军团1"}, {"logic", "="}, {"forceTotal", "2"}}, Ownner::Friendly, true},
        {{{"type", "部队存在"},
          {"legion", "军团1"},
          {"logic", "="},
          {"unitNum", "1"},
          {"unit", "城堡"},
          {"position", "所有位置"}},
         Ownner::Friendly,
         true},
        {{{"type", "部队存在"},
          {"legion", "军团1"},
          {"logic", "="},
          {"unitNum", "1"},
          {"unit", "任何单位"},
          {"position", "-1,0/-2,0"}},
         Ownner::Friendly,
         true},
        {{{"type", "部队存在"},
          {"legion", "军团1"},
          {"logic", "="},
          {"unitNum", "0"},
          {"unit", "任何部队"},
          {"position", ""}},
         Ownner::Friendly,
         true},
        {{{"type", "占领建筑"}, {"legion", "军团2"}, {"position", "3,0"}}, Ownner::Friendly, true},
        {{{"type", "占领建筑"}, {"legion", "军团2"}, {"position", ""}}, Ownner::Friendly, false},
        {{{"type", "到达指定位置"}, {"legion", "军团1"}, {"unit", "步兵"}, {"position", "-1,0"}},
         Ownner::Friendly,
         true},
        {{{"type", "到达指定位置"}, {"legion", "军团2"}, {"unit", "任何部队"}, {"position", "1,0"}},
         Ownner::Friendly,
         false},
        {{{"type", "到达指定位置"}, {"legion", "军团1"}, {"unit", "任何建筑物"}, {"position", "-3,0"}},
         Ownner::Friendly,
         false},
        {{{"type", "对话结束"}, {"dialogueText", "3"}, {"torf", "1"}}, Ownner::Friendly, true},
        {{{"type", "对话结束"}, {"dialogueText", "3"}, {"torf", "0"}}, Ownner::Friendly, false},
        {{{"type", "对话结束"}, {"dialogueText", "4"}, {"torf", "1"}}, Ownner::Friendly, false},
        {{{"type", "经过指定位置"}, {"unit", "任何部队"}, {"position", "0,0"}}, Ownner::Friendly, false},
        {{{"type", "no such"}, {"torf", "1"}}, Ownner::Friendly, false},
    };
    // Some entries show limits that are easy to miss. An empty position matches no tile, so a unit
    // count of 0 holds there and 占领建筑 does not. A round may be text or a number, and text that is
    // no number gives false. 到达指定位置 fails for the enemy unit at 1,0 and for the friendly castle at
    // -3,0, though both stand there.
    for (const Case& c : cases) EXPECT_EQ(w.holds(c.record, c.current), c.holds) << c.record.dump();
}

TEST(Conditions, AttackUnitNumCountsEveryUnitEverGenerated) {
    Battle w;
    w.startBattle();
    Player* enemy = GameManager::Instance().getPlayer(Ownner::Enemy);
    const json rec = {{"type", "进攻单位生成次数"}, {"legion", "军团2"}, {"unitNum", "3"}, {"queueIdx", "1"}};
    std::vector<bool> got;
    for (int n = 0; n < 4; ++n) {
        // Asked before the add, so it sees 0, 1, 2 and 3 units: the condition is true while fewer
        // than 3 have been generated. Adding the same unit again counts each time.
        got.push_back(w.holds(rec));
        w.enemyUnit->queueIdx = 0;
        enemy->addAttackUnit(w.enemyUnit, 0);
    }
    EXPECT_EQ(got, (std::vector<bool>{true, true, true, false}));
    // Removal empties the queue but does not lower the number generated, so the condition stays
    // false.
    for (int n = 0; n < 4; ++n) enemy->removeAttackUnit(w.enemyUnit);
    EXPECT_EQ(enemy->getAttaclUnitLength(1), 0);
    EXPECT_FALSE(w.holds(rec));
}

TEST(Conditions, EscortUnitBeforeAndAfterTheRescueGroup) {
    Battle w;
    w.startBattle();
    Player* me = GameManager::Instance().getPlayer(Ownner::Friendly);
    const json empty = {{"type", "护送单位存在"}, {"legion", "军团1"}, {"torf", "0"}};
    const json some = {{"type", "护送单位存在"}, {"legion", "军团1"}, {"torf", "1"}};
    EXPECT_FALSE(w.holds(empty));  // nobody joined yet: length -1
    EXPECT_FALSE(w.holds(some));
    me->addRescue(w.friendUnit);
    EXPECT_FALSE(w.holds(empty));
    EXPECT_TRUE(w.holds(some));
    // The length is now 0, no longer -1, and that is what torf 0 asks for: a group that had a
    // member and lost it.
    me->removeRescue(w.friendUnit);
    EXPECT_TRUE(w.holds(empty));
    // With the escort marked as done, an empty group no longer satisfies the condition.
    TaskManager::Instance().isEscort = true;
    EXPECT_FALSE(w.holds(empty));
}

// A destroyed escort unit leaves the group dead: the loss holds, the group is empty and the
// unit counts among those that left it (so a level tests the loss before the escort).
TEST(Conditions, ADestroyedEscortUnitLeavesTheGroupDead) {
    Battle w;
    GameManager& gm = w.startBattle();
    Player* me = gm.getPlayer(Ownner::Friendly);
    me->addRescue(w.friendUnit);
    const json died = {{"type", "护送单位死亡"}, {"legion", "军团1"}, {"torf", "1"}};
    const json empty = {{"type", "护送单位存在"}, {"legion", "军团1"}, {"torf", "0"}};
    EXPECT_FALSE(w.holds(died));
    w.friendUnit->setCurrentHp(0);
    gm.actorDir(w.friendUnit, 0);
    EXPECT_TRUE(w.holds(died));
    EXPECT_TRUE(w.holds(empty));
    EXPECT_EQ(me->_rescueNum, 1);
    EXPECT_EQ(me->getRescueLength(), 0);
}

TEST(Conditions, RescueRunsTheRescueStepAndEscortRemembersIt) {
    Battle w;
    w.startBattle();
    TaskManager& tm = TaskManager::Instance();
    int calls = 0;
    // The condition calls this hook each time it is tested, hence 3 calls below. The hook assigns
    // 1 and does not add, so the count stays too low for unitNum 2 and is enough for 1.
    tm.host.rescueActor = [&](const std::vector<Vector3Int>& tiles, Player* p, const std::string& unit) {
        ++calls;
        EXPECT_EQ(tiles, (std::vector<Vector3Int>{{2, 2, 0}}));
        EXPECT_EQ(unit, "100004");
        p->_rescueNum = 1;
    };
    json rec = {{"type", "救援"}, {"legion", "军团1"}, {"unitNum", "2"}, {"position", "2,2"}, {"unit", "步兵"}};
    EXPECT_FALSE(w.holds(rec));
    rec["unitNum"] = "1";
    EXPECT_TRUE(w.holds(rec));
    EXPECT_FALSE(tm.isEscort);
    // 护送 takes the same step and comparison, but when it holds it also sets isEscort.
    rec["type"] = "护送";
    EXPECT_TRUE(w.holds(rec));
    EXPECT_TRUE(tm.isEscort);
    EXPECT_EQ(calls, 3);
}

TEST(Conditions, CaptureNumFixesTheTargetOnFirstTest) {
    Battle w;
    w.startBattle();
    Player* me = GameManager::Instance().getPlayer(Ownner::Friendly);
    const json rec = {{"type", "持续占领次数"}, {"legion", "军团1"}, {"unitNum", "2"}, {"unit", "城堡"}};
    EXPECT_FALSE(w.holds(rec));
    EXPECT_EQ(me->_captureId, "110001");
    me->_captureNum = 2;
    EXPECT_TRUE(w.holds(rec));
    // A target that is already set is left alone, even by a record that names another building.
    me->_captureId = "110002";
    w.holds(rec);
    EXPECT_EQ(me->_captureId, "110002");
}

TEST(Conditions, ForceLoseHoldsWhileTheRemovedActorExists) {
    Battle w;
    w.trigger(TT::Repeat, {{{"type", "部队失去"}, {"legion", "军团2"}, {"unit", "步兵"}}}, {ScriptWorld::probe()});
    w.trigger(TT::Repeat, {{{"type", "部队失去"}, {"legion", "军团1"}, {"unit", "任何部队"}}},
              {ScriptWorld::probe("军团1", "2,2")});
    GameManager& gm = w.startBattle();
    gm.updateTrigger();
    EXPECT_TRUE(w.builds.empty());
    w.enemyUnit->setCurrentHp(0);
    gm.actorDir(w.enemyUnit, 0);  // runs a pass
    EXPECT_EQ(w.builds.size(), 1u);
    gm.updateTrigger();  // still on the map, about to go
    EXPECT_EQ(w.builds.size(), 2u);
    // After half a second the dead actor is gone from the map and the condition with it, so the
    // repeat trigger adds nothing more.
    w.advance(0.5f);
    gm.updateTrigger();
    EXPECT_EQ(w.builds.size(), 2u);
    // Tile 1,1 belongs to the trigger for the enemy's loss; no build at 2,2 means that the
    // friendly loss never held.
    for (auto& b : w.builds) EXPECT_EQ(b.pos, (Vector3Int{1, 1, 0}));
}

}  // namespace
}  // namespace gw::test
