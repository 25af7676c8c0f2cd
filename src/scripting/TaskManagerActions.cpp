// TaskManager: the actions of a trigger that fires, the dialogue-line lookups and the panels
// it keeps open.
#include <algorithm>

#include "battle/GameManager.h"
#include "battle/Player.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "scripting/TaskData.h"
#include "scripting/TaskManager.h"
#include "scripting/TypeTable.h"

namespace gw {

using namespace taskdata;
using json = nlohmann::json;

namespace {
void noHook(const char* what) { Log::info(std::string("scripting: no map hook for ") + what + ", skipped"); }

// What an action run reads: the action and its record.
struct ActionCall {
    TaskManager& tm;
    GameManager& gm;
    const ActionBase& a;
    const json& d;
};

void actionError(const ActionCall& c, const std::string& what) {
    Log::error(Resources::textPath("task") + ": ActionRefine: action " + c.a._id + ": " + what);
}

// Logs why the record is unusable; false, so the pass is abandoned.
bool fail(const ActionCall& c, const std::string& what) {
    actionError(c, what + "; the rest of this evaluation pass is abandoned");
    return false;
}

bool noSide(const ActionCall& c) {
    return fail(c, "\"legion\" \"" + textOf(c.d, "legion") + "\" names no side of this battle");
}

// "AILimit" "不可移动" stops ("torf" "1") or frees the moves of the computer opponent.
bool aiSetting(const ActionCall& c) {
    std::string limit = textOf(c.d, "AILimit");
    for (const auto& [text, type] : c.tm.AILimitTypeDict) {
        if (text != limit || type != TaskTypes::AILimitType::NoMove) continue;
        if (c.gm._levelMap)
            c.gm._levelMap->setIsTaskAINoMove(textOf(c.d, "torf") == "1");
        else
            Log::info("scripting: no map, AI limit skipped");
    }
    return true;
}

// The battle ends: the side "legion" names wins, or with otherSideWins the side it names loses.
bool endBattle(const ActionCall& c, bool otherSideWins) {
    Player* p = c.tm.getSelectPlayer(c.d);
    if (!p) return noSide(c);
    Ownner winner = p->_ownner;
    if (otherSideWins) winner = winner == Ownner::Friendly ? Ownner::Enemy : Ownner::Friendly;
    c.gm.gameWin(winner);
    return true;
}

bool legionKillAll(const ActionCall& c) { return endBattle(c, true); }

bool legionWin(const ActionCall& c) { return endBattle(c, false); }

// The objective becomes "changeDescription" and is shown.
bool mapTaskTarget(const ActionCall& c) {
    c.tm._currentTaskDescribe = textOf(c.d, "changeDescription");
    c.tm.showTask(c.tm._currentTaskDescribe);
    return true;
}

// The camera goes to the map's centre ("中心") or to the first tile of "camera".
bool interfaceCamera(const ActionCall& c) {
    std::string camera = textOf(c.d, "camera");
    if (camera == "中心") {
        if (c.tm.host.cameraMoveCenter)
            c.tm.host.cameraMoveCenter();
        else
            noHook("cameraMoveCenter");
        return true;
    }
    auto tiles = parsePositions(camera);
    if (tiles.empty()) return fail(c, "\"camera\" is empty");
    Vector3 target{static_cast<float>(tiles[0].x), static_cast<float>(tiles[0].y), 0};
    if (c.tm.host.cameraLookAt)
        c.tm.host.cameraLookAt(target);
    else
        noHook("cameraLookAt");
    return true;
}

// Opens the dialogue at line "dialogueText".
bool interfaceDialogue(const ActionCall& c) {
    auto id = parseInt(textOf(c.d, "dialogueText"));
    if (!id) return fail(c, "\"dialogueText\" \"" + textOf(c.d, "dialogueText") + "\" is not an integer");
    c.tm.showDialogue(*id);
    return true;
}

// Shows the current objective again when "torf" is "1".
bool interfaceTaskTarget(const ActionCall& c) {
    if (textOf(c.d, "torf") == "1") c.tm.showTask(c.tm._currentTaskDescribe);
    return true;
}

// The tiles of "position" become the map's task tiles, marked as goals.
bool interfaceTilePos(const ActionCall& c) {
    if (c.gm._levelMap) c.gm._levelMap->_taskTilePos = parsePositions(textOf(c.d, "position"));
    if (c.tm.host.addRescueEndTile)
        c.tm.host.addRescueEndTile();
    else
        noHook("addRescueEndTile");
    return true;
}

// Shows the round banner; when it closes, the same battle runs a round-start pass.
bool interfaceRound(const ActionCall& c) {
    if (!c.gm.showRoundBanner) {
        noHook("showRoundBanner");
        return true;
    }
    int serial = c.gm.battleSerial();
    c.gm.showRoundBanner([serial] {
        GameManager& g = GameManager::Instance();
        if (g.battleSerial() != serial) return;
        g.isRoundStart = true;
        g.updateTrigger();
        g.isRoundStart = false;
    });
    return true;
}

// Units of "legionChange" on the tiles pass to "legionChangeTo".
bool forceTeam(const ActionCall& c) {
    if (c.tm.host.updateNeutral)
        c.tm.host.updateNeutral(parsePositions(textOf(c.d, "position")), c.tm.getOwnner(textOf(c.d, "legionChange")),
                                c.tm.getOwnner(textOf(c.d, "legionChangeTo")));
    else
        noHook("updateNeutral");
    return true;
}

// Builds each unit of "unit" on the matching tile of "position" for the side, in its queue.
bool forceGenerate(const ActionCall& c) {
    auto units = c.tm.getSelectUnits(c.d);
    auto tiles = parsePositions(textOf(c.d, "position"));
    if (tiles.size() < units.size())
        return fail(c, std::to_string(units.size()) + " units but only " + std::to_string(tiles.size()) + " tiles");
    Player* p = c.tm.getSelectPlayer(c.d);
    if (!p && !units.empty()) return noSide(c);
    int queueIdx = intOf(c.d, "queueIdx");
    for (size_t j = 0; j < units.size(); ++j) {
        if (units[j].empty()) {
            actionError(c, "unit " + std::to_string(j + 1) + " is not a unit name, not built");
            continue;
        }
        if (c.tm.host.doBuild)
            c.tm.host.doBuild(units[j], tiles[j], p, queueIdx);
        else
            noHook("doBuild");
    }
    return true;
}

using ActionType = TaskTypes::ActionType;
// Runs one action; false when its record is unusable.
using ActionRun = bool (*)(const ActionCall&);
constexpr size_t kActionTypes = static_cast<size_t>(ActionType::ForceGenerate) + 1;

// The run of each action type; LegionGold has none and does nothing.
constexpr TypeTable<ActionType, ActionRun, kActionTypes> kActionRuns{
    {ActionType::AISetting, aiSetting},
    {ActionType::LegionKillAll, legionKillAll},
    {ActionType::LegionWin, legionWin},
    {ActionType::MapTaskTarget, mapTaskTarget},
    {ActionType::InterfaceCamera, interfaceCamera},
    {ActionType::InterfaceDialogue, interfaceDialogue},
    {ActionType::InterfaceTaskTarget, interfaceTaskTarget},
    {ActionType::InterfaceTilePos, interfaceTilePos},
    {ActionType::InterfaceRound, interfaceRound},
    {ActionType::ForceTeam, forceTeam},
    {ActionType::ForceGenerate, forceGenerate},
};
static_assert(kActionRuns.missing() == 1, "every action type but LegionGold has a run");

}  // namespace

bool TaskManager::playAction(std::vector<ActionBase>& actionBases) {
    GameManager& gm = GameManager::Instance();
    for (const ActionBase& a : actionBases) {
        ActionRun run = kActionRuns[a._actionType];
        if (run && !run({*this, gm, a, a._jsonData})) return false;
    }
    return true;
}

// ---------------------------------------------------------------- dialogue lines

namespace {
const char* kNoDialogue = "这个任务没有对话";
}  // namespace

std::string TaskManager::getTaskText(int textId) {
    if (textId == 0) {
        Log::info(kNoDialogue);
        return "";
    }
    const json* line = slot(_dialogueJsonNode, "text", textId);
    if (!line) {
        Log::error(Resources::textPath("dialogue") + ": text: line " + std::to_string(textId) + " does not exist");
        return "";
    }
    return textOf(*line, "text");
}

std::string TaskManager::getTextImgName(int textId) {
    if (textId == 0) {
        Log::info(kNoDialogue);
        return "";
    }
    const json* line = slot(_dialogueJsonNode, "text", textId);
    return line ? textOf(*line, "img") : "";
}

TaskManager::DirectionType TaskManager::getPosType(int textId) {
    if (textId == 0) {
        Log::info(kNoDialogue);
        return DirectionType::None;
    }
    const json* line = slot(_dialogueJsonNode, "text", textId);
    return line && textOf(*line, "pos") == "Left" ? DirectionType::Left : DirectionType::Right;
}

int TaskManager::getNextTextId(int textId) {
    if (textId == 0) {
        Log::info(kNoDialogue);
        return 0;
    }
    _currentTextId = textId;
    const json* line = slot(_dialogueJsonNode, "text", textId);
    return line ? intOf(*line, "next") : 0;
}

// ---------------------------------------------------------------- panels

std::shared_ptr<PanelDialogue> TaskManager::showDialogue(int textId) {
    auto panel = std::make_shared<PanelDialogue>();
    panel->_charTime = _charTime;
    _dialogues.push_back(panel);
    panel->setData(textId);
    return panel;
}

std::shared_ptr<PanelTask> TaskManager::showTask(const std::string& text) {
    auto panel = std::make_shared<PanelTask>();
    panel->_aniTime = _taskAniTime;
    _tasks.push_back(panel);
    panel->setText(text);
    return panel;
}

bool TaskManager::clickDialogue() {
    if (_dialogues.empty()) return false;
    std::shared_ptr<PanelDialogue> top = _dialogues.back();
    top->onBtnClick();
    return true;
}

void TaskManager::closePanel(const PanelDialogue* panel) {
    std::erase_if(_dialogues, [panel](const auto& p) { return p.get() == panel; });
}

void TaskManager::closePanel(const PanelTask* panel) {
    std::erase_if(_tasks, [panel](const auto& p) { return p.get() == panel; });
}

void TaskManager::closeAllPanels() {
    auto dialogues = std::move(_dialogues);
    auto tasks = std::move(_tasks);
    _dialogues.clear();
    _tasks.clear();
    for (auto& p : dialogues) p->abandon();
    for (auto& p : tasks) p->abandon();
}

}  // namespace gw
