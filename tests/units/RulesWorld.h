// A small battle for the rules tests: a land map built in code with named terrain tiles, units
// with ranges and walking speeds, buildings, the damage table of a fixture file (or the game's
// own configuration and templates), and frame steps fine enough to read moments on the game
// clock to the millisecond.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/battle/BattleWorld.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"

namespace gw::test {

inline const std::string kRulesFixtures = std::string(GRIDWAR_FIXTURES_DIR) + "/rules/";

// A unit that notes the game clock at every change of its hit points.
struct HpProbe : WarActor {
    std::vector<double> changes;
    void updateHpUI() override {
        changes.push_back(Scheduler::Instance().now());
        WarActor::updateHpUI();
    }
};

struct RulesWorld : BattleWorld {
    // Where the unit configuration comes from.
    enum class Config {
        RulesFixture,  // the damage table of tests/fixtures/rules/combat.xml, no templates
        GameData,      // the game's own configuration and actor templates
    };

    explicit RulesWorld(int half = 8, Config config = Config::RulesFixture) : BattleWorld(half) {
        if (config == Config::GameData) {
            auto err = GameConfigManager::Instance().load(GRIDWAR_DATA_DIR);
            EXPECT_FALSE(err) << err->message();
            err = ActorTemplates::Instance().load(GRIDWAR_DATA_DIR);
            EXPECT_FALSE(err) << err->message();
        } else {
            auto err = GameConfigManager::Instance().loadFile(kRulesFixtures + "combat.xml");
            EXPECT_FALSE(err) << err->message();
        }
    }

    // Gives a tile the terrain of a tile name ("Hills", "water", "Shu", "dirtRoad", "grass0" ...).
    void terrain(Vector3Int tile, const std::string& name) {
        map->_tilemap1_Land->setTile(tile, std::make_shared<TileAsset>(TileAsset{name, "", 1}));
        map->clearTerrainCache();
    }

    template <typename T = WarActor>
    T* unit(const std::string& id, Ownner owner, Vector3Int tile, MyRangeInt range = {1, 1}, bool hero = false) {
        auto u = std::make_unique<T>();
        u->_warActorModel._id = id;
        u->_warActorModel._name = "unit" + id;
        u->_warActorModel._range = range;
        u->_warActorModel.isHero = hero;
        u->_warActorModel.coType = WarActorModel::COType::Medium;
        u->_warActorModel._price = 1000;
        u->_moveSpeed = 4.0f;
        u->_moveSpeed6 = 1.0f;
        return place(std::move(u), owner, tile);
    }

    // Advances the game in frames of `step` seconds.
    void run(double seconds, double step = 0.001) {
        const double end = Scheduler::Instance().now() + seconds - step / 2;
        while (Scheduler::Instance().now() < end) {
            map->updateTree(static_cast<float>(step));
            Scheduler::Instance().update(static_cast<float>(step));
        }
    }

    // Advances frame by frame until done() holds or `limit` seconds have passed; the clock then.
    template <typename F>
    double runUntil(F done, double limit = 10.0, double step = 0.001) {
        const double end = Scheduler::Instance().now() + limit;
        while (!done() && Scheduler::Instance().now() < end) {
            map->updateTree(static_cast<float>(step));
            Scheduler::Instance().update(static_cast<float>(step));
        }
        return Scheduler::Instance().now();
    }
};

}  // namespace gw::test
