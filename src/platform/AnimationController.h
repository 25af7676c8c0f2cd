// Animation controllers: the animation set a unit's body plays, read from
// data/animations/<name>.json ("AnimationController/Race1_BuBing" -> Race1_BuBing.json).
// A controller is an ordered list of clips and a table of named states. The game reads some
// clips by their place in the list (the hit reaction, the death, the water variants, the
// strikes), so the list order is part of the format. Each clip has a length in seconds, a loop
// flag, frame-name moments (at a time into the clip, show the picture of that name) and timed
// events (at a time into the clip, raise an event by name).
//
// File format:
//   { "name": "BuBing",
//     "clips": [ { "name": "loop", "length": 1.0, "loop": true,
//                  "frames": [ {"time": 0.0, "sprite": "Color1_BuBing_loop_0"}, ... ],
//                  "events": [ {"time": 0.5, "name": "step"} ] },          // "events" optional
//                ... 8 or 11 clips ... ],
//     "states": { "loop": "loop", "go": "go", "up": "go", ... } }           // state -> clip name
//
// Controllers are read once and shared: getAnimationController(resourcePath) keeps every
// controller it has read, keyed by the file the resource path names.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/LoadError.h"

namespace gw {

struct AnimationFrame {
    float time = 0;      // seconds into the clip
    std::string sprite;  // picture name, first part a colour placeholder ("Color1_BuBing_loop_0")
};

struct AnimationEventMark {
    float time = 0;
    std::string name;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationFrame> frames;      // by time (ties: file order)
    std::vector<AnimationEventMark> events;  // by time (ties: file order)
};

class AnimationController {
public:
    // Places of the clips the game reads by position.
    static constexpr int kLandClipCount = 8;
    static constexpr int kWaterClipCount = 11;
    static constexpr int kInjuredClip = 1;
    static constexpr int kDieClip = 3;
    static constexpr int kWaterClip = 4;         // with 11 clips
    static constexpr int kWaterDieClip = 5;      // with 11 clips
    static constexpr int kWaterInjuredClip = 6;  // with 11 clips

    std::string name;
    std::string sourceFile;
    std::vector<AnimationClip> clips;
    std::map<std::string, int> states;  // state name -> clip position

    int clipCount() const { return static_cast<int>(clips.size()); }
    // The clip at a position, or none.
    const AnimationClip* clip(int position) const;
    // Position of the clip a state plays, or -1 for an unknown state.
    int stateClip(const std::string& state) const;
    // Position of the strike clip of an attack direction value (Right 4, Up 5, Down 6, Left 7):
    // the value itself with 8 clips, the value plus 3 with 11.
    int attackClip(int attackTypeValue) const;
    // Whether the clip at position exists and has that name.
    bool clipNamed(int position, const std::string& clipName) const;
};

// Reads and checks one controller file (no cache). Errors name the file, the key path
// ("clips[2].length") and what is wrong.
Loaded<std::shared_ptr<const AnimationController>> loadAnimationController(const std::string& filePath);

// The controller a resource path names ("AnimationController/Race1_BuBing"), read on first use
// and kept; a failed read is not kept, so a fixed file is read again next time.
Loaded<std::shared_ptr<const AnimationController>> getAnimationController(const std::string& resourcePath);
// Forgets every kept controller (tests, a change of data folder).
void clearAnimationControllerCache();

}  // namespace gw
