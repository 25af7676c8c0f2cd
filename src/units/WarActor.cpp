/*
 * Covers a unit's step costs, hero skills, CO gain and animation hookup. The skills act on a list
 * of unowned unit pointers that must be filled through addActor beforehand, while the animation
 * relay is owned here and calls back into the unit.
 */
#include "units/WarActor.h"

#include <algorithm>

#include "units/ActorWorld.h"
#include "units/Terrain.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "units/WarActorAni.h"

namespace gw {

WarActor::WarActor() {
    _actorName = "WarActor";
    _co = 100;
}
// A unit destroyed mid-walk may never reach the walk's finish step, which otherwise stops this
// loop.
WarActor::~WarActor() { Audio::Instance().stopLoop(_moveSound); }

bool WarActor::moveAble(Vector3Int tilePos, int& cost) {
    if (!_levelMap) {
        cost = 1;
        return false;
    }
    const TerrainType type = ActorWorld::get().terrainAt(_levelMap, tilePos);
    // A refused step leaves cost at 1, so callers must test the result, not the cost.
    cost = 1;
    if (!MoveAble(_warActorModel, type)) return false;
    cost = movementCost(_warActorModel.MMovement(), type);
    return true;
}

void WarActor::addActor(WarActor* warActor) {
    // A unit listed twice would be healed twice, by 100 instead of 50.
    if (std::find(_hero0RecoverHpActors.begin(), _hero0RecoverHpActors.end(), warActor) == _hero0RecoverHpActors.end())
        _hero0RecoverHpActors.push_back(warActor);
}

void WarActor::hero0RecoverHp() {
    for (WarActor* u : _hero0RecoverHpActors) u->setCurrentHp(u->CurrentHp() + 50);
    setCurrentHp(CurrentHp() + 50);
}

void WarActor::hero1RecoverMove() {
    for (WarActor* u : _hero0RecoverHpActors) u->setOperatorCnt(1);
}

void WarActor::updateAnimator() {
    if (_warActorModel._animaionCtl.empty()) return;
    // Built aside and installed only once loaded, so a failure keeps the current relay.
    auto ani = std::make_unique<WarActorAni>(this);
    if (auto err = ani->loadAnimationSet(_warActorModel._animaionCtl)) {
        Log::warning(err->message());
        return;
    }
    ani->onAttackHit = [this] { attAni(); };
    ani->onAttackEnd = [this] { attAniEnd(); };
    ani->onShowHp = [this] { showHp(); };
    ani->onInjuredEnd = [this] { startDying(); };
    ani->onDieEnd = [this] { aniEnd(); };
    _ani = std::move(ani);
    _warActorAni = _ani.get();
}

void WarActor::AddCO(ActionType type) {
    auto& world = ActorWorld::get();
    int a = world.getCo(_warActorModel.coType, type);
    int cap = world.getCo(_warActorModel.coType, ActionType::UpperLimit);
    if (_tempCO >= cap) return;
    int before = _tempCO;
    _tempCO += a;
    // With a cap of 30 and 25 already gained, an action worth 10 adds only 5; _tempCO becomes 35
    // and blocks further gains until clearLimitCo.
    setCO(_co + std::min(a, cap - before));
}

}  // namespace gw
