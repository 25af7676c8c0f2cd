// TaskManager: construction, the display-name tables, reading the three files, building a
// level's triggers, the editor support and the data check.
#include "scripting/TaskManager.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <set>

#include "battle/GameManager.h"
#include "platform/JsonFile.h"
#include "map/LevelMap.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "scripting/TaskData.h"

namespace gw {

using namespace taskdata;
using json = nlohmann::json;

namespace {

// Turns task-file records into Trigger objects and reports faults in them as LoadError values. The
// constructor fills the name tables, then JsonRead loads the files and keeps the first failure in
// _loadStatus, which levelTrigger and checkAll consult before touching the data. Both then take
// the same path: levelTriggerIds reads a level's id list, buildTrigger assembles one trigger per
// id, and checkRecords tests the members its records use. levelTrigger keeps the result only when
// the shared error list stays empty, whereas checkAll discards the triggers and returns the
// errors. The editor functions work from the same parsed files, with id counters and templates
// prepared on the first GetMaxID call.
std::unique_ptr<TaskManager> g_instance;

template <typename T>
std::optional<T> lookup(const std::vector<std::pair<std::string, T>>& table, const std::string& text) {
    // A linear search with exact text comparison. The tables are vectors of pairs, so they keep
    // the order in which they were written, and the first match wins.
    for (const auto& [key, value] : table)
        if (key == text) return value;
    return std::nullopt;
}

std::string fileOf(const char* name) { return Resources::textPath(name); }

// "no element at slot 7 (the array has 5 elements)" or "(the array is missing)".
std::string missingSlot(const json& doc, const char* array, long long id) {
    // The id is reduced by 100000 before it is reported, so id 200007 is described as slot 7. The
    // number in the message is therefore an array position and can differ from the id written in
    // the file.
    std::string s = "no element at slot " + std::to_string(id % 100000);
    // A document that is not an object takes end() here and is caught by the test below, so it is
    // reported in the same way as an absent array.
    auto it = doc.is_object() ? doc.find(array) : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_array()) return s + " (the array is missing)";
    return s + " (the array has " + std::to_string(it->size()) + " elements)";
}

LoadError taskError(const std::string& where, const std::string& what) {
    return LoadError{fileOf("task"), 0, where, what};
}

// Loads one data file through successive checks: size limit, empty file, JSON syntax, object at
// the top. out is assigned only after all of them pass, so a failure leaves the caller's value as
// it was.
LoadStatus readResource(const char* name, json& out) {
    std::string path = fileOf(name);
    auto text = Resources::readLimited(path, limits::kDataFileBytes);
    if (!text) return text.error();
    if (text->empty()) return LoadError{path, 0, "", "the file is empty"};
    auto parsed = parseJsonText(std::move(*text), path);
    if (!parsed) return parsed.error();
    // Callers look up members by name straight after loading, so a valid JSON file whose top level
    // is an array or a number is refused here.
    if (!parsed->doc.is_object()) return LoadError{path, 0, "", "the file must hold a JSON object"};
    out = std::move(parsed->doc);
    return std::nullopt;
}

}  // namespace

TaskManager& TaskManager::Instance() {
    // The constructor is private, so std::make_unique could not reach it. A failed file load does
    // not stop construction: the instance exists either way and the caller has to ask loadStatus.
    if (!g_instance) g_instance.reset(new TaskManager());
    return *g_instance;
}

void TaskManager::resetInstance() {
    // The panels are closed while the instance still exists, because closeAllPanels is one of its
    // own methods. References obtained earlier from Instance() are dangling after this function.
    if (g_instance) g_instance->closeAllPanels();
    g_instance.reset();
}

TaskManager::TaskManager() {
    buildTables();
    JsonRead();
}

