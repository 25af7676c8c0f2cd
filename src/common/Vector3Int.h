// Tile positions: an integer triple on the grid of the map's building layer. The rules
// keep z at 0; (-9999, -9999, -9999) stands for "no tile".
#pragma once

#include <cstdlib>
#include <functional>
#include <string>

namespace gw {

struct Vector3Int {
    int x = 0, y = 0, z = 0;

    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
    friend auto operator<=>(const Vector3Int&, const Vector3Int&) = default;
    friend Vector3Int operator+(Vector3Int a, Vector3Int b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vector3Int operator-(Vector3Int a, Vector3Int b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

    Vector3Int flat() const { return {x, y, 0}; }
    // Manhattan distance in x and y.
    int distance(const Vector3Int& o) const { return std::abs(x - o.x) + std::abs(y - o.y); }
    // "(x, y, z)", the form log lines use.
    std::string toString() const {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ")";
    }
};

}  // namespace gw

template <>
struct std::hash<gw::Vector3Int> {
    size_t operator()(const gw::Vector3Int& v) const noexcept {
        size_t h = static_cast<size_t>(static_cast<unsigned>(v.x)) * 73856093u;
        h ^= static_cast<size_t>(static_cast<unsigned>(v.y)) * 19349663u;
        h ^= static_cast<size_t>(static_cast<unsigned>(v.z)) * 83492791u;
        return h;
    }
};
