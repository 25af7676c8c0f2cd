// What the battle map asks of the interface drawn over it: the attack forecast, the action
// menu, a production building's shop, the tile card, and whether a tile's menu anchor lies near
// the edge of the screen. The map decides when and with what (the forecast's numbers, the
// menu's kinds); the interface decides how they look. The battle interface installs the hooks
// on the map it shows; a map with none (the simulator without a screen, rule tests) shows
// nothing and goes on as if every popup had been dismissed.
#pragma once

#include <functional>

#include "common/Math.h"
#include "common/Vector3Int.h"
#include "map/OperatorShowType.h"

namespace gw {

class Actor;
class WarActor;

struct MapViewHooks {
    // The forecast of attacker striking target, as the map has just worked it out (its damage0 …
    // isCrit1 fields); isLeft: the attacker stands on the left of the target.
    std::function<void(WarActor* attacker, Actor* target, bool isLeft)> forecastShown;
    // Every open forecast closes.
    std::function<void()> forecastsHidden;
    // Whether a forecast is open now.
    std::function<bool()> forecastOpen;
    // The action menu of unit beside tile, offering kinds; fromTile: chosen from a move tile
    // (wait and cancel follow the kinds), else from a target (cancel only).
    std::function<void(WarActor* unit, Vector3Int tile, const OperatorShowTypes& kinds, bool fromTile)> actionMenuShown;
    // The production shop of a building.
    std::function<void(Actor* building)> shopOpened;
    // The card of a tapped tile, with the unit or the building on it (either may be none).
    std::function<void(Vector3Int tile, Actor* unit, Actor* building)> tileCardShown;
    // Whether a world point is seen near the edge of the popup area.
    std::function<bool(Vector3 world)> nearViewEdge;
    // Who installed the hooks (only it takes them away again).
    const void* owner = nullptr;
};

}  // namespace gw
