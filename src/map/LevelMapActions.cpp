// Unit commands on the map: walk a path, then wait, attack, capture, board, unload, get
// repaired or use a skill. Every command, from touch input, the computer or the online peer,
// ends in the executor here.
#include "battle/GameManager.h"
#include "common/Saturate.h"
#include "map/LevelMap.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "units/UnitSounds.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

// Turns a chosen unit command into a checked walk followed by its action. The menu side works in
// two phases: a call with isShow marks the possible targets and sets _mapState, and a later call
// passes the chosen TargetActor to movePlayer. From there control runs through moveActor to
// moveActorFromNet, which may refuse the command, trims the walk, and hands moveTo a closure that
// performs the action on arrival. Paths are stored backwards, with the unit's start as the last
// entry, and a command needs at least two entries to walk. Input is switched off through _isTouch
// while a command runs and must be handed back by the callback, by the strike, or by the refusal
// branch.
void LevelMap::setIsTouch(bool v) {
    _isTouch = v;
    if (v) GameManager::Instance().updateTrigger();  // the task display and scripting check
}

namespace {
// Entry i of a path re-based on the unit's tile, in wide numbers (a made-up path may hold any).
std::pair<long long, long long> rebased(const std::vector<Vector3Int>& movePaths, size_t i, Vector3Int unitTile) {
    // The last entry is the start of the path, so every other entry becomes an offset from it.
    // With a path (5,3),(4,3),(3,3) and the unit on (10,7), entry 0 gives (12,7). Widening before
    // the subtraction keeps extreme coordinates from overflowing int.
    const Vector3Int start = movePaths.back();
    return {static_cast<long long>(movePaths[i].x) - start.x + unitTile.x,
            static_cast<long long>(movePaths[i].y) - start.y + unitTile.y};
}
}  // namespace

// Gives the tiles in walking order, without the start tile. The path (5,3),(4,3),(3,3) for a unit
// on (3,3) becomes (4,3),(5,3). A path with fewer than two entries gives an empty list.
std::vector<Vector3Int> LevelMap::pathToTiles(const std::vector<Vector3Int>& movePaths,
                                              const WarActor* warActor) const {
    std::vector<Vector3Int> tiles;
    if (movePaths.size() < 2) return tiles;
    // Starts at the entry before the last and counts down to 0. The decrement inside the condition
    // lets an unsigned index stop cleanly after 0.
    for (size_t i = movePaths.size() - 1; i-- > 0;) {
        const auto [x, y] = rebased(movePaths, i, warActor->TilePos());
        tiles.push_back({clampToInt(x), clampToInt(y), 0});
    }
    return tiles;
}

// Like pathToTiles, but gives nullopt as soon as one tile lies off the map. The test uses the wide
// numbers, because clamping first would change the values being judged. An empty or one-entry path
// passes and gives an empty list, so callers must tell "no steps" from "not allowed".
std::optional<std::vector<Vector3Int>> LevelMap::walkOnMap(const std::vector<Vector3Int>& movePaths,
                                                           const WarActor* warActor) const {
    for (size_t i = 0; i + 1 < movePaths.size(); ++i) {
        const auto [x, y] = rebased(movePaths, i, warActor->TilePos());
        if (!tileOnMap(x, y)) return std::nullopt;
    }
    return pathToTiles(movePaths, warActor);
}

