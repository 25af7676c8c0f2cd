// The sounds a unit makes on the battlefield: the footsteps, engine, rotor or hull heard while
// it moves and the shot of its weapon when it strikes. The cue table data/sound/cues.json
// names them by the unit's animation set; a unit it does not list walks with the sound of its
// movement kind and fires the cannon. The table is read on first use from the data folder; a
// table that cannot be used is told in one warning line and the defaults play.
#pragma once

#include <string>

#include "common/LoadError.h"
#include "units/WarActorModel.h"

namespace gw {

struct UnitSounds {
    std::string move;    // repeats while the unit walks
    std::string strike;  // its weapon, once per strike
};

// The sounds of a unit of that model.
UnitSounds unitSoundsOf(const WarActorModel& model);

// Reads a cue table (for check-data and tests); the fault names the file and the key.
LoadStatus checkUnitSounds(const std::string& path);

// The effect names the game plays on its own events.
namespace sounds {
inline constexpr const char* kButton = "ui_button";
inline constexpr const char* kTap = "ui_tap";
inline constexpr const char* kPanel = "ui_panel";
inline constexpr const char* kSelect = "select";
inline constexpr const char* kHit = "hit";
inline constexpr const char* kHitBuilding = "hit_building";
inline constexpr const char* kCritical = "critical";
inline constexpr const char* kExplosion = "explosion";
inline constexpr const char* kCapture = "capture";
inline constexpr const char* kPurchase = "purchase";
inline constexpr const char* kRepair = "repair";
inline constexpr const char* kSkill = "skill";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kUnload = "unload";
inline constexpr const char* kRoundBanner = "round_banner";
inline constexpr const char* kVictory = "victory";
inline constexpr const char* kDefeat = "defeat";
inline constexpr const char* kDialogueBlip = "dialogue_blip";
}  // namespace sounds

}  // namespace gw
