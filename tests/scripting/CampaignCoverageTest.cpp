// The campaign as the shipped task files describe it: every level loads with a briefing, an
// objective, a way to win and a way to lose (including a round limit, or a victory for holding
// out to a round, so a level always ends), and between them the levels of the first chapter use
// every condition type and every action type a task file can name. Level 14 loads the triggers
// of level 1 whatever the task file says, so it is left out of the later chapters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ScriptWorld.h"
#include "session/BattleSession.h"
#include "map/TmxLoader.h"

namespace gw::test {
namespace {

using CT = TaskTypes::ConditionsType;
using AT = TaskTypes::ActionType;

constexpr int kFirstLevel = 1, kLastLevel = 10;
// The levels of every chapter written so far.
constexpr int kLastCampaignLevel = 54;

std::string legionOf(const ActionBase& a) { return a._jsonData.value("legion", std::string()); }

bool hasCondition(const Trigger& t, CT type) {
    return std::any_of(t._conditions.begin(), t._conditions.end(),
                       [&](const ConditionBase& c) { return c._conditionsType == type; });
}

// An empty legion matches an action of the type whatever side it names. The type is compared
// first, so legionOf reads only records of the wanted type.
bool hasAction(const Trigger& t, AT type, const std::string& legion = "") {
    return std::any_of(t._actions.begin(), t._actions.end(), [&](const ActionBase& a) {
        return a._actionType == type && (legion.empty() || legionOf(a) == legion);
    });
}

// A level can word victory as 军团1 winning or as 军团2 being destroyed. A record that names 目前军团
// counts neither here nor in loses.
bool wins(const Trigger& t) { return hasAction(t, AT::LegionWin, "军团1") || hasAction(t, AT::LegionKillAll, "军团2"); }
bool loses(const Trigger& t) {
    return hasAction(t, AT::LegionKillAll, "军团1") || hasAction(t, AT::LegionWin, "军团2");
}

TEST(CampaignCoverage, EveryLevelHasBriefingObjectiveVictoryDefeatAndARoundLimit) {
    resetProcessState();
    TaskManager& tm = TaskManager::Instance();
    ASSERT_FALSE(tm.loadStatus()) << tm.loadStatus()->message();
    for (int level = kFirstLevel; level <= kLastCampaignLevel; ++level) {
        if (level == 14) continue;
        SCOPED_TRACE("level " + std::to_string(level));
        auto err = tm.levelTrigger(level);
        ASSERT_FALSE(err) << err->message();
        EXPECT_TRUE(tm.levelErrors().empty()) << tm.levelErrors().front().message();
        bool briefing = false, objective = false, victory = false, defeat = false, roundLimit = false;
        for (const auto& t : tm._triggerList) {
            EXPECT_NE(t->_triggerType, TaskTypes::TriggerType::None) << "trigger " << t->_id;
            for (const ConditionBase& c : t->_conditions)
                EXPECT_NE(c._conditionsType, CT::None) << "trigger " << t->_id << " condition " << c._id;
            briefing |= hasCondition(*t, CT::GameStart) && hasAction(*t, AT::InterfaceDialogue);
            objective |= hasAction(*t, AT::MapTaskTarget);
            victory |= wins(*t);
            defeat |= loses(*t);
            roundLimit |= (loses(*t) || wins(*t)) && t->_conditions.size() == 1 && hasCondition(*t, CT::CurrentRound);
        }
        EXPECT_TRUE(briefing);
        EXPECT_TRUE(objective);
        EXPECT_TRUE(victory);
        EXPECT_TRUE(defeat);
        EXPECT_TRUE(roundLimit);
    }
}

TEST(CampaignCoverage, TheChapterUsesEveryConditionAndEveryNamedAction) {
    resetProcessState();
    TaskManager& tm = TaskManager::Instance();
    std::set<CT> conditions;
    std::set<AT> actions;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        ASSERT_FALSE(tm.levelTrigger(level)) << level;
        for (const auto& t : tm._triggerList) {
            for (const ConditionBase& c : t->_conditions) conditions.insert(c._conditionsType);
            // An action without a record does not count as use of its type.
            for (const ActionBase& a : t->_actions)
                if (!a._jsonData.is_null()) actions.insert(a._actionType);
        }
    }
    // Walks the enum by number, which relies on the types from RoundStart to CaptureAll having no
    // gaps. A condition type added after CaptureAll is not checked until this upper bound is
    // moved.
    for (int v = static_cast<int>(CT::RoundStart); v <= static_cast<int>(CT::CaptureAll); ++v)
        EXPECT_TRUE(conditions.count(static_cast<CT>(v))) << "condition type " << v << " is never used";
    // A new action text changes this size and fails the test until the count is updated.
    ASSERT_EQ(tm._actionTypeDictionary.size(), 10u);
    for (const auto& [text, type] : tm._actionTypeDictionary)
        EXPECT_TRUE(actions.count(type)) << "action type " << text << " is never used";
}

TEST(CampaignCoverage, EveryLevelMapLoads) {
    resetProcessState();
    auto err = BattleSession::loadConfiguration();
    ASSERT_FALSE(err) << err->message();
    for (int level = kFirstLevel; level <= kLastCampaignLevel; ++level) {
        auto map = loadLevelMap(BattleSession::levelPath(level));
        EXPECT_TRUE(map) << map.error().message();
    }
}

}  // namespace
}  // namespace gw::test
