// The action menu's side of the map: which actions a unit may take from the tile it will move
// to, or against a target the player tapped directly (then the map also picks the tile to act
// from, draws the path there and shows the forecast), and asking the interface for the menu
// beside the tile.
#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw {

namespace {
using ST = OperatorShowType;
}

// Collects the actions open to u once it stands on d. Targets come from _foundEnemysDict, so the
// unit's marking has to have run before. Besides the returned set, it stores a repairing actor in
// u->TargetActor.
OperatorShowTypes LevelMap::operatorTypesByTile(WarActor* u, Vector3Int d) {
    OperatorShowTypes set;
    if (!u) return set;
    d.z = u->TilePos().z;
    const WarActorModel& model = u->ActorModel();
    const MyRangeInt range = model.Range();
    const bool carrying = model.Load() && u->_loadWarActor;
    auto targetOn = [this](Vector3Int t) -> Actor* {
        auto it = _foundEnemysDict.find(t);
        return it == _foundEnemysDict.end() ? nullptr : it->second;
    };
    if (model.OnlyMove() && !u->equalTile(d)) {
        set.insert(ST::Empty);  // a unit that cannot move and fire only waits after moving
    } else {
        // Searches the rings from the shortest to the longest range around d, not around the
        // unit's present tile. The callbacks return false throughout so that no tile is left out.
        for (int r = range.start; r <= range.end; ++r) {
            operatorAround(
                d,
                [&](Vector3Int t) {
                    // A loaded carrier is offered UnLoad in place of attacking or capturing,
                    // provided its cargo's moveAble() accepts d.
                    if (carrying) {
                        int cost = 0;
                        u->_loadWarActor->_levelMap = this;
                        if (u->_loadWarActor->moveAble(d, cost)) set.insert(ST::UnLoad);
                        return false;
                    }
                    Actor* a = targetOn(t);
                    if (!a || !range.inRange(a->getDistance(d))) return false;
                    // Attack comes before capture for one actor, but two different targets can put
                    // both into the set.
                    if (u->canAttack(a, AppConst::V3INTDefault, false, false, false))
                        set.insert(ST::Attack);
                    else if (u->canCapture(a))
                        set.insert(ST::Capture);
                    return false;
                },
                r, false);
        }
        // Boarding and repair work on adjacent tiles whatever the weapon range is, hence a
        // separate look at ring 1.
        if (!carrying) {
            operatorAround(
                d,
                [&](Vector3Int t) {
                    Actor* a = targetOn(t);
                    if (!a || a->getDistance(d) != 1) return false;
                    if (a->canLoad(u)) {
                        set.insert(ST::Load);
                    } else if (a->canRestoreHp(u)) {
                        // With several repairing actors next to d, the last one visited remains
                        // the target.
                        u->TargetActor = a;
                        set.insert(ST::RestoreHp);
                    }
                    return false;
                },
                1, false);
        }
    }
    // Skills are added whatever the tile offers, even beside Empty: a CO() of 50 to 99 gives
    // Skill1, 100 or more gives both.
    if (model.isHero) {
        if (u->CO() >= 100) {
            set.insert(ST::Skill1);
            set.insert(ST::Skill2);
        } else if (u->CO() >= 50) {
            set.insert(ST::Skill1);
        }
    }
    return set;
}

void LevelMap::showOperatorByTile(Vector3, SceneObject*, WarActor* warActor, Vector3Int tilePos) {
    if (!warActor) return;
    tilePos.z = warActor->TilePos().z;
    showOperator(warActor, tilePos, operatorTypesByTile(warActor, tilePos), true);
}

