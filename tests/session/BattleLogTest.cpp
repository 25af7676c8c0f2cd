// The battle log: a battle written down while it is played (by the computer on both sides, or by
// commands as a person gives them) replays in a fresh process to the state it was in when the log
// was last written; a log cut short by a crash loads without its torn last line, a damaged one is
// refused naming the line, and a replay that leaves the logged state stops at that command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "frontend/panels/BattleUi.h"
#include "online/CommandMessage.h"
#include "platform/DurableFile.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "scripting/TaskManager.h"
#include "session/BattleLog.h"
#include "session/BattleReplay.h"
#include "session/BattleSession.h"
#include "tests/ProcessState.h"
#include "tests/tools/SimRunner.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// A recording: the log's file, and the state dump at the moment each line was written.
struct Recording {
    std::string path;
    std::vector<std::string> dumps;
};

class BattleLogTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetProcessState(); }
    void TearDown() override { test::resetProcessState(); }

    static std::string logPath(const std::string& name) { return test::simTempPath("battlelog_" + name); }

    static void startRecording(BattleLog& log, BattleSession& session, Recording& rec) {
        ASSERT_EQ(log.create(rec.path, BattleLogHeader::of(session)), std::nullopt);
        log.onWritten = [&rec](const BattleLogEntry& e) {
            rec.dumps.push_back(stateDumpText());
            EXPECT_EQ(e.hash, fnv1a64(rec.dumps.back()));
        };
        log.record(session);
    }

    // The computer plays level 2 on both sides (the player having chosen a hero) until the
    // given round, then on for some frames into that turn; the log is left as a kill leaves
    // it: the command being played out then is not written.
    static Recording recordComputerBattle(int untilRound, int framesMore) {
        Recording rec{logPath("computer.json")};
        auto& gm = GameManager::Instance();
        gm.clearHero();
        gm.addHero(Hero::Hero2);
        BattleSession session;
        BattleSession::Options options;
        options.personPlaysFriendly = false;
        options.seed = 3;
        options.level = 2;
        EXPECT_EQ(session.open(BattleSession::levelPath(2), options), std::nullopt);
        BattleUi ui(nullptr, 1280, 720);
        ui.install(gm);
        BattleLog log;
        startRecording(log, session, rec);
        gm.gameStartTrigger();
        startComputerTurnIfDue();
        for (int f = 0; f < 60 * 600 && !gm._isOver && gm._round < untilRound; ++f)
            session.frame(BattleSession::kFrameSeconds);
        for (int f = 0; f < framesMore; ++f) session.frame(BattleSession::kFrameSeconds);
        EXPECT_EQ(gm._round, untilRound);
        EXPECT_TRUE(log.hasPending());
        EXPECT_EQ(log.commandCount(), rec.dumps.size());
        return rec;
    }

    // Level 1 as the game plays it for a person: the dialogues wait for clicks (one every
    // half second), the computer waits behind them, the person ends each turn once the battle
    // is still; until the given round.
    static Recording recordPersonAgainstComputer(int untilRound) {
        Recording rec{logPath("clicks.json")};
        auto& gm = GameManager::Instance();
        BattleSession session;
        BattleSession::Options options;
        options.seed = 5;
        options.level = 1;
        options.autoAdvance = false;
        EXPECT_EQ(session.open(BattleSession::levelPath(1), options), std::nullopt);
        BattleUi ui(nullptr, 1280, 720);
        ui.install(gm);
        ui.bannerWaitsForDialogue = true;
        AIPlayer::holdTurn = [] { return !TaskManager::Instance().dialogues().empty(); };
        BattleLog log;
        startRecording(log, session, rec);
        gm.gameStartTrigger();
        int clicks = 0;
        for (int f = 0; f < 60 * 900 && !gm._isOver && gm._round < untilRound; ++f) {
            session.frame(BattleSession::kFrameSeconds);
            ui.update();
            if (f % 30 != 0) continue;
            if (TaskManager::Instance().clickDialogue())
                ++clicks;
            else if (gm.isMyTurn() && session.settled())
                gm.endCurrentRound();
        }
        AIPlayer::holdTurn = nullptr;
        EXPECT_EQ(gm._round, untilRound);
        EXPECT_GT(clicks, 0);
        log.stopRecording();
        return rec;
    }

    // The fixture's commands given one by one on the actions map, as a person's taps give them.
    static Recording recordFixtureCommands() {
        Recording rec{logPath("person.json")};
        BattleSession session;
        EXPECT_EQ(session.open(std::string(GRIDWAR_FIXTURES_DIR) + "/maps/actions.tmx", BattleSession::Options{}),
                  std::nullopt);
        auto commands = readCommandFile(std::string(GRIDWAR_FIXTURES_DIR) + "/commands/actions.json");
        EXPECT_TRUE(commands.ok());
        if (!commands.ok()) return rec;
        BattleLog log;
        startRecording(log, session, rec);
        auto& gm = GameManager::Instance();
        gm._computerPlays = false;
        gm.gameStartTrigger();
        for (const CommandMessage& c : *commands) EXPECT_EQ(session.applyCommand(c), std::nullopt);
        log.stopRecording();
        EXPECT_EQ(log.commandCount(), commands->size());
        EXPECT_EQ(log.lastHash(), stateDumpHash());
        return rec;
    }

    // The log replayed in a fresh process state: the fault, or the dump it ends in.
    static std::string replay(const std::string& path, std::optional<ReplayFault>* fault = nullptr) {
        test::resetProcessState();
        auto data = BattleLog::load(path);
        EXPECT_TRUE(data.ok()) << data.error().message();
        if (!data.ok()) return "";
        BattleSession session;
        auto f = replayBattleLog(session, *data, path);
        if (fault) *fault = f;
        EXPECT_TRUE(fault || !f) << f->message;
        return stateDumpText();
    }
};

