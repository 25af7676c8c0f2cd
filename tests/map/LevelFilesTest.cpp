// The campaign's level files load with the game's configuration, place their actors on the
// right tiles with the right owners, and cover the terrain the designers meant.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "map/TmxLoader.h"
#include "session/BattleSession.h"
#include "tests/ProcessState.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {
namespace {

// Every test starts from reset process state with the game's configuration loaded, since the level
// files are read against it.
class LevelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetProcessState();
        auto err = BattleSession::loadConfiguration();
        // A fatal failure in SetUp keeps the test body from running, so a broken configuration is
        // reported once and not as a string of load errors.
        ASSERT_FALSE(err) << err->message();
    }
    // Returns null after recording the failure, so callers must check before using the map.
    // ASSERT_TRUE cannot stand here because it needs a function that returns void.
    static std::unique_ptr<LevelMap> load(int level) {
        auto loaded = loadLevelMap(BattleSession::levelPath(level));
        EXPECT_TRUE(loaded.ok()) << loaded.error().message();
        return loaded.ok() ? std::move(loaded.value()) : nullptr;
    }
};

TEST_F(LevelFiles, EveryLevelLoadsAndStarts) {
    for (int level : {0, 1, 2, 14}) {
        // The manager is a singleton and outlives the map of each round, so it is replaced before
        // the next level loads.
        GameManager::resetInstance();
        auto map = load(level);
        ASSERT_NE(map, nullptr) << "level " << level;
        auto actors = map->levelActors();
        EXPECT_FALSE(actors.empty());
        std::set<Vector3Int> tiles;
        for (Actor* a : actors) {
            EXPECT_EQ(a->parent(), map->_tilemapBuilding);
            // insert() reports false for a tile already in the set, which is how two actors on one
            // tile are caught.
            EXPECT_TRUE(tiles.insert(a->TilePos()).second) << "two actors on " << a->TilePos().toString();
            EXPECT_EQ(a->CurrentHp(), 100);
            if (a->isWarBuilding()) {
                // Every building stands on building ground.
                ASSERT_NE(map->getBuildingTile(a->TilePos()), nullptr) << a->UUID();
                // Ground under a building must answer as Land, whatever the building tile itself
                // is called.
                EXPECT_EQ(map->getTileType(a->TilePos()), LevelMap::TerrainType::Land);
            }
        }
        map->start();
        EXPECT_NE(GameManager::Instance().getPlayer(Ownner::Friendly), nullptr);
        for (Actor* a : actors) EXPECT_TRUE(map->tileInBounds(a->TilePos())) << "level " << level << " " << a->UUID();
        GameManager::Instance().endGame();
    }
}

TEST_F(LevelFiles, LevelOnePlacesItsActors) {
    auto map = load(1);
    ASSERT_NE(map, nullptr);
    auto actors = map->levelActors();
    ASSERT_EQ(actors.size(), 14u);
    // The Friendly castle: column 1, row 4 of a 16 x 12 map.
    Actor* castle = actors[0];
    EXPECT_TRUE(castle->isWarBuilding());
    EXPECT_EQ(castle->getId(), "110001");
    EXPECT_EQ(castle->UUID(), "110001:0");
    // Columns count from the left and rows from the top, while tiles are centred with y pointing
    // up: x = 1 - 16 / 2 = -7 and y = 12 / 2 - 4 = 2. The position below is the middle of that
    // tile, half a unit further on both axes.
    EXPECT_EQ(castle->TilePos(), (Vector3Int{-7, 2, 0}));
    EXPECT_EQ(castle->position(), (Vector3{-6.5f, 2.5f, 0}));
    EXPECT_EQ(castle->eulerAngles.x, -20);
    EXPECT_EQ(castle->OOwnner(), Ownner::Friendly);
    EXPECT_EQ(castle->PPlayerColor(), PlayerColor::HongSe);
    // Identities follow the file order.
    for (size_t i = 0; i < actors.size(); ++i)
        EXPECT_EQ(actors[i]->UUID(), actors[i]->getId() + ":" + std::to_string(i));
    // The three counts checked below add up to 6 + 5 + 3 = 14, the full list, so no actor has an
    // owner outside these three.
    std::map<Ownner, int> perSide;
    bool hero = false;
    for (Actor* a : actors) {
        ++perSide[a->OOwnner()];
        if (a->getId() == "400001") {
            hero = true;
            // The cast is unchecked and holds because this id belongs to a unit, not a building.
            EXPECT_TRUE(static_cast<WarActor*>(a)->ActorModel().isHero);
            EXPECT_EQ(a->OOwnner(), Ownner::Friendly);
        }
        // Without a colour of their own in the file, enemy and neutral actors take the colour of
        // their owner.
        if (a->OOwnner() == Ownner::Enemy) {
            EXPECT_EQ(a->PPlayerColor(), PlayerColor::Enemy);
        } else if (a->OOwnner() == Ownner::None) {
            EXPECT_EQ(a->PPlayerColor(), PlayerColor::None);
        }
    }
    EXPECT_TRUE(hero);
    EXPECT_EQ(perSide[Ownner::Friendly], 6);
    EXPECT_EQ(perSide[Ownner::Enemy], 5);
    EXPECT_EQ(perSide[Ownner::None], 3);
    EXPECT_EQ(map->getPlayerStartGold(Ownner::Friendly), 5000);
    EXPECT_EQ(map->getPlayerStartGold(Ownner::Enemy), 3000);
    EXPECT_EQ(map->_arsenalIds, (std::vector<std::string>{"100004", "100006", "100011", "100013"}));
    // Pictures are named relative to the data folder.
    EXPECT_EQ(map->_tilemap1_Land->getTile({-7, 2, 0})->picture, "tiles/floor.png");
}

