/*
 * Spends, regains and displays a map building's hit points and moves the building between sides.
 * restoryActorHp turns the building's hit points and the player's gold into a unit's hit points,
 * and does not itself repeat the checks of canRestoreHp. The display lags behind the value:
 * updateHpUI raises isUpdateHp, then update walks _oldHp toward _currentHp a step at a time.
 * Losing the owner relies on that same countdown, because the callback stored by onUnCapture runs
 * when the number has settled at 0 or 100.
 */
#include "units/WarBuilding.h"

#include <algorithm>
#include <cmath>

#include "common/Saturate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "units/ActorWorld.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"

namespace gw {

using Base = BuildingModel::Base;

WarBuilding::WarBuilding() { _actorName = "WarBuilding"; }
WarBuilding::~WarBuilding() = default;

void WarBuilding::onStart() {
    _viligeIdx = Random::Instance().nextInt(1, 4);
    localPosition.z = 0;
    changeSprite();
}

bool WarBuilding::canAttack(Actor* actor, Vector3Int, bool, bool, bool) {
    return actor && actor->OOwnner() != _ownner && actor->isWarActor() && getDistance(actor) < 2;
}

bool WarBuilding::canCapture(Actor*) {
    if (_levelMap && ActorWorld::get().useFog(_levelMap) && checkInFog(false)) return false;
    return _ownner == Ownner::None;
}

bool WarBuilding::canRestoreHp(Actor* actor) {
    if (!actor || !actor->isWarActor()) return false;
    bool kindFits = _buildingModel._type == Base::dock      ? actor->isShip()
                    : _buildingModel._type == Base::village ? !actor->isShip()
                                                            : false;
    return kindFits && actor->OOwnner() == _ownner && actor->CurrentHp() > 0 && actor->CurrentHp() < 100 &&
           CurrentHp() > 10;
}

void WarBuilding::restoreHp() { setCurrentHp(CurrentHp() + static_cast<float>(_buildingModel._restoreHp)); }

void WarBuilding::hero2RoundHP() { setCurrentHp(CurrentHp() - 20); }

float WarBuilding::amountFor(WarActor* actor, Player* player) {
    float price = static_cast<float>(actor->ActorModel()._price);
    float byGold = price > 0 ? static_cast<float>(ActorWorld::get().gold(player)) / price * 100.0f : 100.0f;
    // The tightest of three limits wins. A unit at 40 with the building at 30, a price of 1000 and
    // 200 gold gives min(60, 29, 20) = 20. A price of 0 lifts the gold limit.
    return std::min({100.0f - actor->CurrentHp(), CurrentHp() - 1.0f, byGold});
}

int WarBuilding::restoryActorHp(WarActor* actor, Player* player, bool simulation) {
    if (CurrentHp() <= 1) return 0;
    float amount = amountFor(actor, player);
    if (simulation) return static_cast<int>(std::ceil(amount / 10.0f));
    // The bill is worked out before setGold, because repairCost caps it by the gold the player
    // still holds.
    const int cost = repairCost(amount, actor, player);
    ActorWorld::get().setGold(player, saturatingAdd(ActorWorld::get().gold(player), -static_cast<long long>(cost)));
    // amountFor stops 1 short of the building's hit points, so a repair leaves at least 1 and does
    // not bring the building down.
    setCurrentHp(CurrentHp() - amount);
    actor->setCurrentHp(actor->CurrentHp() + amount);
    return cost;
}

int WarBuilding::getRestoryActorGold(WarActor* actor, Player* player) {
    if (CurrentHp() <= 1) return 0;
    return repairCost(amountFor(actor, player), actor, player);
}

int WarBuilding::repairCost(float amount, WarActor* actor, Player* player) {
    // Fractions round up: 15 hit points of a unit priced 1050 come to 157.5, charged as 158.
    const int cost = saturatingInt(std::ceil(amount / 100.0f * static_cast<float>(actor->ActorModel()._price)));
    // The hit points bought are what the gold pays for, so the bill never exceeds the gold
    // (float rounding could otherwise ask one coin more).
    return std::min(cost, std::max(ActorWorld::get().gold(player), 0));
}

std::vector<std::string> WarBuilding::getBuildingList() const {
    if (!_levelMap) return {};
    return ActorWorld::get().productionList(_levelMap, _buildingModel._type);
}

void WarBuilding::onCapture(WarActor* warActor) {
    _ownner = warActor->OOwnner();
    _playerColor = warActor->PPlayerColor();
    ActorWorld::get().captureBuilding(_ownner, this);
    // Hit points drop to 0 without a display, then count up to 50.
    _currentHp = 0;
    _oldHp = 0;
    _hpText = "0";
    setCurrentHp(50);
    setOperatorCnt(0);
    changeSprite();
    notifyFogUpdate();
}

void WarBuilding::onUnCapture() {
    if (_buildingModel._type == Base::baoshi) {
        if (_levelMap) ActorWorld::get().removeBaoShiArea(_levelMap);
        ActorWorld::get().removeaddActorToActors(this);
        destroy();
    } else {
        // The building belongs to nobody at once (its side has already let it go); it is
        // restored to full strength when its number has counted down, unless it has been
        // captured in between.
        _ownner = Ownner::None;
        _playerColor = PlayerColor::None;
        _player = nullptr;
        _onUnCaptureCB = [this] {
            if (_ownner != Ownner::None) return;
            setCurrentHp(100);
            changeSprite();
        };
        // Raised by hand so that update runs, and with it the callback, even when the hit points
        // do not change again. Until then the picture still shows the former side.
        isUpdateHp = true;
        _hpStepTimer = 0;
    }
    notifyFogUpdate();
}

void WarBuilding::changeSprite() {
    if (_buildingModel._type == Base::baoshi || _buildingModel._type == Base::tengMan) return;
    _pictureName = buildSpriteName(_ownner, _playerColor, _buildingModel._type, _viligeIdx);
}

void WarBuilding::updateOperatorStateUI() {
    if (_buildingModel._type == Base::baoshi) return;
    float grey = _operatorCNT != 0 ? 1.0f : 0.5f;
    _tint = {grey, grey, grey, _tint.a};
}

void WarBuilding::onClick() { Log::info("Click Building!!!"); }

void WarBuilding::showNumber(float hp) {
    float tenth = hp / 10.0f;
    // Anything above 0 but below 10 reads as 1, so a standing building does not show 0; 57 reads
    // as 5.
    int shown = tenth > 0 && tenth < 1 ? 1 : static_cast<int>(tenth);
    _hpText = std::to_string(shown);
}

void WarBuilding::updateHpUI() {
    if (_currentHp > 0 && _currentHp < 100) _hpTextVisible = true;
    if (_oldHp != -1 && _oldHp != _currentHp) {
        isUpdateHp = true;
        // Spreads the count over about 0.2 seconds whatever its length. From 100 to 70 there are 3
        // + 1 = 4 ticks of 0.05 seconds, showing 100, 90, 80 and 70.
        updateHpTime = 0.2f / (std::floor(std::fabs(_currentHp - _oldHp) / 10.0f) + 1.0f);
        _hpStepTimer = 0;
    }
}

void WarBuilding::update(float dt) {
    if (!isUpdateHp) return;
    _hpStepTimer += dt;
    if (_hpStepTimer < updateHpTime) return;
    _hpStepTimer = 0;
    if (_oldHp != _currentHp) {
        showNumber(_oldHp);
        _oldHp = _oldHp < _currentHp ? std::min(_oldHp + 10.0f, _currentHp) : std::max(_oldHp - 10.0f, _currentHp);
        return;
    }
    showNumber(_currentHp);
    isUpdateHp = false;
    if (_currentHp <= 0 || _currentHp >= 100) {
        if (_onUnCaptureCB) {
            // Moved out and cleared before the call, so it runs once and the member is free if the
            // callback leads to a new one being stored.
            auto cb = std::move(_onUnCaptureCB);
            _onUnCaptureCB = nullptr;
            cb();
        }
        // Tested after the callback, which may have raised the hit points of a neutral building
        // again.
        if (_currentHp <= 0) damageAniEnd();
        _hpTextVisible = false;
    }
}

}  // namespace gw
