#include "units/WarBuilding.h"

namespace gw {

WarBuilding::WarBuilding() { _actorName = "WarBuilding"; }
WarBuilding::~WarBuilding() = default;

void WarBuilding::restoreHp() { setCurrentHp(CurrentHp() + static_cast<float>(_buildingModel._restoreHp)); }

void WarBuilding::hero2RoundHP() { setCurrentHp(CurrentHp() - 20); }

void WarBuilding::onUnCapture() {
    _ownner = Ownner::None;
    _playerColor = PlayerColor::None;
    _player = nullptr;
    setCurrentHp(100);
}

}  // namespace gw
