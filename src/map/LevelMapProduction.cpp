// New units on the map: bought units placed next to their production building, scripted
// reinforcements, units handed to another side, goal tiles, and units leaving at a goal.
#include <algorithm>
#include <unordered_set>

#include "battle/GameManager.h"
#include "map/LevelMap.h"
#include "platform/Audio.h"
#include "units/UnitSounds.h"
#include "map/MoveCost.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "units/ActorTemplates.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
// The production effect: the new unit shows at its build moment, the effect goes at its end.
constexpr float kBuildEffectShow = 0.4f;
// Must stay longer than kBuildEffectShow: at this moment aniEnd destroys the object, and by then
// the build moment has to have run _cd, or the unit would stay hidden.
constexpr float kBuildEffectLength = 0.8f;
constexpr Color kGreen{0, 1, 0, 1};
const std::string kAnyUnit = "任何部队";
const std::string kAnyUnitOrBuilding = "任何部队与建筑物";
const std::string kAnyHero = "任何英雄";

// The production effect object; its build moment runs _cd, its end removes it.
class BuildAniEnd : public SceneObject {
public:
    explicit BuildAniEnd(std::function<void()> cd) : SceneObject("buildSprite"), _cd(std::move(cd)) {}
    void setBuildCD(std::function<void()> cd) { _cd = std::move(cd); }
    void onStart() override {
        // The battle serial is captured at the start and compared again when a delayed call fires.
        // A call left over from an earlier battle fails the check and returns before it touches
        // this.
        int serial = GameManager::Instance().battleSerial();
        auto alive = [serial] { return GameManager::Instance().battleSerial() == serial; };
        Scheduler::Instance().delayCall(kBuildEffectShow, [this, alive] {
            if (alive()) AniDoBuild();
        });
        Scheduler::Instance().delayCall(kBuildEffectLength, [this, alive] {
            if (alive()) aniEnd();
        });
    }
    void AniDoBuild() {
        // The callback is moved out and the field cleared before it runs, so it fires at most
        // once, and a callback that calls setBuildCD does not have its new value wiped afterwards.
        auto cd = std::move(_cd);
        _cd = nullptr;
        if (cd) cd();
    }
    void aniEnd() { destroy(); }

private:
    std::function<void()> _cd;
};

// The model a reinforcement of a type is placed by: the configuration's, else its template's.
const WarActorModel* modelOf(const std::string& id) {
    if (const WarActorModel* m = GameConfigManager::Instance().getModelById(id)) return m;
    const UnitTemplate* t = ActorTemplates::Instance().unit(id);
    return t ? &t->model : nullptr;
}
}  // namespace

// A tile takes a new unit when the building layer has no tile there, the registry has no actor
// there, and the model can move on its terrain. The position is flattened first, so all three
// tests look at the same cell.
bool LevelMap::isPlacementTile(const WarActorModel& model, Vector3Int pos) {
    pos = pos.flat();
    if (getBuildingTile(pos)) return false;
    if (GameManager::Instance()._actorsDict.contains(pos)) return false;
    return MoveAble(model, getTileType(pos));
}

// The skill of the side to move outranks the building's own type: with Hero1 and Skill2 set,
// whatever is passed in counts as an arsenal. The cast is valid because isWarBuilding is tested
// first.
BuildingModel::Base LevelMap::shopKind(const Actor& building) {
    const Player* p = GameManager::Instance().getCurrentPlayer();
    if (p && p->HHero() == Hero::Hero1 && p->Skill2()) return BuildingModel::Base::arsenal;
    return building.isWarBuilding() ? static_cast<const WarBuilding&>(building).Model()._type
                                    : BuildingModel::Base::village;
}

std::vector<std::string> LevelMap::shopList(const Actor& building) const {
    // This test has to come before shopKind, which under Hero1's second skill would answer arsenal
    // for a plain unit too.
    if (!building.isWarBuilding()) return {};
    switch (shopKind(building)) {
        case BuildingModel::Base::arsenal: return _arsenalIds;
        case BuildingModel::Base::dock: return _dockIds;
        case BuildingModel::Base::airport: return _airportIds;
        default: return {};
    }
}

