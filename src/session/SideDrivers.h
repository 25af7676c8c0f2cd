// The computer opponent as the battle manager's driver of the sides nobody plays by hand.
// Every program (and every test battle) installs it once before a battle starts.
#pragma once

namespace gw {

// The battle manager makes its computer sides as AIPlayers and steps them through AIPlayer.
void installSideDrivers();

}  // namespace gw