TEST_F(LevelFiles, ColorPropertyOverridesTheOwnersColour) {
    auto loaded = loadLevelMap(std::string(GRIDWAR_FIXTURES_DIR) + "/maps/color.tmx");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    auto actors = (*loaded)->levelActors();
    ASSERT_EQ(actors.size(), 1u);
    EXPECT_EQ(actors[0]->OOwnner(), Ownner::Enemy);
    // By its owner alone this actor would be PlayerColor::Enemy, as in level one. The property
    // changes the colour and leaves the owner as it is.
    EXPECT_EQ(actors[0]->PPlayerColor(), PlayerColor::LanSe);
    EXPECT_EQ(actors[0]->TilePos(), (Vector3Int{0, 1, 0}));  // column 1, row 0 of a 2 x 2 map
}

TEST_F(LevelFiles, ActorOutsideTheMapIsRejected) {
    std::string file = std::string(GRIDWAR_FIXTURES_DIR) + "/maps/outside.tmx";
    auto loaded = loadLevelMap(file);
    ASSERT_FALSE(loaded.ok());
    // The whole text is compared, so the file, the line, the layer and the object number all have
    // to be right, not just the fault.
    EXPECT_EQ(loaded.error().message(), file + ":41: layer \"Actors\", object 1: lies outside the map");
}

// checkLevelMap() goes on after a fault and returns the full list, while loadLevelMap() stops with
// one error. The two must agree on which comes first.
TEST_F(LevelFiles, ActorPlacementFaultsAreAllFoundAndTheFirstStopsTheLoad) {
    const std::string dir = std::string(GRIDWAR_FIXTURES_DIR) + "/maps/";
    struct Case {
        const char* file;
        std::vector<std::string> faults;  // after the path
    } cases[] = {
        {"stacked.tmx",
         {":55: layer \"Actors\", object 3: stands on tile 0,1 with object 1 (line 41); a tile holds one "
          "actor",
          ":62: layer \"Actors\", object 4: lies outside the map",
          ":73: layer \"Actors\", object 5: unknown owner \"Enemies\" (None, Friendly or Enemy)"}},
        {"no_actors.tmx", {":40: layer \"Actors\": holds no objects; every actor of the level is one"}},
        {"far_marker.tmx", {":50: layer \"Markers\", object 2: bound0 lies more than one cell outside the map"}},
    };
    for (const Case& c : cases) {
        const std::string file = dir + c.file;
        std::vector<std::string> found;
        for (const LoadError& e : checkLevelMap(file)) found.push_back(e.message());
        std::vector<std::string> want;
        for (const std::string& f : c.faults) want.push_back(file + f);
        // Comparing whole vectors makes the order and the number of faults part of the check, so
        // one extra message fails it too.
        EXPECT_EQ(found, want) << c.file;
        auto loaded = loadLevelMap(file);
        ASSERT_FALSE(loaded.ok()) << c.file;
        EXPECT_EQ(loaded.error().message(), want.front());
    }
    // ADD_FAILURE does not stop the loop, so one run lists the faults of all these levels.
    for (int level : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14}) {
        const std::string file = std::string(GRIDWAR_DATA_DIR) + "/maps/level" + std::to_string(level) + ".tmx";
        for (const LoadError& e : checkLevelMap(file)) ADD_FAILURE() << e.message();
    }
}