// Maps the texts used in the data files to enum values, sides and unit ids. The texts are data
// keys compared exactly, so changing one here makes existing records that use it unrecognised. A
// new condition or action type needs an entry here and, if it reads members, a case in
// checkRecords.
void TaskManager::buildTables() {
    _triggerTypeDictionary = {{"启动一次", TriggerType::One},
                              {"每个军团可启动一次", TriggerType::EachOne},
                              {"重复启动", TriggerType::Repeat},
                              {"对局开始", TriggerType::GameStart},
                              {"对局结束", TriggerType::GameEnd}};
    _conditionsTypeDictionary = {{"回合开始", ConditionsType::RoundStart},
                                 {"游戏开始", ConditionsType::GameStart},
                                 {"军团部队数目", ConditionsType::LegionEnemyNum},
                                 {"回合军团", ConditionsType::CurrentLegion},
                                 {"当前回合", ConditionsType::CurrentRound},
                                 {"部队失去", ConditionsType::ForceLose},
                                 {"部队存在", ConditionsType::ForceExist},
                                 {"对话结束", ConditionsType::InterfaceDialogueEnd},
                                 {"任务目标结束", ConditionsType::TaskTargetEnd},
                                 {"到达指定位置", ConditionsType::SpecifyPos},
                                 {"经过指定位置", ConditionsType::ThroughPos},
                                 {"救援", ConditionsType::Rescue},
                                 {"护送", ConditionsType::Escort},
                                 {"护送单位存在", ConditionsType::EscortUnit},
                                 {"护送单位死亡", ConditionsType::EscortDie},
                                 {"守卫", ConditionsType::Guard},
                                 {"进攻单位存在", ConditionsType::AttackUnit},
                                 {"进攻单位生成次数", ConditionsType::AttackUnitNum},
                                 {"持续占领次数", ConditionsType::CaptureNum},
                                 {"占领建筑", ConditionsType::CaptureAll}};
    _actionTypeDictionary = {{"AI设定限制", ActionType::AISetting},
                             {"消灭军团", ActionType::LegionKillAll},
                             {"军团胜利", ActionType::LegionWin},
                             {"改变胜利条件", ActionType::MapTaskTarget},
                             {"设定镜头位置", ActionType::InterfaceCamera},
                             {"显示对话框", ActionType::InterfaceDialogue},
                             {"设定强调位置", ActionType::InterfaceTilePos},
                             {"显示回合界面", ActionType::InterfaceRound},
                             {"变更军团", ActionType::ForceTeam},
                             {"生成部队", ActionType::ForceGenerate}};
    _legionDict = {{"中立", Ownner::None}, {"军团1", Ownner::Friendly}, {"军团2", Ownner::Enemy}};
    // Unit ids are kept as text, not as numbers. Buildings and heroes share this table with the
    // troops, so a lookup by name does not distinguish them.
    _unitDict = {{"步兵", "100004"},      {"侦察车", "100011"},   {"炮兵", "100006"},   {"运输车", "100002"},
                 {"M42防空车", "100001"}, {"高射炮", "100003"},   {"坦克", "100013"},   {"防空导弹", "100008"},
                 {"火箭", "100012"},      {"M4谢尔曼", "100005"}, {"运输机", "200006"}, {"直升机", "200001"},
                 {"战斗机", "200004"},    {"轰炸机", "200003"},   {"运输船", "300005"}, {"潜艇", "300006"},
                 {"巡洋舰", "300004"},    {"战舰", "300001"},     {"城堡", "110001"},   {"兵工厂", "110002"},
                 {"船坞", "110003"},      {"机场", "110004"},     {"村庄", "110005"},   {"防御宝石", "110006"},
                 {"藤蔓", "110007"},      {"Hero0", "400001"},    {"Hero1", "400002"},  {"Hero2", "400003"},
                 {"Hero3", "400004"}};
    AILimitTypeDict = {{"不可移动", AILimitType::NoMove},
                       {"不可攻击", AILimitType::NoAttack},
                       {"不可征召", AILimitType::NoBuilding},
                       {"不可用技能", AILimitType::NoCO},
                       {"不可占领", AILimitType::NoCapture}};
}

