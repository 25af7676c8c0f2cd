// The state dump: the battle as JSON (round, turn, sides, every actor in registry order) for
// tools, tests and replays. Same battle state, same bytes.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace gw {

nlohmann::ordered_json stateDump();
// The dump as text, two-space indented, ending with a newline.
std::string stateDumpText();
// Hit points in the shortest form that reads back as the same float.
double shortestFloat(float v);

}  // namespace gw
