// Range marking: move areas, fringes, targets, markers, the terrain no movement enters and the
// ring order of operatorAround.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "map/MoveCost.h"
#include "tests/map/MapBuilder.h"

namespace gw::test {
namespace {

using TT = LevelMap::TerrainType;
using MV = WarActorModel::Movement;

// Reads a mark by world tile. The marking grids are square windows centred on the unit, so a
// tile's index is its offset from the unit plus the search radius s. For infantry s is 4 and the
// window 9 wide: standing on (0, 0), it has tile (2, 0) at index (6, 4). The unit must still stand
// where it was marked from, or the offsets point at other tiles.
int markAt(const LevelMap& m, const WarActor* u, Vector3Int world) {
    const int s = u->ActorModel().getSearchMp();
    return m._mapMarks.at(world.x - u->TilePos().x + s, world.y - u->TilePos().y + s);
}
// The same conversion for the cost and attack grids, which share the window of the marks.
template <typename T>
T gridAt(const LevelMap::Grid<T>& g, const WarActor* u, Vector3Int world) {
    const int s = u->ActorModel().getSearchMp();
    return g.at(world.x - u->TilePos().x + s, world.y - u->TilePos().y + s);
}
// Tallies markers by object name, the way these tests tell the kinds apart.
std::map<std::string, int> markerCounts(const LevelMap& m) {
    std::map<std::string, int> counts;
    for (SceneObject* o : m._moveTiles) ++counts[o->name];
    return counts;
}

// What no table of costs may open: river, cliff and the map's edge to every movement, anything
// to a unit without movement, anything but sea to a ship.
TEST(MoveCostTest, ClosedTerrainStaysClosed) {
    // A cost of 0 means that the terrain is closed to that movement.
    for (MV m : {MV::Shoes, MV::Tire, MV::track, MV::Sea, MV::Air, MV::None})
        for (TT t : {TT::River, TT::cliff, TT::Boundary}) EXPECT_EQ(movementCost(m, t), 0) << toString(m);
    for (int t = 0; t <= static_cast<int>(TT::Boundary); ++t) {
        EXPECT_EQ(movementCost(MV::None, static_cast<TT>(t)), 0) << t;
        // Checks both directions at once: sea must be open to ships and every other type closed.
        EXPECT_EQ(movementCost(MV::Sea, static_cast<TT>(t)) > 0, static_cast<TT>(t) == TT::Sea) << t;
    }
}

TEST(MoveCostTest, MoveAbleReadsTheMapAndLeavesCostOneWhenClosed) {
    MapBuilder b(3, 1);
    b.rows({".M~"});
    WarActorModel foot;
    foot._movement = MV::Shoes;
    WarActorModel ship;
    ship._movement = MV::Sea;
    int cost = 0;
    // Column 1 is the mountain, which costs foot units 3 points.
    EXPECT_TRUE(moveAble({1, 0, 0}, cost, *b.map, foot));
    EXPECT_EQ(cost, 3);
    // The refused call overwrites the 3 from the call before with 1. A cost of 1 therefore says
    // nothing by itself, and callers must look at the return value.
    EXPECT_FALSE(moveAble({0, 0, 0}, cost, *b.map, ship));
    EXPECT_EQ(cost, 1);
    EXPECT_FALSE(moveAble({5, 0, 0}, cost, *b.map, foot));  // off the map: Boundary
    EXPECT_EQ(cost, 1);
}

TEST(MarkingTest, InfantryOnOpenLandMarksTheRadiusThreeDiamondAndItsFringe) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& m = b.start();
    auto found = m.showMoveTiles(inf, false);
    EXPECT_TRUE(found.empty());
    // The window is 2 * 4 + 1 wide: three steps of movement plus one ring for the fringe on each
    // side.
    ASSERT_EQ(m._mapMarks.width, 9);
    for (int x = -4; x <= 4; ++x)
        for (int y = -4; y <= 4; ++y) {
            // Every step on land costs infantry one point, so the distance in steps along the axes
            // is both the cost and the number of steps.
            const int d = std::abs(x) + std::abs(y);
            const int mark = markAt(m, inf, {x, y, 0});
            const int cost = gridAt(m._mapCostValues, inf, {x, y, 0});
            const int attack = gridAt(m._mapAttackMarks, inf, {x, y, 0});
            if (d == 0) {
                EXPECT_EQ(mark, 1);
            } else if (d <= 3) {
                // A stop tile's mark is the number of steps plus one, starting from 1 on the
                // unit's own tile.
                EXPECT_EQ(mark, d + 1) << x << "," << y;
                EXPECT_EQ(cost, d) << x << "," << y;
                EXPECT_EQ(attack, d + 1) << x << "," << y;
            } else if (d == 4) {
                // A mark beyond 100 joins two numbers: 100 times the mark of the stop tile it was
                // reached from, plus that mark plus one. Here 4 * 100 + 5 = 405. The sign is
                // negative for a tile the unit cannot enter; the attack grid holds the same number
                // as positive while the tile is empty.
                EXPECT_EQ(mark, -405) << x << "," << y;  // reached from a stop tile of mark 4
                EXPECT_EQ(attack, 405) << x << "," << y;
                EXPECT_EQ(cost, 4) << x << "," << y;
            } else {
                EXPECT_EQ(mark, 0) << x << "," << y;
            }
        }
    // The 25 move tiles are the diamond with its centre, 1 + 4 + 8 + 12; the 16 others are the
    // ring at distance 4.
    const std::map<std::string, int> expected{{"moveTile", 25}, {"kongSprite", 16}};
    EXPECT_EQ(markerCounts(m), expected);
}

// Marks count steps while movement points decide how far they go. The recon car has spent 6 of its
// 7 points at x = 3, yet the mark there is 4; a further 2 points would make 8, so x = 4 is fringe.
TEST(MarkingTest, TerrainCostsDecideTheStopTiles) {
    struct Case {
        const char* id;
        const char* row;  // the unit stands on the first cell, the row runs to +x
        std::vector<int> marks;
    };
    const Case cases[] = {
        // Infantry (3 points): swamp 1 and grass 2 use them up; the mountain is the fringe.
        {"100004", ".s,M..", {1, 2, 3, -304, 0}},
        // Recon car (tyres, 7): land costs 2 each.
        {"100011", "........", {1, 2, 3, 4, -405, 0}},
        // Cruiser (ships, 6): sea only; the land tile is its fringe and blocks the sea behind.
        {"300004", "~~.~~", {1, 2, -203, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A map one cell high leaves no way round an obstacle, so each mark depends on the cells
        // before it.
        MapBuilder b(static_cast<int>(std::string(c.row).size()), 1);
        b.rows({c.row});
        WarActor* u = b.unit(c.id, Ownner::Friendly, {0, 0, 0});
        LevelMap& m = b.start();
        m.showMoveTiles(u, true);
        for (size_t x = 0; x < c.marks.size(); ++x)
            EXPECT_EQ(markAt(m, u, {static_cast<int>(x), 0, 0}), c.marks[x]) << x;
    }
}

TEST(MarkingTest, OwnUnitsArePassedThroughButNotStoppedOn) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    b.unit("100013", Ownner::Friendly, {1, 0, 0});
    LevelMap& m = b.start();
    m.showMoveTiles(inf, false);
    // The tile was reached from a neighbour with mark 3, so 3 * 100 + 4; the positive sign says
    // that the unit may pass but not stop.
    EXPECT_EQ(markAt(m, inf, {1, 0, 0}), 304);  // re-derived in the second pass from the stop tile behind it
    // Going round the tank would take four steps, more than the three points allow, so this mark
    // proves that the route leads through it.
    EXPECT_EQ(markAt(m, inf, {2, 0, 0}), 3);    // two steps away, as without the tank
    EXPECT_EQ(markAt(m, inf, {3, 0, 0}), 4);
    EXPECT_EQ(m._moveTilesDict.at({1, 0, 0})->name, "prohibitTile");
    // The window path to the tile behind the tank goes through it.
    const std::vector<Vector3Int> path{{6, 4, 0}, {5, 4, 0}, {4, 4, 0}};
    // Paths use window indices, not world tiles, and run from the target back to the unit at the
    // centre (4, 4).
    EXPECT_EQ(m.getPathNew({2, 0, 0}, inf), path);
}

TEST(MarkingTest, AttackableEnemiesBlockAndAreFoundOnlyWithinStrikeReach) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    WarActor* near = b.unit("100004", Ownner::Enemy, {2, 0, 0});
    // Behind mountains (3 points each) an enemy two tiles past the first stop is out of reach.
    for (int y = -5; y <= 5; ++y)
        for (int x = -5; x <= -1; ++x) b.terrain({x, y, 0}, TT::Mountain);
    WarActor* far = b.unit("100004", Ownner::Enemy, {-3, 0, 0});
    LevelMap& m = b.start();
    auto found = m.showMoveTiles(inf, false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], near);
    // The enemy is reached from (1, 0), whose mark is 2. An attackable enemy is negative in both
    // grids, unlike an empty fringe tile.
    EXPECT_EQ(markAt(m, inf, {2, 0, 0}), -203);
    EXPECT_EQ(gridAt(m._mapAttackMarks, inf, {2, 0, 0}), -203);
    EXPECT_EQ(markAt(m, inf, {3, 0, 0}), 0);  // not reachable round the enemy within 3 steps
    // The cost grid can hold a value where the mark is 0, so reachability must be read from the
    // marks.
    EXPECT_EQ(gridAt(m._mapCostValues, inf, {3, 0, 0}), 103);
    EXPECT_EQ(m._moveTilesDict.at({2, 0, 0})->name, "attackSprite");
    // A negative mark alone does not make a target. The one mountain tile the infantry can stop on
    // is (-1, 0), which uses all 3 points and is two tiles away from this enemy.
    EXPECT_LT(markAt(m, inf, {-3, 0, 0}), 0);
    EXPECT_EQ(m._foundEnemysDict.count(far->TilePos()), 0u);
}

