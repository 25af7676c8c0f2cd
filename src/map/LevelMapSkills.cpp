// Hero skills on the map: skill areas, the defence-gem areas and the critical flag a unit
// prepares before it strikes.
#include <algorithm>

#include "map/LevelMap.h"
#include "units/WarActor.h"

namespace gw {

bool LevelMap::isHero2BaoShi(Vector3Int tilePos, Ownner ownner) const {
    (void)tilePos;
    (void)ownner;
    return false;  // gem areas arrive with the hero skills
}

void LevelMap::useSkill(Vector3Int targetPos, WarActor* hero) {
    (void)targetPos;
    (void)hero;  // the skills themselves arrive with the hero skill rules
}

void LevelMap::removeBaoShiArea(WarBuilding* building) { (void)building; }

bool LevelMap::updateCrit(MessageType type, WarActor* warActor, const std::vector<Vector3Int>* movePaths) {
    warActor->_isCrit = false;
    if (type != MessageType::Attack) return false;
    const std::string id = warActor->getId();
    if (id == "100003") {
        // The gun fires without moving: its path is empty, or every entry is the entry at the
        // last index of the map's current path. An index outside the path counts as moving.
        bool still;
        if (!movePaths || movePaths->empty()) {
            still = true;
        } else if (_movePaths.empty() || _movePaths.size() - 1 >= movePaths->size()) {
            still = false;
        } else {
            const Vector3Int ref = (*movePaths)[_movePaths.size() - 1];
            still = std::all_of(movePaths->begin(), movePaths->end(), [&](const Vector3Int& p) { return p == ref; });
        }
        warActor->_isCrit = still;
    } else if (id == "100013") {
        warActor->_isCrit = movePaths && movePaths->size() == 7;
    }
    return warActor->_isCrit;
}

}  // namespace gw