// Runs one command on this device: check, report to onCommand, walk, then act. It returns the
// reason when refused and nullopt when the walk was started. It does not call sendCommand itself;
// moveActor adds that step, so calling this directly runs a command without passing it on.
std::optional<std::string> LevelMap::moveActorFromNet(MessageType type, WarActor* warActor, Actor* targetActor,
                                                      const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                                      std::function<void()> cb) {
    // The check comes before anything is changed or reported. On refusal cb still runs, and before
    // this returns, so a caller waiting on cb is released in either case.
    if (auto why = commandRefusal(type, warActor, targetActor, movePaths, targetPos, _skillType)) {
        refuseCommand(type, warActor, *why);
        if (cb) cb();
        return why;
    }
    auto& gm = GameManager::Instance();
    if (gm.onCommand) {
        CommandMessage c{type, warActor->UUID(), targetActor ? targetActor->UUID() : std::string(), movePaths,
                         targetPos};
        // Only Skill commands carry a skill name, and any type other than Skill1 is reported as
        // Skill2.
        if (type == MessageType::Skill) c.skill = _skillType == SkillType::Skill1 ? "Skill1" : "Skill2";
        gm.onCommand(c);
    }
    warActor->setSelected(false);
    std::vector<Vector3Int> tiles;
    std::vector<Vector3> worlds;
    for (const Vector3Int& t : pathToTiles(movePaths, warActor)) {
        // Under fog, the walk stops short of the first tile held by another owner's actor, even in
        // mid-path: with tiles A, B, C and such an actor on B, it ends on A. Actors of the same
        // owner do not cut the walk here; the loop below only deals with them on the final tile.
        if (useFog) {
            Actor* there = gm._actorsDict.get(t);
            if (there && there != warActor && there->OOwnner() != warActor->OOwnner()) break;
        }
        tiles.push_back(t);
        worlds.push_back(getWorldPosByTile(t));
    }
    // A walk never ends on a tile another actor holds (a stale or hostile path): it stops on
    // the last free tile before it.
    while (!tiles.empty()) {
        Actor* there = gm._actorsDict.get(tiles.back());
        if (!there || there == warActor) break;
        // tiles and worlds describe the same steps by index, so they must shrink together.
        tiles.pop_back();
        worlds.pop_back();
    }
    // Counted from the full path, not from the trimmed tiles: a path of 5 entries gives 4 even if
    // the walk was cut after 2.
    int steps = static_cast<int>(movePaths.size()) - 1;
    // Runs when the walk is over, so the action starts from the tile actually reached. It holds
    // plain pointers to both actors, which must stay alive until then.
    auto done = [this, type, warActor, targetActor, targetPos, cb = std::move(cb)] {
        auto& g = GameManager::Instance();
        switch (type) {
            case MessageType::Attack:
                if (targetActor) {
                    // The exchange ends the command: cb runs when everything has been shown.
                    warActor->attack(targetActor, cb);
                    return;
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Load:
                if (targetActor && targetActor->isWarActor()) {
                    auto* transport = static_cast<WarActor*>(targetActor);
                    // On the carried unit this field names its transport, while unLoad() below
                    // reads the same field on a transport to find its cargo. The carried unit then
                    // leaves the actor list until the UnLoad case adds it back.
                    warActor->_loadWarActor = transport;
                    transport->load(warActor);
                    g.removeaddActorToActors(warActor);
                    Audio::Instance().playEffect(sounds::kLoad);
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Wait: warActor->setOperatorCnt(0); break;
            case MessageType::UnLoad:
                if (WarActor* cargo = warActor->unLoad()) {
                    _currentUnLoadActor = cargo;
                    // The position is set first because updateTilePos is given that position, and
                    // the cargo joins the actor list only once its tile is up to date.
                    cargo->setPosition(getWorldPosByTile(targetPos));
                    cargo->updateTilePos(cargo->position(), true);
                    g.addActorToActors(cargo);
                    Audio::Instance().playEffect(sounds::kUnload);
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Capture:
                // A target that is not a building leaves the command without its action.
                if (targetActor && targetActor->isWarBuilding()) {
                    Audio::Instance().playEffect(sounds::kCapture);
                    warActor->capture(static_cast<WarBuilding*>(targetActor));
                }
                break;
            case MessageType::RestoreHp:
                if (targetActor && targetActor->isWarBuilding() && warActor->MyPlayer()) {
                    Audio::Instance().playEffect(sounds::kRepair);
                    static_cast<WarBuilding*>(targetActor)->restoryActorHp(warActor, warActor->MyPlayer(), false);
                    warActor->MyPlayer()->notifyUpdateUI();
                }
                warActor->setOperatorCnt(0);
                break;
            case MessageType::Skill:
                useSkill(_skillType, targetPos, warActor);
                cancelTiles();
                break;
            default: break;
        }
        if (cb) cb();
    };
    warActor->moveTo(steps, tiles, worlds, std::move(done));
    return std::nullopt;
}

}  // namespace gw

namespace gw {

namespace {
constexpr Color kNoTint{0, 0, 0, 0};
constexpr Color kGreen{0, 1, 0, 1};
// The four neighbours in the order capture marking visits them.
constexpr Vector3Int kCaptureOrder[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
// The order repair looks for a building.
constexpr Vector3Int kRepairOrder[] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};

// Gives null both for no selection and for a selected actor that is not a unit, so one null test
// in the callers covers both. The cast relies on the isWarActor check before it.
WarActor* selectedUnit(Actor* a) { return a && a->isWarActor() ? static_cast<WarActor*>(a) : nullptr; }
}  // namespace

// Marks the tiles and enters the given state, or Idle when there is nothing to pick. Marks are
// added to _moveTiles, not replaced.
void LevelMap::showTargets(const std::vector<Vector3Int>& tiles, MapState state) {
    setIsTouch(true);
    for (const Vector3Int& t : tiles) _moveTiles.push_back(addMarkTile(_attackSprite, t, kNoTint, Ownner::None));
    _mapState = tiles.empty() ? MapState::Idle : state;
}

// Second phase shared by attack, capture and load. The caller must have made sure that
// _currentSelectActor is set. An unfit target issues no command, but the marks are still removed
// and the state returns to Idle.
void LevelMap::runTargetCommand(MessageType type, bool targetFits) {
    if (targetFits) movePlayer(type, _currentSelectActor->TargetActor);
    removeAllMoveTiles();
    _mapState = MapState::Idle;
}

// With isShow, marks the enemies that can be hit; otherwise strikes the unit's TargetActor.
void LevelMap::attack(bool isShow) {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit) return;
    if (isShow) {
        std::vector<Vector3Int> tiles;
        const MyRangeInt range = unit->ActorModel().Range();
        for (const auto& [tile, target] : _foundEnemysDict) {
            if (!target || !unit->canAttack(target, AppConst::V3INTDefault, false, false, false)) continue;
            // Distance is measured to the selected tile, not to the tile the unit stands on now,
            // so the marks fit a strike made after the walk.
            if (range.inRange(target->getDistance(_currentSelectTilePos))) tiles.push_back(tile);
        }
        showTargets(tiles, MapState::Attack);
        return;
    }
    if (unit->ActorModel().OnlyMove()) {
        // A unit that cannot move and fire strikes from where it stands: a command whose walk
        // stays on its tile, run by the executor like every other, so it is checked, logged and
        // goes to the other device of an online battle as well.
        if (Actor* target = unit->TargetActor) {
            // Two equal entries satisfy movePlayer's need for more than one. The walk becomes just
            // the unit's own tile, which the occupied-tile loop keeps because the actor found
            // there is the unit itself.
            _movePaths = {unit->TilePos(), unit->TilePos()};
            movePlayer(MessageType::Attack, target);
        }
        removeAllMoveTiles();
        _mapState = MapState::Idle;
        return;
    }
    runTargetCommand(MessageType::Attack, true);
}

// With isShow, marks those of the four tiles next to the selected one that hold something to
// capture. Otherwise the command goes out only if TargetActor is a building, which the executor's
// cast to WarBuilding also requires.
void LevelMap::capture(bool isShow) {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit) return;
    if (isShow) {
        std::vector<Vector3Int> tiles;
        for (const Vector3Int& d : kCaptureOrder)
            if (GameManager::Instance().getCapatureActorByTile(_currentSelectTilePos + d))
                tiles.push_back(_currentSelectTilePos + d);
        showTargets(tiles, MapState::Capture);
        return;
    }
    runTargetCommand(MessageType::Capture, unit->TargetActor && unit->TargetActor->isWarBuilding());
}

// Same two phases as capture, with transports around the selected tile as targets; the command
// needs a TargetActor that is a unit.
void LevelMap::load(bool isShow) {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit) return;
    if (isShow) {
        std::vector<Vector3Int> tiles;
        operatorAround(
            _currentSelectTilePos,
            [&](Vector3Int t) {
                if (GameManager::Instance().getLoadActorByTile(unit, t)) tiles.push_back(t);
                return false;
            },
            1, false);
        showTargets(tiles, MapState::Load);
        return;
    }
    runTargetCommand(MessageType::Load, unit->TargetActor && unit->TargetActor->isWarActor());
}

