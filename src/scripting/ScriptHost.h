// What level scripting asks of the battle map: camera moves, scripted reinforcements, a
// change of sides, goal tiles and the rescue and path checks. Scripting reaches the map only
// through these hooks, so it can run on any map (or none, in tests). A hook that is not set
// turns its action into a no-op with a log line; a condition that needs it does not hold.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/PlayerTypes.h"
#include "common/Vector3Int.h"
#include "common/Math.h"

namespace gw {

class Player;

struct ScriptHost {
    // Centres the camera on the map.
    std::function<void()> cameraMoveCenter;
    // Moves the camera to look at a world point.
    std::function<void(Vector3 target)> cameraLookAt;
    // Builds a reinforcement of type actorId at or next to pos for the side; queueIdx 0 joins
    // the side's rescue group, N >= 1 its attack queue N.
    std::function<void(const std::string& actorId, Vector3Int pos, Player* player, int queueIdx)> doBuild;
    // Units of ownner on the tiles pass to toOwnner (and join its rescue group).
    std::function<void(const std::vector<Vector3Int>& tiles, Ownner ownner, Ownner toOwnner)> updateNeutral;
    // Marks the map's task tiles as goals and centres the camera on the first.
    std::function<void()> addRescueEndTile;
    // The last command's path passed one of the tiles with a unit matching unitId.
    std::function<bool(const std::vector<Vector3Int>& tiles, const std::string& unitId)> getThroughPos;
    // Rescue-group units of the side standing on the tiles leave the map.
    std::function<void(const std::vector<Vector3Int>& tiles, Player* player, const std::string& unitId)> rescueActor;

    // Hooks bound to the map of the running battle (GameManager's _levelMap, looked up at each
    // call, so they never outlive a map); the camera look-at is left unset.
    static ScriptHost battleMap();
};

}  // namespace gw
