// Path finding: the walking path read back from the marking's back-pointers, and the
// full-map search the computer opponent uses to head for targets far outside a unit's reach.
// The full-map search is greedy best-first on terrain costs alone: it always expands the open
// cell with the lowest score plus straight-line distance to the target (ties to the lowest x,
// then the lowest y), never lowers a score once given, and gives up after 5000 expansions (or,
// on a map of more cells than that, after as many expansions as the map has cells, which
// never cuts short a search that can succeed).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw {

namespace {

constexpr Vector3Int kNone{0, 0, 0};
constexpr float kNoChoice = 999999;
constexpr int kFullFindDepth = 5000;
constexpr std::uint64_t kIndexBits = 0xffffffffULL;
constexpr unsigned char kSeenClosed = 1, kSeenScored = 2;

// The open cell to expand next is the heap's top: lowest value, then lowest x, then lowest y.
// Values are positive, so their bits compare as the values do; the index orders x, then y.
// The heap is four-way (fewer levels to pass than a binary one); since no two open cells share
// a key, any heap hands them out in the same order.
using OpenHeap = std::vector<LevelMap::FullMapOpenCell>;

void heapPush(OpenHeap& heap, LevelMap::FullMapOpenCell cell) {
    heap.push_back(cell);
    size_t i = heap.size() - 1;
    while (i > 0) {
        const size_t parent = (i - 1) / 4;
        if (heap[parent] <= cell) break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = cell;
}

void heapPop(OpenHeap& heap) {
    const LevelMap::FullMapOpenCell last = heap.back();
    heap.pop_back();
    const size_t n = heap.size();
    if (n == 0) return;
    size_t i = 0;
    for (;;) {
        const size_t first = 4 * i + 1;
        if (first >= n) break;
        size_t least = first;
        for (size_t c = first + 1; c < std::min(first + 4, n); ++c)
            if (heap[c] < heap[least]) least = c;
        if (heap[least] >= last) break;
        heap[i] = heap[least];
        i = least;
    }
    heap[i] = last;
}

// A float's bits and back (the browser build's library has no std::bit_cast).
std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

LevelMap::FullMapOpenCell openCell(float value, int x, int y, int height) {
    return (static_cast<std::uint64_t>(floatBits(value)) << 32) |
           (static_cast<std::uint64_t>(x) * static_cast<std::uint64_t>(height) + static_cast<std::uint64_t>(y));
}

float openValue(float score, int x, int y, Vector3Int target) {
    // In wide numbers: a target far off the map must not overflow the square.
    const long long dx = static_cast<long long>(target.x) - x, dy = static_cast<long long>(target.y) - y;
    return score + std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

}  // namespace

LevelMap::TerrainType LevelMap::terrainAt(Vector3Int tilePos) {
    // Tiles of the full-map grids are read at z = 0.
    const Vector3Int cor = convertTilePos2Cor(tilePos);
    if (_fullMapCloseMarks.contains(cor.x, cor.y)) return getTileType(tilePos.flat());
    return getTileType(tilePos);
}

int LevelMap::fullFindLimit() const {
    const long long w = static_cast<long long>(_tileMapBounds[1].x) - _tileMapBounds[0].x;
    const long long h = static_cast<long long>(_tileMapBounds[1].y) - _tileMapBounds[0].y;
    if (w <= 0 || h <= 0) return kFullFindDepth;
    // One more than the cells: the check for the target follows the count of an expansion.
    return static_cast<int>(std::clamp<long long>(w * h + 1, kFullFindDepth, INT_MAX));
}

void LevelMap::buildFullMapRegions(int movement, FullMapRegions& out) {
    const int w = std::max(_tileMapBounds[1].x - _tileMapBounds[0].x, 0);
    const int h = std::max(_tileMapBounds[1].y - _tileMapBounds[0].y, 0);
    const auto kind = static_cast<WarActorModel::Movement>(movement);
    const int bx = _tileMapBounds[0].x, by = _tileMapBounds[0].y;
    out.cost.reset(w, h, 0);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            out.cost.at(x, y) =
                static_cast<signed char>(std::clamp(movementCost(kind, getTileType({x + bx, y + by, 0})), -128, 127));
    out.region.reset(w, h, 0);
    int next = 0;
    std::deque<std::pair<int, int>> todo;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            if (out.region.at(x, y) != 0 || out.cost.at(x, y) <= 0) continue;
            out.region.at(x, y) = ++next;
            todo.emplace_back(x, y);
            while (!todo.empty()) {
                const auto [cx, cy] = todo.front();
                todo.pop_front();
                const std::pair<int, int> around[4] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& [nx, ny] : around) {
                    if (!out.region.contains(nx, ny) || out.region.at(nx, ny) != 0 || out.cost.at(nx, ny) <= 0)
                        continue;
                    out.region.at(nx, ny) = next;
                    todo.emplace_back(nx, ny);
                }
            }
        }
}

