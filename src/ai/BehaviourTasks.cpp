#include "ai/BehaviourTasks.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "ai/AIPlayer.h"
#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "map/LevelMap.h"
#include "platform/BehaviourTree.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

using bt::SharedVariable;
using bt::TaskStatus;
using Var = SharedVariable::Type;
using Base = BuildingModel::Base;

// A hero this hurt counts as in danger.
constexpr float kHeroLowHp = 45.0f;
// A hero found by this many enemies' markings counts as in danger.
constexpr size_t kHeroThreats = 3;
// Distances below this count when looking for the nearest building.
constexpr int kFarAway = 99999;
// The first kept distance of a capture or repair tile.
constexpr int kFirstTileDistance = 100;

GameManager& gm() { return GameManager::Instance(); }

// The actor a scene object is, when it is still in play (a shared variable may name one that
// has left the battle since; nothing is read through it before this check).
Actor* liveActor(SceneObject* object) {
    if (!object) return nullptr;
    Actor* found = nullptr;
    gm()._actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (static_cast<SceneObject*>(a) == object) found = a;
    });
    return found;
}

AIPlayer* currentAI() {
    Player* p = gm().getCurrentPlayer();
    return p && p->isAI() ? static_cast<AIPlayer*>(p) : nullptr;
}

bool isHeroActor(Actor* a) { return a->isWarActor() && static_cast<WarActor*>(a)->ActorModel().isHero; }
bool isCastle(Actor* a) { return a->isWarBuilding() && static_cast<WarBuilding*>(a)->Model()._type == Base::castle; }