TEST_F(BattleLogTest, ARecordedBattleReplaysToTheStateOfItsLastLine) {
    struct Case {
        const char* name;
        Recording (*record)();
        size_t atLeast;  // commands the recording must hold
    };
    const Case cases[] = {
        {"the computer on both sides, cut off mid-turn", [] { return recordComputerBattle(10, 137); }, 40},
        {"a person's commands of every kind", [] { return recordFixtureCommands(); }, 12},
        {"a person clicking through dialogues against the computer", [] { return recordPersonAgainstComputer(8); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::resetProcessState();
        Recording rec = c.record();
        ASSERT_GE(rec.dumps.size(), c.atLeast);
        const std::string replayed = replay(rec.path);
        EXPECT_EQ(replayed, rec.dumps.back());
        // The random source goes on from where the game left it.
        auto data = BattleLog::load(rec.path);
        ASSERT_TRUE(data.ok());
        EXPECT_EQ(Random::Instance().state(), data->entries.back().rngAfter);
    }
}

TEST_F(BattleLogTest, AResumedBattleGoesOnWritingTheSameLog) {
    // The person's first six commands, then the game is killed.
    Recording rec = recordFixtureCommands();
    auto lines = linesOf(readText(rec.path));
    lines.resize(7);
    writeText(rec.path, joinLines(lines));
    const std::string finalDump = rec.dumps.back();
    // Launched again: the battle is replayed, and the last six commands are given.
    test::resetProcessState();
    auto data = BattleLog::load(rec.path);
    ASSERT_TRUE(data.ok()) << data.error().message();
    BattleSession session;
    ASSERT_EQ(replayBattleLog(session, *data, rec.path), std::nullopt);
    EXPECT_EQ(stateDumpText(), rec.dumps[5]);
    {
        BattleLog log;
        ASSERT_EQ(log.reopen(rec.path, *data), std::nullopt);
        log.record(session);
        auto commands = readCommandFile(std::string(GRIDWAR_FIXTURES_DIR) + "/commands/actions.json");
        ASSERT_TRUE(commands.ok());
        for (size_t i = 6; i < commands->size(); ++i) EXPECT_EQ(session.applyCommand((*commands)[i]), std::nullopt);
        log.stopRecording();
        EXPECT_EQ(log.commandCount(), 12u);
    }
    EXPECT_EQ(stateDumpText(), finalDump);
    EXPECT_EQ(replay(rec.path), finalDump);
}

// In a browser the save folder is copied to the page's lasting store whenever the log changes:
// the header, every line, and the log's removal each tell the hook.
TEST_F(BattleLogTest, TheHeaderEveryLineAndTheRemovalTellTheSaveFolder) {
    static int told = 0;
    told = 0;
    setDurableWriteHook([] { ++told; });
    Recording rec = recordFixtureCommands();
    EXPECT_EQ(told, static_cast<int>(linesOf(readText(rec.path)).size()));
    auto data = BattleLog::load(rec.path);
    ASSERT_TRUE(data.ok());
    BattleLog log;
    ASSERT_EQ(log.reopen(rec.path, *data), std::nullopt);
    told = 0;
    log.discard();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(fs::exists(rec.path));
    setDurableWriteHook(nullptr);
}

TEST_F(BattleLogTest, TheLogHoldsTheHeaderThenOneCommandMessagePerLine) {
    Recording rec = recordFixtureCommands();
    const auto lines = linesOf(readText(rec.path));
    ASSERT_EQ(lines.size(), 13u);
    const auto header = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(header["battleLog"], 1);
    EXPECT_EQ(header["level"], -1);
    EXPECT_EQ(header["seed"], 1);
    EXPECT_EQ(header["personPlaysFriendly"], true);
    // Each line reads as the command it records, in order.
    auto commands = readCommandFile(std::string(GRIDWAR_FIXTURES_DIR) + "/commands/actions.json");
    ASSERT_TRUE(commands.ok());
    for (size_t i = 1; i < lines.size(); ++i) {
        auto c = parseCommandMessage(lines[i], "line");
        ASSERT_TRUE(c.ok()) << lines[i];
        EXPECT_EQ(commandJson(*c), commandJson((*commands)[i - 1])) << lines[i];
        const auto j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j["n"], i - 1);
        EXPECT_EQ(j["hash"], hex16(fnv1a64(rec.dumps[i - 1])));
    }
}

TEST_F(BattleLogTest, ATornLastLineIsLeftOutAndTheLogGoesOnWithoutIt) {
    Recording rec = recordFixtureCommands();
    const std::string whole = readText(rec.path);
    // A crash in the middle of the last line.
    const std::string torn = whole.substr(0, whole.size() - 40);
    writeText(rec.path, torn);
    Log::setQuiet(true);
    Log::startCapture();
    auto data = BattleLog::load(rec.path);
    const auto lines = Log::stopCapture();
    ASSERT_TRUE(data.ok()) << data.error().message();
    EXPECT_TRUE(data->tornTail);
    EXPECT_EQ(data->entries.size(), 11u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Log::Level::Warning);
    EXPECT_NE(lines[0].text.find(rec.path + ":13: the last line is cut short"), std::string::npos) << lines[0].text;
    // Going on with the log: the torn bytes are cut off before the next line.
    {
        BattleLog log;
        ASSERT_EQ(log.reopen(rec.path, *data), std::nullopt);
        EXPECT_EQ(log.commandCount(), 11u);
        BattleLogEntry last = data->entries.back();
        ASSERT_EQ(log.append(last), std::nullopt);
    }
    auto again = BattleLog::load(rec.path);
    ASSERT_TRUE(again.ok()) << again.error().message();
    EXPECT_FALSE(again->tornTail);
    EXPECT_EQ(again->entries.size(), 12u);
    EXPECT_EQ(readText(rec.path).size(), again->wholeBytes);
}

TEST_F(BattleLogTest, ADamagedLogIsRefusedNamingTheLine) {
    Recording rec = recordFixtureCommands();
    const auto good = linesOf(readText(rec.path));
    struct Case {
        const char* name;
        int line;  // 1-based; the error names it
        std::string (*edit)(std::string);
        const char* what;
    };
    const Case cases[] = {
        {"not JSON", 5, [](std::string l) { return l.substr(0, l.size() / 2); }, "invalid JSON"},
        {"not a command", 6, [](std::string) { return std::string(R"({"n":4,"type":"JoinRoom"})"); },
         "is not a command"},
        {"out of order", 4, [](std::string l) { return l.replace(l.find("\"n\":2"), 5, "\"n\":7"); },
         "\"n\" must be 2"},
        {"a short hash", 3, [](std::string l) { return l.replace(l.find("\"hash\":\"") + 8, 2, ""); },
         "\"hash\" must be 16 hex digits"},
        {"no crit flags", 2, [](std::string l) { return l.replace(l.find("\"crit\""), 6, "\"crot\""); },
         "\"crit\" must be"},
        {"not a header", 1, [](std::string) { return std::string(R"({"level":1})"); }, "not a battle log header"},
        {"an unknown hero", 1,
         [](std::string l) { return l.replace(l.find("\"heroes\":[]"), 11, "\"heroes\":[\"Hero9\"]"); },
         "is not a hero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = good;
        lines[static_cast<size_t>(c.line - 1)] = c.edit(lines[static_cast<size_t>(c.line - 1)]);
        writeText(rec.path, joinLines(lines));
        auto data = BattleLog::load(rec.path);
        ASSERT_FALSE(data.ok());
        const std::string msg = data.error().message();
        EXPECT_EQ(msg.rfind(rec.path + ":" + std::to_string(c.line) + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
    }
    writeText(rec.path, "");
    auto empty = BattleLog::load(rec.path);
    ASSERT_FALSE(empty.ok());
    EXPECT_NE(empty.error().message().find("empty"), std::string::npos);
}

TEST_F(BattleLogTest, AReplayThatLeavesTheLoggedStateStopsAtThatCommand) {
    Recording rec = recordFixtureCommands();
    auto lines = linesOf(readText(rec.path));
    // Command 6 (line 8) is logged with a state the battle does not come to.
    std::string& line = lines[7];
    const size_t at = line.find("\"hash\":\"") + 8;
    line[at] = line[at] == '0' ? '1' : '0';
    writeText(rec.path, joinLines(lines));
    std::optional<ReplayFault> fault;
    replay(rec.path, &fault);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->kind, ReplayFault::Kind::Mismatch);
    EXPECT_EQ(fault->command, 6u);
    EXPECT_EQ(fault->message.rfind(rec.path + ": command 6 (UnLoad): the state hash is ", 0), 0u) << fault->message;
}

TEST_F(BattleLogTest, TheSimulatorReplaysALogWithStatusZeroOneOrTwo) {
    const std::string log = logPath("sim.json"), dump = logPath("sim-dump.json"), replayed = logPath("sim-replay.json");
    auto r = test::runSim("battle --level 3 --seed 2 --max-rounds 6 --log " + log + " --dump " + dump);
    ASSERT_EQ(r.status, 0) << r.out;
    r = test::runSim("replay --log " + log + " --dump " + replayed);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readText(replayed), readText(dump));

    auto lines = linesOf(readText(log));
    ASSERT_GT(lines.size(), 10u);
    std::string& line = lines[9];
    const size_t at = line.find("\"hash\":\"") + 8;
    line[at] = line[at] == 'a' ? 'b' : 'a';
    writeText(log, joinLines(lines));
    r = test::runSim("replay --log " + log);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind("gridwar-sim: " + log + ": command 8 (", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    line = "{";
    writeText(log, joinLines(lines));
    r = test::runSim("replay --log " + log);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.out.rfind("gridwar-sim: " + log + ":10: ", 0), 0u) << r.out;
}

}  // namespace
}  // namespace gw