// Picks the tile to act from for a target on g. Both output tiles stay V3INTDefault if there is
// none, and pathTarget also stays so if the unit acts without moving. As a side effect the target
// is stored in u->TargetActor.
OperatorShowTypes LevelMap::operatorTypesByActor(WarActor* u, Vector3Int g, Vector3Int& actingTile,
                                                 Vector3Int& pathTarget) {
    OperatorShowTypes set;
    actingTile = AppConst::V3INTDefault;
    pathTarget = AppConst::V3INTDefault;
    if (!u) return set;
    g.z = u->TilePos().z;
    auto found = _foundEnemysDict.find(g);
    Actor* a = found == _foundEnemysDict.end() ? nullptr : found->second;
    if (!a) return set;
    u->TargetActor = a;
    const WarActorModel& model = u->ActorModel();
    const MyRangeInt range = model.Range();
    if (model.OnlyMove() && !u->equalTile(g)) {
        // Acts from where it stands.
        actingTile = u->TilePos();
        // Out of range the set stays empty although actingTile is already filled in.
        if (range.inRange(u->getDistance(g))) {
            if (u->canAttack(a, AppConst::V3INTDefault, false, false, false))
                set.insert(ST::Attack);
            else if (a->canRestoreHp(u))
                set.insert(ST::RestoreHp);
        }
        return set;
    }
    // Once the markers have been removed, the marks of the last marking are found in
    // _mapTempMarks.
    const Grid<int>& marks = _mapMarks.empty() ? _mapTempMarks : _mapMarks;
    // The window is 2 * s + 1 wide, so halving 7 gives 3, the unit's own cell in both directions.
    const int half = marks.width / 2;
    auto stopTile = [&](Vector3Int t) {
        const Vector3Int local = t - u->TilePos() + Vector3Int{half, half, 0};
        if (!marks.contains(local.x, local.y)) return false;
        // Plain marks are tiles the unit can stop on, its own tile (1) included. Marks from 100 up
        // are only walked through, and negative ones are blocked.
        const int m = marks.at(local.x, local.y);
        return m >= 1 && m <= 99;
    };
    Vector3Int best = AppConst::V3INTDefault;
    // The tile nearest to the unit wins, and the strict comparison keeps the first of equals.
    // Stops 100 or more away are not considered.
    int minDistance = 100, minDistance2 = 100;
    for (int r = range.start; r <= range.end; ++r) {
        operatorAround(
            g,
            [&](Vector3Int t) {
                if (!stopTile(t)) return false;
                const int f = a->getDistance(t), e = u->getDistance(t);
                if (!range.inRange(f) || e >= minDistance) return false;
                if (u->canAttack(a, AppConst::V3INTDefault, false, false, false))
                    set.insert(ST::Attack);
                else if (u->canCapture(a))
                    set.insert(ST::Capture);
                else
                    return false;
                minDistance = e;
                best = t;
                return false;
            },
            r, false);
    }
    // Runs after the range search, so a stop found here for loading or repair replaces the one
    // chosen above. It has its own minimum and need not be nearer.
    operatorAround(
        g,
        [&](Vector3Int t) {
            if (!stopTile(t)) return false;
            const int f = a->getDistance(t), e = u->getDistance(t);
            if (f != 1 || e >= minDistance2) return false;
            if (a->canLoad(u))
                set.insert(ST::Load);
            else if (a->canRestoreHp(u))
                set.insert(ST::RestoreHp);
            else
                return false;
            minDistance2 = e;
            best = t;
            return false;
        },
        1, false);
    actingTile = best;
    pathTarget = best;
    return set;
}

void LevelMap::showOperatorByActor(Vector3, SceneObject*, WarActor* warActor, Vector3Int tilePos) {
    if (!warActor) return;
    Vector3Int acting, pathTarget;
    OperatorShowTypes set = operatorTypesByActor(warActor, tilePos, acting, pathTarget);
    // Read only now, because operatorTypesByActor() is what sets it.
    Actor* target = warActor->TargetActor;
    if (acting == AppConst::V3INTDefault || !target) {
        cancelTiles();
        return;
    }
    // Skipped for a unit acting from where it stands. The path is worked out first so that the
    // arrow is drawn with _movePaths already refilled.
    if (pathTarget != AppConst::V3INTDefault) {
        getPathNew(pathTarget, warActor);
        drawArrow(warActor);
    }
    showAttackMsg(warActor, target, acting);
    tilePos.z = warActor->TilePos().z;
    // The menu belongs to the tapped target's tile, not to the tile the unit will act from.
    showOperator(warActor, tilePos, set, false);
}

void LevelMap::showOperator(WarActor* warActor, Vector3Int tilePos, const OperatorShowTypes& showTypes, bool isShow) {
    if (!warActor) return;
    Log::info("show operator:" + warActor->tag);
    // Without a listener on the hook the request ends here, with only the log line.
    if (viewHooks.actionMenuShown) viewHooks.actionMenuShown(warActor, tilePos, showTypes, isShow);
}

}  // namespace gw
