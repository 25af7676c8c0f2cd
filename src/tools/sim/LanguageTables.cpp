/*
 * Gathers the texts a player reads from the data files under the keys the language tables use,
 * then holds the tables against each other and the English one against those texts.
 * checkLanguageTables reads both tables first and goes no further if either is unreadable. It then
 * compares keys and marks in both directions and finally calls dataTexts to find English entries
 * that are missing or differ from the data. Unit names come from the GameConfigManager singleton,
 * while the other texts are read from JSON files on each call.
 */
#include "tools/sim/LanguageTables.h"

#include <set>

#include "platform/I18n.h"
#include "platform/JsonFile.h"
#include "platform/Resources.h"
#include "units/GameConfigManager.h"

namespace gw {

namespace {

// The result points into doc, so doc must outlive it. A null covers both a missing name and a doc
// that is no object, such as the null value left by an unreadable file.
const nlohmann::json* member(const nlohmann::json& doc, const char* name) {
    if (!doc.is_object()) return nullptr;
    auto it = doc.find(name);
    return it == doc.end() ? nullptr : &*it;
}

// A member of another type reads as "", just like a missing one, so a malformed entry does not
// throw here.
std::string textOf(const nlohmann::json& doc, const char* name) {
    const nlohmann::json* m = member(doc, name);
    return m && m->is_string() ? m->get<std::string>() : "";
}

// Null or a non-array counts as an empty list, which lets the result of member be passed in
// untested.
template <typename Fn>
void forEach(const nlohmann::json* list, Fn fn) {
    if (!list || !list->is_array()) return;
    for (const nlohmann::json& item : *list) fn(item);
}

// The marks a text fills in: {0}, {1} ..., {skill}, {effect}.
std::multiset<std::string> marksOf(const std::string& text) {
    // A multiset ignores order but counts repeats: "{0} of {1}" matches "{1}: {0}", while "{0}
    // {0}" differs from "{0}".
    std::multiset<std::string> out;
    for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        const size_t end = text.find('}', at);
        // With no closing brace after this point, no later mark can be complete either.
        if (end == std::string::npos) break;
        out.insert(text.substr(at, end - at + 1));
    }
    return out;
}

// Gives 0 when the quoted key is not found, the same value the callers use for an entry that has
// no line at all.
int lineOfKey(const std::string& fileText, const std::string& key) {
    const size_t at = fileText.find("\"" + key + "\"");
    return at == std::string::npos ? 0 : lineAt(fileText, at);
}

}  // namespace

std::map<std::string, std::string> dataTexts(const std::string& dataDir) {
    std::map<std::string, std::string> out;
    auto read = [](const std::string& path) -> nlohmann::json {
        auto file = readJsonFile(path);
        return file ? file->doc : nlohmann::json();
    };
    // The key is made from the text itself, so a line or speaker that occurs several times ends up
    // as one entry.
    auto campaign = [&out](const std::string& text) {
        if (!text.empty()) out[I18n::campaignKey(text)] = text;
    };
    const nlohmann::json dialogue = read(dataDir + "/task/dialogue.json");
    forEach(member(dialogue, "text"), [&](const nlohmann::json& line) {
        campaign(textOf(line, "Hero"));
        campaign(textOf(line, "text"));
    });
    const nlohmann::json task = read(dataDir + "/task/task.json");
    forEach(member(task, "ActionRefine"), [&](const nlohmann::json& a) { campaign(textOf(a, "changeDescription")); });

    const GameConfigManager& config = GameConfigManager::Instance();
    for (const std::string& id : config.allIds())
        for (const pugi::xml_node& e : config.getConfigById(id))
            if (const char* n = e.attribute("name").as_string(); n && *n) out["actor." + id] = n;

    const nlohmann::json heroes = read(dataDir + "/ui/heroes.json");
    forEach(member(heroes, "heroes"), [&](const nlohmann::json& h) {
        const std::string id = textOf(h, "id"), blurb = textOf(h, "blurb");
        if (!id.empty() && !blurb.empty()) out["hero." + id + ".blurb"] = blurb;
    });
    const nlohmann::json skills = read(dataDir + "/ui/skills.json");
    forEach(member(skills, "heroes"), [&](const nlohmann::json& h) {
        const std::string type = textOf(h, "type");
        int n = 0;
        forEach(member(h, "skills"), [&](const nlohmann::json& s) {
            // Skills count from 1, and one without texts still uses up its number, so the second
            // skill's name is always under "skill.<type>.2.name".
            ++n;
            for (const char* m : {"name", "effect"})
                if (std::string t = textOf(s, m); !t.empty())
                    out["skill." + type + "." + std::to_string(n) + "." + m] = t;
        });
    });
    if (const nlohmann::json* prompts = member(skills, "prompts"); prompts && prompts->is_object())
        for (const auto& [what, text] : prompts->items())
            if (text.is_string()) out["prompt." + what] = text.get<std::string>();
    const nlohmann::json hud = read(dataDir + "/ui/hud.json");
    int n = 0;
    forEach(member(hud, "terrainNames"), [&](const nlohmann::json& t) {
        if (t.is_string()) out["terrain." + std::to_string(n)] = t.get<std::string>();
        // Counted outside the test, so a non-string entry keeps its place: in ["a", null, "b"] the
        // last is terrain.2.
        ++n;
    });
    return out;
}

std::vector<LoadError> checkLanguageTables(const std::string& dataDir) {
    std::vector<LoadError> faults;
    const std::string enPath = dataDir + "/i18n/en.json", zhPath = dataDir + "/i18n/zh.json";
    auto en = I18n::readTable(enPath);
    auto zh = I18n::readTable(zhPath);
    if (!en) faults.push_back(en.error());
    if (!zh) faults.push_back(zh.error());
    // Both read errors are collected before leaving, so one run shows them together.
    if (!en || !zh) return faults;
    // The raw texts serve only to find line numbers; the comparison uses the parsed tables.
    const std::string enText = Resources::readFile(enPath).value_or(""),
                      zhText = Resources::readFile(zhPath).value_or("");

    for (const auto& [key, text] : en.value()) {
        auto it = zh->find(key);
        if (it == zh->end()) {
            faults.push_back({zhPath, 0, key,
                              "missing: the English table has it (scripts/make-i18n.py --missing FILE lists "
                              "every missing entry)"});
        } else if (marksOf(it->second) != marksOf(text)) {
            faults.push_back({zhPath, lineOfKey(zhText, key), key,
                              "fills in other marks than the English text " + quotedValue(text)});
        }
    }
    // The loop above walks the English keys only, so extra Chinese keys need this pass the other
    // way.
    for (const auto& [key, text] : zh.value())
        if (!en->count(key)) faults.push_back({zhPath, lineOfKey(zhText, key), key, "not in the English table"});

    // An English key that no data file yields is not reported here.
    for (const auto& [key, text] : dataTexts(dataDir)) {
        auto it = en->find(key);
        if (it == en->end())
            faults.push_back({enPath, 0, key, "missing " + quotedValue(text) + " (run scripts/make-i18n.py)"});
        else if (it->second != text)
            faults.push_back({enPath, lineOfKey(enText, key), key,
                              "the data has " + quotedValue(text) + " (run scripts/make-i18n.py)"});
    }
    return faults;
}

}  // namespace gw
