#include "units/WarActor.h"

namespace gw {

WarActor::WarActor() { _actorName = "WarActor"; }
WarActor::~WarActor() = default;

}  // namespace gw
