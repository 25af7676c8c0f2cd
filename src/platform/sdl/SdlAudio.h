// The SDL2_mixer backend of Audio: effects as WAV files loaded on first use and played on a
// pool of channels; music streamed from OGG files through libvorbisfile into SDL_mixer's music
// hook, where the old track and the new one play together while one fades out and the other
// in. The only code that sees SDL_mixer.
#pragma once

#include <memory>
#include <string>

#include "platform/Audio.h"

namespace gw {

// The backend playing the files of soundDir (effects/NAME.wav, music/NAME.ogg) on the system's
// audio device, or none with the reason in *error.
std::unique_ptr<Audio> createSdlAudio(const std::string& soundDir, std::string* error);

}  // namespace gw
