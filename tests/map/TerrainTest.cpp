// Terrain of a tile from its layers and tree objects, the playable area, the coordinate
// conversions, start gold and what production buildings offer, on maps built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/LevelMap.h"
#include "tests/ProcessState.h"
#include "units/GameConfigManager.h"

namespace gw {
namespace {

using TT = LevelMap::TerrainType;

// Only the name varies between the tiles built here, the other two members being fixed, so a
// difference in terrain between cases comes from the name or the layer.
std::shared_ptr<const TileAsset> tile(const std::string& name) {
    return std::make_shared<TileAsset>(TileAsset{name, "", 0});
}

// A map with every terrain layer and nothing on them.
std::unique_ptr<LevelMap> emptyMap(bool withWaterAnimations = true) {
    auto map = std::make_unique<LevelMap>();
    // The child names matter as much as the members: LayerOrderDecides finds its layers through
    // findChild with these strings, so a renamed layer has to be renamed in its table too.
    map->_tilemapBase = map->createChild<TileLayer>("Base");
    map->_tilemapBuilding = map->createChild<TileLayer>("Building");
    map->_tilemapFog = map->createChild<TileLayer>("Fog");
    map->_tilemap1_Land = map->createChild<TileLayer>("Land");
    map->_tilemap2_Water = map->createChild<TileLayer>("Water");
    // Without the flag the map gets neither the child nor the member, which is the state
    // MissingAnimatedWaterLayerIsSkipped reads.
    if (withWaterAnimations) map->_tilemap2_Animations = map->createChild<TileLayer>("WaterAnimations");
    map->_tilemap3_surface = map->createChild<TileLayer>("Surface");
    map->_tilemap4_Mountain = map->createChild<TileLayer>("Mountain");
    map->_tilemap5_Tree = map->createChild<TileLayer>("Tree");
    return map;
}

struct NameCase {
    const char* name;
    TT expected;
};

TEST(Terrain, TileNamesGiveTheirTerrain) {
    // Near-identical names pin down the matching. water_shuicao is weeds but water_shuicao2 is
    // sea, so after "water" the weeds name must match whole, while shitou_big shows that without
    // "water" a part is enough. Case counts: Cliff is a cliff, but cliff falls through to
    // Boundary, as do road and the empty name.
    const NameCase cases[] = {
        {"floor", TT::Land},
        {"floor_building", TT::Land},
        {"three_a", TT::Tree},
        {"Shu", TT::Tree},
        {"Shu2", TT::Tree},
        {"Hills", TT::Mountain},
        {"desertHills", TT::Mountain},
        {"snowHills3", TT::Mountain},
        {"water_shuicao", TT::Waterweeds},
        {"water_shitou", TT::Reef},
        {"water0", TT::Sea},
        {"water", TT::Sea},
        {"deep_water_2", TT::Sea},
        {"water_shuicao2", TT::Sea},
        {"shuicao", TT::Waterweeds},
        {"shitou_big", TT::Reef},
        {"desert", TT::Desert},
        {"red_desert", TT::Desert},
        {"dirtRoad", TT::DirtRoad},
        {"dirtRoad_turn", TT::DirtRoad},
        {"way", TT::Bridge},
        {"highway", TT::Bridge},
        {"swamp", TT::Swamp},
        {"deepswamp", TT::Swamp},
        {"grass0", TT::Grass},
        {"grass0xyz", TT::Grass},
        {"grass1", TT::Boundary},
        {"Cliff", TT::cliff},
        {"redCliff", TT::cliff},
        {"cliff", TT::Boundary},
        {"road", TT::Boundary},
        {"", TT::Boundary},
    };
    for (const NameCase& c : cases) {
        // A new map for each name keeps the tile and the terrain grid of the previous case out of
        // this one.
        auto map = emptyMap();
        map->_tilemap1_Land->setTile({0, 0, 0}, tile(c.name));
        // Comparing the terrain as text makes a failure print readable names, and the std::string
        // on the right ensures that contents are compared, not pointers.
        EXPECT_EQ(LevelMap::toString(map->getTileType({0, 0, 0})), std::string(LevelMap::toString(c.expected)))
            << "tile name \"" << c.name << "\"";
    }
}

TEST(Terrain, NoRiverAndNoDesertMountainComeFromAName) {
    // Every name that would read as river or desert mountain collapses onto another key.
    for (const char* n : {"water0", "water0_river", "river", "desertMountain", "DesertMountain", "desert_Hills"}) {
        auto map = emptyMap();
        map->_tilemap1_Land->setTile({0, 0, 0}, tile(n));
        TT t = map->getTileType({0, 0, 0});
        // Just these two results are ruled out. Which terrain a name does get is left open here;
        // of these names only water0 is fixed, as sea, in the table above.
        EXPECT_NE(t, TT::River) << n;
        EXPECT_NE(t, TT::DesertMountain) << n;
    }
}

// The first string of each pair is a child name from emptyMap. All the tiles of a case are put on
// the same cell, so they compete for it.
struct LayerCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> tiles;  // layer, tile name
    TT expected;
};

TEST(Terrain, LayerOrderDecides) {
    // Together the rows rank mountain before surface, surface before water, animated water before
    // still water, and water before land. The first layer holding a tile decides even when its
    // name means nothing: "house" on Building gives Boundary although Land below has a floor. Tree
    // and Base tiles are passed over.
    const LayerCase cases[] = {
        {"building ground over water", {{"Building", "floor_building"}, {"Water", "water"}}, TT::Land},
        {"unknown building tile", {{"Building", "house"}, {"Land", "floor"}}, TT::Boundary},
        {"mountain over grass", {{"Mountain", "Hills"}, {"Surface", "grass0"}, {"Land", "floor"}}, TT::Mountain},
        {"bridge over sea", {{"Surface", "way"}, {"Water", "water"}}, TT::Bridge},
        {"waves over weeds", {{"WaterAnimations", "water_wave"}, {"Water", "water_shuicao"}}, TT::Sea},
        {"weeds alone", {{"Water", "water_shuicao"}, {"Land", "floor"}}, TT::Waterweeds},
        {"grass over land", {{"Surface", "grass0"}, {"Land", "floor"}}, TT::Grass},
        {"tree layer is not terrain", {{"Tree", "Shu"}, {"Land", "desert"}}, TT::Desert},
        {"base layer is not terrain", {{"Base", "floor"}}, TT::Boundary},
        {"nothing", {}, TT::Boundary},
    };
    for (const LayerCase& c : cases) {
        auto map = emptyMap();
        // The result of findChild is used without a null check, so a layer name misspelt in the
        // table crashes the test instead of failing it. The cell has a negative y, so reading away
        // from the origin is covered as well.
        for (auto [layer, name] : c.tiles)
            static_cast<TileLayer*>(map->findChild(layer))->setTile({2, -3, 0}, tile(name));
        EXPECT_EQ(map->getTileType({2, -3, 0}), c.expected) << c.what;
    }
}

TEST(Terrain, MissingAnimatedWaterLayerIsSkipped) {
    auto map = emptyMap(false);
    map->_tilemap2_Water->setTile({0, 0, 0}, tile("water_shitou"));
    EXPECT_EQ(map->getTileType({0, 0, 0}), TT::Reef);
}

TEST(Terrain, TreeObjectMakesItsTileTree) {
    auto map = emptyMap();
    map->_tilemap1_Land->setTile({1, 1, 0}, tile("desert"));
    map->_tilemap1_Land->setTile({2, 1, 0}, tile("desert"));
    auto* tree = map->createChild<Shu>();
    // The position has to be set before start, which takes the tree's tile from it: the centre of
    // cell (1,1) gives _tilePos (1,1,0).
    tree->setPosition(map->_tilemapBuilding->cellCenter({1, 1, 0}));
    tree->start(*map->_tilemapBuilding);
    EXPECT_EQ(tree->_tilePos, (Vector3Int{1, 1, 0}));
    EXPECT_EQ(map->getTileType({1, 1, 0}), TT::Tree);
    // The neighbour has the same desert tile and no tree, so this shows that a tree changes its
    // own cell only.
    EXPECT_EQ(map->getTileType({2, 1, 0}), TT::Desert);
    // The tree must match x, y and z; the layers are read at z = 0.
    EXPECT_EQ(map->getTileType({1, 1, 1}), TT::Desert);
}

// The terrain grid follows edits of the layers made after it was first read, and a tree object
// added later is seen once the cache is cleared.
TEST(Terrain, LaterChangesReachTheGrid) {
    auto map = emptyMap();
    map->_tilemap1_Land->setTile({0, 0, 0}, tile("floor"));
    // This first read builds the grid that the later edits have to get through to.
    EXPECT_EQ(map->getTileType({0, 0, 0}), TT::Land);
    EXPECT_EQ(map->getTileType({5, 5, 0}), TT::Boundary);
    map->_tilemap3_surface->setTile({0, 0, 0}, tile("dirtRoad"));
    map->_tilemap2_Water->setTile({5, 5, 0}, tile("water"));  // outside the grid built so far
    EXPECT_EQ(map->getTileType({0, 0, 0}), TT::DirtRoad);
    EXPECT_EQ(map->getTileType({5, 5, 0}), TT::Sea);
    // Setting a null tile empties the cell, so the surface no longer hides the floor and the
    // answer goes back to Land.
    map->_tilemap3_surface->setTile({0, 0, 0}, nullptr);
    EXPECT_EQ(map->getTileType({0, 0, 0}), TT::Land);
    // Only the map's pointer is cleared; the layer object remains a child. Reads after this must
    // cope with the null member.
    map->_tilemap2_Animations = nullptr;  // a layer taken away
    auto* tree = map->createChild<Shu>();
    tree->setPosition(map->_tilemapBuilding->cellCenter({5, 5, 0}));
    tree->start(*map->_tilemapBuilding);
    map->clearTerrainCache();
    // The water tile set earlier is still on this cell, so the tree object also has to win over a
    // layer that has a tile.
    EXPECT_EQ(map->getTileType({5, 5, 0}), TT::Tree);
    EXPECT_EQ(map->getTileType({3, 3, 0}), TT::Boundary);
}

TEST(MapCoordinates, BoundsAreExclusive) {
    auto map = emptyMap();
    // With both corners excluded, the tiles inside are x from -2 to 2 and y from -1 to 2. The
    // cases take the last tile inside and the first one outside on each side.
    map->_tileMapBounds = {Vector3Int{-3, -2, 0}, Vector3Int{3, 3, 0}};
    const std::pair<Vector3Int, bool> cases[] = {
        {{-2, -1, 0}, true}, {{2, 2, 0}, true},  {{0, 0, 0}, true},    {{-3, 0, 0}, false}, {{3, 0, 0}, false},
        {{0, -2, 0}, false}, {{0, 3, 0}, false}, {{-3, -2, 0}, false}, {{3, 3, 0}, false},  {{-4, 0, 0}, false},
    };
    for (auto [t, in] : cases) EXPECT_EQ(map->tileInBounds(t), in) << t.toString();
}

TEST(MapCoordinates, CorRoundTrip) {
    auto map = emptyMap();
    map->_tileMapBounds = {Vector3Int{-9, -7, 0}, Vector3Int{9, 7, 0}};
    // The conversion subtracts the lower bound: -8 - (-9) = 1 and -6 - (-7) = 1. The way back adds
    // it, so (0,0) gives the lower bound itself.
    EXPECT_EQ(map->convertTilePos2Cor({-8, -6, 0}), (Vector3Int{1, 1, 0}));
    EXPECT_EQ(map->convertCor2TilePos({0, 0, 0}), (Vector3Int{-9, -7, 0}));
    // (-20,30) lies outside the bounds and must still come back unchanged, so neither conversion
    // may clamp. The expected value is flattened because z does not survive the trip.
    for (Vector3Int t : {Vector3Int{0, 0, 0}, Vector3Int{-8, 6, 0}, Vector3Int{5, -3, 4}, Vector3Int{-20, 30, -1}})
        EXPECT_EQ(map->convertCor2TilePos(map->convertTilePos2Cor(t)), t.flat()) << t.toString();
}

TEST(MapCoordinates, WorldPositionIsTheCellCentre) {
    auto map = emptyMap();
    EXPECT_EQ(map->getWorldPosByTile({2, -1, 0}), (Vector3{2.5f, -0.5f, 0}));
    // Cell -3 runs from -3 to -2, so its centre is -2.5, not -3.5. The z of 7 is dropped.
    EXPECT_EQ(map->getWorldPosByTile({-3, 4, 7}), (Vector3{-2.5f, 4.5f, 0}));
}

TEST(MapCoordinates, BuildingTile) {
    auto map = emptyMap();
    map->_tilemapBuilding->setTile({1, 2, 0}, tile("floor_building"));
    // The tile was set at z = 0 and is asked for at z = 3, so the lookup must ignore z.
    ASSERT_NE(map->getBuildingTile({1, 2, 3}), nullptr);
    EXPECT_EQ(map->getBuildingTile({1, 2, 0})->name, "floor_building");
    EXPECT_EQ(map->getBuildingTile({2, 2, 0}), nullptr);
}

TEST(LevelSettings, StartGold) {
    LevelMap map;
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Friendly), 3000);
    map._playerGold = {{Ownner::Friendly, 5000}};
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Friendly), 5000);
    // A list that names only the other side still leaves this one with the default.
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Enemy), 3000);
    // When a side is listed twice, the first entry counts.
    map._playerGold = {{Ownner::Enemy, 100}, {Ownner::Enemy, 200}};
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Enemy), 100);
}

