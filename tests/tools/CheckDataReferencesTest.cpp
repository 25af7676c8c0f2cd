// check-data against triggers that name what is not on their maps: a copy of the game's data
// with records broken in several levels gives one line per fault, all of them, and status 2.
#include <gtest/gtest.h>

#include "tests/tools/SimRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using gw::test::runSim;
using json = nlohmann::json;

// The first record of an array that matches, or null.
json* find(json& array, const std::function<bool(const json&)>& match) {
    // Entries that are not objects are skipped before match runs, because value() throws on them.
    // The result points into the array itself, so a write through it changes the document, and it
    // holds only while the array is neither resized nor replaced.
    for (json& r : array)
        if (r.is_object() && match(r)) return &r;
    return nullptr;
}

// A member that is absent counts as an empty string. One that is present but not a string makes
// value() throw.
bool is(const json& r, const char* type, const char* key, const char* value) {
    return r.value("type", "") == type && r.value(key, "") == value;
}

// Tells whether an id is one of the entries of a slash-separated list. Both sides are wrapped in
// slashes so that only whole entries match: id 1 is not found in "11/12", as "/11/12/" holds no
// "/1/", while id 12 is.
bool lists(const std::string& list, const std::string& id) {
    return ("/" + list + "/").find("/" + id + "/") != std::string::npos;
}

// The number of maps check-data reads from a data folder: its maps folder's TMX files.
int mapsIn(const std::filesystem::path& data) {
    int n = 0;
    // The comparison adds 1 for a TMX file and 0 for anything else, such as a tileset. Subfolders
    // are not entered.
    for (const auto& e : std::filesystem::directory_iterator(data / "maps")) n += e.path().extension() == ".tmx";
    return n;
}

// The two pieces of an expected line that depend on where a record is used. Both come from the
// task data, so the test holds no trigger or level numbers of its own.
struct Place {
    std::string where;  // "(trigger T, level L)"
    std::string map;    // "levelL.tmx"
};

// Where the first trigger whose list names the record plays.
Place placeOf(const json& task, const char* array, const char* member, int recordId) {
    // Goes from record to trigger to level through two id lists: with condition 15 in the list of
    // trigger 18, and 18 in the list of level 3, the answer is "(trigger 18, level 3)" and
    // "level3.tmx". A trigger that no level lists is passed over and the search goes on. The task
    // is const here, so both arrays must exist: operator[] cannot add them.
    for (const json& t : task[array]) {
        if (!t.is_object() || !lists(t.value(member, ""), std::to_string(recordId))) continue;
        const std::string trigger = std::to_string(t.value("id", 0));
        for (const json& level : task["Trigger"])
            if (lists(level.value("trigger", ""), trigger)) {
                const std::string n = level.value("level", "");
                return {"(trigger " + trigger + ", level " + n + ")", "level" + n + ".tmx"};
            }
    }
    // The record is used by no level. The question marks end up in the expected line, which shows
    // the reason when that line is not found.
    return {"?", "?"};
}

