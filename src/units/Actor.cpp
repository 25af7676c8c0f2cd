/*
 * Holds the state changes of an actor: its map and tile, its side, the operator count and the hit
 * points, plus the tests that sort type ids into families. Setters store the new value first and
 * then call a virtual hook such as updateHpUI(), so an override sees the finished state. Tile and
 * side changes are passed on to ActorWorld, which keeps the tile registry and the hero lists. The
 * order of calls matters: a unit needs its model before it gets a side, and its first tile comes
 * from setLevelMap(), which leaves the registry alone.
 */
#include "units/Actor.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/Utils.h"
#include "platform/TileLayer.h"
#include "platform/Log.h"
#include "units/ActorWorld.h"
#include "units/WarActor.h"

namespace gw {

std::function<void(Actor*)> Actor::onCreated;

Actor::Actor() { tag = "actor"; }
Actor::~Actor() = default;

// The prefix is whatever the virtual getId() returns at this moment, so the type must be set
// before the key is taken.
void Actor::assignUUID() { _uuidKey = Utils::genUUID(getId()); }

void Actor::setSelected(bool flag) { Log::info("setSelected " + std::string(flag ? "true" : "false")); }

void Actor::setLevelMap(LevelMap* levelMap) {
    _levelMap = levelMap;
    updateTilePos(position(), true);
}

void Actor::updateTilePos(Vector3 newPos, bool init) {
    // The old tile is kept before the new one is computed, because changeActorPos() needs both.
    // Without a map or a building layer the tile stays as it was.
    _oldTilePos = _tilePos;
    auto& world = ActorWorld::get();
    if (_levelMap && world.buildingLayer(_levelMap)) _tilePos = world.buildingLayer(_levelMap)->worldToCell(newPos);
    if (!init) world.changeActorPos(this, _oldTilePos, _tilePos);
}

void Actor::setMyPlayer(Player* player) {
    _player = player;
    if (player && isWarActor()) {
        auto* unit = static_cast<WarActor*>(this);
        // isHero is read from the model here, so setting the model after the side would leave the
        // hero off the list. A null player adds nothing.
        if (unit->ActorModel().isHero) ActorWorld::get().addHero(player, unit);
    }
}

void Actor::setOperatorCnt(int v) {
    // An unchanged count returns early, so the UI hook runs on real changes only.
    if (v == _operatorCNT) return;
    _operatorCNT = v;
    updateOperatorStateUI();
}

void Actor::setCurrentHp(float v) {
    if (v == _currentHp) return;
    float prev = _currentHp;
    // _oldHp takes the value before the change, and _currentHp is then held between 0 and FullHp:
    // 12 hit points minus 30 gives -18, stored as 0.
    _oldHp = _currentHp;
    _currentHp = v;
    if (v <= 0) {
        _currentHp = 0;
    } else if (v > AppConst::FullHp) {
        _currentHp = AppConst::FullHp;
        // -1 means that hit points were never set. A first value above the maximum then makes old
        // and current equal, so no change shows between them.
        if (prev == -1) _oldHp = AppConst::FullHp;
    }
    updateHpUI();
}

namespace {
template <size_t N>
bool idIn(const std::string& id, const std::array<std::string_view, N>& ids) {
    // Whole ids are compared, so the empty id of a plain Actor belongs to no family.
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
constexpr std::array<std::string_view, 6> kAircraft{"200001", "200002", "200003", "200004", "200005", "200006"};
constexpr std::array<std::string_view, 11> kVehicle{"100001", "100002", "100003", "100005", "100007", "100008",
                                                    "100009", "100010", "100011", "100012", "100013"};
constexpr std::array<std::string_view, 6> kShip{"300001", "300002", "300003", "300004", "300005", "300006"};
constexpr std::array<std::string_view, 2> kSoldiers{"100004", "100006"};
// This list cuts across the others: 100001 is also a vehicle, 200001 also an aircraft, and the
// 4000 ids appear here alone.
constexpr std::array<std::string_view, 15> kJinZhan{"100001", "100004", "100005", "100006", "100011",
                                                    "100013", "200001", "200003", "200004", "300004",
                                                    "300006", "400001", "400002", "400003", "400004"};
}  // namespace

bool Actor::isAircraft() { return idIn(getId(), kAircraft); }
bool Actor::isVehicle() { return idIn(getId(), kVehicle); }
bool Actor::isShip() { return idIn(getId(), kShip); }
bool Actor::isSoldiers() { return idIn(getId(), kSoldiers); }
bool Actor::isJinZhan() { return idIn(getId(), kJinZhan); }

}  // namespace gw
