/*
 * Turns a JSON document into a fixed table of skill texts and a map of prompts, and answers
 * lookups from one shared copy. Instance() runs load() once and keeps built-in words when that
 * fails. skill() and prompt() then pass the stored words through I18n, under a key built on each
 * call.
 */
#include "frontend/panels/SkillTexts.h"

#include "map/LevelMap.h"
#include "platform/I18n.h"
#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace gw {

namespace {
// The search goes on after the inserted text, so a replacement that itself holds the key is not
// expanded again. The key must not be empty: it would match at every position and the loop would
// not end.
std::string replaced(std::string s, const std::string& key, const std::string& with) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + with.size()))
        s.replace(at, key.size(), with);
    return s;
}
}  // namespace

int SkillTexts::cost(int index) {
    return LevelMap::skillCost(index == 0 ? LevelMap::SkillType::Skill1 : LevelMap::SkillType::Skill2);
}

Loaded<SkillTexts> SkillTexts::load(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& d = file->doc;
    auto bad = [&](const std::string& key, const std::string& what) { return LoadError{path, 0, key, what}; };
    if (!d.is_object() || !d.contains("heroes") || !d["heroes"].is_array())
        return bad("heroes", "expected a list of heroes");
    const auto& list = d["heroes"];
    // This check keeps t.heroes[i] below inside its fixed array.
    if (list.size() != kHeroTypes) return bad("heroes", "expected " + std::to_string(kHeroTypes) + " hero types");
    SkillTexts t;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "heroes[" + std::to_string(i) + "]";
        const auto& h = list[i];
        if (!h.is_object() || !h.contains("skills") || !h["skills"].is_array() || h["skills"].size() != 2)
            return bad(at + ".skills", "expected two skills");
        for (size_t k = 0; k < 2; ++k) {
            const auto& s = h["skills"][k];
            const std::string where = at + ".skills[" + std::to_string(k) + "]";
            // The object and presence tests come before s[key], because indexing a const json with
            // an absent key is undefined. An empty effect in the third hero's second skill is
            // reported as heroes[2].skills[1].effect.
            for (const char* key : {"name", "effect"})
                if (!s.is_object() || !s.contains(key) || !s[key].is_string() || s[key].get<std::string>().empty())
                    return bad(where + "." + key, "expected a text");
            t.heroes[i][k] = {s["name"].get<std::string>(), s["effect"].get<std::string>()};
        }
    }
    // Prompts are optional: without them the map stays empty and prompt() returns "".
    if (d.contains("prompts")) {
        if (!d["prompts"].is_object()) return bad("prompts", "expected an object of texts");
        for (const auto& [key, value] : d["prompts"].items()) {
            if (!value.is_string()) return bad("prompts." + key, "expected a text");
            t.prompts[key] = value.get<std::string>();
        }
    }
    return t;
}

const SkillTexts& SkillTexts::Instance() {
    // Built once, so a failed load is not tried again while the program runs.
    static SkillTexts texts = [] {
        auto loaded = load(Resources::dataDir() + "/ui/skills.json");
        if (loaded) return loaded.value();
        Log::error(loaded.error().message());
        SkillTexts plain;
        for (auto& h : plain.heroes) h = {SkillText{"Skill 1", ""}, SkillText{"Skill 2", ""}};
        plain.prompts = {{"attack", "Choose a target"}, {"skill", "{skill}: choose a tile"}};
        return plain;
    }();
    return texts;
}

SkillText SkillTexts::skill(int heroType, int index) const {
    I18n& i18n = I18n::Instance();
    if (heroType < 0 || heroType >= kHeroTypes || index < 0 || index > 1)
        return {index == 0 ? i18n.trOr("ui.skill1", "Skill 1") : i18n.trOr("ui.skill2", "Skill 2"), ""};
    const SkillText& t = heroes[static_cast<size_t>(heroType)][static_cast<size_t>(index)];
    // In the key hero types count from 0 but skills from 1: type 2, index 1 gives
    // skill.Hero2.2.name.
    const std::string key = "skill.Hero" + std::to_string(heroType) + "." + std::to_string(index + 1) + ".";
    return {i18n.dataText(key + "name", t.name), i18n.dataText(key + "effect", t.effect)};
}

std::string SkillTexts::prompt(const std::string& key, const SkillText& skill) const {
    auto it = prompts.find(key);
    if (it == prompts.end()) return "";
    // Looked up first and filled afterwards, so the placeholders in the text I18n returns are the
    // ones replaced.
    const std::string text = I18n::Instance().dataText("prompt." + key, it->second);
    return replaced(replaced(text, "{skill}", skill.name), "{effect}", skill.effect);
}

}  // namespace gw
