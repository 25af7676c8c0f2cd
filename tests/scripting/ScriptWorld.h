// Test helpers for level scripting: point the data folder at a fixture (or at files written
// for the test), and a small battle whose triggers are built in code, with a map host that
// records what the actions asked of the map.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Resources.h"
#include "scripting/TaskManager.h"
#include "tests/ProcessState.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {

// Starts a test from a fresh process state that reads its data (the scripting files) from
// another folder; at the end the state is fresh again, with the game's own data folder.
struct ScopedTaskData {
    explicit ScopedTaskData(const std::string& dir) {
        resetProcessState();
        Resources::setDataDir(dir);
    }
    // Writes the given files (name -> text) under a fresh folder's task/ and reads from there.
    static std::string write(const std::vector<std::pair<std::string, std::string>>& files) {
        static int n = 0;
        std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("taskdata" + std::to_string(++n));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "task");
        for (const auto& [name, text] : files) std::ofstream(dir / "task" / (name + ".json")) << text;
        return dir.string();
    }
    ~ScopedTaskData() { resetProcessState(); }
    ScopedTaskData(const ScopedTaskData&) = delete;
    ScopedTaskData& operator=(const ScopedTaskData&) = delete;
};

inline std::string scriptingFixture(const std::string& sub = "") {
    return std::string(GRIDWAR_FIXTURES_DIR) + "/scripting" + (sub.empty() ? "" : "/" + sub);
}

struct BuildCall {
    std::string id;
    Vector3Int pos;
    Ownner owner;
    int queueIdx;
    friend bool operator==(const BuildCall&, const BuildCall&) = default;
};

// A battle with triggers made in code. Conditions and actions are records as the task file
// writes them; their "type" texts are mapped through the manager's tables. The scripting files
// (dialogue, task models) are the game's own, or those of the data folder given.
struct ScriptWorld : BattleWorld {
    std::vector<BuildCall> builds;

    explicit ScriptWorld(const std::string& dataDir = "") {
        if (!dataDir.empty()) Resources::setDataDir(dataDir);
        TaskManager& tm = TaskManager::Instance();
        tm.attach(GameManager::Instance());
        tm.host.doBuild = [this](const std::string& id, Vector3Int pos, Player* p, int q) {
            builds.push_back({id, pos, p ? p->_ownner : Ownner::None, q});
        };
    }
    ~ScriptWorld() { TaskManager::resetInstance(); }

    Trigger& trigger(TaskManager::TriggerType type, std::vector<nlohmann::json> conditions,
                     std::vector<nlohmann::json> actions, bool friendly = true, bool enemy = false) {
        TaskManager& tm = TaskManager::Instance();
        auto t = std::make_unique<Trigger>(std::to_string(tm._triggerList.size() + 1));
        t->_triggerType = type;
        t->SetLegion(Ownner::Friendly, friendly);
        t->SetLegion(Ownner::Enemy, enemy);
        int id = 0;
        for (auto& c : conditions) {
            ConditionBase cb;
            cb._id = std::to_string(++id);
            cb._conditionsType = tm.GetConditionType(c.value("type", ""));
            cb._jsonData = c;
            t->AddCondition(cb);
        }
        for (auto& a : actions) {
            ActionBase ab;
            ab._id = std::to_string(++id);
            ab._actionType = tm.GetActionType(a.value("type", ""));
            ab._jsonData = a;
            t->AddAction(ab);
        }
        tm._triggerList.push_back(std::move(t));
        return *tm._triggerList.back();
    }

    // Starts the battle; computer sides do not play (the tests end their turns).
    GameManager& startBattle() {
        GameManager& gm = start();
        gm._computerPlays = false;
        return gm;
    }

    // A probe action: asks the map for one infantry unit, so the test can count firings.
    static nlohmann::json probe(const std::string& legion = "军团1", const std::string& pos = "1,1") {
        return {{"type", "生成部队"}, {"unit", "步兵"}, {"position", pos}, {"legion", legion}, {"queueIdx", "1"}};
    }
};

}  // namespace gw::test
