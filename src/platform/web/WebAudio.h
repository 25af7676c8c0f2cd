// The game's sound in a browser, on the page's Web Audio: effects and loops as short buffers,
// the music as one looping buffer at a time with a cross-fade. The files are fetched beside the
// page (sound/effects/NAME.wav, sound/music/NAME.ogg) when first wanted and kept decoded.
// Browsers let a page make sound only after the player has touched it: until the first tap or
// key, effects are dropped and the music waits, then starts.
#pragma once

#include <memory>
#include <string>

#include "platform/Audio.h"

namespace gw {

// The backend; soundUrl is the folder of the sound relative to the page ("sound").
std::unique_ptr<Audio> createWebAudio(const std::string& soundUrl);

}  // namespace gw
