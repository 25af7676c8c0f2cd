#include "units/WarActor.h"

#include <algorithm>

#include "battle/GameManager.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActorAni.h"

namespace gw {

WarActor::WarActor() {
    _actorName = "WarActor";
    _co = 100;
}
WarActor::~WarActor() = default;

bool WarActor::moveAble(Vector3Int tilePos, int& cost) {
    if (!_levelMap) {
        cost = 1;
        return false;
    }
    return gw::moveAble(tilePos, cost, *_levelMap, _warActorModel);
}

void WarActor::addActor(WarActor* warActor) {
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
    auto& gm = GameManager::Instance();
    int a = gm.getCo(_warActorModel._COType, type);
    int cap = gm.getCo(_warActorModel._COType, ActionType::UpperLimit);
    if (_tempCO >= cap) return;
    int before = _tempCO;
    _tempCO += a;
    setCO(_co + std::min(a, cap - before));
}

}  // namespace gw
