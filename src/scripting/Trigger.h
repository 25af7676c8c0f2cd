// A scripted rule of a level: for which sides it is live, the conditions that must all hold
// in one evaluation pass, the actions it then runs, and how often it may fire. Triggers are
// built by TaskManager from the level's part of the task file; conditions and actions keep
// their record of the file, which holds their parameters.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/PlayerTypes.h"

namespace gw {

// The kinds of scripting, shared by the trigger objects and TaskManager (which inherits them,
// so they read TaskManager::TriggerType and so on). Numeric values are fixed by the task format.
struct TaskTypes {
    enum class TriggerType { None = 0, One = 1, EachOne = 2, Repeat = 3, GameStart = 4, GameEnd = 5 };
    enum class ConditionsType {
        None = 0,
        RoundStart = 1,
        GameStart = 2,
        LegionEnemyNum = 3,
        CurrentLegion = 4,
        CurrentRound = 5,
        ForceLose = 6,
        ForceExist = 7,
        InterfaceDialogueEnd = 8,
        TaskTargetEnd = 9,
        SpecifyPos = 10,
        ThroughPos = 11,
        Rescue = 12,
        Escort = 13,
        EscortUnit = 14,
        EscortDie = 15,
        Guard = 16,
        AttackUnit = 17,
        AttackUnitNum = 18,
        CaptureNum = 19,
        CaptureAll = 20
    };
    enum class ActionType {
        AISetting = 0,
        LegionGold = 1,
        LegionKillAll = 2,
        LegionWin = 3,
        MapTaskTarget = 4,
        InterfaceCamera = 5,
        InterfaceDialogue = 6,
        InterfaceTaskTarget = 7,
        InterfaceTilePos = 8,
        InterfaceRound = 9,
        ForceTeam = 10,
        ForceGenerate = 11
    };
    enum class AILimitType { None = 0, NoMove = 1, NoAttack = 2, NoBuilding = 3, NoCO = 4, NoCapture = 5 };
    // Side of the speaker of a dialogue line.
    enum class DirectionType { None = 0, Left = 1, Right = 2 };
};

struct ConditionBase {
    std::string _id;
    TaskTypes::ConditionsType _conditionsType = TaskTypes::ConditionsType::None;
    bool _isDone = false;      // met in the current evaluation pass
    nlohmann::json _jsonData;  // the condition's record (null when its type was not recognised)
};

struct ActionBase {
    std::string _id;
    std::map<std::string, std::string> _params;  // not used in play
    std::function<void()> _executeFunc;          // not used in play
    nlohmann::json _jsonData;                    // the action's record (null when its type was not recognised)
    TaskTypes::ActionType _actionType = TaskTypes::ActionType::AISetting;
};

struct Trigger {
    explicit Trigger(const std::string& id = "") : _id(id), _name("新触发器" + id) {}

    std::string _id;
    std::string _name;
    std::string _content;
    TaskTypes::TriggerType _triggerType = TaskTypes::TriggerType::None;
    bool _isDone = false;  // a one-shot trigger that has fired is never evaluated again
    std::map<Ownner, bool> _legion;
    std::vector<ConditionBase> _conditions;  // in file order
    std::vector<ActionBase> _actions;        // in file order

    // Sets whether the trigger is live for a side (adding the entry when absent).
    void SetLegion(Ownner ownner, bool flag) { _legion[ownner] = flag; }
    // The trigger has an entry for the side and it is true.
    bool isLiveFor(Ownner ownner) const {
        auto it = _legion.find(ownner);
        return it != _legion.end() && it->second;
    }
    // Adds a condition under its id; false (nothing added) when the id is already present.
    bool AddCondition(ConditionBase condition);
    // Adds an action under its id; false (nothing added) when the id is already present.
    bool AddAction(ActionBase action);
    // Removes the condition or action with that id; false when there is none.
    bool RemoveCondition(const std::string& id);
    bool RemoveAction(const std::string& id);
    ConditionBase* condition(const std::string& id);
    ActionBase* action(const std::string& id);

    const std::string& ID() const { return _id; }
    const std::string& Name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& Content() const { return _content; }
    void setContent(std::string content) { _content = std::move(content); }
    TaskTypes::TriggerType TType() const { return _triggerType; }
    void setTType(TaskTypes::TriggerType t) { _triggerType = t; }
    bool IsDone() const { return _isDone; }
};

}  // namespace gw
