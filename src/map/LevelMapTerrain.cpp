// Terrain of a tile, the playable area and the conversions between tiles, world positions
// and grid coordinates.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/Saturate.h"
#include "map/LevelMap.h"
#include "units/Terrain.h"

namespace gw {

namespace {

// A grid larger than this (a tile placed far away by hand) is not built; lookups walk the scene.
constexpr long long kMaxTerrainGridCells = 16LL * 1024 * 1024;

// A tree that is destroyed, inactive or tagged differently no longer counts, and the tile falls
// back to what the layers show.
bool isLiveTree(const Shu* s) { return s->tag == "Tree" && !s->isDestroyed() && s->activeInHierarchy(); }

}  // namespace

// The order is the priority: both the grid and the scene walk take the terrain from the first
// layer that has a tile on the cell. Entries may be null.
std::array<TileLayer*, 6> LevelMap::terrainLayers() const {
    return {_tilemapBuilding,     _tilemap4_Mountain, _tilemap3_surface,
            _tilemap2_Animations, _tilemap2_Water,    _tilemap1_Land};
}

std::uint64_t LevelMap::terrainLayersStamp() const {
    // Which layers there are and how often each has changed; never 0.
    std::uint64_t stamp = 1469598103934665603ULL;
    for (const TileLayer* layer : terrainLayers()) {
        // A missing layer counts as 0, so adding, swapping or editing a layer changes the stamp.
        // Multiplying after each layer makes their order count as well.
        const std::uint64_t v = layer ? (reinterpret_cast<std::uintptr_t>(layer) ^ (layer->changeCount() << 1)) : 0;
        stamp = (stamp ^ v) * 1099511628211ULL;
    }
    // As 0 is never returned, a _terrainGridStamp of 0 cannot match and forces a build.
    return stamp ? stamp : 1;
}

// Tiles at z 0 are read from the grid, which is rebuilt here when the layers have changed since it
// was made. Other heights, and maps too large for a grid, go through the cache to the scene walk.
LevelMap::TerrainType LevelMap::getTileType(Vector3Int tilePos) {
    if (tilePos.z == 0) {
        if (_terrainGridStamp != terrainLayersStamp()) buildTerrainGrid();
        if (_terrainGridUsable) {
            // Worked out in 64 bits so that a tile far away cannot overflow. With an origin of
            // -10, tile -12 gives -2, which is outside the grid and so Boundary.
            const long long x = static_cast<long long>(tilePos.x) - _terrainGridOrigin.x;
            const long long y = static_cast<long long>(tilePos.y) - _terrainGridOrigin.y;
            if (x < 0 || y < 0 || x >= _terrainGrid.width || y >= _terrainGrid.height) return TerrainType::Boundary;
            return static_cast<TerrainType>(_terrainGrid.at(static_cast<int>(x), static_cast<int>(y)));
        }
    }
    auto cached = _terrainCache.find(tilePos);
    if (cached != _terrainCache.end()) return cached->second;
    const TerrainType result = sceneTileType(tilePos);
    _terrainCache.emplace(tilePos, result);
    return result;
}

// The slow way to the same answer as the grid: a live tree wins over the layers. Trees are
// compared with their z, the layers without it, which is why tiles at another height cannot use
// the grid.
LevelMap::TerrainType LevelMap::sceneTileType(Vector3Int tilePos) {
    std::vector<Shu*> trees;
    collect(trees);
    for (Shu* s : trees)
        if (isLiveTree(s) && s->_tilePos == tilePos) return TerrainType::Tree;
    const Vector3Int cell = tilePos.flat();
    for (TileLayer* layer : terrainLayers())
        if (const TileAsset* tile = layer ? layer->getTile(cell) : nullptr) return terrainOfTileName(tile->name);
    return TerrainType::Boundary;
}

void LevelMap::buildTerrainGrid() {
    // Stored before the size is known, so a map too large for a grid is measured once per change
    // and not at every lookup. The cache is emptied with it, as its answers came from the old
    // layers.
    _terrainGridStamp = terrainLayersStamp();
    _terrainCache.clear();
    std::vector<Shu*> trees;
    collect(trees);
    std::erase_if(trees, [](const Shu* s) { return !isLiveTree(s) || s->_tilePos.z != 0; });

    // The box around every terrain tile and tree.
    long long x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    auto take = [&](Vector3Int c) {
        // x1 below x0 means that nothing has been taken yet; the first cell then sets both
        // corners, so the starting zeros do not stretch the box.
        if (x1 < x0) {
            x0 = x1 = c.x;
            y0 = y1 = c.y;
            return;
        }
        x0 = std::min<long long>(x0, c.x), x1 = std::max<long long>(x1, c.x);
        y0 = std::min<long long>(y0, c.y), y1 = std::max<long long>(y1, c.y);
    };
    const std::array<TileLayer*, 6> layers = terrainLayers();
    for (const TileLayer* layer : layers)
        if (layer)
            for (const auto& entry : layer->cells()) take(entry.first);
    for (const Shu* s : trees) take(s->_tilePos);
    const long long w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Cells from x -3 to 4 give a width of 8. An empty map gives 0 by 0, which counts as usable:
    // every lookup then falls outside and returns Boundary.
    _terrainGridUsable = w <= 0 || w * h <= kMaxTerrainGridCells;
    if (!_terrainGridUsable) {
        _terrainGrid.clear();
        return;
    }
    _terrainGridOrigin = w > 0 ? Vector3Int{static_cast<int>(x0), static_cast<int>(y0), 0} : Vector3Int{0, 0, 0};
    _terrainGrid.reset(static_cast<int>(std::max(w, 0LL)), static_cast<int>(std::max(h, 0LL)),
                       static_cast<unsigned char>(TerrainType::Boundary));
    std::vector<bool> decided(_terrainGrid.cells.size(), false);
    // Cells are stored column by column: with a height of 5, the cell 2 columns and 3 rows from
    // the corner has index 13. This must agree with the layout _terrainGrid.at reads.
    auto index = [&](Vector3Int c) {
        return static_cast<size_t>(c.x - x0) * static_cast<size_t>(h) + static_cast<size_t>(c.y - y0);
    };
    // Trees are entered first and marked as decided, so no layer can overwrite them.
    for (const Shu* s : trees) {
        _terrainGrid.cells[index(s->_tilePos)] = static_cast<unsigned char>(TerrainType::Tree);
        decided[index(s->_tilePos)] = true;
    }
    // Highest layer first: the first tile met on a cell decides it.
    std::unordered_map<const TileAsset*, TerrainType> byTile;
    for (const TileLayer* layer : layers) {
        if (!layer) continue;
        for (const auto& [cell, tile] : layer->cells()) {
            const size_t i = index(cell);
            // An entry without a tile does not decide its cell; a lower layer still can.
            if (decided[i] || !tile) continue;
            decided[i] = true;
            // The terrain is worked out from the name once per tile asset and reused for the other
            // cells that share it.
            auto known = byTile.find(tile.get());
            if (known == byTile.end()) known = byTile.emplace(tile.get(), terrainOfTileName(tile->name)).first;
            _terrainGrid.cells[i] = static_cast<unsigned char>(known->second);
        }
    }
}

// The enum value is the position in the list: value 2 gives "100006". A new enum entry therefore
// needs its id at the same place here; values past the end give an empty string. The two overloads
// below work the same way.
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
    // Without a building layer, cells are taken to be 1 by 1: tile (3,-2) has its centre at
    // (3.5,-1.5).
    if (!_tilemapBuilding) return {static_cast<float>(pos.x) + 0.5f, static_cast<float>(pos.y) + 0.5f, 0};
    return _tilemapBuilding->cellCenter(pos.flat());
}

