// What a unit can do to others: strike, capture, carry.
#include "units/ActorWorld.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

// Neutral actors and those of the same owner are refused whatever the flags say; the flags only
// add or drop the fog and range tests.
bool WarActor::canAttack(Actor* actor, Vector3Int tilePos, bool needInRange, bool isAdvance, bool checkInFog) {
    if (!actor) return false;
    if (_levelMap && ActorWorld::get().useFog(_levelMap) && checkInFog && actor->checkInFog(false)) return false;
    if (actor->OOwnner() == Ownner::None || actor->OOwnner() == _ownner) return false;
    const MyRangeInt range = _warActorModel.Range();
    if (isAdvance && actor->isWarActor()) {
        if (needInRange) {
            const MyRangeInt theirs = static_cast<WarActor*>(actor)->ActorModel().Range();
            // Compares the two ranges, not the distance between the units: both ends of the
            // target's must be at least as large. With 1 to 1 here, 2 to 3 passes; with 2 to 3
            // here, 1 to 5 fails on its start.
            if (!(theirs.start >= range.start && theirs.end >= range.end)) return false;
        }
        return _warActorModel.getDamage(actor->getId()) > 0;
    }
    if (needInRange) {
        int distance = tilePos != AppConst::V3INTDefault ? actor->getDistance(tilePos) : getDistance(actor);
        if (!range.inRange(distance)) return false;
    }
    return _warActorModel.getDamage(actor->getId()) > 0;
}

bool WarActor::canCapture(Actor* actor) {
    if (!_warActorModel._capture || !actor || actor->OOwnner() != Ownner::None) return false;
    // The unit's own conditions come first, then the building decides.
    if (actor->isWarBuilding()) return static_cast<WarBuilding*>(actor)->canCapture(this);
    return false;
}

bool WarActor::canLoad(Actor* actor) {
    if (!_warActorModel._load || !actor || !actor->isWarActor()) return false;
    return _loadWarActor == nullptr && static_cast<WarActor*>(actor)->ActorModel()._capture;
}

// Callers ask canLoad first: nothing here tests for null, and an earlier cargo would be
// overwritten.
void WarActor::load(WarActor* actor) {
    actor->setActive(false);
    _loadWarActor = actor;
}

WarActor* WarActor::unLoad() {
    WarActor* cargo = _loadWarActor;
    // An empty transport returns before its operator count is touched.
    if (!cargo) return nullptr;
    cargo->setActive(true);
    cargo->setOperatorCnt(0);
    _loadWarActor = nullptr;
    setOperatorCnt(0);
    return cargo;
}

void WarActor::capture(WarBuilding* building) {
    building->onCapture(this);
    setOperatorCnt(0);
}

}  // namespace gw