TEST(MarkingTest, EnemiesTheUnitCannotHurtArePassedThrough) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* truck = b.unit("100002", Ownner::Friendly, {0, 0, 0});  // no damage row
    b.unit("100004", Ownner::Enemy, {1, 0, 0});
    LevelMap& m = b.start();
    EXPECT_TRUE(m.showMoveTiles(truck, true).empty());
    // Positive and over 100: the enemy is treated like an own unit in the way, to be passed but
    // not stopped on.
    EXPECT_GE(markAt(m, truck, {1, 0, 0}), 100);
    EXPECT_EQ(markAt(m, truck, {2, 0, 0}), 3);  // two steps, four points
    EXPECT_EQ(gridAt(m._mapCostValues, truck, {2, 0, 0}), 4);
}

// The unit does not strike after moving, so targets are measured from its own tile. With range 2-3
// the enemy at distance 1 is too close, and those at distances 2 and 3 are found.
TEST(MarkingTest, OnlyMoveUnitsStrikeByDistanceFromWhereTheyStand) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* art = b.unit("100006", Ownner::Friendly, {0, 0, 0});  // 2 points, range 2-3
    WarActor* adjacent = b.unit("100004", Ownner::Enemy, {1, 0, 0});
    WarActor* two = b.unit("100004", Ownner::Enemy, {0, 2, 0});
    WarActor* three = b.unit("100004", Ownner::Enemy, {-3, 0, 0});
    LevelMap& m = b.start();
    auto found = m.showMoveTiles(art, false);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], two);  // ring 2 comes before ring 3
    EXPECT_EQ(found[1], three);
    EXPECT_EQ(m._foundEnemysDict.count(adjacent->TilePos()), 0u);
    EXPECT_EQ(m._mapMarks.width, 7);
    // Moving is marked as for other units: two steps give mark 3, and the ring behind it is 3 *
    // 100 + 4.
    EXPECT_EQ(markAt(m, art, {0, -3, 0}), -304);
    EXPECT_EQ(gridAt(m._mapAttackMarks, art, {0, -3, 0}), 304);
    // Tiles nearer than the minimum range are yellow, tiles within range white, and the unit's own
    // tile fully transparent. at() throws if a marker is missing, which fails the test too.
    auto* yellow = static_cast<LevelMap::MarkTile*>(m._moveTilesDict.at({-1, 0, 0}));
    auto* white = static_cast<LevelMap::MarkTile*>(m._moveTilesDict.at({-2, 0, 0}));
    EXPECT_EQ(yellow->_color, (Color{1, 0.92156863f, 0.015686275f, 1}));
    EXPECT_EQ(white->_color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(static_cast<LevelMap::MarkTile*>(m._moveTilesDict.at({0, 0, 0}))->_color, (Color{0, 0, 0, 0}));
}

