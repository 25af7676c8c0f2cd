// Fog of war: light spreading from the local side's units, the fog index of each fog cell,
// which tiles count as hidden, hidden enemy units, and the cloud grid.
#include <gtest/gtest.h>

#include <set>

#include "tests/map/MapBuilder.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace gw {
namespace {

using test::MapBuilder;

WarActorModel seer(int vision) {
    WarActorModel m;
    m._id = "100004";
    m._vision = vision;
    return m;
}

// A fogged map of w x h land cells from (0, 0) with a fog layer and the corner markers.
struct FogMap : MapBuilder {
    FogMap(int w, int h) : MapBuilder(w, h) {
        map->useFog = true;
        map->_tilemapFog = map->createChild<TileLayer>("Fog");
        map->_tilemap5_Tree = map->createChild<TileLayer>("Tree");
    }
    std::set<Vector3Int> litCorners() const {
        std::set<Vector3Int> out;
        for (const auto& [c, v] : map->_fogMapClickIndexDict) out.insert(c);
        return out;
    }
    std::string fogTile(Vector3Int cell) const {
        const TileAsset* t = map->_tilemapFog->getTile(cell);
        return t ? t->name : "";
    }
};

std::set<Vector3Int> diamond(Vector3Int c, int r) {
    std::set<Vector3Int> out;
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
            if (std::abs(x) + std::abs(y) <= r) out.insert({c.x + x, c.y + y, 0});
    return out;
}

TEST(Fog, VisionZeroLightsOnlyItsOwnCornerAndItsFourCells) {
    FogMap m(7, 7);
    m.unit(seer(0), Ownner::Friendly, {3, 3, 0});
    m.start();
    m.map->initFogMap();
    EXPECT_EQ(m.litCorners(), (std::set<Vector3Int>{{3, 3, 0}}));
    // Corner c adds 4 to cell c, 8 to c + (1, 0), 1 to c + (0, -1), 2 to c + (1, -1).
    EXPECT_EQ(m.map->_fogMapIndexDict,
              (std::unordered_map<Vector3Int, int>{{{3, 3, 0}, 4}, {{4, 3, 0}, 8}, {{3, 2, 0}, 1}, {{4, 2, 0}, 2}}));
    EXPECT_EQ(m.fogTile({3, 3, 0}), "fog_4");
    EXPECT_EQ(m.fogTile({4, 2, 0}), "fog_2");
    // The rest of the covered area (x -1 … 7, y -2 … 6) is full fog.
    EXPECT_EQ(m.fogTile({-1, -2, 0}), "fog_0");
    EXPECT_EQ(m.fogTile({7, 6, 0}), "fog_0");
    EXPECT_EQ(m.fogTile({7, 7, 0}), "");
    EXPECT_EQ(m.fogTile({-2, 0, 0}), "");
    EXPECT_EQ(m.map->_fogMapDict.at({3, 3, 0}), (Vector3Int{3, 3, 0}));
    EXPECT_FALSE(m.map->tilePosInFog({3, 3, 0}));
    EXPECT_TRUE(m.map->tilePosInFog({4, 3, 0}));
    EXPECT_TRUE(m.map->tilePosInFog({3, 2, 0}));
}

TEST(Fog, LightFillsTheDiamondOfTheVisionOnOpenGround) {
    FogMap m(11, 11);
    m.unit(seer(3), Ownner::Friendly, {5, 5, 0});
    m.start();
    m.map->initFogMap();
    EXPECT_EQ(m.litCorners(), diamond({5, 5, 0}, 3));
    // Light left: vision minus the ring, on straight lines and diagonals alike.
    EXPECT_EQ(m.map->_fogMapDict.at({6, 5, 0}).z, 2);
    EXPECT_EQ(m.map->_fogMapDict.at({6, 6, 0}), (Vector3Int{5, 5, 1}));  // fed by the diagonal
    EXPECT_EQ(m.map->_fogMapDict.at({8, 5, 0}), (Vector3Int{5, 5, 0}));
    for (Vector3Int t : diamond({5, 5, 0}, 3)) EXPECT_FALSE(m.map->tilePosInFog(t)) << t.toString();
    EXPECT_TRUE(m.map->tilePosInFog({9, 5, 0}));
    EXPECT_TRUE(m.map->tilePosInFog({7, 7, 0}));
}

TEST(Fog, TreesStopLightAndAreSeenOnlyNextToTheUnit) {
    FogMap m(11, 11);
    m.terrain({6, 5, 0}, LevelMap::TerrainType::Tree);  // next to the unit
    m.terrain({5, 7, 0}, LevelMap::TerrainType::Tree);  // two above it
    m.unit(seer(4), Ownner::Friendly, {5, 5, 0});
    m.start();
    m.map->initFogMap();
    auto lit = m.litCorners();
    EXPECT_TRUE(lit.count({6, 5, 0}));   // a tree next to the unit is revealed …
    EXPECT_FALSE(lit.count({7, 5, 0}));  // … but passes no light on
    EXPECT_FALSE(lit.count({8, 5, 0}));
    EXPECT_FALSE(lit.count({5, 7, 0}));  // a tree further away stays dark
    EXPECT_FALSE(lit.count({5, 8, 0}));  // and so does what lies behind it
    EXPECT_TRUE(lit.count({6, 7, 0}));   // beside the line it is light again
    EXPECT_EQ(m.map->_fogMapDict.at({6, 5, 0}).z, 0);
}

TEST(Fog, TheFogIndexOfACellSumsItsLitCorners) {
    struct Case {
        std::vector<Vector3Int> corners;  // relative to the cell
        int index;                        // -1: no index (full fog from the rebuild)
        std::string tile;
    };
    const Case cases[] = {
        {{}, -1, "fog_0"},
        {{{0, 0, 0}}, 4, "fog_4"},
        {{{-1, 0, 0}}, 8, "fog_8"},
        {{{0, 1, 0}}, 1, "fog_1"},
        {{{-1, 1, 0}}, 2, "fog_2"},
        {{{0, 0, 0}, {-1, 1, 0}}, 6, "fog_6"},
        {{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}, 13, "fog_13"},
        {{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {-1, 1, 0}}, 15, ""},  // fully clear: no fog tile
    };
    for (const Case& c : cases) {
        FogMap m(9, 9);
        m.start();
        m.map->initFogMap();
        const Vector3Int cell{4, 4, 0};
        for (Vector3Int d : c.corners) {
            m.map->calFogIndex(cell + d);
            m.map->calFogIndex(cell + d);  // a corner counts once
        }
        auto it = m.map->_fogMapIndexDict.find(cell);
        EXPECT_EQ(it == m.map->_fogMapIndexDict.end() ? -1 : it->second, c.index) << c.tile;
        EXPECT_EQ(m.fogTile(cell), c.tile);
    }
}

TEST(Fog, HiddenTestByTheFourCellsOfACorner) {
    FogMap m(9, 9);
    m.start();
    m.map->initFogMap();
    // Nothing lit: every tile is hidden.
    EXPECT_TRUE(m.map->tilePosInFog({4, 4, 0}));
    // A lit corner is the only contributor of at least one of its cells: shown.
    m.map->calFogIndex({4, 4, 0});
    EXPECT_FALSE(m.map->tilePosInFog({4, 4, 0}));
    // A corner with a fully clear cell is shown at once.
    for (Vector3Int c : {Vector3Int{3, 4, 0}, Vector3Int{4, 5, 0}, Vector3Int{3, 5, 0}}) m.map->calFogIndex(c);
    EXPECT_EQ(m.map->_fogMapIndexDict.at({4, 4, 0}), 15);
    EXPECT_FALSE(m.map->tilePosInFog({4, 5, 0}));
    // Lit, but every one of its cells shared with other lit corners and none full: hidden.
    FogMap n(9, 9);
    n.start();
    n.map->initFogMap();
    for (Vector3Int c : {Vector3Int{4, 4, 0}, Vector3Int{3, 4, 0}, Vector3Int{5, 4, 0}, Vector3Int{4, 3, 0}})
        n.map->calFogIndex(c);
    EXPECT_TRUE(n.map->tilePosInFog({4, 4, 0}));
    EXPECT_FALSE(n.map->tilePosInFog({5, 4, 0}));
}

TEST(Fog, EnemyUnitsInFogAreHiddenAndTheFogFollowsSightChanges) {
    FogMap m(11, 7);
    WarActor* scout = m.unit(seer(2), Ownner::Friendly, {1, 3, 0});
    WarActor* nearEnemy = m.unit("100004", Ownner::Enemy, {3, 3, 0});
    WarActor* farEnemy = m.unit("100004", Ownner::Enemy, {8, 3, 0});
    WarBuilding* farBuilding = m.building("110005", BuildingModel::Base::village, Ownner::Enemy, {9, 5, 0});
    for (Actor* a : m.placed) a->setLevelMap(m.map.get());
    m.start();
    m.map->listenFogUpdates(true);
    m.map->initFogMap();
    EXPECT_FALSE(nearEnemy->InFog());
    EXPECT_TRUE(nearEnemy->_bodyVisible);
    EXPECT_TRUE(farEnemy->InFog());
    EXPECT_FALSE(farEnemy->_bodyVisible);
    EXPECT_FALSE(farBuilding->InFog());  // buildings are not refreshed by the lighting
    EXPECT_FALSE(scout->InFog());
    // The scout walks next to the far enemy; the event rebuilds the fog from scratch.
    scout->_tilePos = {7, 3, 0};
    scout->notifyFogUpdate();
    EXPECT_FALSE(farEnemy->InFog());
    EXPECT_TRUE(farEnemy->_bodyVisible);
    EXPECT_TRUE(nearEnemy->InFog());
    EXPECT_TRUE(m.map->tilePosInFog({1, 3, 0}));
    // Stopped listening: no more rebuilds.
    m.map->listenFogUpdates(false);
    EXPECT_EQ(EventManager::dispathcer().handlerCount(EventManager::EventType::lvmap_update_fog), 0u);
}

TEST(Fog, FogOffOrNoLocalSideHidesNothing) {
    {
        FogMap m(7, 7);
        m.map->useFog = false;
        m.unit(seer(1), Ownner::Friendly, {1, 1, 0});
        m.start();
        m.map->initFogMap();
        EXPECT_TRUE(m.map->_tilemapFog->cells().empty());
        EXPECT_FALSE(m.map->tilePosInFog({5, 5, 0}));
    }
    {
        FogMap m(7, 7);
        m.unit(seer(1), Ownner::Friendly, {1, 1, 0});
        WarActor* enemy = m.unit("100004", Ownner::Enemy, {5, 5, 0});
        enemy->setLevelMap(m.map.get());
        GameManager::Instance()._personPlaysFriendly = false;  // the computer plays both sides
        m.start();
        m.map->initFogMap();
        EXPECT_TRUE(m.map->_tilemapFog->cells().empty());
        EXPECT_FALSE(m.map->tilePosInFog({5, 5, 0}));
        EXPECT_FALSE(enemy->checkInFog(true));
        EXPECT_TRUE(enemy->_bodyVisible);
    }
}

// --- clouds ---

struct CloudMap : FogMap {
    // Corner markers at the centres of (x0, y0) and (x1, y1).
    CloudMap(int x0c, int y0c, int x1c, int y1c) : FogMap(1, 1) {
        for (int i = 0; i < 2; ++i) {
            auto* marker = map->createChild<SceneObject>(i == 0 ? "bound0" : "bound1");
            marker->setPosition(
                map->_tilemapBase->cellCenter(i == 0 ? Vector3Int{x0c, y0c, 0} : Vector3Int{x1c, y1c, 0}));
            map->_bounds[static_cast<size_t>(i)] = marker;
        }
    }
};

TEST(Clouds, TheGridHasFilledColumnsAroundTheMiddle) {
    struct Case {
        int x0, y0, x1, y1;
        int slots, filled, rows;
    };
    const Case cases[] = {
        {-11, -8, 10, 7, 6, 6, 5},  // W = 26, H = 17
        {-3, -8, 3, 7, 2, 2, 5},    // W = 11
        {-1, -1, 1, 1, 1, 0, 1},    // W = 7, H = 4: W / 8 = 0 fills nothing
    };
    for (const Case& c : cases) {
        CloudMap m(c.x0, c.y0, c.x1, c.y1);
        m.map->createYunRect();
        ASSERT_EQ(m.map->_yunRects.size(), static_cast<size_t>(c.slots));
        int filled = 0;
        for (const auto& column : m.map->_yunRects)
            if (!column.empty()) {
                ++filled;
                EXPECT_EQ(column.size(), static_cast<size_t>(c.rows));
            }
        EXPECT_EQ(filled, c.filled);
    }
    CloudMap m(-11, -8, 10, 7);
    m.map->createYunRect();
    // Slot s holds column k = s - W/8 at x = 5k; row r lies at y = 3 (r - H/6); 5 x 3 cells.
    const auto& r00 = m.map->_yunRects[0][0];
    EXPECT_EQ(r00.x, -15);
    EXPECT_EQ(r00.y, -6);
    EXPECT_EQ(r00.width, 5);
    EXPECT_EQ(r00.height, 3);
    EXPECT_EQ(m.map->_yunRects[5][4].x, 10);
    EXPECT_EQ(m.map->_yunRects[5][4].y, 6);
}

TEST(Clouds, StartPlacesOneCloudPerRowAndALeavingCloudIsReplacedOnTheLeft) {
    Random::Instance().setSeed(7);
    CloudMap m(-11, -8, 10, 7);
    m.map->randCloud();
    ASSERT_EQ(m.map->_clouds.size(), 4u);  // min(H/3 - 1, W/4) = min(4, 6)
    std::set<int> rows;
    for (const auto* c : m.map->_clouds) {
        rows.insert(c->Y());
        const auto& rect = m.map->_yunRects[static_cast<size_t>(c->X())][static_cast<size_t>(c->Y())];
        EXPECT_EQ(c->position(), rect.center());
        EXPECT_EQ(c->_xMax, 10.5f + 4);
        EXPECT_EQ(c->num, 1);
        EXPECT_EQ(c->parent(), m.map->_tilemap5_Tree);
    }
    EXPECT_EQ(rows.size(), 4u);
    // The same seed places the same clouds.
    std::vector<std::pair<int, int>> first;
    for (const auto* c : m.map->_clouds) first.emplace_back(c->X(), c->Y());
    Random::Instance().setSeed(7);
    CloudMap again(-11, -8, 10, 7);
    again.map->randCloud();
    std::vector<std::pair<int, int>> second;
    for (const auto* c : again.map->_clouds) second.emplace_back(c->X(), c->Y());
    EXPECT_EQ(first, second);

    // One cloud drifts past the right edge: it goes and a new one enters in slot 0 of a free row.
    LevelMap::Cloud* leaving = m.map->_clouds[0];
    std::set<int> taken;
    for (const auto* c : m.map->_clouds)
        if (c != leaving) taken.insert(c->Y());
    leaving->update(100);
    EXPECT_TRUE(leaving->isDestroyed());
    ASSERT_EQ(m.map->_clouds.size(), 4u);
    const LevelMap::Cloud* fresh = m.map->_clouds.back();
    EXPECT_EQ(fresh->X(), 0);
    rows.clear();
    for (const auto* c : m.map->_clouds) rows.insert(c->Y());
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_FALSE(taken.count(fresh->Y()));
    EXPECT_EQ(fresh->position(), m.map->_yunRects[0][static_cast<size_t>(fresh->Y())].center());
    // A cloud moves right by its speed.
    const float x = fresh->position().x;
    const_cast<LevelMap::Cloud*>(fresh)->update(0.5f);
    EXPECT_FLOAT_EQ(fresh->position().x, x + 0.5f);
}

TEST(Clouds, LowMapsStartWithoutClouds) {
    CloudMap m(-11, -2, 10, 1);  // H = 5
    m.map->randCloud();
    EXPECT_TRUE(m.map->_clouds.empty());
}

}  // namespace
}  // namespace gw
