/*
 * Checks how the task manager turns the scripting files of a data folder into a level's trigger
 * list, from single positions and numbers up to the error texts for damaged files. Tests that need
 * a fixture build a ScopedTaskData first and take TaskManager::Instance() after it, since its
 * constructor resets the process state and sets the folder the files are read from. levelTrigger
 * then replaces the manager's shared _triggerList, and the tests read the triggers with their
 * conditions and actions from there. The load calls return an error or nothing, so ASSERT_FALSE on
 * their result means success.
 */
#include <gtest/gtest.h>

#include "ScriptWorld.h"
#include "platform/Log.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"

namespace gw::test {
namespace {

using TT = TaskManager::TriggerType;
using CT = TaskManager::ConditionsType;
using AT = TaskManager::ActionType;

// Without a minus sign just the first digit of a coordinate counts, so "12,3" is tile 1,3 and the
// y of "0,45" is 4; after a minus sign "-12" keeps both digits. An empty text holds no item, but
// an empty item beside a slash reads as tile 0,0 without being malformed, so "1,2/" gives two
// tiles.
TEST(TaskPositions, ReadsEveryItemByTheDigitRule) {
    struct Case {
        const char* text;
        std::vector<Vector3Int> tiles;
        // True when an item that is not empty lacks a coordinate or has one without a digit. The
        // tile is still returned with 0 in that place: "3" is malformed and gives 3,0.
        bool malformed;
    } cases[] = {
        {"12,3", {{1, 3, 0}}, false},
        {"-12,3", {{-12, 3, 0}}, false},
        {"1,2/", {{1, 2, 0}, {0, 0, 0}}, false},
        {"", {}, false},
        {"/", {{0, 0, 0}, {0, 0, 0}}, false},
        {"9,-1/0,45", {{9, -1, 0}, {0, 4, 0}}, false},
        {"a,1", {{0, 1, 0}}, true},
        {"-,2", {{0, 2, 0}}, true},
        {"3", {{3, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        // Starts at false for each case, so a fault found in one text cannot show up in the next.
        bool bad = false;
        EXPECT_EQ(taskdata::parsePositions(c.text, &bad), c.tiles) << c.text;
        EXPECT_EQ(bad, c.malformed) << c.text;
    }
    // getTilePos takes items already split at the slashes and must follow the same digit rule as
    // parsePositions.
    EXPECT_EQ(TaskManager::getTilePos(taskdata::split("12,3/-4,5")), (std::vector<Vector3Int>{{1, 3, 0}, {-4, 5, 0}}));
}

// The whole text has to be a number: "7x" gives 0 and not 7, while spaces around it are accepted.
// A JSON number with a fraction also gives 0 instead of being cut, so 2.5 does not become 2. In
// the other direction textOf turns the number 12 into "12", which is why error texts can quote a
// number as if it were text.
TEST(TaskIntegers, NumbersOrTextMissingOrMalformedReadAsZero) {
    nlohmann::json r = {{"a", 12}, {"b", "-7"}, {"c", "7x"}, {"d", 2.5}, {"e", " 3 "}};
    EXPECT_EQ(taskdata::intOf(r, "a"), 12);
    EXPECT_EQ(taskdata::intOf(r, "b"), -7);
    EXPECT_EQ(taskdata::intOf(r, "c"), 0);
    EXPECT_EQ(taskdata::intOf(r, "d"), 0);
    EXPECT_EQ(taskdata::intOf(r, "e"), 3);
    EXPECT_EQ(taskdata::intOf(r, "missing"), 0);
    EXPECT_EQ(taskdata::textOf(r, "a"), "12");
    EXPECT_EQ(taskdata::textOf(r, "missing"), "");
}

TEST(LevelTrigger, BuildsTheLevelsTriggersFromTheFixture) {
    ScopedTaskData data(scriptingFixture());
    TaskManager& tm = TaskManager::Instance();
    ASSERT_FALSE(tm.loadStatus()) << tm.loadStatus()->message();
    // Three loads in a row must leave 3 triggers each time; if levelTrigger appended, the second
    // load would give 6. The checks that follow look at the triggers of level 14, the last one
    // loaded.
    for (int lv : {0, 1, 14}) {
        ASSERT_FALSE(tm.levelTrigger(lv)) << lv;
        ASSERT_EQ(tm._triggerList.size(), 3u) << lv;
    }
    const Trigger& t1 = *tm._triggerList[0];
    EXPECT_EQ(t1._name, "Start");
    EXPECT_EQ(t1._triggerType, TT::One);
    ASSERT_EQ(t1._conditions.size(), 2u);
    EXPECT_EQ(t1._conditions[0]._id, "2");  // file order, not id order
    EXPECT_EQ(t1._conditions[0]._conditionsType, CT::CurrentRound);
    EXPECT_EQ(t1._conditions[1]._conditionsType, CT::GameStart);
    ASSERT_EQ(t1._actions.size(), 2u);
    EXPECT_EQ(t1._actions[0]._actionType, AT::InterfaceDialogue);
    EXPECT_EQ(t1._actions[1]._actionType, AT::AISetting);
    // An action keeps its record in _jsonData, so members that belong to one action type stay
    // readable after loading.
    EXPECT_EQ(t1._actions[1]._jsonData["AILimit"], "不可移动");

    const Trigger& t2 = *tm._triggerList[1];
    EXPECT_EQ(t2._name, "Nope");
    EXPECT_EQ(t2._triggerType, TT::GameEnd);
    const Trigger& t3 = *tm._triggerList[2];
    EXPECT_EQ(t3._id, "100003");
    EXPECT_EQ(t3._triggerType, TT::Repeat);
    EXPECT_EQ(t3._conditions[0]._conditionsType, CT::RoundStart);
    EXPECT_TRUE(t3._actions.empty());  // action id 0 is skipped
    EXPECT_EQ(t3._legion, (std::map<Ownner, bool>{{Ownner::Friendly, true}, {Ownner::Enemy, false}}));

    auto ids = [](const std::vector<Trigger*>& v) {
        std::vector<std::string> out;
        for (auto* t : v) out.push_back(t->_id);
        return out;
    };
    // The second trigger, of type GameEnd, is in neither side's list, and the third is missing for
    // Enemy because its legion entry there is false.
    EXPECT_EQ(ids(tm.getConditionsType(Ownner::Friendly)), (std::vector<std::string>{"1", "100003"}));
    EXPECT_EQ(ids(tm.getConditionsType(Ownner::Enemy)), (std::vector<std::string>{"1"}));
    // Both sides get a pointer to the same trigger, not a copy each, so state changed through one
    // list is seen through the other.
    EXPECT_EQ(tm.getConditionsType(Ownner::Friendly)[0], tm.getConditionsType(Ownner::Enemy)[0]);

    // A level without triggers is no error: the load succeeds and leaves the list empty.
    ASSERT_FALSE(tm.levelTrigger(2));
    EXPECT_TRUE(tm._triggerList.empty());
    ASSERT_FALSE(tm.levelTrigger(9));
    EXPECT_TRUE(tm._triggerList.empty());
    const auto& levels = tm._jsonNode["Trigger"];
    // The array in memory has a slot for each level up to the 9 just asked for, with level n at
    // slot n - 1. Slot 5 therefore holds level 6, and a level without triggers is a record with
    // nothing but its number as text.
    ASSERT_EQ(levels.size(), 9u);
    EXPECT_EQ(levels[5], (nlohmann::json{{"level", "6"}}));
    EXPECT_EQ(levels[8], (nlohmann::json{{"level", "9"}}));
}

TEST(LevelTrigger, ResetsDialogueStateAndANegativeLevelHasNoTriggers) {
    ScopedTaskData data(scriptingFixture());
    TaskManager& tm = TaskManager::Instance();
    ASSERT_FALSE(tm.levelTrigger(1));
    // Both values differ from their reset state, so the checks below can tell a reset from a value
    // left alone.
    tm._currentTextId = 7;
    tm.isEscort = true;
    ASSERT_FALSE(tm.levelTrigger(-1));  // a map played without level scripting
    EXPECT_TRUE(tm._triggerList.empty());
    // A negative level empties the trigger list but leaves the dialogue position as it was; the
    // reset happens on loading level 2 below.
    EXPECT_EQ(tm._currentTextId, 7);
    ASSERT_FALSE(tm.levelTrigger(2));
    EXPECT_EQ(tm._currentTextId, 0);
    EXPECT_FALSE(tm.isEscort);
}

TEST(LevelTrigger, EditorCollectorAndTemplates) {
    ScopedTaskData data(scriptingFixture());
    TaskManager& tm = TaskManager::Instance();
    TaskUtils utils;
    // With a collector passed, the level's triggers are also gathered there under their level
    // number, in the order of the trigger list.
    ASSERT_FALSE(tm.levelTrigger(1, &utils));
    ASSERT_EQ(utils._levelEvents.size(), 1u);
    EXPECT_EQ(utils._levelEvents[0]._level, 1);
    ASSERT_EQ(utils._levelEvents[0]._triggers.size(), 3u);
    EXPECT_EQ(utils._levelEvents[0]._triggers[2]._id, "100003");

    EXPECT_FALSE(tm.GetData(TT::One));              // templates are built with the ids
    EXPECT_EQ(tm.GetMaxID("Content", false), "2");  // ids compare as text: "2" > "100003"
    // Passing true moves the highest id on by one, and it stays there: the call with false that
    // follows gives "3" as well, where it gave "2" before.
    EXPECT_EQ(tm.GetMaxID("Content", true), "3");
    EXPECT_EQ(tm.GetMaxID("Content", false), "3");
    // The same lookup found nothing before the GetMaxID calls. Code that needs a template has to
    // ask for an id first and must test the result before dereferencing it.
    ASSERT_TRUE(tm.GetData(TT::One));
    EXPECT_EQ((*tm.GetData(TT::One))["name"], "first");
    EXPECT_EQ((*tm.GetData(CT::CurrentRound))["round"], "1");
    EXPECT_EQ((*tm.GetData(AT::LegionWin))["legion"], "军团1");
    // A type for which the data has no template gives an empty result, even once the templates are
    // built.
    EXPECT_FALSE(tm.GetData(AT::InterfaceRound));
}

// No level is loaded here: getTilePos without arguments depends on the current task id alone and
// follows each change of it. Task 3 yields no tiles, which is an empty list and not an error.
TEST(LevelTrigger, TaskTilesOfTheCurrentTask) {
    ScopedTaskData data(scriptingFixture());
    TaskManager& tm = TaskManager::Instance();
    tm.setCurrentTaskId(100001);
    EXPECT_EQ(tm.getTilePos(), (std::vector<Vector3Int>{{1, 2, 0}, {3, 4, 0}}));
    tm.setCurrentTaskId(2);
    EXPECT_EQ(tm.getTilePos(), (std::vector<Vector3Int>{{-2, 1, 0}}));
    tm.setCurrentTaskId(3);
    EXPECT_TRUE(tm.getTilePos().empty());
}

TEST(TypeTables, MatchWholeTextsOnly) {
    TaskManager& tm = TaskManager::Instance();
    EXPECT_EQ(tm.GetTriggerType("重复启动"), TT::Repeat);
    EXPECT_EQ(tm.GetTriggerType("重复启动 "), TT::None);
    EXPECT_EQ(tm.GetConditionType("占领建筑"), CT::CaptureAll);
    EXPECT_EQ(tm.GetConditionType("占领"), CT::None);
    EXPECT_EQ(tm.GetActionType("变更军团"), AT::ForceTeam);
    // Unlike the two tables above, an unknown action text does not give None but ForceGenerate.
    // The result alone cannot reveal a mistyped action, so the level check has to report the text
    // itself, as the semantic fixture below expects.
    EXPECT_EQ(tm.GetActionType("?"), AT::ForceGenerate);
    EXPECT_EQ(tm._unitDict.size(), 29u);
    // An unknown name leaves an empty string in its place instead of being dropped, so the
    // remaining units keep their index in the list.
    EXPECT_EQ(tm.getSelectUnits({{"unit", "步兵/坦克/x"}}), (std::vector<std::string>{"100004", "100013", ""}));
    EXPECT_EQ(tm.getSelectUnit({{"unit", "任何部队"}}), "任何部队");
}

// ---------------------------------------------------------------- bad files

const std::string kBroken = "task.json";

TEST(LevelTrigger, ABrokenRecordStopsTheLevelWithEveryFaultKept) {
    ScopedTaskData data(scriptingFixture("broken"));
    TaskManager& tm = TaskManager::Instance();
    // Taken after the data folder is set, because the expected messages begin with the path inside
    // the fixture.
    const std::string file = Resources::textPath("task");
    Log::setQuiet(true);
    // The capture spans both loads. It must end up empty, which shows that faults are handed to
    // the caller and not written to the log.
    Log::startCapture();
    auto fatal = tm.levelTrigger(1);
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->message(), file + ": Trigger[0]: level 1: trigger id \"x\" is not a positive decimal integer");
    EXPECT_TRUE(tm._triggerList.empty());

    // A trigger list naming a trigger that is not there, among other faults: the level does not
    // start, and every fault is kept for the caller.
    auto stopped = tm.levelTrigger(2);
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    EXPECT_TRUE(lines.empty());
    ASSERT_TRUE(stopped);
    // The returned error is the first fault found; levelErrors() holds that one and the others.
    EXPECT_EQ(stopped->message(), file + ": Condition: trigger 2: condition id 1 appears twice");
    EXPECT_TRUE(tm._triggerList.empty());
    std::vector<std::string> texts;
    for (const LoadError& e : tm.levelErrors()) texts.push_back(e.message());
    // Comparing whole vectors fixes the order and the number of faults too. They are not sorted by
    // file: the missing dialogue line stands between two faults of the task file, under the path
    // of the dialogue file but naming the action that shows it.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  file + ": Condition: trigger 2: condition id 1 appears twice",
                  file + ": ActionRefine: action 99 of trigger 3: no element at slot 99 (the array has 3 elements)",
                  file + ": Condition: trigger 4: condition id \"abc\" is not a positive decimal integer",
                  file + ": ActionRefine: action 1: 2 units but only 1 tiles",
                  Resources::textPath("dialogue") +
                      ": text: line 5 (shown by action 2): no element at slot 5 (the array has 2 elements)",
                  file + ": Content: trigger 9: no element at slot 9 (the array has 6 elements)",
              }));
}

// These records are valid JSON with well-formed ids, but hold values outside what the game knows.
// Each must stop the level instead of being read as zero or as a default.
TEST(LevelTrigger, TypesMembersAndSidesOutsideTheirTablesAreFaults) {
    ScopedTaskData data(scriptingFixture("semantic"));
    TaskManager& tm = TaskManager::Instance();
    const std::string file = Resources::textPath("task");
    // Expected messages in the order they are reported, without the file path, which is added
    // below. For conditions and actions, a wrong type names the trigger as well, while a fault in
    // another member names just the record.
    const std::vector<std::string> level1 = {
        // a trigger without a type, or with a number for one, never fires
        ": Content: trigger 1: \"type\" \"\" is not a trigger type",
        ": Content: trigger 2: \"type\" \"1\" is not a trigger type",
        ": Legion: trigger 2: \"legion1\" \"yes\" is not 0 or 1",
        ": ConditionRefine: condition 2 of trigger 2: \"type\" \"未知条件\" is not a condition type",
        // a victory action of type 1 or "" would leave the battle without an end
        ": ActionRefine: action 1 of trigger 3: \"type\" \"1\" is not an action type",
        ": ActionRefine: action 2 of trigger 3: \"type\" \"\" is not an action type",
        ": ConditionRefine: condition 3: \"logic\" \"=>\" is not a comparison (<, <=, >, >=, =, !=)",
        ": ConditionRefine: condition 3: \"unitNum\" \"many\" is not a whole number",
        ": ConditionRefine: condition 4: \"round\" \"x\" is not a whole number",
        ": ConditionRefine: condition 5: \"round\" 0 is below 1",
        ": ConditionRefine: condition 6: \"forceTotal\" -1 is below 0",
        ": ActionRefine: action 3: \"queueIdx\" \"a\" is not a whole number",
        ": ConditionRefine: condition 7: \"torf\" \"yes\" is not \"0\" or \"1\"",
        ": ConditionRefine: condition 8: \"legion\" \"军团3\" is not a side",
        ": ConditionRefine: condition 9: \"dialogueText\" \"abc\" is not a whole number",
        ": ActionRefine: action 4: \"AILimit\" \"不可飞\" is not a limit of the computer opponent",
    };
    auto err = tm.levelTrigger(1);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message(), file + level1.front());
    std::vector<std::string> got;
    for (const LoadError& e : tm.levelErrors()) got.push_back(e.message());
    std::vector<std::string> want;
    for (const std::string& w : level1) want.push_back(file + w);
    EXPECT_EQ(got, want);

