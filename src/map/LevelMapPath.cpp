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
#include <functional>

#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// "No arrow", which has the same value as cell (0,0). An arrow to that cell therefore reads as the
// end of a route, and the index 0 used by the quiet search matches this.
constexpr Vector3Int kNone{0, 0, 0};
constexpr float kNoChoice = 999999;
constexpr int kFullFindDepth = 5000;
constexpr std::uint64_t kIndexBits = 0xffffffffULL;
constexpr std::uint16_t kClosed = 1, kScored = 2;
// The largest number that fits above two state bits in 16: 0x3fff << 2 is 65532.
constexpr std::uint16_t kLastSearch = 0x3fff;  // search numbers sit above the two state bits

// A float's bits and back (the browser build's library has no std::bit_cast).
std::uint32_t floatBits(float value) {
    // Floats from zero up sort in the same order as their bits, which lets a value be the top half
    // of a packed open cell.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The bits an open cell's place gives to y: enough for every row.
int rowBits(int height) {
    // A height of 20 needs 5 bits (32 rows); a height of 1 needs none.
    int bits = 0;
    while (bits < 31 && (1LL << bits) < height) ++bits;
    return bits;
}

// Packs value, x and y from high to low, so one integer comparison settles the order and its ties.
// With 5 row bits, cell (3,7) has the low half 3 * 32 + 7 = 103.
LevelMap::FullMapOpenCell openCell(float value, int x, int y, int rowBits) {
    return (static_cast<std::uint64_t>(floatBits(value)) << 32) |
           (static_cast<std::uint64_t>(x) << rowBits | static_cast<std::uint64_t>(y));
}

// Score so far plus the straight line: a score of 5 at (0,0) with the target at (3,4) gives 10.
float openValue(float score, int x, int y, Vector3Int target) {
    // In wide numbers: a target far off the map must not overflow the square.
    const long long dx = static_cast<long long>(target.x) - x, dy = static_cast<long long>(target.y) - y;
    return score + std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

}  // namespace

LevelMap::TerrainType LevelMap::terrainAt(Vector3Int tilePos) {
    // Tiles of the full-map grids are read at z = 0.
    const Vector3Int cor = convertTilePos2Cor(tilePos);
    // Depends on the full-map grids being sized. Before that, and for tiles beyond them, the tile
    // is looked up with its own z.
    if (_fullMapCloseMarks.contains(cor.x, cor.y)) return getTileType(tilePos.flat());
    return getTileType(tilePos);
}

// A 50 by 50 map has 2501 as its count and gets the floor of 5000; a 100 by 100 map gets 10001. A
// map without area also gets 5000.
int LevelMap::fullFindLimit() const {
    const long long w = static_cast<long long>(_tileMapBounds[1].x) - _tileMapBounds[0].x;
    const long long h = static_cast<long long>(_tileMapBounds[1].y) - _tileMapBounds[0].y;
    if (w <= 0 || h <= 0) return kFullFindDepth;
    // One more than the cells: the check for the target follows the count of an expansion.
    return static_cast<int>(std::clamp<long long>(w * h + 1, kFullFindDepth, INT_MAX));
}

// Stores the step cost of each cell and numbers the connected passable areas from 1, leaving 0 for
// cells that cannot be entered. Two passable cells can reach each other by side steps exactly when
// their numbers match.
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
            // A cell without a number that can be entered starts a new area, which the flood below
            // fills completely before the scan goes on.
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
                    // Numbered when queued and not when taken out, so a cell with several numbered
                    // neighbours is queued once.
                    out.region.at(nx, ny) = next;
                    todo.emplace_back(nx, ny);
                }
            }
        }
}

