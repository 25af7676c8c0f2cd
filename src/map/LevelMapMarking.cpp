// Range marking: the tiles a selected unit can move to and stop on, the fringe it could still
// strike after moving, the actors it can act on, and the back-pointers its walking path is
// read from. It runs over a square window centred on the unit, one ring at a time, then a
// second pass over the tiles queued for another look. Markers show the result to a person.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// A mark v splits into a high part (the step mark of the last stopping tile of its route) and
// a low part (the step mark of the tile it was derived from).
int highPart(int v) {
    // Division truncates toward zero, so a mark and its negative give the same part: 304 and -304
    // both give 3. A mark below 100 belongs to a stopping tile, which is its own last stop, so 5
    // gives 5.
    const int q = v / 100;
    return q != 0 ? std::abs(q) : std::abs(v);
}

// Keeps the last two digits whatever the sign: 304 and -304 give 4. A stopping mark of 5 gives 5
// here and in highPart, so it can be read as 505, the same form as the tiles beyond it.
int lowPart(int v) {
    const int q = v / 100;
    return std::abs(v - 100 * q);
}

constexpr Color kNoTint{0, 0, 0, 0};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f, 1};  // stop tiles closer than the range start

// Stands for "no back-pointer". It is also window cell (0,0), but that corner lies 2s steps from
// the centre, outside the marked rings, so no route has to point at it.
constexpr Vector3Int kNoArrow{0, 0, 0};

}  // namespace

// Hangs the marker under the fog layer, else the building layer, else the map itself, and files it
// by template. The caller must also put the result into _moveTiles if removeAllMoveTiles is to
// destroy it later.
SceneObject* LevelMap::addMarkTile(const std::string& templateName, Vector3Int tilePos, Color color, Ownner ownner) {
    SceneObject* parent = _tilemapFog ? static_cast<SceneObject*>(_tilemapFog) : _tilemapBuilding;
    if (!parent) parent = this;
    auto* mark = parent->createChild<MarkTile>(templateName);
    mark->_tilePos = tilePos;
    if (templateName == _baoshiSprite) {
        mark->_ownner = ownner;
        _baoShiTilesDict[tilePos] = mark;
    } else if (templateName == _attackSprite2) {
        auto found = _foundEnemysDict.find(tilePos);
        mark->_ownner = found != _foundEnemysDict.end() && found->second ? found->second->OOwnner() : Ownner::Friendly;
    } else if (templateName != _selectSprite && templateName != _kongSprite) {
        // markOne asks this dictionary whether a tile already has a marker. Select and kong
        // markers stay out of it, so a tile that has just one of those still counts as free.
        _moveTilesDict[tilePos] = mark;
    }
    const float cell = _tilemapBuilding ? _tilemapBuilding->cellSize() : 1.0f;
    const Vector3 corner = _tilemapBuilding ? _tilemapBuilding->cellToWorld(tilePos.flat())
                                            : Vector3{static_cast<float>(tilePos.x), static_cast<float>(tilePos.y), 0};
    // Shifts from the cell's corner to its middle: with a cell size of 1, corner (3,4) gives
    // (3.5,4.5).
    mark->setPosition({corner.x + cell / 2, corner.y + cell / 2, is3D ? 0.0f : cell / 2});
    if (!(color == kNoTint)) mark->_color = color;
    return mark;
}

void LevelMap::removeAllMoveTiles() {
    // An empty grid is not swapped in, so calling this twice in a row still leaves the last real
    // marking in _mapTempMarks.
    if (!_mapMarks.empty()) std::swap(_mapTempMarks, _mapMarks);
    _mapMarks.clear();
    // Markers may already be gone (the end of a round clears the fog layer), so only those
    // still hanging under a layer are destroyed.
    if (!_moveTiles.empty()) {
        // These pointers are compared as addresses and not followed, because some may name markers
        // that no longer exist. std::less gives a total order even for unrelated pointers, which
        // the binary search below relies on.
        std::vector<const SceneObject*> placed(_moveTiles.begin(), _moveTiles.end());
        const std::less<const SceneObject*> before;
        std::sort(placed.begin(), placed.end(), before);
        for (SceneObject* layer : {static_cast<SceneObject*>(_tilemapFog), static_cast<SceneObject*>(_tilemapBuilding),
                                   static_cast<SceneObject*>(this)}) {
            if (!layer) continue;
            for (const auto& child : layer->children())
                if (std::binary_search(placed.begin(), placed.end(), child.get(), before)) child->destroy();
        }
    }
    _moveTiles.clear();
    _moveTilesDict.clear();
    isUseSkill = false;
    removePanlMsg();
}