// The same unowned village is a target for the infantry but merely an occupied tile to the other
// unit, which can pass it and not stop there.
TEST(MarkingTest, CaptureTargetsDependOnTheUnit) {
    for (const char* id : {"100004", "100013"}) {
        SCOPED_TRACE(id);
        MapBuilder b(11, 11, -5, -5);
        WarActor* u = b.unit(id, Ownner::Friendly, {0, 0, 0});
        WarBuilding* village = b.building("110005", BuildingModel::Base::village, Ownner::None, {2, 0, 0});
        LevelMap& m = b.start();
        auto found = m.showMoveTiles(u, false);
        if (std::string(id) == "100004") {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0], village);
            // First 203 from the tile before it, then 405 from the stop tile behind it.
            EXPECT_EQ(markAt(m, u, {2, 0, 0}), 405);
            // Positive in both grids, because a village does not block: movement runs on to (3,
            // 0), which has mark 4, and 4 * 100 + 5 = 405.
            EXPECT_EQ(gridAt(m._mapAttackMarks, u, {2, 0, 0}), 405);
        } else {
            EXPECT_TRUE(found.empty());
            EXPECT_GE(markAt(m, u, {2, 0, 0}), 100);
        }
    }
}

TEST(MarkingTest, TransportsAndRepairBuildingsOfTheSameSideAreTargets) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    // The infantry is damaged first, so that the village of its own side has something to repair.
    inf->setCurrentHp(50);
    WarActor* truck = b.unit("100002", Ownner::Friendly, {0, 1, 0});
    WarBuilding* village = b.building("110005", BuildingModel::Base::village, Ownner::Friendly, {-1, 0, 0});
    LevelMap& m = b.start();
    auto found = m.showMoveTiles(inf, false);
    ASSERT_EQ(found.size(), 2u);
    // The truck was placed before the village, so the result follows the ring and not the order of
    // placing.
    EXPECT_EQ(found[0], village);  // ring 1: lowest x first
    EXPECT_EQ(found[1], truck);
    EXPECT_EQ(m._moveTilesDict.at({0, 1, 0})->name, "attackSprite");
}

