// The movement-cost table: what one step onto each kind of terrain costs each kind of
// movement, and which terrain a movement cannot enter at all. Range marking, path finding,
// unit actions and production all ask the same two questions through MoveAble and moveAble.
#pragma once

#include "common/Vector3Int.h"
#include "map/LevelMap.h"
#include "units/WarActorModel.h"

namespace gw {

// Movement points one step onto the terrain costs; 0 when the movement cannot enter it.
int movementCost(WarActorModel::Movement movement, LevelMap::TerrainType type);

// The model's movement can enter terrain type.
bool MoveAble(const WarActorModel& warActorModel, LevelMap::TerrainType type);

// Whether a unit of the model can enter the tile of levelMap; cost becomes the step cost
// (1 when it cannot enter).
bool moveAble(Vector3Int tilePos, int& cost, LevelMap& levelMap, const WarActorModel& warActorModel);

}  // namespace gw