long long squaredDistance(Vector3Int a, Vector3Int b) {
    const long long dx = static_cast<long long>(a.x) - b.x, dy = static_cast<long long>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// The marking grid offset of a tile for the unit the grid was marked for.
Vector3Int offsetOf(const LevelMap::Grid<int>& marks, const WarActor* u, Vector3Int tile) {
    return {tile.x - u->TilePos().x + marks.width / 2, tile.y - u->TilePos().y + marks.height / 2, 0};
}

bool reachable(const LevelMap& map, const WarActor* u, Vector3Int tile) {
    const auto& marks = map.MapMarks();
    const Vector3Int off = offsetOf(marks, u, tile);
    if (!marks.contains(off.x, off.y)) return false;
    const int m = marks.at(off);
    return m >= 1 && m <= 99;
}

// The tile the unit would strike or march toward when nothing is named: the first actor of the
// battle it could attack or capture; the no-tile marker when there is none.
Vector3Int anyOtherActorTile(WarActor* u) {
    Actor* other = gm().getAnyOtherActor(u);
    return other ? other->TilePos() : AppConst::V3INTDefault;
}

// The reachable tile of the unit's marking nearest the position (squared distance; the first
// in grid order on ties); none when no tile is reachable.
std::optional<Vector3Int> nearestReachable(LevelMap& map, WarActor* u, Vector3Int target) {
    const auto& marks = map.MapMarks();
    std::optional<Vector3Int> best;
    long long bestD = 0;
    for (int i = 0; i < marks.width; ++i)
        for (int j = 0; j < marks.height; ++j) {
            const int m = marks.at(i, j);
            if (m < 1 || m > 99) continue;
            const Vector3Int t{i + u->TilePos().x - marks.width / 2, j + u->TilePos().y - marks.height / 2, 0};
            const long long d = squaredDistance(t, target);
            if (!best || d < bestD) {
                best = t;
                bestD = d;
            }
        }
    return best;
}

// Reachable tiles on the rings from..to around a centre, in ring order.
std::vector<Vector3Int> ringTiles(LevelMap& map, WarActor* u, Vector3Int centre, int from, int to) {
    std::vector<Vector3Int> out;
    for (int r = from; r <= to; ++r)
        map.operatorAround(
            centre,
            [&](Vector3Int p) {
                if (reachable(map, u, p)) out.push_back(p);
                return false;
            },
            r, false);
    return out;
}

// Greatest terrain defence first, then nearest to the unit.
void sortByCover(std::vector<Vector3Int>& tiles, WarActor* u) {
    std::stable_sort(tiles.begin(), tiles.end(), [u](Vector3Int a, Vector3Int b) {
        const int da = u->dtr(a), db = u->dtr(b);
        if (da != db) return da > db;
        return AIPlayer::ddistance(a, u->TilePos()) < AIPlayer::ddistance(b, u->TilePos());
    });
}

// The first tile, replaced by a later one that is nearer the unit than the nearest distance noted
// so far (100 before any; the first tile notes none), or gives the unit more cover than the kept
// tile.
std::optional<Vector3Int> nearOrCovered(const std::vector<Vector3Int>& tiles, WarActor* u) {
    std::optional<Vector3Int> kept;
    int minDistance = kFirstTileDistance;
    for (Vector3Int p : tiles) {
        if (!kept) {
            kept = p;
            continue;
        }
        const int d = AIPlayer::ddistance(p, u->TilePos());
        if (d < minDistance) {
            minDistance = d;
            kept = p;
        } else if (u->dtr(p) > u->dtr(*kept)) {
            kept = p;
        }
    }
    return kept;
}

// The command the unit can really give along the path: the wanted action, or waiting at the end
// of the walk when the rules refuse the action there (or a hidden enemy stands on the way); none
// when even the walk is refused.
std::optional<MessageType> legalAction(MessageType type, WarActor* u, Actor* target,
                                       const std::vector<Vector3Int>& path, Vector3Int tile) {
    LevelMap* map = u->LvMap() ? u->LvMap() : gm()._levelMap;
    if (type != MessageType::Wait && map->UseFog()) {
        for (const Vector3Int& t : map->pathToTiles(path, u)) {
            Actor* there = gm()._actorsDict.get(t);
            if (there && there != u && there->OOwnner() != u->OOwnner()) {
                type = MessageType::Wait;
                break;
            }
        }
    }
    using Skill = LevelMap::SkillType;
    if (type != MessageType::Wait && map->commandRefusal(type, u, target, path, tile, Skill::None))
        type = MessageType::Wait;
    if (type == MessageType::Wait && map->commandRefusal(type, u, nullptr, path, tile, Skill::None)) return {};
    return type;
}

// Buys a unit of the model at the building: placed on the first free tile next to it; the
// building has acted, the side pays and the interface is told. False when no tile is free.
bool buyAt(WarBuilding* b, const WarActorModel& model, Player* side) {
    LevelMap* map = gm()._levelMap;
    if (!map || !side) return false;
    if (!map->buildWarActorByPos(model, b)) return false;
    b->setOperatorCnt(0);
    side->buildActor(model);  // pays and sends main_ui_update
    if (map->sendBuildActor) map->sendBuildActor(b, model._id, map->_lastBuildPos);
    AIPlayer::notifyCommandDone();
    return true;
}

// The unit types a building may buy now: its list without transports, at most the side's gold.
std::vector<const WarActorModel*> affordable(WarBuilding* b, const Player& side) {
    std::vector<const WarActorModel*> out;
    for (const std::string& id : b->getBuildingList()) {
        const WarActorModel* m = GameConfigManager::Instance().getModelById(id);
        if (m && !m->_load && m->_price <= side.Gold()) out.push_back(m);
    }
    return out;
}

// Shuffles the candidates and buys the first that can be placed.
bool buyOneOf(WarBuilding* b, std::vector<const WarActorModel*> candidates, Player* side) {
    Random::Instance().shuffle(candidates);
    for (const WarActorModel* m : candidates)
        if (buyAt(b, *m, side)) return true;
    return false;
}

// ---------------------------------------------------------------- task bases

// A task of one actor's tree: the actor is taken when the tree is loaded.
class ActorTask : public bt::Task {
public:
    void initialise() override { _aiActor = dynamic_cast<Actor*>(owner()); }

protected:
    Actor* _aiActor = nullptr;
    WarActor* unit() const { return _aiActor && _aiActor->isWarActor() ? static_cast<WarActor*>(_aiActor) : nullptr; }
    WarBuilding* building() const {
        return _aiActor && _aiActor->isWarBuilding() ? static_cast<WarBuilding*>(_aiActor) : nullptr;
    }
    Actor* sharedActor(const std::string& field) const {
        SharedVariable* v = shared(field);
        return v ? liveActor(v->object) : nullptr;
    }
    void setShared(const std::string& field, Actor* a) const {
        if (SharedVariable* v = shared(field)) v->object = a;
    }
};

class Conditional : public ActorTask {
public:
    bool isConditional() const override { return true; }
    TaskStatus update() override { return test() ? TaskStatus::Success : TaskStatus::Failure; }

protected:
    virtual bool test() = 0;
};

// A task that walks its unit (and then, maybe, acts): Running while the walk and its action
// last, Success once at the end, then it starts afresh.
class MovingTask : public ActorTask {
public:
    TaskStatus update() override {
        if (_running == 1) return TaskStatus::Running;
        if (_running == 2) {
            _running = 0;
            return TaskStatus::Success;
        }
        WarActor* u = unit();
        if (!u || !u->LvMap()) return TaskStatus::Failure;
        return begin(*u->LvMap(), u);
    }
    int running() const { return _running; }

protected:
    // Chooses and starts the move: Running once started (through go), else the task's answer.
    virtual TaskStatus begin(LevelMap& map, WarActor* u) = 0;

    // Walks the unit to the tile and gives the command there; after it the unit has acted and
    // `line` is logged. Running when started; Failure when there is no path or no legal command.
    TaskStatus go(MessageType type, WarActor* u, Actor* target, Vector3Int tile, const char* line,
                  bool logBefore = false) {
        LevelMap& map = *u->LvMap();
        const std::vector<Vector3Int> path = map.getPathNew(tile, u);
        if (path.empty()) return TaskStatus::Failure;
        auto legal = legalAction(type, u, target, path, tile);
        if (!legal) return TaskStatus::Failure;
        if (logBefore && line) Log::info(line);
        map.updateCrit(*legal, u, &path);
        map._oldTilePos = u->TilePos();
        _running = 1;
        std::weak_ptr<int> alive = _alive;
        auto fired = std::make_shared<bool>(false);
        const int serial = gm().battleSerial();
        const MessageType done = *legal;
        map.moveActor(
            *legal, u, target, path, tile,
            [this, alive, fired, serial, u, line, logBefore, done] {
                if (*fired) return;  // once per command
                *fired = true;
                if (alive.expired() || gm().battleSerial() != serial) return;
                // The unit may have fallen in its own attack: touched only while it is in play.
                if (liveActor(u) && u->OperatorCnt() != 0 && done == MessageType::Wait) {
                    AIPlayer::stopActing(u);
                    u->setOperatorCnt(0);
                }
                if (!logBefore && line) Log::info(line);
                AIPlayer::notifyCommandDone();
                _running = 2;
            },
            true);
        return TaskStatus::Running;
    }

    int _running = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// ---------------------------------------------------------------- conditionals

class CanBuildCaptureActor : public Conditional {
    bool test() override { return building() && building()->Model()._type == Base::arsenal; }
};

class HasNoCaptureActor : public Conditional {
    bool test() override {
        Player* side = gm().getCurrentPlayer();
        if (!side) return false;
        for (const auto& [id, list] : side->Actors())
            for (Actor* a : list)
                if (a->isWarActor() && static_cast<WarActor*>(a)->ActorModel()._capture) return true;
        return false;
    }
};

class HasUnCaptureBuildings : public Conditional {
    bool test() override { return !gm().getNeutralBuilding().empty(); }
};

class IsInRange : public HasUnCaptureBuildings {};

class IsCapture : public Conditional {
    bool test() override { return unit() && unit()->ActorModel()._capture; }
};

class IsOnlyMove : public Conditional {
    bool test() override { return unit() && unit()->ActorModel()._onlyMove; }
};

class IsHeroHPLower : public Conditional {
    bool test() override { return unit() && unit()->CurrentHp() <= kHeroLowHp; }
};

class IsHeroBeAttackable : public Conditional {
    bool test() override {
        WarActor* u = unit();
        AIPlayer* side = currentAI();
        if (!u || !side) return false;
        if (u->CurrentHp() <= kHeroLowHp) return true;
        auto it = side->DangerousDictionary().find(u);
        return it != side->DangerousDictionary().end() && it->second.size() >= kHeroThreats;
    }
};

// ---------------------------------------------------------------- plain actions

class CustomAction : public ActorTask {};

class NextAIOp : public ActorTask {
    TaskStatus update() override {
        if (_aiActor) {
            if (WarActor* u = unit(); u && u->CurrentHp() > 0) AIPlayer::stopActing(u);
            _aiActor->setOperatorCnt(0);
        }
        GameManager::nextAIOp();
        return TaskStatus::Success;
    }
};

class FindAttackableActor : public ActorTask {
    TaskStatus update() override {
        WarActor* u = unit();
        if (!u || !u->LvMap()) return TaskStatus::Failure;
        std::vector<Actor*> found = u->LvMap()->showMoveTiles(u, true);
        if (found.empty()) return TaskStatus::Failure;
        auto rank = [](Actor* a) { return isHeroActor(a) ? 0 : (isCastle(a) ? 1 : 2); };
        std::vector<std::pair<Actor*, float>> scored;
        for (Actor* a : found) scored.emplace_back(a, u->calDamage(a, AppConst::V3INTDefault, -1));
        std::stable_sort(scored.begin(), scored.end(), [&](const auto& a, const auto& b) {
            const int ra = rank(a.first), rb = rank(b.first);
            if (ra != rb) return ra < rb;
            return a.second > b.second;
        });
        Actor* first = scored.front().first;
        if (first->OOwnner() == u->OOwnner()) return TaskStatus::Failure;
        setShared("_target", first);
        return TaskStatus::Success;
    }
};

// The building nearest the unit among some (the first on ties), kept in sharedBuilding.
TaskStatus keepNearest(WarActor* u, const std::vector<WarBuilding*>& buildings, SharedVariable* out) {
    WarBuilding* best = nullptr;
    int bestD = kFarAway;
    for (WarBuilding* b : buildings) {
        const int d = AIPlayer::ddistance(b->TilePos(), u->TilePos());
        if (d < bestD) {
            bestD = d;
            best = b;
        }
    }
    if (best && out) out->object = best;
    return TaskStatus::Success;
}

class FindNearestBuilding : public ActorTask {
public:
    int buildingType = 0;  // present in the tree files' task, not read

private:
    TaskStatus update() override {
        WarActor* u = unit();
        if (!u) return TaskStatus::Failure;
        return keepNearest(u, gm().getNeutralBuilding(), shared("sharedBuilding"));
    }
};

class FindCanRestoreHpBuilding : public ActorTask {
public:
    int buildingType = 0;  // present, not read

private:
    TaskStatus update() override {
        WarActor* u = unit();
        if (!u) return TaskStatus::Failure;
        return keepNearest(u, gm().getCanRestoreHpBuilding(u), shared("sharedBuilding"));
    }
};

// ---------------------------------------------------------------- moving actions

class MoveToTarget : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        Actor* target = sharedActor("_target");
        const Vector3Int goal = target ? target->TilePos() : anyOtherActorTile(u);
        // The grid is this unit's own marking, whatever was marked last.
        map.showMoveTiles(u, true);
        auto tile = nearestReachable(map, u, goal);
        if (!tile) return TaskStatus::Failure;
        if (map.getPathNew(*tile, u).size() <= 1) return TaskStatus::Success;
        return go(MessageType::Wait, u, nullptr, *tile, "移动移动！", true);
    }
};

