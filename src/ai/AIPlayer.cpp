#include "ai/AIPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "battle/GameManager.h"
#include "common/AppConst.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {

using Clock = std::chrono::steady_clock;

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
constexpr float kHeroSkillHp = 6.0f;
constexpr int kSkill2Gauge = 100;
constexpr int kSkill1Gauge = 50;
// The opening purchases of an arsenal, by the side's turn number.
constexpr const char* kOpeningFirst = "100003";
constexpr const char* kOpeningSecond = "100008";
// Types the general production rule never buys.
constexpr const char* kNeverBuyA = "100001";
constexpr const char* kNeverBuyB = "200004";

// What the computer remembers per unit. Entries are checked against the unit's identity, so a
// new unit that happens to reuse a freed address starts afresh; the table is forgotten when a
// new battle creates its sides or when the last computer side goes.
std::unordered_map<const WarActor*, AIPlayer::UnitMind> g_minds;
int g_mindSerial = -1;
int g_liveAIPlayers = 0;

bool reachableMark(int mark) { return mark >= 1 && mark <= 99; }

std::string toText(Vector3Int v) { return v.toString(); }

std::string toText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

}  // namespace

const std::vector<std::string> AIPlayer::CaptureIds = {"100004", "100006"};
const std::vector<std::string> AIPlayer::S_CaptureIds = {"100004", "100006"};
std::function<void(Vector3Int)> AIPlayer::cameraLookAt;
std::function<void()> AIPlayer::onCommandDone;

AIPlayer::AIPlayer(Ownner ownner, PlayerColor color, Hero hero, int gold, int round, std::string heroName)
    : Player(ownner, color, hero, gold, round, std::move(heroName)) {
    auto& gm = GameManager::Instance();
    _levelMap = gm._levelMap;
    _serial = gm.battleSerial();
    if (_serial != g_mindSerial) {
        g_minds.clear();
        g_mindSerial = _serial;
    }
    ++g_liveAIPlayers;
}

AIPlayer::~AIPlayer() {
    if (_pending) Scheduler::Instance().cancel(_pending);
    if (--g_liveAIPlayers == 0) {
        g_minds.clear();
        g_mindSerial = -1;
    }
}

AIPlayer::UnitMind& AIPlayer::mind(WarActor* warActor) {
    UnitMind& m = g_minds[warActor];
    if (m._uuid != warActor->UUID()) {
        m = UnitMind{};
        m._uuid = warActor->UUID();
    }
    return m;
}

const AIPlayer::UnitMind* AIPlayer::findMind(const WarActor* warActor) {
    auto it = g_minds.find(warActor);
    if (it == g_minds.end() || it->second._uuid != warActor->UUID()) return nullptr;
    return &it->second;
}

const std::vector<std::string>* AIPlayer::needBuildOf(const std::string& enemyId) const {
    for (const auto& [id, list] : _needBuild)
        if (id == enemyId) return &list;
    return nullptr;
}

bool AIPlayer::battleGone() const {
    auto& gm = GameManager::Instance();
    return gm.battleSerial() != _serial || gm.getPlayer(_ownner) != this;
}

void AIPlayer::addThinking(Clock::duration d) {
    if (_thinking.empty()) _thinking.push_back({GameManager::Instance()._round, 0, 0, 0});
    _thinking.back().seconds += std::chrono::duration<double>(d).count();
}

void AIPlayer::commandDone() {
    if (onCommandDone) onCommandDone();
}

// ---------------------------------------------------------------- turn driver

void AIPlayer::startAi() {
    auto& gm = GameManager::Instance();
    _serial = gm.battleSerial();
    _thinking.push_back({gm._round, 0, 0, 0});
    const auto t0 = Clock::now();
    initGlobalState();
    addThinking(Clock::now() - t0);
    startAIV2();
}