// Keeps one table per movement kind and rebuilds it when the stamp of terrain layers and map
// bounds differs. The reference points into the cache, so a later rebuild for the same kind
// changes what it shows.
LevelMap::FullMapRegions& LevelMap::fullMapRegionsFor(int movement) {
    FullMapRegions& regions = _fullMapRegions[movement];
    std::uint64_t stamp = terrainLayersStamp();
    // The bounds go into the stamp as well, since the grids are indexed from the lower corner and
    // a shifted map would put costs on the wrong cells.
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

// Answers from the area numbers without running a search. Origin and target on the same cell count
// as reachable even if that cell is blocked; otherwise the target must lie in an area that touches
// one of the origin's four neighbours.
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

// Turns the target into window coordinates and reads the route from the last marking. That marking
// must be this unit's, made from the tile it stands on with the same search size, or the arrows
// belong to other tiles. The list is a shared member that the next path call overwrites.
std::vector<Vector3Int>& LevelMap::getPathNew(Vector3Int targetPos, WarActor* warActor) {
    _movePaths.clear();
    if (!warActor) return _movePaths;
    const int s = warActor->ActorModel().getSearchMp();
    const Vector3Int centre{s, s, 0};
    // With s = 5 and the unit at (20,10), target (22,10) becomes cell (7,5).
    Vector3Int c = targetPos - warActor->TilePos() + centre;
    // arrowRoute compares whole vectors with a centre at z = 0, so a leftover z would keep it from
    // recognising the centre.
    c.z = 0;
    _movePaths = arrowRoute(_mapArrow, c, s);
    return _movePaths;
}

// Follows the arrows from c inward, so the route runs from the target to the centre, in window
// cells.
std::vector<Vector3Int> LevelMap::arrowRoute(const Grid<Vector3Int>& arrow, Vector3Int c, int s) {
    std::vector<Vector3Int> path;
    const Vector3Int centre{s, s, 0};
    auto arrowAt = [&arrow](Vector3Int p) { return arrow.contains(p.x, p.y) ? arrow.at(p) : kNone; };
    const int cells = arrow.width * arrow.height;
    // The number of cells bounds the walk, so arrows that form a loop, or a cell with nowhere to
    // go, cannot hang it.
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
                // Without an arrow the walk may hop to a neighbour that has one, but just to the
                // left or downward, where x + y is smaller.
                if (arrowAt(n) != kNone && n.x + n.y < c.x + c.y) {
                    path.push_back(n);
                    c = n;
                    break;
                }
            }
        }
    }
    // The route closes with the centre even when the arrows did not lead there. A route that is
    // just the centre gets it twice, and one that found nothing holds it once.
    if (path.size() == 1 || path.empty() || path.back() != centre) path.push_back(centre);
    return path;
}

namespace {

// A cell's slot never falls as the cell rises: values as numbers, then the rest (infinity, not
// a number, values below zero: all set by hand) at the very top, as their bits compare.
long long slotOf(LevelMap::FullMapOpenCell cell) {
    // A quarter of the range leaves room to subtract two slot numbers without overflow.
    constexpr long long kTop = LLONG_MAX / 4;
    const auto bits = static_cast<std::uint32_t>(cell >> 32);
    if (bits >= 0x7f800000u) return kTop;
    const float value = bitsFloat(bits);
    // Values too large to scale share one slot below the top; their exact order still comes from
    // comparing the packed cells in the heap.
    return value < 1e15f ? static_cast<long long>(value * LevelMap::FullMapOpenList::kScale) : kTop - 1;
}

}  // namespace

// Nodes stay in waiting after they are popped, so an empty waiting means the ring has not been
// used since the last clear, and the two tables need no refill.
void LevelMap::FullMapOpenList::clear() {
    if (!waiting.empty()) {
        waiting.clear();
        firstWaiting.fill(kNoWaiting);
        filled.fill(0);
    }
    now.clear();
    far.clear();
    at = 0;
    count = inRing = 0;
    started = false;
}

// Sorts a cell into one of three stores: now, a heap for slots up to at; the ring, for the next
// kSlots - 1 slots; and far, a heap for the rest. Since now holds the lowest slots, its front is
// the lowest cell overall whenever it is not empty.
void LevelMap::FullMapOpenList::place(FullMapOpenCell cell, long long slot) {
    if (slot <= at) {
        now.push_back(cell);
        std::push_heap(now.begin(), now.end(), std::greater<>());
    } else if (slot - at < kSlots) {
        // Masking works as a remainder because kSlots is a power of two. The ring covers fewer
        // than kSlots slots at a time, so two different slots cannot share a position.
        const auto i = static_cast<size_t>(slot & (kSlots - 1));
        // Chains the cell in front of its slot's list by index; indices stay valid when the vector
        // grows, where pointers would not.
        waiting.push_back({cell, firstWaiting[i]});
        firstWaiting[i] = static_cast<std::uint32_t>(waiting.size() - 1);
        filled[i / 64] |= 1ULL << (i % 64);
        ++inRing;
    } else {
        far.push_back(cell);
        std::push_heap(far.begin(), far.end(), std::greater<>());
    }
}