// The lists a level without "arsenals", "airports" or "docks" offers: units that the game's
// configuration sells at that kind of building, in the configuration's menu order.
TEST(LevelSettings, DefaultProductionListsAreSoldThereInMenuOrder) {
    // The configuration manager is shared by the whole process, so what earlier tests left is
    // cleared before loading.
    test::resetProcessState();
    auto err = GameConfigManager::Instance().load(GRIDWAR_DATA_DIR);
    ASSERT_FALSE(err) << err->message();
    LevelMap map;
    map.onCreated();
    const std::pair<const std::vector<std::string>*, const char*> lists[] = {
        {&map._arsenalIds, "arsenal"}, {&map._airportIds, "airport"}, {&map._dockIds, "dock"}};
    for (auto [ids, tag] : lists) {
        EXPECT_FALSE(ids->empty()) << tag;
        // The list is kept in a local because the begin and end iterators below must come from the
        // same vector.
        const std::vector<std::string> sold = GameConfigManager::Instance().getIdsByTag(tag);
        auto at = sold.begin();
        for (const std::string& id : *ids) {
            // Each search starts where the last one stopped. If A, B, C are sold, the list A, C
            // passes, while C, A fails because A lies behind the iterator.
            at = std::find(at, sold.end(), id);
            // This must stop the test, since the step below may not advance an end iterator.
            ASSERT_NE(at, sold.end()) << id << " is not sold at a " << tag << " or comes out of order";
            // Moving past the match makes an id listed twice fail, unless it is also sold twice.
            ++at;
        }
    }
}