TEST(MarkingTest, EnemiesHiddenInFogCountAsEmpty) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    WarActor* hidden = b.unit("100004", Ownner::Enemy, {1, 0, 0});
    LevelMap& m = b.start();
    m.useFog = true;
    hidden->_inFog = true;
    // Both flags are needed to hide the enemy: fog on the map and the unit's own mark of being in
    // it. Hidden, its tile gets the plain mark 2 of a free tile one step away.
    EXPECT_TRUE(m.showMoveTiles(inf, true).empty());
    EXPECT_EQ(markAt(m, inf, {1, 0, 0}), 2);
    hidden->_inFog = false;
    // Marking again on the same map rebuilds the grids; the visible enemy now blocks with 1 * 100
    // + 2, negative.
    EXPECT_EQ(m.showMoveTiles(inf, true).size(), 1u);
    EXPECT_EQ(markAt(m, inf, {1, 0, 0}), -102);
}

TEST(MarkingTest, ComputerMarkingPlacesOnlyNoStopMarkersOnDeadOccupants) {
    MapBuilder b(11, 11, -5, -5);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    WarBuilding* ruin = b.building("110005", BuildingModel::Base::village, Ownner::Enemy, {1, 0, 0});
    LevelMap& m = b.start();
    // Set after the battle has started, so the building is still on its tile but has no hit points
    // left.
    ruin->_currentHp = 0;
    m.showMoveTiles(inf, true);
    EXPECT_EQ(markAt(m, inf, {1, 0, 0}), 2);  // treated as empty
    // Without this the loop below would pass on an empty list. The number of markers is left open;
    // each must be a no-stop marker on the ruin's tile.
    ASSERT_FALSE(m._moveTiles.empty());
    for (SceneObject* o : m._moveTiles) {
        EXPECT_EQ(o->name, "prohibitTile");
        EXPECT_EQ(static_cast<LevelMap::MarkTile*>(o)->_tilePos, (Vector3Int{1, 0, 0}));
    }
}

