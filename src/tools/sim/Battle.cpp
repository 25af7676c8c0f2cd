/*
 * Plays a level or map file with the computer on both sides and reports the outcome as JSON or as
 * text tables. runBattle checks the options, opens the session, optionally starts a log, hands
 * over to playComputerBattle and then gathers one SideReport per player. playComputerBattle drives
 * the frames and learns of finished and refused commands through static hooks, which are set for
 * the length of the run. The exit code is 0 for a finished report, 1 for a broken check and 2 for
 * options or files that cannot be used.
 */
#include "tools/sim/Battle.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "frontend/MainScene.h"
#include "frontend/panels/BattleUi.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "session/BattleLog.h"
#include "session/BattleSession.h"
#include "tools/sim/Invariants.h"
#include "units/Actor.h"

namespace gw {

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Simulated seconds a turn change may take at most before the run is called stuck.
constexpr double kSecondsPerTurn = 600.0;

// turns stays empty for a side the computer does not play, and the sums below are then zero.
struct SideReport {
    std::string owner;
    int kills = 0, deaths = 0, units = 0, gold = 0;
    std::vector<AIPlayer::TurnThinking> turns;
    double totalMs() const {
        double s = 0;
        for (const auto& t : turns) s += t.seconds * 1000.0;
        return s;
    }
    double maxMs() const {
        double m = 0;
        for (const auto& t : turns) m = std::max(m, t.seconds * 1000.0);
        return m;
    }
    // Counts a unit once for each turn it was considered in: turns with 5 and 3 units give 8.
    int unitChoices() const {
        int n = 0;
        for (const auto& t : turns) n += t.units;
        return n;
    }
};

SideReport reportOf(Player* p) {
    auto& gm = GameManager::Instance();
    SideReport r;
    r.owner = toString(p->OOwnner());
    const bool friendly = p->OOwnner() == Ownner::Friendly;
    // The battle counts Friendly losses and everyone else's losses.
    r.kills = friendly ? gm._killsNum : gm._deathNum;
    r.deaths = friendly ? gm._deathNum : gm._killsNum;
    for (Actor* a : p->allActors())
        if (a->isWarActor() && a->CurrentHp() > 0) ++r.units;
    r.gold = p->Gold();
    // The thinking times are copied, so the report does not depend on the player afterwards.
    if (p->isAI()) r.turns = static_cast<AIPlayer*>(p)->_thinking;
    return r;
}

int unusable(const std::string& message) {
    std::fprintf(stderr, "gridwar-sim: %s\n", message.c_str());
    return 2;
}

// Restores the hooks and the computer's switch whatever way the run ends.
struct HookGuard {
    // The hooks are static and capture local variables of playComputerBattle by reference, so they
    // must not outlast that call.
    ~HookGuard() {
        AIPlayer::onCommandDone = nullptr;
        LevelMap::onCommandRefused = nullptr;
    }
};

}  // namespace

// The interface has no scene behind it, hence the null pointer. runBattle holds the returned
// object until the run is over.
std::unique_ptr<BattleUi> headlessInterface() {
    auto ui = std::make_unique<BattleUi>(nullptr, 1280, 720);
    ui->install(GameManager::Instance());
    return ui;
}

ComputerPlay playComputerBattle(BattleSession& session, int maxRounds, bool checking) {
    auto& gm = GameManager::Instance();
    gm._computerPlays = true;
    HookGuard guard;
    ComputerPlay out;
    InvariantChecker invariants;
    auto check = [&](const std::string& when) {
        // The first failure is kept and ends all further checking, so the message names the place
        // where things first went wrong.
        if (!checking || out.broken) return;
        if (auto bad = invariants.check()) out.broken = "check failed " + when + ": " + *bad;
    };
    int commands = 0;
    // The computer's commands are always legal: a refused one is a broken check.
    if (checking)
        LevelMap::onCommandRefused = [&](const std::string& why) {
            if (!out.broken) out.broken = "check failed at command " + std::to_string(commands) + ": " + why;
        };
    // Numbers start at 0 and go up once a command is done. A refusal during the third command
    // therefore reports 2, the same number its completion would have had.
    AIPlayer::onCommandDone = [&] { check("after command " + std::to_string(commands++)); };

    // The hooks are set by now, so a command given during the start pass is counted as well.
    gm.gameStartTrigger();
    check("at start");
    out.startRound = gm._round;
    // From round 1 with maxRounds 3 the target is 4, and play stops as soon as round 4 begins.
    // With maxRounds 0 no turn is started and the loop is not entered.
    const int targetRound = out.startRound + maxRounds;
    if (!out.broken && !gm._isOver && maxRounds > 0) startComputerTurnIfDue();

    // Simulated time, not clock time: 10 rounds allow 600 * 11 = 6600 seconds. The extra share
    // leaves room for a run of few rounds.
    const double timeLimit = kSecondsPerTurn * (maxRounds + 1);
    double elapsed = 0;
    int lastRound = gm._round;
    while (!out.broken && !gm._isOver && gm._round < targetRound) {
        if (elapsed >= timeLimit) {
            out.stuck = true;
            break;
        }
        session.frame(kStep);
        elapsed += kStep;
        if (gm._round != lastRound) {
            lastRound = gm._round;
            check("at the change to round " + std::to_string(gm._round));
        }
    }
    // The last turn change: the next side's upkeep runs, but its computer does not play.
    gm._computerPlays = false;
    // At most 60 more simulated seconds let effects run out before the final check. A battle still
    // busy after that is not reported as stuck.
    for (double t = 0; !out.broken && t < 60 && !session.settled(); t += kStep) session.frame(kStep);
    check("at the end");
    return out;
}