void AIPlayer::initGlobalState() {
    auto& gm = GameManager::Instance();
    _levelMap = gm._levelMap;
    _actorsOrderQueue.clear();
    _buildingsOrderQueue.clear();
    _mapState.clear();
    _dangerousDictionary.clear();
    _needBuild.clear();
    if (!_levelMap) return;
    refreshAlive();
    const auto& bounds = _levelMap->TileMapBounds();
    _xRange = bounds[1].x - bounds[0].x;
    _yRange = bounds[1].y - bounds[0].y;

    const auto& disadvantage = GameConfigManager::Instance().DisadvantageDict();
    for (Actor* a : gm._actorsDict.actors()) {
        if (a->isWarActor()) {
            auto* u = static_cast<WarActor*>(a);
            const WarActorModel& model = u->ActorModel();
            std::vector<Actor*> found = _levelMap->findEnemysAndMarkMap(u, model.getSearchMp(), model.Mp(), false);
            for (Actor* f : found)
                if (f->isWarActor()) mind(static_cast<WarActor*>(f))._aiBeAtk = true;
            if (u->OOwnner() == _ownner) {
                _actorsOrderQueue.push_back(u);
            } else if (u->OOwnner() != Ownner::None) {
                const auto& marks = _levelMap->_mapAttackMarks;
                const int half = marks.width / 2;
                const Vector3Int corner = u->TilePos() - Vector3Int{half, half, 0};
                for (int i = 0; i < marks.width; ++i)
                    for (int j = 0; j < marks.height; ++j)
                        if (marks.at(i, j) != 0) _mapState[Vector3Int{corner.x + i, corner.y + j, 0}].push_back(u);
                for (Actor* f : found)
                    if (f->OOwnner() == _ownner) _dangerousDictionary[f].push_back(u);
                const std::string id = u->getId();
                auto dis = disadvantage.find(id);
                if (dis != disadvantage.end()) {
                    bool answered = std::any_of(dis->second.begin(), dis->second.end(),
                                                [this](const std::string& c) { return haveActor(c); });
                    if (!answered) {
                        auto it = std::find_if(_needBuild.begin(), _needBuild.end(),
                                               [&](const auto& e) { return e.first == id; });
                        if (it == _needBuild.end())
                            _needBuild.emplace_back(id, dis->second);
                        else
                            it->second = dis->second;
                    }
                }
            }
        } else if (a->isWarBuilding() && a->OOwnner() == _ownner) {
            auto* b = static_cast<WarBuilding*>(a);
            if (!b->getBuildingList().empty()) _buildingsOrderQueue.push_back(b);
        }
    }

    // The comparisons leave the order inside the hero, ranged and flying groups open; a stable
    // sort keeps the registry order there, so a battle replays the same way.
    auto group = [](WarActor* u) {
        const WarActorModel& m = u->ActorModel();
        if (m.isHero) return 0;
        if (m.isFly()) return 3;
        if (m.isRemote()) return 2;
        return 1;
    };
    std::stable_sort(_actorsOrderQueue.begin(), _actorsOrderQueue.end(), [&](WarActor* a, WarActor* b) {
        const int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (ga != 1) return false;
        return sortOrderQueue(a, b) < 0;
    });
    std::stable_sort(_buildingsOrderQueue.begin(), _buildingsOrderQueue.end(),
                     [](WarBuilding* a, WarBuilding* b) { return sortBuildingOrderQueue(a, b) < 0; });
}