// The first cell sets the starting slot. Counting is done here and not in place, because place
// also moves cells that were already counted.
void LevelMap::FullMapOpenList::push(FullMapOpenCell cell) {
    ++count;
    const long long slot = slotOf(cell);
    if (!started) {
        started = true;
        at = slot;
    }
    place(cell, slot);
}

void LevelMap::FullMapOpenList::bringInFar() {
    // Has to run after at moves on, so that far keeps just the cells beyond the ring. The front is
    // the lowest, so the first one out of reach ends the loop.
    while (!far.empty() && slotOf(far.front()) - at < kSlots) {
        const FullMapOpenCell cell = far.front();
        std::pop_heap(far.begin(), far.end(), std::greater<>());
        far.pop_back();
        place(cell, slotOf(cell));
    }
}

// Gives the same order as one big heap. The list must not be empty: the caller checks that first.
LevelMap::FullMapOpenCell LevelMap::FullMapOpenList::popLowest() {
    --count;
    if (now.empty()) {
        long long next = LLONG_MAX;
        if (inRing > 0) {
            // The first filled slot after `at`, going round the ring.
            const auto from = static_cast<size_t>((at + 1) & (kSlots - 1));
            size_t word = from / 64;
            // Masks out positions before the start. The scan may come round to this word again,
            // and then those low positions count, as the furthest slots of the ring. It ends
            // because inRing says something is filled.
            std::uint64_t bits = filled[word] & (~0ULL << (from % 64));
            while (bits == 0) {
                word = (word + 1) % filled.size();
                bits = filled[word];
            }
            const size_t i = word * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            // Distance round the ring: from position kSlots - 3 to position 2 it is 5, so the slot
            // is at + 6.
            next = at + 1 + static_cast<long long>((i - from) & static_cast<size_t>(kSlots - 1));
        }
        // Cells in far lie beyond the ring, so this happens when the ring is empty. at jumps to
        // their slot, and bringInFar then puts at least the front cell into now.
        if (!far.empty() && slotOf(far.front()) < next) {
            at = slotOf(far.front());
            bringInFar();
        } else {
            at = next;
            const auto i = static_cast<size_t>(at & (kSlots - 1));
            const std::uint32_t first = firstWaiting[i];
            firstWaiting[i] = kNoWaiting;
            filled[i / 64] &= ~(1ULL << (i % 64));
            // far has to be empty as well, since this early return skips the bringInFar that the
            // move of at would call for.
            if (waiting[first].next == kNoWaiting && far.empty()) {  // alone in its slot: no heap
                --inRing;
                return waiting[first].cell;
            }
            for (std::uint32_t w = first; w != kNoWaiting; w = waiting[w].next) {
                now.push_back(waiting[w].cell);
                --inRing;
            }
            // The heap is built before bringInFar, as place may push into now and expects a valid
            // heap.
            if (now.size() > 1) std::make_heap(now.begin(), now.end(), std::greater<>());
            bringInFar();
        }
    }
    if (now.size() > 1) std::pop_heap(now.begin(), now.end(), std::greater<>());
    const FullMapOpenCell cell = now.back();
    now.pop_back();
    return cell;
}

