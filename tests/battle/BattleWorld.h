// A small battle built in code for tests: a map with a building layer and a land layer,
// units and buildings placed on tiles, and the battle manager started on it. The world starts
// from a fresh process state (no configuration loaded).
#pragma once

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "platform/Scheduler.h"
#include "tests/ProcessState.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw::test {

// Puts an actor on a tile of a map built in code: owner, the side's colour, full hit points
// and an identity, under the building layer.
template <typename T>
T* placeActor(LevelMap& map, std::unique_ptr<T> a, Ownner owner, Vector3Int tile) {
    a->setOOwnner(owner);
    a->setPPlayerColor(owner == Ownner::Friendly ? PlayerColor::HongSe
                       : owner == Ownner::Enemy  ? PlayerColor::Enemy
                                                 : PlayerColor::None);
    a->setPosition(map._tilemapBuilding->cellCenter(tile));
    a->setCurrentHp(100);
    a->assignUUID();
    return static_cast<T*>(map._tilemapBuilding->addChild(std::move(a)));
}

// Loads a CO table from text for the length of a test. The rows and members the text leaves
// out are written as 0, since a table on file must be complete.
struct ScopedCoTable {
    explicit ScopedCoTable(const std::string& json) {
        path = testing::TempDir() + "co_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".json";
        nlohmann::json table = nlohmann::json::parse(json);
        auto& rows = table["data"];
        while (rows.size() < 5) rows.push_back(nlohmann::json::object());
        for (auto& row : rows)
            for (const char* column :
                 {"Round", "Counterattack", "Attack", "CounterattackDie", "AttackDie", "UpperLimit"})
                if (!row.contains(column)) row[column] = 0;
        std::ofstream(path) << table.dump();
        auto err = GameConfigManager::Instance().Co().loadFile(path);
        EXPECT_FALSE(err) << err->message();
    }
    ~ScopedCoTable() {
        std::remove(path.c_str());
        GameConfigManager::Instance().Co() = CoTable();
    }
    std::string path;
};

struct BattleWorld {
    std::unique_ptr<LevelMap> map;
    std::vector<Actor*> placed;

    explicit BattleWorld(int half = 4) {
        resetProcessState();
        map = std::make_unique<LevelMap>();
        map->_tilemapBase = map->createChild<TileLayer>("Base");
        map->_tilemapBuilding = map->createChild<TileLayer>("Building");
        map->_tilemap1_Land = map->createChild<TileLayer>("Land");
        auto floor = std::make_shared<TileAsset>(TileAsset{"floor", "", 1});
        for (int x = -half; x <= half; ++x)
            for (int y = -half; y <= half; ++y) map->_tilemap1_Land->setTile({x, y, 0}, floor);
        for (int i = 0; i < 2; ++i) {
            auto* b = map->createChild<SceneObject>(i == 0 ? "bound0" : "bound1");
            int c = i == 0 ? -half - 1 : half + 1;
            b->setPosition(map->_tilemapBase->cellCenter({c, c, 0}));
            map->_bounds[static_cast<size_t>(i)] = b;
        }
    }
    ~BattleWorld() { GameManager::Instance().endGame(); }

    template <typename T>
    T* place(std::unique_ptr<T> a, Ownner owner, Vector3Int tile) {
        T* raw = placeActor(*map, std::move(a), owner, tile);
        placed.push_back(raw);
        return raw;
    }

    WarActor* unit(const std::string& id, Ownner owner, Vector3Int tile, bool hero = false) {
        auto u = std::make_unique<WarActor>();
        u->_warActorModel._id = id;
        u->_warActorModel._name = "unit" + id;
        u->_warActorModel.isHero = hero;
        u->_warActorModel.coType = WarActorModel::COType::Medium;
        return place(std::move(u), owner, tile);
    }

    WarBuilding* building(const std::string& id, BuildingModel::Base type, Ownner owner, Vector3Int tile,
                          int price = 1000, int restoreHp = 20) {
        auto b = std::make_unique<WarBuilding>();
        b->_buildingModel._id = id;
        b->_buildingModel._type = type;
        b->_buildingModel._price = price;
        b->_buildingModel._restoreHp = restoreHp;
        return place(std::move(b), owner, tile);
    }

    // Starts the map as a level does: playable bounds, then the battle with every placed actor.
    GameManager& start() {
        map->start();
        return GameManager::Instance();
    }

    // Advances the map's objects and the clock in frame steps, as a frame of the game does.
    void advance(float seconds) {
        const float step = 1.0f / 60.0f;
        for (float t = 0; t < seconds; t += step) {
            map->updateTree(step);
            Scheduler::Instance().update(step);
        }
    }
};

}  // namespace gw::test
