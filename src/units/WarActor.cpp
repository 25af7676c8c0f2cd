#include "units/WarActor.h"

#include <algorithm>

#include "battle/GameManager.h"

namespace gw {

WarActor::WarActor() {
    _actorName = "WarActor";
    _co = 100;
}
WarActor::~WarActor() = default;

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