TEST(CheckData, TriggersNamingWhatTheirMapsLackAreAllReported) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("refs_data");
    // A folder left by an earlier run has to go first, since fs::copy without an overwrite option
    // fails on files that already exist.
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    json task;
    {
        std::ifstream in(data / "task" / "task.json");
        task = json::parse(in);
    }
    // References, not copies: the records found below are edited in place and written out with the
    // whole task.
    json& conds = task["ConditionRefine"];
    json& acts = task["ActionRefine"];
    struct Break {
        json* record;
        const char* key;
        const char* value;
        std::string line;  // what check-data says, after "task.json: "; first the fault alone
    };
    // Records of levels 3 to 10 only: levels 0, 1, 2 and 14 share theirs.
    json* village = find(conds, [](const json& r) { return is(r, "持续占领次数", "unit", "村庄"); });
    json* hero = find(conds, [](const json& r) { return is(r, "部队失去", "unit", "任何英雄"); });
    json* docks = find(conds, [](const json& r) { return r.value("type", "") == "占领建筑"; });
    json* airfield = find(conds, [](const json& r) { return is(r, "部队存在", "unit", "机场"); });
    json* engineers = find(acts, [](const json& r) { return r.value("type", "") == "变更军团"; });
    json* raidCam = find(
        acts, [](const json& r) { return r.value("type", "") == "设定镜头位置" && r.value("camera", "") != "中心"; });
    // Level 2's reinforcement (action 7) brings the same tank and infantry; the fortress's come later.
    json* reserves =
        find(acts, [](const json& r) { return is(r, "生成部队", "unit", "坦克/步兵") && r.value("id", 0) > 8; });
    // All seven pointers are dereferenced below, so a data change that removes one of these kinds
    // of record has to end the test here.
    ASSERT_TRUE(village && hero && docks && airfield && engineers && raidCam && reserves);
    // "condition 15 (trigger 18, level 3): WHAT on level3.tmx", the places looked up.
    auto line = [&](const json* r, const std::string& what) {
        const bool condition = r >= &conds.front() && r <= &conds.back();
        const int rid = r->value("id", 0);
        // Conditions and actions are numbered separately, so the id must be looked up in the
        // trigger member that belongs to its own table.
        Place p = condition ? placeOf(task, "Condition", "condition", rid) : placeOf(task, "Action", "action", rid);
        return std::string(condition ? "ConditionRefine: condition " : "ActionRefine: action ") + std::to_string(rid) +
               " " + p.where + ": " + what + " on " + p.map;
    };
    // Position lists hold several tiles separated by slashes, and two breaks spoil just one of
    // them: of "4,3/3,3" only 3,3 is expected in a line. The total of seven faults below then also
    // shows that 4,3 raised none.
    std::vector<Break> breaks = {
        {village, "unit", "机场", "no building of type \"机场\""},
        {hero, "unit", "100004:9",
         "\"unit\" \"100004:9\" names an actor by its identity; triggers match unit types (\"100004\")"},
        {docks, "position", "4,3/3,3", "tile 3,3 holds no building"},
        {airfield, "unit", "船坞", "no actor of type \"船坞\" for Enemy (placed, produced, generated or handed over)"},
        {engineers, "position", "-5,1/-4,0", "tile -4,0 holds no unit of None (\"中立\")"},
        {raidCam, "camera", "-12,3", "\"camera\" tile -12,3 lies outside the map"},
        {reserves, "position", "0,-5/8,1", "unit 0 (\"坦克\") cannot stand on tile 0,-5 (Sea)"},
    };
    // Turns the bare fault into the whole expected line, adding the record's id, its trigger,
    // level and map.
    for (Break& b : breaks) b.line = line(b.record, b.line);
    for (Break& b : breaks) (*b.record)[b.key] = b.value;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the simulator reads it.
    std::ofstream(data / "task" / "task.json") << task.dump(1);

    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    // One fault for each of the seven breaks, so the untouched data must raise none. The maps are
    // counted from the folder, and a new level does not upset the test.
    EXPECT_NE(r.out.find(std::to_string(mapsIn(data)) + " maps, 7 faults"), std::string::npos) << r.out;
    const std::string prefix = "gridwar-sim: " + (data / "task" / "task.json").string() + ": ";
    // The newline closes the match, so a line with more text after the expected one does not pass.
    for (const Break& b : breaks)
        EXPECT_NE(r.out.find(prefix + b.line + "\n"), std::string::npos) << b.line << "\n" << r.out;
}

}  // namespace

namespace {

// Replaces the first occurrence of a text in a file of the data copy.
void edit(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(from);
    // A failed assertion leaves only this function: the file stays as it was, the test is marked
    // failed and its caller carries on. ASSERT macros also need the function to return void.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

TEST(CheckData, EveryFaultOfTheConfigurationAndTheCoTableIsReported) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("config_faults");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path config = data / "config" / "config.xml", co = data / "config" / "co.json";
    // None of these edits adds or removes a line break, so the line numbers expected below are
    // those of the unedited files.
    edit(config, R"(price="1000")", R"(price="-1000")");
    edit(config, R"(Crit="1.3")", R"(Crit="NaN")");
    edit(config, "100004|55,", "NaN,");
    edit(co, R"("UpperLimit": 30)", R"("UpperLimit": 130)");
    // The comma and the space go with the member, which keeps the rest of the record valid JSON.
    // The fault is then a missing member and not a syntax error.
    edit(co, R"("Round": 5, )", "");

    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    const std::string cfg = "gridwar-sim: " + config.string(), c = "gridwar-sim: " + co.string();
    for (const std::string& line : {
             cfg + ":10: actor id=100004: attribute \"price\": -1000 is not from 0 to 999999",
             cfg + ":10: actor id=100004: attribute \"Crit\": \"NaN\" is not a decimal number above 0 and at "
                   "most 10",
             cfg + ":13: actor id=100004: attribute \"damage\": item \"NaN\" is not TARGET|PERCENT",
             c + ":5: data[2].UpperLimit: value 130 is not from 0 to 100",
             c + ":7: data[4]: member \"Round\" is missing",
         })
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
    // Five faults and five line ends: nothing else may be printed, neither a repeated fault nor a
    // follow-up from the maps.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;
}

TEST(CheckData, EveryFaultOfTheMapsAndTheTriggersIsReported) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("map_faults");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    // These join the copied maps, so mapsIn counts them too in the total below.
    for (const char* name : {"stacked.tmx", "no_actors.tmx"})
        fs::copy_file(fs::path(GRIDWAR_FIXTURES_DIR) / "maps" / name, data / "maps" / name);
    // A victory record with a number for its type: no battle that uses it could be won. Four
    // triggers use it, each is reported.
    edit(data / "task" / "task.json", R"({"id": 3, "type": "军团胜利")", R"({"id": 3, "type": 1)");

    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    const std::string maps = "gridwar-sim: " + (data / "maps").string() + "/";
    for (const std::string& line : {
             "gridwar-sim: " + (data / "task" / "task.json").string() +
                 ": ActionRefine: action 3 of trigger 3: \"type\" \"1\" is not an action type",
             maps + "no_actors.tmx:40: layer \"Actors\": holds no objects; every actor of the level is one",
             maps + "stacked.tmx:55: layer \"Actors\", object 3: stands on tile 0,1 with object 1 (line 41); "
                    "a tile "
                    "holds one actor",
             maps + "stacked.tmx:62: layer \"Actors\", object 4: lies outside the map",
             maps + "stacked.tmx:73: layer \"Actors\", object 5: unknown owner \"Enemies\" (None, Friendly "
                    "or Enemy)",
         })
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
    // Eight is four plus four: the broken action is reported once for each of its four triggers,
    // of which only trigger 3 is spelled out above, and the fixtures add one fault for
    // no_actors.tmx and three for stacked.tmx.
    EXPECT_NE(r.out.find(std::to_string(mapsIn(data)) + " maps, 8 faults"), std::string::npos) << r.out;
}