// A null unit clears the current marking and yields an empty list.
std::vector<Actor*> LevelMap::showMoveTiles(WarActor* warActor, bool isAi) {
    if (!warActor) return findEnemysAndMarkMap(nullptr, 0, 0, isAi);
    return findEnemysAndMarkMap(warActor, warActor->ActorModel().getSearchMp(), moveBudget(warActor), isAi);
}

// Adds the current player's hero bonus to the unit's own movement points. For Hero3 the first
// skill is tested first, so a side with both skills gets 1 and not 2 or 3.
int LevelMap::moveBudget(WarActor* warActor) {
    int mp = warActor->ActorModel().Mp();
    if (Player* side = GameManager::Instance().getCurrentPlayer()) {
        if (side->HHero() == Hero::Hero2 && side->Skill2() && warActor->isVehicle()) {
            mp += 2;
        } else if (side->HHero() == Hero::Hero3 && warActor->isJinZhan()) {
            if (side->Skill1())
                mp += 1;
            else if (side->Skill2())
                mp += 2;
        }
    }
    return mp;
}

namespace {
// Everything a marking writes, held aside while a quiet marking runs.
struct MarkingState {
    LevelMap::Grid<int> marks, attackMarks, marksRef, costValues, closeMarks, scoreValues;
    LevelMap::Grid<Vector3Int> arrow;
    LevelMap::Grid<unsigned> seenVersion;
    unsigned version = 0;
    bool gaveUp = false;
    std::vector<Actor*> found;
    std::unordered_map<Vector3Int, Actor*> foundDict;
    std::vector<SceneObject*> moveTiles;
    std::unordered_map<Vector3Int, SceneObject*> moveTilesDict;
    std::vector<Vector3Int> later, sorted;
};

// Exchanges instead of copying, so a second call with the same state undoes the first. A member
// that the marking starts to write needs a line here and a field in MarkingState, or a quiet
// marking would spill into the shown one.
void swapMarking(LevelMap& m, MarkingState& s) {
    std::swap(m._mapMarks, s.marks);
    std::swap(m._mapAttackMarks, s.attackMarks);
    std::swap(m._mapMarksRef, s.marksRef);
    std::swap(m._mapCostValues, s.costValues);
    std::swap(m._mapCloseMarks, s.closeMarks);
    std::swap(m._mapScroeValues, s.scoreValues);
    std::swap(m._mapArrow, s.arrow);
    std::swap(m._markSeenVersion, s.seenVersion);
    std::swap(m._markVersion, s.version);
    std::swap(m._markingGaveUp, s.gaveUp);
    std::swap(m._foundEnemys, s.found);
    std::swap(m._foundEnemysDict, s.foundDict);
    std::swap(m._moveTiles, s.moveTiles);
    std::swap(m._moveTilesDict, s.moveTilesDict);
    std::swap(m._sortedLaterVector3Ints, s.later);
    std::swap(m._sortedVector3Ints, s.sorted);
}
}  // namespace

