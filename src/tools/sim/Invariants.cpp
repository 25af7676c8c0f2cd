/*
 * Looks over the whole battle state and describes a rule that does not hold. One pass over the
 * registered actors tests position, limits and ownership and also builds the list of units now in
 * play, including those carried aboard others. After the sides' gold, that list is compared with
 * the one from the previous look to find units that vanished. The checker is therefore stateful:
 * one instance belongs to one battle and has to be asked regularly.
 */
#include "tools/sim/Invariants.h"

#include <algorithm>
#include <climits>
#include <set>
#include <unordered_set>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "units/Actor.h"
#include "units/WarActor.h"

namespace gw {

namespace {

// What every actor must satisfy wherever it is: hit points, operator count, gauge.
std::optional<std::string> actorLimits(Actor* a, const std::string& who) {
    if (a->CurrentHp() < 0 || a->CurrentHp() > 100) return who + ": hit points out of 0..100";
    if (a->OperatorCnt() != 0 && a->OperatorCnt() != 1)
        return who + ": operator count " + std::to_string(a->OperatorCnt()) + " is not 0 or 1";
    if (a->isWarActor()) {
        // Only war actors have a gauge, so the cast must stay behind the isWarActor test.
        const int co = static_cast<WarActor*>(a)->CO();
        if (co < 0 || co > 100) return who + ": gauge " + std::to_string(co) + " out of 0..100";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> InvariantChecker::check() {
    auto& gm = GameManager::Instance();
    std::optional<std::string> bad;
    std::set<Vector3Int> tiles;
    std::unordered_map<std::string, std::string> inPlay;
    gm._actorsDict.forEach([&](const Vector3Int& key, Actor* a) {
        std::string who = a->UUID() + " at " + key.toString();
        if (a->TilePos() != key)
            bad = who + ": registered under a tile it does not stand on " + a->TilePos().toString();
        else if (!tiles.insert(a->TilePos()).second)
            bad = who + ": two actors on one tile";
        else if (gm._levelMap && !gm._levelMap->tileOnMap(key))
            bad = who + ": outside the map";
        else if (auto limits = actorLimits(a, who))
            bad = limits;
        else if (a->OOwnner() != Ownner::None) {
            // A missing side or a missing list for the actor's uid counts as a fault too, just
            // like a list without this actor.
            Player* side = gm.getPlayer(a->OOwnner());
            auto* list = side ? side->actorsOf(a->uid()) : nullptr;
            if (!list || std::find(list->begin(), list->end(), a) == list->end())
                bad = who + ": owned but not listed by its side";
        }
        if (!bad && a->isWarActor()) {
            auto* u = static_cast<WarActor*>(a);
            inPlay[u->UUID()] = "";
            // A carried unit is noted under its transport's identity, so boarding does not look
            // like vanishing. Its limits are tested here through the transport that holds it.
            if (u->ActorModel().Load() && u->_loadWarActor) {
                WarActor* cargo = u->_loadWarActor;
                if (auto limits = actorLimits(cargo, cargo->UUID() + " aboard " + u->UUID())) bad = limits;
                inPlay[cargo->UUID()] = u->UUID();
            }
        }
        return !bad;
    });
    if (bad) return bad;
    for (Ownner owner : gm._playersOrder) {
        Player* side = gm.getPlayer(owner);
        if (side && side->Gold() < 0)
            return std::string(toString(owner)) + ": gold " + std::to_string(side->Gold()) + " below 0";
    }
    // A unit that was in play and is gone now must have left it by the rules.
    const std::unordered_set<std::string> left(gm._leftPlay.begin(), gm._leftPlay.end());
    // A unit seen last time passes if it is still on the map or aboard, or if it is recorded in
    // _leftPlay. On the first look _inPlay is empty and nothing can be missing.
    for (const auto& [uuid, carrier] : _inPlay) {
        if (inPlay.count(uuid) || left.count(uuid)) continue;
        return uuid + ": gone from play without falling, being rescued or boarding a transport";
    }
    // Replaced only when every rule held; after a fault the previous list stays.
    _inPlay = std::move(inPlay);
    return std::nullopt;
}

}  // namespace gw
