// Whether a command may be carried out: the one check every command passes before the executor
// runs it, whoever gives it (a tap, the computer, a command file, a replay or the online peer).
// A command is legal for the side whose turn it is when its unit can still act, its route is
// one the unit's own range marking allows (so it agrees with what a person is shown and what
// the computer chooses from), and its action fits the rules from the tile the route ends on.
#include <algorithm>
#include <string>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

std::function<void(const std::string&)> LevelMap::onCommandRefused;

namespace {

using Refusal = std::optional<std::string>;

bool isUnitCommand(MessageType t) {
    switch (t) {
        case MessageType::Wait:
        case MessageType::Attack:
        case MessageType::Load:
        case MessageType::UnLoad:
        case MessageType::Capture:
        case MessageType::RestoreHp:
        case MessageType::Skill: return true;
        default: return false;
    }
}

std::string tileText(Vector3Int t) { return t.flat().toString(); }

std::string rangeText(const MyRangeInt& r) {
    return r.start == r.end ? std::to_string(r.start) : std::to_string(r.start) + ".." + std::to_string(r.end);
}

const char* skillName(LevelMap::SkillType s) {
    return s == LevelMap::SkillType::Skill1 ? "Skill1" : s == LevelMap::SkillType::Skill2 ? "Skill2" : "no skill";
}

// The actor stands on the map now: registered on its tile, and a unit still has hit points.
bool onMap(const Actor* a) {
    if (!a || GameManager::Instance()._actorsDict.get(a->TilePos()) != a) return false;
    return !a->isWarActor() || a->CurrentHp() > 0;
}

// The route's own rules: where it ends, and that the marking lets the unit walk it.
Refusal routeRefusal(const LevelMap::Reach& reach, LevelMap& map, WarActor* u, const std::vector<Vector3Int>& walk) {
    const int s = reach.searchMp;
    const Vector3Int home = u->TilePos();
    auto local = [&](Vector3Int t) { return Vector3Int{t.x - home.x + s, t.y - home.y + s, 0}; };
    auto markOf = [&](Vector3Int t) {
        const Vector3Int l = local(t);
        return reach.marks.contains(l.x, l.y) ? reach.marks.at(l) : 0;
    };
    const WarActorModel& model = u->ActorModel();
    const Vector3Int end = walk.back();
    const int endMark = markOf(end);
    if (endMark < 1 || endMark > 99) {
        if (movementCost(model.MMovement(), map.terrainAt(end)) <= 0)
            return u->UUID() + " cannot enter the terrain of " + tileText(end);
        if (endMark >= 100) return u->UUID() + " cannot stop on " + tileText(end) + ": another actor holds it";
        return tileText(end) + " is not a tile " + u->UUID() + " can move to this turn";
    }
    // The route the marking leads along is the one a person's and the computer's commands take.
    if (map.pathToTiles(LevelMap::arrowRoute(reach.arrow, local(end), s), u) == walk) return std::nullopt;
    // Any other route: steps to neighbouring tiles the marking lets the unit pass, within its
    // movement points.
    Vector3Int from = home;
    int cost = 0;
    for (size_t i = 0; i < walk.size(); ++i) {
        const Vector3Int t = walk[i];
        if (from.distance(t) != 1)
            return "step " + std::to_string(i + 1) + " of the path, from " + tileText(from) + " to " + tileText(t) +
                   ", is not to a neighbouring tile";
        const int step = movementCost(model.MMovement(), map.terrainAt(t));
        if (step <= 0) return u->UUID() + " cannot enter the terrain of " + tileText(t);
        if (i + 1 < walk.size() && markOf(t) <= 0)
            return "the path passes " + tileText(t) + ", which " + u->UUID() + " cannot pass";
        cost += step;
        from = t;
    }
    if (cost > reach.mp)
        return "the path costs " + std::to_string(cost) + " movement points, " + u->UUID() + " has " +
               std::to_string(reach.mp);
    return std::nullopt;
}

}  // namespace