// Sizes the grids to the map bounds and forgets earlier searches. A map without area leaves the
// grids empty, which makes the searches return false.
void LevelMap::initFullMapPathData() {
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    _fullFindDepth = fullFindLimit();
    _fullMapOpen.clear();
    _fullMapFresh = true;
    _fullMapRouteQuiet = false;
    _fullMapState.clear();
    _fullMapSteps.clear();
    _fullMapSearch = 0;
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

// Blanks the grids at their present size. The per-cell states can stay, because the next search
// takes a new number and old entries no longer match it.
void LevelMap::clearFullMapPathDat() {
    std::fill(_fullMapCloseMarks.cells.begin(), _fullMapCloseMarks.cells.end(), 0);
    std::fill(_fullMapMarks.cells.begin(), _fullMapMarks.cells.end(), 0);
    std::fill(_fullMapScroeValues.cells.begin(), _fullMapScroeValues.cells.end(), 0.0f);
    std::fill(_fullMapArrow.cells.begin(), _fullMapArrow.cells.end(), kNone);
    _fullMapOpen.clear();
    // Tells findFullMapPath that the grids are blank, so it can skip reading them back.
    _fullMapFresh = true;
    _fullMapRouteQuiet = false;
}

// Starts a record by raising the search number, which outdates the old states without touching
// them. Number 5 has base 20, so a closed and scored cell holds 23.
void LevelMap::startFullMapRecord() {
    const size_t cells = _fullMapCloseMarks.cells.size();
    if (_fullMapState.size() != cells) {
        _fullMapState.assign(cells, 0);
        _fullMapSteps.assign(cells, FullMapStep{});
        _fullMapSearch = 0;
    }
    // When the numbers run out the states are wiped and counting restarts at 1; 0 stays free, so a
    // wiped cell belongs to no search.
    if (++_fullMapSearch > kLastSearch) {
        std::fill(_fullMapState.begin(), _fullMapState.end(), 0);
        _fullMapSearch = 1;
    }
}

// Rebuilds the states and the open list from the grids. A cell with a score that is not closed is
// open, and its value is worked out afresh for target t.
void LevelMap::loadFullMapRecord(Vector3Int t) {
    startFullMapRecord();
    const int height = _fullMapCloseMarks.height, yBits = rowBits(height);
    const auto base = static_cast<std::uint16_t>(_fullMapSearch << 2);
    _fullMapOpen.clear();
    for (int x = 0; x < _fullMapCloseMarks.width; ++x)
        for (int y = 0; y < height; ++y) {
            const size_t i = static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
            const bool closed = _fullMapCloseMarks.cells[i] == 1;
            const float score = _fullMapScroeValues.cells[i];
            const auto flags = static_cast<std::uint16_t>((closed ? kClosed : 0) | (score != 0 ? kScored : 0));
            _fullMapState[i] = flags != 0 ? static_cast<std::uint16_t>(base | flags) : 0;
            if (score != 0 && !closed) _fullMapOpen.push(openCell(openValue(score, x, y, t), x, y, yBits));
        }
}

// Starts a clean search that fills the grids. They are resized first if the map bounds changed,
// since clearing alone keeps the old size.
bool LevelMap::initAndFindFullMapPath(WarActor* warActor, Vector3Int originCor, Vector3Int targetCor, int mp, bool go) {
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    if (_fullMapCloseMarks.width != w || _fullMapCloseMarks.height != h || _fullMapCloseMarks.empty())
        initFullMapPathData();
    clearFullMapPathDat();
    _fullFindDepth = fullFindLimit();
    return findFullMapPath(warActor, originCor, targetCor, mp, go);
}

// With mp at 0 this begins a search: both positions are tiles and get converted, and the origin is
// seeded. Any other mp goes on from the grids as they are, with positions already in cells. It
// does not reset the expansion count, so a continued search uses what is left.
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
        // The origin scores 1 because 0 means not yet scored.
        _fullMapScroeValues.at(o) = 1;
    }
    if (_fullMapFresh && mp == 0) {
        startFullMapRecord();
        const size_t i =
            static_cast<size_t>(o.x) * static_cast<size_t>(_fullMapCloseMarks.height) + static_cast<size_t>(o.y);
        _fullMapState[i] = static_cast<std::uint16_t>((_fullMapSearch << 2) | kClosed | kScored);
    } else {
        // Someone else touched the grids, or a search went on from them: read them back.
        loadFullMapRecord(t);
    }
    // From now on the grids hold a search, so another call without clearing reads them back.
    _fullMapFresh = false;
    _fullMapRouteQuiet = false;
    return expandFullMap<true>(warActor, o, t);
}