// Only marks where the cargo could be put down and enters UnLoad. The drop itself happens in the
// executor's UnLoad case, on the targetPos of the command. Without cargo nothing changes, not even
// the state.
void LevelMap::unLoad() {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit || !unit->_loadWarActor) return;
    WarActor* cargo = unit->_loadWarActor;
    bool any = false;
    auto& gm = GameManager::Instance();
    operatorAround(
        _currentSelectTilePos,
        [&](Vector3Int t) {
            int cost = 0;
            if (gm.getActorByTile(t) || _moveTilesDict.count(t)) return false;
            // Set before moveAble is asked, so that the cargo is tested against this map.
            cargo->_levelMap = this;
            if (!cargo->moveAble(t, cost)) return false;
            _moveTiles.push_back(addMarkTile(_moveTile, t, kGreen, Ownner::None));
            any = true;
            return false;
        },
        1, false);
    _mapState = any ? MapState::UnLoad : MapState::Idle;
}

// Needs no target choice: it looks around the selected tile in kRepairOrder and repairs at the
// first building found. If the building below cannot restore the unit, one above is not tried, and
// the state goes to Idle.
void LevelMap::recoverHp() {
    removeAllMoveTiles();
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit || !tileInBounds(_currentSelectTilePos)) {
        _mapState = MapState::Idle;
        return;
    }
    auto& gm = GameManager::Instance();
    for (const Vector3Int& d : kRepairOrder) {
        Actor* a = gm.getActorByTile(_currentSelectTilePos + d);
        if (!a || !a->isWarBuilding()) continue;
        if (a->canRestoreHp(unit)) {
            unit->TargetActor = a;
            movePlayer(MessageType::RestoreHp, a);
            cancelTiles();
            return;
        }
        break;  // only the first building counts
    }
    _mapState = MapState::Idle;
}

