// The kinds of action the action menu can offer after a unit's destination or target has been
// chosen. The map works out which kinds apply; the menu shows one button (or two) per kind.
// The set of kinds has no duplicates; the buttons' order on screen is the menu's own.
#pragma once

#include <set>

namespace gw {

enum class OperatorShowType {
    Empty = 0,  // wait
    Attack = 1,
    Load = 2,  // board a transport
    UnLoad = 3,
    Capture = 4,
    RestoreHp = 5,  // repair at a building, with the gold price
    Skill1 = 6,
    Skill2 = 7,
    None = 8,  // no kind of its own: wait and cancel
};

using OperatorShowTypes = std::set<OperatorShowType>;

}  // namespace gw
