// The second way of playing a computer side: every unit and production building carries a
// behaviour tree built from the tasks registered here (conditionals that look at the actor or
// the battle, actions that find a target, walk, attack, capture, repair, run away or buy), and
// the tree driver (AIPlayer::startBTAI) runs one actor's tree at a time. Trees are attached
// only in the trees' test configuration; the scoring driver never enters them.
#pragma once

#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

class Actor;

// Registers every task kind with the tree runtime (once; later calls do nothing).
void registerBehaviourTasks();
// The tree asset an actor carries: "BTAI/HeroActorBT" for a hero, "BTAI/WarActorBT" for any
// other unit, "BTAI/WarBuildingBT" for an arsenal, dock or airport; empty for anything else.
std::string behaviourTreeAsset(const Actor& actor);
// Attaches the actor's tree when it has none yet (switched off at once, not started on
// enabling). A tree file that cannot be read is logged once and the actor stays without one.
void attachBehaviourTree(Actor* actor);
// Every fault of the three tree assets of a data folder, one per entry.
std::vector<LoadError> checkBehaviourTrees();

}  // namespace gw
