// Replaying a battle log: the battle it was written for is opened again (level, level file,
// seed, heroes, sides), the game-start pass runs as the game runs it, and every command is
// carried out through the same executor and legality checks as in play, each played out to the
// end; after each one the rules state's hash must be the one the log wrote. The rules are
// deterministic, so the battle ends in the state it was in when the log was last written, and
// the random source goes on from where it stood then.
//
// The game opens the battle (openLoggedBattle), puts up its screen, then calls
// replayLoggedCommands; a headless tool may call replayBattleLog for both.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/LoadError.h"
#include "session/BattleLog.h"

namespace gw {

class BattleSession;

// Why a replay stopped.
struct ReplayFault {
    enum class Kind {
        Refused,   // a command was refused or did not finish
        Mismatch,  // the state after a command is not the one the log wrote
    };
    Kind kind = Kind::Refused;
    std::size_t command = 0;  // the command's index in the log
    std::string message;      // one line: "FILE: command N: what"
};

// Opens in session the battle the log header names, with the computer not playing (the log's
// commands drive both sides until the replay is done) and dialogues going on by themselves.
LoadStatus openLoggedBattle(BattleSession& session, const BattleLogHeader& header);
// Runs the game-start pass and the log's commands on the battle openLoggedBattle opened; file
// names the log in the fault's message. The computer's switch stays off and dialogues stay
// self-advancing as they were: the caller sets both for the battle that goes on.
std::optional<ReplayFault> replayLoggedCommands(BattleSession& session, const BattleLogData& data,
                                                const std::string& file);
// The same in steps, for a replay shown as it goes: the game-start pass, then command i (the
// random source as it stood, the command played out, the hash checked; after the last one the
// random source goes on from where it stood when the log was written).
std::optional<ReplayFault> beginLoggedReplay(BattleSession& session, const std::string& file);
std::optional<ReplayFault> replayLoggedCommand(BattleSession& session, const BattleLogData& data, std::size_t i,
                                               const std::string& file);
// Both: the open's error as a Refused fault with the header's place.
std::optional<ReplayFault> replayBattleLog(BattleSession& session, const BattleLogData& data, const std::string& file);

}  // namespace gw
