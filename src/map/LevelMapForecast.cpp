// The attack forecast: before an attack is confirmed, the damage the attacker will deal, the
// answer the target will give if it survives and can reach, whether either blow is critical,
// the terrain defence of both tiles and the two units' pictures, in a small panel above the
// target (shown by the interface through the map's view hooks). Nothing here changes the battle.
#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

std::string LevelMap::damageText(float damage) {
    const long shown = damage > 0 && damage < 1 ? 1 : static_cast<long>(std::trunc(damage));
    return std::to_string(shown) + "%";
}

bool LevelMap::calAttackMsg(WarActor* u, Actor* a, Vector3Int p, bool& isLeft) {
    damage0 = damage1 = 0;
    isCrit0 = isCrit1 = false;
    isLeft = true;
    if (!u || !a) return false;
    dixing0 = u->dtr(p);
    dixing1 = 0;
    if (a->OOwnner() == u->OOwnner() || (a->isWarBuilding() && a->OOwnner() == Ownner::None)) return false;
    updateCrit(MessageType::Attack, u, &_movePaths);
    damage0 = u->calDamage(a, p, -1);
    isCrit0 = u->_isCrit;
    // The answer as the fight gives it: the target's range counted from where it stands to the
    // tile the attacker strikes from (not from where the attacker stands now).
    bool answers = false;
    if (a->CurrentHp() - damage0 > 0) {
        if (a->isWarActor())
            answers = a->canAttack(u, AppConst::V3INTDefault, false, false, false) &&
                      static_cast<WarActor*>(a)->ActorModel().Range().inRange(a->getDistance(p));
        else
            answers = a->canAttack(u, p, true, false, false);
    }
    if (answers) {
        damage1 = a->calDamage(u, AppConst::V3INTDefault, a->CurrentHp() - damage0);
        if (a->isWarActor()) isCrit1 = static_cast<WarActor*>(a)->_isCrit;
    }
    dixing1 = a->dtr(AppConst::V3INTDefault);
    isLeft = a->TilePos().x >= p.x;
    return true;
}

void LevelMap::showAttackMsg(WarActor* warActor, Actor* targetActor, Vector3Int tilePos) {
    bool isLeft = true;
    if (!calAttackMsg(warActor, targetActor, tilePos, isLeft)) return;
    if (viewHooks.forecastShown) viewHooks.forecastShown(warActor, targetActor, isLeft);
}

void LevelMap::removePanlMsg() {
    if (viewHooks.forecastsHidden) viewHooks.forecastsHidden();
}

bool LevelMap::forecastOpen() const { return viewHooks.forecastOpen && viewHooks.forecastOpen(); }

}  // namespace gw
