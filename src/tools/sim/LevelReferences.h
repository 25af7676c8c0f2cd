// The data check between level triggers and level maps: every unit type, actor and tile that a
// level's triggers name must be there on that level's map. A unit type must be placed for the
// side the record names, generated for it by one of the level's triggers, handed to it, or
// offered by one of its production buildings; a tile must lie inside the playable area and be
// of a kind the record can use (a building where a capture expects one, a unit of the handing
// side where a change of side expects one, terrain the generated unit can stand on). Every
// fault is reported, one error each, naming the task file, the array, the record id, the level
// and its map.
#pragma once

#include <vector>

#include "common/LoadError.h"

namespace gw {

// Checks every level of the task file that has a map file (levels 0 and 14 play the triggers
// of level 1). The configuration and the task files must be loaded; a map that does not load
// is left to the map check.
std::vector<LoadError> checkLevelReferences();

}  // namespace gw