// First half of buying by hand: it marks the free tiles around the selected building and waits for
// a choice, without placing anything. The address of the model is stored, so the model must
// outlive that choice. With no free neighbour it returns false and leaves _mapState as it was.
bool LevelMap::buildWarActor(const WarActorModel& warActorModel) {
    if (!_currentSelectActor || !_currentSelectActor->isWarBuilding()) return false;
    _buildWarActorModel = &warActorModel;
    bool any = false;
    operatorAround(
        _currentSelectActor->TilePos(),
        [&](Vector3Int t) {
            if (isPlacementTile(warActorModel, t)) {
                _moveTiles.push_back(addMarkTile(_moveTile, t, kGreen, Ownner::None));
                any = true;
            }
            // False for each tile, since all free neighbours are to be marked; the overload that
            // picks a tile itself returns true as soon as it has one.
            return false;
        },
        1, false);
    if (!any) return false;
    _mapState = MapState::ShowBuildTiles;
    return true;
}

// Checks the tile again itself, so callers need not have gone through the marked tiles. The
// command goes out after that check and before the unit is made; a refused tile therefore sends
// nothing. bActor must not be null, as its UUID goes into the command.
bool LevelMap::buildWarActorByPos(const WarActorModel& warActorModel, Vector3Int pos, Actor* bActor) {
    if (!isPlacementTile(warActorModel, pos)) return false;
    auto& gm = GameManager::Instance();
    if (gm.onCommand) gm.onCommand(CommandMessage{MessageType::BuildActor, bActor->UUID(), warActorModel._id, {}, pos});
    return doBuild(warActorModel, pos, bActor) != nullptr;
}

// Chooses the tile for the caller: the walk around the building just records the first free
// neighbour, and the unit is placed after the walk has ended. Returns false when no neighbour is
// free.
bool LevelMap::buildWarActorByPos(const WarActorModel& warActorModel, Actor* bActor) {
    std::optional<Vector3Int> where;
    operatorAround(
        bActor->TilePos(),
        [&](Vector3Int t) {
            if (!isPlacementTile(warActorModel, t)) return false;
            where = t;
            return true;
        },
        1, true);
    return where && buildWarActorByPos(warActorModel, *where, bActor);
}

namespace {
// Shared by both doBuild overloads. The building layer takes ownership of the new unit and the
// caller gets a plain pointer to it. The result is null when the type has no template or there is
// no building layer, so callers must test it before registering the unit with a side.
WarActor* createUnit(LevelMap& map, const std::string& id, Vector3Int pos) {
    auto made = ActorTemplates::Instance().createWarActor(id);
    if (!made || !map._tilemapBuilding) {
        Log::error("no unit template for \"" + id + "\"");
        return nullptr;
    }
    made->setPosition(map.getWorldPosByTile(pos));
    made->eulerAngles.x = AppConst::ActorDefaultRoX;
    made->setCurrentHp(100);
    made->assignUUID();
    return static_cast<WarActor*>(map._tilemapBuilding->addChild(std::move(made)));
}
}  // namespace

// Places a bought unit. It is handed to the game manager at once, and only its appearance waits
// for the effect. The caller is expected to have checked the tile, as buildWarActorByPos does.
WarActor* LevelMap::doBuild(const WarActorModel& warActorModel, Vector3Int pos, Actor* bActor) {
    WarActor* unit = createUnit(*this, warActorModel._id, pos);
    if (!unit) return nullptr;
    GameManager::Instance().buildActor(unit, bActor);
    Audio::Instance().playEffect(sounds::kPurchase);
    _lastBuildPos = pos;
    unit->setActive(false);
    auto* effect = _tilemapBuilding->createChild<BuildAniEnd>([unit] { unit->setActive(true); });
    effect->setPosition(getWorldPosByTile(pos));
    return unit;
}