// Resets the documents first, then stops at the first problem, storing it in _loadStatus and
// returning it. After a failure the later documents are still empty objects, so code that needs
// them must test _loadStatus first, as levelTrigger and checkAll do.
LoadStatus TaskManager::JsonRead() {
    _loadStatus = std::nullopt;
    _jsonNode = json::object();
    _modelJsonNode = json::object();
    _dialogueJsonNode = json::object();
    // Makes the next GetMaxID call scan the newly read arrays again instead of continuing from
    // counters of the previous data.
    _maxIdBuilt = false;
    if (auto e = readResource("task", _jsonNode)) return _loadStatus = e;
    if (auto e = readResource("taskModel", _modelJsonNode)) return _loadStatus = e;
    if (auto e = readResource("dialogue", _dialogueJsonNode)) return _loadStatus = e;
    auto it = _jsonNode.find("Trigger");
    // Only this array is required at load time, because levelTrigger and checkAll index it
    // directly. The other arrays are reached through slot, and their absence is reported for the
    // trigger that needs them.
    if (it == _jsonNode.end() || !it->is_array()) return _loadStatus = taskError("Trigger", "the array is missing");
    // Panel timings are optional; without the file the panels keep their defaults.
    std::string panels = fileOf("panels");
    // Opening the file serves as the existence test. Once it exists it must be valid: a syntax
    // error or a bad value in it fails the whole load, while an absent file is accepted.
    if (std::ifstream(panels).good()) {
        json p;
        if (auto e = readResource("panels", p)) return _loadStatus = e;
        // Pairs each setting name with the address of the member it overrides, so one loop body
        // validates both. A missing key leaves its member alone; zero and negative values are
        // refused.
        for (auto [key, field] : {std::pair{"charTime", &_charTime}, std::pair{"taskAniTime", &_taskAniTime}}) {
            if (!p.contains(key)) continue;
            if (!p[key].is_number() || p[key].get<double>() <= 0)
                return _loadStatus = LoadError{panels, 0, key, "must be a positive number of seconds"};
            *field = p[key].get<float>();
        }
    }
    return std::nullopt;
}

// The callbacks capture this, so they are valid only as long as this manager lives. After
// resetInstance, attach must be called on the new instance before the battle manager runs another
// pass.
void TaskManager::attach(GameManager& gm) {
    gm.judgmentTrigger = [this](Ownner o, std::vector<Trigger*>& triggers) { judgmentTrigger(o, triggers); };
    gm.getConditionsType = [this](Ownner o) { return getConditionsType(o); };
}

// ---------------------------------------------------------------- level triggers

std::optional<std::vector<long long>> TaskManager::levelTriggerIds(size_t levelIdx,
                                                                   std::vector<LoadError>& errs) const {
    // Uses the const operator[], which does not create missing elements, so levelIdx must already
    // be in range. levelTrigger ensures this by extending the array, and checkAll by looping up to
    // its size.
    const json& element = _jsonNode["Trigger"][levelIdx];
    std::string where = "Trigger[" + std::to_string(levelIdx) + "]";
    std::string level = "level " + std::to_string(levelIdx + 1);
    if (!element.is_object()) {
        errs.push_back(taskError(where, level + ": the element is not an object"));
        return std::nullopt;
    }
    std::vector<long long> ids;
    std::string text = textOf(element, "trigger");
    auto items = split(text);
    // One empty item means that the level lists no triggers, which is valid. The empty vector
    // returned here must stay distinct from nullopt, which means that a fault has been added to
    // errs.
    if (items.size() == 1 && items[0].empty()) return ids;
    for (const std::string& item : items) {
        auto v = parseInt(item);
        if (!v || *v < 0) {
            errs.push_back(
                taskError(where, level + ": trigger id " + quotedValue(item) + " is not a positive decimal integer"));
            // One unreadable id rejects the level's entire list, so no trigger is built from the
            // ids before it.
            return std::nullopt;
        }
        ids.push_back(*v);
    }
    return ids;
}