class MoveToAttack : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        Actor* target = sharedActor("sharedTarget");
        if (!target) return TaskStatus::Failure;
        map.showMoveTiles(u, !AppConst::AiMoveDebugMoveTile);
        const MyRangeInt range = u->ActorModel().Range();
        std::vector<Vector3Int> tiles = ringTiles(map, u, target->TilePos(), range.start, range.end);
        if (tiles.empty()) return TaskStatus::Failure;
        sortByCover(tiles, u);
        return go(MessageType::Attack, u, target, tiles.front(), "攻击攻击！");
    }
};

class HeroMoveToAttack : public MoveToAttack {};

class MoveToCapture : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        Actor* target = sharedActor("sharedTarget");
        if (!target) return TaskStatus::Failure;
        map.showMoveTiles(u, !AppConst::AiMoveDebugMoveTile);
        const MyRangeInt range = u->ActorModel().Range();
        auto tile = nearOrCovered(ringTiles(map, u, target->TilePos(), range.start, range.end), u);
        if (!tile) return TaskStatus::Failure;
        return go(MessageType::Capture, u, target, *tile, "攻击攻击！");
    }
};

class HeroGotoRestoreHP : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        Actor* target = sharedActor("sharedTarget");
        if (!target) return TaskStatus::Failure;
        map.showMoveTiles(u, !AppConst::AiMoveDebugMoveTile);
        auto tile = nearOrCovered(ringTiles(map, u, target->TilePos(), 1, 1), u);
        if (!tile) return TaskStatus::Failure;
        return go(MessageType::RestoreHp, u, target, *tile, "恢复恢复！");
    }
};

