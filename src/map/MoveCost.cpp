#include "map/MoveCost.h"

#include <array>

namespace gw {

namespace {

using TT = LevelMap::TerrainType;
using MV = WarActorModel::Movement;

constexpr int kTerrainKinds = 15;
constexpr int kMovementKinds = 6;

// One row per movement (Shoes, Tire, track, Sea, Air, None), one column per terrain type in
// enumeration order; 0 = cannot enter. River, cliff and Boundary are closed to everyone.
//                       Land Bri Dirt Riv Sea Gra Weed Swa Reef Tree Mnt Des DMnt cliff Bnd
constexpr std::array<std::array<int, kTerrainKinds>, kMovementKinds> kCosts{{
    /* Shoes */ {{1, 1, 1, 0, 2, 2, 2, 1, 3, 2, 3, 2, 3, 0, 0}},
    /* Tire  */ {{2, 1, 1, 0, 0, 2, 0, 2, 0, 2, 3, 2, 3, 0, 0}},
    /* track */ {{1, 1, 1, 0, 0, 2, 0, 2, 0, 2, 3, 2, 3, 0, 0}},
    /* Sea   */ {{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    /* Air   */ {{1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
    /* None  */ {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

}  // namespace

int movementCost(MV movement, TT type) {
    const auto m = static_cast<size_t>(movement);
    const auto t = static_cast<size_t>(type);
    if (m >= kCosts.size() || t >= kCosts[m].size()) return 0;
    return kCosts[m][t];
}

bool MoveAble(const WarActorModel& warActorModel, TT type) {
    return movementCost(warActorModel.MMovement(), type) > 0;
}

bool moveAble(Vector3Int tilePos, int& cost, LevelMap& levelMap, const WarActorModel& warActorModel) {
    const TT type = levelMap.getTileType(tilePos);
    cost = 1;
    if (!MoveAble(warActorModel, type)) return false;
    cost = movementCost(warActorModel.MMovement(), type);
    return true;
}

}  // namespace gw
