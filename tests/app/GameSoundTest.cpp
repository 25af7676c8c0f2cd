// The game's sound as a player meets it: level 1's opening played headless, with the recording
// backend writing down every effect and track started; headless runs and the simulator open
// no audio device; an audio device that cannot be opened is one warning line, never a stop.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Resources.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("gridwar-sound-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs a program with an environment in front; the exit status, the error output kept.
    int run(const std::string& env, const std::string& program, const std::string& args) {
        std::string cmd = env + " " + program + " " + args + " 2> '" + (dir / "err.txt").string() + "'";
        int rc = std::system(cmd.c_str());
        err = Resources::readFile((dir / "err.txt").string()).value_or("");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string save() const { return " --save '" + (dir / "save").string() + "'"; }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    fs::path dir;
    std::string err;
};

TEST_F(GameSoundTest, LevelOneOpeningSoundsInOrder) {
    // The script taps through the opening dialogue, taps an empty tile, walks four units and
    // buys one, then ends the round; the computer's tank drives up and fires.
    const std::string script = std::string(GRIDWAR_FIXTURES_DIR) + "/input/level1_opening.json";
    const fs::path log = dir / "sound.txt";
    ASSERT_EQ(run("SDL_AUDIODRIVER=dummy", GRIDWAR_APP_BIN,
                  "--headless --level 1 --size 320x180 --frames 900 --input '" + script + "' --sound-log '" +
                      log.string() + "'" + save()),
              0)
        << err;
    const std::vector<std::string> got = lines(Resources::readFile(log.string()).value_or(""));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), "music battle1");
    // Each expected line is found after the one before it.
    const std::vector<std::string> expected = {
        "effect dialogue_blip",  "effect ui_button",     "effect select",       "effect ui_button",
        "loop move_foot",        "loop-stop move_foot",  "effect ui_tap",       "effect select",
        "loop move_foot",        "loop-stop move_foot",  "effect select",       "loop move_wheels",
        "loop-stop move_wheels", "effect select",        "effect ui_panel",     "effect ui_button",
        "effect purchase",       "effect ui_button",     "effect round_banner", "loop move_tracks",
        "loop-stop move_tracks", "effect strike_cannon", "effect hit",
    };
    size_t at = 0;
    for (const std::string& want : expected) {
        while (at < got.size() && got[at] != want) ++at;
        ASSERT_LT(at, got.size()) << "\"" << want << "\" missing or out of order in:\n"
                                  << Resources::readFile(log.string()).value_or("");
        ++at;
    }
    // Every walk's sound stops when its walk ends.
    int loops = 0;
    for (const std::string& line : got)
        loops += line.rfind("loop ", 0) == 0 ? 1 : line.rfind("loop-stop ", 0) == 0 ? -1 : 0;
    EXPECT_EQ(loops, 0);
}

TEST_F(GameSoundTest, NoAudioDeviceHeadlessAndAFailedDeviceIsOneWarning) {
    // A driver that does not exist fails any attempt to open the device, loudly.
    const std::string noDevice = "SDL_AUDIODRIVER=no-such-driver SDL_VIDEODRIVER=dummy";
    ASSERT_EQ(run(noDevice, GRIDWAR_APP_BIN, "--headless --level 1 --size 160x90 --frames 5" + save()), 0) << err;
    EXPECT_EQ(err.find("sound"), std::string::npos) << err;
    ASSERT_EQ(run(noDevice, GRIDWAR_SIM_BIN, "run --level 1 --max-rounds 2 > /dev/null"), 0) << err;
    EXPECT_EQ(err.find("sound"), std::string::npos) << err;
    // A window whose sound cannot open plays on silent, after one line saying so.
    ASSERT_EQ(run(noDevice, GRIDWAR_APP_BIN, "--level 1 --size 160x90 --frames 5" + save()), 0) << err;
    ASSERT_EQ(lines(err).size(), 1u) << err;
    EXPECT_EQ(err.rfind("warning: sound: ", 0), 0u) << err;
    EXPECT_NE(err.find("the game plays silent"), std::string::npos) << err;
    // So does one whose sound files are missing, music and effects alike.
    ASSERT_EQ(run("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy", GRIDWAR_APP_BIN,
                  "--level 1 --size 160x90 --frames 60 --sound '" + (dir / "none").string() + "'" + save()),
              0)
        << err;
    EXPECT_EQ(lines(err).size(), 1u) << err;
}

}  // namespace
}  // namespace gw