class HeroRunAway : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        AIPlayer* side = currentAI();
        if (!side) return TaskStatus::Failure;
        map.showMoveTiles(u, !AppConst::AiMoveDebugMoveTile);
        const MyRangeInt range = u->ActorModel().Range();
        std::vector<Vector3Int> tiles;
        for (Vector3Int p : ringTiles(map, u, u->TilePos(), range.start, range.end))
            if (!side->MapState().count(p)) tiles.push_back(p);
        if (tiles.empty()) return TaskStatus::Failure;
        sortByCover(tiles, u);
        return go(MessageType::Wait, u, nullptr, tiles.front(), "溜了溜了！");
    }
};

class OnlyMoveAttack : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        std::vector<Actor*> found = map.showMoveTiles(u, true);
        Random::Instance().shuffle(found);
        if (found.empty()) return TaskStatus::Failure;
        return go(MessageType::Attack, u, found.back(), u->TilePos(), nullptr);
    }
};

class RandomMove : public MovingTask {
    TaskStatus begin(LevelMap& map, WarActor* u) override {
        if (!currentAI()) return TaskStatus::Failure;
        const Vector3Int target = anyOtherActorTile(u);
        map.showMoveTiles(u, true);
        const auto& marks = map.MapMarks();
        std::optional<Vector3Int> goal;
        if (target != AppConst::V3INTDefault && map.findFullMapRoute(u, u->TilePos(), target)) {
            for (const Vector3Int& cor : map.getFullMapPath(target, u)) {
                const Vector3Int t = map.convertCor2TilePos(cor);
                const Vector3Int off = offsetOf(marks, u, t);
                if (off.x < 1 || off.y < 1 || off.x >= marks.width || off.y >= marks.height) continue;
                const int m = marks.at(off);
                if (m >= 1 && m <= 99) {
                    goal = t;
                    break;
                }
            }
        }
        if (!goal) goal = nearestReachable(map, u, target);
        if (!goal || map.getPathNew(*goal, u).size() <= 1) return TaskStatus::Success;
        return go(MessageType::Wait, u, nullptr, *goal, "移动移动！", true);
    }
};