int AIPlayer::sortOrderQueue(WarActor* a, WarActor* b) const {
    const WarActorModel& ma = a->ActorModel();
    const WarActorModel& mb = b->ActorModel();
    if (ma.isHero) return -1;
    if (mb.isHero || ma.isFly()) return 1;
    if (mb.isFly()) return -1;
    if (ma.isRemote()) return 1;
    if (mb.isRemote()) return -1;
    auto key = [this](WarActor* u) { return u->TilePos().x + _xRange + 2 * u->TilePos().y * _yRange; };
    const int ka = key(a), kb = key(b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int AIPlayer::sortBuildingOrderQueue(WarBuilding* a, WarBuilding* b) {
    const int ta = static_cast<int>(a->Model()._type), tb = static_cast<int>(b->Model()._type);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

int AIPlayer::getDtr(Vector3Int tilePos) const {
    if (!_levelMap) return LevelMap::terrainDefence(LevelMap::TerrainType::Land);
    return LevelMap::terrainDefence(_levelMap->getTileType(tilePos.flat()));
}

int AIPlayer::ddistance(Vector3Int a, Vector3Int b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

void AIPlayer::LogAI(const std::string& fmt, const std::vector<std::string>& args) {
    std::string out = "AI=> ";
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string num = fmt.substr(i + 1, close - i - 1);
                if (std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    const size_t k = static_cast<size_t>(std::stoul(num));
                    out += k < args.size() ? args[k] : "";
                    i = close;
                    continue;
                }
            }
        }
        out += fmt[i];
    }
    Log::info(out);
}

void AIPlayer::startAIV2() {
    auto& gm = GameManager::Instance();
    while (!gm._isOver) {
        if (!_actorsOrderQueue.empty()) {
            WarActor* u = _actorsOrderQueue.front();
            _actorsOrderQueue.erase(_actorsOrderQueue.begin());
            // A unit that has left the map since the turn began (its pointer may be gone) is skipped.
            if (!gm._actorsDict.keyOf(u) || u->CurrentHp() <= 0 || u->OOwnner() != _ownner) continue;
            const auto t0 = Clock::now();
            processOne(u);
            addThinking(Clock::now() - t0);
            if (!_thinking.empty()) ++_thinking.back().units;
            if (cameraLookAt) cameraLookAt(u->TilePos());
            doWarAtorAIV2(u);
            return;
        }
        if (_buildingsOrderQueue.empty()) {
            gm.endCurrentRound();
            return;
        }
        WarBuilding* b = _buildingsOrderQueue.back();
        _buildingsOrderQueue.pop_back();
        if (!gm._actorsDict.keyOf(b) || b->OOwnner() != _ownner) continue;
        if (!_thinking.empty()) ++_thinking.back().buildings;
        if (doBuildingAIV2(b)) {
            if (cameraLookAt) cameraLookAt(b->TilePos());
            return;
        }
    }
}

void AIPlayer::doAiOperatorDelay(std::function<void()> cb) {
    auto& gm = GameManager::Instance();
    if (gm._isOver) return;
    if (_pending) Scheduler::Instance().cancel(_pending);  // one continuation at a time
    const int serial = gm.battleSerial();
    const Ownner owner = _ownner;
    AIPlayer* self = this;
    _pending = Scheduler::Instance().delayCall(AppConst::AIDelayNext, [self, serial, owner, cb = std::move(cb)] {
        auto& g = GameManager::Instance();
        // The side may be gone with its battle: compare before touching it.
        if (g.battleSerial() != serial || g.getPlayer(owner) != self) return;
        self->_pending = 0;
        if (cb)
            cb();
        else
            self->startAIV2();
    });
}

void AIPlayer::nextAIOp() {
    auto& gm = GameManager::Instance();
    if (gm._isOver) return;
    Player* p = gm.getCurrentPlayer();
    if (!p || p->_viaNet || !p->isAI()) return;
    const int serial = gm.battleSerial();
    const Ownner owner = p->OOwnner();
    Scheduler::Instance().delayCall(AppConst::AIDelayNext, [serial, owner, p] {
        auto& g = GameManager::Instance();
        if (g.battleSerial() != serial || g.getPlayer(owner) != p || g._isOver) return;
        static_cast<AIPlayer*>(p)->startAi();
    });
}

void startComputerTurnIfDue() {
    auto& gm = GameManager::Instance();
    if (gm._isOver || !gm._computerPlays || gm.turnChanging()) return;
    Player* p = gm.getCurrentPlayer();
    if (!p || p->_viaNet || !p->isAI()) return;
    if (gm._levelMap && gm._levelMap->IsTaskAINoMove())
        gm.endCurrentRound();
    else
        static_cast<AIPlayer*>(p)->startAi();
}

// ---------------------------------------------------------------- unit choice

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

void AIPlayer::processOne(Actor* actor) {
    if (!actor || !actor->isWarActor() || !_levelMap) return;
    refreshAlive();
    auto* u = static_cast<WarActor*>(actor);
    auto& gm = GameManager::Instance();
    LevelMap* map = _levelMap;
    const WarActorModel& model = u->ActorModel();

    // 1. The unit's range marking.
    std::vector<Actor*> found = map->findEnemysAndMarkMap(u, model.getSearchMp(), model.Mp(), false);
    UnitMind& m = mind(u);
    m._aiFoundEnemys = found;
    m._aiMapMarks = map->_mapMarks;
    m._aiMovePath.reset();
    u->TargetActor = nullptr;
    m._targetTile = AppConst::V3INTDefault;
    const LevelMap::Grid<int>& marks = m._aiMapMarks;
    const LevelMap::Grid<int> costs = map->_mapCostValues;
    const MyRangeInt range = model.Range();

    // 2. Only the side's own units choose.
    if (u->OOwnner() != _ownner) return;

    const int L = marks.width;
    const int half = L / 2;
    const Vector3Int origin = u->TilePos();
    auto offsetOf = [&](Vector3Int p) { return Vector3Int{p.x - origin.x + half, p.y - origin.y + half, 0}; };
    auto inGrid = [&](Vector3Int o) { return o.x >= 0 && o.y >= 0 && o.x < L && o.y < marks.height; };
    auto inThreat = [this](Vector3Int t) { return _mapState.count(t) != 0; };

    float bestScore = kNoScore;
    int bestPriority = kNoPriority;
    Vector3Int bestTile{0, 0, 0};
    Actor* bestTarget = nullptr;
    ChoiceKind bestKind = ChoiceKind::None;
    auto choose = [&](ChoiceKind kind, int priority, float score, Vector3Int tile, Actor* target) {
        bestKind = kind;
        bestPriority = priority;
        bestScore = score;
        bestTile = tile;
        bestTarget = target;
    };

    // 3. Each found actor.
    for (Actor* e : found) {
        // 3.1 The tile to strike it from.
        Vector3Int candTile = origin;
        Vector3Int candOffset = AppConst::V3INTDefault;
        float candDanger = kNoDanger;
        if (!model.OnlyMove()) {
            for (int r = range.start; r <= range.end; ++r) {
                map->operatorAround(
                    e->TilePos(),
                    [&](Vector3Int p) {
                        const Vector3Int o = offsetOf(p);
                        if (!inGrid(o) || !reachableMark(marks.at(o))) return false;
                        const float d = dangerOf(u, p);
                        bool accept = false;
                        if (candOffset == AppConst::V3INTDefault || d < candDanger) {
                            accept = true;
                        } else if (d == candDanger) {
                            const int dp = u->dtr(p), dc = u->dtr(candTile);
                            if (dp > dc) {
                                accept = true;
                            } else if (dp == dc) {
                                const int cp = costs.at(o), cc = costs.at(candOffset);
                                if (cp < cc)
                                    accept = true;
                                else if (cp == cc)
                                    accept = o.y > candOffset.y || (o.y == candOffset.y && o.x > candOffset.x);
                            }
                        }
                        if (accept) {
                            candTile = p;
                            candOffset = o;
                            candDanger = d;
                        }
                        return false;
                    },
                    r, false);
            }
        }

        const bool weakHero = model.isHero && u->CurrentHp() < kHeroAttackHp;
        if (!weakHero) {
            // 3.3 Attack.
            if (u->canAttack(e, candTile, false, false, false)) {
                const float dmg = u->calDamage(e, candTile, -1);
                const float back = e->calDamage(u, e->TilePos(), e->CurrentHp() - dmg);
                const float hp = e->CurrentHp();
                int priority;
                if (dmg >= hp || (e->isBoss() && dmg / hp >= kBossKillRatio))
                    priority = 1;
                else if (e->isBoss() && dmg / hp >= kBossHurtRatio)
                    priority = 0;
                else
                    priority = back < u->CurrentHp() ? 0 : -1;
                const float score = kOwnDamageWeight * dmg - back;
                if (priority > bestPriority || (priority == bestPriority && score > bestScore))
                    choose(ChoiceKind::Attack, priority, score, candTile, e);
                continue;
            }
            // 3.4 Capture overrides whatever was chosen before.
            if (u->canCapture(e)) {
                choose(ChoiceKind::Capture, 1, 0, candTile, e);
                continue;
            }
        }
        // 3.5 A hero's repair.
        if (model.isHero && e->isWarBuilding() && e->OperatorCnt() >= 1 &&
            u->CurrentHp() < static_cast<float>(AppConst::FullHp) && e->canRestoreHp(u) && bestPriority < 1) {
            const float v = kRestoreWeight * static_cast<float>(static_cast<WarBuilding*>(e)->restoryActorHp(u, this, true));
            if (!inThreat(candTile)) {
                if (bestScore < v || inThreat(bestTile)) choose(ChoiceKind::Restore, 0, v, candTile, e);
            } else if (bestScore < v) {
                choose(ChoiceKind::Restore, 0, v, candTile, e);
            }
        }
    }

    // 4. The choice within reach.
    if (!found.empty()) {
        m._targetTile = bestTile;
        u->TargetActor = bestTarget;
    }

    // 5. A hero in trouble heads for its castle.
    if (model.isHero) {
        const bool restoring = bestKind == ChoiceKind::Restore && bestScore > 0;
        if (bestPriority == -1 || (!restoring && u->CurrentHp() < kHeroRetreatHp && m._aiBeAtk)) {
            for (Actor* a : gm._actorsDict.actors()) {
                if (!a->isWarBuilding() || a->OOwnner() != u->OOwnner()) continue;
                if (static_cast<WarBuilding*>(a)->Model()._type != BuildingModel::Base::castle) continue;
                map->initAndFindFullMapPath(u, origin, a->TilePos(), 0, true);
                const std::vector<Vector3Int>& path = map->getFullMapPath(a->TilePos(), u);
                if (path.empty()) continue;
                u->TargetActor = a;
                m._aiMovePath = path;
                break;
            }
        }
    }

    // 6. Nothing in reach: the most worthwhile target anywhere on the map. Taking the first
    // candidate with a route and replacing it only by a strictly better one picks the earliest
    // candidate (in registry order) of the highest value. A route has at least distance + 1
    // entries, which bounds a candidate's value from above; candidates are searched in order
    // of that bound, and those that cannot beat the best found so far are not searched.
    if (!u->TargetActor) {
        const int mp = model.Mp();
        auto value = [mp](double strength, size_t length) {
            const double turns = mp > 0 ? static_cast<double>(static_cast<long long>(length) / mp) : 0.0;
            return strength / kMarchValueScale - kMarchTurnPenalty * turns;
        };
        struct Candidate {
            Actor* actor;
            size_t index;
            double strength;
            double bound;
        };
        std::vector<Candidate> candidates;
        size_t index = 0;
        gm._actorsDict.forEach([&](const Vector3Int&, Actor* a) {
            if (a->OOwnner() == u->OOwnner()) return;
            const double strength = model.Capture() && a->OOwnner() == Ownner::None
                                        ? kNeutralBuildingValue
                                        : static_cast<double>(u->calDamage(a, origin, -1));
            const size_t shortest = static_cast<size_t>(ddistance(origin, a->TilePos())) + 1;
            candidates.push_back({a, index++, strength, value(strength, shortest)});
        });
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& x, const Candidate& y) { return x.bound > y.bound; });
        const Candidate* best = nullptr;
        double bestValue = 0;
        std::vector<Vector3Int> bestPath;
        for (const Candidate& c : candidates) {
            if (best && (c.bound < bestValue || (c.bound == bestValue && c.index > best->index))) {
                if (c.bound < bestValue) break;
                continue;
            }
            map->initAndFindFullMapPath(u, origin, c.actor->TilePos(), 0, true);
            const std::vector<Vector3Int>& path = map->getFullMapPath(c.actor->TilePos(), u);
            if (path.empty()) continue;
            const double v = value(c.strength, path.size());
            if (best)
                LogAI("dd1:{0} dd2:{1} tar:{2}-{3} damage:{4}",
                      {toText(bestValue), toText(v), c.actor->getId(), toText(c.actor->TilePos()),
                       std::to_string(static_cast<int>(c.strength))});
            if (!best || v > bestValue || (v == bestValue && c.index < best->index)) {
                best = &c;
                bestValue = v;
                bestPath = path;
            }
        }
        if (best) {
            u->TargetActor = best->actor;
            m._aiMovePath = std::move(bestPath);
        }
    }

    // 7. The tile of this turn's march.
    if (m._aiMovePath) {
        Vector3Int goal = AppConst::V3INTDefault;
        for (const Vector3Int& cor : *m._aiMovePath) {
            const Vector3Int t = map->convertCor2TilePos(cor);
            const Vector3Int o = offsetOf(t);
            if (o.x >= 1 && o.x < L && o.y >= 1 && o.y < L && o.y < marks.height && reachableMark(marks.at(o))) {
                goal = t;
                break;
            }
        }
        int bestDistance = kNoDistance;
        float bestDanger = kNoDanger;
        for (int i = 0; i < L; ++i) {
            for (int j = 0; j < marks.height; ++j) {
                if (!reachableMark(marks.at(i, j))) continue;
                const Vector3Int t{i + origin.x - half, j + origin.y - half, 0};
                if (model.isHero && inThreat(t)) continue;
                const int d = ddistance(goal, t);
                bool take = false;
                if (m._targetTile == AppConst::V3INTDefault) {
                    take = true;
                    bestDistance = d;
                } else if (!model.isChe()) {
                    if (d < bestDistance) {
                        take = true;
                        bestDistance = d;
                    } else if (d == bestDistance && getDtr(t) >= 1) {
                        take = true;
                    }
                } else {
                    const float g = inThreat(t) ? kNoDanger + dangerOf(u, t) : 0.0f;
                    if (g < bestDanger) {
                        take = true;
                        bestDanger = g;
                        bestDistance = d;
                    } else if (std::fabs(g - bestDanger) < AppConst::Epsilon) {
                        if (d < bestDistance) {
                            take = true;
                            bestDistance = d;
                        } else if (d == bestDistance && getDtr(t) > 0) {
                            take = true;
                        }
                    }
                }
                if (take) m._targetTile = t;
            }
        }
        if (m._targetTile == Vector3Int{0, 0, 0} || m._targetTile == AppConst::V3INTDefault) m._targetTile = origin;
    }
}

