// Whether a unit can step onto a tile of the map, and at what cost: the terrain rules
// (units/Terrain.h) asked of the tile's terrain. Range marking, path finding, unit actions and
// production all ask through moveAble.
#pragma once

#include "common/Vector3Int.h"
#include "map/LevelMap.h"
#include "units/Terrain.h"
#include "units/WarActorModel.h"

namespace gw {

// Whether a unit of the model can enter the tile of levelMap; cost becomes the step cost
// (1 when it cannot enter).
bool moveAble(Vector3Int tilePos, int& cost, LevelMap& levelMap, const WarActorModel& warActorModel);

}  // namespace gw
