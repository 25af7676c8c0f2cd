/*
 * Runs trigger passes by hand in a small scripted battle and checks what the trigger actions, the
 * objective panel and the dialogue panel do. A test adds triggers as JSON conditions and actions,
 * starts the battle, then calls updateTrigger for one pass or advance to let time go by. Probe
 * actions serve as markers: one that runs leaves an entry in the world's builds, so the count and
 * position there tell which triggers fired. GameManager, TaskManager and Log are reached as shared
 * state, so triggers normally go in before startBattle, and a test that quiets the log turns it
 * back on.
 */
#include <gtest/gtest.h>

#include "ScriptWorld.h"
#include "platform/Log.h"

namespace gw::test {
namespace {

using TT = TaskManager::TriggerType;
using json = nlohmann::json;

// Holds in round 1, where these battles stay, so a trigger with this condition fires in the first
// pass that reaches it.
const json kAlways = {{"type", "当前回合"}, {"round", "1"}};

struct Battle : ScriptWorld {
    explicit Battle(const std::string& dataDir = "") : ScriptWorld(dataDir) {
        building("110001", BuildingModel::Base::castle, Ownner::Friendly, {-3, 0, 0});
        building("110001", BuildingModel::Base::castle, Ownner::Enemy, {3, 0, 0});
    }
};

TEST(TriggerActions, VictoryAndDefeat) {
    struct Case {
        const char* type;
        const char* legion;
        // Empty means the battle goes on: a victory given to the neutral legion names no winner.
        std::optional<Ownner> winner;
    } cases[] = {
        {"军团胜利", "军团1", Ownner::Friendly}, {"军团胜利", "军团2", Ownner::Enemy},
        {"消灭军团", "军团1", Ownner::Enemy},    {"消灭军团", "目前军团", Ownner::Enemy},
        {"军团胜利", "中立", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs its own world: the last one expects no winner right after a case that
        // Enemy won.
        Battle w;
        Log::setQuiet(true);
        w.trigger(TT::One, {kAlways}, {{{"type", c.type}, {"legion", c.legion}}});
        GameManager& gm = w.startBattle();
        gm.updateTrigger();
        EXPECT_EQ(gm._winner, c.winner) << c.type << c.legion;
        EXPECT_EQ(gm.IsOver(), c.winner.has_value());
    }
    Log::setQuiet(false);
}

// An escort level's defeat (the escorted unit lost) and its victory (a unit has left the escort
// group: arrived or destroyed) can hold in the same pass; the defeat listed first decides, and
// the victory's lines and units must not follow it.
TEST(TriggerActions, ABattleDecidedInAPassRunsNoLaterTriggerOfIt) {
    Battle w;
    w.trigger(TT::One, {kAlways}, {ScriptWorld::probe()});
    w.trigger(TT::One, {kAlways}, {{{"type", "消灭军团"}, {"legion", "军团1"}}});
    // The probe stands before the victory action, so a pass that wrongly went on would show as a
    // second build even if the winner stayed the same.
    Trigger& victory = w.trigger(TT::One, {kAlways}, {ScriptWorld::probe(), {{"type", "军团胜利"}, {"legion", "军团1"}}});
    Trigger& enemySide = w.trigger(TT::One, {kAlways}, {ScriptWorld::probe("军团2")}, false, true);
    GameManager& gm = w.startBattle();
    gm.updateTrigger();
    EXPECT_EQ(gm._winner, Ownner::Enemy);
    EXPECT_EQ(w.builds.size(), 1u);  // only the trigger before the defeat
    EXPECT_FALSE(victory._isDone);
    EXPECT_FALSE(enemySide._isDone);
    gm.updateTrigger();  // nor in any later pass
    EXPECT_EQ(w.builds.size(), 1u);
    EXPECT_EQ(gm._winner, Ownner::Enemy);
}

TEST(TriggerActions, ForceGenerateBuildsEachUnitAtItsTile) {
    Battle w;
    w.trigger(TT::One, {kAlways},
              {{{"type", "生成部队"},
                {"unit", "步兵/坦克"},
                {"position", "1,2/-3,4"},
                {"legion", "军团2"},
                {"queueIdx", 2}}});
    w.startBattle().updateTrigger();
    // Units and positions are split at "/" and paired by index: 步兵 goes to 1,2 and 坦克 to -3,4,
    // with z as 0. The legion and queueIdx 2 apply to both.
    EXPECT_EQ(w.builds, (std::vector<BuildCall>{{"100004", {1, 2, 0}, Ownner::Enemy, 2},
                                                {"100013", {-3, 4, 0}, Ownner::Enemy, 2}}));
}

TEST(TriggerActions, AnUnusableRecordAbandonsTheRestOfThePass) {
    Battle w;
    w.trigger(TT::One, {kAlways},
              {{{"type", "生成部队"}, {"unit", "步兵/坦克"}, {"position", "1,2"}, {"legion", "军团1"}}});
    w.trigger(TT::One, {kAlways}, {ScriptWorld::probe()});
    w.trigger(TT::One, {kAlways}, {ScriptWorld::probe("军团2")}, false, true);
    GameManager& gm = w.startBattle();
    Log::setQuiet(true);
    Log::startCapture();
    gm.updateTrigger();
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    // The counts are compared before anything is built, so even the first unit, which has a tile,
    // is not placed. Both probes are missing too, since the pass stopped ahead of them.
    EXPECT_TRUE(w.builds.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, Resources::textPath("task") +
                                 ": ActionRefine: action 2: 2 units but only 1 tiles; the rest of this evaluation "
                                 "pass is abandoned");
    gm.updateTrigger();  // the broken trigger is done; the others fire in the next pass
    EXPECT_EQ(w.builds.size(), 2u);
}

TEST(TriggerActions, MapSettingsCameraAndUnsetHooks) {
    Battle w;
    std::vector<std::string> calls;
    TaskManager& tm = TaskManager::Instance();
    // Only the camera hooks are set; the map hooks stay unset to show that an action needing one
    // logs a line and the pass carries on.
    tm.host.cameraMoveCenter = [&] { calls.push_back("center"); };
    tm.host.cameraLookAt = [&](Vector3 p) {
        calls.push_back("look " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
    w.trigger(TT::One, {kAlways},
              {{{"type", "AI设定限制"}, {"AILimit", "不可移动"}, {"torf", "1"}},
               {{"type", "设定镜头位置"}, {"camera", "中心"}},
               {{"type", "设定镜头位置"}, {"camera", "3,-4/1,1"}},
               {{"type", "设定强调位置"}, {"position", "2,-1"}},
               {{"type", "变更军团"}, {"position", "2,-1"}, {"legionChange", "军团2"}, {"legionChangeTo", "军团1"}}});
    GameManager& gm = w.startBattle();
    Log::startCapture();
    gm.updateTrigger();
    std::vector<std::string> lines;
    // Keeps the hook messages alone, so other lines logged during the pass do not matter.
    for (auto& l : Log::stopCapture())
        if (l.text.rfind("scripting:", 0) == 0) lines.push_back(l.text);
    EXPECT_TRUE(w.map->IsTaskAINoMove());
    // Of the two camera positions in "3,-4/1,1" just the first is looked at.
    EXPECT_EQ(calls, (std::vector<std::string>{"center", "look 3,-4"}));
    EXPECT_EQ(w.map->_taskTilePos, (std::vector<Vector3Int>{{2, -1, 0}}));
    EXPECT_EQ(lines, (std::vector<std::string>{"scripting: no map hook for addRescueEndTile, skipped",
                                               "scripting: no map hook for updateNeutral, skipped"}));
}

TEST(TriggerActions, RoundBannerEndsWithARoundStartPass) {
    Battle w;
    w.trigger(TT::One, {kAlways}, {{{"type", "显示回合界面"}}});
    w.trigger(TT::Repeat, {{{"type", "回合开始"}, {"torf", "1"}}}, {ScriptWorld::probe()});
    GameManager& gm = w.startBattle();
    gm.updateTrigger();
    // The round-start condition does not hold yet; it does when the banner has finished, within
    // the 2.5 s below.
    EXPECT_TRUE(w.builds.empty());
    w.advance(2.5f);
    EXPECT_EQ(w.builds.size(), 1u);
    EXPECT_EQ(gm._round, 1);
    // The flag is down again after its pass, so the repeating trigger does not fire again on it.
    EXPECT_FALSE(gm.isRoundStart);
}

TEST(ObjectivePanel, PlaysToItsEndThenRunsATaskTargetEndPass) {
    Battle w;
    TaskManager& tm = TaskManager::Instance();
    w.trigger(TT::One, {kAlways}, {{{"type", "改变胜利条件"}, {"changeDescription", "Hold the bridge"}}});
    w.trigger(TT::Repeat, {{{"type", "任务目标结束"}, {"torf", "1"}}}, {ScriptWorld::probe()});
    GameManager& gm = w.startBattle();
    gm._currentPlayIdx = 3;
    gm.updateTrigger();
    ASSERT_EQ(tm.tasks().size(), 1u);
    EXPECT_EQ(tm.tasks()[0]->_miaoShu, "Hold the bridge");
    EXPECT_EQ(tm.tasks()[0]->_textLv, "3");
    EXPECT_EQ(tm._currentTaskDescribe, "Hold the bridge");
    // 0.9 of the panel's time is just short of its end; the further 0.2 makes 1.1 and takes it
    // past.
    w.advance(tm._taskAniTime * 0.9f);
    EXPECT_TRUE(w.builds.empty());
    w.advance(tm._taskAniTime * 0.2f);
    EXPECT_EQ(w.builds.size(), 1u);
    EXPECT_TRUE(tm.tasks().empty());
}

TEST(ObjectivePanel, AnEmptyObjectiveClearsItAndOpensNothing) {
    Battle w;
    TaskManager& tm = TaskManager::Instance();
    // A non-empty start value, so that the clearing can be seen.
    tm._currentTaskDescribe = "old";
    w.trigger(TT::One, {kAlways}, {{{"type", "改变胜利条件"}, {"changeDescription", ""}}});
    w.trigger(TT::Repeat, {{{"type", "任务目标结束"}, {"torf", "1"}}}, {ScriptWorld::probe()});
    w.startBattle().updateTrigger();
    EXPECT_EQ(tm._currentTaskDescribe, "");
    EXPECT_TRUE(tm.tasks().empty());
    w.advance(5);
    EXPECT_TRUE(w.builds.empty());
}

struct DialogueBattle : testing::Test {
    Battle w{scriptingFixture()};
    TaskManager& tm = TaskManager::Instance();
    void SetUp() override {
        ASSERT_FALSE(tm.loadStatus());
        w.trigger(TT::Repeat, {{{"type", "对话结束"}, {"torf", "1"}, {"dialogueText", "2"}}}, {ScriptWorld::probe()});
        w.trigger(TT::Repeat, {{{"type", "对话结束"}, {"torf", "1"}, {"dialogueText", "3"}}},
                  {ScriptWorld::probe("军团1", "3,3")});
        w.startBattle();
    }
};

TEST_F(DialogueBattle, AutoAdvanceRevealsAtTheCharacterRateAndClicksEachLine) {
    tm.autoAdvance = true;
    std::shared_ptr<PanelDialogue> p = tm.showDialogue(1);
    EXPECT_TRUE(p->Left);
    EXPECT_TRUE(p->_left);
    EXPECT_FALSE(p->_right);
    EXPECT_EQ(p->_leftImage, "Hero0");
    EXPECT_EQ(p->_chars.size(), 5u);  // "Hi 你好"
    // Five characters take 1.0 s, so each takes 0.2 s and two are out after 0.5 s. Characters are
    // counted, not UTF-8 bytes.
    w.advance(0.5f);
    EXPECT_EQ(p->shownText(), "Hi");
    w.advance(0.55f);  // all five shown at 1.0 s, clicked at once
    // This is the line just finished, which the dialogue-end condition is matched against; the
    // panel's own _textId is already the next one.
    EXPECT_EQ(tm._currentTextId, 1);
    EXPECT_EQ(p->_textId, 2);
    EXPECT_FALSE(p->Left);  // no "pos": right side
    EXPECT_EQ(p->_rightImage, "Hero1");
    EXPECT_TRUE(w.builds.empty());
    w.advance(0.6f);  // "Bye" ends at 1.6 s and its next is 0
    EXPECT_TRUE(p->_closed);
    EXPECT_TRUE(tm.dialogues().empty());
    EXPECT_EQ(tm._currentTextId, 2);
    ASSERT_EQ(w.builds.size(), 1u);
    EXPECT_EQ(w.builds[0].pos, (Vector3Int{1, 1, 0}));
    EXPECT_FALSE(GameManager::Instance().isDialogueEnd);
}

TEST_F(DialogueBattle, WithoutAutoAdvanceItWaitsForClicksAndAClickCutsARevealShort) {
    Trigger& t =
        w.trigger(TT::One, {{{"type", "当前回合"}, {"round", "1"}}}, {{{"type", "显示对话框"}, {"dialogueText", "3"}}});
    // SetUp has already started the battle, so the new trigger is put by hand into the list that
    // the pass reads.
    GameManager::Instance()._playerTriggerDict[0].second.push_back(&t);
    GameManager::Instance().updateTrigger();
    ASSERT_EQ(tm.dialogues().size(), 1u);
    std::shared_ptr<PanelDialogue> p = tm.dialogues()[0];
    EXPECT_FALSE(p->Left);  // "right" is not "Left"
    w.advance(0.3f);
    EXPECT_EQ(p->shownText(), "S");
    w.advance(10);
    EXPECT_EQ(p->shownText(), "Solo");
    EXPECT_FALSE(p->_closed);
    EXPECT_TRUE(w.builds.empty());
    EXPECT_TRUE(tm.clickDialogue());  // its next is 0: closes and runs the dialogue-end pass
    EXPECT_TRUE(p->_closed);
    ASSERT_EQ(w.builds.size(), 1u);
    EXPECT_EQ(w.builds[0].pos, (Vector3Int{3, 3, 0}));
    EXPECT_FALSE(tm.clickDialogue());

    auto q = tm.showDialogue(1);
    w.advance(0.3f);
    tm.clickDialogue();
    EXPECT_EQ(q->_textId, 2);
    EXPECT_EQ(q->shownText(), "");
}

TEST(DialogueLookups, LineZeroAndMissingLines) {
    ScopedTaskData data(scriptingFixture());
    TaskManager& tm = TaskManager::Instance();
    Log::setQuiet(true);
    Log::startCapture();
    EXPECT_EQ(tm.getTaskText(0), "");
    EXPECT_EQ(tm.getPosType(0), TaskManager::DirectionType::None);
    EXPECT_EQ(tm.getNextTextId(0), 0);
    EXPECT_EQ(tm.getTaskText(100001), "Hi 你好");
    EXPECT_EQ(tm.getTaskText(9), "");
    auto lines = Log::stopCapture();
    Log::setQuiet(false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "这个任务没有对话");
    EXPECT_EQ(lines[3].text, Resources::textPath("dialogue") + ": text: line 9 does not exist");
    EXPECT_EQ(tm.getNextTextId(3), 0);
    // Asking for the next line also records the line asked about as the current one.
    EXPECT_EQ(tm._currentTextId, 3);
}

}  // namespace
}  // namespace gw::test