// Gives the repair price at the unit's current target, or 0 when there is no unit, no building as
// target or no owning player.
int LevelMap::getRestoryActorGold() {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (!unit || !unit->TargetActor || !unit->TargetActor->isWarBuilding() || !unit->MyPlayer()) return 0;
    return static_cast<WarBuilding*>(unit->TargetActor)->getRestoryActorGold(unit, unit->MyPlayer());
}

// Starts a command against an actor for the selected unit along _movePaths. With no unit or fewer
// than two path entries, only the marks are removed and cb is not called.
void LevelMap::movePlayer(MessageType type, Actor* targetActor, std::function<void()> cb) {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (unit && _movePaths.size() > 1) {
        _isTouch = false;
        _oldTilePos = unit->TilePos();
        updateCrit(type, unit, &_movePaths);
        _mapState = MapState::PlayerMomving;
        // A copy, so the path handed to the command does not change if _movePaths is altered while
        // it runs.
        auto path = _movePaths;
        const auto refused = moveActor(
            type, unit, targetActor, path, _currentSelectTilePos,
            [this, type, cb = std::move(cb)] {
                _mapState = MapState::Idle;
                // A given cb takes over handing input back. Without one, every type but Attack
                // does so here.
                if (cb)
                    cb();
                else if (type != MessageType::Attack)
                    setIsTouch(true);
                // Cleared last, so that cb can still read the selected actor.
                _currentSelectActor = nullptr;
            },
            false);
        if (refused && !_isTouch) setIsTouch(true);  // no strike will hand input back
    }
    removeAllMoveTiles();
}

// The variant for commands aimed at a tile. Without cb, only UnLoad gets input back from the
// callback. The selection is cleared as soon as the command has been issued, not when the walk
// ends.
void LevelMap::movePlayer(MessageType type, Vector3Int targetPos, std::function<void()> cb) {
    WarActor* unit = selectedUnit(_currentSelectActor);
    if (unit && _movePaths.size() > 1) {
        _isTouch = false;
        _oldTilePos = unit->TilePos();
        _mapState = MapState::PlayerMomving;
        auto path = _movePaths;
        const auto refused = moveActor(
            type, unit, nullptr, path, targetPos,
            [this, type, cb = std::move(cb)] {
                _mapState = MapState::Idle;
                if (cb)
                    cb();
                else if (type == MessageType::UnLoad)
                    setIsTouch(true);
            },
            false);
        if (refused && !_isTouch) setIsTouch(true);  // nothing will hand input back
        _currentSelectActor = nullptr;
    }
    removeAllMoveTiles();
}

// Runs a command here and, if it was not refused, passes it to sendCommand. An empty path runs cb
// at once and returns nullopt, so that result does not prove that a command was carried out.
std::optional<std::string> LevelMap::moveActor(MessageType type, WarActor* warActor, Actor* targetActor,
                                               const std::vector<Vector3Int>& movePaths, Vector3Int targetPos,
                                               std::function<void()> cb, bool toNet) {
    (void)toNet;
    if (movePaths.empty()) {
        if (cb) cb();
        return std::nullopt;
    }
    auto refused = moveActorFromNet(type, warActor, targetActor, movePaths, targetPos, std::move(cb));
    if (!refused && sendCommand) sendCommand(type, warActor, targetActor, movePaths, targetPos);
    return refused;
}

// Walks the unit along _movePaths with no action at the end. It does not go through
// commandRefusal, the fog stop or the occupied-tile trimming, and it reports to neither onCommand
// nor sendCommand. With no unit or too short a path it returns without calling cb.
void LevelMap::moveActor(WarActor* warActor, std::function<void()> cb) {
    if (!warActor || _movePaths.size() < 2) return;
    warActor->setSelected(false);
    std::vector<Vector3Int> tiles = pathToTiles(_movePaths, warActor);
    std::vector<Vector3> worlds;
    worlds.reserve(tiles.size());
    for (const Vector3Int& t : tiles) worlds.push_back(getWorldPosByTile(t));
    warActor->moveTo(static_cast<int>(_movePaths.size()) - 1, tiles, worlds, std::move(cb));
}

// Codes are 0 for +x, 1 for +y, 2 for -x and 3 for -y. A difference in x wins over one in y, so
// (2,2) to (3,5) gives 0; equal tiles also give 0.
int LevelMap::getDirection(Vector3Int from, Vector3Int to) {
    if (to.x > from.x) return 0;
    if (to.x < from.x) return 2;
    if (to.y > from.y) return 1;
    if (to.y < from.y) return 3;
    return 0;
}

}  // namespace gw
