// One side of an online battle played by the computer through a relay: the simulator joins a
// room, plays its own side's turns with the computer opponent, applies the other client's
// messages as the game does, and stops when the battle is decided.
#pragma once

#include <string>

namespace gw {

struct OnlineOptions {
    std::string server;  // ws://HOST:PORT
    int level = -1;
    unsigned long long seed = 1;
    int maxRounds = 0;  // turn changes to play; 0: until the battle is decided
    std::string dump;   // write the final state dump here (default: stdout)
    bool check = false;
    std::string deviceId;  // "" : this machine's device id
    double waitSeconds = 600;  // how long the whole battle may take, in real seconds
    // Keeps the room (relay, room id, rejoin key, device id, level, seed) in this file while the
    // battle lasts; started with the file there, the client goes back to that room and rebuilds
    // the battle from the room's log, then plays on.
    std::string roomFile;
    std::string saveDir;  // the save folder (desync reports); "" : the working folder
    // Test hooks, each at this client's first command of its own in round R (0: off): the
    // process ends abruptly as a crash would; the connection drops once as a network fault would;
    // this client's side gains 1 gold, so that the two devices' states part.
    int exitAtRound = 0;
    int dropAtRound = 0;
    int perturbAtRound = 0;
};

// 0 when the battle was decided (or the round limit reached), 1 on a desync, a failed check or
// a peer that left, 2 on unusable arguments or no server.
int runOnline(const OnlineOptions& options);

}  // namespace gw
