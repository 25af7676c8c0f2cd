// The battle's invariants, checked by the simulator after every command with --check. The
// checker remembers which units were in play at its last look, so that a unit gone since must
// have fallen (alone or aboard a transport that fell), been rescued, or be inside a transport now.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace gw {

class InvariantChecker {
public:
    // The first broken invariant, described; none when all hold.
    std::optional<std::string> check();

private:
    // Units in play at the last look: identity -> the transport it rides ("" when on the map).
    std::unordered_map<std::string, std::string> _inPlay;
};

}  // namespace gw