// Assembles one trigger from the records that share its id in four parallel arrays. A missing slot
// or an unusable id list returns null; an unknown type or a bad flag only adds an error and
// building goes on, so one run can report several faults. A non-null result therefore does not
// mean success: the caller must also look at errs.
std::unique_ptr<Trigger> TaskManager::buildTrigger(long long id, std::vector<LoadError>& errs) const {
    std::string tid = std::to_string(id);
    const json* slots[4];
    const char* arrays[4] = {"Content", "Legion", "Condition", "Action"};
    // The same id is used for each array, so trigger 12 needs its slot in Content, Legion,
    // Condition and Action alike. The loop stops at the first one missing, since the code below
    // dereferences all four.
    for (int i = 0; i < 4; ++i) {
        slots[i] = slot(_jsonNode, arrays[i], id);
        if (!slots[i]) {
            errs.push_back(taskError(arrays[i], "trigger " + tid + ": " + missingSlot(_jsonNode, arrays[i], id)));
            return nullptr;
        }
    }
    auto t = std::make_unique<Trigger>(tid);
    const std::string typeText = textOf(*slots[0], "type");
    if (auto type = lookup(_triggerTypeDictionary, typeText)) {
        t->_name = textOf(*slots[0], "name");
        t->_triggerType = *type;
    } else {
        errs.push_back(
            taskError("Content", "trigger " + tid + ": \"type\" " + quotedValue(typeText) + " is not a trigger type"));
    }
    for (const char* flag : {"legion1", "legion2"}) {
        const std::string v = textOf(*slots[1], flag);
        // An absent flag is accepted and not reported. The contains test also protects the
        // jsonExcerpt argument below, because the const operator[] needs an existing key.
        if (slots[1]->contains(flag) && v != "0" && v != "1")
            errs.push_back(taskError("Legion", "trigger " + tid + ": \"" + flag + "\" " +
                                                   jsonExcerpt((*slots[1])[flag]) + " is not 0 or 1"));
    }
    // Only the value 1 switches a side on. A flag with another value has been reported above, and
    // its side is set to off here.
    t->SetLegion(Ownner::Friendly, intOf(*slots[1], "legion1") == 1);
    t->SetLegion(Ownner::Enemy, intOf(*slots[1], "legion2") == 1);

    // Conditions and actions share the reading; only the record kind differs.
    auto readList = [&](const json& holder, const char* array, const char* member, const char* refineArray,
                        const char* kind, auto add) -> bool {
        // Reads an id list from one member, finds each id's record in refineArray and hands both
        // to add. It returns false at the first unusable id, missing record or duplicate, which
        // makes buildTrigger return null. An empty text is a valid list with no entries.
        std::string text = textOf(holder, member);
        if (text.empty()) return true;
        for (const std::string& item : split(text)) {
            auto v = parseInt(item);
            if (!v || *v < 0) {
                errs.push_back(taskError(array, "trigger " + tid + ": " + kind + " id " + quotedValue(item) +
                                                    " is not a positive decimal integer"));
                return false;
            }
            // Id 0 stands for no record: it is passed over before the slot lookup, so it may be
            // repeated without counting as a duplicate.
            if (*v == 0) continue;
            const json* refine = slot(_jsonNode, refineArray, *v);
            if (!refine) {
                errs.push_back(taskError(refineArray, std::string(kind) + " " + item + " of trigger " + tid + ": " +
                                                          missingSlot(_jsonNode, refineArray, *v)));
                return false;
            }
            // add returns false when the trigger already holds this id. A record of unknown type
            // still returns true if its id is new, so that fault does not end the reading of the
            // list.
            if (!add(item, *refine)) {
                errs.push_back(taskError(array, "trigger " + tid + ": " + kind + " id " + item + " appears twice"));
                return false;
            }
        }
        return true;
    };
    // The && means actions are read only if the condition list was usable. Faults in the action
    // list then stay unreported until the conditions are corrected.
    bool ok =
        readList(*slots[2], "Condition", "condition", "ConditionRefine", "condition",
                 [&](const std::string& cid, const json& rec) {
                     ConditionBase c;
                     c._id = cid;
                     // For an unknown type the condition is still added, but without its type and
                     // record. This keeps duplicate detection working for its id, and checkRecords
                     // later passes over it instead of reporting it again.
                     if (auto type = lookup(_conditionsTypeDictionary, textOf(rec, "type"))) {
                         c._conditionsType = *type;
                         c._jsonData = rec;
                     } else {
                         errs.push_back(taskError("ConditionRefine",
                                                  "condition " + cid + " of trigger " + tid + ": \"type\" " +
                                                      quotedValue(textOf(rec, "type")) + " is not a condition type"));
                     }
                     return t->AddCondition(std::move(c));
                 }) &&
        readList(*slots[3], "Action", "action", "ActionRefine", "action", [&](const std::string& aid, const json& rec) {
            ActionBase a;
            a._id = aid;
            // Same treatment as for conditions: an unknown type leaves _jsonData unset, and
            // checkRecords recognises such an action by its null record.
            if (auto type = lookup(_actionTypeDictionary, textOf(rec, "type"))) {
                a._actionType = *type;
                a._jsonData = rec;
            } else {
                errs.push_back(taskError("ActionRefine", "action " + aid + " of trigger " + tid + ": \"type\" " +
                                                             quotedValue(textOf(rec, "type")) +
                                                             " is not an action type"));
            }
            return t->AddAction(std::move(a));
        });
    if (!ok) return nullptr;
    return t;
}