// ---------------------------------------------------------------- buying

// The configuration lists unit types for the building's kind.
bool kindHasEntries(WarBuilding* b) {
    return !GameConfigManager::Instance().getConfigByTag(toString(b->Model()._type)).empty();
}

class RandomBuild : public ActorTask {
    TaskStatus update() override {
        WarBuilding* b = building();
        Player* side = gm().getCurrentPlayer();
        if (!b || !side || !kindHasEntries(b)) return TaskStatus::Failure;
        std::vector<const WarActorModel*> candidates = affordable(b, *side);
        if (candidates.empty()) return TaskStatus::Failure;
        buyOneOf(b, std::move(candidates), side);
        return TaskStatus::Success;
    }
};

class BuildAdvActor : public ActorTask {
    TaskStatus update() override {
        WarBuilding* b = building();
        AIPlayer* side = currentAI();
        if (!b || !side || !kindHasEntries(b)) return TaskStatus::Failure;
        auto& config = GameConfigManager::Instance();
        std::vector<const WarActorModel*> candidates;
        for (const WarActorModel* m : affordable(b, *side)) {
            int best = 0;
            for (const auto& [enemy, counters] : side->NeedBuild()) {
                if (!config.isAdvantage(m->_id, enemy)) continue;
                const int d = config.getDamage(m->_id, enemy);
                if (d > best) {
                    candidates.push_back(m);
                    best = d;
                }
            }
        }
        if (candidates.empty()) return TaskStatus::Failure;
        buyOneOf(b, std::move(candidates), side);
        return TaskStatus::Success;
    }
};

class BuildCaptureActor : public ActorTask {
public:
    static const std::vector<std::string> CaptureIds;

private:
    TaskStatus update() override {
        WarBuilding* b = building();
        Player* side = gm().getCurrentPlayer();
        if (!b || !side) return TaskStatus::Failure;
        for (const std::string& id : b->getBuildingList())
            for (const std::string& c : CaptureIds) {
                if (id != c) continue;
                const WarActorModel* m = GameConfigManager::Instance().getModelById(id);
                if (!m || m->_price >= side->Gold()) continue;
                b->setOperatorCnt(0);
                buyAt(b, *m, side);
                return TaskStatus::Success;
            }
        return TaskStatus::Failure;
    }
};
const std::vector<std::string> BuildCaptureActor::CaptureIds = {"100004", "100006"};

