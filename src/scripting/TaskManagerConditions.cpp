// TaskManager: evaluation passes and the test of every condition type.
#include <algorithm>

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"
#include "scripting/TypeTable.h"
#include "units/WarActor.h"

namespace gw {

using namespace taskdata;
using json = nlohmann::json;

void TaskManager::judgmentTrigger(Ownner ownner, std::vector<Trigger*>& triggers) {
    GameManager& gm = GameManager::Instance();
    // The battle manager walks Friendly first in every pass: a pass abandoned on a data error
    // ends with the side after it.
    if (ownner == Ownner::Friendly) _passAbandoned = false;
    if (_passAbandoned) return;
    _currentOwnner = ownner;
    for (Trigger* t : triggers) {
        // Once a trigger has decided the battle, the rest of the pass is not tested: a victory
        // whose conditions also hold must not play its lines over the defeat that came first.
        if (_passAbandoned || gm.IsOver()) break;
        if (t->_isDone) continue;
        auto live = t->_legion.find(ownner);
        if (live != t->_legion.end() && !live->second) continue;
        for (ConditionBase& c : t->_conditions) judgmentTrigger(c);
        bool satisfied = !t->_conditions.empty() && std::all_of(t->_conditions.begin(), t->_conditions.end(),
                                                                [](const ConditionBase& c) { return c._isDone; });
        bool fire = false;
        if (satisfied) {
            switch (t->_triggerType) {
                case TriggerType::One:
                case TriggerType::EachOne: fire = true; break;
                case TriggerType::GameStart: fire = gm.isRoundStart || gm.isRoundEnd; break;
                case TriggerType::Repeat: fire = true; break;
                default: break;
            }
        }
        if (fire) {
            if (t->_triggerType != TriggerType::Repeat) t->_isDone = true;
            if (!playAction(t->_actions)) _passAbandoned = true;
            _currentOwnner = ownner;
        }
        resetConditions(t->_conditions);
    }
}

void TaskManager::resetConditions(std::vector<ConditionBase>& conditionBases) {
    for (ConditionBase& c : conditionBases) c._isDone = false;
}

bool TaskManager::LogicalOperators(const std::string& logical, int right, int left) {
    if (logical == "<") return left < right;
    if (logical == "<=") return left <= right;
    if (logical == ">") return left > right;
    if (logical == ">=") return left >= right;
    if (logical == "=") return left == right;
    if (logical == "!=") return left != right;
    return false;
}

Ownner TaskManager::getOwnner(const std::string& legion) const {
    for (const auto& [text, o] : _legionDict)
        if (text == legion) return o;
    return Ownner::None;
}

Player* TaskManager::getSelectPlayer(const json& obj) const {
    std::string legion = textOf(obj, "legion");
    Ownner o = legion == "目前军团" ? _currentOwnner : getOwnner(legion);
    if (o == Ownner::None) return nullptr;
    return GameManager::Instance().getPlayer(o);
}

std::string TaskManager::getSelectUnit(const json& obj) const {
    std::string unit = textOf(obj, "unit");
    for (const auto& [text, id] : _unitDict)
        if (text == unit) return id;
    return unit;
}

std::vector<std::string> TaskManager::getSelectUnits(const json& obj) const {
    std::vector<std::string> out;
    std::string unit = textOf(obj, "unit");
    if (unit.empty()) return out;
    for (const std::string& item : split(unit)) {
        std::string id;
        for (const auto& [text, uid] : _unitDict)
            if (text == item) id = uid;
        out.push_back(id);
    }
    return out;
}

std::vector<Vector3Int> TaskManager::getTilePos(const std::vector<std::string>& items) {
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i) joined += (i ? "/" : "") + items[i];
    return parsePositions(joined);
}

