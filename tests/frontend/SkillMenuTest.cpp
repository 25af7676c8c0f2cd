// The action menu names the hero's skills with their cost and effect from the data, and the
// map prompts what to pick while a target or a skill tile is being chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/Effects.h"
#include "frontend/panels/PanelOperator.h"
#include "frontend/panels/SkillTexts.h"
#include "platform/Resources.h"
#include "tests/battle/BattleWorld.h"

namespace gw::test {
namespace {

using T = OperatorShowType;

// Compares the menu with a separately loaded copy of skills.json, so the texts can be reworded
// without changing the test. One unit is given each hero type in turn, and a new menu is built for
// each so that no entry is left from the type before.
TEST(SkillMenu, EntriesShowEachHerosSkillsFromTheData) {
    Resources::setDataDir(GRIDWAR_DATA_DIR);
    auto file = SkillTexts::load(std::string(GRIDWAR_DATA_DIR) + "/ui/skills.json");
    ASSERT_TRUE(file) << file.error().message();
    BattleWorld w;
    WarActor* hero = w.unit("400001", Ownner::Friendly, {0, 0, 0}, true);
    w.start();
    w.map->_currentSelectActor = hero;
    for (int type = 0; type < SkillTexts::kHeroTypes; ++type) {
        hero->ActorModel()._heroType = static_cast<WarActorModel::HeroType>(type);
        PanelOperator menu;
        menu.setLevelMap(w.map.get());
        menu.show(OperatorShowTypes{T::Skill1, T::Skill2});
        const auto active = menu.activeButtons();
        EXPECT_NE(std::find(active.begin(), active.end(), "_Skill2Btn"), active.end());
        for (int k = 0; k < 2; ++k) {
            const SkillText& want = file->heroes[static_cast<size_t>(type)][static_cast<size_t>(k)];
            // The entry holds the name at 0, the cost at 1 and the effect at 2.
            const auto entry = menu.skillEntry(k);
            EXPECT_EQ(entry[0], want.name) << type << k;
            EXPECT_EQ(entry[2], want.effect) << type << k;
            // Two empty strings would pass the comparisons above, so the data itself must also be
            // filled in.
            EXPECT_FALSE(want.name.empty() || want.effect.empty());
        }
        EXPECT_EQ(menu.skillEntry(0)[1], "50 CO");
        EXPECT_EQ(menu.skillEntry(1)[1], "100 CO");
        // SkillTexts counts skills from zero, so index 1 is Skill2. This ties the displayed cost
        // to the one LevelMap uses.
        EXPECT_EQ(SkillTexts::cost(1), LevelMap::skillCost(LevelMap::SkillType::Skill2));
    }
    // The two skills of a hero have names of their own.
    for (const auto& h : file->heroes) EXPECT_NE(h[0].name, h[1].name);
}

// Each case is broken at one place that must be reported as a path with indexes from zero: the
// second skill of the first hero without an effect gives heroes[0].skills[1].effect. The last case
// has four complete heroes so that loading gets as far as the prompts.
TEST(SkillMenu, AFaultyTextFileNamesThePlace) {
    const auto path = std::filesystem::temp_directory_path() / "gridwar-skills-bad.json";
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {R"({"heroes": []})", "heroes"},
        {R"({"heroes": [{"skills": [{"name": "a", "effect": "b"}, {"name": "c"}]}, {}, {}, {}]})",
         "heroes[0].skills[1].effect"},
        {R"({"heroes": [{"skills": [{"name": "a", "effect": "b"}, {"name": "c", "effect": "d"}]},
             {"skills": [{"name": "a", "effect": "b"}, {"name": "c", "effect": "d"}]},
             {"skills": [{"name": "a", "effect": "b"}, {"name": "c", "effect": "d"}]},
             {"skills": [{"name": "a", "effect": "b"}, {"name": "c", "effect": "d"}]}], "prompts": {"attack": 3}})",
         "prompts.attack"},
    };
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        auto loaded = SkillTexts::load(path.string());
        ASSERT_FALSE(loaded) << c.where;
        // Only the place is compared, so the wording of the message may change freely.
        EXPECT_EQ(loaded.error().where, c.where);
    }
    std::filesystem::remove(path);
}

// Sets the map's state fields directly instead of tapping through the menu, because promptOf
// derives its text from the map it is given. An idle map yields an empty prompt.
TEST(SkillMenu, PromptsFollowWhatThePlayerIsChoosing) {
    Resources::setDataDir(GRIDWAR_DATA_DIR);
    BattleWorld w;
    WarActor* hero = w.unit("400001", Ownner::Friendly, {0, 0, 0}, true);
    w.start();
    hero->ActorModel()._heroType = WarActorModel::HeroType::Hero0;
    w.map->_currentSelectActor = hero;
    const SkillTexts& texts = SkillTexts::Instance();
    w.map->_mapState = LevelMap::MapState::Idle;
    EXPECT_EQ(Effects::promptOf(*w.map), "");
    w.map->_mapState = LevelMap::MapState::Attack;
    EXPECT_EQ(Effects::promptOf(*w.map), "Choose a target");
    w.map->_mapState = LevelMap::MapState::Skill;
    // The Skill state alone does not say which skill is being aimed, so the type is set with it.
    w.map->_skillType = LevelMap::SkillType::Skill2;
    const std::string prompt = Effects::promptOf(*w.map);
    // rfind with position 0 can match only at the start, so this checks that the prompt begins
    // with the name of the second skill of hero type 0.
    EXPECT_EQ(prompt.rfind(texts.skill(0, 1).name, 0), 0u) << prompt;
    // A brace left in the text would mean that a placeholder of the prompt template was not filled
    // in.
    EXPECT_EQ(prompt.find("{"), std::string::npos) << prompt;
}

}  // namespace
}  // namespace gw::test
