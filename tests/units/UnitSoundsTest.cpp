// The sound the build makes and the names the game plays agree: every effect the game or the
// cue table names has a recipe, every unit's animation set has its sounds, and the build wrote
// a file for every recipe and every score.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/JsonFile.h"
#include "platform/Resources.h"
#include "units/UnitSounds.h"

namespace fs = std::filesystem;

namespace gw {
namespace {

const std::string kData = GRIDWAR_DATA_DIR;

std::set<std::string> keysOf(const std::string& path, const char* member) {
    auto file = readJsonFile(path);
    EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error().message());
    std::set<std::string> out;
    if (file.ok())
        for (const auto& [k, v] : file->doc[member].items()) out.insert(k);
    return out;
}

TEST(UnitSoundsTest, EveryNamedEffectHasARecipeAndEveryUnitItsSounds) {
    const std::set<std::string> recipes = keysOf(kData + "/sound/effects.json", "effects");
    for (const char* name :
         {sounds::kButton,      sounds::kTap,      sounds::kPanel,        sounds::kSelect,  sounds::kHit,
          sounds::kHitBuilding, sounds::kCritical, sounds::kExplosion,    sounds::kCapture, sounds::kPurchase,
          sounds::kRepair,      sounds::kSkill,    sounds::kLoad,         sounds::kUnload,  sounds::kRoundBanner,
          sounds::kVictory,     sounds::kDefeat,   sounds::kDialogueBlip, "strike_cannon",  "move_foot",
          "move_wheels",        "move_tracks",     "move_hull",           "move_jet"})
        EXPECT_TRUE(recipes.count(name)) << name;
    ASSERT_FALSE(checkUnitSounds(kData + "/sound/cues.json").has_value());
    auto cues = readJsonFile(kData + "/sound/cues.json");
    ASSERT_TRUE(cues.ok());
    for (const auto& [set, entry] : cues->doc["units"].items()) {
        EXPECT_TRUE(recipes.count(entry["move"].get<std::string>())) << set;
        EXPECT_TRUE(recipes.count(entry["strike"].get<std::string>())) << set;
    }
    // A unit added to the game gets its own sounds here.
    for (const auto& f : fs::directory_iterator(kData + "/animations")) {
        std::string set = f.path().stem().string();
        if (set.rfind("Race1_", 0) == 0) set = set.substr(6);
        EXPECT_TRUE(cues->doc["units"].contains(set)) << set << " has no entry in sound/cues.json";
    }
}

TEST(UnitSoundsTest, AUnitNotListedSoundsByItsMovementAndABadTableIsOneFault) {
    WarActorModel boat;
    boat._animaionCtl = "NoSuchSet";
    boat._movement = WarActorModel::Movement::Sea;
    Resources::setDataDir(kData);
    EXPECT_EQ(unitSoundsOf(boat).move, "move_hull");
    EXPECT_EQ(unitSoundsOf(boat).strike, "strike_cannon");
    WarActorModel tank;
    tank._animaionCtl = "TanKe";
    EXPECT_EQ(unitSoundsOf(tank).move, "move_tracks");

    const fs::path bad = fs::temp_directory_path() / ("gridwar-cues-" + std::to_string(::getpid()) + ".json");
    { std::ofstream(bad) << R"({"units": {"TanKe": {"move": 3, "strike": "strike_cannon"}}})"; }
    auto fault = checkUnitSounds(bad.string());
    fs::remove(bad);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->message(), bad.string() + ": units.TanKe: \"move\" must be an effect name");
}

TEST(UnitSoundsTest, TheBuildMadeEverySoundAndMusicFile) {
    const fs::path built = GRIDWAR_SOUND_DIR;
    for (const std::string& name : keysOf(kData + "/sound/effects.json", "effects")) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(built / "effects" / (name + ".wav"), ec), 44u) << name;
    }
    // The music needs FluidSynth and the soundfont; without them the build says so, writes the
    // scores only as MIDI and leaves out its listing.
    const bool rendered = fs::exists(built / "music" / "music.txt");
    for (const std::string& name : keysOf(kData + "/music/scores.json", "tracks")) {
        std::error_code ec;
        EXPECT_GT(fs::file_size(built / "music" / (name + (rendered ? ".ogg" : ".mid")), ec), 100u) << name;
    }
}

}  // namespace
}  // namespace gw
