// The battle's side of ActorWorld: actors' questions answered by the battle manager, its sides
// and the map. Installed once, before any actor asks; every answer goes to the battle manager
// of the moment, so a reset battle manager is seen at once.
#pragma once

namespace gw {

// Makes the battle's world the one actors see (done by the battle manager; calling it again
// changes nothing).
void installBattleActorWorld();

}  // namespace gw
