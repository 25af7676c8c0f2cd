// gridwar-sim: the headless runner. It plays battles without a window on the same clock the
// game uses, replays command files, writes state dumps and checks the battle's invariants.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ai/AIPlayer.h"
#include "ai/BehaviourTasks.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "session/BattleLog.h"
#include "session/BattleReplay.h"
#include "session/BattleSession.h"
#include "frontend/HouseAds.h"
#include "frontend/WorldMap.h"
#include "frontend/panels/BattleUi.h"
#include "map/TmxLoader.h"
#include "online/CommandMessage.h"
#include "scripting/TaskManager.h"
#include "units/ActorTemplates.h"
#include "units/UnitSounds.h"
#include "units/WarActorAni.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "tools/sim/Battle.h"
#include "tools/sim/Campaign.h"
#include "tools/sim/MarksAndPaths.h"
#include "tools/sim/Invariants.h"
#include "tools/sim/LanguageTables.h"
#include "tools/sim/LevelReferences.h"
#include "tools/sim/Online.h"

using namespace gw;

namespace {

// The battle advances by this fixed simulated step in each frame of run, not by measured time, so
// the machine's speed does not set the step.
constexpr float kStep = BattleSession::kFrameSeconds;

// Prints the message and gives exit status 2, the status for input that cannot be used, so that
// callers can report and return in one statement.
int unusable(const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return 2;
}

// A path that cannot be opened also gives false: writing to a failed stream does nothing and
// leaves it failed.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// What the run subcommand was given. Either level or map names the battle; main turns away a run
// with neither.
struct RunOptions {
    // Stays -1 when no level is given, since the parser accepts no negative number.
    int level = -1;
    std::string map;
    unsigned long long seed = 1;
    // When empty, no commands are applied and the run goes straight on to the rounds.
    std::string commands;
    bool aiVsAi = false;
    // Counted from the round the commands lead to. With 0 the target is already reached, so the
    // run ends after the commands, or once a turn change still under way has finished.
    int maxRounds = 0;
    std::string dump;
    // A folder, created when missing; it gets one file per command, named by the command's index.
    std::string dumpEach;
    bool check = false;
};

// The counterpart of unusable with status 1: the input could be used, but a command was refused or
// a check failed.
int rejected(const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return 1;
}

// Loads every data file and reports every fault found, one line each.
int checkData() {
    // The report function counts as it prints, so this number decides both the early return and
    // the final status.
    int faults = 0;
    auto report = [&](const std::string& line) {
        std::fprintf(stderr, "gridwar-sim: %s\n", line.c_str());
        ++faults;
    };
    // The configuration and the CO table first, every fault of both: the rest is read through them.
    for (const LoadError& e : GameConfigManager::checkFile(Resources::textPath("config"))) report(e.message());
    for (const LoadError& e : CoTable::checkFile(Resources::textPath("co"))) report(e.message());
    if (faults) return 2;
    // The checks below work on the loaded configuration, so a failure here ends the run instead of
    // producing faults that only follow from it.
    if (auto err = BattleSession::loadConfiguration()) {
        report(err->message());
        return 2;
    }
    for (const LoadError& e : TaskManager::Instance().checkAll()) report(e.message());
    if (auto err = WarActorAni::checkAnimationSets(ActorTemplates::Instance())) report(err->message());
    namespace fs = std::filesystem;
    // The table of the units' sounds (a data folder without one plays the default sounds).
    if (const fs::path cues = fs::path(Resources::dataDir()) / "sound" / "cues.json"; fs::exists(cues))
        if (auto err = checkUnitSounds(cues.string())) report(err->message());
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(fs::path(Resources::dataDir()) / "maps"))
        if (entry.path().extension() == ".tmx") maps.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the reports in the same order from
    // run to run.
    std::sort(maps.begin(), maps.end());
    for (const auto& m : maps) {
        // The world map holds level markers, not a battle.
        if (m.filename() == "world.tmx") {
            if (auto world = WorldLevel::load(m.string()); !world) report(world.error().message());
            continue;
        }
        for (const LoadError& e : checkLevelMap(m.string())) report(e.message());
    }
    // What the triggers name must be on the maps they play on.
    for (const LoadError& e : checkLevelReferences()) report(e.message());
    // Both languages say everything, and the English table says what the data says.
    for (const LoadError& e : checkLanguageTables(Resources::dataDir())) report(e.message());
    // The house cards the local ad service serves.
    for (const LoadError& e : HouseAds::checkFile(Resources::dataDir() + "/ui/houseads.json")) report(e.message());
    // The behaviour trees of the computer's test configuration.
    for (const LoadError& e : checkBehaviourTrees()) report(e.message());
    // The number of maps includes world.tmx, which was checked by a loader of its own.
    std::printf("%zu maps, %d faults\n", maps.size(), faults);
    return faults ? 2 : 0;
}