Refusal LevelMap::commandRefusal(MessageType type, WarActor* u, Actor* target, const std::vector<Vector3Int>& movePaths,
                                 Vector3Int pos, SkillType skill) {
    auto& gm = GameManager::Instance();
    if (!isUnitCommand(type)) return std::string("\"") + gw::toString(type) + "\" is not a unit command";
    if (!u) return std::string("no unit");
    if (gm._isOver) return std::string("the battle is already decided");
    Player* current = gm.getCurrentPlayer();
    if (!current || u->OOwnner() != current->OOwnner())
        return u->UUID() + " does not belong to the side whose turn it is";
    if (!onMap(u)) return u->UUID() + " is not on the map (aboard a transport, or fallen)";
    if (!u->canOperator()) return u->UUID() + " has already acted this turn";
    if (movePaths.size() < 2) return std::string("the path has fewer than two tiles");
    const auto walk = walkOnMap(movePaths, u);
    if (!walk) return std::string("the path leaves the map");
    if (auto why = routeRefusal(quietReach(u), *this, u, *walk)) {
        // With fog, each side is offered routes by what it sees: a route that runs into an actor
        // of another side that side may not have seen is one it may give (the walk then stops
        // before that actor). What this device sees is not what the giving side saw (online,
        // the peer's side sees through its own fog), so such a route is judged by the part the
        // unit walks: up to the first actor of another side on it.
        if (!useFog) return why;
        const Reach othersHidden = quietReach(u, true);
        if (routeRefusal(othersHidden, *this, u, *walk)) {
            std::vector<Vector3Int> walked;
            for (const Vector3Int& t : *walk) {
                const Actor* there = gm._actorsDict.get(t);
                if (there && there != u && there->OOwnner() != u->OOwnner()) break;
                walked.push_back(t);
            }
            if (walked.size() == walk->size()) return why;
            if (!walked.empty() && routeRefusal(othersHidden, *this, u, walked)) return why;
        }
    }

    const WarActorModel& model = u->ActorModel();
    const MyRangeInt range = model.Range();
    const Vector3Int end = walk->back();
    const bool moved = end.x != u->TilePos().x || end.y != u->TilePos().y;
    if (type == MessageType::Wait) return std::nullopt;
    if (type != MessageType::Skill && model.OnlyMove() && moved)
        return u->UUID() + " cannot move and act in one turn: after moving it only waits";
    if (type == MessageType::UnLoad) {
        WarActor* cargo = model.Load() ? u->_loadWarActor : nullptr;
        if (!cargo) return u->UUID() + " carries nothing to unload";
        if (!tileOnMap(pos)) return "the unload tile " + tileText(pos) + " is not on the map";
        if (end.distance(pos) != 1) return "the unload tile " + tileText(pos) + " is not next to " + tileText(end);
        if (gm._actorsDict.contains(pos.flat())) return "the unload tile " + tileText(pos) + " is taken";
        int cost = 0;
        if (!moveAble(pos.flat(), cost, *this, cargo->ActorModel()))
            return cargo->UUID() + " cannot enter the terrain of " + tileText(pos);
        return std::nullopt;
    }
    if (type == MessageType::Skill) {
        if (!model.isHero) return u->UUID() + " is not a hero";
        if (skill == SkillType::None) return std::string("no skill chosen");
        if (u->CO() < skillCost(skill))
            return std::string(skillName(skill)) + " needs a gauge of " + std::to_string(skillCost(skill)) + ", " +
                   u->UUID() + " has " + std::to_string(u->CO());
        if (!tileOnMap(pos)) return "the skill tile " + tileText(pos) + " is not on the map";
        if (!isSkillTargetTile(model, skill, end, pos))
            return tileText(pos) + " is not a tile " + skillName(skill) + " of " + u->UUID() + " can be cast on from " +
                   tileText(end);
        return std::nullopt;
    }

    // The rest act on a target actor.
    if (!target) return std::string("no target");
    if (!onMap(target)) return target->UUID() + " is not on the map";
    const int distance = target->getDistance(end);
    switch (type) {
        case MessageType::Attack:
            if (!u->canAttack()) return u->UUID() + " cannot attack";
            if (!u->canAttack(target, AppConst::V3INTDefault, false, false, false))
                return u->UUID() + " cannot attack " + target->UUID() + " (its own side, no side, or no damage)";
            if (!range.inRange(distance))
                return target->UUID() + " is " + std::to_string(distance) + " tiles from " + tileText(end) +
                       ", out of the range " + rangeText(range) + " of " + u->UUID();
            return std::nullopt;
        case MessageType::Capture:
            if (!target->isWarBuilding()) return target->UUID() + " is not a building";
            if (!model._capture) return u->UUID() + " cannot capture";
            if (!u->canCapture(target)) {
                // The fog drawn here is this device's side's: online, the peer's unit captures
                // by its own side's sight, which this device does not see.
                const bool hiddenOnlyFromUs = gm._isOnline && target->OOwnner() == Ownner::None && gm.getMyPlayer() &&
                                              u->OOwnner() != gm.getMyPlayer()->OOwnner();
                if (!hiddenOnlyFromUs)
                    return target->UUID() + " cannot be captured (it belongs to a side, or fog hides it)";
            }
            if (!range.inRange(distance))
                return target->UUID() + " is " + std::to_string(distance) + " tiles from " + tileText(end) +
                       ", out of the reach " + rangeText(range) + " of " + u->UUID();
            return std::nullopt;
        case MessageType::Load:
            if (!target->isWarActor() || target->OOwnner() != u->OOwnner() || !target->canLoad(u))
                return target->UUID() + " is not a transport of the side that can take " + u->UUID() + " aboard";
            if (distance != 1) return target->UUID() + " is not next to " + tileText(end);
            return std::nullopt;
        case MessageType::RestoreHp: {
            if (!target->isWarBuilding() || !target->canRestoreHp(u))
                return target->UUID() + " cannot repair " + u->UUID() +
                       " (not a building of its side of the right kind, or nothing to repair)";
            if (distance != 1) return target->UUID() + " is not next to " + tileText(end);
            Player* side = u->MyPlayer();
            const int cost = side ? static_cast<WarBuilding*>(target)->getRestoryActorGold(u, side) : 0;
            if (!side || cost > side->Gold())
                return "the repair costs " + std::to_string(cost) + " gold, more than the side has";
            return std::nullopt;
        }
        default: return std::string("not a unit command");
    }
}

