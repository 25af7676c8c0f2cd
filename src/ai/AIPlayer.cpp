/*
 * Plays a computer side's turn one order at a time. startAi surveys the board and fills two
 * queues, units and buildings. startAIV2 then takes one entry, carries out its order and returns;
 * a delayed call brings it back for the next, and when both queues are empty it ends the round.
 * Delayed and completion callbacks can outlive the side, so they compare the battle serial and the
 * player slot before touching it. What is remembered per unit lives in one table shared by the
 * computer sides of a battle.
 */
#include "ai/AIPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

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

// A hero this hurt uses a skill after its march: the second on a full gauge, else the first.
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
// Serial of the battle the table belongs to; -1 while it is tied to none.
int g_mindSerial = -1;
// Count of living AIPlayer objects. The destructor that brings it to zero empties the table.
int g_liveAIPlayers = 0;

std::string toText(Vector3Int v) { return v.toString(); }

}  // namespace

// CaptureIds picks what to buy, while S_CaptureIds tests what the side already has. A type added
// to one list alone would be bought without counting as a capturer, or the reverse.
const std::vector<std::string> AIPlayer::CaptureIds = {"100004", "100006"};
const std::vector<std::string> AIPlayer::S_CaptureIds = {"100004", "100006"};
// Sides run by the tree driver. The constructor reads this list once, so it has to be filled
// before the players are created.
std::vector<Ownner> AIPlayer::TreeSides;
std::function<void(Vector3Int)> AIPlayer::cameraLookAt;
std::function<void()> AIPlayer::onCommandDone;
// While this returns true, startAIV2 only schedules itself again and leaves the queues as they
// are.
std::function<bool()> AIPlayer::holdTurn;

AIPlayer::AIPlayer(Ownner ownner, PlayerColor color, Hero hero, int gold, int round, std::string heroName)
    : Player(ownner, color, hero, gold, round, std::move(heroName)) {
    auto& gm = GameManager::Instance();
    _levelMap = gm._levelMap;
    _serial = gm.battleSerial();
    _treeDriver = std::find(TreeSides.begin(), TreeSides.end(), ownner) != TreeSides.end();
    // The first computer side of a new battle empties the table. Later sides of the same battle
    // find the serial equal and keep what is there.
    if (_serial != g_mindSerial) {
        g_minds.clear();
        g_mindSerial = _serial;
    }
    ++g_liveAIPlayers;
}

AIPlayer::~AIPlayer() {
    // The scheduled call holds a raw pointer to this side, so it is cancelled here. Zero means
    // nothing is scheduled.
    if (_pending) Scheduler::Instance().cancel(_pending);
    if (--g_liveAIPlayers == 0) {
        g_minds.clear();
        g_mindSerial = -1;
    }
}

// Finds or creates the unit's entry and blanks it when the stored UUID belongs to another unit.
// The reference survives later insertions into the table, but not a clear.
AIPlayer::UnitMind& AIPlayer::mind(WarActor* warActor) {
    UnitMind& m = g_minds[warActor];
    if (m._uuid != warActor->UUID()) {
        m = UnitMind{};
        m._uuid = warActor->UUID();
    }
    return m;
}

// The same identity check as mind(), but without creating or resetting an entry: an unknown unit
// or a reused address gives null.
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

// The slot check matters as well as the serial, since a side can be replaced within one battle.
// Callbacks repeat this test inline because calling a member on a destroyed side would already be
// an error.
bool AIPlayer::battleGone() const {
    auto& gm = GameManager::Instance();
    return gm.battleSerial() != _serial || gm.getPlayer(_ownner) != this;
}

void AIPlayer::addThinking(Clock::duration d) {
    // Time can arrive before a turn has opened a record, so one is made for the current round.
    if (_thinking.empty()) _thinking.push_back({GameManager::Instance()._round, 0, 0, 0});
    _thinking.back().seconds += std::chrono::duration<double>(d).count();
}

void AIPlayer::commandDone() { notifyCommandDone(); }

void AIPlayer::notifyCommandDone() {
    if (onCommandDone) onCommandDone();
}

// ---------------------------------------------------------------- turn driver

