// The computer's choice for one unit, step by step: mark its range, weigh every actor found
// (attack, capture, a hero's repair), keep the best choice within reach, send a hero in trouble
// home, march toward the most worthwhile target when nothing is in reach, and pick the tile of
// this turn's march.
#include "ai/AIPlayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

// Choice weights and thresholds of the unit choice.
constexpr float kNoDanger = 9999.0f;
constexpr int kNoDistance = 9999;
constexpr float kNoScore = -999.0f;
constexpr int kNoPriority = -2;
constexpr float kOwnDamageWeight = 3.0f;
constexpr float kBossKillRatio = 0.5f;
constexpr float kBossHurtRatio = 0.3f;
constexpr float kHeroAttackHp = 60.0f;
constexpr float kHeroRetreatHp = 50.0f;
constexpr float kRestoreWeight = 10.0f;
constexpr double kNeutralBuildingValue = 150.0;
constexpr double kMarchValueScale = 10.0;
constexpr double kMarchTurnPenalty = 5.0;

bool reachableMark(int mark) { return mark >= 1 && mark <= 99; }

std::string toText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// How much an attack matters: 1 a sure kill (or half a boss's hit points), 0 a third of a
// boss's or a blow the unit survives the counterattack of, -1 a counterattack that destroys it.
int attackPriority(Actor* target, float dmg, float back, float ownHp) {
    const float hp = target->CurrentHp();
    if (dmg >= hp || (target->isBoss() && dmg / hp >= kBossKillRatio)) return 1;
    if (target->isBoss() && dmg / hp >= kBossHurtRatio) return 0;
    return back < ownHp ? 0 : -1;
}

// What marching toward a target is worth: its strength, less a penalty per turn of the route.
double marchValue(double strength, size_t length, int mp) {
    const long long turns = mp > 0 ? static_cast<long long>(length) / mp : 0;  // whole turns
    return strength / kMarchValueScale - kMarchTurnPenalty * static_cast<double>(turns);
}

}  // namespace

// What one unit sees from its tile, and the best choice found so far.
struct AIPlayer::UnitScan {
    UnitScan(WarActor* unit, LevelMap* levelMap)
        : u(unit),
          model(unit->ActorModel()),
          map(levelMap),
          m(mind(unit)),
          marks(m._aiMapMarks),
          costs(levelMap->_mapCostValues),
          range(model.Range()),
          L(marks.width),
          half(L / 2),
          origin(unit->TilePos()) {}

    WarActor* u;
    const WarActorModel& model;
    LevelMap* map;
    UnitMind& m;
    const LevelMap::Grid<int>& marks;  // the unit's range marking, centred on its tile
    const LevelMap::Grid<int> costs;   // the move cost of each marked tile
    const MyRangeInt range;
    const int L;
    const int half;
    const Vector3Int origin;

    float bestScore = kNoScore;
    int bestPriority = kNoPriority;
    Vector3Int bestTile{0, 0, 0};
    Actor* bestTarget = nullptr;
    ChoiceKind bestKind = ChoiceKind::None;

    // The place of a map tile in the marking.
    Vector3Int offsetOf(Vector3Int p) const { return Vector3Int{p.x - origin.x + half, p.y - origin.y + half, 0}; }
    bool inGrid(Vector3Int o) const { return o.x >= 0 && o.y >= 0 && o.x < L && o.y < marks.height; }
    void choose(ChoiceKind kind, int priority, float score, Vector3Int tile, Actor* target) {
        bestKind = kind;
        bestPriority = priority;
        bestScore = score;
        bestTile = tile;
        bestTarget = target;
    }
};

// A target anywhere on the map, with the most its march could be worth.
struct AIPlayer::MarchCandidate {
    Actor* actor;
    size_t index;  // registry order
    double strength;
    double bound;
};

// A tile of the unit's strike or march, with what it is compared by.
struct AIPlayer::StrikeTile {
    Vector3Int tile;
    Vector3Int offset;
    float danger;
};