// Swaps the shown marking out, runs a normal one on the empty members, takes its marks and arrows,
// and swaps the shown one back. A null unit returns a default Reach before anything is swapped.
LevelMap::Reach LevelMap::quietReach(WarActor* warActor, bool othersHidden) {
    Reach reach;
    if (!warActor) return reach;
    MarkingState kept;
    swapMarking(*this, kept);
    // The marking a person is shown (the computer marks the same way): where a marker would go
    // is only noted, since later tiles of the marking look at which tiles have one.
    _markQuiet = true;
    // With this set, markOne sees occupants of the unit's own side whatever the fog, and treats
    // tiles held by others as empty.
    _markOthersHidden = othersHidden;
    // Clamped just as findEnemysAndMarkMap clamps its window, so the unit's own cell is at
    // (searchMp, searchMp) in the returned grids.
    reach.searchMp = std::max(warActor->ActorModel().getSearchMp(), 0);
    reach.mp = moveBudget(warActor);
    findEnemysAndMarkMap(warActor, warActor->ActorModel().getSearchMp(), reach.mp, false);
    _markQuiet = false;
    _markOthersHidden = false;
    // Taken out before the swap back, which would otherwise carry the results into kept, where
    // they end with this function.
    reach.marks = std::move(_mapMarks);
    reach.arrow = std::move(_mapArrow);
    swapMarking(*this, kept);
    return reach;
}

// Clears the old result, sizes the window, marks the unit's own tile, runs the ring pass and then
// works through the queue. A quiet marking leaves the placed markers alone, since it must not
// disturb what is on screen.
std::vector<Actor*> LevelMap::findEnemysAndMarkMap(WarActor* originWaractor, int searchMp, int mp, bool isAi) {
    if (!_markQuiet) removeAllMoveTiles();
    _foundEnemys.clear();
    _foundEnemysDict.clear();
    _sortedVector3Ints.clear();
    _sortedLaterVector3Ints.clear();
    _markingGaveUp = false;
    if (!originWaractor) return _foundEnemys;
    const int s = std::max(searchMp, 0);
    // Side of the window: s = 5 gives 11 by 11 cells with the unit at (5,5).
    const int p = 2 * s + 1;
    _mapArrow.reset(p, p, kNoArrow);
    _mapMarks.reset(p, p);
    _mapAttackMarks.reset(p, p);
    _mapMarksRef.reset(p, p);
    _mapCostValues.reset(p, p);
    _mapCloseMarks.reset(p, p);
    _mapScroeValues.reset(p, p);
    _markSeenVersion.reset(p, p, 0u);
    _markVersion = 0;

    // Marks count from 1 because 0 means unmarked: the unit's tile is 1 and a free tile beside it
    // becomes 2.
    _mapMarks.at(s, s) = 1;
    if (!isAi) {
        const std::string& own = originWaractor->OOwnner() == Ownner::Friendly ? _moveTile : _enemyMoveTile;
        // The null value is enough, as markOne checks whether the key exists and does not use the
        // marker.
        if (_markQuiet)
            _moveTilesDict[originWaractor->TilePos()] = nullptr;
        else
            _moveTiles.push_back(addMarkTile(own, originWaractor->TilePos(), kNoTint, Ownner::None));
    }
    markMapNew(originWaractor, {s, s, 0}, s, mp, isAi);

    // Second pass over the queued tiles, including those queued while it runs. A tile whose
    // last look changed nothing is not looked at again until something has changed, since the
    // look would repeat exactly; the cap only guards against a marking that never settles.
    const size_t cap =
        _markingUnguarded ? _markingUnguardedLimit : static_cast<size_t>(p) * static_cast<size_t>(p) * 256u + 4096u;
    // Walks by index because markOne appends to this vector during the loop, which would
    // invalidate iterators. With s = 5 the guarded cap is 121 * 256 + 4096 = 35072 looks.
    for (size_t i = 0; i < _sortedLaterVector3Ints.size(); ++i) {
        if (i >= cap) {
            _markingGaveUp = true;
            if (!_markingUnguarded) Log::warning("markMap: the second pass did not settle");
            break;
        }
        const Vector3Int t = _sortedLaterVector3Ints[i];
        if (t.z > s + 1) continue;
        // A tile that has gained a mark since it was queued is passed over, unless a negative
        // reference still asks for another look.
        if (!(_mapMarks.at(t) == 0 || _mapMarksRef.at(t) < 0)) continue;
        // The stored number is one above the version, so the grid's initial 0 cannot be mistaken
        // for a look made at version 0.
        if (!_markingUnguarded && _markSeenVersion.at(t) == _markVersion + 1) continue;
        const unsigned before = _markVersion;
        markOne(originWaractor, t, s, mp, true, isAi);
        if (_markVersion == before) _markSeenVersion.at(t) = _markVersion + 1;
    }
    return _foundEnemys;
}