// Places a scripted reinforcement. The tile asked for is a wish: findBuildPos may move it to a
// nearby free one, and from then on the found tile is used. player must not be null, because the
// unit is entered in one of its lists.
WarActor* LevelMap::doBuild(const std::string& actorId, Vector3Int pos, Player* player, int queueIdx) {
    std::optional<Vector3Int> tile = findBuildPos(pos, actorId);
    if (!tile) {
        // Never two actors on one tile: without a free tile nothing arrives.
        Log::error("no free tile near " + pos.toString() + " for a reinforcement of " + actorId);
        return nullptr;
    }
    WarActor* unit = createUnit(*this, actorId, *tile);
    if (!unit) return nullptr;
    GameManager::Instance().buildActor(unit, player);
    // queueIdx counts from 1 and 0 means no queue: a value of 3 puts the unit in attack queue 2,
    // while 0 puts it on the side's rescue list.
    if (queueIdx != 0) {
        unit->queueIdx = queueIdx - 1;
        player->addAttackUnit(unit, queueIdx - 1);
    } else {
        player->addRescue(unit);
    }
    // The unit has no action while it is hidden and gets one in the same callback that shows it,
    // so it cannot be ordered about before it is visible.
    unit->setOperatorCnt(0);
    unit->setActive(false);
    auto* effect = _tilemapBuilding->createChild<BuildAniEnd>([unit] {
        unit->setActive(true);
        unit->setOperatorCnt(1);
    });
    effect->setPosition(getWorldPosByTile(*tile));
    return unit;
}

// Looks for the free tile by growing a square around pos. R and T are exclusive ends: the first
// pass covers offsets -1 to 1, the next -2 to 2 if the map corners leave room. An unknown type has
// no model to test terrain with and gives no tile.
std::optional<Vector3Int> LevelMap::findBuildPos(Vector3Int pos, const std::string& actorId) {
    const WarActorModel* model = modelOf(actorId);
    if (!model) return std::nullopt;
    pos = pos.flat();
    if (isPlacementTile(*model, pos)) return pos;
    int L = -1, R = 2, B = -1, T = 2;
    const Vector3Int lo = _tileMapBounds[0], hi = _tileMapBounds[1];
    for (;;) {
        for (int j = L; j <= R - 1; ++j) {
            bool edge = j == L || j == R - 1;
            for (int k = B; k <= T - 1; ++k) {
                // Skips the inside of the square, which earlier passes have already tried. With
                // offsets -2 to 2, column -1 tests just rows -2 and 2, while columns -2 and 2 are
                // tested in full.
                if (!edge && k != B && k != T - 1) continue;
                Vector3Int c{pos.x + j, pos.y + k, 0};
                if (isPlacementTile(*model, c)) return c;
            }
        }
        // The offsets grow while they are inside the corners' coordinates.
        bool grew = false;
        // Each side moves by itself and stops at its own limit, so the square may become lopsided
        // near a map edge. As a pass in which no side grows returns, the loop always ends.
        if (lo.x < L) --L, grew = true;
        if (lo.y < B) --B, grew = true;
        if (R < hi.x) ++R, grew = true;
        if (T < hi.y) ++T, grew = true;
        if (!grew || (L == lo.x && B == lo.y && R == hi.x && T == hi.y)) return std::nullopt;
    }
}

void LevelMap::updateNeutral(const std::vector<Vector3Int>& vec3Ins, Ownner ownner, Ownner toOwnner) {
    auto& gm = GameManager::Instance();
    for (const Vector3Int& t : vec3Ins) {
        Actor* a = gm._actorsDict.get(t.flat());
        // Empty tiles, buildings, dead units and units of other sides are passed over. A tile
        // listed twice does no harm when the two sides differ, since after the first pass the unit
        // no longer belongs to ownner.
        if (!a || !a->isWarActor() || a->CurrentHp() <= 0 || a->OOwnner() != ownner) continue;
        auto* u = static_cast<WarActor*>(a);
        // The old side lets go of the unit before its owner changes. Either side may have no
        // Player, as the null tests allow; a unit given to such an owner loses its colour and
        // joins no list.
        if (Player* from = gm.getPlayer(ownner)) from->removeActor(u);
        u->setOOwnner(toOwnner);
        if (Player* to = gm.getPlayer(toOwnner)) {
            u->setPPlayerColor(to->PPlayerColor());
            to->addActor(u);
            to->addRescue(u);
        } else {
            u->setPPlayerColor(PlayerColor::None);
        }
        // The unit arrives without an action, so the handover does not give its new side an extra
        // move.
        u->setOperatorCnt(0);
    }
}