TEST_F(LevelFiles, LevelFourteenHoldsEveryTerrainAndBuilding) {
    auto map = load(14);
    ASSERT_NE(map, nullptr);
    using TT = LevelMap::TerrainType;
    std::set<TT> seen;
    // These are exactly the tiles of a 16 x 14 map: x from -8 to 7, y from 7 - 13 = -6 to 7.
    for (int x = -8; x < 8; ++x)
        for (int y = -6; y <= 7; ++y) seen.insert(map->getTileType({x, y, 0}));
    for (TT t : {TT::Land, TT::Bridge, TT::DirtRoad, TT::Sea, TT::Grass, TT::Waterweeds, TT::Swamp, TT::Reef, TT::Tree,
                 TT::Mountain, TT::Desert, TT::cliff})
        EXPECT_TRUE(seen.count(t)) << LevelMap::toString(t);
    // The scan stays inside the map, and none of its tiles may answer Boundary.
    EXPECT_FALSE(seen.count(TT::Boundary));
    std::set<std::string> buildings;
    for (Actor* a : map->levelActors())
        if (a->isWarBuilding()) buildings.insert(a->getId());
    EXPECT_EQ(buildings, (std::set<std::string>{"110001", "110002", "110003", "110004", "110005", "110006", "110007"}));
    // The tree object stands on desert: column 12, row 9 of a 16 x 14 map.
    EXPECT_EQ(map->_tilemap1_Land->getTile({4, -2, 0})->name, "desert");
    // The land layer still says desert here, so the tree object has to win over the layer below
    // it.
    EXPECT_EQ(map->getTileType({4, -2, 0}), TT::Tree);
}

TEST_F(LevelFiles, LevelTwoKeepsItsOuterRingOutOfPlay) {
    auto map = load(2);
    ASSERT_NE(map, nullptr);
    map->start();
    // 20 x 14: tiles -10..9 by -6..7; the corner markers sit on the corner cells themselves.
    EXPECT_EQ(map->TileMapBounds()[0], (Vector3Int{-10, -6, 0}));
    // Both bounds are the outermost tiles themselves, not the first tiles inside them: the last
    // column is 19 - 10 = 9 and the top row is 14 / 2 = 7.
    EXPECT_EQ(map->TileMapBounds()[1], (Vector3Int{9, 7, 0}));
    EXPECT_TRUE(map->useFog);
    EXPECT_EQ(map->_airportIds, (std::vector<std::string>{"200001", "200004"}));
    GameManager::Instance().endGame();
}

// The terrain grid answers what the layers and tree objects say, on every level of the campaign,
// the benchmark map and every test map that loads: each tile of the map and a ring around it,
// once loaded and again once the battle has started.
TEST_F(LevelFiles, TerrainGridAgreesWithTheLayersOnEveryMap) {
    std::vector<std::string> files;
    // The walk ends at the first number without a file, so a gap in the numbering would silently
    // drop the later levels. The minimum count below is there to notice that.
    for (int level = 0; std::filesystem::exists(BattleSession::levelPath(level)); ++level)
        files.push_back(BattleSession::levelPath(level));
    EXPECT_GE(files.size(), 55u);
    files.push_back(std::string(GRIDWAR_FIXTURES_DIR) + "/../../bench/maps/perf64.tmx");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GRIDWAR_FIXTURES_DIR) + "/maps"))
        if (entry.path().extension() == ".tmx") files.push_back(entry.path().string());
    int checked = 0;
    for (const std::string& file : files) {
        // Each map is started and ended in turn, so each needs a manager without the players of
        // the one before.
        GameManager::resetInstance();
        auto loaded = loadLevelMap(file);
        if (!loaded.ok()) continue;  // the fixtures of faulty files
        LevelMap& map = **loaded;
        const int w = map._levelWidth, h = map._levelHeight;
        // Being in the test body, this failure ends the whole test, unlike the assertion inside
        // the lambda.
        ASSERT_GT(w, 0) << file;
        // A failed ASSERT_EQ in here leaves only the lambda. Each call therefore reports its first
        // differing tile and the remaining files are still compared.
        auto compare = [&](const char* when) {
            // The ring is two tiles wide on each side. For a 16 x 14 map x runs from -10 to 9
            // around the tiles -8 to 7, and y from -8 to 9 around -6 to 7.
            for (int x = -(w / 2) - 2; x < w - w / 2 + 2; ++x)
                for (int y = h / 2 - h - 1; y <= h / 2 + 2; ++y)
                    ASSERT_EQ(map.getTileType({x, y, 0}), map.sceneTileType({x, y, 0}))
                        << file << " " << when << " tile " << x << "," << y;
            // Off the ground plane the layers are read at z = 0 and tree objects must match z too.
            EXPECT_EQ(map.getTileType({0, 0, 1}), map.sceneTileType({0, 0, 1})) << file;
        };
        compare("loaded");
        map.start();
        // The second pass is needed because a grid filled at load could fall out of step with the
        // layers once start() has run.
        compare("started");
        GameManager::Instance().endGame();
        ++checked;
    }
    // The 55 campaign levels and the benchmark map make 56. Skipped files are not counted, so the
    // loop cannot pass by skipping nearly everything.
    EXPECT_GE(checked, 56);
}

}  // namespace
}  // namespace gw