// Discards the previous level's triggers, errors and panels before anything can fail, so a refused
// level never leaves old scripting active. It then builds and checks each listed trigger,
// collecting faults across the whole level instead of stopping at the first broken one.
LoadStatus TaskManager::levelTrigger(int lv, TaskUtils* taskUtils) {
    if (lv == 0 || lv == 14) lv = 1;
    _levelErrors.clear();
    _triggerList.clear();
    closeAllPanels();
    // Level 0 has already become 1, so only negative numbers arrive here. They succeed with an
    // empty list, and because this comes before the _loadStatus test they do so even when the
    // files failed to load.
    if (lv - 1 < 0) return std::nullopt;  // a map without level scripting
    if (_loadStatus) return _loadStatus;
    json& levels = _jsonNode["Trigger"];
    // Extends the array in memory so that the index lv - 1 exists. With 12 elements and lv 15, it
    // appends elements whose "level" is "13", "14" and "15"; none of them has a "trigger" member.
    while (levels.size() < static_cast<size_t>(lv))
        levels.push_back(json{{"level", std::to_string(levels.size() + 1)}});
    _currentTextId = 0;
    isEscort = false;
    LevelEvent* event = nullptr;
    if (taskUtils) {
        taskUtils->_levelEvents.push_back(LevelEvent{lv, {}});
        // This pointer into the vector stays valid because nothing more is appended to
        // _levelEvents during the call.
        event = &taskUtils->_levelEvents.back();
    }
    std::vector<LoadError> errs;
    auto ids = levelTriggerIds(static_cast<size_t>(lv - 1), errs);
    if (!ids) {
        _levelErrors = std::move(errs);
        // front() needs at least one element. levelTriggerIds guarantees it by adding an error
        // each time it returns nullopt.
        return _levelErrors.front();
    }
    for (long long id : *ids) {
        if (id == 0) continue;
        auto t = buildTrigger(id, errs);
        if (!t) continue;
        checkRecords(*t, errs);
        // The copy for the editor must be made before the move on the next line, which leaves t
        // null. The editor thus gets its own trigger, separate from the one the battle uses.
        if (event) event->_triggers.push_back(*t);
        _triggerList.push_back(std::move(t));
    }
    if (!errs.empty()) {
        // A level whose scripting is broken does not start: its story could not be told.
        _triggerList.clear();
        _levelErrors = std::move(errs);
        return _levelErrors.front();
    }
    return std::nullopt;
}

// The returned pointers refer to triggers owned by _triggerList. They become invalid when
// levelTrigger clears that list, so callers must not keep them from one level to the next.
std::vector<Trigger*> TaskManager::getConditionsType(Ownner ownner) {
    std::vector<Trigger*> out;
    for (auto& t : _triggerList)
        if (t->isLiveFor(ownner)) out.push_back(t.get());
    return out;
}

// ---------------------------------------------------------------- data check

namespace {

// The members a record's type reads, checked against what they may hold. Each fault is one
// error naming the array, the record and the member.
class RecordCheck {
public:
    // Keeps references to the manager, the record and the error list, so it must not outlive them.
    // checkRecords creates one on the stack per record; who is the prefix that identifies the
    // record in each message.
    RecordCheck(const TaskManager& tm, const json& record, const char* array, std::string who,
                std::vector<LoadError>& errs)
        : tm_(tm), d_(record), array_(array), who_(std::move(who)), errs_(errs) {}

    void fault(const std::string& what) const { errs_.push_back(taskError(array_, who_ + ": " + what)); }

    // A whole number from lo, written as a number or as text; the member must be there.
    void integer(const char* key, int lo) const {
        // The missing-key test has to come first, because the const operator[] below requires the
        // key to exist.
        if (!d_.contains(key)) return fault(member(key) + " is missing");
        const json& v = d_[key];
        std::optional<int> n;
        // The range is tested as long long before narrowing, so 3000000000 is refused instead of
        // being cut down to an int. A number written with a fraction, such as 2.0, is stored as
        // floating point and fails this test too.
        if (v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX)
            n = static_cast<int>(v.get<long long>());
        else if (v.is_string())
            n = parseInt(v.get_ref<const std::string&>());
        if (!n) return fault(member(key) + " " + jsonExcerpt(v) + " is not a whole number");
        // A minimum of 1 accepts 1 and reports 0 as below 1. The bound is inclusive, and there is
        // no upper limit other than that of int.
        if (*n < lo) fault(member(key) + " " + jsonExcerpt(v) + " is below " + std::to_string(lo));
    }

