// One running battle as the programs see it: the scene root, the loaded configuration, the
// level's map and the battle manager's state. The window, the headless renderer and the
// simulator all drive a battle through this object, so they take the same decisions.
#pragma once

#include <memory>
#include <string>

#include "common/LoadError.h"
#include "map/LevelMap.h"
#include "platform/SceneObject.h"

namespace gw {

class BattleSession {
public:
    struct Options {
        bool personPlaysFriendly = true;  // false: both sides computer-controlled
        unsigned long long seed = 1;
        int level = -1;           // the level whose triggers run; -1: a map without scripting
        bool autoAdvance = true;  // dialogue lines and objective panels go on by themselves
    };

    BattleSession();
    ~BattleSession();

    // Loads the configuration (once per process) from the data folder of Resources.
    static LoadStatus loadConfiguration();
    // Makes the next loadConfiguration read the files again (tests, once the managers are emptied).
    static void forgetConfiguration();
    // Path of a level's file by number ("map/level{N}").
    static std::string levelPath(int level);

    // Builds the map from a level file and starts the battle on it.
    LoadStatus open(const std::string& tmxPath, const Options& options);
    LevelMap* map() const { return map_; }
    // Ends the battle and takes its map away (the player has left it for good).
    void close();
    SceneObject& root() { return *root_; }

    // One frame: object updates, then the scheduler, then the end-of-frame destruction.
    void frame(float dt);
    // Nothing is moving, counting, waiting on the clock or changing turns.
    bool settled() const;

private:
    std::unique_ptr<SceneObject> root_;
    LevelMap* map_ = nullptr;
};

}  // namespace gw
