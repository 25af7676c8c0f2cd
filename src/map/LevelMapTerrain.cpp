// Terrain of a tile, the playable area and the conversions between tiles, world positions
// and grid coordinates.
#include <array>
#include <string_view>
#include <utility>

#include "common/Saturate.h"
#include "map/LevelMap.h"

namespace gw {

namespace {

using TT = LevelMap::TerrainType;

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

TT terrainOfName(std::string_view name) {
    std::string_view key = terrainKeyText(name);
    for (const auto& [k, t] : kTerrainKeys)
        if (key.substr(0, k.size()) == k) return t;
    return TT::Boundary;
}

}  // namespace

LevelMap::TerrainType LevelMap::getTileType(Vector3Int tilePos) {
    auto cached = _terrainCache.find(tilePos);
    if (cached != _terrainCache.end()) return cached->second;

    TerrainType result = TerrainType::Boundary;
    bool tree = false;
    std::vector<Shu*> trees;
    collect(trees);
    for (Shu* s : trees)
        if (s->tag == "Tree" && !s->isDestroyed() && s->activeInHierarchy() && s->_tilePos == tilePos) {
            tree = true;
            break;
        }
    if (tree) {
        result = TerrainType::Tree;
    } else {
        Vector3Int cell = tilePos.flat();
        const TileAsset* tile = nullptr;
        for (TileLayer* layer : {_tilemapBuilding, _tilemap4_Mountain, _tilemap3_surface, _tilemap2_Animations,
                                 _tilemap2_Water, _tilemap1_Land}) {
            if (layer && (tile = layer->getTile(cell))) break;
        }
        if (tile) result = terrainOfName(tile->name);
    }
    _terrainCache.emplace(tilePos, result);
    return result;
}

int LevelMap::terrainDefence(TerrainType t) {
    switch (t) {
        case TerrainType::Land: return 1;
        case TerrainType::Bridge: return 0;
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
        case TerrainType::River:     // not in the defence table: Land's value
        case TerrainType::Boundary: return 1;
    }
    return 1;
}

const char* LevelMap::toString(TerrainType t) {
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

const char* LevelMap::unitId(WarActorType t) {
    static constexpr std::array<const char*, 10> ids{"100004", "100011", "100006", "100002", "100001",
                                                     "100003", "100013", "100008", "100012", "100005"};
    auto i = static_cast<size_t>(t);
    return i < ids.size() ? ids[i] : "";
}

const char* LevelMap::unitId(WarActorType2 t) {
    static constexpr std::array<const char*, 4> ids{"200006", "200001", "200004", "200003"};
    auto i = static_cast<size_t>(t);
    return i < ids.size() ? ids[i] : "";
}

const char* LevelMap::unitId(WarActorType3 t) {
    static constexpr std::array<const char*, 4> ids{"300005", "300006", "300004", "300001"};
    auto i = static_cast<size_t>(t);
    return i < ids.size() ? ids[i] : "";
}

Vector3 LevelMap::getWorldPosByTile(Vector3Int pos) const {
    if (!_tilemapBuilding) return {static_cast<float>(pos.x) + 0.5f, static_cast<float>(pos.y) + 0.5f, 0};
    return _tilemapBuilding->cellCenter(pos.flat());
}

bool LevelMap::tileInBounds(Vector3Int p) const {
    return _tileMapBounds[0].x < p.x && p.x < _tileMapBounds[1].x && _tileMapBounds[0].y < p.y &&
           p.y < _tileMapBounds[1].y;
}

bool LevelMap::tileOnMap(Vector3Int p) const {
    return tileOnMap(p.x, p.y);
}

bool LevelMap::tileOnMap(long long x, long long y) const {
    // Column c, row r of a level of W x H cells is tile (c - W/2, H/2 - r).
    if (_levelWidth > 0 && _levelHeight > 0) {
        const long long left = -(_levelWidth / 2), top = _levelHeight / 2;
        if (left <= x && x < left + _levelWidth && top - _levelHeight < y && y <= top) return true;
    }
    return _tileMapBounds[0].x < x && x < _tileMapBounds[1].x && _tileMapBounds[0].y < y &&
           y < _tileMapBounds[1].y;
}

const TileAsset* LevelMap::getBuildingTile(Vector3Int tilePos) const {
    return _tilemapBuilding ? _tilemapBuilding->getTile(tilePos.flat()) : nullptr;
}

// A tile far off the map converts to a cell far off the grid, never wrapping round.
Vector3Int LevelMap::convertTilePos2Cor(Vector3Int t) const {
    return {clampToInt(static_cast<long long>(t.x) - _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(t.y) - _tileMapBounds[0].y), 0};
}

Vector3Int LevelMap::convertCor2TilePos(Vector3Int cor) const {
    return {clampToInt(static_cast<long long>(cor.x) + _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(cor.y) + _tileMapBounds[0].y), 0};
}

int LevelMap::getPlayerStartGold(Ownner player) const {
    for (const PlayerGold& g : _playerGold)
        if (g.player == player) return g.startGold;
    return 3000;
}

}  // namespace gw