// ---------------------------------------------------------------- unit action

void AIPlayer::doWarAtorAIV2(WarActor* u) {
    LevelMap* map = _levelMap;
    if (!map || !u) {
        doAiOperatorDelay({});
        return;
    }
    map->showMoveTiles(u, !AppConst::AiMoveDebugMoveTile);
    UnitMind& m = mind(u);
    Actor* target = u->TargetActor;
    const bool marching = m._aiMovePath.has_value();
    std::vector<Vector3Int> path;
    if (target || marching) path = map->getPathNew(m._targetTile, u);
    // A unit that has already acted this turn (handed over by the level, say) stays too.
    if ((!target && !marching) || path.size() < 2 || !u->canOperator()) {
        LogAI("{0} stays: no choice or no path to {1}", {u->getId(), toText(m._targetTile)});
        u->setOperatorCnt(0);
        commandDone();
        doAiOperatorDelay({});
        return;
    }

    // The action is chosen before the walk, as a person's command is; a walk that the fog will
    // cut short (a hidden enemy on the way) ends with waiting where it stops.
    MessageType type = MessageType::Wait;
    if (!marching && target) {
        if (u->canCapture(target))
            type = MessageType::Capture;
        else if (u->canAttack(target, m._targetTile, false, false, false))
            type = MessageType::Attack;
        else if (target->isWarBuilding() && target->canRestoreHp(u))
            type = MessageType::RestoreHp;
    }
    if (type != MessageType::Wait && map->UseFog()) {
        auto& gm = GameManager::Instance();
        for (const Vector3Int& t : map->pathToTiles(path, u)) {
            Actor* there = gm._actorsDict.get(t);
            if (there && there != u && there->OOwnner() != u->OOwnner()) {
                type = MessageType::Wait;
                break;
            }
        }
    }
    // An action the rules refuse from the target tile (a target out of reach of every tile the
    // unit can stop on leaves it at its own tile) ends with waiting there instead.
    if (type != MessageType::Wait &&
        map->commandRefusal(type, u, target, path, m._targetTile, LevelMap::SkillType::None))
        type = MessageType::Wait;
    if (type == MessageType::Capture) LogAI("占领占领！");
    if (type == MessageType::Attack) LogAI("攻击攻击！");

    map->updateCrit(type, u, &path);
    map->_oldTilePos = u->TilePos();
    auto fired = std::make_shared<bool>(false);
    const int serial = GameManager::Instance().battleSerial();
    const Ownner owner = _ownner;
    AIPlayer* self = this;
    auto done = [self, serial, owner, fired, u, marching, target, type] {
        if (*fired) return;  // the chain continues once per command
        *fired = true;
        auto& g = GameManager::Instance();
        if (g.battleSerial() != serial || g.getPlayer(owner) != self) return;
        if (marching) {
            const UnitMind* um = findMind(u);
            const Vector3Int tile = um ? um->_targetTile : u->TilePos();
            LogAI("{0}移动移动！tar:{1}-pos:{2} tpos:{3}",
                  {u->getId(), target ? target->getId() : "null",
                   toText(target ? target->TilePos() : Vector3Int{0, 0, 0}), toText(tile)});
            if (u->OperatorCnt() != 0) u->setOperatorCnt(0);
            if (u->ActorModel().isHero && u->CurrentHp() < kHeroSkillHp && self->_levelMap) {
                if (u->CO() == kSkill2Gauge)
                    self->_levelMap->useSkill(LevelMap::SkillType::Skill2, tile, u);
                else if (u->CO() >= kSkill1Gauge)
                    self->_levelMap->useSkill(LevelMap::SkillType::Skill1, tile, u);
            }
        } else if (type == MessageType::Wait && u->OperatorCnt() != 0) {
            u->setOperatorCnt(0);
        }
        self->commandDone();
        self->doAiOperatorDelay({});
    };
    map->moveActorFromNet(type, u, target, path, m._targetTile, std::move(done));
}

