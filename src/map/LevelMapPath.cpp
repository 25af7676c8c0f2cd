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

// The open cell to expand next is the heap's top: lowest value, then lowest x, then lowest y.
bool expandsLater(const LevelMap::FullMapOpenCell& a, const LevelMap::FullMapOpenCell& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.x != b.x) return a.x > b.x;
    return a.y > b.y;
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
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    out.region.reset(std::max(w, 0), std::max(h, 0), 0);
    const auto kind = static_cast<WarActorModel::Movement>(movement);
    const int bx = _tileMapBounds[0].x, by = _tileMapBounds[0].y;
    auto passable = [&](int x, int y) { return movementCost(kind, getTileType({x + bx, y + by, 0})) > 0; };
    int next = 0;
    std::deque<std::pair<int, int>> todo;
    for (int x = 0; x < out.region.width; ++x)
        for (int y = 0; y < out.region.height; ++y) {
            if (out.region.at(x, y) != 0 || !passable(x, y)) continue;
            out.region.at(x, y) = ++next;
            todo.emplace_back(x, y);
            while (!todo.empty()) {
                const auto [cx, cy] = todo.front();
                todo.pop_front();
                const std::pair<int, int> around[4] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& [nx, ny] : around) {
                    if (!out.region.contains(nx, ny) || out.region.at(nx, ny) != 0 || !passable(nx, ny)) continue;
                    out.region.at(nx, ny) = next;
                    todo.emplace_back(nx, ny);
                }
            }
        }
}

bool LevelMap::fullMapReachable(const WarActor* warActor, Vector3Int origin, Vector3Int target) {
    if (!warActor) return false;
    const Vector3Int o = convertTilePos2Cor(origin), t = convertTilePos2Cor(target);
    if (o.x == t.x && o.y == t.y) return true;
    const int movement = static_cast<int>(warActor->ActorModel().MMovement());
    FullMapRegions& regions = _fullMapRegions[movement];
    std::uint64_t stamp = terrainLayersStamp();
    for (const Vector3Int& corner : _tileMapBounds)
        stamp = (stamp ^ static_cast<std::uint32_t>(corner.x) ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(corner.y)) << 32)) *
                1099511628211ULL;
    if (regions.stamp != stamp || regions.region.empty()) {
        buildFullMapRegions(movement, regions);
        regions.stamp = stamp;
    }
    const Grid<int>& r = regions.region;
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
        return;
    }
    _fullMapCloseMarks.reset(w, h);
    _fullMapMarks.reset(w, h);
    _fullMapScroeValues.reset(w, h, 0.0f);
    _fullMapArrow.reset(w, h, kNone);
}

void LevelMap::clearFullMapPathDat() {
    std::fill(_fullMapCloseMarks.cells.begin(), _fullMapCloseMarks.cells.end(), 0);
    std::fill(_fullMapMarks.cells.begin(), _fullMapMarks.cells.end(), 0);
    std::fill(_fullMapScroeValues.cells.begin(), _fullMapScroeValues.cells.end(), 0.0f);
    std::fill(_fullMapArrow.cells.begin(), _fullMapArrow.cells.end(), kNone);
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
    if (mp == 0) {
        _fullMapCloseMarks.at(o) = 1;
        _fullMapScroeValues.at(o) = 1;
    }
    auto& open = _fullMapOpen;
    if (!_fullMapOpenInSync) {
        // Someone else touched the grids: the open cells are read back from them.
        open.clear();
        for (int x = 0; x < _fullMapCloseMarks.width; ++x)
            for (int y = 0; y < _fullMapCloseMarks.height; ++y) {
                const float score = _fullMapScroeValues.at(x, y);
                if (score != 0 && _fullMapCloseMarks.at(x, y) != 1) open.push_back({openValue(score, x, y, t), x, y});
            }
        std::make_heap(open.begin(), open.end(), expandsLater);
    }
    _fullMapOpenInSync = false;  // its values belong to this target only

    const WarActorModel::Movement movement = warActor->ActorModel().MMovement();
    const int bx = _tileMapBounds[0].x, by = _tileMapBounds[0].y;
    auto stepCost = [&](int x, int y) { return movementCost(movement, getTileType({x + bx, y + by, 0})); };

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
            const int cost = stepCost(n.x, n.y);
            if (cost <= 0) {
                _fullMapCloseMarks.at(n) = 1;
            } else if (_fullMapCloseMarks.at(n) != 1 && _fullMapScroeValues.at(n) == 0) {
                _fullMapArrow.at(n) = {o.x, o.y, 0};
                const float score = here + static_cast<float>(cost);
                _fullMapScroeValues.at(n) = score;
                open.push_back({openValue(score, n.x, n.y, t), n.x, n.y});
                std::push_heap(open.begin(), open.end(), expandsLater);
            }
        }
        while (!open.empty() && _fullMapCloseMarks.at(open.front().x, open.front().y) == 1) {
            std::pop_heap(open.begin(), open.end(), expandsLater);
            open.pop_back();
        }
        if (open.empty() || !(open.front().value < kNoChoice)) break;
        const FullMapOpenCell next = open.front();
        std::pop_heap(open.begin(), open.end(), expandsLater);
        open.pop_back();
        _fullMapCloseMarks.at(next.x, next.y) = 1;
        o = {next.x, next.y, 0};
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
