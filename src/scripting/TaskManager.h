// The level-scripting manager: one per process. It reads the task file (every level's
// triggers), the template file (default records for the level editor) and the dialogue file
// once, turns a level's part of the task file into triggers when the level starts, tests
// them in the evaluation passes the battle manager runs, and performs the actions of the
// triggers that fire: victory and defeat, objectives, dialogues, camera moves, marked tiles,
// round banners, changes of side, reinforcements and limits on the computer opponent.
//
// Use: TaskManager::Instance().attach(GameManager::Instance()) once, then levelTrigger(level)
// before each level's map starts. Map operations go through `host` (ScriptHost); dialogue
// clicks happen by clickDialogue() from the window, or by themselves with autoAdvance on.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/PlayerTypes.h"
#include "common/LoadError.h"
#include "common/Vector3Int.h"
#include "scripting/Panels.h"
#include "scripting/ScriptHost.h"
#include "scripting/Trigger.h"

namespace gw {

class GameManager;
class Player;

// The level editor's record of one level's triggers.
struct LevelEvent {
    int _level = 0;
    std::vector<Trigger> _triggers;
};

// The level editor's collector: levelTrigger records each level it loads here.
struct TaskUtils {
    std::vector<LevelEvent> _levelEvents;
};

class TaskManager : public TaskTypes {
public:
    using json = nlohmann::json;

    static TaskManager& Instance();
    // Forgets the instance and its open panels; the next Instance() builds the tables and reads
    // the three files again from the current data folder (tests; a new process).
    static void resetInstance();

    json _jsonNode;          // the task file
    json _modelJsonNode;     // the template file
    json _dialogueJsonNode;  // the dialogue file
    int _currentTaskId = -1;
    std::string _currentEndTask;
    std::string _currentTaskDescribe;      // the current objective text
    int _currentTextId = 0;                // the dialogue line last clicked past
    Ownner _currentOwnner = Ownner::None;  // the side whose triggers are being tested
    bool isEscort = false;
    std::vector<std::unique_ptr<Trigger>> _triggerList;  // the current level's triggers
    std::vector<std::pair<std::string, TriggerType>> _triggerTypeDictionary;
    std::vector<std::pair<std::string, ConditionsType>> _conditionsTypeDictionary;
    std::vector<std::pair<std::string, ActionType>> _actionTypeDictionary;
    std::vector<std::pair<std::string, Ownner>> _legionDict;
    std::vector<std::pair<std::string, std::string>> _unitDict;
    std::vector<std::pair<std::string, AILimitType>> AILimitTypeDict;
    std::map<std::string, std::string> MaxID;
    std::map<TriggerType, json> TriggersDict;
    std::map<ConditionsType, json> ConditionsDict;
    std::map<ActionType, json> ActionsDict;

    ScriptHost host;            // the map operations actions and conditions use
    bool autoAdvance = false;   // dialogue lines are clicked away as soon as they are fully shown
    float _charTime = 0.2f;     // seconds per dialogue character (panel settings file)
    float _taskAniTime = 2.0f;  // length of the objective panel's animation (panel settings file)
    // The hero the player chose in place of the one the level placed, as unit type ids
    // (placed, chosen; both empty when the level's own hero leads): the dialogue lines written
    // for the placed hero are spoken by the chosen one.
    std::pair<std::string, std::string> _heroStandIn;

    // Reads the task, template and dialogue files (and the panel settings); the first problem
    // is returned and kept (see loadStatus).
    LoadStatus JsonRead();
    // What the last JsonRead found wrong, if anything.
    const LoadStatus& loadStatus() const { return _loadStatus; }
    // Installs the evaluation pass and the per-side trigger lists into the battle manager.
    void attach(GameManager& gm);