// ---------------------------------------------------------------- a whole unit turn in one tick

class WarActorAction : public ActorTask {
    TaskStatus update() override {
        WarActor* u = unit();
        if (!u || !u->LvMap()) return TaskStatus::Success;
        LevelMap& map = *u->LvMap();
        Log::info("waractor:" + u->actorName() + " startAi tick!");
        Log::info("Start do WarActor AI!" + u->actorName() + " " + u->TilePos().toString());
        map._currentSelectActor = u;
        std::vector<Actor*> found = map.showMoveTiles(u, false);
        if (found.empty()) {
            Vector3Int goal = anyOtherActorTile(u);
            if (goal == AppConst::V3INTDefault) goal = {0, 0, 0};
            if (auto tile = nearestReachable(map, u, goal); tile && map.getPathNew(*tile, u).size() > 1)
                command(MessageType::Wait, u, nullptr, *tile);
            u->setOperatorCnt(0);
            return TaskStatus::Success;
        }
        auto& config = GameConfigManager::Instance();
        Actor* enemy = nullptr;
        for (Actor* a : found) {
            if (u->canCapture(a)) {
                enemy = a;
                break;
            }
            if (!config.isAdvantage(u->getId(), a->getId())) continue;
            if ((!enemy && a->CurrentHp() > 0) || (enemy && u->calDamage(a, AppConst::V3INTDefault, -1) >
                                                                u->calDamage(enemy, AppConst::V3INTDefault, -1)))
                enemy = a;
        }
        if (enemy && enemy->CurrentHp() > 0 && u->ActorModel()._onlyMove) {
            Log::info("攻击攻击！");
            command(MessageType::Attack, u, enemy, u->TilePos());
            return TaskStatus::Success;
        }
        Vector3Int chosen{0, 0, 0};
        if (enemy) {
            const MyRangeInt range = u->ActorModel().Range();
            const auto& costs = map.MapCostValues();
            bool have = false;
            int bestCost = 0;
            for (Vector3Int p : ringTiles(map, u, enemy->TilePos(), range.start, range.end)) {
                const Vector3Int off = offsetOf(costs, u, p);
                const int cost = costs.contains(off.x, off.y) ? costs.at(off) : 0;
                if (!have || cost < bestCost || (cost >= bestCost && u->dtr(p) > u->dtr(chosen))) {
                    if (!have || cost < bestCost) bestCost = cost;
                    chosen = p;
                    have = true;
                }
            }
        }
        if (chosen == Vector3Int{0, 0, 0}) Log::error("WTF!!!");
        // Without an enemy there is nothing to do at the tile.
        if (!enemy) return TaskStatus::Success;
        if (map.getPathNew(chosen, u).empty()) {
            Log::info("No path!!");
            return TaskStatus::Success;
        }
        const bool capture = u->canCapture(enemy);
        Log::info(capture ? "占领占领！" : "攻击攻击！");
        command(capture ? MessageType::Capture : MessageType::Attack, u, enemy, chosen);
        return TaskStatus::Success;
    }

    // Gives the command through the executor (waiting instead when the rules refuse the action).
    static void command(MessageType type, WarActor* u, Actor* target, Vector3Int tile) {
        LevelMap& map = *u->LvMap();
        const std::vector<Vector3Int> path = map.getPathNew(tile, u);
        auto legal = legalAction(type, u, target, path, tile);
        if (!legal) return;
        map.updateCrit(*legal, u, &path);
        map._oldTilePos = u->TilePos();
        map.moveActor(
            *legal, u, target, path, tile, [] { AIPlayer::notifyCommandDone(); }, true);
    }
};

template <typename T>
bt::TaskKind kind(bool conditional, std::map<std::string, Var> fields = {}) {
    bt::TaskKind k;
    k.conditional = conditional;
    k.fields = std::move(fields);
    k.make = [] { return std::make_unique<T>(); };
    return k;
}

