// The battle's invariants, checked by the simulator after every command with --check.
#pragma once

#include <optional>
#include <string>

namespace gw {

// The first broken invariant, described; none when all hold.
std::optional<std::string> checkInvariants();

}  // namespace gw
