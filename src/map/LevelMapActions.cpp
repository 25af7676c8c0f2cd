// Unit commands on the map: walk a path, then wait, attack, capture, board, unload, get
// repaired or use a skill. Every command, from touch input, the computer or the online peer,
// ends in the executor here.
#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

std::vector<Vector3Int> LevelMap::pathToTiles(const std::vector<Vector3Int>& movePaths,
                                              const WarActor* warActor) const {
    std::vector<Vector3Int> tiles;
    if (movePaths.size() < 2) return tiles;
    const Vector3Int start = movePaths.back();
    for (size_t i = movePaths.size() - 1; i-- > 0;) {
        Vector3Int t = movePaths[i] - start + warActor->TilePos();
        t.z = 0;
        tiles.push_back(t);
    }
    return tiles;
}

void LevelMap::moveActorFromNet(MessageType type, WarActor* warActor, Actor* targetActor,
                                const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                std::function<void()> cb) {
    warActor->setSelected(false);
    auto& gm = GameManager::Instance();
    std::vector<Vector3Int> tiles;
    std::vector<Vector3> worlds;
    for (const Vector3Int& t : pathToTiles(movePaths, warActor)) {
        if (useFog) {
            Actor* there = gm._actorsDict.get(t);
            if (there && there != warActor && there->OOwnner() != warActor->OOwnner()) break;
        }
        tiles.push_back(t);
        worlds.push_back(getWorldPosByTile(t));
    }
    int steps = static_cast<int>(movePaths.size()) - 1;
    auto done = [this, type, warActor, targetActor, targetPos, cb = std::move(cb)] {
        auto& g = GameManager::Instance();
        switch (type) {
            case MessageType::Attack:
                if (targetActor) {
                    // The exchange ends the command: cb runs when everything has been shown.
                    warActor->attack(targetActor, cb);
                    return;
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Load:
                if (targetActor && targetActor->isWarActor()) {
                    auto* transport = static_cast<WarActor*>(targetActor);
                    warActor->_loadWarActor = transport;
                    transport->load(warActor);
                    g.removeaddActorToActors(warActor);
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Wait: warActor->setOperatorCnt(0); break;
            case MessageType::UnLoad:
                if (WarActor* cargo = warActor->unLoad()) {
                    _currentUnLoadActor = cargo;
                    cargo->setPosition(getWorldPosByTile(targetPos));
                    cargo->updateTilePos(cargo->position(), true);
                    g.addActorToActors(cargo);
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Capture:
                // A target that is not a building leaves the command without its action.
                if (targetActor && targetActor->isWarBuilding()) warActor->capture(static_cast<WarBuilding*>(targetActor));
                break;
            case MessageType::RestoreHp:
                if (targetActor && targetActor->isWarBuilding() && warActor->MyPlayer()) {
                    static_cast<WarBuilding*>(targetActor)->restoryActorHp(warActor, warActor->MyPlayer(), false);
                    warActor->MyPlayer()->notifyUpdateUI();
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Skill:
                useSkill(_skillType, targetPos, warActor);
                cancelTiles();
                break;
            default: break;
        }
        if (cb) cb();
    };
    warActor->moveTo(steps, tiles, worlds, std::move(done));
}

}  // namespace gw
