/*
 * Builds the set of hooks through which level scripting acts on the battle map. Each hook fetches
 * the current LevelMap when it is called and forwards its arguments, so a host built before a map
 * exists, or kept across a change of map, still reaches the right one. With no map, the actions do
 * nothing.
 */
#include "scripting/ScriptHost.h"

#include "battle/GameManager.h"
#include "map/LevelMap.h"

namespace gw {

namespace {
LevelMap* currentMap() { return GameManager::Instance()._levelMap; }
}  // namespace

ScriptHost ScriptHost::battleMap() {
    ScriptHost h;
    h.cameraMoveCenter = [] {
        if (LevelMap* m = currentMap()) m->cameraMoveCenter();
    };
    h.cameraLookAt = [](Vector3 target) {
        if (LevelMap* m = currentMap()) m->cameraLookAt(target, nullptr, nullptr);
    };
    h.doBuild = [](const std::string& actorId, Vector3Int pos, Player* player, int queueIdx) {
        if (LevelMap* m = currentMap()) m->doBuild(actorId, pos, player, queueIdx);
    };
    h.updateNeutral = [](const std::vector<Vector3Int>& tiles, Ownner from, Ownner to) {
        if (LevelMap* m = currentMap()) m->updateNeutral(tiles, from, to);
    };
    h.addRescueEndTile = [] {
        if (LevelMap* m = currentMap()) m->addRescueEndTile();
    };
    h.getThroughPos = [](const std::vector<Vector3Int>& tiles, const std::string& unitId) {
        LevelMap* m = currentMap();
        // A null map makes the condition false, so a trigger waiting on the path does not fire.
        return m && m->getThroughPos(tiles, unitId);
    };
    h.rescueActor = [](const std::vector<Vector3Int>& tiles, Player* player, const std::string& unitId) {
        if (LevelMap* m = currentMap()) m->rescueActor(tiles, player, unitId);
    };
    return h;
}

}  // namespace gw
