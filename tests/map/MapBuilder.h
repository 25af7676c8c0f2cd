// Small battle maps built in code for the marking and path tests and the benchmarks: a
// rectangle of cells with a terrain per cell, units and buildings taken from the game's
// configuration, and the battle manager started on them. Each builder starts from a fresh
// process state with the game's own configuration loaded.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "tests/ProcessState.h"
#include "tests/battle/BattleWorld.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw::test {

// The tile name that gives a terrain type; River and DesertMountain have none.
inline const char* terrainTileName(LevelMap::TerrainType t) {
    using TT = LevelMap::TerrainType;
    switch (t) {
        case TT::Land: return "floor";
        case TT::Bridge: return "way";
        case TT::DirtRoad: return "dirtRoad";
        case TT::Sea: return "water";
        case TT::Grass: return "grass0";
        case TT::Waterweeds: return "water_shuicao";
        case TT::Swamp: return "swamp";
        case TT::Reef: return "water_shitou";
        case TT::Tree: return "Shu";
        case TT::Mountain: return "Hills";
        case TT::Desert: return "desert";
        case TT::cliff: return "Cliff";
        default: return "void";  // no key matches: Boundary
    }
}

// Makes sure the game's own unit configuration (models and damage table) is loaded.
inline bool ensureGameConfig() {
    auto& config = GameConfigManager::Instance();
    if (!config.loaded()) (void)config.load(GRIDWAR_DATA_DIR);
    return config.loaded();
}

struct MapBuilder {
    std::unique_ptr<LevelMap> map;
    std::vector<Actor*> placed;
    int x0, y0, width, height;

    // A width x height rectangle of land with its lower-left cell at (x0, y0); the corner
    // markers sit one cell outside it, so every cell is playable.
    MapBuilder(int w, int h, int left = 0, int bottom = 0) : x0(left), y0(bottom), width(w), height(h) {
        resetProcessState();
        ensureGameConfig();
        map = std::make_unique<LevelMap>();
        map->_tilemapBase = map->createChild<TileLayer>("Base");
        map->_tilemapBuilding = map->createChild<TileLayer>("Building");
        map->_tilemap1_Land = map->createChild<TileLayer>("Land");
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) terrain({x0 + x, y0 + y, 0}, LevelMap::TerrainType::Land);
        map->_tileMapBounds = {Vector3Int{x0 - 1, y0 - 1, 0}, Vector3Int{x0 + w, y0 + h, 0}};
    }
    ~MapBuilder() {
        if (GameManager::Instance()._levelMap == map.get()) GameManager::Instance().endGame();
    }
    MapBuilder(const MapBuilder&) = delete;
    MapBuilder& operator=(const MapBuilder&) = delete;

    void terrain(Vector3Int tile, LevelMap::TerrainType t) {
        map->_tilemap1_Land->setTile(tile, tileAsset(terrainTileName(t)));
    }
    // Lays terrain from rows of characters, top row first (see terrainOfChar).
    void rows(const std::vector<std::string>& lines) {
        for (size_t r = 0; r < lines.size(); ++r)
            for (size_t c = 0; c < lines[r].size(); ++c)
                terrain({x0 + static_cast<int>(c), y0 + static_cast<int>(lines.size() - 1 - r), 0},
                        terrainOfChar(lines[r][c]));
    }
    // . land  = bridge  _ dirt road  ~ sea  , grass  w weeds  s swamp  r reef  T tree
    // M mountain  d desert  # cliff  space: no tile
    static LevelMap::TerrainType terrainOfChar(char ch) {
        using TT = LevelMap::TerrainType;
        switch (ch) {
            case '.': return TT::Land;
            case '=': return TT::Bridge;
            case '_': return TT::DirtRoad;
            case '~': return TT::Sea;
            case ',': return TT::Grass;
            case 'w': return TT::Waterweeds;
            case 's': return TT::Swamp;
            case 'r': return TT::Reef;
            case 'T': return TT::Tree;
            case 'M': return TT::Mountain;
            case 'd': return TT::Desert;
            case '#': return TT::cliff;
            default: return TT::Boundary;
        }
    }

    // A unit of a configured type (its model copied from the configuration).
    WarActor* unit(const std::string& id, Ownner owner, Vector3Int tile) {
        auto u = std::make_unique<WarActor>();
        if (const WarActorModel* m = GameConfigManager::Instance().getModelById(id)) u->_warActorModel = *m;
        u->_warActorModel._id = id;
        return place(std::move(u), owner, tile);
    }
    // A unit with a model made up for the test.
    WarActor* unit(const WarActorModel& model, Ownner owner, Vector3Int tile) {
        auto u = std::make_unique<WarActor>();
        u->_warActorModel = model;
        return place(std::move(u), owner, tile);
    }
    WarBuilding* building(const std::string& id, BuildingModel::Base type, Ownner owner, Vector3Int tile) {
        auto b = std::make_unique<WarBuilding>();
        b->_buildingModel._id = id;
        b->_buildingModel._type = type;
        return place(std::move(b), owner, tile);
    }

    template <typename T>
    T* place(std::unique_ptr<T> a, Ownner owner, Vector3Int tile) {
        T* raw = placeActor(*map, std::move(a), owner, tile);
        placed.push_back(raw);
        return raw;
    }

    // Starts the battle on the map and sizes the full-map grids.
    LevelMap& start() {
        GameManager::Instance().startNewGame(map.get(), placed);
        map->initFullMapPathData();
        return *map;
    }

private:
    std::shared_ptr<const TileAsset> tileAsset(const std::string& name) {
        auto& t = assets_[name];
        if (!t) t = std::make_shared<TileAsset>(TileAsset{name, "", 0});
        return t;
    }
    std::map<std::string, std::shared_ptr<const TileAsset>> assets_;
};

}  // namespace gw::test
