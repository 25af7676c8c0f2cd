// A run through the campaign: every level of a range is played headless with the computer on
// both sides until its scripting decides it or a turn limit is reached, with the battle's
// invariants checked after every command. One row per level tells the winner, the rounds
// played and how many triggers fired; a level that does not load, breaks an invariant, throws
// or fires no trigger at all makes the run fail.
#pragma once

namespace gw {

struct CampaignOptions {
    int first = 1, last = 10;  // the levels to play, inclusive
    unsigned long long seed = 1;
    int maxRounds = 64;  // turn changes a level may last before it is called undecided
    bool json = false;
};

// Plays the levels and prints the table: 0 when every level ran and fired a trigger, 1 when a
// level broke an invariant, threw or fired nothing, 2 when a level cannot be used.
int runCampaign(const CampaignOptions& options);

}  // namespace gw
