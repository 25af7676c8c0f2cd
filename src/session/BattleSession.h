// One running battle as the programs see it: the scene root, the loaded configuration, the
// level's map and the battle manager's state. The window, the headless renderer and the
// simulator all drive a battle through this object, so they take the same decisions.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/LoadError.h"
#include "map/LevelMap.h"
#include "online/CommandMessage.h"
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

    // The length of one frame of a headless run (seconds).
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    // The longest a command, a turn change or the game start may take to play out, in battle
    // time: a scripted scene of several long dialogue lines, typed at the rules' pace, takes
    // minutes. Past it the battle counts as stuck.
    static constexpr double kPlayOutSeconds = 900;

    // Builds the map from a level file and starts the battle on it.
    LoadStatus open(const std::string& tmxPath, const Options& options);
    LevelMap* map() const { return map_; }
    // Ends the battle and takes its map away (the player has left it for good).
    void close();
    SceneObject& root() { return *root_; }
    // The level file and the options of the last open.
    const std::string& mapPath() const { return mapPath_; }
    const Options& options() const { return options_; }

    // One frame: object updates, then the scheduler, then the end-of-frame destruction; then
    // afterFrame, when set.
    void frame(float dt);
    std::function<void()> afterFrame;
    // Nothing is moving, counting, waiting on the clock or changing turns.
    bool settled() const;
    // No unit walks, strikes or dies and no building counts its hit points: what happens on the
    // map next happens after all of that (timers and tweens of the interface aside).
    bool actorsAtRest() const;
    // Runs headless frames until settled, for at most limitSeconds of game time; false when
    // the battle was still busy then.
    bool settle(double limitSeconds);

    // Carries out one command as a command file gives it, through the executor and the
    // legality checks the person and the computer go through, and plays it out to the end
    // (walk, exchange, effects; the turn change of a RoundEnd). The reason when it was refused
    // or did not finish; nothing is changed by a refused command. With asComputer a purchase
    // is held to the computer's own rules (its opening buys types the building does not list).
    // With until, the command counts as played out at the first frame (once its own part is
    // done: the walk and action) at which until() holds, or when settled.
    std::optional<std::string> applyCommand(const CommandMessage& c, bool asComputer = false,
                                            const std::function<bool()>& until = {});

private:
    std::unique_ptr<SceneObject> root_;
    LevelMap* map_ = nullptr;
    std::string mapPath_;
    Options options_;
};

}  // namespace gw
