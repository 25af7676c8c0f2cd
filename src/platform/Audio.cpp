#include "platform/Audio.h"

#include <algorithm>

namespace gw {
namespace {

std::unique_ptr<Audio>& slot() {
    static std::unique_ptr<Audio> audio = std::make_unique<SilentAudio>();
    return audio;
}

}  // namespace

int clampVolume(int v) { return std::clamp(v, 0, 100); }

Audio& Audio::Instance() { return *slot(); }

std::unique_ptr<Audio> Audio::install(std::unique_ptr<Audio> audio) {
    std::unique_ptr<Audio> old = std::move(slot());
    slot() = audio ? std::move(audio) : std::make_unique<SilentAudio>();
    return old;
}

void RecordingAudio::playEffect(const std::string& name) {
    if (!name.empty()) started_.push_back({Started::Kind::Effect, name});
}

void RecordingAudio::playMusic(const std::string& name, int, bool) {
    if (name.empty() || name == music_) return;
    music_ = name;
    started_.push_back({Started::Kind::Music, name});
}

void RecordingAudio::stopMusic(int) {
    if (music_.empty()) return;
    music_.clear();
    started_.push_back({Started::Kind::MusicStop, ""});
}

void RecordingAudio::setVolumes(int music, int effects) {
    musicVolume = clampVolume(music);
    effectsVolume = clampVolume(effects);
}

std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> out;
    for (const Started& s : started_)
        if (s.kind == Started::Kind::Effect) out.push_back(s.name);
    return out;
}

std::string RecordingAudio::text() const {
    std::string out;
    for (const Started& s : started_) {
        switch (s.kind) {
            case Started::Kind::Effect: out += "effect " + s.name + "\n"; break;
            case Started::Kind::Music: out += "music " + s.name + "\n"; break;
            case Started::Kind::MusicStop: out += "music-stop\n"; break;
        }
    }
    return out;
}

}  // namespace gw