// Both corners lie outside the area: corners at -5 and 5 allow -4 to 4.
bool LevelMap::tileInBounds(Vector3Int p) const {
    return _tileMapBounds[0].x < p.x && p.x < _tileMapBounds[1].x && _tileMapBounds[0].y < p.y &&
           p.y < _tileMapBounds[1].y;
}

bool LevelMap::tileOnMap(Vector3Int p) const { return tileOnMap(p.x, p.y); }

bool LevelMap::tileOnMap(long long x, long long y) const {
    // Column c, row r of a level of W x H cells is tile (c - W/2, H/2 - r).
    if (_levelWidth > 0 && _levelHeight > 0) {
        // A level of 10 by 8 has left -5 and top 4, so x runs from -5 to 4 and y from -3 to 4.
        const long long left = -(_levelWidth / 2), top = _levelHeight / 2;
        if (left <= x && x < left + _levelWidth && top - _levelHeight < y && y <= top) return true;
    }
    // Reached when the level size is not set or the tile is outside that rectangle; a tile within
    // the bounds still counts as on the map.
    return _tileMapBounds[0].x < x && x < _tileMapBounds[1].x && _tileMapBounds[0].y < y && y < _tileMapBounds[1].y;
}

const TileAsset* LevelMap::getBuildingTile(Vector3Int tilePos) const {
    return _tilemapBuilding ? _tilemapBuilding->getTile(tilePos.flat()) : nullptr;
}

// A tile far off the map converts to a cell far off the grid, never wrapping round.
Vector3Int LevelMap::convertTilePos2Cor(Vector3Int t) const {
    // Since the lower corner is itself outside the area, the first tile inside gets coordinate 1:
    // with a corner at -5, tile -4 becomes 1.
    return {clampToInt(static_cast<long long>(t.x) - _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(t.y) - _tileMapBounds[0].y), 0};
}

// Undoes convertTilePos2Cor, except for values that were clamped.
Vector3Int LevelMap::convertCor2TilePos(Vector3Int cor) const {
    return {clampToInt(static_cast<long long>(cor.x) + _tileMapBounds[0].x),
            clampToInt(static_cast<long long>(cor.y) + _tileMapBounds[0].y), 0};
}

// The first entry for the side wins; a side without an entry starts with 3000.
int LevelMap::getPlayerStartGold(Ownner player) const {
    for (const PlayerGold& g : _playerGold)
        if (g.player == player) return g.startGold;
    return 3000;
}

}  // namespace gw
