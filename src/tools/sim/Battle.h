// A battle the computer plays on both sides, headless: it runs a level by itself for a number
// of turn changes (or until level scripting decides it), optionally checking the battle's
// invariants after every command, and reports the winner, the rounds played, kills, deaths,
// units and gold per side and the computer's thinking time per turn.
#pragma once

#include <string>

namespace gw {

struct BattleOptions {
    int level = -1;
    std::string map;  // a level file instead of a level number
    unsigned long long seed = 1;
    int maxRounds = 20;  // turn changes to play
    bool json = false;
    bool check = false;
    std::string dump;  // also write the final state dump here
};

// Plays the battle and prints its result: 0 when it ran, 1 when an invariant broke, 2 when the
// level cannot be used.
int runBattle(const BattleOptions& options);

}  // namespace gw
