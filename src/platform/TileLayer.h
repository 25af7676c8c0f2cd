// Tile layers: a grid of cells, each holding a tile asset (its name and picture) or nothing.
// Cell (x, y) covers the world square from origin + (x, y) * cellSize to one cell further;
// the layer is a scene object, so markers and actors can be parented to it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Vector3Int.h"
#include "platform/SceneObject.h"

namespace gw {

// One tile of a tile set: the name the terrain rules read and the picture the renderer shows.
struct TileAsset {
    std::string name;
    std::string picture;  // picture path relative to the data folder ("tiles/grass0.png"); may be empty
    int gid = 0;          // id in the level file, for tools
};

class TileLayer : public SceneObject {
public:
    explicit TileLayer(std::string name = "", float cellSize = 1.0f);

    float cellSize() const { return cellSize_; }

    // The tile at a cell (z ignored), or none.
    const TileAsset* getTile(Vector3Int cell) const;
    bool hasTile(Vector3Int cell) const { return getTile(cell) != nullptr; }
    void setTile(Vector3Int cell, std::shared_ptr<const TileAsset> tile);
    // Grows with every change of a cell, so a drawing of the layer knows when it is out of date.
    std::uint64_t revision() const { return revision_; }
    // The same count, for what is derived from the cells (the terrain grid).
    std::uint64_t changeCount() const { return revision_; }
    // The cells changed after revision `since` (a cell may be named more than once), or none
    // when that is too long ago to tell (any cell may have changed then).
    std::optional<std::vector<Vector3Int>> changedSince(std::uint64_t since) const;
    // Every occupied cell, in no particular order.
    const std::unordered_map<Vector3Int, std::shared_ptr<const TileAsset>>& cells() const { return cells_; }

    // The cell that contains a world position (z of the result is 0).
    Vector3Int worldToCell(Vector3 world) const;
    // World position of a cell's lower-left corner (z = the layer's z).
    Vector3 cellToWorld(Vector3Int cell) const;
    // World position of a cell's centre, z = 0.
    Vector3 cellCenter(Vector3Int cell) const;
    // Widens [min, max] (x, y in world units) to take in every occupied cell; any says whether
    // min and max hold a box yet, and is set once a cell is taken in.
    void extendBounds(Vector2& min, Vector2& max, bool& any) const;

private:
    float cellSize_;
    std::unordered_map<Vector3Int, std::shared_ptr<const TileAsset>> cells_;
    std::uint64_t revision_ = 0;
    std::vector<Vector3Int> changes_;  // the cells of the latest changes, up to revision_, oldest first
};

}  // namespace gw