    // "1" (true) or "0" (false) when the member is there.
    void flag(const char* key) const {
        if (!d_.contains(key)) return;
        const std::string v = textOf(d_, key);
        if (v != "0" && v != "1") fault(member(key) + " " + jsonExcerpt(d_[key]) + " is not \"0\" or \"1\"");
    }

    // A side of the side table, or (when allowed) the side being tested.
    void side(const char* key, bool currentAllowed) const {
        const std::string v = textOf(d_, key);
        // This text is not an entry of the side table, since it depends on whose triggers are
        // being tested. It therefore needs its own test, and only where the caller permits it.
        if (currentAllowed && v == "目前军团") return;
        for (const auto& [text, o] : tm_._legionDict)
            if (text == v) return;
        fault(member(key) + " " + quotedValue(v) + " is not a side");
    }

    void comparison(const char* key) const {
        static const char* const kOps[] = {"<", "<=", ">", ">=", "=", "!="};
        const std::string v = textOf(d_, key);
        for (const char* op : kOps)
            if (v == op) return;
        fault(member(key) + " " + quotedValue(v) + " is not a comparison (<, <=, >, >=, =, !=)");
    }

    void aiLimit(const char* key) const {
        const std::string v = textOf(d_, key);
        for (const auto& [text, limit] : tm_.AILimitTypeDict)
            if (text == v) return;
        fault(member(key) + " " + quotedValue(v) + " is not a limit of the computer opponent");
    }

private:
    static std::string member(const char* key) { return std::string("\"") + key + "\""; }

    const TaskManager& tm_;
    const json& d_;
    const char* array_;
    std::string who_;
    std::vector<LoadError>& errs_;
};

}  // namespace