struct AIPlayer::MarchBest {
    int distance = kNoDistance;
    float danger = kNoDanger;
};

float AIPlayer::dangerOf(WarActor* unit, Vector3Int tilePos) const {
    auto it = _mapState.find(tilePos);
    if (it == _mapState.end()) return 0;
    float sum = 0;
    for (WarActor* e : it->second)
        if (_alive.count(e)) sum += e->calDamage(unit, tilePos, -1);
    return sum;
}

void AIPlayer::refreshAlive() {
    _alive.clear();
    GameManager::Instance()._actorsDict.forEach([this](const Vector3Int&, Actor* a) {
        if (a->CurrentHp() > 0 || !a->isWarActor()) _alive.insert(a);
    });
}

bool AIPlayer::inThreat(Vector3Int tilePos) const { return _mapState.count(tilePos) != 0; }

void AIPlayer::processOne(Actor* actor) {
    if (!actor || !actor->isWarActor() || !_levelMap) return;
    refreshAlive();
    auto* u = static_cast<WarActor*>(actor);
    const std::vector<Actor*> found = markRangeAfresh(u);
    if (u->OOwnner() != _ownner) return;  // only the side's own units choose

    UnitScan s(u, _levelMap);
    for (Actor* e : found) weighFoundActor(s, e);
    if (!found.empty()) keepChoiceInReach(s);
    if (s.model.isHero && heroInTrouble(s)) retreatToCastle(s);
    if (!u->TargetActor) marchToBestTarget(s);
    if (s.m._aiMovePath) chooseMarchTile(s);
}

std::vector<Actor*> AIPlayer::markRangeAfresh(WarActor* u) {
    const WarActorModel& model = u->ActorModel();
    std::vector<Actor*> found = _levelMap->findEnemysAndMarkMap(u, model.getSearchMp(), model.Mp(), false);
    UnitMind& m = mind(u);
    m._aiFoundEnemys = found;
    m._aiMapMarks = _levelMap->_mapMarks;
    m._aiMovePath.reset();
    u->TargetActor = nullptr;
    m._targetTile = AppConst::V3INTDefault;
    return found;
}

// ---------------------------------------------------------------- the actors within reach

void AIPlayer::weighFoundActor(UnitScan& s, Actor* e) {
    const Vector3Int tile = strikeTile(s, e);
    const bool weakHero = s.model.isHero && s.u->CurrentHp() < kHeroAttackHp;
    if (!weakHero) {
        if (weighAttack(s, e, tile)) return;
        if (chooseCapture(s, e, tile)) return;
    }
    weighRepair(s, e, tile);
}

Vector3Int AIPlayer::strikeTile(const UnitScan& s, Actor* e) const {
    StrikeTile best{s.origin, AppConst::V3INTDefault, kNoDanger};
    if (s.model.OnlyMove()) return best.tile;
    for (int r = s.range.start; r <= s.range.end; ++r) {
        s.map->operatorAround(
            e->TilePos(),
            [&](Vector3Int p) {
                const Vector3Int o = s.offsetOf(p);
                if (!s.inGrid(o) || !reachableMark(s.marks.at(o))) return false;
                const StrikeTile cand{p, o, dangerOf(s.u, p)};
                if (betterStrikeTile(s, cand, best)) best = cand;
                return false;
            },
            r, false);
    }
    return best.tile;
}

bool AIPlayer::betterStrikeTile(const UnitScan& s, const StrikeTile& cand, const StrikeTile& best) {
    if (best.offset == AppConst::V3INTDefault || cand.danger < best.danger) return true;
    if (cand.danger != best.danger) return false;
    const int dp = s.u->dtr(cand.tile), dc = s.u->dtr(best.tile);
    if (dp != dc) return dp > dc;
    const int cp = s.costs.at(cand.offset), cc = s.costs.at(best.offset);
    if (cp != cc) return cp < cc;
    return cand.offset.y > best.offset.y || (cand.offset.y == best.offset.y && cand.offset.x > best.offset.x);
}