    err = tm.levelTrigger(2);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->message(), file + ": Content: trigger 77: no element at slot 77 (the array has 7 elements)");

    // checkAll covers the levels in turn, so its result is the list of level 1 followed by the one
    // fault of level 2.
    std::vector<std::string> all;
    for (const LoadError& e : tm.checkAll()) all.push_back(e.message());
    want.push_back(file + ": Content: trigger 77: no element at slot 77 (the array has 7 elements)");
    EXPECT_EQ(all, want);
}

// Works without a levelTrigger call before it. The seven faults are the one of level 1 and the six
// of level 2 from the same fixture, so a level that cannot start does not keep the next from being
// checked.
TEST(CheckAll, ListsEveryError) {
    ScopedTaskData data(scriptingFixture("broken"));
    const std::string file = Resources::textPath("task");
    std::vector<std::string> texts;
    for (const LoadError& e : TaskManager::Instance().checkAll()) texts.push_back(e.message());
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  file + ": Trigger[0]: level 1: trigger id \"x\" is not a positive decimal integer",
                  file + ": Condition: trigger 2: condition id 1 appears twice",
                  file + ": ActionRefine: action 99 of trigger 3: no element at slot 99 (the array has 3 elements)",
                  file + ": Condition: trigger 4: condition id \"abc\" is not a positive decimal integer",
                  file + ": ActionRefine: action 1: 2 units but only 1 tiles",
                  Resources::textPath("dialogue") +
                      ": text: line 5 (shown by action 2): no element at slot 5 (the array has 2 elements)",
                  file + ": Content: trigger 9: no element at slot 9 (the array has 6 elements)",
              }));
}