// Checks the members that each record's type needs and appends the faults to errs; the trigger
// itself is not changed. It expects a trigger from buildTrigger, whose type faults are already in
// errs. In levelTrigger a single fault added here is enough to refuse the level.
void TaskManager::checkRecords(const Trigger& t, std::vector<LoadError>& errs) const {
    auto badTiles = [](const std::string& text) {
        // parsePositions reports malformed text through its second argument. The parsed tiles are
        // dropped here because only that flag matters.
        bool bad = false;
        parsePositions(text, &bad);
        return bad;
    };
    using CT = ConditionsType;
    for (const ConditionBase& c : t._conditions) {
        // buildTrigger gave this condition no type and has already reported it, so there is no set
        // of members to check.
        if (c._conditionsType == ConditionsType::None) continue;
        const json& d = c._jsonData;
        std::string pos = textOf(d, "position");
        // The position is checked for each recognised condition type, before the switch. The one
        // text exempted here is a keyword and not a list of tiles, so it must not reach the
        // parser.
        if (pos != "所有位置" && badTiles(pos))
            errs.push_back(
                taskError("ConditionRefine", "condition " + c._id + ": malformed position " + quotedValue(pos)));
        RecordCheck r(*this, d, "ConditionRefine", "condition " + c._id, errs);
        switch (c._conditionsType) {
            case CT::RoundStart:
            case CT::GameStart:
            case CT::TaskTargetEnd: r.flag("torf"); break;
            case CT::LegionEnemyNum:
                r.side("legion", true);
                r.comparison("logic");
                r.integer("forceTotal", 0);
                break;
            case CT::CurrentLegion:
            case CT::ForceLose:
            case CT::SpecifyPos:
            case CT::CaptureAll: r.side("legion", true); break;
            case CT::CurrentRound: r.integer("round", 1); break;
            case CT::ForceExist:
                r.side("legion", true);
                r.comparison("logic");
                r.integer("unitNum", 0);
                break;
            case CT::InterfaceDialogueEnd:
                r.flag("torf");
                r.integer("dialogueText", 1);
                break;
            case CT::Rescue:
            case CT::Escort:
            case CT::Guard:
            case CT::CaptureNum:
                r.side("legion", true);
                r.integer("unitNum", 0);
                break;
            case CT::EscortUnit:
            case CT::EscortDie:
                r.flag("torf");
                r.side("legion", true);
                break;
            case CT::AttackUnit:
                r.flag("torf");
                r.side("legion", true);
                r.integer("queueIdx", 0);
                break;
            case CT::AttackUnitNum:
                r.side("legion", true);
                r.integer("unitNum", 0);
                r.integer("queueIdx", 0);
                break;
            default: break;
        }
    }
    for (const ActionBase& a : t._actions) {
        const json& d = a._jsonData;
        if (d.is_null()) continue;  // its type was not recognised (reported with the trigger)
        std::string where = "action " + a._id + ": ";
        auto err = [&](const std::string& what) { errs.push_back(taskError("ActionRefine", where + what)); };
        RecordCheck r(*this, d, "ActionRefine", "action " + a._id, errs);
        switch (a._actionType) {
            case ActionType::AISetting:
                r.aiLimit("AILimit");
                r.flag("torf");
                break;
            case ActionType::LegionKillAll:
            case ActionType::LegionWin: {
                std::string legion = textOf(d, "legion");
                // The test is on the side getOwnner gives: a name that resolves to Ownner::None is
                // refused, because these actions need an actual side to win or be eliminated. The
                // text for the side being tested is accepted first, as it has no fixed value here.
                if (legion != "目前军团" && getOwnner(legion) == Ownner::None)
                    err("\"legion\" " + quotedValue(legion) + " names no side");
                break;
            }
            case ActionType::InterfaceDialogue: {
                std::string text = textOf(d, "dialogueText");
                auto id = parseInt(text);
                if (!id) {
                    err("\"dialogueText\" " + quotedValue(text) + " is not an integer");
                    break;
                }
                std::set<int> seen;
                // Follows the chain of "next" links from the first line until 0 ends it, checking
                // that each line exists. The set stops a chain that loops: with 5 leading to 6 and
                // 6 back to 5, the second insertion of 5 fails and the walk ends without an error.
                // A starting value of 0 checks nothing.
                for (int line = *id; line != 0 && seen.insert(line).second;) {
                    const json* rec = slot(_dialogueJsonNode, "text", line);
                    if (!rec) {
                        errs.push_back(LoadError{fileOf("dialogue"), 0, "text",
                                                 "line " + std::to_string(line) + " (shown by action " + a._id +
                                                     "): " + missingSlot(_dialogueJsonNode, "text", line)});
                        break;
                    }
                    line = intOf(*rec, "next");
                }
                break;
            }
            case ActionType::InterfaceCamera: {
                std::string cam = textOf(d, "camera");
                // Unlike the other position checks, this one refuses an empty text explicitly,
                // since the camera needs a target. The keyword accepted first is not a tile list
                // and skips the parser.
                if (cam != "中心" && (cam.empty() || badTiles(cam)))
                    err("\"camera\" " + quotedValue(cam) + " gives no tile");
                break;
            }
            case ActionType::ForceGenerate: {
                auto units = getSelectUnits(d);
                std::string pos = textOf(d, "position");
                // Three units with two tiles are an error, while spare tiles are accepted. Items
                // that are not unit names count as units here as well, because getSelectUnits
                // keeps an empty string in their place.
                if (parsePositions(pos).size() < units.size())
                    err(std::to_string(units.size()) + " units but only " + std::to_string(parsePositions(pos).size()) +
                        " tiles");
                for (const std::string& u : units)
                    if (u.empty())
                        err("\"unit\" " + quotedValue(textOf(d, "unit")) + " has an item that is not a unit name");
                if (badTiles(pos)) err("malformed position " + quotedValue(pos));
                r.side("legion", true);
                r.integer("queueIdx", 0);
                break;
            }
            case ActionType::ForceTeam:
                if (badTiles(textOf(d, "position"))) err("malformed position " + quotedValue(textOf(d, "position")));
                // The false argument excludes the text for the side being tested: a change of side
                // must name both sides from the table.
                r.side("legionChange", false);
                r.side("legionChangeTo", false);
                break;
            case ActionType::InterfaceTilePos:
                if (badTiles(textOf(d, "position"))) err("malformed position " + quotedValue(textOf(d, "position")));
                break;
            default: break;
        }
    }
}

// Runs the build and check steps over each level's list and keeps only the errors; _triggerList
// and _levelErrors are untouched. If loading failed, that single error is returned, because the
// documents may be incomplete.
std::vector<LoadError> TaskManager::checkAll() {
    if (_loadStatus) return {*_loadStatus};
    std::vector<LoadError> errs;
    const json& levels = _jsonNode["Trigger"];
    std::set<long long> checked;
    for (size_t i = 0; i < levels.size(); ++i) {
        auto ids = levelTriggerIds(i, errs);
        if (!ids) continue;
        for (long long id : *ids) {
            // The set is shared by all levels, so a trigger listed by two levels is built once and
            // its faults appear once, in the level order of the first mention.
            if (id == 0 || !checked.insert(id).second) continue;
            if (auto t = buildTrigger(id, errs)) checkRecords(*t, errs);
        }
    }
    return errs;
}

