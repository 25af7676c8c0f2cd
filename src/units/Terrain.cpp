#include "units/Terrain.h"

#include <array>
#include <utility>

namespace gw {

namespace {

using TT = TerrainType;

// Terrain keys in the order they are tried: the first key the key text begins with wins.
constexpr std::array<std::pair<std::string_view, TT>, 14> kTerrainKeys{{
    {"floor", TT::Land},
    {"three", TT::Tree},
    {"Hills", TT::Mountain},
    {"water0", TT::River},
    {"Shu", TT::Tree},
    {"water", TT::Sea},
    {"desert", TT::Desert},
    {"shuicao", TT::Waterweeds},
    {"shitou", TT::Reef},
    {"dirtRoad", TT::DirtRoad},
    {"way", TT::Bridge},
    {"swamp", TT::Swamp},
    {"grass0", TT::Grass},
    {"Cliff", TT::cliff},
}};

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The key text of a tile name: whole families of names collapse onto one key.
std::string_view terrainKeyText(std::string_view n) {
    if (contains(n, "Hills")) return "Hills";
    if (n == "water_shuicao") return "shuicao";
    if (n == "water_shitou") return "shitou";
    if (contains(n, "water")) return "water";
    if (contains(n, "desert")) return "desert";
    if (n == "grass0") return "grass0";
    if (contains(n, "swamp")) return "swamp";
    if (contains(n, "way")) return "way";
    if (contains(n, "Cliff")) return "Cliff";
    return n;
}

}  // namespace

TerrainType terrainOfTileName(std::string_view name) {
    std::string_view key = terrainKeyText(name);
    for (const auto& [k, t] : kTerrainKeys)
        if (key.substr(0, k.size()) == k) return t;
    return TT::Boundary;
}

int terrainDefence(TerrainType t) {
    switch (t) {
        case TerrainType::Land: return 1;
        case TerrainType::Bridge:  // as a dirt road
        case TerrainType::DirtRoad: return 0;
        case TerrainType::Sea: return -2;
        case TerrainType::Grass: return 1;
        case TerrainType::Waterweeds: return -1;
        case TerrainType::Swamp: return -2;
        case TerrainType::Reef: return 0;
        case TerrainType::Tree: return 3;
        case TerrainType::Mountain: return 4;
        case TerrainType::Desert: return 1;
        case TerrainType::DesertMountain: return 3;
        case TerrainType::cliff: return 0;
        case TerrainType::River:  // not in the defence table: Land's value
        case TerrainType::Boundary: return 1;
    }
    return 1;
}

const char* terrainName(TerrainType t) {
    switch (t) {
        case TerrainType::Land: return "Land";
        case TerrainType::Bridge: return "Bridge";
        case TerrainType::DirtRoad: return "DirtRoad";
        case TerrainType::River: return "River";
        case TerrainType::Sea: return "Sea";
        case TerrainType::Grass: return "Grass";
        case TerrainType::Waterweeds: return "Waterweeds";
        case TerrainType::Swamp: return "Swamp";
        case TerrainType::Reef: return "Reef";
        case TerrainType::Tree: return "Tree";
        case TerrainType::Mountain: return "Mountain";
        case TerrainType::Desert: return "Desert";
        case TerrainType::DesertMountain: return "DesertMountain";
        case TerrainType::cliff: return "cliff";
        case TerrainType::Boundary: return "Boundary";
    }
    return "Boundary";
}

namespace {

using TT = TerrainType;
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

bool MoveAble(const WarActorModel& warActorModel, TT type) { return movementCost(warActorModel.MMovement(), type) > 0; }

}  // namespace gw
