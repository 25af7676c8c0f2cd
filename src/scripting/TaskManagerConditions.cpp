// TaskManager: evaluation passes and the test of every condition type.
#include <algorithm>

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"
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
        if (_passAbandoned) break;
        if (t->_isDone) continue;
        auto live = t->_legion.find(ownner);
        if (live != t->_legion.end() && !live->second) continue;
        for (ConditionBase& c : t->_conditions) judgmentTrigger(c);
        bool satisfied =
            !t->_conditions.empty() && std::all_of(t->_conditions.begin(), t->_conditions.end(),
                                                   [](const ConditionBase& c) { return c._isDone; });
        bool fire = false;
        if (satisfied) {
            switch (t->_triggerType) {
                case TriggerType::One:
                case TriggerType::EachOne:
                    fire = true;
                    break;
                case TriggerType::GameStart:
                    fire = gm.isRoundStart || gm.isRoundEnd;
                    break;
                case TriggerType::Repeat:
                    fire = true;
                    break;
                default:
                    break;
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

Actor* TaskManager::removedActor(Player* p) const {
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

namespace {
bool isHeroUnit(Actor* a) {
    return a->isWarActor() && static_cast<WarActor*>(a)->ActorModel().isHero;
}
}  // namespace

bool TaskManager::matchesFilter(Actor* a, const std::string& unit, bool buildingsToo) const {
    if (a->uid() == unit) return true;
    if (unit == "任何英雄") return isHeroUnit(a);
    if (a->isWarActor()) return unit == "任何部队" || unit == "任何部队与建筑物";
    if (buildingsToo && a->isWarBuilding()) return unit == "任何建筑物" || unit == "任何部队与建筑物";
    return false;
}

void TaskManager::judgmentTrigger(ConditionBase& c) {
    if (c._isDone) return;
    const json& d = c._jsonData;
    GameManager& gm = GameManager::Instance();
    const bool torf = textOf(d, "torf") == "1";
    Player* p = getSelectPlayer(d);
    auto tiles = [&] { return parsePositions(textOf(d, "position")); };
    auto rescue = [&] {
        auto list = tiles();
        std::string unit = getSelectUnit(d);
        if (host.rescueActor)
            host.rescueActor(list, p, unit);
        else
            Log::info("scripting: no rescue hook, nobody leaves the map");
        return p->_rescueNum == intOf(d, "unitNum");
    };
    bool v = false;
    switch (c._conditionsType) {
        case ConditionsType::RoundStart:
            v = gm.isRoundStart && torf;
            break;
        case ConditionsType::GameStart:
            v = gm.isGameStart && torf;
            break;
        case ConditionsType::TaskTargetEnd:
            v = gm.isTaskTargetEnd && torf;
            break;
        case ConditionsType::LegionEnemyNum:
            if (p) {
                Player* other =
                    gm.getPlayer(p->_ownner == Ownner::Friendly ? Ownner::Enemy : Ownner::Friendly);
                v = LogicalOperators(textOf(d, "logic"), intOf(d, "forceTotal"),
                                     other ? other->getWarActorTotal() : 0);
            }
            break;
        case ConditionsType::CurrentLegion:
            v = p && gm.getCurrentPlayer() == p;
            break;
        case ConditionsType::CurrentRound:
            v = gm._round == intOf(d, "round");
            break;
        case ConditionsType::ForceLose: {
            Actor* a = removedActor(p);
            v = a && matchesFilter(a, getSelectUnit(d), true);
            break;
        }
        case ConditionsType::ForceExist:
            if (p) {
                std::string pos = textOf(d, "position");
                int n = 0;
                if (pos == "所有位置") {
                    n = p->specifyUnitNum(getSelectUnit(d), nullptr);
                } else if (!pos.empty()) {
                    auto list = parsePositions(pos);
                    n = p->specifyUnitNum(getSelectUnit(d), &list);
                }
                v = LogicalOperators(textOf(d, "logic"), intOf(d, "unitNum"), n);
            }
            break;
        case ConditionsType::InterfaceDialogueEnd:
            v = _currentTextId != 0 && textOf(d, "dialogueText") == std::to_string(_currentTextId) && torf;
            break;
        case ConditionsType::SpecifyPos:
            if (p && gm.getCurrentPlayer() == p) {
                std::string unit = getSelectUnit(d);
                for (Vector3Int tile : tiles()) {
                    Actor* a = gm.getActorByTile(tile);
                    if (a && a->isWarActor() && a->OOwnner() == p->_ownner && matchesFilter(a, unit, false)) {
                        v = true;
                        break;
                    }
                }
            }
            break;
        case ConditionsType::ThroughPos:
            if (host.getThroughPos)
                v = host.getThroughPos(tiles(), getSelectUnit(d));
            else
                Log::info("scripting: no path hook, ThroughPos does not hold");
            break;
        case ConditionsType::Rescue:
            v = p && rescue();
            break;
        case ConditionsType::Escort:
            v = p && rescue();
            if (v) isEscort = true;
            break;
        case ConditionsType::EscortUnit:
            if (p && !isEscort) {
                int len = p->getRescueLength();
                v = torf ? len > 0 : len == 0;
            }
            break;
        case ConditionsType::EscortDie:
            v = torf && p && p->_isRescueDie;
            break;
        case ConditionsType::Guard:
            v = p && p->_ownner == Ownner::Friendly && gm._killsNum >= intOf(d, "unitNum");
            break;
        case ConditionsType::AttackUnit:
            if (p) {
                int len = p->getAttaclUnitLength(intOf(d, "queueIdx"));
                v = torf ? len > 0 : len == 0;
            }
            break;
        case ConditionsType::AttackUnitNum:
            v = p && p->getAttaclUnitNum(intOf(d, "queueIdx")) < intOf(d, "unitNum");
            break;
        case ConditionsType::CaptureNum:
            if (p) {
                if (p->_captureId.empty()) p->_captureId = getSelectUnit(d);
                v = p->_captureNum >= intOf(d, "unitNum");
            }
            break;
        case ConditionsType::CaptureAll:
            v = p && p->isCaptureAll(tiles());
            break;
        default:
            break;
    }
    c._isDone = v;
}

}  // namespace gw
