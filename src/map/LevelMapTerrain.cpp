// Terrain of a tile, the playable area and the conversions between tiles, world positions
// and grid coordinates.
#include <array>
#include <string_view>
#include <utility>

#include "common/Saturate.h"
#include "map/LevelMap.h"
#include "units/Terrain.h"

namespace gw {

LevelMap::TerrainType LevelMap::getTileType(Vector3Int tilePos) {
    // Answers are remembered per tile, including Boundary. Code that changes trees or layer tiles
    // has to drop the cached entries, or the old terrain keeps being returned.
    auto cached = _terrainCache.find(tilePos);
    if (cached != _terrainCache.end()) return cached->second;

    TerrainType result = TerrainType::Boundary;
    bool tree = false;
    std::vector<Shu*> trees;
    collect(trees);
    // A standing tree overrides all tile layers. Its position is compared with z, whereas the
    // layers below are asked for the flattened cell.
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
        // The layers are asked in this order and the first one with a tile decides, so a building
        // or mountain hides the water or land under it.
        for (TileLayer* layer : {_tilemapBuilding, _tilemap4_Mountain, _tilemap3_surface, _tilemap2_Animations,
                                 _tilemap2_Water, _tilemap1_Land}) {
            if (layer && (tile = layer->getTile(cell))) break;
        }
        if (tile) result = terrainOfTileName(tile->name);
    }
    _terrainCache.emplace(tilePos, result);
    return result;
}

const char* LevelMap::unitId(WarActorType t) {
    static constexpr std::array<const char*, 10> ids{"100004", "100011", "100006", "100002", "100001",
                                                     "100003", "100013", "100008", "100012", "100005"};
    // The list follows the enum's numeric order, so both must change together. A negative value
    // becomes a huge size_t and fails the range test as well.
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
    // Without a layer, cells are taken as one unit wide and the centre is half a unit in: tile
    // (3,2) gives (3.5, 2.5).
    if (!_tilemapBuilding) return {static_cast<float>(pos.x) + 0.5f, static_cast<float>(pos.y) + 0.5f, 0};
    return _tilemapBuilding->cellCenter(pos.flat());
}

// Both corners are exclusive: with x corners -1 and 3, only columns 0, 1 and 2 are inside.
bool LevelMap::tileInBounds(Vector3Int p) const {
    return _tileMapBounds[0].x < p.x && p.x < _tileMapBounds[1].x && _tileMapBounds[0].y < p.y &&
           p.y < _tileMapBounds[1].y;
}

bool LevelMap::tileOnMap(Vector3Int p) const { return tileOnMap(p.x, p.y); }

bool LevelMap::tileOnMap(long long x, long long y) const {
    // Column c, row r of a level of W x H cells is tile (c - W/2, H/2 - r).
    if (_levelWidth > 0 && _levelHeight > 0) {
        // For a 5 x 4 level, left is -2 and top is 2, so x runs from -2 to 2 and y from -1 to 2. A
        // tile outside this can still count through the corner test below.
        const long long left = -(_levelWidth / 2), top = _levelHeight / 2;
        if (left <= x && x < left + _levelWidth && top - _levelHeight < y && y <= top) return true;
    }
    return _tileMapBounds[0].x < x && x < _tileMapBounds[1].x && _tileMapBounds[0].y < y && y < _tileMapBounds[1].y;
}

const TileAsset* LevelMap::getBuildingTile(Vector3Int tilePos) const {
    return _tilemapBuilding ? _tilemapBuilding->getTile(tilePos.flat()) : nullptr;
}

// A tile far off the map converts to a cell far off the grid, never wrapping round.
Vector3Int LevelMap::convertTilePos2Cor(Vector3Int t) const {
    // Grid coordinates start at the lower corner, which is itself outside the bounds: with that
    // corner at (-5,-4), tile (-4,-3) becomes (1,1). The subtraction is done in long long so it
    // cannot overflow before clamping.
    return {clampToInt(static_cast<long long>(t.x) - _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(t.y) - _tileMapBounds[0].y), 0};
}

// Undoes convertTilePos2Cor for x and y as long as neither was clamped; z comes back as 0.
Vector3Int LevelMap::convertCor2TilePos(Vector3Int cor) const {
    return {clampToInt(static_cast<long long>(cor.x) + _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(cor.y) + _tileMapBounds[0].y), 0};
}

int LevelMap::getPlayerStartGold(Ownner player) const {
    // The first entry for a side wins if it is listed twice; a side not listed starts with 3000.
    for (const PlayerGold& g : _playerGold)
        if (g.player == player) return g.startGold;
    return 3000;
}

}  // namespace gw
