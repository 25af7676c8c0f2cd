/*
 * Reads the tile's terrain once, tests entry on it, and works out the movement cost only for
 * terrain the model can enter.
 */
#include "map/MoveCost.h"

namespace gw {

bool moveAble(Vector3Int tilePos, int& cost, LevelMap& levelMap, const WarActorModel& warActorModel) {
    const TerrainType type = levelMap.getTileType(tilePos);
    cost = 1;
    if (!MoveAble(warActorModel, type)) return false;
    cost = movementCost(warActorModel.MMovement(), type);
    return true;
}

}  // namespace gw
