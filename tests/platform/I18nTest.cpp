// The language tables: lookups with values filled in, what shows when a table lacks a text,
// the campaign's keys (the same as scripts/make-i18n.py makes), and labels that follow a change
// of language at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/I18n.h"
#include "platform/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextFit.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

struct I18nTest : ::testing::Test {
    void SetUp() override { test::resetProcessState(); }
    void TearDown() override { test::resetProcessState(); }
};

TEST_F(I18nTest, LooksUpFillsInAndFallsBack) {
    I18n& i18n = I18n::Instance();
    i18n.setTables({{"ui.round", "Round {0}"}, {"ui.two", "{1} of {0}, {0}"}, {"ui.onlyEn", "English only"}},
                   {{"ui.round", "第{0}回合"}, {"ui.two", "{0}之{1}"}});
    struct Case {
        I18n::Language language;
        std::string key;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {I18n::Language::English, "ui.round", {"3"}, "Round 3"},
        {I18n::Language::Chinese, "ui.round", {"3"}, "第3回合"},
        {I18n::Language::English, "ui.two", {"a", "b"}, "b of a, a"},
        {I18n::Language::Chinese, "ui.two", {"a", "b"}, "a之b"},
        // A text the Chinese table lacks shows in English; one neither has shows its key.
        {I18n::Language::Chinese, "ui.onlyEn", {}, "English only"},
        {I18n::Language::Chinese, "ui.nowhere", {}, "ui.nowhere"},
        // A value holding a mark is not filled in again.
        {I18n::Language::English, "ui.round", {"{0}"}, "Round {0}"},
    };
    for (const Case& c : cases) {
        i18n.setLanguage(c.language);
        EXPECT_EQ(i18n.tr(c.key, c.args), c.expected) << c.key;
    }
}

TEST_F(I18nTest, DataTextsShowTranslatedOnlyWhileTheTableHasTheDatasText) {
    I18n& i18n = I18n::Instance();
    i18n.setTables({{"actor.100004", "Infantry"}, {I18n::campaignKey("Hold the line."), "Hold the line."}},
                   {{"actor.100004", "步兵"}, {I18n::campaignKey("Hold the line."), "守住防线。"}});
    i18n.setLanguage(I18n::Language::Chinese);
    EXPECT_EQ(i18n.dataText("actor.100004", "Infantry"), "步兵");
    // The data renamed the unit since the tables were made: its own name shows.
    EXPECT_EQ(i18n.dataText("actor.100004", "Rifles"), "Rifles");
    EXPECT_EQ(i18n.campaign("Hold the line."), "守住防线。");
    EXPECT_EQ(i18n.campaign("A line nobody translated."), "A line nobody translated.");
    EXPECT_EQ(i18n.campaign(""), "");
}

// The key is the MD5 of the English text as UTF-8, upper-case, cut to 12 digits: the script
// that writes the tables makes the same one (md5("Field Medic") = 624229CB5EEB...).
TEST_F(I18nTest, CampaignKeysAreTheScriptsKeys) {
    EXPECT_EQ(I18n::campaignKey("Field Medic"), "campaign.624229CB5EEB");
    EXPECT_EQ(I18n::campaignKey("军医"), "campaign.0B3567F47B53");
}

TEST_F(I18nTest, BoundLabelsFollowAChangeOfLanguageAndATextSetStraightUnbindsThem) {
    I18n& i18n = I18n::Instance();
    i18n.setTables({{"ui.endRound", "End Round"}, {"ui.round", "Round {0}"}},
                   {{"ui.endRound", "结束回合"}, {"ui.round", "第{0}回合"}});
    ui::Text button(ui::K("ui.endRound"), 28);
    ui::Text round(ui::K("ui.round", {"2"}), 24);
    ui::Paragraph line(ui::K("ui.round", {"7"}), 24);
    ui::Text plain("as it is", 24);
    EXPECT_EQ(button.text, "End Round");
    i18n.setLanguage(I18n::Language::Chinese);
    for (ui::Text* t : {&button, &round, &plain}) t->refreshText();
    line.layout({0, 0, 400, 100});
    EXPECT_EQ(button.text, "结束回合");
    EXPECT_EQ(round.text, "第2回合");
    EXPECT_EQ(line.text, "第7回合");
    EXPECT_EQ(plain.text, "as it is");
    // A text put straight into the label is kept through the next change.
    round.text = "Score 12";
    i18n.setLanguage(I18n::Language::English);
    round.refreshText();
    button.refreshText();
    EXPECT_EQ(round.text, "Score 12");
    EXPECT_EQ(button.text, "End Round");
}

TEST_F(I18nTest, ATableThatIsNotAnObjectOfTextsIsRefusedWithItsLine) {
    const auto dir = std::filesystem::temp_directory_path() / "gridwar_i18n_bad";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[1, 2]", ":1: expected an object of key and text"},
        {"{\n  \"ui.a\": \"A\",\n  \"ui.b\": 2\n}", ":3: ui.b: expected a text"},
        {"{\"ui.a\": ", ""},
    };
    for (const Case& c : cases) {
        const auto path = (dir / "en.json").string();
        std::ofstream(path) << c.text;
        auto read = I18n::readTable(path);
        ASSERT_FALSE(read) << c.text;
        EXPECT_NE(read.error().message().find(path + c.expected), std::string::npos) << read.error().message();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gw
