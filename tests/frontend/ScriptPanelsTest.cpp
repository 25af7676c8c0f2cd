#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelHero.h"
#include "platform/I18n.h"
#include "scripting/TaskManager.h"
#include "tests/ProcessState.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

// Follows one choice from the drop-down to the start of a level. Option names count from zero, so
// "Item 2" is the third entry and sets _currentIdx to 2. Confirming passes the map index set
// beforehand, 3, to startGame and puts Hero2 first in the manager's hero list, followed by Hero0.
TEST(PanelHero, OkSetsTheHeroListAndStartsTheLevel) {
    resetProcessState();
    ASSERT_FALSE(GameConfigManager::Instance().load(GRIDWAR_DATA_DIR));
    PanelHero panel;
    EXPECT_EQ(panel.showText, (std::vector<std::string>{"Field Medic", "Quartermaster", "Engineer", "Vanguard"}));
    EXPECT_EQ(panel.dropDownItem->captionText->text, "Field Medic");
    int started = -1;
    panel.setMapIdx(3);
    panel.startGame = [&started](int level) { started = level; };
    // The list opens on a click; choosing its third option picks Engineer.
    panel.dropDownItem->onClick();
    ASSERT_TRUE(panel.dropDownItem->expanded());
    auto* option = dynamic_cast<ui::Button*>(panel.dropDownItem->find("Item 2"));
    ASSERT_NE(option, nullptr);
    option->onClick();
    EXPECT_FALSE(panel.dropDownItem->expanded());
    EXPECT_EQ(panel._currentIdx, 2);
    EXPECT_EQ(panel.dropDownItem->captionText->text, "Engineer");
    panel.onBtnOK();
    EXPECT_EQ(started, 3);
    EXPECT_EQ(GameManager::Instance()._heroes, (std::vector<Hero>{Hero::Hero2, Hero::Hero0}));
}

