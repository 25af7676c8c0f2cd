// The terrain rules: the kinds of ground a tile can be, what each gives a defender, which tile
// names stand for which kind, and what one step onto each kind costs each kind of movement.
// Units, the map's marking and paths, and the computer all ask these same questions here.
#pragma once

#include <string_view>

#include "units/WarActorModel.h"

namespace gw {

enum class TerrainType {
    Land = 0,
    Bridge = 1,
    DirtRoad = 2,
    River = 3,
    Sea = 4,
    Grass = 5,
    Waterweeds = 6,
    Swamp = 7,
    Reef = 8,
    Tree = 9,
    Mountain = 10,
    Desert = 11,
    DesertMountain = 12,
    cliff = 13,
    Boundary = 14
};

// Defence a unit standing on the terrain gets.
int terrainDefence(TerrainType t);
// The terrain's name as the rules and dumps write it ("Land", "Sea", ...).
const char* terrainName(TerrainType t);
// The terrain a tile asset of that name stands for; Boundary for a name no key matches.
TerrainType terrainOfTileName(std::string_view name);

// Movement points one step onto the terrain costs; 0 when the movement cannot enter it.
int movementCost(WarActorModel::Movement movement, TerrainType type);
// The model's movement can enter terrain type.
bool MoveAble(const WarActorModel& warActorModel, TerrainType type);

}  // namespace gw
