// The words of the hero skills (data/ui/skills.json): for each hero type the two skills' names
// and one-line effects, and the prompts shown while the player picks a target or a skill tile.
// A designer tunes them there; the costs shown beside them are the rules' own.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

struct SkillText {
    std::string name;
    std::string effect;
};

struct SkillTexts {
    static constexpr int kHeroTypes = 4;  // Hero0 ... Hero3
    std::array<std::array<SkillText, 2>, kHeroTypes> heroes;
    std::map<std::string, std::string>
        prompts;  // "attack", "capture", "load", "restore", "unload", "skill", "skillArea"

    // The texts in use: loaded from the data directory on first use (built-in words when the
    // file is missing or wrong, with one error line).
    static const SkillTexts& Instance();
    // Reads path; an error names the file and the key.
    static Loaded<SkillTexts> load(const std::string& path);
    // Skill 0 or 1 of a hero type (0 ... 3); a plain "Skill 1" / "Skill 2" for another type.
    SkillText skill(int heroType, int index) const;
    // A prompt with {skill} and {effect} filled in; "" when there is none of that key.
    std::string prompt(const std::string& key, const SkillText& skill = {}) const;
    // The gauge points a skill costs: 50 for the first, 100 for the second.
    static int cost(int index);
};

}  // namespace gw