bool AIPlayer::weighAttack(UnitScan& s, Actor* e, Vector3Int tile) {
    WarActor* u = s.u;
    if (!u->canAttack(e, tile, false, false, false)) return false;
    const float dmg = u->calDamage(e, tile, -1);
    const float back = e->calDamage(u, e->TilePos(), e->CurrentHp() - dmg);
    const int priority = attackPriority(e, dmg, back, u->CurrentHp());
    const float score = kOwnDamageWeight * dmg - back;
    if (priority > s.bestPriority || (priority == s.bestPriority && score > s.bestScore))
        s.choose(ChoiceKind::Attack, priority, score, tile, e);
    return true;
}

bool AIPlayer::chooseCapture(UnitScan& s, Actor* e, Vector3Int tile) {
    if (!s.u->canCapture(e)) return false;
    s.choose(ChoiceKind::Capture, 1, 0, tile, e);
    return true;
}

void AIPlayer::weighRepair(UnitScan& s, Actor* e, Vector3Int tile) {
    WarActor* u = s.u;
    if (!(s.model.isHero && e->isWarBuilding() && e->OperatorCnt() >= 1 &&
          u->CurrentHp() < static_cast<float>(AppConst::FullHp) && e->canRestoreHp(u) && s.bestPriority < 1))
        return;
    const float v = kRestoreWeight * static_cast<float>(static_cast<WarBuilding*>(e)->restoryActorHp(u, this, true));
    if (!inThreat(tile)) {
        if (s.bestScore < v || inThreat(s.bestTile)) s.choose(ChoiceKind::Restore, 0, v, tile, e);
    } else if (s.bestScore < v) {
        s.choose(ChoiceKind::Restore, 0, v, tile, e);
    }
}

void AIPlayer::keepChoiceInReach(UnitScan& s) {
    s.m._targetTile = s.bestTile;
    s.u->TargetActor = s.bestTarget;
}

// ---------------------------------------------------------------- a hero's retreat

bool AIPlayer::heroInTrouble(const UnitScan& s) {
    const bool restoring = s.bestKind == ChoiceKind::Restore && s.bestScore > 0;
    return s.bestPriority == -1 || (!restoring && s.u->CurrentHp() < kHeroRetreatHp && s.m._aiBeAtk);
}

void AIPlayer::retreatToCastle(UnitScan& s) {
    WarActor* u = s.u;
    for (Actor* a : GameManager::Instance()._actorsDict.actors()) {
        if (!a->isWarBuilding() || a->OOwnner() != u->OOwnner()) continue;
        if (static_cast<WarBuilding*>(a)->Model()._type != BuildingModel::Base::castle) continue;
        if (!s.map->fullMapReachable(u, s.origin, a->TilePos())) continue;  // no route: nothing to search
        s.map->findFullMapRoute(u, s.origin, a->TilePos());
        const std::vector<Vector3Int>& path = s.map->getFullMapPath(a->TilePos(), u);
        if (path.empty()) continue;
        u->TargetActor = a;
        s.m._aiMovePath = path;
        break;
    }
}

// ---------------------------------------------------------------- the march