// Visits tiles by growing step distance, so a tile's inner neighbours have had their turn before
// it derives a mark from them. The window's corners lie beyond the last ring and are not visited.
void LevelMap::markMapNew(WarActor* originActor, Vector3Int tilePos, int searchMp, int mp, bool isAi) {
    const int cx = tilePos.x, cy = tilePos.y;
    for (int d = 1; d <= searchMp; ++d) {
        for (int i = -d; i <= d; ++i) {
            // Steps left for y once i is spent on x. At k = 0 both signs name the same tile, so it
            // is visited once; ring 2 has 8 tiles.
            const int k = d - std::abs(i);
            if (k == 0) {
                markOne(originActor, {cx + i, cy, 0}, searchMp, mp, false, isAi);
            } else {
                markOne(originActor, {cx + i, cy + k, 0}, searchMp, mp, false, isAi);
                markOne(originActor, {cx + i, cy - k, 0}, searchMp, mp, false, isAi);
            }
        }
    }
}

// Derives the mark of window cell c from its four neighbours in turn. A plain mark of 1 to 99 is a
// stopping tile; high * 100 + low is a tile that can be passed but not stopped on; the negative
// form blocks walking but still carries strike range outward. The ring pass calls it with isNeg
// false and draws on positive neighbours, while the queue pass also draws on negative ones.
void LevelMap::markOne(WarActor* unit, Vector3Int c, int searchMp, int mp, bool isNeg, bool isAi) {
    if (!unit || !_mapMarks.contains(c.x, c.y)) return;
    auto& gm = GameManager::Instance();
    // Window to map: with s = 5 and the unit at (20,10), cell (7,5) is tile (22,10).
    const Vector3Int w = c - Vector3Int{searchMp, searchMp, 0} + unit->TilePos();
    Actor* occ = gm.getActorByTile(w, false);
    const bool dead = occ && occ->CurrentHp() <= 0;
    // An actor with no hit points, or one hidden by fog, does not occupy its tile here, so the
    // tile is marked by the rules for empty ones.
    const bool occupied =
        occ && !dead && (_markOthersHidden ? occ->OOwnner() == unit->OOwnner() : !useFog || !occ->InFog());
    const WarActorModel& model = unit->ActorModel();
    const MyRangeInt range = model.Range();
    const bool onlyMove = model.OnlyMove();
    const int dist = unit->getDistance(w);
    const TerrainType terrain = terrainAt(w);
    int cost = movementCost(model.MMovement(), terrain);
    const bool movable = cost > 0;
    // Impassable terrain still counts one step, so the cost sum keeps growing across it; movable
    // keeps the unit from stopping there.
    if (!movable) cost = 1;
    const bool friendlySide = unit->OOwnner() == Ownner::Friendly;

    // The version rises just on a real change. The queue pass compares versions to tell whether
    // another look could differ, so writes that steer the marking have to go through these
    // helpers.
    auto set = [this](Grid<int>& g, Vector3Int at, int v) {
        int& cell = g.at(at);
        if (cell != v) {
            cell = v;
            ++_markVersion;
        }
    };
    // The first back-pointer stays even if a later look improves the mark, so the route already
    // recorded through this tile is not rewired.
    auto arrowFrom = [this, c](Vector3Int n) {
        Vector3Int& a = _mapArrow.at(c);
        if (a == kNoArrow && n != kNoArrow) {
            a = n;
            ++_markVersion;
        }
    };
    auto queue = [this](Vector3Int t) { _sortedLaterVector3Ints.push_back(t); };
    // Counts as a change when the tile newly enters _moveTilesDict, because later branches test
    // that dictionary.
    auto place = [this](const std::string& templ, Vector3Int at, Color color) {
        const bool known = _moveTilesDict.count(at) != 0;
        if (!_markQuiet)
            _moveTiles.push_back(addMarkTile(templ, at, color, Ownner::None));
        else if (templ != _kongSprite)  // what addMarkTile would record (the templates markOne places)
            _moveTilesDict[at] = nullptr;
        if (!known && _moveTilesDict.count(at)) ++_markVersion;
    };
    auto addFound = [this](Actor* a) {
        _foundEnemys.push_back(a);
        _foundEnemysDict[a->TilePos()] = a;
        ++_markVersion;
    };

    const Vector3Int neighbours[4] = {{c.x + 1, c.y, 0}, {c.x - 1, c.y, 0}, {c.x, c.y + 1, 0}, {c.x, c.y - 1, 0}};
    for (const Vector3Int& n : neighbours) {
        if (!_mapMarks.contains(n.x, n.y)) continue;
        const int R = _mapMarks.at(n);
        // Read again for each neighbour, since the previous one may just have marked this tile.
        const int Y = _mapMarks.at(c);
        // Keeps the mark whose last stop is furthest along. With Y = 306, a neighbour of 205 is
        // skipped (2 <= 3), while a stopping neighbour of 4 goes on and leaves more strike range.
        if (Y != 0 && Y % 100 != 0 && highPart(R) <= std::abs(Y / 100)) continue;
        if (!isNeg && R <= 0) {
            // A blocked neighbour cannot serve as a source in the ring pass, so this tile is
            // flagged once with -100 and left for the queue pass.
            if ((R < 0 || (R == 0 && _mapMarksRef.at(n) == -100)) && _mapMarksRef.at(c) == 0) {
                set(_mapMarksRef, c, -100);
                queue(c);
            }
            continue;
        }
        if (isNeg && R == 0) continue;
        if (terrain == TerrainType::cliff) continue;  // cliff tiles are never marked

        // A route through a blocked tile gets 100 added, which puts it over a movement budget
        // below 100; the tile can then be struck but not walked to.
        int newCost = cost + _mapCostValues.at(n);
        if (R < 0 && newCost < 100) newCost += 100;
        {
            // Zero means no cost yet; after that the cheapest sum over the neighbours is kept.
            const int old = _mapCostValues.at(c);
            set(_mapCostValues, c, old == 0 ? newCost : std::min(old, newCost));
        }
        const int high = highPart(R), low = lowPart(R);
        // Steps from the last stopping tile to this one. From a stop marked 3 it is 3 - 3 + 1 = 1;
        // from a tile marked 304 it is 4 - 3 + 1 = 2.
        const int X = low - high + 1;
        // A unit with onlyMove is measured from where it stands now, others from the last stopping
        // tile of the route.
        const bool canStrike = onlyMove ? range.start <= dist && dist <= range.end : X <= range.end;
        // From a stop marked 3 this is 303, so pass becomes 304 and block -304; from 304 they
        // become 305 and -305.
        const int base = high * 100 + low;
        const int pass = base + 1;
        const int block = -base - 1;

        if (occupied && occ->OOwnner() == unit->OOwnner()) {
            if (occ->canLoad(unit) || occ->canRestoreHp(unit)) {
                // The neighbour must be a stopping tile, so the unit can end its walk right beside
                // the carrier or healer. The lookup keeps an actor from being listed twice when
                // several neighbours qualify.
                if (!_foundEnemysDict.count(occ->TilePos()) && 1 <= R && R <= 99) {
                    addFound(occ);
                    if (!isAi) place(_attackSprite, w, kNoTint);
                }
            } else if (canStrike && !_moveTilesDict.count(occ->TilePos()) && !isAi) {
                place(_prohibitTile, w, kNoTint);
            }
            set(_mapMarks, c, movable ? pass : block);
            set(_mapMarksRef, c, high);
            if (movable) arrowFrom(n);
        } else if (occupied) {
            const bool capt = unit->canCapture(occ);
            if (capt || unit->canAttack(occ, AppConst::V3INTDefault, false, false, false)) {
                set(_mapMarks, c, capt ? pass : block);
                // Set for attack targets too, although their tile is blocked, so that a path can
                // be read back from the target's own tile.
                arrowFrom(n);
                if (canStrike) {
                    set(_mapAttackMarks, c, _mapMarks.at(c));
                    if (!_foundEnemysDict.count(occ->TilePos())) addFound(occ);
                    if (!isAi && !_moveTilesDict.count(occ->TilePos())) place(_attackSprite, w, kNoTint);
                    set(_mapMarksRef, c, high);
                } else if (!(Y == _mapMarks.at(c) && _mapMarksRef.at(c) != 0)) {
                    set(_mapMarksRef, c, -100);
                    // Out of strike range from here, but a later stopping tile may lie closer, so
                    // the target is queued. The test above ends this once the mark repeats and the
                    // tile already has a reference.
                    queue(c);
                }
            } else {
                set(_mapMarks, c, pass);
                set(_mapMarksRef, c, high);
                arrowFrom(n);
            }
        } else if (low <= mp && newCost <= mp && movable) {
            if (dead) {
                place(_prohibitTile, w, kNoTint);
            } else if (!isAi && !_moveTilesDict.count(w)) {
                place(friendlySide ? _moveTile : _enemyMoveTile, w, dist < range.start ? kYellow : kWhite);
            }
            set(_mapMarks, c, low + 1);
            set(_mapAttackMarks, c, low + 1);
            set(_mapMarksRef, c, low + 1);
            // Example with a budget of 3: a neighbour marked 3 has low 3, so this tile can still
            // become stop 4; from there low 4 exceeds the budget and walking ends.
            arrowFrom(n);
            // The route came through a tile that cannot be stopped on, and that tile now borders a
            // later stop. Looking again lets it improve: 304 next to a new stop 5 becomes 506.
            if (R > 100) {
                set(_mapMarksRef, n, -100);
                queue(n);
            }
        } else if (terrain != TerrainType::Boundary &&
                   (canStrike || (((1 <= R && R <= 99) || X <= range.end) && (dist <= range.end || !onlyMove)))) {
            // A tile that already has a recorded marker, such as a stopping tile, keeps its mark
            // and is not turned into fringe.
            if (!_moveTilesDict.count(w)) {
                set(_mapMarks, c, block);
                set(_mapMarksRef, c, high);
                set(_mapAttackMarks, c, canStrike ? pass : block);
                if (!isAi) place(friendlySide ? _kongSprite : _enemyKsongSprite, w, kNoTint);
            }
        } else if (1 <= Y && Y <= 99 && Y < mp && _mapMarksRef.at(n) == -100) {
            // Nothing could be derived here, but this is a stopping tile with budget left and its
            // neighbour is waiting, so the neighbour gets another turn.
            queue(n);
        }
    }
}

// Calls the operator on the tiles exactly offset steps away, not on those inside the ring, and
// stops with true at the first one that accepts. Offset 0 visits the tile itself; an empty
// operator or a negative offset gives false.
bool LevelMap::operatorAround(Vector3Int tilePos, const OperatorDelegate& operatorCb, int offset, bool isAi) {
    (void)isAi;
    if (!operatorCb) return false;
    // Tiles outside the map are skipped and do not end the walk.
    auto visit = [&](Vector3Int t) { return tileInBounds(t) && operatorCb(t); };
    for (int i = -offset; i <= offset; ++i) {
        const int k = offset - std::abs(i);
        if (k == 0) {
            if (visit({tilePos.x + i, tilePos.y, 0})) return true;
        } else {
            if (visit({tilePos.x + i, tilePos.y + k, 0})) return true;
            if (visit({tilePos.x + i, tilePos.y - k, 0})) return true;
        }
    }
    return false;
}

}  // namespace gw