// Searches like findFullMapPath but leaves scores, closed marks and arrows out of the grids; the
// route lives in the states and steps, where getFullMapPath reads it.
bool LevelMap::findFullMapRoute(WarActor* warActor, Vector3Int origin, Vector3Int target) {
    const int w = _tileMapBounds[1].x - _tileMapBounds[0].x;
    const int h = _tileMapBounds[1].y - _tileMapBounds[0].y;
    if (_fullMapCloseMarks.width != w || _fullMapCloseMarks.height != h || _fullMapCloseMarks.empty())
        initFullMapPathData();
    _fullFindDepth = fullFindLimit();
    _fullMapOpen.clear();
    // Set after the grids are sized, because initFullMapPathData switches it off.
    _fullMapRouteQuiet = true;
    if (_fullMapCloseMarks.empty()) return false;
    startFullMapRecord();  // no route to anywhere until the search finds one
    _fullMapFresh = false;
    if (!warActor) return false;
    const Vector3Int o = convertTilePos2Cor(origin), t = convertTilePos2Cor(target);
    if (!_fullMapCloseMarks.contains(o.x, o.y)) return false;
    const size_t i = static_cast<size_t>(o.x) * static_cast<size_t>(_fullMapCloseMarks.height) + static_cast<size_t>(o.y);
    _fullMapState[i] = static_cast<std::uint16_t>((_fullMapSearch << 2) | kClosed | kScored);
    // Index 0 as the source marks the end of the route when it is read back.
    _fullMapSteps[i] = {1.0f, 0};
    return expandFullMap<false>(warActor, o, t);
}

// Expands cells until the target is taken out, nothing usable is open, or the count runs out. With
// fillGrids the result goes into the grids, otherwise into steps. The order of expansion follows
// the open list, so both forms score and open cells alike.
template <bool fillGrids>
bool LevelMap::expandFullMap(WarActor* warActor, Vector3Int o, Vector3Int t) {
    const int width = _fullMapCloseMarks.width, height = _fullMapCloseMarks.height, yBits = rowBits(height);
    const std::uint64_t yMask = (1ULL << yBits) - 1;
    auto indexOf = [height](int x, int y) {
        return static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
    };
    const WarActorModel::Movement movement = warActor->ActorModel().MMovement();
    const Grid<signed char>& costs = fullMapRegionsFor(static_cast<int>(movement)).cost;
    // If the cost table does not match the grids in size, each cost is looked up from the terrain
    // instead.
    const bool costsFit = costs.width == width && costs.height == height;
    const int bx = _tileMapBounds[0].x, by = _tileMapBounds[0].y;
    auto stepCost = [&](int x, int y) {
        return costsFit ? static_cast<int>(costs.at(x, y)) : movementCost(movement, getTileType({x + bx, y + by, 0}));
    };
    std::uint16_t* const state = _fullMapState.data();
    FullMapStep* const steps = _fullMapSteps.data();
    const auto base = static_cast<std::uint16_t>(_fullMapSearch << 2);
    // Compares the search number alone; the two low bits say what happened to the cell.
    auto current = [base](std::uint16_t s) { return (s & ~3u) == base; };
    FullMapOpenList& open = _fullMapOpen;

    bool found = false;
    size_t at = indexOf(o.x, o.y);
    int depth = _fullFindDepth;
    for (;;) {
        // Counted before the target check, so a limit of 5000 allows 4999 cells to be looked at.
        if (--depth <= 0) {
            Log::info("WTF!!!");
            break;
        }
        if (o.x == t.x && o.y == t.y) {
            found = true;
            break;
        }
        // A search that fills the grids keeps scores and arrows there alone.
        const float here = fillGrids ? _fullMapScroeValues.cells[at] : steps[at].score;
        const auto from = static_cast<std::uint32_t>(at);
        auto look = [&](int nx, int ny, size_t i) {
            const int cost = stepCost(nx, ny);
            if (cost <= 0) {
                // Closed on first sight. The record of a quiet search need not know: such a cell
                // is never scored there, so never open; grids read back may have scored it.
                if constexpr (fillGrids) {
                    _fullMapCloseMarks.cells[i] = 1;
                    state[i] = static_cast<std::uint16_t>((current(state[i]) ? state[i] : base) | kClosed);
                }
            } else if (!current(state[i])) {  // neither closed nor scored
                // The first score a cell gets is final, since later sightings find its state
                // current. From the origin's 1, a step costing 2 gives 3.
                const float score = here + static_cast<float>(cost);
                state[i] = static_cast<std::uint16_t>(base | kScored);
                if constexpr (!fillGrids) steps[i] = {score, from};
                if constexpr (fillGrids) {
                    _fullMapArrow.cells[i] = {o.x, o.y, 0};
                    _fullMapScroeValues.cells[i] = score;
                }
                open.push(openCell(openValue(score, nx, ny, t), nx, ny, yBits));
            }
        };
        // Cells are stored column by column, so a step in x moves the index by the height and a
        // step in y by 1. The bounds checks keep a step from running into the next column.
        if (o.x + 1 < width) look(o.x + 1, o.y, at + static_cast<size_t>(height));
        if (o.x > 0) look(o.x - 1, o.y, at - static_cast<size_t>(height));
        if (o.y + 1 < height) look(o.x, o.y + 1, at + 1);
        if (o.y > 0) look(o.x, o.y - 1, at - 1);
        // A cell is open from its discovery until it is taken out, so the open cells of a quiet
        // search are never closed; grids read back may hold closed cells among the open ones.
        FullMapOpenCell next = 0;
        bool any = false;
        while (!open.empty()) {
            next = open.popLowest();
            const auto x = static_cast<int>((next & kIndexBits) >> yBits), y = static_cast<int>(next & yMask);
            o = {x, y, 0};
            at = indexOf(x, y);
            if (!fillGrids || !(state[at] & kClosed)) {
                any = true;
                break;
            }
        }
        // Written as a negated "less than" so that a value that is not a number also ends the
        // search.
        if (!any || !(bitsFloat(static_cast<std::uint32_t>(next >> 32)) < kNoChoice)) break;
        if constexpr (fillGrids) {
            state[at] |= kClosed;
            _fullMapCloseMarks.cells[at] = 1;
        }
    }
    // Keeps the remaining count for a search that goes on from the grids.
    _fullFindDepth = depth;
    return found;
}

