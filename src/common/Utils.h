// Small helpers used across the game: actor identities and text reading.
#pragma once

#include <string>
#include <vector>

namespace gw::Utils {

// "prefix:N" with N the running actor counter; the counter wraps to 0 after 100000.
std::string genUUID(const std::string& prefix);
// Resets the actor counter (done when a level's map is built).
void resetUUID();
int uuidStartIdx();

// The characters of a UTF-8 text, each as its byte sequence (a stray byte counts as one).
std::vector<std::string> utf8Characters(const std::string& text);

}  // namespace gw::Utils
