#include "units/WarBuilding.h"

namespace gw {

WarBuilding::WarBuilding() { _actorName = "WarBuilding"; }
WarBuilding::~WarBuilding() = default;

}  // namespace gw
