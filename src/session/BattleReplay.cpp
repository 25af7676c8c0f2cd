/*
 * Re-runs a logged battle on a BattleSession and stops at the first divergence. openLoggedBattle
 * rebuilds the starting position, beginLoggedReplay runs the start pass, and replayLoggedCommand
 * restores the random state, performs one entry and compares hashes; they must run in that order,
 * with entries in ascending index. An entry flagged computerStep goes through applyComputerStep,
 * the others through BattleSession::applyCommand, and both end on the same hash test. The game
 * manager and the random source are singletons, so the replay changes them directly as well as
 * through the session.
 */
#include "session/BattleReplay.h"

#include <functional>

#include "battle/GameManager.h"
#include "battle/StateDump.h"
#include "platform/Random.h"
#include "session/BattleSession.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// Null stands for an empty id, an unknown id and an actor that is not a unit alike, so callers
// test one pointer. The isWarActor test is what makes the cast valid.
WarActor* unitOf(const std::string& uuid) {
    Actor* a = uuid.empty() ? nullptr : GameManager::Instance().getActorByUUID(uuid);
    return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr;
}

// A step of the computer's that no command carries, as it took it.
std::optional<std::string> applyComputerStep(BattleSession& session, const CommandMessage& c,
                                             const std::function<bool()>& until) {
    auto& gm = GameManager::Instance();
    WarActor* u = unitOf(c.warActor);
    if (!u) return "no unit \"" + c.warActor + "\" on the map";
    Player* current = gm.getCurrentPlayer();
    if (!current || u->OOwnner() != current->OOwnner() || !current->isAI())
        return "\"" + c.warActor + "\" is not the computer's unit in its turn";
    if (c.type == MessageType::Wait) {
        u->setOperatorCnt(0);
    } else if (c.type == MessageType::Skill) {
        session.map()->useSkill(c.skill == "Skill1" ? LevelMap::SkillType::Skill1 : LevelMap::SkillType::Skill2, c.pos,
                                u);
    } else {
        return std::string("a computer step is a Wait or a Skill");
    }
    // The test comes before each frame, so a step that is already complete costs no frame.
    // Settling without the logged hash also counts as finished here; replayLoggedCommand then
    // reports the mismatch.
    for (double t = 0; t < BattleSession::kPlayOutSeconds; t += BattleSession::kFrameSeconds) {
        if (until() || session.settled()) return std::nullopt;
        session.frame(BattleSession::kFrameSeconds);
    }
    // The last frame of the loop may have completed the step, so it is tested once more.
    if (until() || session.settled()) return std::nullopt;
    return std::string("the step did not finish");
}

// The command as the log gives it: the critical flags as they were, a computer side's purchase
// by the computer's rules. It has played out at the first frame whose state has the hash the
// log wrote (the game wrote the line then, maybe while an effect was still running), else when
// the battle has settled.
std::optional<std::string> applyLogged(BattleSession& session, const BattleLogEntry& e) {
    // The turn flag is compared first, so the state is hashed only on frames where the flag
    // already agrees.
    const std::function<bool()> until = [&e] {
        return GameManager::Instance().turnChanging() == e.turnChanging && stateDumpHash() == e.hash;
    };
    if (e.computerStep) return applyComputerStep(session, e.command, until);
    const CommandMessage& c = e.command;
    if (c.type == MessageType::BuildActor) {
        Actor* building = GameManager::Instance().getActorByUUID(c.warActor);
        // With no such building the side is null and the purchase goes in as a person's;
        // applyCommand then refuses it by the missing id.
        Player* side = building ? building->MyPlayer() : nullptr;
        return session.applyCommand(c, side && side->isAI(), until);
    }
    // The flags have to be in place before the command runs. A missing unit is passed over here
    // because applyCommand does the refusing.
    if (WarActor* u = unitOf(c.warActor)) u->_isCrit = e.actorCrit;
    if (WarActor* t = unitOf(c.target)) t->_isCrit = e.targetCrit;
    return session.applyCommand(c, false, until);
}

}  // namespace

BattleSession::Options replayOptions(const BattleLogHeader& header) {
    BattleSession::Options options;
    options.personPlaysFriendly = header.personPlaysFriendly;
    options.seed = header.seed;
    options.level = header.level;
    options.autoAdvance = true;
    return options;
}

LoadStatus openLoggedBattle(BattleSession& session, const BattleLogHeader& header) {
    auto& gm = GameManager::Instance();
    gm.clearHero();
    for (Hero h : header.heroes) gm.addHero(h);
    if (auto err = session.open(header.mapFile(), replayOptions(header))) return err;
    gm._computerPlays = false;
    return std::nullopt;
}

std::optional<ReplayFault> beginLoggedReplay(BattleSession& session, const std::string& file) {
    auto& gm = GameManager::Instance();
    // Set again because the battle may have been opened by another route than openLoggedBattle,
    // and the start pass must not set the computer playing.
    gm._computerPlays = false;
    // The pass the game runs when the level has faded in from black.
    gm.gameStartTrigger();
    if (!session.settle(BattleSession::kPlayOutSeconds))
        return ReplayFault{ReplayFault::Kind::Refused, 0, file + ": the game start did not settle"};
    return std::nullopt;
}

std::optional<ReplayFault> replayLoggedCommand(BattleSession& session, const BattleLogData& data, std::size_t i,
                                               const std::string& file) {
    // i must be below entries.size(); it is not tested here.
    const BattleLogEntry& e = data.entries[i];
    const std::string where = file + ": command " + std::to_string(i);
    // Restoring the state for each command keeps random draws made between commands from shifting
    // the results of later ones.
    Random::Instance().setState(e.rng);
    if (auto why = applyLogged(session, e)) return ReplayFault{ReplayFault::Kind::Refused, i, where + ": " + *why};
    // The hash is taken anew because applyLogged also succeeds when the battle merely settled.
    const std::uint64_t hash = stateDumpHash();
    if (hash != e.hash)
        return ReplayFault{ReplayFault::Kind::Mismatch, i,
                           where + " (" + toString(e.command.type) + "): the state hash is " + hex16(hash) +
                               ", the log wrote " + hex16(e.hash)};
    // With three entries this happens at i = 2. A log with no entries leaves the random source
    // where the start pass left it.
    if (i + 1 == data.entries.size()) Random::Instance().setState(e.rngAfter);
    return std::nullopt;
}

std::optional<ReplayFault> replayLoggedCommands(BattleSession& session, const BattleLogData& data,
                                                const std::string& file) {
    if (auto fault = beginLoggedReplay(session, file)) return fault;
    for (std::size_t i = 0; i < data.entries.size(); ++i)
        if (auto fault = replayLoggedCommand(session, data, i, file)) return fault;
    return std::nullopt;
}

std::optional<ReplayFault> replayBattleLog(BattleSession& session, const BattleLogData& data, const std::string& file) {
    if (auto err = openLoggedBattle(session, data.header))
        return ReplayFault{ReplayFault::Kind::Refused, 0, err->message()};
    return replayLoggedCommands(session, data, file);
}

}  // namespace gw
