#include "platform/TileLayer.h"

#include <cmath>

namespace gw {

TileLayer::TileLayer(std::string n, float cellSize) : SceneObject(std::move(n)), cellSize_(cellSize) {}

const TileAsset* TileLayer::getTile(Vector3Int cell) const {
    auto it = cells_.find(cell.flat());
    return it == cells_.end() ? nullptr : it->second.get();
}

void TileLayer::setTile(Vector3Int cell, std::shared_ptr<const TileAsset> tile) {
    if (tile)
        cells_[cell.flat()] = std::move(tile);
    else
        cells_.erase(cell.flat());
}

Vector3Int TileLayer::worldToCell(Vector3 world) const {
    Vector3 o = position();
    return {static_cast<int>(std::floor((world.x - o.x) / cellSize_)),
            static_cast<int>(std::floor((world.y - o.y) / cellSize_)), 0};
}

Vector3 TileLayer::cellToWorld(Vector3Int cell) const {
    Vector3 o = position();
    return {o.x + cell.x * cellSize_, o.y + cell.y * cellSize_, o.z};
}

Vector3 TileLayer::cellCenter(Vector3Int cell) const {
    Vector3 c = cellToWorld(cell);
    return {c.x + cellSize_ * 0.5f, c.y + cellSize_ * 0.5f, 0};
}

}  // namespace gw