// The tree a hero or unit carries when its tree goes away in the middle of a run (it died in
// its own attack, say): the side goes on with its next actor.
void treeLost(SceneObject*) {
    // Looked at on the next step of the clock: the tree may go with the whole battle.
    const int serial = gm().battleSerial();
    Scheduler::Instance().delayCall(0, [serial] {
        auto& g = gm();
        if (g.battleSerial() != serial || g._isOver) return;
        AIPlayer* side = currentAI();
        if (side && side->_treeDriver) GameManager::nextAIOp();
    });
}

}  // namespace

void registerBehaviourTasks() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = bt::TaskRegistry::Instance();
    r.add("CanBuildCaptureActor", kind<CanBuildCaptureActor>(true));
    r.add("HasNoCaptureActor", kind<HasNoCaptureActor>(true));
    r.add("HasUnCaptureBuildings", kind<HasUnCaptureBuildings>(true));
    r.add("IsInRange", kind<IsInRange>(true, {{"targetTilePos", Var::TilePos}}));
    r.add("IsCapture", kind<IsCapture>(true));
    r.add("IsOnlyMove", kind<IsOnlyMove>(true));
    r.add("IsHeroHPLower", kind<IsHeroHPLower>(true));
    r.add("IsHeroBeAttackable", kind<IsHeroBeAttackable>(true));
    r.add("CustomAction", kind<CustomAction>(false));
    r.add("NextAIOp", kind<NextAIOp>(false));
    r.add("FindAttackableActor", kind<FindAttackableActor>(false, {{"_target", Var::GameObject}}));
    r.add("FindNearestBuilding", kind<FindNearestBuilding>(false, {{"sharedBuilding", Var::GameObject}}));
    r.add("FindCanRestoreHpBuilding", kind<FindCanRestoreHpBuilding>(false, {{"sharedBuilding", Var::GameObject}}));
    r.add("MoveToTarget", kind<MoveToTarget>(false, {{"_target", Var::GameObject}}));
    r.add("MoveToAttack", kind<MoveToAttack>(false, {{"sharedTarget", Var::GameObject}}));
    r.add("HeroMoveToAttack", kind<HeroMoveToAttack>(false, {{"sharedTarget", Var::GameObject}}));
    r.add("MoveToCapture", kind<MoveToCapture>(false, {{"sharedTarget", Var::GameObject}}));
    r.add("HeroGotoRestoreHP", kind<HeroGotoRestoreHP>(false, {{"sharedTarget", Var::GameObject}}));
    r.add("HeroRunAway", kind<HeroRunAway>(false));
    r.add("OnlyMoveAttack", kind<OnlyMoveAttack>(false));
    r.add("RandomMove", kind<RandomMove>(false));
    r.add("RandomBuild", kind<RandomBuild>(false));
    r.add("BuildAdvActor", kind<BuildAdvActor>(false));
    r.add("BuildCaptureActor", kind<BuildCaptureActor>(false));
    r.add("WarActorAction", kind<WarActorAction>(false));
    bt::Tree::onLostWhileRunning = treeLost;
}

std::string behaviourTreeAsset(const Actor& actor) {
    if (actor.isWarActor())
        return static_cast<const WarActor&>(actor).ActorModel().isHero ? "BTAI/HeroActorBT" : "BTAI/WarActorBT";
    if (actor.isWarBuilding() && static_cast<int>(static_cast<const WarBuilding&>(actor).Model()._type) <= 2)
        return "BTAI/WarBuildingBT";
    return "";
}

void attachBehaviourTree(Actor* actor) {
    if (!actor || actor->_behaviorTree) return;
    const std::string asset = behaviourTreeAsset(*actor);
    if (asset.empty()) return;
    registerBehaviourTasks();
    auto tree = bt::TreeLoader::loadAsset(asset);
    if (!tree) {
        static std::set<std::string> told;
        if (told.insert(asset).second) Log::error(tree.error().message());
        return;
    }
    actor->_behaviorTree = std::move(tree.value());
    bt::Tree& t = *actor->_behaviorTree;
    t.attach(actor);
    t.startWhenEnabled = false;
    t.enable();
    t.disable();
}

std::vector<LoadError> checkBehaviourTrees() {
    registerBehaviourTasks();
    std::vector<LoadError> out;
    for (const char* asset : {"BTAI/HeroActorBT", "BTAI/WarActorBT", "BTAI/WarBuildingBT"}) {
        auto faults = bt::TreeLoader::check(Resources::assetPath(asset));
        out.insert(out.end(), faults.begin(), faults.end());
    }
    return out;
}

}  // namespace gw
