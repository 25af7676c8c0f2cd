// Reading level files: the cell-to-tile mapping, layers, tilesets kept in the map and in
// .tsx files, objects, level settings, and one clear message for each kind of bad file.
#include <gtest/gtest.h>

#include <string>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "map/TmxLoader.h"
#include "tests/ProcessState.h"

namespace gw {
namespace {

// Loads small level files from the fixture folder and compares the resulting LevelMap, or the
// error text, with values written out here. The folder prefix is put before file names and also
// before whole expected messages, which works because each message begins with its file name. Cell
// conversion is checked first, then a full map is read field by field, then a map without markers
// is started as a battle to see its derived bounds. Starting it registers the map with the
// GameManager singleton, so that test resets process state first and ends the battle afterwards.
std::string fixture(const std::string& name) { return std::string(GRIDWAR_FIXTURES_DIR) + "/maps/" + name; }

// The expected tiles follow x = c - w / 2 and y = h / 2 - r in whole-number division, so y falls
// as the row grows. Column 4, row 3 of a 5 x 4 map gives 4 - 2 = 2 and 2 - 3 = -1. The last case
// lies left of the map and below it, and is still converted rather than clamped.
TEST(TmxCells, ColumnsAndRowsMapToCentredTiles) {
    const struct {
        int c, r, w, h;
        Vector3Int tile;
    } cases[] = {
        {0, 0, 5, 4, {-2, 2, 0}},   {4, 3, 5, 4, {2, -1, 0}},     {2, 2, 5, 4, {0, 0, 0}},
        {0, 0, 16, 12, {-8, 6, 0}}, {15, 11, 16, 12, {7, -5, 0}}, {-1, 4, 5, 4, {-3, -2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmxCellToTile(c.c, c.r, c.w, c.h), c.tile) << c.c << "," << c.r << " of " << c.w << "x" << c.h;
}

TEST(TmxLoader, ReadsLayersTilesetsAndObjects) {
    auto loaded = loadLevelMap(fixture("small.tmx"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    LevelMap& map = **loaded;

    // Layers are children named after the file's layers, at the world origin.
    for (const char* n : {"Base", "Land", "Water", "Surface", "Mountain", "Building", "Tree", "Fog"})
        EXPECT_NE(dynamic_cast<TileLayer*>(map.findChild(n)), nullptr) << n;
    // The named fields point at the same child objects that findChild returns. A layer the file
    // does not have leaves its field null, so code using such a field must check it.
    EXPECT_EQ(map._tilemap1_Land, map.findChild("Land"));
    EXPECT_EQ(map._tilemap2_Animations, nullptr);
    EXPECT_EQ(map._tilemapBuilding->position(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(map._tilemapFog->activeSelf());  // hidden in the file
    EXPECT_EQ(map._levelWidth, 5);
    EXPECT_EQ(map._levelHeight, 4);

    // External image-collection tileset (top-left cell) and embedded sheet (top-right cell).
    const TileAsset* topLeft = map._tilemap1_Land->getTile({-2, 2, 0});
    ASSERT_NE(topLeft, nullptr);
    EXPECT_EQ(topLeft->name, "floor");
    EXPECT_EQ(topLeft->gid, 1);
    EXPECT_NE(topLeft->picture.find("fixtures/maps/floor.png"), std::string::npos) << topLeft->picture;
    const TileAsset* topRight = map._tilemap1_Land->getTile({2, 2, 0});
    ASSERT_NE(topRight, nullptr);
    EXPECT_EQ(topRight->name, "desert");
    EXPECT_EQ(topRight->gid, 11);
    EXPECT_NE(topRight->picture.find("sheet.png"), std::string::npos);
    EXPECT_EQ(map._tilemap1_Land->getTile({-2, -1, 0}), nullptr);  // the bottom-left cell is sea only
    // 5 x 4 cells less the one without land: an empty cell gets no entry at all.
    EXPECT_EQ(map._tilemap1_Land->cells().size(), 19u);

    using TT = LevelMap::TerrainType;
    EXPECT_EQ(map.getTileType({-2, 2, 0}), TT::Land);
    EXPECT_EQ(map.getTileType({2, 2, 0}), TT::Tree);   // tree object on desert
    EXPECT_EQ(map.getTileType({-1, 1, 0}), TT::Land);  // building ground over grass
    EXPECT_EQ(map.getTileType({0, 1, 0}), TT::Grass);
    EXPECT_EQ(map.getTileType({1, 0, 0}), TT::Mountain);
    EXPECT_EQ(map.getTileType({-2, -1, 0}), TT::Sea);
    EXPECT_EQ(map.getTileType({1, -1, 0}), TT::Tree);  // "Shu" tile from the sheet
    // The columns of a map 5 wide run from -2 to 2, so x = 3 is the first one outside.
    EXPECT_EQ(map.getTileType({3, 0, 0}), TT::Boundary);
    EXPECT_EQ(map.getBuildingTile({-1, 1, 0})->name, "floor_building");

    // One tree object, on its tile's centre.
    std::vector<Shu*> trees;
    map.collect(trees);
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0]->tag, "Tree");
    EXPECT_EQ(trees[0]->_tilePos, (Vector3Int{2, 2, 0}));
    EXPECT_EQ(trees[0]->position(), (Vector3{2.5f, 2.5f, 0}));

    // Markers: a point object and a rectangle object.
    ASSERT_NE(map._bounds[0], nullptr);
    ASSERT_NE(map._bounds[1], nullptr);
    // Markers in the file win over the default corners, which for this map would be (-3, -2) and
    // (3, 3). The second marker shows it, as it lies on the top-right tile itself.
    EXPECT_EQ(map._tilemapBase->worldToCell(map._bounds[0]->position()), (Vector3Int{-3, -2, 0}));
    EXPECT_EQ(map._tilemapBase->worldToCell(map._bounds[1]->position()), (Vector3Int{2, 2, 0}));

    // Settings.
    EXPECT_TRUE(map.useFog);
    EXPECT_FALSE(map.is3D);
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Friendly), 4200);
    EXPECT_EQ(map.getPlayerStartGold(Ownner::Enemy), 3000);
    EXPECT_EQ(map._dockIds, (std::vector<std::string>{"300001", "300005"}));
    LevelMap defaults;  // absent: the default lists
    defaults.onCreated();
    EXPECT_EQ(map._arsenalIds, defaults._arsenalIds);
    EXPECT_EQ(map._airportIds, defaults._airportIds);
    EXPECT_EQ(map._sourceFile, fixture("small.tmx"));
}

TEST(TmxLoader, MarkersDefaultToOneCellOutsideTheMap) {
    test::resetProcessState();
    auto loaded = loadLevelMap(fixture("tiny.tmx"));
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    LevelMap& map = **loaded;
    // Set to another state first, so that Idle below proves start() resets it.
    map.setMMapState(LevelMap::MapState::PlayerMomving);
    map.start();
    // A 2 x 2 map covers tiles -1..0 by 0..1; its corners lie one cell outside.
    EXPECT_EQ(map.TileMapBounds()[0], (Vector3Int{-2, -1, 0}));
    // The highest tile is (0, 1), and one cell further on both axes gives (1, 2).
    EXPECT_EQ(map.TileMapBounds()[1], (Vector3Int{1, 2, 0}));
    EXPECT_TRUE(map.tileInBounds({-1, 0, 0}));
    EXPECT_TRUE(map.tileInBounds({0, 1, 0}));
    // The upper corner is exclusive: x = 1 equals the corner's x and is refused, although y = 1 is
    // in range.
    EXPECT_FALSE(map.tileInBounds({1, 1, 0}));
    EXPECT_EQ(map.MMapState(), LevelMap::MapState::Idle);
    EXPECT_EQ(GameManager::Instance()._levelMap, &map);
    // The singleton still points at a map held by this test, so the battle is ended before that
    // map is destroyed.
    GameManager::Instance().endGame();
}

struct BadFile {
    const char* file;
    const char* message;  // after the fixture folder
};

TEST(TmxLoader, BadFilesGiveOneClearMessage) {
    // A message gives file, line, place and fault; a file that cannot be read has no line. The
    // whole text is compared, so adding a line to a fixture above its fault changes the expected
    // number. In the no_name case, tile number 3 is the tileset's first number, 1, plus tile id 2.
    const BadFile cases[] = {
        {"missing_layer.tmx", "missing_layer.tmx:2: map: missing tile layer \"Mountain\""},
        {"bad_width.tmx", "bad_width.tmx:2: map: attribute \"width\" is not a whole number: \"2x\""},
        {"bad_tile_data.tmx", "bad_tile_data.tmx:22: layer \"Land\": tile data \"7a\" is not a tile number"},
        // A cell whose value runs over a line break is quoted on one line.
        {"multiline_cell.tmx", "multiline_cell.tmx:22: layer \"Land\": tile data \"1\\n7\" is not a tile number"},
        {"bad_gid.tmx", "bad_gid.tmx:41: layer \"Trees\", object 3: attribute \"gid\" is not a tile number: \"x1\""},
        {"unknown_owner.tmx",
         "unknown_owner.tmx:45: layer \"Actors\", object 1: unknown owner \"Enemies\" (None, Friendly or "
         "Enemy)"},
        {"unknown_kind.tmx",
         "unknown_kind.tmx:43: layer \"Actors\", object 1: unknown kind \"Tank\" (WarActor or WarBuilding)"},
        {"unknown_arsenal.tmx",
         "unknown_arsenal.tmx:4: map property \"arsenals\": unknown unit type \"Tank\" (one of BuBing, "
         "ZhenChaChe, "
         "PaoBing, YunShuChe, FangKongChe, GaoShePao, TanKe, FangKongDaoDan, HuoJian, XieErMan)"},
        {"bad_start_gold.tmx",
         "bad_start_gold.tmx:4: map property \"startGold\": gold \"lots\" of Friendly is not a whole number"},
        {"no_name.tmx", "no_name.tmx:22: layer \"Land\": tile 3 has no \"name\" property (tileset \"t\", tile id 2)"},
        {"unknown_tileset.tmx", "unknown_tileset.tmx:3: tileset: unknown tileset file \"nothere.tsx\""},
        {"no_template.tmx", "no_template.tmx:44: layer \"Actors\", object 1: no unit template for id \"999999\""},
        {"not_xml.tmx", "not_xml.tmx:24: not well-formed XML: Error parsing start element tag"},
        {"huge_position.tmx", "huge_position.tmx:41: layer \"Trees\", object 4: lies outside the map"},
        {"does_not_exist.tmx", "does_not_exist.tmx: cannot read the file"},
    };
    for (const BadFile& c : cases) {
        auto loaded = loadLevelMap(fixture(c.file));
        ASSERT_FALSE(loaded.ok()) << c.file;
        EXPECT_EQ(loaded.error().message(), fixture(c.message)) << c.file;
    }
}

}  // namespace
}  // namespace gw