LevelMap::FullMapRegions& LevelMap::fullMapRegionsFor(int movement) {
    FullMapRegions& regions = _fullMapRegions[movement];
    std::uint64_t stamp = terrainLayersStamp();
    for (const Vector3Int& corner : _tileMapBounds)
        stamp = (stamp ^ static_cast<std::uint32_t>(corner.x) ^
                 (static_cast<std::uint64_t>(static_cast<std::uint32_t>(corner.y)) << 32)) *
                1099511628211ULL;
    if (regions.stamp != stamp || regions.region.empty()) {
        buildFullMapRegions(movement, regions);
        regions.stamp = stamp;
    }
    return regions;
}

bool LevelMap::fullMapReachable(const WarActor* warActor, Vector3Int origin, Vector3Int target) {
    if (!warActor) return false;
    const Vector3Int o = convertTilePos2Cor(origin), t = convertTilePos2Cor(target);
    if (o.x == t.x && o.y == t.y) return true;
    const Grid<int>& r = fullMapRegionsFor(static_cast<int>(warActor->ActorModel().MMovement())).region;
    if (!r.contains(o.x, o.y) || !r.contains(t.x, t.y) || r.at(t.x, t.y) == 0) return false;
    // The origin itself need not be passable: the search starts from it and steps onward.
    const Vector3Int around[4] = {{o.x + 1, o.y, 0}, {o.x - 1, o.y, 0}, {o.x, o.y + 1, 0}, {o.x, o.y - 1, 0}};
    for (const Vector3Int& n : around)
        if (r.contains(n.x, n.y) && r.at(n.x, n.y) == r.at(t.x, t.y)) return true;
    return false;
}

std::vector<Vector3Int>& LevelMap::getPathNew(Vector3Int targetPos, WarActor* warActor) {
    _movePaths.clear();
    if (!warActor) return _movePaths;
    const int s = warActor->ActorModel().getSearchMp();
    const Vector3Int centre{s, s, 0};
    Vector3Int c = targetPos - warActor->TilePos() + centre;
    c.z = 0;
    _movePaths = arrowRoute(_mapArrow, c, s);
    return _movePaths;
}

std::vector<Vector3Int> LevelMap::arrowRoute(const Grid<Vector3Int>& arrow, Vector3Int c, int s) {
    std::vector<Vector3Int> path;
    const Vector3Int centre{s, s, 0};
    auto arrowAt = [&arrow](Vector3Int p) { return arrow.contains(p.x, p.y) ? arrow.at(p) : kNone; };
    const int cells = arrow.width * arrow.height;
    for (int i = 0; i < cells; ++i) {
        const Vector3Int a = arrowAt(c);
        if (a != kNone) {
            path.push_back(c);
            c = a;
        } else if (c == centre) {
            path.push_back(c);
            break;
        } else {
            const Vector3Int around[4] = {{c.x + 1, c.y, 0}, {c.x - 1, c.y, 0}, {c.x, c.y + 1, 0}, {c.x, c.y - 1, 0}};
            for (const Vector3Int& n : around) {
                if (arrowAt(n) != kNone && n.x + n.y < c.x + c.y) {
                    path.push_back(n);
                    c = n;
                    break;
                }
            }
        }
    }
    if (path.size() == 1 || path.empty() || path.back() != centre) path.push_back(centre);
    return path;
}

void LevelMap::initFullMapPathData() {
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    _fullFindDepth = fullFindLimit();
    _fullMapOpen.clear();
    _fullMapOpenInSync = true;
    if (w <= 0 || h <= 0) {
        _fullMapCloseMarks.clear();
        _fullMapMarks.clear();
        _fullMapScroeValues.clear();
        _fullMapArrow.clear();
        _fullMapSeen.clear();
        return;
    }
    _fullMapCloseMarks.reset(w, h);
    _fullMapMarks.reset(w, h);
    _fullMapScroeValues.reset(w, h, 0.0f);
    _fullMapArrow.reset(w, h, kNone);
    _fullMapSeen.assign(_fullMapCloseMarks.cells.size(), 0);
}

void LevelMap::clearFullMapPathDat() {
    std::fill(_fullMapCloseMarks.cells.begin(), _fullMapCloseMarks.cells.end(), 0);
    std::fill(_fullMapMarks.cells.begin(), _fullMapMarks.cells.end(), 0);
    std::fill(_fullMapScroeValues.cells.begin(), _fullMapScroeValues.cells.end(), 0.0f);
    std::fill(_fullMapArrow.cells.begin(), _fullMapArrow.cells.end(), kNone);
    _fullMapSeen.assign(_fullMapCloseMarks.cells.size(), 0);
    _fullMapOpen.clear();
    _fullMapOpenInSync = true;
}

bool LevelMap::initAndFindFullMapPath(WarActor* warActor, Vector3Int originCor, Vector3Int targetCor, int mp, bool go) {
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    if (_fullMapCloseMarks.width != w || _fullMapCloseMarks.height != h || _fullMapCloseMarks.empty())
        initFullMapPathData();
    clearFullMapPathDat();
    _fullFindDepth = fullFindLimit();
    return findFullMapPath(warActor, originCor, targetCor, mp, go);
}

