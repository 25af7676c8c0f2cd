// The player's settings: what the stored values read as (out-of-range ones as the defaults),
// and the settings panel, whose every choice is stored at once, in the same file as the
// progress, and put into effect at once: the language of the battle screen, the volumes
// through the audio hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "frontend/GameSettings.h"
#include "frontend/panels/BattleUi.h"
#include "frontend/panels/PanelSettings.h"
#include "platform/Settings.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

// The caller's name and the process id together make the path, so the two tests here and parallel
// runs of the binary do not share a directory. Removing it first clears what an earlier run with
// the same id may have left.
std::filesystem::path freshSaveDir(const std::string& name) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("gridwar_settings_" + name + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Parsing with exceptions off turns a missing or malformed file into a discarded value, so callers
// must check is_discarded() before reading keys.
nlohmann::json storedFile(const std::filesystem::path& dir) {
    return nlohmann::json::parse(std::ifstream(dir / "settings.json"), nullptr, false);
}

TEST(GameSettings, StoredValuesOutOfRangeReadAsTheDefaults) {
    resetProcessState();
    const auto dir = freshSaveDir("read");
    ASSERT_TRUE(Settings::Instance().open(dir.string()));
    const GameSettings plain = GameSettings::load();
    EXPECT_EQ(plain.musicVolume, GameSettings::kDefaultVolume);
    EXPECT_EQ(plain.language, I18n::Language::English);
    EXPECT_EQ(plain.battleSpeed, 1);
    EXPECT_TRUE(plain.confirmEndRound);
    // With nothing stored for confirmEndRound, the argument of load() decides it.
    EXPECT_FALSE(GameSettings::load(false).confirmEndRound);
    EXPECT_FALSE(plain.showGrid);

    // Both volumes accept 0 as a real value, distinct from nothing stored, while 130 and -5 fall
    // back to the default. battleSpeed is not a plain range: 4 is kept, yet 3, which lies between
    // two accepted speeds, reads as 1. A switch takes 0 or 1, so 7 leaves showGrid at its default,
    // off.
    struct Case {
        const char* key;
        int value;
        std::function<bool(const GameSettings&)> holds;
    } cases[] = {
        {"musicVolume", 30, [](const GameSettings& g) { return g.musicVolume == 30; }},
        {"musicVolume", 130, [](const GameSettings& g) { return g.musicVolume == GameSettings::kDefaultVolume; }},
        {"effectsVolume", -5, [](const GameSettings& g) { return g.effectsVolume == GameSettings::kDefaultVolume; }},
        {"effectsVolume", 0, [](const GameSettings& g) { return g.effectsVolume == 0; }},
        {"battleSpeed", 4, [](const GameSettings& g) { return g.battleSpeed == 4; }},
        {"battleSpeed", 3, [](const GameSettings& g) { return g.battleSpeed == 1; }},
        {"showGrid", 1, [](const GameSettings& g) { return g.showGrid; }},
        {"showGrid", 7, [](const GameSettings& g) { return !g.showGrid; }},
        {"confirmEndRound", 0, [](const GameSettings& g) { return !g.confirmEndRound; }},
    };
    // Each key is deleted after its check, so every row is read against defaults for all the other
    // settings.
    for (const Case& c : cases) {
        Settings::Instance().setInt(c.key, c.value);
        EXPECT_TRUE(c.holds(GameSettings::load())) << c.key << " " << c.value;
        Settings::Instance().deleteKey(c.key);
    }
    // An unknown code such as "fr" reads as English, the same as no stored language.
    for (auto [code, language] : {std::pair{"zh", I18n::Language::Chinese}, std::pair{"fr", I18n::Language::English}}) {
        Settings::Instance().setString("language", code);
        EXPECT_EQ(GameSettings::load().language, language) << code;
    }
    Settings::Instance().reset();
}

// A started battle with its interface and the settings panel already open. The two vectors record
// what the panel sends to the audio hook and to onChanged, in order, so a test can count the calls
// and look at the last one.
struct SettingsWorld : BattleWorld {
    std::unique_ptr<BattleUi> ui;
    std::filesystem::path dir = freshSaveDir("panel");
    PanelSettings* panel = nullptr;
    std::vector<std::pair<float, float>> volumes;
    std::vector<GameSettings> changes;
    SettingsWorld() {
        unit("100004", Ownner::Friendly, {0, 0, 0});
        unit("100004", Ownner::Enemy, {3, 0, 0});
        GameManager& gm = start();
        gm._computerPlays = false;
        EXPECT_TRUE(Settings::Instance().open(dir.string()));
        Settings::Instance().setInt("_goldNum", 1234);  // the progress shares the file
        GameSettings::setVolumes = [this](float m, float e) { volumes.push_back({m, e}); };
        ui = std::make_unique<BattleUi>(nullptr, 1280, 720);
        ui->install(gm);
        // The panel pointer is borrowed from the popup and stays null if this callback has not
        // run, hence the test's null check before use.
        ui->popups().open("Popups/PanelSettings", [this](ui::Popup& p) {
            panel = static_cast<PanelSettings*>(&p);
            panel->onChanged = [this](const GameSettings& s) { changes.push_back(s); };
        });
    }
    ~SettingsWorld() {
        // The hook is static and its lambda holds this fixture's address; left in place, a later
        // volume change would write into a destroyed object.
        GameSettings::setVolumes = nullptr;
        Settings::Instance().reset();
        I18n::Instance().reset();
    }
    // Refreshes the first text child of the button before reading it, so the label is in the
    // language set now. Gives an empty string if the button has no text.
    std::string endRoundLabel() {
        for (auto& c : ui->panelMain()._buttonEnd->children())
            if (auto* t = dynamic_cast<ui::Text*>(c.get())) {
                t->refreshText();
                return t->text;
            }
        return "";
    }
};

TEST(SettingsPanel, EveryChoiceIsStoredBesideTheProgressAndTakesEffectAtOnce) {
    SettingsWorld w;
    ASSERT_NE(w.panel, nullptr);
    EXPECT_EQ(w.endRoundLabel(), "End Round");
    for (const char* button :
         {"musicUp", "musicUp", "musicUp", "effectsDown", "langZhBtn", "speed4Btn", "gridBtn", "confirmBtn"})
        ASSERT_TRUE(w.ui->pressButton(button)) << button;
    // The volume stops at 100.
    EXPECT_EQ(w.panel->settings().musicVolume, 100);
    // Calling back() on an empty vector is undefined, so the test must stop here if the hook was
    // not called.
    ASSERT_FALSE(w.volumes.empty());
    // Volumes are whole percentages in the settings but fractions at the hook: 100 arrives as 1.0
    // and 70 as 0.7, music first.
    EXPECT_FLOAT_EQ(w.volumes.back().first, 1.0f);
    EXPECT_FLOAT_EQ(w.volumes.back().second, 0.7f);
    // One report for each of the eight presses; repeated presses of musicUp are not merged.
    EXPECT_EQ(w.changes.size(), 8u);
    // The battle screen and the panel itself speak Chinese at once.
    EXPECT_EQ(I18n::Instance().language(), I18n::Language::Chinese);
    EXPECT_EQ(w.endRoundLabel(), "结束回合");
    w.panel->_textTitle->refreshText();
    EXPECT_EQ(w.panel->_textTitle->text, "设置");

    // Parsed straight from disk, with no explicit save before it, to show that the presses
    // themselves wrote the file.
    const nlohmann::json stored = storedFile(w.dir);
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored["musicVolume"], 100);
    EXPECT_EQ(stored["effectsVolume"], 70);
    EXPECT_EQ(stored["language"], "zh");
    EXPECT_EQ(stored["battleSpeed"], 4);
    EXPECT_EQ(stored["showGrid"], 1);
    EXPECT_EQ(stored["confirmEndRound"], 0);
    // Storing a setting must keep the keys it does not own.
    EXPECT_EQ(stored["_goldNum"], 1234);
    // Read again, as the next launch reads them.
    const GameSettings again = GameSettings::load();
    EXPECT_EQ(again.language, I18n::Language::Chinese);
    EXPECT_EQ(again.battleSpeed, 4);
    EXPECT_TRUE(again.showGrid);

    ASSERT_TRUE(w.ui->pressButton("langEnBtn"));
    EXPECT_EQ(w.endRoundLabel(), "End Round");
    // From 70, twelve presses must end at exactly 0. A value below it would read back as the
    // default volume, as -5 does in the table above.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(w.ui->pressButton("effectsDown"));
    EXPECT_EQ(w.panel->settings().effectsVolume, 0);
}

}  // namespace
}  // namespace gw::test