TEST(MarkingTest, HeroBonusesSpendMorePointsButNeverWidenTheWindow) {
    MapBuilder b(13, 13, -6, -6);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& m = b.start();
    Player* side = GameManager::Instance().getCurrentPlayer();
    ASSERT_NE(side, nullptr);
    // The bonuses belong to the player, not to the unit's model, and must be set before marking.
    side->setHHero(Hero::Hero3);
    side->setSkill1(true);
    m.showMoveTiles(inf, true);
    EXPECT_EQ(m._mapMarks.width, 9);
    // Four steps away, where infantry without bonuses has the fringe mark -405. The window stays
    // at its size of 9, so there is no room for a fringe beyond this tile.
    EXPECT_EQ(markAt(m, inf, {4, 0, 0}), 5);  // a stop tile at the window's edge
    EXPECT_EQ(markAt(m, inf, {2, 2, 0}), 5);
}

TEST(MarkingTest, RemovingMarkersKeepsTheMarksAsTemporaryMarks) {
    MapBuilder b(7, 7, -3, -3);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& m = b.start();
    m.showMoveTiles(inf, false);
    // Copies, because removal empties the grid and the list.
    const std::vector<int> marks = m._mapMarks.cells;
    const std::vector<SceneObject*> markers = m._moveTiles;
    m.removeAllMoveTiles();
    EXPECT_TRUE(m._mapMarks.empty());
    EXPECT_EQ(m._mapTempMarks.cells, marks);
    EXPECT_TRUE(m._moveTiles.empty());
    EXPECT_TRUE(m._moveTilesDict.empty());
    // The pointers are read after removal, so this relies on markers being flagged as destroyed
    // while their memory still exists.
    for (SceneObject* o : markers) EXPECT_TRUE(o->isDestroyed());
    m.removeAllMoveTiles();  // no marks: the temporary marks stay
    EXPECT_EQ(m._mapTempMarks.cells, marks);
}

TEST(MarkingTest, WindowPathToTheUnitsOwnTileIsCentreTwice) {
    MapBuilder b(7, 7, -3, -3);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {1, 1, 0});
    LevelMap& m = b.start();
    m.showMoveTiles(inf, true);
    // The unit stands on (1, 1), but in its own window it is still at the centre. Even a path
    // without a step has two entries.
    const std::vector<Vector3Int> own{{4, 4, 0}, {4, 4, 0}};
    EXPECT_EQ(m.getPathNew({1, 1, 0}, inf), own);
    // Around the ring: first-found routes.
    const std::vector<Vector3Int> diagonal{{5, 6, 0}, {4, 6, 0}, {4, 5, 0}, {4, 4, 0}};
    // Tile (2, 3) is one right of and two above the unit, so the path starts at index (5, 6).
    // Several routes are equally short; this pins the one that is found first.
    EXPECT_EQ(m.getPathNew({2, 3, 0}, inf), diagonal);
    EXPECT_TRUE(m.getPathNew({2, 3, 0}, nullptr).empty());
}

// The callback sees the tiles at exactly the given distance, by rising x and with the upper tile
// before the lower one. Returning true ends the walk and becomes the result. Other tests depend on
// this order for their target lists.
TEST(MarkingTest, OperatorAroundVisitsTheRingInOrderAndStopsOnTrue) {
    MapBuilder b(5, 5, -2, -2);
    LevelMap& m = b.start();
    std::vector<Vector3Int> seen;
    EXPECT_FALSE(m.operatorAround(
        {0, 0, 0},
        [&](Vector3Int t) {
            seen.push_back(t);
            return false;
        },
        2, false));
    const std::vector<Vector3Int> ring{{-2, 0, 0}, {-1, 1, 0}, {-1, -1, 0}, {0, 2, 0},
                                       {0, -2, 0}, {1, 1, 0},  {1, -1, 0},  {2, 0, 0}};
    EXPECT_EQ(seen, ring);
    seen.clear();
    EXPECT_TRUE(m.operatorAround(
        {2, 2, 0},
        [&](Vector3Int t) {
            seen.push_back(t);
            // True on the second tile visited, (2, 1), which ends the walk there.
            return t.y == 1;
        },
        1, false));
    const std::vector<Vector3Int> corner{{1, 2, 0}, {2, 1, 0}};  // (2, 3) and (3, 2) lie outside
    EXPECT_EQ(seen, corner);
}