bool LevelMap::findFullMapPath(WarActor* warActor, Vector3Int o, Vector3Int t, int mp, bool go) {
    (void)go;
    if (!warActor || _fullMapCloseMarks.empty()) return false;
    if (mp == 0) {
        o = convertTilePos2Cor(o);
        t = convertTilePos2Cor(t);
    }
    if (!_fullMapCloseMarks.contains(o.x, o.y)) return false;
    const int height = _fullMapCloseMarks.height;
    auto& seen = _fullMapSeen;
    if (seen.size() != _fullMapCloseMarks.cells.size()) {
        seen.assign(_fullMapCloseMarks.cells.size(), 0);
        for (size_t i = 0; i < seen.size(); ++i)
            seen[i] = static_cast<unsigned char>((_fullMapCloseMarks.cells[i] == 1 ? kSeenClosed : 0) |
                                                 (_fullMapScroeValues.cells[i] != 0 ? kSeenScored : 0));
    }
    auto indexOf = [height](int x, int y) {
        return static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
    };
    if (mp == 0) {
        _fullMapCloseMarks.at(o) = 1;
        _fullMapScroeValues.at(o) = 1;
        seen[indexOf(o.x, o.y)] = kSeenClosed | kSeenScored;
    }
    auto& open = _fullMapOpen;
    if (!_fullMapOpenInSync) {
        // Someone else touched the grids: the open cells are read back from them.
        open.clear();
        for (int x = 0; x < _fullMapCloseMarks.width; ++x)
            for (int y = 0; y < _fullMapCloseMarks.height; ++y) {
                const float score = _fullMapScroeValues.at(x, y);
                if (score != 0 && _fullMapCloseMarks.at(x, y) != 1)
                    open.push_back(openCell(openValue(score, x, y, t), x, y, height));
            }
        std::sort(open.begin(), open.end());  // in order: a heap already
    }
    _fullMapOpenInSync = false;  // its values belong to this target only

    const WarActorModel::Movement movement = warActor->ActorModel().MMovement();
    const Grid<signed char>& costs = fullMapRegionsFor(static_cast<int>(movement)).cost;
    const bool costsFit = costs.width == _fullMapCloseMarks.width && costs.height == _fullMapCloseMarks.height;
    const int bx = _tileMapBounds[0].x, by = _tileMapBounds[0].y;
    auto stepCost = [&](int x, int y) {
        return costsFit ? static_cast<int>(costs.at(x, y)) : movementCost(movement, getTileType({x + bx, y + by, 0}));
    };

    bool found = false;
    for (;;) {
        if (--_fullFindDepth <= 0) {
            Log::info("WTF!!!");
            break;
        }
        if (o.x == t.x && o.y == t.y) {
            found = true;
            break;
        }
        const float here = _fullMapScroeValues.at(o);
        const Vector3Int around[4] = {{o.x + 1, o.y, 0}, {o.x - 1, o.y, 0}, {o.x, o.y + 1, 0}, {o.x, o.y - 1, 0}};
        for (const Vector3Int& n : around) {
            if (!_fullMapCloseMarks.contains(n.x, n.y)) continue;
            const size_t i = indexOf(n.x, n.y);
            const int cost = stepCost(n.x, n.y);
            if (cost <= 0) {
                if (!(seen[i] & kSeenClosed)) {
                    _fullMapCloseMarks.cells[i] = 1;
                    seen[i] |= kSeenClosed;
                }
            } else if (seen[i] == 0) {  // neither closed nor scored
                _fullMapArrow.cells[i] = {o.x, o.y, 0};
                const float score = here + static_cast<float>(cost);
                _fullMapScroeValues.cells[i] = score;
                seen[i] = kSeenScored;
                heapPush(open, openCell(openValue(score, n.x, n.y, t), n.x, n.y, height));
            }
        }
        while (!open.empty() && (seen[open.front() & kIndexBits] & kSeenClosed)) heapPop(open);
        if (open.empty() || !(bitsFloat(static_cast<std::uint32_t>(open.front() >> 32)) < kNoChoice)) break;
        const auto next = static_cast<size_t>(open.front() & kIndexBits);
        heapPop(open);
        _fullMapCloseMarks.cells[next] = 1;
        seen[next] |= kSeenClosed;
        o = {static_cast<int>(next / static_cast<size_t>(height)), static_cast<int>(next % static_cast<size_t>(height)),
             0};
    }
    return found;
}

std::vector<Vector3Int>& LevelMap::getFullMapPath(Vector3Int targetPos, WarActor* warActor) {
    _movePaths.clear();
    if (!warActor || _fullMapArrow.empty()) return _movePaths;
    const Vector3Int start = convertTilePos2Cor(warActor->TilePos());
    Vector3Int c = convertTilePos2Cor(targetPos);
    if (!_fullMapArrow.contains(c.x, c.y) || _fullMapArrow.at(c) == kNone) return _movePaths;
    const int cells = _fullMapArrow.width * _fullMapArrow.height;
    for (int i = 0; i < cells; ++i) {
        _movePaths.push_back({c.x, c.y, 0});
        c = _fullMapArrow.at(c);
        if (_fullMapArrow.at(c) == kNone) break;
    }
    _movePaths.push_back(start);
    return _movePaths;
}

}  // namespace gw