// Gives the index of the cell this one was discovered from, or 0 when the current search did not
// score it. The origin stores 0 too, so a route ends there.
std::uint32_t LevelMap::fullMapArrowIndex(size_t index) const {
    const std::uint16_t s = _fullMapState[index];
    if ((s & ~3u) != static_cast<unsigned>(_fullMapSearch << 2) || !(s & kScored)) return 0;
    return _fullMapSteps[index].from;
}

// Reads the last search back from the target. For origin A, then B, then target C, the list is C,
// B, and finally the unit's own cell, which closes the route in place of A. It is empty when the
// target has no arrow, as when it was not discovered or is the origin.
std::vector<Vector3Int>& LevelMap::getFullMapPath(Vector3Int targetPos, WarActor* warActor) {
    _movePaths.clear();
    if (!warActor || _fullMapArrow.empty()) return _movePaths;
    const Vector3Int start = convertTilePos2Cor(warActor->TilePos());
    Vector3Int c = convertTilePos2Cor(targetPos);
    if (!_fullMapArrow.contains(c.x, c.y)) return _movePaths;
    const int cells = _fullMapArrow.width * _fullMapArrow.height;
    // The last search decides the source: a quiet one left its route in the record, and the grids
    // may still hold an older search.
    if (_fullMapRouteQuiet) {
        const auto height = static_cast<std::uint32_t>(_fullMapArrow.height);
        std::uint32_t at = static_cast<std::uint32_t>(c.x) * height + static_cast<std::uint32_t>(c.y);
        if (fullMapArrowIndex(at) == 0) return _movePaths;
        for (int i = 0; i < cells; ++i) {
            // Undoes the index: with height 20, index 67 is cell (3,7).
            _movePaths.push_back({static_cast<int>(at / height), static_cast<int>(at % height), 0});
            at = fullMapArrowIndex(at);
            if (fullMapArrowIndex(at) == 0) break;
        }
        _movePaths.push_back(start);
        return _movePaths;
    }
    if (_fullMapArrow.at(c) == kNone) return _movePaths;
    for (int i = 0; i < cells; ++i) {
        _movePaths.push_back({c.x, c.y, 0});
        c = _fullMapArrow.at(c);
        // Stops before adding a cell without an arrow, since that is the origin and the unit's
        // cell is added below.
        if (_fullMapArrow.at(c) == kNone) break;
    }
    _movePaths.push_back(start);
    return _movePaths;
}

}  // namespace gw