void AIPlayer::startAi() {
    // Opens one thinking record per turn. Only the survey is timed here, because units and
    // buildings add their own time later and would otherwise be counted twice.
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
    // The queues are already cleared at this point, so without a map the turn has nothing to do
    // and startAIV2 ends the round.
    if (!_levelMap) return;
    refreshAlive();
    const auto& bounds = _levelMap->TileMapBounds();
    _xRange = bounds[1].x - bounds[0].x;
    _yRange = bounds[1].y - bounds[0].y;

    for (Actor* a : gm._actorsDict.actors()) {
        if (a->isWarActor()) {
            auto* u = static_cast<WarActor*>(a);
            const WarActorModel& model = u->ActorModel();
            // Runs for units of every owner, not just enemies. The attack marks belong to the map
            // and are shared, so noteEnemyReach has to read them before the next unit's search.
            std::vector<Actor*> found = _levelMap->findEnemysAndMarkMap(u, model.getSearchMp(), model.Mp(), false);
            for (Actor* f : found)
                if (f->isWarActor()) mind(static_cast<WarActor*>(f))._aiBeAtk = true;
            // Own units are queued to act and other sides' units are recorded as threats. Units
            // owned by None are neither.
            if (u->OOwnner() == _ownner) {
                _actorsOrderQueue.push_back(u);
            } else if (u->OOwnner() != Ownner::None) {
                noteEnemyReach(u, found);
                noteUnansweredType(u->getId());
            }
        } else if (a->isWarBuilding() && a->OOwnner() == _ownner) {
            auto* b = static_cast<WarBuilding*>(a);
            if (!b->getBuildingList().empty()) _buildingsOrderQueue.push_back(b);
        }
    }
    sortOrderQueues();
}

void AIPlayer::noteEnemyReach(WarActor* enemy, const std::vector<Actor*>& found) {
    // The marks form a square window centred on the enemy. With width 11, half is 5, so for an
    // enemy at (7,4) the corner is (2,-1) and cell (5,5) maps back to (7,4).
    const auto& marks = _levelMap->_mapAttackMarks;
    const int half = marks.width / 2;
    const Vector3Int corner = enemy->TilePos() - Vector3Int{half, half, 0};
    for (int i = 0; i < marks.width; ++i)
        for (int j = 0; j < marks.height; ++j)
            if (marks.at(i, j) != 0) _mapState[Vector3Int{corner.x + i, corner.y + j, 0}].push_back(enemy);
    // The same reach seen from the other end: for each own actor found, the enemies that found it.
    for (Actor* f : found)
        if (f->OOwnner() == _ownner) _dangerousDictionary[f].push_back(enemy);
}

void AIPlayer::noteUnansweredType(const std::string& id) {
    const auto& disadvantage = GameConfigManager::Instance().DisadvantageDict();
    auto dis = disadvantage.find(id);
    if (dis == disadvantage.end()) return;
    // One owned unit of any listed type is enough to count the enemy type as answered.
    const bool answered =
        std::any_of(dis->second.begin(), dis->second.end(), [this](const std::string& c) { return haveActor(c); });
    if (answered) return;
    // A second enemy of the same type overwrites the entry instead of adding one, so each type
    // appears once, in the order first met.
    auto it = std::find_if(_needBuild.begin(), _needBuild.end(), [&](const auto& e) { return e.first == id; });
    if (it == _needBuild.end())
        _needBuild.emplace_back(id, dis->second);
    else
        it->second = dis->second;
}

