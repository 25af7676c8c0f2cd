#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Resources.h"
#include "tests/relay/RelayProcess.h"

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
        std::string message;     // how the line starts
        std::string ending = "";  // and, when given, how it ends
    };
    const Case cases[] = {
        {"--input '" + (dir / "bad.json").string() + "'",
         "gridwar: " + (dir / "bad.json").string() + ": event 0: \"tapTile\" must be [x, y] in whole tiles\n"},
        {"--input '" + (dir / "notjson.json").string() + "'",
         "gridwar: " + (dir / "notjson.json").string() + ":1: invalid JSON: syntax error while parsing object key"},
        {"--input '" + (dir / "deep.json").string() + "'",
         "gridwar: " + (dir / "deep.json").string() + ":2: arrays and objects nested deeper than 64 levels\n"},
        {"--size 640", "gridwar: --size: expected WxH, e.g. 1280x720, not \"640\"\n"},
        {"--ads-key 5e1f0a9", "gridwar: --ads-key: expected the 8 hexadecimal characters the ad service issued, not \"5e1f0a9\"\n"},
        // A level the campaign does not have is not played on another level's map.
        {"--level 99", "gridwar: ", "level99.tmx: no such level (99)\n"},
        {"--map '" + (dir / "none.tmx").string() + "'", "gridwar: " + (dir / "none.tmx").string() + ": "},
        {"--data '" + (dir / "nodata").string() + "'", "gridwar: " + (dir / "nodata").string() + "/config/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_EQ(err.compare(0, c.message.size(), c.message), 0) << err;
        if (!c.ending.empty()) EXPECT_TRUE(err.size() >= c.ending.size() && err.ends_with(c.ending)) << err;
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

// A level started from the world map: with an ad key a house card covers the battle as its
// screen opens and stays on top until it is closed; without one there is none; and the battle
// opens at the same frame either way.
TEST_F(GameProgramTest, AHouseCardShowsAsTheBattleOpensOnlyWhenOneIsReady) {
    write("in.json", R"([{"frame": 100, "tapButton": "startLvBtn"}, {"frame": 110, "tapButton": "_startBtn"},
                         {"frame": 300, "tapButton": "closeBtn"}])");
    struct Seen {
        int battleFrom = -1, cardFrom = -1, cardTo = -1;
    };
    auto play = [&](const std::string& key) {
        fs::remove_all(dir / "save");
        const fs::path moments = dir / "moments.jsonl";
        EXPECT_EQ(run(key + " --frames 320 --input '" + (dir / "in.json").string() + "' --moments '" + moments.string() +
                      "'"),
                  0)
            << err;
        Seen seen;
        std::ifstream in(moments);
        for (std::string line; std::getline(in, line);) {
            const auto m = nlohmann::json::parse(line);
            const int frame = m["frame"].get<int>();
            if (m["scene"] == "battle" && seen.battleFrom < 0) seen.battleFrom = frame;
            if (m["popup"] == "Popups/PanelHouseAd") {
                if (seen.cardFrom < 0) seen.cardFrom = frame;
                seen.cardTo = frame;
            }
        }
        return seen;
    };
    const Seen without = play("");
    const Seen with = play("--ads-key 5e1f0a9c");
    ASSERT_GT(without.battleFrom, 110);
    EXPECT_EQ(without.cardFrom, -1);
    EXPECT_EQ(with.battleFrom, without.battleFrom);
    EXPECT_EQ(with.cardFrom, with.battleFrom);
    EXPECT_EQ(with.cardTo, 299);  // until its Close
}

// The world map and its dialogs, from launch: a tap on the locked next level opens nothing; the
// current level's marker opens the start panel (closed, then opened again and started); the
// battle's World button leaves it loaded; its marker then offers "again": No resumes the same
// battle for free, Again starts it afresh through the start panel, for stamina.
TEST_F(GameProgramTest, TheWorldMapStartsLeavesResumesAndRestartsALevel) {
    nlohmann::json script = nlohmann::json::array();
    auto at = [&script](int frame, const char* kind, nlohmann::json value) {
        script.push_back({{"frame", frame}, {kind, std::move(value)}});
    };
    auto dumpAt = [&](int frame, const char* name) { at(frame, "dump", (dir / name).string()); };
    // The briefing's lines are tapped through after each start.
    auto briefing = [&](int from) {
        for (int f = from; f < from + 120; f += 10) at(f, "tapButton", "_btnNext");
    };
    at(5, "tapLevel", 2);
    at(10, "tapLevel", 1);
    at(14, "tapButton", "closeBtn");
    at(18, "tapLevel", 1);
    at(22, "tapButton", "_startBtn");
    briefing(100);
    dumpAt(400, "before.json");
    at(402, "tapButton", "worldBtn");
    at(470, "tapLevel", 1);
    at(481, "tapButton", "noBtn");
    dumpAt(560, "resumed.json");
    at(570, "tapButton", "worldBtn");
    at(640, "tapLevel", 1);
    at(650, "tapButton", "againBtn");
    at(654, "tapButton", "_startBtn");
    briefing(740);
    dumpAt(1000, "fresh.json");
    write("in.json", script.dump());
    const std::string moments = (dir / "moments.jsonl").string();
    ASSERT_EQ(run("--size 640x360 --input '" + (dir / "in.json").string() + "' --moments '" + moments + "'"), 0)
        << err;

    std::vector<nlohmann::json> frames;
    std::ifstream lines(moments);
    for (std::string line; std::getline(lines, line);) frames.push_back(nlohmann::json::parse(line));
    ASSERT_GT(frames.size(), 1000u);
    EXPECT_EQ(frames[8]["popup"], "");  // the locked level
    EXPECT_EQ(frames[12]["popup"], "Popups/PanelStart");
    EXPECT_EQ(frames[16]["popup"], "");
    EXPECT_EQ(frames[480]["popup"], "Popups/PanelAgain");
    EXPECT_EQ(frames[652]["popup"], "Popups/PanelStart");

    auto load = [this](const char* name) {
        return nlohmann::json::parse(Resources::readFile((dir / name).string()).value_or("{}"));
    };
    nlohmann::json before = load("before.json"), resumed = load("resumed.json"), fresh = load("fresh.json");
    for (auto* d : {&before, &resumed, &fresh}) {
        EXPECT_EQ((*d)["scene"], "battle");
        EXPECT_EQ((*d)["currentPlayIdx"], 1);
    }
    EXPECT_EQ(before["progress"]["tiLiNum"], 18);   // 20 less the start
    EXPECT_EQ(resumed["progress"]["tiLiNum"], 19);  // the world's point due at once; No is free
    EXPECT_EQ(fresh["progress"]["tiLiNum"], 17);    // Again costs the start again
    for (auto* d : {&before, &resumed, &fresh}) d->erase("progress");
    EXPECT_EQ(resumed, before);
    EXPECT_EQ(fresh, before);
}

// The start panel's hero button opens the hero panel over it: Cancel comes back to the start
// panel, OK with another hero chosen shows that hero there, and the level starts with it.
TEST_F(GameProgramTest, TheHeroChosenOnTheStartPanelLeadsTheLevel) {
    const nlohmann::json script = {{{"frame", 10}, {"tapLevel", 1}},
                                   {{"frame", 14}, {"tapButton", "heroBtn"}},
                                   {{"frame", 18}, {"tapButton", "_buttonCancel"}},
                                   {{"frame", 22}, {"tapButton", "heroBtn"}},
                                   {{"frame", 26}, {"tapButton", "dropDownItem"}},
                                   {{"frame", 30}, {"tapButton", "Item 2"}},
                                   {{"frame", 34}, {"tapButton", "_buttonOK"}},
                                   {{"frame", 38}, {"tapButton", "_startBtn"}},
                                   {{"frame", 90}, {"dump", (dir / "dump.json").string()}}};
    write("in.json", script.dump());
    const std::string moments = (dir / "moments.jsonl").string();
    ASSERT_EQ(run("--size 640x360 --input '" + (dir / "in.json").string() + "' --moments '" + moments + "'"), 0)
        << err;
    std::vector<nlohmann::json> frames;
    std::ifstream lines(moments);
    for (std::string line; std::getline(lines, line);) frames.push_back(nlohmann::json::parse(line));
    ASSERT_GT(frames.size(), 90u);
    EXPECT_EQ(frames[16]["popup"], "Popups/PanelHero");
    EXPECT_EQ(frames[20]["popup"], "Popups/PanelStart");  // Cancel: back to the start panel
    EXPECT_EQ(frames[36]["popup"], "Popups/PanelStart");  // OK: back to it with the hero
    auto dump = nlohmann::json::parse(Resources::readFile((dir / "dump.json").string()).value_or("{}"));
    EXPECT_EQ(dump["scene"], "battle");
    EXPECT_EQ(dump["sides"][0]["hero"], "Hero2") << dump["sides"][0].dump();
}

// A person's game online against a computer client through the relay started here: the wait
// panel shows until the relay pairs the two, the room label names the room and the person's
// side, the computer client's first turn arrives and is applied, and the person's turn comes.
TEST_F(GameProgramTest, APersonPlaysOnlineAgainstAComputerClient) {
    test::RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    // The computer client comes first (it plays side 0, Friendly) and plays until the person leaves.
    const std::string sim = std::string(GRIDWAR_SIM_BIN) + " online --server " + server +
                            " --level 1 --seed 1 --max-rounds 3 --device-id cpu --dump '" +
                            (dir / "cpu.json").string() + "' > /dev/null 2> '" + (dir / "cpu.txt").string() + "' &";
    ASSERT_EQ(std::system(sim.c_str()), 0);
    // The dump is taken late: on a loaded machine the computer client's turn takes a while
    // to come through, and the person's side waits for it however long that is.
    nlohmann::json script = {{{"frame", 2400}, {"dump", (dir / "person.json").string()}}};
    for (int f = 100; f < 220; f += 10) script.push_back({{"frame", f}, {"tapButton", "_btnNext"}});
    write("in.json", script.dump());
    const std::string moments = (dir / "moments.jsonl").string();
    ASSERT_EQ(run("--size 320x180 --online --server " + server + " --level 1 --device-id person --input '" +
                  (dir / "in.json").string() + "' --moments '" + moments + "'"),
              0)
        << err;
    std::vector<nlohmann::json> frames;
    std::ifstream lines(moments);
    for (std::string line; std::getline(lines, line);) frames.push_back(nlohmann::json::parse(line));
    ASSERT_GT(frames.size(), 2400u);
    EXPECT_EQ(frames[2]["popup"], "Popups/PanelNetWait");
    auto dump = nlohmann::json::parse(Resources::readFile((dir / "person.json").string()).value_or("{}"));
    EXPECT_EQ(dump["turn"], 1) << err;  // Enemy: the computer's Friendly turn came through the relay
    EXPECT_EQ(dump["round"], 2);
    EXPECT_NE(relay.log().find("room 1 complete"), std::string::npos) << relay.log();
}

// The script of a battle started from the world map: level 1's start panel, the briefing
// tapped through, the round ended at frame 400 (the computer then plays its turn).
nlohmann::json levelOneFromTheWorld() {
    nlohmann::json script = {{{"frame", 30}, {"tapLevel", 1}}, {{"frame", 41}, {"tapButton", "_startBtn"}}};
    for (int f = 100; f < 220; f += 10) script.push_back({{"frame", f}, {"tapButton", "_btnNext"}});
    script.push_back({{"frame", 400}, {"tapButton", "_buttonEnd"}});
    return script;
}

// Closing the game in the middle of a battle and launching it again: the world map offers the
// battle's level ("again" panel) and No replays its log to the very state it was closed in.
// The same log played back with --replay ends in that state too.
TEST_F(GameProgramTest, ABattleClosedMidwayResumesInTheSameState) {
    nlohmann::json first = levelOneFromTheWorld();
    first.push_back({{"frame", 1400}, {"dump", (dir / "closed.json").string()}});
    write("first.json", first.dump());
    ASSERT_EQ(run("--size 320x180 --input '" + (dir / "first.json").string() + "'"), 0) << err;
    ASSERT_TRUE(fs::exists(dir / "save" / "battle.json"));
    // The log plays back on screen to the same battle.
    fs::copy_file(dir / "save" / "battle.json", dir / "log.json");
    ASSERT_EQ(run("--size 320x180 --replay '" + (dir / "log.json").string() + "' --dump '" +
                  (dir / "played.json").string() + "'"),
              0)
        << err;

    const nlohmann::json second = {{{"frame", 20}, {"dump", (dir / "offered.json").string()}},
                                   {{"frame", 21}, {"tapButton", "noBtn"}},
                                   {{"frame", 120}, {"dump", (dir / "resumed.json").string()}}};
    write("second.json", second.dump());
    const std::string moments = (dir / "moments.jsonl").string();
    ASSERT_EQ(run("--size 320x180 --input '" + (dir / "second.json").string() + "' --moments '" + moments + "'"), 0)
        << err;
    auto load = [this](const char* name) {
        return nlohmann::json::parse(Resources::readFile((dir / name).string()).value_or("{}"));
    };
    nlohmann::json closed = load("closed.json"), offered = load("offered.json"), resumed = load("resumed.json");
    EXPECT_EQ(offered["scene"], "world");
    EXPECT_EQ(offered["currentPlayIdx"], 1);
    std::ifstream lines(moments);
    std::string line;
    for (int i = 0; i <= 20 && std::getline(lines, line); ++i) {
    }
    EXPECT_EQ(nlohmann::json::parse(line)["popup"], "Popups/PanelAgain");
    EXPECT_EQ(resumed["scene"], "battle");
    // The stamina timer moved on meanwhile; the battle did not.
    nlohmann::json played = load("played.json");
    for (auto* d : {&closed, &resumed, &played}) d->erase("progress");
    EXPECT_EQ(resumed, closed);
    for (const char* key : {"scene", "currentPlayIdx"}) {
        played.erase(key);
        closed.erase(key);
    }
    EXPECT_EQ(played, closed);
}

// The game killed (SIGKILL) at moments of a battle started from the world map: every launch
// after it comes up, and when a battle log was left, its battle is offered and resumes.
TEST_F(GameProgramTest, AGameKilledAtAnyMomentComesBackWithItsBattle) {
    write("first.json", levelOneFromTheWorld().dump());
    const nlohmann::json second = {{{"frame", 21}, {"tapButton", "noBtn"}},
                                   {{"frame", 100}, {"dump", (dir / "after.json").string()}}};
    write("second.json", second.dump());
    for (const char* when : {"0.5", "1.5", "3", "5"}) {
        fs::remove_all(dir / "save");
        std::string cmd = "timeout -s KILL " + std::string(when) + " " + GRIDWAR_APP_BIN +
                          " --headless --size 320x180 --save '" + (dir / "save").string() + "' --input '" +
                          (dir / "first.json").string() + "' 2>/dev/null";
        std::system(cmd.c_str());
        const bool logged = fs::exists(dir / "save" / "battle.json");
        ASSERT_EQ(run("--size 320x180 --input '" + (dir / "second.json").string() + "'"), 0) << when << ": " << err;
        auto after = nlohmann::json::parse(Resources::readFile((dir / "after.json").string()).value_or("{}"));
        if (logged) {
            EXPECT_EQ(after["scene"], "battle") << when << ": " << err;
            EXPECT_EQ(after["currentPlayIdx"], 1) << when;
        } else {
            EXPECT_EQ(after["scene"], "world") << when;
        }
    }
}

// A whole battle played through the program: some 16,000 frames drawn in software. The
// suite name ends in SlowTest, which labels it "slow" in CTest (tests/CMakeLists.txt).
class GameProgramSlowTest : public GameProgramTest {
protected:
    // A program started in the background is killed when the test ends before it has: a test
    // that fails early must not leave it running (it would hold the test's output open).
    struct StopWhenDone {
        fs::path pidFile, rcFile;
        ~StopWhenDone() {
            if (fs::exists(rcFile)) return;
            const std::string pid = Resources::readFile(pidFile.string()).value_or("");
            if (const int p = std::atoi(pid.c_str()); p > 0) ::kill(p, SIGKILL);
        }
    };
};

// Two persons on two devices: two game programs through the relay started here, each playing
// its side by plain taps (the end-round button only shows in its own turn); both battles end,
// and in the same state. With seed 7 the first device's artillery strikes from where it stands
// in its third turn: that strike has to reach the other device as well.
TEST_F(GameProgramSlowTest, TwoPersonsPlayOneBattleOnTwoDevices) {
    test::RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    auto person = [&](const std::string& who) {
        return std::string(GRIDWAR_APP_BIN) + " --headless --size 320x180 --save '" + (dir / who).string() +
               "' --online --server " + server + " --level 1 --seed 7 --device-id " + who + " --play-by-taps '" +
               (dir / (who + "-taps.json")).string() + "' --dump '" + (dir / (who + ".json")).string() + "' 2> '" +
               (dir / (who + ".txt")).string() + "'";
    };
    const std::string first = "(" + person("first") + " & echo $! > '" + (dir / "first.pid").string() +
                              "'; wait $!; echo $? > '" + (dir / "first.rc").string() + "') &";
    ASSERT_EQ(std::system(first.c_str()), 0);
    const StopWhenDone stopFirst{dir / "first.pid", dir / "first.rc"};
    ASSERT_TRUE(relay.waitForLog("room 1 opened by", std::chrono::seconds(20))) << relay.log();
    const int rc = std::system(person("second").c_str());
    for (int i = 0; i < 1200 && !fs::exists(dir / "first.rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto text = [this](const std::string& name) { return Resources::readFile((dir / name).string()).value_or(""); };
    ASSERT_TRUE(fs::exists(dir / "first.rc"));
    EXPECT_EQ(text("first.rc"), "0\n") << text("first.txt");
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << text("second.txt");
    const auto a = nlohmann::json::parse(text("first.json"), nullptr, false);
    const auto b = nlohmann::json::parse(text("second.json"), nullptr, false);
    ASSERT_TRUE(a.is_object() && b.is_object()) << text("first.txt") << text("second.txt");
    EXPECT_TRUE(a["isOver"].get<bool>()) << a.dump();
    EXPECT_EQ(a["actors"], b["actors"]);
    EXPECT_EQ(a["sides"], b["sides"]);
    EXPECT_EQ(a["round"], b["round"]);
    for (const char* who : {"first.txt", "second.txt"}) EXPECT_EQ(text(who).find("out of sync"), std::string::npos);
}

// A person against a computer client: the game is killed (SIGKILL) in the middle of the battle
// and started again on the same level. It goes back to its seat, rebuilds the battle from the
// room's log behind the wait panel and plays on by taps; both battles end in the same state and
// the room file is gone. The computer ends its first turn while the briefing still shows: the
// turn change waits for the dialogue, which the tap player still has to tap through.
TEST_F(GameProgramSlowTest, AGameKilledInTheMiddleOfAnOnlineBattleRebuildsItAndPlaysOn) {
    test::RelayProcess relay;
    ASSERT_NE(relay.port(), 0) << relay.log();
    const std::string server = "ws://127.0.0.1:" + std::to_string(relay.port());
    const std::string sim = "(" + std::string(GRIDWAR_SIM_BIN) + " --verbose online --server " + server +
                            " --level 1 --seed 7 --device-id cpu --wait 600 --dump '" + (dir / "cpu.json").string() +
                            "' > /dev/null 2> '" + (dir / "cpu.txt").string() + "' & echo $! > '" +
                            (dir / "cpu.pid").string() + "'; wait $!; echo $? > '" + (dir / "cpu.rc").string() + "') &";
    ASSERT_EQ(std::system(sim.c_str()), 0);
    const StopWhenDone stopSim{dir / "cpu.pid", dir / "cpu.rc"};
    ASSERT_TRUE(relay.waitForLog("room 1 opened by", std::chrono::seconds(20))) << relay.log();
    auto person = [&](const std::string& taps, const std::string& dump) {
        return std::string(GRIDWAR_APP_BIN) + " --headless --size 320x180 --save '" + (dir / "save").string() +
               "' --online --server " + server + " --level 1 --seed 7 --device-id me --play-by-taps '" +
               (dir / taps).string() + "' --dump '" + (dir / dump).string() + "'";
    };
    auto text = [this](const std::string& name) { return Resources::readFile((dir / name).string()).value_or(""); };
    // The first run is killed well into the battle: once the computer has seen it end two turns
    // (its own commands have gone out by then), however slow the machine is.
    const std::string first = "(" + person("taps1.json", "me1.json") + " 2> '" +
                              (dir / "me1.txt").string() + "' & echo $! > '" + (dir / "me1.pid").string() +
                              "'; wait $!; echo $? > '" + (dir / "me1.rc").string() + "') &";
    ASSERT_EQ(std::system(first.c_str()), 0);
    {
        const StopWhenDone stopFirst{dir / "me1.pid", dir / "me1.rc"};
        auto turnsEnded = [&] {
            const std::string log = text("cpu.txt");
            size_t n = 0;
            for (size_t at = log.find("\"uuid\":\"me\",\"type\":\"RoundEnd\""); at != std::string::npos;
                 at = log.find("\"uuid\":\"me\",\"type\":\"RoundEnd\"", at + 1))
                ++n;
            return n;
        };
        for (int i = 0; i < 3000 && turnsEnded() < 2 && !fs::exists(dir / "me1.rc"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_GE(turnsEnded(), 2u) << text("me1.txt") << text("cpu.txt");
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    for (int i = 0; i < 100 && !fs::exists(dir / "me1.rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(dir / "save" / "online-room.json"));
    const int rc = std::system(("timeout 600 " + person("taps2.json", "me2.json") + " 2> '" +
                                (dir / "me2.txt").string() + "'")
                                   .c_str());
    for (int i = 0; i < 600 && !fs::exists(dir / "cpu.rc"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(relay.log().find("device me) is back after seq 0"), std::string::npos) << relay.log();
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 0) << text("me2.txt");
    EXPECT_EQ(text("cpu.rc"), "0\n") << text("cpu.txt");
    const auto me = nlohmann::json::parse(text("me2.json"), nullptr, false);
    const auto cpu = nlohmann::json::parse(text("cpu.json"), nullptr, false);
    ASSERT_TRUE(me.is_object() && cpu.is_object()) << text("me2.txt") << text("cpu.txt");
    EXPECT_TRUE(me["isOver"].get<bool>()) << me.dump();
    EXPECT_EQ(me["actors"], cpu["actors"]);
    EXPECT_EQ(me["sides"], cpu["sides"]);
    EXPECT_EQ(me["round"], cpu["round"]);
    EXPECT_FALSE(fs::exists(dir / "save" / "online-room.json"));
    for (const char* who : {"me2.txt", "cpu.txt"}) EXPECT_EQ(text(who).find("out of sync"), std::string::npos);
}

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

// From launch, as a new player would: the world map, level 1's marker, the start panel, level 1
// won by taps, the result's Back. The world map then has level 2 open and the win paid (gold
// 101; stamina 20 - 2 + 1, and the point due at once on the level select brings it back to 20),
// in the dump and in the stored settings; a second launch reads the same progress.
TEST_F(GameProgramSlowTest, FromLaunchLevelOneIsWonAndTheProgressIsKept) {
    write("in.json", "[{\"frame\": 10, \"tapLevel\": 1}, {\"frame\": 40, \"tapButton\": \"_startBtn\"}]");
    const std::string end = (dir / "end.json").string(), again = (dir / "again.json").string();
    ASSERT_EQ(run("--size 160x90 --input '" + (dir / "in.json").string() + "' --play-by-taps '" +
                  (dir / "taps.json").string() + "' --dump '" + end + "'"),
              0)
        << err;
    auto dump = nlohmann::json::parse(Resources::readFile(end).value_or("{}"));
    EXPECT_EQ(dump["scene"], "world");
    EXPECT_EQ(dump["currentPlayIdx"], -1);
    const nlohmann::json progress = dump["progress"];
    EXPECT_EQ(progress["currentLv"], 2);
    EXPECT_EQ(progress["goldNum"], 101);
    EXPECT_EQ(progress["tiLiNum"], 20);
    auto stored = nlohmann::json::parse(Resources::readFile((dir / "save" / "settings.json").string()).value_or("{}"));
    EXPECT_EQ(stored["_currentLv"], 2);
    EXPECT_EQ(stored["_goldNum"], 101);
    EXPECT_EQ(stored["_tiLiNum"], 20);

    ASSERT_EQ(run("--size 160x90 --frames 8 --dump '" + again + "'"), 0) << err;
    auto relaunched = nlohmann::json::parse(Resources::readFile(again).value_or("{}"));
    EXPECT_EQ(relaunched["scene"], "world");
    EXPECT_EQ(relaunched["progress"]["currentLv"], 2);
    EXPECT_EQ(relaunched["progress"]["goldNum"], 101);
    EXPECT_EQ(relaunched["progress"]["tiLiNum"], 20);
    EXPECT_EQ(relaunched["progress"]["deviceUuid"], progress["deviceUuid"]);
}

}  // namespace
}  // namespace gw