void LevelMap::addRescueEndTile() {
    // addMarkTile also records goal markers by tile among the movement markers; entries that
    // still name an old goal marker go with it, so no lookup meets it once it is freed.
    const std::unordered_set<const SceneObject*> old(RescueTiles.begin(), RescueTiles.end());
    std::erase_if(_moveTilesDict, [&](const auto& e) { return e.second && old.count(e.second); });
    for (SceneObject* m : RescueTiles)
        if (m) m->destroy();
    RescueTiles.clear();
    for (const Vector3Int& t : _taskTilePos)
        RescueTiles.push_back(addMarkTile(_mapTips, t, {0, 0, 0, 0}, Ownner::None));
}

namespace {
// Both "any unit" wordings match alike, because u is a unit anyway. The "any hero" wording counts
// only when heroCounts is set, which getThroughPos does and rescueActor does not; otherwise the id
// must be equal.
bool matchesUnit(WarActor* u, const std::string& unitId, bool heroCounts) {
    if (heroCounts && u->ActorModel().isHero && unitId == kAnyHero) return true;
    return unitId == kAnyUnit || unitId == kAnyUnitOrBuilding || unitId == u->getId();
}
}  // namespace

// Tells whether the selected unit's last move crossed one of the tiles, not just whether it ended
// there.
bool LevelMap::getThroughPos(const std::vector<Vector3Int>& vec3Ins, const std::string& unitId) {
    if (!_currentSelectActor || !_currentSelectActor->isWarActor()) return false;
    if (!matchesUnit(static_cast<WarActor*>(_currentSelectActor), unitId, true)) return false;
    bool through = false;
    if (!_movePaths.empty() && _oldTilePos != AppConst::V3INTDefault) {
        const Vector3Int last = _movePaths.back();
        for (const Vector3Int& t : vec3Ins) {
            for (const Vector3Int& e : _movePaths) {
                // Shifts the path so that its last entry falls on _oldTilePos. For the path (0,0),
                // (1,0), (2,0) and an old tile of (5,3), the tiles tested are (3,3), (4,3) and
                // (5,3).
                Vector3Int p = e - last + _oldTilePos;
                if (p.x == t.x && p.y == t.y) through = true;
            }
        }
    }
    // The move is used up once it has been tested, hit or miss: a second call for the same move
    // returns false.
    _oldTilePos = AppConst::V3INTDefault;
    return through;
}

void LevelMap::rescueActor(const std::vector<Vector3Int>& vec3Ins, Player* player, const std::string& unitId) {
    auto& gm = GameManager::Instance();
    auto onGoal = [&](Actor* a) {
        return std::any_of(vec3Ins.begin(), vec3Ins.end(), [&](const Vector3Int& t) { return a->equalTile(t); });
    };
    // A player passed in takes precedence over the unit's own side. The unit comes off the rescue
    // list before rescueActorDir deals with it.
    auto leave = [&](WarActor* u) {
        if (Player* side = player ? player : u->MyPlayer()) side->removeRescue(u);
        gm.rescueActorDir(u, 0);
    };
    if (_currentSelectActor && _currentSelectActor->isWarActor()) {
        auto* u = static_cast<WarActor*>(_currentSelectActor);
        // A selected unit of the wrong type ends the whole call, so the unloaded unit below is
        // reached only when the selected one matched or is not a unit.
        if (!matchesUnit(u, unitId, false)) return;
        if (onGoal(u)) leave(u);
    }
    if (_currentUnLoadActor && _currentUnLoadActor->isWarActor()) {
        auto* u = static_cast<WarActor*>(_currentUnLoadActor);
        if (onGoal(u)) leave(u);
    }
    _currentUnLoadActor = nullptr;
}

}  // namespace gw
