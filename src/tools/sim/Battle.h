// A battle the computer plays on both sides, headless: it runs a level by itself for a number
// of turn changes (or until level scripting decides it), optionally checking the battle's
// invariants after every command, and reports the winner, the rounds played, kills, deaths,
// units and gold per side and the computer's thinking time per turn.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gw {

class BattleSession;
class BattleUi;

struct BattleOptions {
    int level = -1;
    std::string map;  // a level file instead of a level number
    unsigned long long seed = 1;
    int maxRounds = 20;  // turn changes to play
    bool json = false;
    bool check = false;
    std::string dump;  // also write the final state dump here
    std::string log;   // write the battle log (every command of both sides) here
    bool btAi = false;     // the trees' test configuration: trees play the computer sides
    std::string btSide;    // with it, only this side ("Friendly" or "Enemy") is played by trees
};

// The battle interface, run headless: it turns the weather wheel on the game clock, so a
// headless run draws the same random numbers at the same moments as the window.
std::unique_ptr<BattleUi> headlessInterface();

// How a computer-vs-computer run of an opened battle ended.
struct ComputerPlay {
    std::optional<std::string> broken;  // the first broken invariant, when checking
    bool stuck = false;                 // the time limit ended it
    int startRound = 0;
};

// Plays an opened battle with the computer on both sides for maxRounds turn changes (or until
// it is decided), then lets the last turn start settle; with check, the invariants are tested
// after every command and at every turn change.
ComputerPlay playComputerBattle(BattleSession& session, int maxRounds, bool check);

// Plays the battle and prints its result: 0 when it ran, 1 when an invariant broke, 2 when the
// level cannot be used.
int runBattle(const BattleOptions& options);

}  // namespace gw
