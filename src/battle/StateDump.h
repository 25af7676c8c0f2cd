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
// Hit points in the shortest form that reads back as the same float.
double shortestFloat(float v);

}  // namespace gw