// The repeat guard of the second pass leaves every grid as the plain algorithm does.
TEST(MarkingTest, SecondPassGuardGivesTheSameGridsAsTheUnguardedPass) {
    // A fixed seed gives the same maps on each run, so a failing round can be repeated.
    std::mt19937 rng(20240607);
    const char* ids[] = {"100004", "100006", "100011", "100013", "100002", "100008", "200001", "300004", "300001"};
    const TT terrains[] = {TT::Land, TT::Bridge, TT::DirtRoad, TT::Sea,    TT::Grass, TT::Waterweeds, TT::Swamp,
                           TT::Reef, TT::Tree,   TT::Mountain, TT::Desert, TT::cliff, TT::Boundary};
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        const int w = 6 + static_cast<int>(rng() % 20), h = 6 + static_cast<int>(rng() % 20);
        MapBuilder b(w, h);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (rng() % 3 == 0) b.terrain({x, y, 0}, terrains[rng() % std::size(terrains)]);
        WarActor* unit = b.unit(ids[rng() % std::size(ids)], Ownner::Friendly, {w / 2, h / 2, 0});
        std::map<Vector3Int, bool> taken{{unit->TilePos(), true}};
        // The condition draws a new limit before each pass, so the loop makes between 5 and 44
        // passes, and changing it shifts all the random numbers that follow.
        for (int k = 0; k < 5 + static_cast<int>(rng() % 40); ++k) {
            Vector3Int t{static_cast<int>(rng() % w), static_cast<int>(rng() % h), 0};
            // operator[] adds an unseen tile as false. Tiles already in use are skipped, so no two
            // occupants share one, and the middle is kept for the unit.
            if (taken[t]) continue;
            taken[t] = true;
            // 0 is an own unit, 1 and 2 are enemies, 3 is an unowned village, so enemies are twice
            // as likely as own units.
            const int kind = static_cast<int>(rng() % 4);
            if (kind == 3)
                b.building("110005", BuildingModel::Base::village, Ownner::None, t);
            else
                b.unit(ids[rng() % std::size(ids)], kind == 0 ? Ownner::Friendly : Ownner::Enemy, t);
        }
        LevelMap& m = b.start();
        for (bool isAi : {true, false}) {
            m._markingUnguarded = true;
            m._markingUnguardedLimit = 100000;
            m.showMoveTiles(unit, isAi);
            // The unguarded pass can run into its limit; it then gives nothing to compare with,
            // and the case is skipped.
            if (m._markingGaveUp) continue;
            // Copied, since the guarded run below writes to the same grids.
            const auto marks = m._mapMarks, attack = m._mapAttackMarks, ref = m._mapMarksRef, costs = m._mapCostValues;
            const auto arrows = m._mapArrow;
            const auto found = m._foundEnemys;
            m._markingUnguarded = false;
            m.showMoveTiles(unit, isAi);
            // Unlike the reference run, the guarded one may not give up.
            ASSERT_FALSE(m._markingGaveUp);
            SCOPED_TRACE("round " + std::to_string(round) + (isAi ? " ai" : ""));
            EXPECT_EQ(m._mapMarks.cells, marks.cells);
            EXPECT_EQ(m._mapAttackMarks.cells, attack.cells);
            EXPECT_EQ(m._mapMarksRef.cells, ref.cells);
            EXPECT_EQ(m._mapCostValues.cells, costs.cells);
            EXPECT_EQ(m._mapArrow.cells, arrows.cells);
            // Compares pointers in order, so the same targets in another sequence would fail.
            EXPECT_EQ(m._foundEnemys, found);
            ++compared;
        }
    }
    // There are at most 800 comparisons, two for each round. More than half must have taken place,
    // so the test cannot pass by skipping its cases.
    EXPECT_GT(compared, 400);
}

}  // namespace
}  // namespace gw::test
