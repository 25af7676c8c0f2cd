// What the test program sets up once, as every program of the game does before its first
// battle: the computer opponent as the driver of the sides nobody plays by hand.
#include "session/SideDrivers.h"

namespace {
[[maybe_unused]] const bool g_sideDrivers = (gw::installSideDrivers(), true);
}  // namespace
