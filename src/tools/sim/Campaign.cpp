/*
 * Plays a range of levels one after another and sums them up in one exit code. Each level gets its
 * own session and goes through the shared computer-against-computer run with checks on, while a
 * wrapper around the battle manager's trigger handler counts the triggers that become done. A
 * guard puts the handler back when the level ends, so wrappers do not pile up from level to level.
 * The results are collected first and printed together, and problems go to standard error as they
 * happen.
 */
#include "tools/sim/Campaign.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "session/BattleSession.h"
#include "frontend/panels/BattleUi.h"
#include "scripting/TaskManager.h"
#include "tools/sim/Battle.h"

namespace gw {

namespace {

// The outcome of one level. The defaults describe a level that never got to play, so an early
// return only has to set the status and the detail.
struct LevelResult {
    int level = 0;
    std::string status = "ok";  // ok, unusable, broken, silent
    std::string detail;
    std::string winner = "undecided";
    int rounds = 0;
    int triggersFired = 0;
    std::vector<std::string> fired;  // "id name" of each trigger, in the order they fired
};

// Puts the battle manager's hooks back whatever way a level ends.
struct HookGuard {
    std::function<void(Ownner, std::vector<Trigger*>&)> saved;
    ~HookGuard() {
        AIPlayer::onCommandDone = nullptr;
        GameManager& gm = GameManager::Instance();
        gm._computerPlays = false;
        // The wrapper refers to the result of the level that installed it, so it must not outlive
        // that level.
        if (saved) gm.judgmentTrigger = saved;
    }
};

LevelResult playLevel(int level, const CampaignOptions& o) {
    LevelResult r;
    r.level = level;
    const std::string path = BattleSession::levelPath(level);
    if (!std::filesystem::exists(path)) {
        r.status = "unusable";
        r.detail = path + ": no such level";
        return r;
    }
    BattleSession session;
    BattleSession::Options opts;
    opts.personPlaysFriendly = false;
    opts.seed = o.seed;
    opts.level = level;
    if (auto err = session.open(path, opts)) {
        r.status = "unusable";
        r.detail = err->message();
        return r;
    }
    auto ui = headlessInterface();
    TaskManager& tm = TaskManager::Instance();
    // Opening can succeed although the level's scripting has errors. Such a level is not played,
    // and only its first error is reported.
    if (!tm.levelErrors().empty()) {
        r.status = "unusable";
        r.detail = tm.levelErrors().front().message();
        return r;
    }
    GameManager& gm = GameManager::Instance();
    gm._currentPlayIdx = level;
    gm._computerPlays = true;

    // A trigger has fired when a pass leaves it done that found it live. Repeating triggers
    // never become done, so they are not counted.
    HookGuard guard;
    guard.saved = gm.judgmentTrigger;
    // Notes which triggers are done, runs the real handler, then compares. Flags of live, done,
    // live that become done, done, live count one firing, the first.
    gm.judgmentTrigger = [&r, inner = guard.saved](Ownner ownner, std::vector<Trigger*>& triggers) {
        std::vector<bool> before;
        before.reserve(triggers.size());
        for (Trigger* t : triggers) before.push_back(t->_isDone);
        if (inner) inner(ownner, triggers);
        // The handler receives the list by reference and may change its length, so only positions
        // present both before and after are compared.
        for (size_t i = 0; i < triggers.size() && i < before.size(); ++i)
            if (!before[i] && triggers[i]->_isDone) {
                ++r.triggersFired;
                r.fired.push_back(triggers[i]->_id + " " + triggers[i]->_name);
            }
    };

    ComputerPlay play = playComputerBattle(session, o.maxRounds, true);
    const std::optional<std::string>& broken = play.broken;
    const int startRound = play.startRound;

    r.winner = gm._winner ? toString(*gm._winner) : "undecided";
    r.rounds = gm._round - startRound;
    // A broken invariant outranks silence: a level that broke before any trigger fired is reported
    // as broken.
    if (broken) {
        r.status = "broken";
        r.detail = *broken;
    } else if (r.triggersFired == 0) {
        r.status = "silent";
        r.detail = "no trigger fired";
    }
    return r;
}

}  // namespace

int runCampaign(const CampaignOptions& o) {
    if (o.first < 0 || o.last < o.first) {
        std::fprintf(stderr, "gridwar-sim: campaign: --levels must read A-B with 0 <= A <= B\n");
        return 2;
    }
    std::vector<LevelResult> results;
    for (int level = o.first; level <= o.last; ++level) {
        LevelResult r;
        // An exception costs only its own level and the run goes on with the next. The partial
        // result is lost, so the row shows 0 rounds and 0 triggers.
        try {
            r = playLevel(level, o);
        } catch (const std::exception& e) {
            r.level = level;
            r.status = "broken";
            r.detail = std::string("the level threw: ") + e.what();
        }
        // Written to standard error, so the JSON on standard output can still be parsed.
        if (r.status != "ok") std::fprintf(stderr, "gridwar-sim: level %d: %s\n", level, r.detail.c_str());
        results.push_back(r);
    }

    int rc = 0;
    // The worst outcome wins whatever the order: broken, unusable, silent gives 1, then 2, and
    // stays 2, because 1 is only set over 0.
    for (const LevelResult& r : results) {
        if (r.status == "unusable")
            rc = 2;
        else if (r.status != "ok" && rc == 0)
            rc = 1;
    }
    if (o.json) {
        nlohmann::ordered_json j;
        j["seed"] = o.seed;
        j["maxRounds"] = o.maxRounds;
        j["levels"] = nlohmann::ordered_json::array();
        for (const LevelResult& r : results) {
            nlohmann::ordered_json l;
            l["level"] = r.level;
            l["status"] = r.status;
            if (!r.detail.empty()) l["detail"] = r.detail;
            l["winner"] = r.winner;
            l["rounds"] = r.rounds;
            l["triggersFired"] = r.triggersFired;
            l["fired"] = r.fired;
            j["levels"].push_back(l);
        }
        std::printf("%s\n", j.dump(2).c_str());
        return rc;
    }
    std::printf("campaign  seed %llu  levels %d-%d\n", o.seed, o.first, o.last);
    std::printf("%5s  %-9s %6s %9s  %s\n", "level", "winner", "rounds", "triggers", "status");
    for (const LevelResult& r : results)
        std::printf("%5d  %-9s %6d %9d  %s\n", r.level, r.winner.c_str(), r.rounds, r.triggersFired, r.status.c_str());
    return rc;
}

}  // namespace gw