Refusal LevelMap::purchaseRefusal(Actor* building, const WarActorModel& model, Vector3Int pos, bool listedOnly) {
    auto& gm = GameManager::Instance();
    if (!building) return std::string("no building");
    if (gm._isOver) return std::string("the battle is already decided");
    Player* current = gm.getCurrentPlayer();
    if (!current || building->OOwnner() != current->OOwnner())
        return "\"" + building->UUID() + "\" does not belong to the side whose turn it is";
    if (!building->isWarBuilding() || !onMap(building)) return "\"" + building->UUID() + "\" is not a building";
    const std::vector<std::string> list = shopList(*building);
    if (listedOnly && std::find(list.begin(), list.end(), model._id) == list.end())
        return "\"" + building->UUID() + "\" does not produce \"" + model._id + "\" on this level";
    if (building->OperatorCnt() == 0) return "\"" + building->UUID() + "\" has already produced this turn";
    Player* side = building->MyPlayer();
    if (!side || side->Gold() < side->priceFor(model)) return "not enough gold for \"" + model._id + "\"";
    if (!tileOnMap(pos) || building->getDistance(pos) != 1 || !isPlacementTile(model, pos))
        return tileText(pos) + " is not a free tile next to the building";
    return std::nullopt;
}

void LevelMap::refuseCommand(MessageType type, const Actor* warActor, const std::string& reason) {
    const std::string line = std::string("command refused: ") + gw::toString(type) +
                             (warActor ? " by " + warActor->UUID() : "") + ": " + reason;
    Log::error(line);
    if (onCommandRefused) onCommandRefused(line);
}

}  // namespace gw