    // Rebuilds the trigger list for level lv (1-based; 0 and 14 read level 1). When any of the
    // level's records is broken (a missing slot, a type or a member the game cannot use) the
    // first fault is returned, the list stays empty and the level must not start.
    LoadStatus levelTrigger(int lv, TaskUtils* taskUtils = nullptr);
    // Every fault the last levelTrigger found, one error each.
    const std::vector<LoadError>& levelErrors() const { return _levelErrors; }
    // The triggers live for a side, in list order (shared with the list, not copies).
    std::vector<Trigger*> getConditionsType(Ownner ownner);
    // Every data error of the three files, for every level, not only the first.
    std::vector<LoadError> checkAll();

    TriggerType GetTriggerType(const std::string& text) const;
    ConditionsType GetConditionType(const std::string& text) const;
    // ForceGenerate when the text is not an action text.
    ActionType GetActionType(const std::string& text) const;
    // Editor: the greatest id of a task-file array (as text); isNew takes the next one.
    std::string GetMaxID(const std::string& key, bool isNew);
    // Editor: a fresh copy of the template record of a type, or none.
    std::optional<json> GetData(TriggerType type);
    std::optional<json> GetData(ConditionsType type);
    std::optional<json> GetData(ActionType type);

    int CurrentTaskId() const { return _currentTaskId; }
    // Stores the task id and makes its tiles the map's task tiles.
    void setCurrentTaskId(int id);
    // The "tasks" element of the current task id: its "tileArea" tiles, else its "rescueArea".
    std::vector<Vector3Int> getTilePos() const;

    // --- evaluation ---
    // One side's part of an evaluation pass.
    void judgmentTrigger(Ownner ownner, std::vector<Trigger*>& triggers);
    // Tests one condition and sets its _isDone.
    void judgmentTrigger(ConditionBase& conditionBase);
    void resetConditions(std::vector<ConditionBase>& conditionBases);
    // Compares the measured value left with the threshold right ("<", "<=", ">", ">=", "=", "!=").
    static bool LogicalOperators(const std::string& logical, int right, int left);
    // The side a record's "legion" names ("目前军团": the side being tested), or none.
    Player* getSelectPlayer(const json& obj) const;
    // A record's "unit": the id of a unit text, else the text unchanged.
    std::string getSelectUnit(const json& obj) const;
    // A record's "unit" split at "/", each a unit id ("" for a text that is not a unit text).
    std::vector<std::string> getSelectUnits(const json& obj) const;
    Ownner getOwnner(const std::string& legion) const;
    static std::vector<Vector3Int> getTilePos(const std::vector<std::string>& split);

    // --- actions ---
    // Runs actions in file order; false when a record is unusable (the pass is then abandoned).
    bool playAction(std::vector<ActionBase>& actionBases);
    std::string getTaskText(int textId);
    std::string getTextImgName(int textId);
    DirectionType getPosType(int textId);
    // Records textId as clicked past and gives the id of the next line (0: the dialogue ends).
    int getNextTextId(int textId);

    // --- panels ---
    // Opens a dialogue panel at line textId.
    std::shared_ptr<PanelDialogue> showDialogue(int textId);
    // Opens an objective panel with text ("" opens none).
    std::shared_ptr<PanelTask> showTask(const std::string& text);
    // Clicks the top dialogue panel (the window's button); false when none is open.
    bool clickDialogue();
    const std::vector<std::shared_ptr<PanelDialogue>>& dialogues() const { return _dialogues; }
    const std::vector<std::shared_ptr<PanelTask>>& tasks() const { return _tasks; }
    void closePanel(const PanelDialogue* panel);
    void closePanel(const PanelTask* panel);
    void closeAllPanels();

private:
    TaskManager();
    void buildTables();
    std::optional<std::vector<long long>> levelTriggerIds(size_t levelIdx, std::vector<LoadError>& errs) const;
    std::unique_ptr<Trigger> buildTrigger(long long id, std::vector<LoadError>& errs) const;
    void checkRecords(const Trigger& t, std::vector<LoadError>& errs) const;

    LoadStatus _loadStatus;
    std::vector<LoadError> _levelErrors;
    bool _passAbandoned = false;
    bool _maxIdBuilt = false;
    std::vector<std::shared_ptr<PanelDialogue>> _dialogues;
    std::vector<std::shared_ptr<PanelTask>> _tasks;
};

}  // namespace gw