// Taking the first candidate with a route and replacing it only by a strictly better one picks
// the earliest candidate (in registry order) of the highest value. A route has at least
// distance + 1 entries, which bounds a candidate's value from above; candidates are searched in
// order of that bound, and those that cannot beat the best found so far are not searched.
void AIPlayer::marchToBestTarget(UnitScan& s) {
    const std::vector<MarchCandidate> candidates = marchCandidates(s);
    const MarchCandidate* best = nullptr;
    double bestValue = 0;
    std::vector<Vector3Int> bestPath;
    for (const MarchCandidate& c : candidates) {
        if (best && (c.bound < bestValue || (c.bound == bestValue && c.index > best->index))) {
            if (c.bound < bestValue) break;
            continue;
        }
        // A target no passable way leads to would only be searched in vain.
        if (!s.map->fullMapReachable(s.u, s.origin, c.actor->TilePos())) continue;
        s.map->findFullMapRoute(s.u, s.origin, c.actor->TilePos());
        const std::vector<Vector3Int>& path = s.map->getFullMapPath(c.actor->TilePos(), s.u);
        if (path.empty()) continue;
        const double v = marchValue(c.strength, path.size(), s.model.Mp());
        if (best)
            LogAI("dd1:{0} dd2:{1} tar:{2}-{3} damage:{4}",
                  {toText(bestValue), toText(v), c.actor->getId(), c.actor->TilePos().toString(),
                   std::to_string(static_cast<int>(c.strength))});
        if (!best || v > bestValue || (v == bestValue && c.index < best->index)) {
            best = &c;
            bestValue = v;
            bestPath = path;
        }
    }
    if (best) {
        s.u->TargetActor = best->actor;
        s.m._aiMovePath = std::move(bestPath);
    }
}

std::vector<AIPlayer::MarchCandidate> AIPlayer::marchCandidates(const UnitScan& s) {
    WarActor* u = s.u;
    std::vector<MarchCandidate> candidates;
    size_t index = 0;
    GameManager::Instance()._actorsDict.forEach([&](const Vector3Int&, Actor* a) {
        if (a->OOwnner() == u->OOwnner()) return;
        const double strength = s.model.Capture() && a->OOwnner() == Ownner::None
                                    ? kNeutralBuildingValue
                                    : static_cast<double>(u->calDamage(a, s.origin, -1));
        const size_t shortest = static_cast<size_t>(ddistance(s.origin, a->TilePos())) + 1;
        candidates.push_back({a, index++, strength, marchValue(strength, shortest, s.model.Mp())});
    });
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MarchCandidate& x, const MarchCandidate& y) { return x.bound > y.bound; });
    return candidates;
}

void AIPlayer::chooseMarchTile(UnitScan& s) const {
    const Vector3Int goal = marchGoal(s);
    MarchBest best;
    for (int i = 0; i < s.L; ++i) {
        for (int j = 0; j < s.marks.height; ++j) {
            if (!reachableMark(s.marks.at(i, j))) continue;
            const Vector3Int t{i + s.origin.x - s.half, j + s.origin.y - s.half, 0};
            if (s.model.isHero && inThreat(t)) continue;
            if (takeMarchTile(s, t, ddistance(goal, t), best)) s.m._targetTile = t;
        }
    }
    if (s.m._targetTile == Vector3Int{0, 0, 0} || s.m._targetTile == AppConst::V3INTDefault) s.m._targetTile = s.origin;
}

Vector3Int AIPlayer::marchGoal(const UnitScan& s) {
    for (const Vector3Int& cor : *s.m._aiMovePath) {
        const Vector3Int t = s.map->convertCor2TilePos(cor);
        const Vector3Int o = s.offsetOf(t);
        if (o.x >= 1 && o.x < s.L && o.y >= 1 && o.y < s.L && o.y < s.marks.height && reachableMark(s.marks.at(o)))
            return t;
    }
    return AppConst::V3INTDefault;
}

bool AIPlayer::takeMarchTile(const UnitScan& s, Vector3Int t, int d, MarchBest& best) const {
    if (s.m._targetTile == AppConst::V3INTDefault) {
        best.distance = d;
        return true;
    }
    if (!s.model.isChe()) {
        if (d < best.distance) {
            best.distance = d;
            return true;
        }
        return d == best.distance && getDtr(t) >= 1;
    }
    const float g = inThreat(t) ? kNoDanger + dangerOf(s.u, t) : 0.0f;
    if (g < best.danger) {
        best.danger = g;
        best.distance = d;
        return true;
    }
    if (std::fabs(g - best.danger) < AppConst::Epsilon) {
        if (d < best.distance) {
            best.distance = d;
            return true;
        }
        return d == best.distance && getDtr(t) > 0;
    }
    return false;
}

}  // namespace gw