// ---------------------------------------------------------------- lookups and editor support

TaskManager::TriggerType TaskManager::GetTriggerType(const std::string& text) const {
    return lookup(_triggerTypeDictionary, text).value_or(TriggerType::None);
}

TaskManager::ConditionsType TaskManager::GetConditionType(const std::string& text) const {
    return lookup(_conditionsTypeDictionary, text).value_or(ConditionsType::None);
}

TaskManager::ActionType TaskManager::GetActionType(const std::string& text) const {
    return lookup(_actionTypeDictionary, text).value_or(ActionType::ForceGenerate);
}

// The first call after a load scans the task arrays for their ids and fills the template maps that
// GetData reads. Later calls only read or advance the stored counters; the task arrays themselves
// are not modified.
std::string TaskManager::GetMaxID(const std::string& key, bool isNew) {
    if (!_maxIdBuilt) {
        _maxIdBuilt = true;
        for (auto& [name, array] : _jsonNode.items()) {
            if (!array.is_array()) continue;
            std::string best = "0";
            for (const json& el : array)
                if (el.is_object() && el.contains("id")) best = std::max(best, textOf(el, "id"));
            MaxID[name] = best;
        }
        auto fill = [&](const char* array, auto& dict, auto typeOf) {
            auto it = _modelJsonNode.find(array);
            if (it == _modelJsonNode.end() || !it->is_array()) return;
            // try_emplace keeps the first template found for a type, so later records that map to
            // the same type are ignored. Order in the template file therefore matters.
            for (const json& el : *it)
                if (el.is_object() && el.contains("type")) dict.try_emplace(typeOf(textOf(el, "type")), el);
        };
        fill("Content", TriggersDict, [this](const std::string& s) { return GetTriggerType(s); });
        fill("ConditionRefine", ConditionsDict, [this](const std::string& s) { return GetConditionType(s); });
        fill("ActionRefine", ActionsDict, [this](const std::string& s) { return GetActionType(s); });
    }
    // operator[] creates an empty entry for an unknown key, which the next line turns into "0".
    // Asking for a new id under such a key gives "1".
    std::string& value = MaxID[key];
    if (value.empty()) value = "0";
    // The new value is written back through the reference, so repeated requests give different
    // ids: from "41", two calls return "42" and then "43". Text that is not an integer counts as
    // 0.
    if (isNew) value = std::to_string(parseInt(value).value_or(0) + 1);
    return value;
}

namespace {
// Shared by the three GetData overloads. The result is a copy, so the editor can alter it without
// changing the stored template.
template <typename Dict, typename Key>
std::optional<json> templateOf(const Dict& dict, Key type) {
    auto it = dict.find(type);
    if (it == dict.end()) return std::nullopt;
    return it->second;
}
}  // namespace

// The three overloads rely on the maps that GetMaxID fills on its first call, so that call has to
// come before a template is requested.
std::optional<json> TaskManager::GetData(TaskManager::TriggerType type) { return templateOf(TriggersDict, type); }
std::optional<json> TaskManager::GetData(ConditionsType type) { return templateOf(ConditionsDict, type); }
std::optional<json> TaskManager::GetData(ActionType type) { return templateOf(ActionsDict, type); }

void TaskManager::setCurrentTaskId(int id) {
    _currentTaskId = id;
    // The id must be stored first, because getTilePos reads _currentTaskId. Without a map only the
    // id is kept, and the tiles are not applied later by this function.
    if (LevelMap* map = GameManager::Instance()._levelMap) map->_taskTilePos = getTilePos();
}

std::vector<Vector3Int> TaskManager::getTilePos() const {
    const json* el = slot(_jsonNode, "tasks", _currentTaskId);
    if (!el) return {};
    auto tiles = parsePositions(textOf(*el, "tileArea"));
    // "rescueArea" is used only when "tileArea" yields no tiles; the two areas are never combined.
    // An id without a "tasks" element gives an empty list, which setCurrentTaskId passes on to the
    // map, replacing the earlier tiles.
    return tiles.empty() ? parsePositions(textOf(*el, "rescueArea")) : tiles;
}

}  // namespace gw
