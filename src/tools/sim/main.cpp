// gridwar-sim: the headless runner. It plays battles without a window on the same clock the
// game uses, replays command files, writes state dumps and checks the battle's invariants.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "frontend/BattleSession.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "tools/sim/Invariants.h"

using namespace gw;

namespace {

constexpr float kStep = 1.0f / 60.0f;

int unusable(const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return 2;
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

struct RunOptions {
    int level = -1;
    std::string map;
    unsigned long long seed = 1;
    std::string commands;
    bool aiVsAi = false;
    int maxRounds = 0;
    std::string dump;
    std::string dumpEach;
    bool check = false;
};

int run(const RunOptions& o) {
    std::string path = o.map.empty() ? BattleSession::levelPath(o.level) : o.map;
    if (o.map.empty() && !std::filesystem::exists(path))
        return unusable(path + ": no such level (" + std::to_string(o.level) + ")");
    BattleSession session;
    BattleSession::Options opts;
    opts.personPlaysFriendly = !o.aiVsAi;
    opts.seed = o.seed;
    if (auto err = session.open(path, opts)) return unusable(err->message());
    auto& gm = GameManager::Instance();
    gm._currentPlayIdx = o.level;
    gm.gameStartTrigger();

    if (!o.commands.empty()) {
        return unusable(o.commands + ": command files are not supported by this build yet");
    }
    if (o.check) {
        if (auto bad = checkInvariants()) {
            std::fprintf(stderr, "gridwar-sim: check failed at start: %s\n", bad->c_str());
            return 1;
        }
    }

    // Play until the round limit: a side played by a person ends its turn as soon as it
    // starts; a computer side plays (and ends) its own turn.
    const int targetRound = 1 + o.maxRounds;
    const double timeLimit = 600.0 * (o.maxRounds + 1);  // simulated seconds
    double elapsed = 0;
    int lastCheckedRound = gm._round;
    while (!gm._isOver && elapsed < timeLimit) {
        if (gm._round >= targetRound && !gm.turnChanging()) break;
        Player* current = gm.getCurrentPlayer();
        if (current && !current->isAI() && !gm.turnChanging()) gm.endCurrentRound();
        session.frame(kStep);
        elapsed += kStep;
        if (o.check && gm._round != lastCheckedRound && !gm.turnChanging()) {
            lastCheckedRound = gm._round;
            if (auto bad = checkInvariants()) {
                std::fprintf(stderr, "gridwar-sim: check failed in round %d: %s\n", gm._round, bad->c_str());
                return 1;
            }
        }
    }
    if (elapsed >= timeLimit) Log::warning("gridwar-sim: the battle stopped at the time limit");

    std::string text = stateDumpText();
    if (!o.dump.empty()) {
        if (!writeText(o.dump, text)) return unusable(o.dump + ": cannot be written");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gridwar-sim: headless battles, replays and state dumps"};
    app.require_subcommand(1);
    std::string dataDir;
    app.add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);
    bool verbose = false;
    app.add_flag("--verbose", verbose, "print the game's plain log lines");

    RunOptions run_;
    auto* runCmd = app.add_subcommand("run", "play a level headless and dump its state");
    auto* lv = runCmd->add_option("--level", run_.level, "level number")->check(CLI::NonNegativeNumber);
    auto* mp = runCmd->add_option("--map", run_.map, "a level file")->check(CLI::ExistingFile);
    lv->excludes(mp);
    runCmd->add_option("--seed", run_.seed, "random seed");
    runCmd->add_option("--commands", run_.commands, "command file (JSON)")->check(CLI::ExistingFile);
    runCmd->add_flag("--ai-vs-ai", run_.aiVsAi, "both sides computer-controlled");
    runCmd->add_option("--max-rounds", run_.maxRounds, "turn changes to play")->check(CLI::NonNegativeNumber);
    runCmd->add_option("--dump", run_.dump, "write the state dump here (default: stdout)");
    runCmd->add_option("--dump-each", run_.dumpEach, "write a dump after every command into this folder");
    runCmd->add_flag("--check", run_.check, "verify the battle's invariants as it runs");
    for (auto* sub : {runCmd}) sub->add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    Log::setVerbose(verbose);
    Resources::setDataDir(Resources::locateDataDir(dataDir, argv[0]));

    if (*runCmd) {
        if (run_.level < 0 && run_.map.empty()) return unusable("run: give --level N or --map FILE");
        return run(run_);
    }
    return 2;
}