void AIPlayer::sortOrderQueues() {
    // The comparisons leave the order inside the hero, ranged and flying groups open; a stable
    // sort keeps the registry order there, so a battle replays the same way.
    auto group = [](WarActor* u) {
        // The hero test comes first, so a flying hero still leads. A unit both flying and ranged
        // goes with the flyers, which act last.
        const WarActorModel& m = u->ActorModel();
        if (m.isHero) return 0;
        if (m.isFly()) return 3;
        if (m.isRemote()) return 2;
        return 1;
    };
    std::stable_sort(_actorsOrderQueue.begin(), _actorsOrderQueue.end(), [&](WarActor* a, WarActor* b) {
        // Groups are compared before sortOrderQueue is asked, and only for plain units. Given two
        // heroes, that method answers -1 both ways round, which would break the ordering the sort
        // relies on.
        const int ga = group(a), gb = group(b);
        if (ga != gb) return ga < gb;
        if (ga != 1) return false;
        return sortOrderQueue(a, b) < 0;
    });
    // Sorted by ascending type value but taken from the back, so the highest type builds first,
    // and among equals the one latest in registry order.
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
    // Lower keys act first. With _xRange 20 and _yRange 10, (3,2) gives 3+20+40=63 and (15,1)
    // gives 15+20+20=55, so the unit at (15,1) goes first. _xRange is added to both keys and does
    // not change the order.
    auto key = [this](WarActor* u) { return u->TilePos().x + _xRange + 2 * u->TilePos().y * _yRange; };
    const int ka = key(a), kb = key(b);
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

int AIPlayer::sortBuildingOrderQueue(WarBuilding* a, WarBuilding* b) {
    const int ta = static_cast<int>(a->Model()._type), tb = static_cast<int>(b->Model()._type);
    return ta < tb ? -1 : (ta > tb ? 1 : 0);
}

int AIPlayer::getDtr(Vector3Int tilePos) const {
    // Without a map, every tile counts as plain land.
    if (!_levelMap) return LevelMap::terrainDefence(LevelMap::TerrainType::Land);
    return LevelMap::terrainDefence(_levelMap->getTileType(tilePos.flat()));
}

// Distance in steps along the axes, ignoring z: (2,5) to (4,1) is 2+4=6.
int AIPlayer::ddistance(Vector3Int a, Vector3Int b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Replaces {n} with args[n]. An index past the end becomes nothing, so "{0}-{5}" with the single
// argument "a" logs "a-". Braces around anything but digits are copied as they stand.
void AIPlayer::LogAI(const std::string& fmt, const std::vector<std::string>& args) {
    std::string out = "AI=> ";
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '{') {
            size_t close = fmt.find('}', i);
            // Requires at least one character between the braces. The digit test passes on an
            // empty string, and std::stoul would then throw.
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
    // The empty callback makes the delayed call run startAIV2 again, so the side polls until it is
    // released.
    if (holdTurn && !gm._isOver && holdTurn()) {
        doAiOperatorDelay({});
        return;
    }
    while (!gm._isOver) {
        if (!_actorsOrderQueue.empty()) {
            WarActor* u = _actorsOrderQueue.front();
            // Removed before it acts, so the next entry into this loop starts with the following
            // unit.
            _actorsOrderQueue.erase(_actorsOrderQueue.begin());
            // A unit that has left the map since the turn began (its pointer may be gone) is skipped.
            if (!gm._actorsDict.keyOf(u) || u->CurrentHp() <= 0 || u->OOwnner() != _ownner) continue;
            const auto t0 = Clock::now();
            processOne(u);
            addThinking(Clock::now() - t0);
            if (!_thinking.empty()) ++_thinking.back().units;
            if (cameraLookAt) cameraLookAt(u->TilePos());
            doWarAtorAIV2(u);
            // One unit per call. doWarAtorAIV2 arranges the continuation, so looping on here would
            // start a second order while the first is still running.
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
        // False means nothing was built and nothing scheduled, so the loop moves on to the next
        // building without a delay.
        if (doBuildingAIV2(b)) {
            if (cameraLookAt) cameraLookAt(b->TilePos());
            return;
        }
    }
}

void AIPlayer::doAiOperatorDelay(std::function<void()> cb) {
    auto& gm = GameManager::Instance();
    // Once the battle is over nothing more is scheduled, which ends the chain.
    if (gm._isOver) return;
    if (_pending) Scheduler::Instance().cancel(_pending);  // one continuation at a time
    const int serial = gm.battleSerial();
    const Ownner owner = _ownner;
    AIPlayer* self = this;
    _pending = Scheduler::Instance().delayCall(AppConst::AIDelayNext, [self, serial, owner, cb = std::move(cb)] {
        auto& g = GameManager::Instance();
        // The side may be gone with its battle: compare before touching it.
        if (g.battleSerial() != serial || g.getPlayer(owner) != self) return;
        // Cleared before the callback runs, because the callback usually schedules the next step.
        // Clearing it afterwards would lose that new handle.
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
    auto* side = static_cast<AIPlayer*>(p);
    // The tree driver goes on with the side's next actor.
    if (side->_treeDriver) {
        // The raw pointer is only used after doAiOperatorDelay has confirmed that the side still
        // exists.
        side->doAiOperatorDelay([side] { side->startBTAI(); });
        return;
    }
    const int serial = gm.battleSerial();
    const Ownner owner = p->OOwnner();
    // Restarts the whole turn through startAi, with a fresh survey and new queues. This call is
    // not kept in _pending, so the destructor does not cancel it and the check inside is what
    // protects it.
    Scheduler::Instance().delayCall(AppConst::AIDelayNext, [serial, owner, p] {
        auto& g = GameManager::Instance();
        if (g.battleSerial() != serial || g.getPlayer(owner) != p || g._isOver) return;
        static_cast<AIPlayer*>(p)->startAi();
    });
}

namespace {
// Tells the battle of a step of the computer's that no command carries.
void computerStep(MessageType type, WarActor* u, Vector3Int tile, const char* skill = "") {
    auto& gm = GameManager::Instance();
    if (!gm.onComputerStep) return;
    CommandMessage c{type, u->UUID(), "", {tile, tile}, tile};
    c.skill = skill;
    gm.onComputerStep(c);
}
}  // namespace

void AIPlayer::stopActing(WarActor* u) {
    // Reports the wait but does not change the count. Callers set it to zero afterwards; doing
    // that first would suppress the message.
    if (u->OperatorCnt() != 0) computerStep(MessageType::Wait, u, u->TilePos());
}

void startComputerTurn(AIPlayer* side) {
    if (side->_treeDriver)
        side->startTreeTurn();
    else
        side->startAi();
}

void startComputerTurnIfDue() {
    auto& gm = GameManager::Instance();
    // Does nothing while the turn is still changing, so a later call has to start the side.
    if (gm._isOver || !gm._computerPlays || gm.turnChanging()) return;
    Player* p = gm.getCurrentPlayer();
    if (!p || p->_viaNet || !p->isAI()) return;
    // A level can order the computer to stand still; its turn then passes at once.
    if (gm._levelMap && gm._levelMap->IsTaskAINoMove())
        gm.endCurrentRound();
    else
        startComputerTurn(static_cast<AIPlayer*>(p));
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
    // With neither a target nor a march the path stays empty, and the length test below makes the
    // unit stay.
    if (target || marching) path = map->getPathNew(m._targetTile, u);
    // A unit that has already acted this turn (handed over by the level, say) stays too.
    if ((!target && !marching) || path.size() < 2 || !u->canOperator()) {
        // Staying still counts as a finished order: it is reported, the unit's operations are used
        // up and the next step is scheduled. Leaving out the last would stall the turn.
        LogAI("{0} stays: no choice or no path to {1}", {u->getId(), toText(m._targetTile)});
        stopActing(u);
        u->setOperatorCnt(0);
        commandDone();
        doAiOperatorDelay({});
        return;
    }

    const MessageType type = chooseAction(u, target, m._targetTile, marching, path);
    if (type == MessageType::Capture) LogAI("占领占领！");
    if (type == MessageType::Attack) LogAI("攻击攻击！");

    map->updateCrit(type, u, &path);
    map->_oldTilePos = u->TilePos();
    // The flag is shared because copying a std::function copies what it captured. A plain bool
    // would let each copy fire once.
    auto fired = std::make_shared<bool>(false);
    const int serial = GameManager::Instance().battleSerial();
    const Ownner owner = _ownner;
    AIPlayer* self = this;
    auto done = [self, serial, owner, fired, u, marching, target, type] {
        if (*fired) return;  // the chain continues once per command
        *fired = true;
        auto& g = GameManager::Instance();
        if (g.battleSerial() != serial || g.getPlayer(owner) != self) return;
        // Only a march or a plain wait reads the unit here. After an attack it may have been
        // destroyed, so the type is tested before the operation count.
        if (marching) {
            self->endMarch(u, target);
        } else if (type == MessageType::Wait && u->OperatorCnt() != 0) {
            stopActing(u);
            u->setOperatorCnt(0);
        }
        self->commandDone();
        self->doAiOperatorDelay({});
    };
    // The command goes to the peer too when this side is played online.
    map->moveActor(type, u, target, path, m._targetTile, std::move(done), true);
}

MessageType AIPlayer::chooseAction(WarActor* u, Actor* target, Vector3Int tile, bool marching,
                                   const std::vector<Vector3Int>& path) const {
    MessageType type = MessageType::Wait;
    // A marching unit always waits at the end of its path. Otherwise capture is tried before
    // attack, and attack before repair.
    if (!marching && target) {
        if (u->canCapture(target))
            type = MessageType::Capture;
        else if (u->canAttack(target, tile, false, false, false))
            type = MessageType::Attack;
        else if (target->isWarBuilding() && target->canRestoreHp(u))
            type = MessageType::RestoreHp;
    }
    if (type != MessageType::Wait && _levelMap->UseFog()) {
        auto& gm = GameManager::Instance();
        // Under fog the route may hold something the side could not see. One actor of another
        // owner on any of its tiles turns the action into a wait.
        for (const Vector3Int& t : _levelMap->pathToTiles(path, u)) {
            Actor* there = gm._actorsDict.get(t);
            if (there && there != u && there->OOwnner() != u->OOwnner()) return MessageType::Wait;
        }
    }
    // An action the rules refuse from the target tile (a target out of reach of every tile the
    // unit can stop on leaves it at its own tile) ends with waiting there instead.
    if (type != MessageType::Wait && _levelMap->commandRefusal(type, u, target, path, tile, LevelMap::SkillType::None))
        type = MessageType::Wait;
    return type;
}

void AIPlayer::endMarch(WarActor* u, Actor* target) {
    const UnitMind* um = findMind(u);
    // If the unit's entry is gone or belongs to another unit, its present tile is used.
    const Vector3Int tile = um ? um->_targetTile : u->TilePos();
    LogAI("{0}移动移动！tar:{1}-pos:{2} tpos:{3}",
          {u->getId(), target ? target->getId() : "null", toText(target ? target->TilePos() : Vector3Int{0, 0, 0}),
           toText(tile)});
    if (u->OperatorCnt() != 0) {
        stopActing(u);
        u->setOperatorCnt(0);
    }
    if (u->ActorModel().isHero && u->CurrentHp() < kHeroSkillHp && _levelMap) {
        using Skill = LevelMap::SkillType;
        // A gauge of exactly 100 gives the second skill and 50 to 99 the first; at 49 the hero
        // does nothing more. This is reached only below 6 health, so a hero with exactly 6 keeps
        // its gauge.
        const Skill skill = u->CO() == kSkill2Gauge   ? Skill::Skill2
                            : u->CO() >= kSkill1Gauge ? Skill::Skill1
                                                      : Skill::None;
        if (skill == Skill::None) return;
        // A gem goes on the free tile nearest the hero, never under the hero itself.
        Vector3Int aim = tile;
        if (u->ActorModel()._heroType == WarActorModel::HeroType::Hero2) {
            auto free = _levelMap->nearestSkillTargetTile(u->ActorModel(), skill, u->TilePos());
            // With no free tile the skill is not used at all.
            if (!free) return;
            aim = *free;
        }
        computerStep(MessageType::Skill, u, aim, skill == Skill::Skill2 ? "Skill2" : "Skill1");
        _levelMap->useSkill(skill, aim, u);
    }
}

// ---------------------------------------------------------------- production

std::vector<const WarActorModel*> AIPlayer::buildCandidates(WarBuilding* b) {
    // Works in three stages, and the first that yields something decides: a capturing unit, the
    // opening purchase, then counters or missing types. An empty result means the building buys
    // nothing.
    std::vector<const WarActorModel*> out;
    auto& gm = GameManager::Instance();
    auto& config = GameConfigManager::Instance();
    const std::vector<std::string> list = b->getBuildingList();
    const bool arsenal = b->Model()._type == BuildingModel::Base::arsenal;

    // A side without a capturing unit buys one while neutral buildings remain.
    if (arsenal && !gm.getNeutralBuilding().empty()) {
        // Looks only at which type ids _actors has as keys, not at what is stored under them.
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
        // Two rounds make one turn number: rounds 1 and 2 give 1, rounds 3 and 4 give 2, and from
        // round 5 on there is no opening purchase.
        const int n = static_cast<int>(std::ceil(0.5 * static_cast<double>(gm._round)));
        const char* id = n == 1 ? kOpeningFirst : (n == 2 ? kOpeningSecond : nullptr);
        // Online, the computer plays a side by the rules a person has: the level's list.
        const bool allowed = id && (!gm._isOnline || std::find(list.begin(), list.end(), id) != list.end());
        if (allowed) {
            if (const WarActorModel* model = config.getModelById(id); model && model->_price < _gold) return {model};
        }
    }

    // Counters to the enemy types the side cannot answer yet, else one of each missing type.
    for (const std::string& id : list) {
        const WarActorModel* model = config.getModelById(id);
        if (!model || model->_load || model->_price > _gold) continue;
        if (!_needBuild.empty()) {
            // Starts again for each model, which is added every time an enemy type raises its best
            // damage. Damages of 40, 55 and 50 add it twice, making it likelier to be drawn after
            // the shuffle. A damage of 0 never adds it.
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
            // Reached only when no counter is needed. The two excluded types can still be bought
            // as counters above.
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
    // The choice is random among the candidates, and a model listed twice has twice the chance.
    Random::Instance().shuffle(candidates);
    const WarActorModel* chosen = candidates.front();
    const bool placed = _levelMap->buildWarActorByPos(*chosen, b);
    addThinking(Clock::now() - t0);
    // Gold is spent only after the unit has been placed, so a failed placement costs nothing and
    // leaves the building's operations as they were.
    if (!placed) return false;
    LogAI("建造建造！！！model:{0}", {chosen->_name});
    b->setOperatorCnt(0);
    buildActor(*chosen);  // pays and tells the interface
    // Sent after placement, so that the position passed on is the one this purchase used.
    if (_levelMap->sendBuildActor) _levelMap->sendBuildActor(b, chosen->_id, _levelMap->_lastBuildPos);
    commandDone();
    // The continuation is scheduled here, so the caller has to return on true instead of taking
    // another building.
    doAiOperatorDelay({});
    return true;
}

}  // namespace gw