// Each message is the file path, then the place of the fault, then what was expected. List
// positions in it count from zero: the third entry has no id, so the place is heroes[2].id.
TEST(PanelHero, RejectsABrokenHeroFile) {
    const std::string path = testing::TempDir() + "heroes_bad.json";
    struct Case {
        std::string text, message;
    } cases[] = {
        {R"({"heroes": 3})", path + ": heroes: expected a list of heroes"},
        {R"({"heroes": [{"id": "400001"}]})", path + ": heroes: expected 4 heroes"},
        {R"({"heroes": [{"id": "1"}, {"id": "2"}, {"portrait": "x"}, {"id": "4"}]})", path + ": heroes[2].id: missing"},
        {R"({"heroes": [{"id": "1"}, {"id": "2", "blurb": 5}, {"id": "3"}, {"id": "4"}]})",
         path + ": heroes[1].blurb: expected a text"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before loadHeroes reads it.
        std::ofstream(path) << c.text;
        auto loaded = PanelHero::loadHeroes(path);
        ASSERT_FALSE(loaded) << c.text;
        EXPECT_EQ(loaded.error().message(), c.message);
    }
    std::filesystem::remove(path);
    auto good = PanelHero::loadHeroes(std::string(GRIDWAR_DATA_DIR) + "/ui/heroes.json");
    ASSERT_TRUE(good) << good.error().message();
    EXPECT_EQ(good->at(1).portrait, "Hero1");
}

// A battle with the game's dialogue file, the panels waiting for the player.
struct DialogueWorld : BattleWorld {
    std::unique_ptr<BattleUi> ui;
    DialogueWorld() {
        TaskManager& tm = TaskManager::Instance();
        // With automatic advance off, a finished line stays until it is tapped, which lets the
        // tests decide when each line changes.
        tm.autoAdvance = false;
        unit("100004", Ownner::Friendly, {0, 0, 0});
        unit("100004", Ownner::Enemy, {2, 0, 0});
        GameManager& gm = start();
        gm._computerPlays = false;
        ui = std::make_unique<BattleUi>(nullptr, 1280, 720);
        ui->install(gm);
    }
    // TaskManager is shared by the whole process, so its open dialogues and the autoAdvance
    // setting would otherwise reach the next test. This body runs before the members are
    // destroyed, so the interface still exists during the reset.
    ~DialogueWorld() { TaskManager::resetInstance(); }
    // Null while no dialogue is shown; valid only until the update that removes the view.
    DialogueView* view() { return ui->scriptPanels().dialogue(); }
};

TEST(DialogueView, ShowsTheRevealedLineAndATapMovesOn) {
    DialogueWorld w;
    TaskManager& tm = TaskManager::Instance();
    ASSERT_FALSE(tm.loadStatus()) << tm.loadStatus()->message();
    tm.showDialogue(1);  // Field Medic, left; next 2, then 3 (the enemy, right), then the end
    w.ui->update();
    ASSERT_NE(w.view(), nullptr);
    EXPECT_EQ(w.ui->popups().currentPath(), "Popups/PanelDialogue");
    // 0.61 / 0.2 is 3.05: the small excess keeps rounding from leaving the count at two.
    w.advance(0.61f);  // three characters at 0.2 s each
    w.ui->update();
    DialogueView& v = *w.view();
    EXPECT_EQ(v._text->text, "Commander, the enemy has dug in across the valley.");
    EXPECT_EQ(v._text->visibleChars, 3u);
    EXPECT_TRUE(v._left->visible);
    EXPECT_FALSE(v._right->visible);
    EXPECT_EQ(v._leftName->text, "Field Medic");
    EXPECT_FALSE(v._continue->visible);
    // The panel waits for the player: a whole line stays up until it is tapped.
    w.advance(12.0f);
    // The line has 50 characters and needs 10 s at 0.2 s each; 12.61 s have passed, so it is
    // complete and the continue mark appears.
    w.ui->update();
    EXPECT_TRUE(v._continue->visible);
    EXPECT_EQ(tm.dialogues().back()->_textId, 1);
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));
    w.ui->update();
    EXPECT_EQ(tm.dialogues().back()->_textId, 2);
    EXPECT_EQ(v._text->visibleChars, 0u);
    // A tap while the line is typed shows it whole; the next tap goes on.
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));
    w.ui->update();
    EXPECT_EQ(tm.dialogues().back()->_textId, 2);
    // Counts characters rather than bytes, the unit of visibleChars, so the comparison would also
    // hold for multi-byte text.
    EXPECT_EQ(v._text->visibleChars, ui::TextMetrics::characters(v._text->text).size());
    EXPECT_TRUE(v._continue->visible);
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));
    w.ui->update();
    EXPECT_TRUE(v._right->visible);
    EXPECT_EQ(v._rightName->text, "Enemy commander");
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));  // shown whole
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));  // the last line: the panel closes
    // TaskManager drops the dialogue during the press itself and keeps the last text id, 3. The
    // view and its popup go only with the update below.
    EXPECT_TRUE(tm.dialogues().empty());
    EXPECT_EQ(tm._currentTextId, 3);
    w.ui->update();
    EXPECT_EQ(w.view(), nullptr);
    EXPECT_EQ(w.ui->popups().openCount(), 0u);
}

TEST(DialogueView, ATapOnThePanelIsTakenFromTheMap) {
    DialogueWorld w;
    TaskManager::Instance().showDialogue(1);
    w.ui->update();
    Input input;
    // Press and release get a frame each, since a tap is complete only on release. Both must be
    // reported as handled, or the map beneath would receive half of the gesture.
    input.beginFrame();
    input.touchDown(1, {640, 600});
    EXPECT_TRUE(w.ui->handleInput(input));
    input.beginFrame();
    input.touchUp(1, {640, 600});
    EXPECT_TRUE(w.ui->handleInput(input));
    // The line was being typed: the tap showed it whole.
    EXPECT_EQ(TaskManager::Instance().dialogues().back()->_textId, 1);
    EXPECT_TRUE(TaskManager::Instance().dialogues().back()->fullyShown());
}

TEST(TaskView, ShowsTheObjectiveAndGoesWithThePanel) {
    DialogueWorld w;
    TaskManager& tm = TaskManager::Instance();
    tm.showTask("Take the enemy castle.");
    w.ui->update();
    TaskView* v = w.ui->scriptPanels().task();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->_miaoShu->text, "Take the enemy castle.");
    EXPECT_EQ(v->_textLv->text, "OBJECTIVE  -  LEVEL " + std::to_string(GameManager::Instance()._currentPlayIdx));
    // A tenth of a second beyond the panel's own time, so that it has surely ended. The task list
    // empties on the clock alone, without a press; the view again waits for update().
    w.advance(tm._taskAniTime + 0.1f);
    EXPECT_TRUE(tm.tasks().empty());
    w.ui->update();
    EXPECT_EQ(w.ui->scriptPanels().task(), nullptr);
}

