/*
 * Exercises the key-value store that Settings keeps as settings.json in a folder, checking both
 * the values it returns and the exact bytes on disk. The usual path is open(), some changes, then
 * reset() and open() again, so that the values must come back from the file. Damaged files are
 * planted directly, past the store, to see how open() recovers. Settings is a singleton, so the
 * fixture resets it around a test and gives the test a folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "tests/ProcessState.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep test processes running at the same time out of
        // one another's folders.
        dir = fs::temp_directory_path() / ("gridwar-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind if it ended before
        // TearDown.
        fs::remove_all(dir);
        test::resetProcessState();
    }
    void TearDown() override {
        test::resetProcessState();  // the store no longer points into the folder removed next
        fs::remove_all(dir);
    }
    void writeFile(const std::string& text) {
        fs::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before a following open() reads it.
        std::ofstream(dir / "settings.json") << text;
    }
    Settings& s = Settings::Instance();
    fs::path dir;
};

TEST_F(SettingsTest, EveryChangeIsOnDiskAtOnceAndReadsBack) {
    ASSERT_TRUE(s.open((dir / "sub").string()));  // created when missing
    EXPECT_EQ(s.getInt("_goldNum", 7), 7);
    s.setInt("_goldNum", 1200);
    s.setString("game_uuid", "a-b-c");
    s.setInt("_currentLv", 3);
    s.deleteKey("_currentLv");
    EXPECT_FALSE(fs::exists(dir / "sub" / "settings.json.tmp"));
    auto text = Resources::readFile((dir / "sub" / "settings.json").string());
    ASSERT_TRUE(text);
    // The whole text is compared, so the layout is fixed too: two-space indents, bare numbers,
    // quoted texts and a final newline. The deleted key leaves no trace.
    EXPECT_EQ(*text, "{\n  \"_goldNum\": 1200,\n  \"game_uuid\": \"a-b-c\"\n}\n");

    s.reset();
    ASSERT_TRUE(s.open((dir / "sub").string()));
    EXPECT_EQ(s.getInt("_goldNum"), 1200);
    EXPECT_EQ(s.getString("game_uuid"), "a-b-c");
    EXPECT_FALSE(s.hasKey("_currentLv"));
    // A key read as the other kind gives the fallback.
    EXPECT_EQ(s.getInt("game_uuid", -1), -1);
    EXPECT_EQ(s.getString("_goldNum", "none"), "none");
    // Reopening after the reset shows that the deletion reached the disk and not just the memory.
    s.deleteAll();
    s.reset();
    s.open((dir / "sub").string());
    EXPECT_FALSE(s.hasKey("_goldNum"));
}

TEST_F(SettingsTest, ADamagedFileIsSetAsideWithOneWarningAndDefaultsApply) {
    struct Case {
        std::string text;
        std::string problem;
    };
    // The order matters, since the folder is not emptied between cases and the number of files set
    // aside grows. In the size case the text value alone is 1 MiB, and the 9 characters around it
    // push the file over the limit. In the last case the key holds an escaped line break after 200
    // letters; the message quotes 80 of them, so it stays short and on one line.
    const Case cases[] = {
        {"{\"_goldNum\": 12",
         "line 1: invalid JSON: syntax error while parsing object - unexpected end of input; expected '}'"},
        {"[1, 2]", "not a JSON object"},
        {"{\"_goldNum\": 1.5}", "key \"_goldNum\" is neither a whole number nor a text"},
        {"{\"a\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "line 2: arrays and objects nested deeper than 64 levels"},
        {"{\"a\": \"" + std::string(1 << 20, 'x') + "\"}", "the file is larger than 1 MiB"},
        {"{\"" + std::string(200, 'k') + "\\nk\": 1.5}",
         "key \"" + std::string(80, 'k') + "...\" is neither a whole number nor a text"},
    };
    int n = 0;
    for (const auto& c : cases) {
        writeFile(c.text);
        Log::setQuiet(true);
        Log::startCapture();
        // The store is still open from the previous round and holds gold 9; open() must drop that,
        // or the fallback 5 expected below would not come back.
        ASSERT_TRUE(s.open(dir.string()));
        auto lines = Log::stopCapture();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0].level, Log::Level::Warning);
        // The first damaged file becomes settings.json.bad, the next settings.json.bad.1, then .2,
        // so an earlier kept file is not overwritten.
        std::string kept = (dir / "settings.json.bad").string() + (n ? "." + std::to_string(n) : "");
        EXPECT_EQ(lines[0].text, "settings: " + (dir / "settings.json").string() + ": " + c.problem +
                                     "; starting from defaults (the old file is kept as " + kept + ")");
        EXPECT_EQ(Resources::readFile(kept).value_or(""), c.text);  // not lost
        EXPECT_EQ(s.getInt("_goldNum", 5), 5);
        s.setInt("_goldNum", 9);  // a fresh store is written
        EXPECT_EQ(Resources::readFile((dir / "settings.json").string()).value_or(""), "{\n  \"_goldNum\": 9\n}\n");
        ++n;
    }
}

TEST_F(SettingsTest, DefaultFolderFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv() calls below may invalidate the pointer from getenv().
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(Settings::defaultDirectory(), "/tmp/xdg-test/gridwar");
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
    EXPECT_EQ(Settings::defaultDirectory(), std::string(std::getenv("HOME")) + "/.local/share/gridwar");
    // The environment belongs to the whole process, so later tests would otherwise see the
    // relative path.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SettingsTest, AnUnusableFolderIsReported) {
    fs::create_directories(dir);
    // A plain file stands where a folder is needed, so open() can neither create nor use it.
    std::ofstream(dir / "file") << "x";
    Log::setQuiet(true);
    EXPECT_FALSE(s.open((dir / "file").string()));
    s.setInt("k", 1);  // kept in memory, nothing written
    EXPECT_EQ(s.getInt("k"), 1);
}

}  // namespace
}  // namespace gw