TEST(CheckAll, TheShippedTaskFilesAreClean) {
    ScopedTaskData data(GRIDWAR_DATA_DIR);
    TaskManager& tm = TaskManager::Instance();
    ASSERT_FALSE(tm.loadStatus()) << tm.loadStatus()->message();
    // One failure per fault, so a single run names everything wrong in the shipped files.
    for (const LoadError& e : tm.checkAll()) ADD_FAILURE() << e.message();
    for (int lv : {0, 1, 2, 14}) {
        ASSERT_FALSE(tm.levelTrigger(lv)) << lv;
        EXPECT_TRUE(tm.levelErrors().empty()) << lv;
        // A lower bound, so adding triggers to a level does not break the test.
        EXPECT_GE(tm._triggerList.size(), 6u) << lv;
    }
}

TEST(JsonRead, UnusableFilesGiveOneError) {
    const std::string good = R"({"Trigger": []})";
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        // Name and text of each file to write; a name left out, such as "task" in the first case,
        // stands for a file that does not exist.
        std::vector<std::pair<std::string, std::string>> files;
        std::string file, message;
    } cases[] = {
        {{{"taskModel", "{}"}, {"dialogue", "{}"}}, "task", ": cannot read the file"},
        {{{"task", ""}, {"taskModel", "{}"}, {"dialogue", "{}"}}, "task", ": the file is empty"},
        {{{"task", "{}"}, {"taskModel", "{}"}, {"dialogue", "{}"}}, "task", ": Trigger: the array is missing"},
        {{{"task", good}, {"taskModel", "[1]"}, {"dialogue", "{}"}}, "taskModel", ": the file must hold a JSON object"},
        {{{"task", good}, {"taskModel", "{}"}, {"dialogue", "{\n\"text\": [\n}"}}, "dialogue", ":3: invalid JSON"},
        {{{"task", good}, {"taskModel", "{}"}, {"dialogue", "{\"text\":\n" + deep + "}"}},
         "dialogue",
         ":2: arrays and objects nested deeper than 64 levels"},
        {{{"task", good}, {"taskModel", "{}"}, {"dialogue", "{}"}, {"panels", R"({"charTime": 0})"}},
         "panels",
         ": charTime: must be a positive number of seconds"},
    };
    for (const Case& c : cases) {
        // Built inside the loop so that each case gets its own folder and a fresh process state;
        // the manager must be fetched again after it.
        ScopedTaskData data(ScopedTaskData::write(c.files));
        TaskManager& tm = TaskManager::Instance();
        ASSERT_TRUE(tm.loadStatus()) << c.message;
        std::string msg = tm.loadStatus()->message();
        // rfind with position 0 equals 0 just when the message starts with the expected text, so
        // details of the parser may follow it.
        EXPECT_EQ(msg.rfind(Resources::textPath(c.file) + c.message, 0), 0u) << msg;
        auto err = tm.levelTrigger(1);
        ASSERT_TRUE(err);
        // After a failed load, asking for a level gives the load error again, and checkAll lists
        // it once without follow-up faults from the data that was not read.
        EXPECT_EQ(err->message(), msg);
        ASSERT_EQ(tm.checkAll().size(), 1u);
    }
}

}  // namespace
}  // namespace gw::test