int runBattle(const BattleOptions& o) {
    std::string path = o.map.empty() ? BattleSession::levelPath(o.level) : o.map;
    if (o.map.empty() && !std::filesystem::exists(path))
        return unusable(path + ": no such level (" + std::to_string(o.level) + ")");
    if (o.maxRounds < 0) return unusable("battle: --max-rounds must not be negative");

    if (!o.btSide.empty() && !o.btAi) return unusable("battle: --bt-side needs --bt-ai");
    // The trees' test configuration, before the battle makes its actors and sides.
    struct TreesOff {
        // Runs on every return from runBattle, so the test configuration does not carry over into
        // a later battle in the same process.
        ~TreesOff() { MainScene::setTestBTAI(false, {}); }
    } treesOff;
    if (o.btAi) {
        std::vector<Ownner> sides = {Ownner::Friendly, Ownner::Enemy};
        if (!o.btSide.empty()) sides = {o.btSide == "Friendly" ? Ownner::Friendly : Ownner::Enemy};
        MainScene::setTestBTAI(true, sides);
    }

    BattleSession session;
    BattleSession::Options opts;
    opts.personPlaysFriendly = false;
    opts.seed = o.seed;
    // A map file is opened without level scripting, even when a level number is given as well.
    opts.level = o.map.empty() ? o.level : -1;
    if (auto err = session.open(path, opts)) return unusable(err->message());
    auto ui = headlessInterface();
    auto& gm = GameManager::Instance();
    // open stored -1 here for a map file; the level number from the options takes its place.
    gm._currentPlayIdx = o.level;
    BattleLog log;
    if (!o.log.empty()) {
        // The header is taken from the session, so the log can be created only after open.
        // Recording starts before play so that the first command is written too.
        if (auto err = log.create(o.log, BattleLogHeader::of(session))) return unusable(err->message());
        log.record(session);
    }

    ComputerPlay play = playComputerBattle(session, o.maxRounds, o.check);
    log.stopRecording();
    const std::optional<std::string>& broken = play.broken;
    const bool stuck = play.stuck;
    const int startRound = play.startRound;
    // A broken check ends the run here, with neither a dump nor a report.
    if (broken) {
        std::fprintf(stderr, "gridwar-sim: %s\n", broken->c_str());
        return 1;
    }
    // Reaching the limit is only a warning: the report still follows and the exit code stays 0.
    if (stuck) Log::warning("gridwar-sim: the battle stopped at the time limit");

    if (!o.dump.empty()) {
        std::ofstream out(o.dump, std::ios::binary);
        out << stateDumpText();
        // Testing the stream after the write also catches a file that could not be opened.
        if (!out) return unusable(o.dump + ": cannot be written");
    }

    const std::string winner = gm._winner ? toString(*gm._winner) : "undecided";
    const int rounds = gm._round - startRound;
    std::vector<SideReport> sides;
    for (int i = 0; i < static_cast<int>(gm._playersOrder.size()); ++i)
        if (Player* p = gm.getPlayer(i)) sides.push_back(reportOf(p));

    if (o.json) {
        // The ordered type writes the keys in the order they are added below.
        nlohmann::ordered_json j;
        j["level"] = o.level;
        if (!o.map.empty()) j["map"] = o.map;
        j["seed"] = o.seed;
        j["maxRounds"] = o.maxRounds;
        j["winner"] = winner;
        j["rounds"] = rounds;
        j["sides"] = nlohmann::ordered_json::array();
        for (const SideReport& s : sides) {
            nlohmann::ordered_json js;
            js["owner"] = s.owner;
            js["kills"] = s.kills;
            js["deaths"] = s.deaths;
            js["units"] = s.units;
            js["gold"] = s.gold;
            js["turns"] = nlohmann::ordered_json::array();
            for (const auto& t : s.turns)
                js["turns"].push_back({{"round", t.round},
                                       {"units", t.units},
                                       {"buildings", t.buildings},
                                       {"thinkMs", t.seconds * 1000.0}});
            js["thinkMsTotal"] = s.totalMs();
            js["thinkMsMax"] = s.maxMs();
            // 12 ms over 8 choices gives 1.5; a side with no choices gets 0 instead of a division
            // by zero.
            js["thinkMsPerUnit"] = s.unitChoices() ? s.totalMs() / s.unitChoices() : 0.0;
            j["sides"].push_back(js);
        }
        std::printf("%s\n", j.dump(2).c_str());
        // JSON replaces the text tables, which keeps the standard output parseable.
        return 0;
    }

    std::printf("level %d  seed %llu  rounds %d of %d  winner %s\n", o.level, o.seed, rounds, o.maxRounds,
                winner.c_str());
    std::printf("%-9s %6s %6s %6s %8s %6s %12s %12s %12s\n", "side", "kills", "deaths", "units", "gold", "turns",
                "think ms", "max ms/turn", "ms/unit");
    for (const SideReport& s : sides) {
        const double perUnit = s.unitChoices() ? s.totalMs() / s.unitChoices() : 0.0;
        std::printf("%-9s %6d %6d %6d %8d %6zu %12.3f %12.3f %12.3f\n", s.owner.c_str(), s.kills, s.deaths, s.units,
                    s.gold, s.turns.size(), s.totalMs(), s.maxMs(), perUnit);
    }
    // The turns are grouped by side, not interleaved by round.
    for (const SideReport& s : sides)
        for (const auto& t : s.turns)
            std::printf("turn round %3d  %-9s units %3d  buildings %2d  think %9.3f ms\n", t.round, s.owner.c_str(),
                        t.units, t.buildings, t.seconds * 1000.0);
    return 0;
}

}  // namespace gw
