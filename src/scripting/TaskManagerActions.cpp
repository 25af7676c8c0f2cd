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

namespace gw {

using namespace taskdata;
using json = nlohmann::json;

namespace {
void noHook(const char* what) {
    Log::info(std::string("scripting: no map hook for ") + what + ", skipped");
}
}  // namespace

bool TaskManager::playAction(std::vector<ActionBase>& actionBases) {
    GameManager& gm = GameManager::Instance();
    for (ActionBase& a : actionBases) {
        const json& d = a._jsonData;
        auto fail = [&](const std::string& what) {
            Log::error(Resources::textPath("task") + ": ActionRefine: action " + a._id + ": " + what +
                       "; the rest of this evaluation pass is abandoned");
            return false;
        };
        switch (a._actionType) {
            case ActionType::AISetting: {
                std::string limit = textOf(d, "AILimit");
                for (const auto& [text, type] : _AILimitTypeDict) {
                    if (text != limit || type != AILimitType::NoMove) continue;
                    if (gm._levelMap)
                        gm._levelMap->setIsTaskAINoMove(textOf(d, "torf") == "1");
                    else
                        Log::info("scripting: no map, AI limit skipped");
                }
                break;
            }
            case ActionType::LegionKillAll:
            case ActionType::LegionWin: {
                Player* p = getSelectPlayer(d);
                if (!p)
                    return fail("\"legion\" \"" + textOf(d, "legion") + "\" names no side of this battle");
                Ownner winner = p->_ownner;
                if (a._actionType == ActionType::LegionKillAll)
                    winner = winner == Ownner::Friendly ? Ownner::Enemy : Ownner::Friendly;
                gm.gameWin(winner);
                break;
            }
            case ActionType::MapTaskTarget:
                _currentTaskDescribe = textOf(d, "changeDescription");
                showTask(_currentTaskDescribe);
                break;
            case ActionType::InterfaceCamera: {
                std::string camera = textOf(d, "camera");
                if (camera == "中心") {
                    if (host.cameraMoveCenter)
                        host.cameraMoveCenter();
                    else
                        noHook("cameraMoveCenter");
                    break;
                }
                auto tiles = parsePositions(camera);
                if (tiles.empty()) return fail("\"camera\" is empty");
                Vector3 target{static_cast<float>(tiles[0].x), static_cast<float>(tiles[0].y), 0};
                if (host.cameraLookAt)
                    host.cameraLookAt(target);
                else
                    noHook("cameraLookAt");
                break;
            }
            case ActionType::InterfaceDialogue: {
                auto id = parseInt(textOf(d, "dialogueText"));
                if (!id)
                    return fail("\"dialogueText\" \"" + textOf(d, "dialogueText") + "\" is not an integer");
                showDialogue(*id);
                break;
            }
            case ActionType::InterfaceTilePos: {
                if (gm._levelMap) gm._levelMap->_taskTilePos = parsePositions(textOf(d, "position"));
                if (host.addRescueEndTile)
                    host.addRescueEndTile();
                else
                    noHook("addRescueEndTile");
                break;
            }
            case ActionType::InterfaceRound: {
                if (!gm.showRoundBanner) {
                    noHook("showRoundBanner");
                    break;
                }
                int serial = gm.battleSerial();
                gm.showRoundBanner([serial] {
                    GameManager& g = GameManager::Instance();
                    if (g.battleSerial() != serial) return;
                    g.isRoundStart = true;
                    g.updateTrigger();
                    g.isRoundStart = false;
                });
                break;
            }
            case ActionType::ForceTeam:
                if (host.updateNeutral)
                    host.updateNeutral(parsePositions(textOf(d, "position")),
                                       getOwnner(textOf(d, "legionChange")),
                                       getOwnner(textOf(d, "legionChangeTo")));
                else
                    noHook("updateNeutral");
                break;
            case ActionType::ForceGenerate: {
                auto units = getSelectUnits(d);
                auto tiles = parsePositions(textOf(d, "position"));
                if (tiles.size() < units.size())
                    return fail(std::to_string(units.size()) + " units but only " +
                                std::to_string(tiles.size()) + " tiles");
                Player* p = getSelectPlayer(d);
                if (!p && !units.empty())
                    return fail("\"legion\" \"" + textOf(d, "legion") + "\" names no side of this battle");
                int queueIdx = intOf(d, "queueIdx");
                for (size_t j = 0; j < units.size(); ++j) {
                    if (units[j].empty()) {
                        Log::error(Resources::textPath("task") + ": ActionRefine: action " + a._id +
                                   ": unit " + std::to_string(j + 1) + " is not a unit name, not built");
                        continue;
                    }
                    if (host.doBuild)
                        host.doBuild(units[j], tiles[j], p, queueIdx);
                    else
                        noHook("doBuild");
                }
                break;
            }
            case ActionType::LegionGold:
                break;
            case ActionType::InterfaceTaskTarget:
                if (textOf(d, "torf") == "1") showTask(_currentTaskDescribe);
                break;
        }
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
        Log::error(Resources::textPath("dialogue") + ": text: line " + std::to_string(textId) +
                   " does not exist");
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
