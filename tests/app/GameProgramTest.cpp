#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

class GameProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gridwar-app-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs the game program; returns its exit status and keeps its error output.
    int run(const std::string& args) {
        std::string cmd = std::string(GRIDWAR_APP_BIN) + " --headless --save '" + (dir / "save").string() + "' " +
                          args + " 2> '" + (dir / "err.txt").string() + "'";
        int rc = std::system(cmd.c_str());
        err = Resources::readFile((dir / "err.txt").string()).value_or("");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    bool isPng(const fs::path& p) {
        auto text = Resources::readFile(p.string());
        return text && text->size() > 8 && text->compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
    std::string err;
};

TEST_F(GameProgramTest, HeadlessRunWritesTheScriptedAndTheFinalScreenshots) {
    const std::string map = std::string(GRIDWAR_FIXTURES_DIR) + "/maps/small.tmx";
    write("in.json", "[{\"frame\": 1, \"screenshot\": \"" + (dir / "mid.png").string() +
                         "\"}, {\"frame\": 0, \"tapScreen\": [10, 10]}]");
    EXPECT_EQ(run("--map " + map + " --size 320x200 --frames 3 --seed 5 --input '" + (dir / "in.json").string() +
                  "' --screenshot '" + (dir / "last.png").string() + "'"),
              0)
        << err;
    EXPECT_TRUE(isPng(dir / "mid.png"));
    EXPECT_TRUE(isPng(dir / "last.png"));
}

TEST_F(GameProgramTest, UnusableInputIsOneErrorLineAndStatusTwo) {
    write("bad.json", "[{\"frame\": 3, \"tapTile\": [1]}]");
    write("notjson.json", "[{");
    // A script nested 100,000 deep is refused before it is built.
    write("deep.json", "[{\"frame\": 3,\n\"tapTile\": " + std::string(100000, '[') + std::string(100000, ']') + "}]");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"--input '" + (dir / "bad.json").string() + "'",
         "gridwar: " + (dir / "bad.json").string() + ": event 0: \"tapTile\" must be [x, y] in whole tiles\n"},
        {"--input '" + (dir / "notjson.json").string() + "'",
         "gridwar: " + (dir / "notjson.json").string() + ":1: invalid JSON: syntax error while parsing object key"},
        {"--input '" + (dir / "deep.json").string() + "'",
         "gridwar: " + (dir / "deep.json").string() + ":2: arrays and objects nested deeper than 64 levels\n"},
        {"--size 640", "gridwar: --size: expected WxH, e.g. 1280x720, not \"640\"\n"},
        {"--map '" + (dir / "none.tmx").string() + "'", "gridwar: " + (dir / "none.tmx").string() + ": "},
        {"--data '" + (dir / "nodata").string() + "'", "gridwar: " + (dir / "nodata").string() + "/config/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_EQ(err.compare(0, c.message.size(), c.message), 0) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

// Without its font file the game still runs and draws; it says so in one warning line.
TEST_F(GameProgramTest, AMissingFontIsOneWarningLineAndTheRunGoesOn) {
    const std::string map = std::string(GRIDWAR_FIXTURES_DIR) + "/maps/small.tmx";
    const std::string font = (dir / "no-font.ttc").string();
    EXPECT_EQ(run("--map " + map + " --size 320x200 --frames 3 --font '" + font + "' --screenshot '" +
                  (dir / "shot.png").string() + "'"),
              0)
        << err;
    EXPECT_TRUE(isPng(dir / "shot.png"));
    EXPECT_EQ(err.rfind("warning: font " + font + ": ", 0), 0u) << err;
    EXPECT_NE(err.find("built-in letters"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The world map shows with --world; tapLevel taps a marker: an open level is chosen, the next
// one is locked, one beyond it is not shown and not hit.
TEST_F(GameProgramTest, WorldMapTapsReportTheLevelUnderTheFinger) {
    write("in.json",
          "[{\"frame\": 2, \"tapLevel\": 3}, {\"frame\": 6, \"tapLevel\": 4},"
          " {\"frame\": 10, \"tapLevel\": 9}, {\"frame\": 14, \"tapLevel\": 1}]");
    const std::string out = (dir / "out.txt").string();
    EXPECT_EQ(run("--world --current-level 3 --size 640x360 --input '" + (dir / "in.json").string() +
                  "' --screenshot '" + (dir / "world.png").string() + "' > '" + out + "'"),
              0)
        << err;
    EXPECT_EQ(Resources::readFile(out).value_or(""),
              "world map: level 3 chosen\nworld map: level 4 is locked\nworld map: level 1 chosen\n");
    EXPECT_TRUE(isPng(dir / "world.png"));
}

// A whole battle played through the program: some 16,000 frames drawn in software. The
// suite name ends in SlowTest, which labels it "slow" in CTest (tests/CMakeLists.txt).
class GameProgramSlowTest : public GameProgramTest {};

// Level 1 from the first briefing to the result, played only by taps on tiles and buttons;
// the taps written down replay as an input script to the same battle and the same win. The
// screen is small to keep the drawing cheap: taps name tiles and buttons, not pixels.
TEST_F(GameProgramSlowTest, APersonWinsLevelOneByTapsAndTheTapsReplayTheWin) {
    const std::string taps = (dir / "taps.json").string(), replay = (dir / "replay.json").string();
    ASSERT_EQ(run("--level 1 --size 160x90 --play-by-taps '" + taps + "'"), 0) << err;
    auto recorded = nlohmann::json::parse(Resources::readFile(taps).value_or("[]"));
    ASSERT_GT(recorded.size(), 10u);
    EXPECT_EQ(recorded[0]["tapButton"], "_btnNext");  // the briefing comes first
    const int last = recorded.back()["frame"].get<int>();
    recorded.push_back({{"frame", last + 200}, {"dump", (dir / "dump.json").string()}});
    write("replay.json", recorded.dump());
    ASSERT_EQ(run("--level 1 --size 160x90 --input '" + replay + "'"), 0) << err;
    auto dump = nlohmann::json::parse(Resources::readFile((dir / "dump.json").string()).value_or("{}"));
    EXPECT_EQ(dump["isOver"], true);
    EXPECT_EQ(dump["winner"], "Friendly");
}

}  // namespace
}  // namespace gw
