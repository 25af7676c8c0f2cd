// The state dump: the battle as JSON (round, turn, sides, every actor in registry order) for
// tools, tests and replays. Same battle state, same bytes.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace gw {

nlohmann::ordered_json stateDump();
// The dump as text, two-space indented, ending with a newline.
std::string stateDumpText();
// The 64-bit FNV-1a hash of the dump text: equal states, equal hashes.
std::uint64_t stateDumpHash();
std::uint64_t fnv1a64(const std::string& text);
// FNV-1a 64 of a text, as 16 lower-case hex digits.
std::string fnv1a64Hex(const std::string& text);
// The battle's rules state in 16 hex digits, as the two devices of an online battle compare
// it: the hash of the state dump text without the actors' operator counts (which the next turn
// start sets back to 1 for all). Two devices in step have the same hash at the same turn change.
std::string stateHash();
// The same hash of a dump taken before.
std::string stateHash(nlohmann::ordered_json dump);
// Hit points in the shortest form that reads back as the same float.
double shortestFloat(float v);

}  // namespace gw