// ---------------------------------------------------------------- production

std::vector<const WarActorModel*> AIPlayer::buildCandidates(WarBuilding* b) {
    std::vector<const WarActorModel*> out;
    auto& gm = GameManager::Instance();
    auto& config = GameConfigManager::Instance();
    const std::vector<std::string> list = b->getBuildingList();
    const bool arsenal = b->Model()._type == BuildingModel::Base::arsenal;

    // A side without a capturing unit buys one while neutral buildings remain.
    if (arsenal && !gm.getNeutralBuilding().empty()) {
        const bool hadCapturer = std::any_of(_actors.begin(), _actors.end(), [](const auto& e) {
            return std::find(S_CaptureIds.begin(), S_CaptureIds.end(), e.first) != S_CaptureIds.end();
        });
        if (!hadCapturer) {
            for (const std::string& id : list)
                for (const std::string& c : CaptureIds)
                    if (id == c)
                        if (const WarActorModel* model = config.getModelById(id); model && model->_price < _gold)
                            out.push_back(model);
            if (!out.empty()) return out;
        }
    }

    // The opening: an anti-aircraft gun in the side's first turn, a missile launcher in its second.
    if (arsenal) {
        const int n = static_cast<int>(std::ceil(0.5 * static_cast<double>(gm._round)));
        const char* id = n == 1 ? kOpeningFirst : (n == 2 ? kOpeningSecond : nullptr);
        if (id) {
            if (const WarActorModel* model = config.getModelById(id); model && model->_price < _gold) return {model};
        }
    }

    // Counters to the enemy types the side cannot answer yet, else one of each missing type.
    for (const std::string& id : list) {
        const WarActorModel* model = config.getModelById(id);
        if (!model || model->_load || model->_price > _gold) continue;
        if (!_needBuild.empty()) {
            int best = 0;
            for (const auto& [enemy, counters] : _needBuild) {
                if (!config.isAdvantage(id, enemy)) continue;
                const int d = config.getDamage(id, enemy);
                if (d > best) {
                    out.push_back(model);
                    best = d;
                }
            }
        } else if (id != kNeverBuyA && id != kNeverBuyB && !haveActor(id)) {
            out.push_back(model);
        }
    }
    return out;
}

bool AIPlayer::doBuildingAIV2(WarBuilding* b) {
    if (!b || !_levelMap) return false;
    const auto t0 = Clock::now();
    LogAI("建造建造！！！pos:{0}", {toText(b->TilePos())});
    std::vector<const WarActorModel*> candidates = buildCandidates(b);
    if (candidates.empty()) {
        addThinking(Clock::now() - t0);
        return false;
    }
    Random::Instance().shuffle(candidates);
    const WarActorModel* chosen = candidates.front();
    const bool placed = _levelMap->buildWarActorByPos(*chosen, b);
    addThinking(Clock::now() - t0);
    if (!placed) return false;
    LogAI("建造建造！！！model:{0}", {chosen->_name});
    b->setOperatorCnt(0);
    buildActor(*chosen);  // pays and tells the interface
    commandDone();
    doAiOperatorDelay({});
    return true;
}

}  // namespace gw