TEST(CheckData, AnUnusableTableOfUnitSoundsIsOneLine) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("sound_faults");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    // Replaces the whole table. Its single unit has a "move" sound but no "strike", which is the
    // member the expected line names.
    std::ofstream(data / "sound" / "cues.json") << R"({"units": {"TanKe": {"move": "move_tracks"}}})";
    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("gridwar-sim: " + (data / "sound" / "cues.json").string() +
                         ": units.TanKe: \"strike\" must be an effect name\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::to_string(mapsIn(data)) + " maps, 1 faults"), std::string::npos) << r.out;
    fs::remove_all(data);
}

}  // namespace

namespace {

// The language tables out of step with each other and with the data: a Chinese entry lost, one
// too many, one that drops the number it should fill in, and a dialogue line rewritten since
// the English table was made.
TEST(CheckData, LanguageTablesOutOfStepAreReported) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("i18n_faults");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path zhPath = data / "i18n" / "zh.json";
    json zh = json::parse(std::ifstream(zhPath));
    zh.erase("ui.endRound");
    zh["ui.noSuchText"] = "多余";
    // The English text is "Round {0}", so a translation without {0} would lose the number.
    zh["ui.round"] = "回合";
    std::ofstream(zhPath) << zh.dump(2);
    edit(data / "task" / "dialogue.json", "Commander, the enemy has dug in across the valley.",
         "Commander, the enemy has dug in along the valley.");

    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    const std::string z = "gridwar-sim: " + zhPath.string(), e = "gridwar-sim: " + (data / "i18n" / "en.json").string();
    // These are parts of lines, not whole ones: the key after "campaign." is left open. The vector
    // is spelled out because the list mixes std::string with plain literals, from which no common
    // type can be deduced.
    for (const std::string& part : std::vector<std::string>{
             z + ": ui.endRound: missing: the English table has it",
             ": ui.noSuchText: not in the English table",
             ": ui.round: fills in other marks than the English text \"Round {0}\"",
             e + ": campaign.",
             "\"Commander, the enemy has dug in along the valley.\" (run scripts/make-i18n.py)",
         })
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    // Three faults from the Chinese table and one from the dialogue. The leading space keeps 14 or
    // 24 from matching.
    EXPECT_NE(r.out.find(" 4 faults"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// The house cards naming a unit type the configuration lacks and a text the English table lacks.
TEST(CheckData, HouseCardsNamingWhatTheDataLacksAreReported) {
    namespace fs = std::filesystem;
    fs::path data = gw::test::simTempPath("houseads_faults");
    fs::remove_all(data);
    fs::copy(GRIDWAR_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path file = data / "ui" / "houseads.json";
    json cards;
    std::ifstream(file) >> cards;
    // The indexes count from 0 and come back in the messages, as cards[1].unit and cards[0].body.
    cards["cards"][1]["unit"] = "999999";
    cards["cards"][0]["body"] = "ui.house.nothing";
    std::ofstream(file) << cards.dump();
    gw::test::SimResult r = runSim("check-data --data " + data.string());
    EXPECT_EQ(r.status, 2) << r.out;
    // Each text starts at the colon after the file name and ends with the newline, so together
    // with the prefix it covers a whole line.
    for (const std::string line : {": cards[0].body: \"ui.house.nothing\" is not in the English table\n",
                                   ": cards[1].unit: \"999999\" is no unit type of the configuration\n"})
        EXPECT_NE(r.out.find("gridwar-sim: " + file.string() + line), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(mapsIn(data)) + " maps, 2 faults"), std::string::npos) << r.out;
    fs::remove_all(data);
}

}  // namespace