// A long objective on a narrow screen wraps to more lines than the band's usual two: the band
// grows so every line lies inside it; a short one keeps the usual band.
TEST(TaskView, TheBandHoldsEveryLineOfALongObjective) {
    DialogueWorld w;
    w.ui = std::make_unique<BattleUi>(nullptr, 720, 1280);
    w.ui->install(GameManager::Instance());
    TaskManager& tm = TaskManager::Instance();
    tm.showTask("Send a unit through the pass in the ridge, then take the castle beyond it or destroy seven of "
                "its defenders within thirty turns, and do not let them reach your own castle.");
    w.ui->update();
    w.ui->update();
    TaskView* v = w.ui->scriptPanels().task();
    ASSERT_NE(v, nullptr);
    const ui::Paragraph& p = *v->_miaoShu;
    ASSERT_GE(p.lines().size(), 3u);
    EXPECT_GE(p.rect().h + 0.01f, static_cast<float>(p.lines().size()) * p.fontSize * p.lineSpacing);
    const float tall = v->rect().h > 0 ? p.rect().h : 0;
    w.advance(tm._taskAniTime + 0.1f);
    w.ui->update();
    ASSERT_EQ(w.ui->scriptPanels().task(), nullptr);
    tm.showTask("Take the enemy castle.");
    w.ui->update();
    w.ui->update();
    TaskView* shortOne = w.ui->scriptPanels().task();
    ASSERT_NE(shortOne, nullptr);
    EXPECT_EQ(shortOne->_miaoShu->lines().size(), 1u);
    EXPECT_LT(shortOne->_miaoShu->rect().h, tall);
}

// In Chinese the line, its speaker and the objective show from the Chinese table, the line
// revealed in step with the typing of the line as written; back in English at once.
TEST(DialogueView, ShowsTheCampaignInTheLanguageInUse) {
    DialogueWorld w;
    TaskManager& tm = TaskManager::Instance();
    I18n::Instance().setLanguage(I18n::Language::Chinese);
    tm.showDialogue(1);
    w.ui->update();
    const std::string english = "Commander, the enemy has dug in across the valley.";
    const size_t written = ui::TextMetrics::characters(english).size();
    w.advance(0.2f * static_cast<float>(written / 2) + 0.01f);  // half the line typed
    w.ui->update();
    DialogueView& v = *w.view();
    EXPECT_EQ(v._text->text, "指挥官，敌军已在山谷对面挖好了工事。");
    const size_t total = ui::TextMetrics::characters(v._text->text).size();
    EXPECT_EQ(v._text->visibleChars, total * (written / 2) / written);
    EXPECT_EQ(v._leftName->text, "军医");
    ASSERT_TRUE(w.ui->pressButton("_btnNext"));  // shown whole
    w.ui->update();
    EXPECT_EQ(v._text->visibleChars, total);
    I18n::Instance().setLanguage(I18n::Language::English);
    w.ui->update();
    EXPECT_EQ(v._text->text, english);
    EXPECT_EQ(v._leftName->text, "Field Medic");

    I18n::Instance().setLanguage(I18n::Language::Chinese);
    tm.showTask("Take the enemy castle or destroy every enemy unit within 40 rounds. Do not lose your own castle.");
    w.ui->update();
    TaskView* t = w.ui->scriptPanels().task();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->_miaoShu->text, "在40回合内夺取敌方城堡或消灭所有敌军部队。不要失去己方城堡。");
    EXPECT_EQ(t->_textLv->text, "任务目标  -  第" + std::to_string(GameManager::Instance()._currentPlayIdx) + "关");
    // A line the tables do not know shows as written.
    tm.showTask("Hold the ford.");
    w.ui->update();
    EXPECT_EQ(w.ui->scriptPanels().task()->_miaoShu->text, "Hold the ford.");
}

}  // namespace
}  // namespace gw::test