TEST(LevelSettings, RemoveTestMarkTileEmptiesTheFogLayer) {
    auto map = emptyMap();
    map->_tilemapFog->createChild<SceneObject>("marker");
    map->_tilemapFog->createChild<SceneObject>("marker");
    map->removeTestMarkTile();
    // Removed objects stay among the children until the sweep, so counting before it would still
    // find them.
    SceneObject::sweepDestroyed(*map);
    EXPECT_TRUE(map->_tilemapFog->children().empty());
}

// The end-of-round wipe of the fog layer takes the goal markers with it; marking the goal
// tiles again afterwards must neither touch the old markers nor keep a stale one around.
TEST(LevelSettings, GoalTilesMarkAgainAfterTheFogLayerIsWiped) {
    auto map = emptyMap();
    map->_taskTilePos = {{1, 0, 0}, {2, 0, 0}};
    map->addRescueEndTile();
    ASSERT_EQ(map->RescueTiles.size(), 2u);
    map->removeTestMarkTile();
    SceneObject::sweepDestroyed(*map);
    // The list holds raw pointers to markers the sweep has just freed, so it must be empty before
    // the goals are marked again.
    EXPECT_TRUE(map->RescueTiles.empty());
    map->addRescueEndTile();
    SceneObject::sweepDestroyed(*map);
    ASSERT_EQ(map->RescueTiles.size(), 2u);
    // Exactly two children means that no old marker outlived the wipe and none was added twice.
    ASSERT_EQ(map->_tilemapFog->children().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The fog layer owns the markers and RescueTiles only points at them, in the same order as
        // _taskTilePos.
        EXPECT_EQ(map->RescueTiles[i], map->_tilemapFog->children()[i].get());
        EXPECT_EQ(static_cast<LevelMap::MarkTile*>(map->RescueTiles[i])->_tilePos, map->_taskTilePos[i]);
    }
}

// Goal markers are also recorded by tile among the movement markers; moving the goal elsewhere
// must not leave the old tile pointing at the marker it destroyed.
TEST(LevelSettings, MovedGoalTilesLeaveNoMarkerBehindByTile) {
    auto map = emptyMap();
    map->_taskTilePos = {{1, 0, 0}};
    map->addRescueEndTile();
    ASSERT_EQ(map->_moveTilesDict.count({1, 0, 0}), 1u);
    map->_taskTilePos = {{3, 2, 0}};
    // No wipe comes first this time, so addRescueEndTile itself has to retire the marker at (1,0)
    // and its entry by tile.
    map->addRescueEndTile();
    SceneObject::sweepDestroyed(*map);
    EXPECT_EQ(map->_moveTilesDict.count({1, 0, 0}), 0u);
    ASSERT_EQ(map->RescueTiles.size(), 1u);
    // Both records must name the same object, not two markers on one tile.
    EXPECT_EQ(map->_moveTilesDict.at({3, 2, 0}), map->RescueTiles[0]);
}

}  // namespace
}  // namespace gw