// Plays one battle in stages: it settles the inputs, opens the session, applies the command file
// one command at a time, plays on to the round limit and writes the final state. Returns 0 when it
// got through, 1 for a refused command or failed check, 2 for unusable input or output. After a
// failure in the commands or checks the final dump is not written, though dumps of earlier
// commands stay in the folder.
int run(const RunOptions& o) {
    std::string path = o.map.empty() ? BattleSession::levelPath(o.level) : o.map;
    // Only a level number needs this test, because the parser has already made sure that a --map
    // file exists.
    if (o.map.empty() && !std::filesystem::exists(path))
        return unusable(path + ": no such level (" + std::to_string(o.level) + ")");
    // The file is parsed before the battle is opened, so a malformed one is reported without
    // starting anything.
    std::vector<CommandMessage> commands;
    if (!o.commands.empty()) {
        auto parsed = readCommandFile(o.commands);
        if (!parsed) return unusable(parsed.error().message());
        commands = std::move(parsed.value());
    }
    if (!o.dumpEach.empty()) {
        // With an error code, a failure becomes a message and status 2 rather than an exception. A
        // folder that is already there is no error.
        std::error_code ec;
        std::filesystem::create_directories(o.dumpEach, ec);
        if (ec) return unusable(o.dumpEach + ": cannot be created: " + ec.message());
    }

    BattleSession session;
    BattleSession::Options opts;
    // Without --ai-vs-ai the friendly side belongs to a person, whose turns the loop below simply
    // ends.
    opts.personPlaysFriendly = !o.aiVsAi;
    opts.seed = o.seed;
    opts.level = o.map.empty() ? o.level : -1;
    if (auto err = session.open(path, opts)) return unusable(err->message());
    // Nothing below names this object, but it must stay alive while frames run, since it turns the
    // weather wheel. Being declared after the session, it is also destroyed before it.
    auto ui = headlessInterface();
    auto& gm = GameManager::Instance();
    // Cleared before gameStartTrigger, so the flag is already off when the battle starts.
    gm._computerPlays = false;  // commands drive both sides
    gm.gameStartTrigger();

    // One checker serves the whole run: it compares the units with its previous look, so a fresh
    // one each time would miss units that vanish between checks.
    InvariantChecker invariants;
    // Under --check the computer's commands must all be legal (the file's are checked one by one).
    std::optional<std::string> refused;
    // The hook is static and refers to the local variable refused, so it must not outlive this
    // function. The destructor clears it on every return path, and since this object is declared
    // after refused, that happens while refused still exists.
    struct HookReset {
        ~HookReset() { LevelMap::onCommandRefused = nullptr; }
    } hookReset;
    if (o.check)
        LevelMap::onCommandRefused = [&refused](const std::string& why) {
            // Only the first refusal is kept, because later ones may merely follow from it.
            if (!refused) refused = why;
        };
    // Gives 0 when all is well or --check is off, otherwise 1 with the reason printed, so callers
    // can pass a nonzero result straight on. A refused command is reported ahead of a broken
    // invariant.
    auto check = [&](const std::string& when) -> int {
        if (!o.check) return 0;
        if (refused) return rejected("check failed " + when + ": " + *refused);
        if (auto bad = invariants.check()) return rejected("check failed " + when + ": " + *bad);
        return 0;
    };
    // Besides testing the opening state, this first look records the units in play, which the
    // check after command 0 is compared with.
    if (int rc = check("at start")) return rc;
    for (size_t i = 0; i < commands.size(); ++i) {
        // Indexes start at 0 and agree with the dump names: the fifth command is "command 4" and
        // its state goes to 004.json.
        std::string where = o.commands + ": command " + std::to_string(i);
        // A refused command ends the run at once, since the rest of the file was written for the
        // state it should have led to.
        if (auto why = session.applyCommand(commands[i])) return rejected(where + ": " + *why);
        if (int rc = check("after command " + std::to_string(i))) return rc;
        if (!o.dumpEach.empty()) {
            char name[32];
            // Padding to three digits keeps the names in command order up to 999.json. Even a
            // 20-digit index with its suffix fits into the 32 bytes.
            std::snprintf(name, sizeof name, "%03zu.json", i);
            std::string file = (std::filesystem::path(o.dumpEach) / name).string();
            if (!writeText(file, stateDumpText())) return unusable(file + ": cannot be written");
        }
    }

    // Then play until the round limit: without --ai-vs-ai each turn is ended as soon as it
    // starts; with it, the computer plays both sides.
    gm._computerPlays = o.aiVsAi;
    // The current turn began while the computer was switched off, so it has to be started by hand
    // here. With no rounds to play it is left alone, as the loop is about to end.
    if (o.aiVsAi && !gm.turnChanging() && gm.getCurrentPlayer() && gm.getCurrentPlayer()->isAI() && o.maxRounds > 0)
        static_cast<AIPlayer*>(gm.getCurrentPlayer())->startAi();
    // Relative to where the commands ended: if they lead to round 3 and --max-rounds is 4, play
    // stops at round 7.
    const int targetRound = gm._round + o.maxRounds;
    // Allows 600 simulated seconds per turn change plus one share more, so 5 rounds get 3600
    // seconds and 0 rounds still get 600 to finish a change under way.
    const double timeLimit = 600.0 * (o.maxRounds + 1);  // simulated seconds
    double elapsed = 0;
    int lastCheckedRound = gm._round;
    while (!gm._isOver && elapsed < timeLimit) {
        // Waits until the turn change is complete, so the final dump does not show a state halfway
        // between two turns.
        if (gm._round >= targetRound && !gm.turnChanging()) break;
        Player* current = gm.getCurrentPlayer();
        // A change takes several frames; testing turnChanging keeps the turn from being ended
        // again while it runs.
        if (current && !o.aiVsAi && !gm.turnChanging()) gm.endCurrentRound();
        session.frame(kStep);
        elapsed += kStep;
        // The hook is only set under --check, so check finds refused filled in here and returns 1.
        // Testing it each frame stops the run in the frame of the refusal.
        if (refused) return check("in round " + std::to_string(gm._round));
        // The invariants are tested once per round, and only after the change has finished,
        // because units may be in between states during it.
        if (gm._round != lastCheckedRound && !gm.turnChanging()) {
            lastCheckedRound = gm._round;
            if (int rc = check("in round " + std::to_string(gm._round))) return rc;
        }
    }
    // Reaching the time limit is only a warning: the state is still dumped and the status remains
    // 0.
    if (elapsed >= timeLimit) Log::warning("gridwar-sim: the battle stopped at the time limit");

    std::string text = stateDumpText();
    if (!o.dump.empty()) {
        if (!writeText(o.dump, text)) return unusable(o.dump + ": cannot be written");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

// Replays a battle log headless and dumps the state it leads to: 0 when every command gave the
// state the log wrote, 1 when one did not (or was refused), 2 when the log cannot be used.
int replay(const std::string& logFile, const std::string& dump) {
    // Errors in the log itself are caught here, before a session exists.
    auto data = BattleLog::load(logFile);
    if (!data) return unusable(data.error().message());
    const std::string map = data->header.mapFile();
    if (!std::filesystem::is_regular_file(map)) return unusable(logFile + ":1: no level file " + map);
    BattleSession session;
    // The battle is set up from the log's header, which is why the replay subcommand has no
    // options for level or seed.
    if (auto err = openLoggedBattle(session, data->header)) return unusable(err->message());
    auto ui = headlessInterface();
    // On the first mismatch or refusal the function returns before the dump, so a dump is only
    // written for a replay that agreed throughout.
    if (auto fault = replayLoggedCommands(session, *data, logFile)) return rejected(fault->message);
    std::string text = stateDumpText();
    if (!dump.empty()) {
        if (!writeText(dump, text)) return unusable(dump + ": cannot be written");
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return 0;
}

}  // namespace

// Declares the subcommands, parses the line, makes the global settings and then hands over to one
// command, whose result becomes the exit status. The parser stores values directly into the
// variables bound below, so they have to live until parsing is done, and their initial values are
// the defaults for options left out.
int main(int argc, char** argv) {
    CLI::App app{"gridwar-sim: headless battles, replays and state dumps"};
    // Exactly one subcommand must be given; none at all is a parse error.
    app.require_subcommand(1);
    std::string dataDir;
    // The subcommands get a --data of their own, bound to the same variable, so the option may
    // stand before or after the subcommand's name.
    app.add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);
    bool verbose = false;
    app.add_flag("--verbose", verbose, "print the game's plain log lines");

    // The trailing underscore keeps the variable from hiding the function run, which is called
    // with it below.
    RunOptions run_;
    auto* runCmd = app.add_subcommand("run", "play a level headless and dump its state");
    auto* lv = runCmd->add_option("--level", run_.level, "level number")->check(CLI::NonNegativeNumber);
    auto* mp = runCmd->add_option("--map", run_.map, "a level file")->check(CLI::ExistingFile);
    // Giving both is a parse error. Giving neither passes the parser and is caught after parsing.
    lv->excludes(mp);
    runCmd->add_option("--seed", run_.seed, "random seed");
    runCmd->add_option("--commands", run_.commands, "command file (JSON)")->check(CLI::ExistingFile);
    runCmd->add_flag("--ai-vs-ai", run_.aiVsAi, "both sides computer-controlled");
    runCmd->add_option("--max-rounds", run_.maxRounds, "turn changes to play")->check(CLI::NonNegativeNumber);
    runCmd->add_option("--dump", run_.dump, "write the state dump here (default: stdout)");
    runCmd->add_option("--dump-each", run_.dumpEach, "write a dump after every command into this folder");
    runCmd->add_flag("--check", run_.check, "verify the battle's invariants as it runs");
    InspectOptions marks;
    auto* marksCmd = app.add_subcommand("marks", "print a unit's range marking");
    auto* mlv = marksCmd->add_option("--level", marks.level, "level number")->check(CLI::NonNegativeNumber);
    marksCmd->add_option("--map", marks.map, "a level file")->check(CLI::ExistingFile)->excludes(mlv);
    marksCmd->add_option("--unit", marks.unit, "the unit's tile X,Y")->required();
    marksCmd->add_flag("--json", marks.json, "print JSON");
    marksCmd->add_flag("--ai", marks.ai, "mark as the computer does (no markers)");

    InspectOptions path;
    auto* pathCmd = app.add_subcommand("path", "print a full-map route between two tiles");
    auto* plv = pathCmd->add_option("--level", path.level, "level number")->check(CLI::NonNegativeNumber);
    pathCmd->add_option("--map", path.map, "a level file")->check(CLI::ExistingFile)->excludes(plv);
    pathCmd->add_option("--from", path.from, "the unit's tile X,Y")->required();
    pathCmd->add_option("--to", path.to, "the target tile X,Y")->required();
    pathCmd->add_flag("--json", path.json, "print JSON");

    BattleOptions battle;
    auto* battleCmd = app.add_subcommand("battle", "the computer plays both sides of a level headless");
    auto* blv = battleCmd->add_option("--level", battle.level, "level number")->check(CLI::NonNegativeNumber);
    battleCmd->add_option("--map", battle.map, "a level file")->check(CLI::ExistingFile)->excludes(blv);
    battleCmd->add_option("--seed", battle.seed, "random seed");
    battleCmd->add_option("--max-rounds", battle.maxRounds, "turn changes to play")->check(CLI::NonNegativeNumber);
    battleCmd->add_flag("--json", battle.json, "print JSON");
    battleCmd->add_flag("--check", battle.check, "verify the battle's invariants after every command");
    battleCmd->add_option("--dump", battle.dump, "also write the final state dump here");
    battleCmd->add_option("--log", battle.log, "write the battle log here (for replay)");
    battleCmd->add_flag("--bt-ai", battle.btAi, "behaviour trees play the computer sides (test configuration)");
    battleCmd->add_option("--bt-side", battle.btSide, "with behaviour trees, only this side plays by them")
        ->check(CLI::IsMember({"Friendly", "Enemy"}));
    battleCmd->add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);

    // campaign: every level of a range, computer against computer, one row per level.
    CampaignOptions campaign;
    // Kept as text because both "N" and "A-B" are accepted; it is split after parsing.
    std::string campaignLevels = "1-10";
    auto* campaignCmd = app.add_subcommand("campaign", "play a range of levels computer against computer");
    campaignCmd->add_option("--levels", campaignLevels, "levels A-B (or one level N)");
    campaignCmd->add_option("--seed", campaign.seed, "random seed");
    // At least one turn change is required here, whereas run and battle accept 0.
    campaignCmd->add_option("--max-rounds", campaign.maxRounds, "turn changes a level may last")
        ->check(CLI::PositiveNumber);
    campaignCmd->add_flag("--json", campaign.json, "print JSON");
    campaignCmd->add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);

    std::string replayLog, replayDump;
    auto* replayCmd = app.add_subcommand(
        "replay", "replay a battle log, checking the state after every command, and dump the state it ends in");
    replayCmd->add_option("--log", replayLog, "the battle log (battle.json in the save folder)")
        ->required()
        ->check(CLI::ExistingFile);
    replayCmd->add_option("--dump", replayDump, "write the state dump here (default: stdout)");

    auto* checkCmd = app.add_subcommand("check-data", "check every data file");

    // online: one side of a battle through a relay, played by the computer.
    OnlineOptions online;
    auto* onlineCmd = app.add_subcommand("online", "play one side of a level through an online relay");
    onlineCmd->add_option("--server", online.server, "the relay, ws://HOST:PORT (or several relays of one cluster, separated by commas)")->required();
    onlineCmd->add_option("--level", online.level, "level number")->required()->check(CLI::NonNegativeNumber);
    onlineCmd->add_option("--seed", online.seed, "random seed");
    onlineCmd->add_option("--max-rounds", online.maxRounds, "turn changes to play (0: to the end)")
        ->check(CLI::NonNegativeNumber);
    onlineCmd->add_option("--dump", online.dump, "write the final state dump here (default: stdout)");
    onlineCmd->add_flag("--check", online.check, "verify the battle's invariants as it runs");
    onlineCmd->add_option("--device-id", online.deviceId, "this client's device id (default: the machine's)");
    onlineCmd->add_option("--wait", online.waitSeconds, "real seconds the battle may take")->check(CLI::PositiveNumber);
    onlineCmd->add_option("--room-file", online.roomFile,
                          "keep the room in this file during the battle; started with it there, go back to "
                          "the room and rebuild the battle from its log");
    onlineCmd->add_option("--save", online.saveDir, "save folder (desync reports)");
    onlineCmd->add_option("--test-exit-at-round", online.exitAtRound,
                          "(tests) end the process abruptly at its first own command in round R")
        ->check(CLI::NonNegativeNumber);
    onlineCmd->add_option("--test-drop-at-round", online.dropAtRound,
                          "(tests) drop the connection once at its first own command in round R")
        ->check(CLI::NonNegativeNumber);
    onlineCmd->add_option("--test-perturb-at-round", online.perturbAtRound,
                          "(tests) give its side 1 gold at its first own command in round R (a desync)")
        ->check(CLI::NonNegativeNumber);

    // The battle and campaign subcommands are left out because they have added --data above, and
    // the parser throws when an option name is added twice.
    for (auto* sub : {runCmd, marksCmd, pathCmd, checkCmd, replayCmd, onlineCmd})
        sub->add_option("--data", dataDir, "data folder")->check(CLI::ExistingDirectory);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // For --help, exit prints the help and returns 0. The library's other codes are folded
        // into 2, the status for unusable input, which leaves 1 to failed battles.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    Log::setVerbose(verbose);
    // Must come before any command runs, as they all find their files through this folder. When
    // --data was not given, dataDir is empty and the program's own path is the other lead.
    Resources::setDataDir(Resources::locateDataDir(dataDir, argv[0]));
    // No one sees the units' pictures here; their timing is kept without them.
    Animator::setPicturesShown(false);

    // From here the subcommand that was parsed tests true and the others false, so the order of
    // these tests does not matter.
    if (*checkCmd) return checkData();
    if (*campaignCmd) {
        int a = -1, b = -1;
        char tail = 0;
        // The extra %c catches text after the range: "2-5" reads two items and passes, "2-5x"
        // reads three and is turned away.
        const int n = std::sscanf(campaignLevels.c_str(), "%d-%d%c", &a, &b, &tail);
        // A single number stands for a range of one level, so "3" plays 3 to 3.
        if (n == 1) b = a;
        // Also turns away negative and reversed ranges such as "5-2", so runCampaign gets 0 <=
        // first <= last.
        if ((n != 1 && n != 2) || a < 0 || b < a)
            return unusable("campaign: --levels \"" + campaignLevels + "\" is not A-B with 0 <= A <= B");
        campaign.first = a;
        campaign.last = b;
        return runCampaign(campaign);
    }
    if (*marksCmd) return runMarks(marks);
    if (*onlineCmd) return runOnline(online);
    if (*replayCmd) return replay(replayLog, replayDump);
    if (*battleCmd) {
        // The level is still -1 only if --level was not given, so this catches a call with neither
        // option.
        if (battle.level < 0 && battle.map.empty()) return unusable("battle: give --level N or --map FILE");
        return runBattle(battle);
    }
    if (*pathCmd) return runPath(path);
    if (*runCmd) {
        if (run_.level < 0 && run_.map.empty()) return unusable("run: give --level N or --map FILE");
        return run(run_);
    }
    // The parser insists on a subcommand and each one returns above, so this only gives the
    // function a result on every path.
    return 2;
}
