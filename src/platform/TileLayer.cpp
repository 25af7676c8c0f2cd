/*
 * Stores a layer's tiles in a hash map keyed by flattened cells, converts between cells and world
 * positions, and logs each change so that a reader holding an older revision can fetch just the
 * cells touched since.
 */
#include "platform/TileLayer.h"

#include <algorithm>
#include <cmath>

namespace gw {

TileLayer::TileLayer(std::string n, float cellSize) : SceneObject(std::move(n)), cellSize_(cellSize) {}

const TileAsset* TileLayer::getTile(Vector3Int cell) const {
    auto it = cells_.find(cell.flat());
    return it == cells_.end() ? nullptr : it->second.get();
}

namespace {
constexpr size_t kChangesKept = 4096;
}

void TileLayer::setTile(Vector3Int cell, std::shared_ptr<const TileAsset> tile) {
    ++revision_;
    // The log gains one entry per revision, so its last entry belongs to revision_. At 4096
    // entries the oldest 2048 go in one erase, which spares shifting the vector on each call.
    if (changes_.size() >= kChangesKept) changes_.erase(changes_.begin(), changes_.begin() + kChangesKept / 2);
    changes_.push_back(cell.flat());
    if (tile)
        cells_[cell.flat()] = std::move(tile);
    else
        cells_.erase(cell.flat());
}

std::optional<std::vector<Vector3Int>> TileLayer::changedSince(std::uint64_t since) const {
    if (since >= revision_) return std::vector<Vector3Int>{};
    const std::uint64_t behind = revision_ - since;
    // After 5000 changes the log holds 2952 entries: since = 2048 is still answered, since = 2047
    // gives none.
    if (behind > changes_.size()) return std::nullopt;
    return std::vector<Vector3Int>(changes_.end() - static_cast<std::ptrdiff_t>(behind), changes_.end());
}

Vector3Int TileLayer::worldToCell(Vector3 world) const {
    Vector3 o = position();
    // floor and not a bare cast: with cell size 1, x = -0.5 lies in cell -1, but a cast would give
    // 0.
    return {static_cast<int>(std::floor((world.x - o.x) / cellSize_)),
            static_cast<int>(std::floor((world.y - o.y) / cellSize_)), 0};
}

void TileLayer::extendBounds(Vector2& min, Vector2& max, bool& any) const {
    for (const auto& [cell, tile] : cells_) {
        const Vector3 a = cellToWorld(cell), b = cellToWorld({cell.x + 1, cell.y + 1, 0});
        if (!any) {
            min = {a.x, a.y};
            max = {b.x, b.y};
            any = true;
        }
        min = {std::min(min.x, a.x), std::min(min.y, a.y)};
        max = {std::max(max.x, b.x), std::max(max.y, b.y)};
    }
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
