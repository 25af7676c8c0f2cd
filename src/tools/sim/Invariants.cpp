#include "tools/sim/Invariants.h"

#include <algorithm>
#include <set>

#include "battle/GameManager.h"
#include "units/Actor.h"

namespace gw {

std::optional<std::string> checkInvariants() {
    auto& gm = GameManager::Instance();
    std::optional<std::string> bad;
    std::set<Vector3Int> tiles;
    gm._actorsDict.forEach([&](const Vector3Int& key, Actor* a) {
        std::string who = a->UUID() + " at " + key.toString();
        if (a->TilePos() != key) bad = who + ": registered under a tile it does not stand on " + a->TilePos().toString();
        else if (!tiles.insert(a->TilePos()).second) bad = who + ": two actors on one tile";
        else if (a->CurrentHp() < 0 || a->CurrentHp() > 100) bad = who + ": hit points out of 0..100";
        else if (a->OOwnner() != Ownner::None) {
            Player* side = gm.getPlayer(a->OOwnner());
            auto* list = side ? side->actorsOf(a->uid()) : nullptr;
            if (!list || std::find(list->begin(), list->end(), a) == list->end())
                bad = who + ": owned but not listed by its side";
        }
        return !bad;
    });
    return bad;
}

}  // namespace gw