namespace {

bool isHeroUnit(Actor* a) { return a->isWarActor() && static_cast<WarActor*>(a)->ActorModel().isHero; }

// The actor last removed from play while it still exists and is owned by p, or none.
Actor* removedActor(Player* p) {
    GameManager& gm = GameManager::Instance();
    if (!gm._triggerActor || !gm._levelMap || !p) return nullptr;
    // The removed actor may have been deleted since: only an actor found in the map's tree is
    // looked at, and it counts only while it has left its side's list (memory of a deleted
    // actor can hold a new one that is still in play).
    std::vector<Actor*> live;
    gm._levelMap->collect(live);
    for (Actor* a : live) {
        if (a != gm._triggerActor) continue;
        if (a->isDestroyed() || a->OOwnner() != p->_ownner) return nullptr;
        const std::vector<Actor*>* listed = p->actorsOf(a->uid());
        if (listed && std::find(listed->begin(), listed->end(), a) != listed->end()) return nullptr;
        return a;
    }
    return nullptr;
}

// The actor is the unit id, or of the kind a "任何…" text names.
bool matchesFilter(Actor* a, const std::string& unit, bool buildingsToo) {
    if (a->uid() == unit) return true;
    if (unit == "任何英雄") return isHeroUnit(a);
    if (a->isWarActor()) return unit == "任何部队" || unit == "任何部队与建筑物";
    if (buildingsToo && a->isWarBuilding()) return unit == "任何建筑物" || unit == "任何部队与建筑物";
    return false;
}

// What a condition test reads: the record, its "torf" flag and the side its "legion" names.
struct ConditionCall {
    TaskManager& tm;
    GameManager& gm;
    const json& d;
    bool torf;
    Player* p;
};

std::vector<Vector3Int> tilesOf(const ConditionCall& c) { return parsePositions(textOf(c.d, "position")); }

// Rescue-group units on the tiles leave the map; true when the side has rescued "unitNum".
bool rescued(const ConditionCall& c) {
    auto list = tilesOf(c);
    std::string unit = c.tm.getSelectUnit(c.d);
    if (c.tm.host.rescueActor)
        c.tm.host.rescueActor(list, c.p, unit);
    else
        Log::info("scripting: no rescue hook, nobody leaves the map");
    return c.p->_rescueNum == intOf(c.d, "unitNum");
}

bool roundStart(const ConditionCall& c) { return c.gm.isRoundStart && c.torf; }

bool gameStart(const ConditionCall& c) { return c.gm.isGameStart && c.torf; }

bool taskTargetEnd(const ConditionCall& c) { return c.gm.isTaskTargetEnd && c.torf; }

// The other side's unit count against "forceTotal".
bool legionEnemyNum(const ConditionCall& c) {
    if (!c.p) return false;
    Player* other = c.gm.getPlayer(c.p->_ownner == Ownner::Friendly ? Ownner::Enemy : Ownner::Friendly);
    return TaskManager::LogicalOperators(textOf(c.d, "logic"), intOf(c.d, "forceTotal"),
                                         other ? other->getWarActorTotal() : 0);
}

bool currentLegion(const ConditionCall& c) { return c.p && c.gm.getCurrentPlayer() == c.p; }

bool currentRound(const ConditionCall& c) { return c.gm._round == intOf(c.d, "round"); }

// The actor just removed from play was the side's and matches "unit".
bool forceLose(const ConditionCall& c) {
    Actor* a = removedActor(c.p);
    return a && matchesFilter(a, c.tm.getSelectUnit(c.d), true);
}

// The side's count of "unit" (everywhere or on the tiles) against "unitNum".
bool forceExist(const ConditionCall& c) {
    if (!c.p) return false;
    std::string pos = textOf(c.d, "position");
    int n = 0;
    if (pos == "所有位置") {
        n = c.p->specifyUnitNum(c.tm.getSelectUnit(c.d), nullptr);
    } else if (!pos.empty()) {
        auto list = parsePositions(pos);
        n = c.p->specifyUnitNum(c.tm.getSelectUnit(c.d), &list);
    }
    return TaskManager::LogicalOperators(textOf(c.d, "logic"), intOf(c.d, "unitNum"), n);
}

// The dialogue line last clicked past is "dialogueText".
bool interfaceDialogueEnd(const ConditionCall& c) {
    return c.tm._currentTextId != 0 && textOf(c.d, "dialogueText") == std::to_string(c.tm._currentTextId) && c.torf;
}

// On the side's turn, one of its units matching "unit" stands on one of the tiles.
bool specifyPos(const ConditionCall& c) {
    if (!c.p || c.gm.getCurrentPlayer() != c.p) return false;
    std::string unit = c.tm.getSelectUnit(c.d);
    for (Vector3Int tile : tilesOf(c)) {
        Actor* a = c.gm.getActorByTile(tile);
        if (a && a->isWarActor() && a->OOwnner() == c.p->_ownner && matchesFilter(a, unit, false)) return true;
    }
    return false;
}

// The last command's path crossed one of the tiles with a unit matching "unit".
bool throughPos(const ConditionCall& c) {
    if (c.tm.host.getThroughPos) return c.tm.host.getThroughPos(tilesOf(c), c.tm.getSelectUnit(c.d));
    Log::info("scripting: no path hook, ThroughPos does not hold");
    return false;
}

bool rescue(const ConditionCall& c) { return c.p && rescued(c); }

// As rescue, and once it holds the escort is over.
bool escort(const ConditionCall& c) {
    bool v = c.p && rescued(c);
    if (v) c.tm.isEscort = true;
    return v;
}

// While the escort lasts, the side has rescue-group units ("torf" "1") or none.
bool escortUnit(const ConditionCall& c) {
    if (!c.p || c.tm.isEscort) return false;
    int len = c.p->getRescueLength();
    return c.torf ? len > 0 : len == 0;
}

bool escortDie(const ConditionCall& c) { return c.torf && c.p && c.p->_isRescueDie; }

// The friendly side has killed "unitNum" units.
bool guard(const ConditionCall& c) {
    return c.p && c.p->_ownner == Ownner::Friendly && c.gm._killsNum >= intOf(c.d, "unitNum");
}

// The side's attack queue "queueIdx" has units ("torf" "1") or none.
bool attackUnit(const ConditionCall& c) {
    if (!c.p) return false;
    int len = c.p->getAttaclUnitLength(intOf(c.d, "queueIdx"));
    return c.torf ? len > 0 : len == 0;
}

// The side's attack queue "queueIdx" counts fewer than "unitNum" units.
bool attackUnitNum(const ConditionCall& c) {
    return c.p && c.p->getAttaclUnitNum(intOf(c.d, "queueIdx")) < intOf(c.d, "unitNum");
}

// The side has captured "unitNum" buildings of "unit" (kept from the first test).
bool captureNum(const ConditionCall& c) {
    if (!c.p) return false;
    if (c.p->_captureId.empty()) c.p->_captureId = c.tm.getSelectUnit(c.d);
    return c.p->_captureNum >= intOf(c.d, "unitNum");
}

// The side holds every building on the tiles.
bool captureAll(const ConditionCall& c) { return c.p && c.p->isCaptureAll(tilesOf(c)); }

using ConditionsType = TaskTypes::ConditionsType;
using ConditionTest = bool (*)(const ConditionCall&);
constexpr size_t kConditionTypes = static_cast<size_t>(ConditionsType::CaptureAll) + 1;

// The test of each condition type; None has none and never holds.
constexpr TypeTable<ConditionsType, ConditionTest, kConditionTypes> kConditionTests{
    {ConditionsType::RoundStart, roundStart},
    {ConditionsType::GameStart, gameStart},
    {ConditionsType::LegionEnemyNum, legionEnemyNum},
    {ConditionsType::CurrentLegion, currentLegion},
    {ConditionsType::CurrentRound, currentRound},
    {ConditionsType::ForceLose, forceLose},
    {ConditionsType::ForceExist, forceExist},
    {ConditionsType::InterfaceDialogueEnd, interfaceDialogueEnd},
    {ConditionsType::TaskTargetEnd, taskTargetEnd},
    {ConditionsType::SpecifyPos, specifyPos},
    {ConditionsType::ThroughPos, throughPos},
    {ConditionsType::Rescue, rescue},
    {ConditionsType::Escort, escort},
    {ConditionsType::EscortUnit, escortUnit},
    {ConditionsType::EscortDie, escortDie},
    {ConditionsType::Guard, guard},
    {ConditionsType::AttackUnit, attackUnit},
    {ConditionsType::AttackUnitNum, attackUnitNum},
    {ConditionsType::CaptureNum, captureNum},
    {ConditionsType::CaptureAll, captureAll},
};
static_assert(kConditionTests.missing() == 1, "every condition type but None has a test");

}  // namespace

void TaskManager::judgmentTrigger(ConditionBase& c) {
    if (c._isDone) return;
    const json& d = c._jsonData;
    GameManager& gm = GameManager::Instance();
    const bool torf = textOf(d, "torf") == "1";
    Player* p = getSelectPlayer(d);
    ConditionTest test = kConditionTests[c._conditionsType];
    c._isDone = test && test({*this, gm, d, torf, p});
}

}  // namespace gw
