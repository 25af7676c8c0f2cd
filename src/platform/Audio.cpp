/*
 * Keeps the one audio object of the process, which is silent until install() swaps in another, and
 * finds the sound folder. The recorder logs each accepted request in started_, while loops_ and
 * music_ hold what is on now, so a stop is logged only when there was something to stop.
 */
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/Resources.h"

#ifndef GRIDWAR_SOUND_DIR
#define GRIDWAR_SOUND_DIR ""
#endif

namespace fs = std::filesystem;

namespace gw {
namespace {

std::unique_ptr<Audio>& slot() {
    static std::unique_ptr<Audio> audio = std::make_unique<SilentAudio>();
    return audio;
}

// NaN needs its own test because std::clamp would pass it through.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void Audio::setVolumes(float music, float effects) {
    music_ = clampVolume(music);
    effects_ = clampVolume(effects);
    applyVolumes();
}

Audio& Audio::Instance() { return *slot(); }

// The caller receives ownership of the old object, so a reference taken earlier from Instance()
// lives only as long as the caller keeps it. Null installs silence, so Instance() has an object to
// return afterwards.
std::unique_ptr<Audio> Audio::install(std::unique_ptr<Audio> audio) {
    std::unique_ptr<Audio> old = std::move(slot());
    slot() = audio ? std::move(audio) : std::make_unique<SilentAudio>();
    return old;
}

std::string Audio::locateSoundDir(const std::string& explicitDir, const std::string& argv0) {
    if (!explicitDir.empty()) return explicitDir;
    auto found = Resources::besideProgram(argv0, [](const fs::path& p) -> std::optional<fs::path> {
        // With an error code, a folder that cannot be read counts as not found instead of
        // throwing.
        std::error_code ec;
        if (fs::is_directory(p / "sound" / "effects", ec)) return p / "sound";
        return std::nullopt;
    });
    return found ? found->string() : GRIDWAR_SOUND_DIR;
}

void RecordingAudio::playEffect(const std::string& name) {
    if (!name.empty()) started_.push_back({Started::Kind::Effect, name});
}

// Each start gets its own handle, so the same name can run twice and be stopped separately. An
// empty name returns 0 and logs nothing.
int RecordingAudio::playLoop(const std::string& name) {
    if (name.empty()) return 0;
    started_.push_back({Started::Kind::Loop, name});
    loops_.emplace_back(nextLoop_, name);
    return nextLoop_++;
}

void RecordingAudio::stopLoop(int handle) {
    auto it = std::find_if(loops_.begin(), loops_.end(), [handle](const auto& l) { return l.first == handle; });
    if (it == loops_.end()) return;
    started_.push_back({Started::Kind::LoopStop, it->second});
    loops_.erase(it);
}

// Asking for the current name again is ignored, even with a different loop flag: "a", "a", "b"
// logs two entries. A cue also becomes the current name.
void RecordingAudio::playMusic(const std::string& name, int, bool loop) {
    if (name.empty() || name == music_) return;
    music_ = name;
    started_.push_back({loop ? Started::Kind::Music : Started::Kind::Cue, name});
}

void RecordingAudio::stopMusic(int) {
    if (music_.empty()) return;
    music_.clear();
    started_.push_back({Started::Kind::MusicStop, ""});
}

// Loop starts count as effects here, in the order they were started.
std::vector<std::string> RecordingAudio::effects() const {
    std::vector<std::string> out;
    for (const Started& s : started_)
        if (s.kind == Started::Kind::Effect || s.kind == Started::Kind::Loop) out.push_back(s.name);
    return out;
}

std::string RecordingAudio::text() const {
    std::string out;
    for (const Started& s : started_) {
        switch (s.kind) {
            case Started::Kind::Effect: out += "effect " + s.name + "\n"; break;
            case Started::Kind::Loop: out += "loop " + s.name + "\n"; break;
            case Started::Kind::LoopStop: out += "loop-stop " + s.name + "\n"; break;
            case Started::Kind::Music: out += "music " + s.name + "\n"; break;
            case Started::Kind::Cue: out += "cue " + s.name + "\n"; break;
            case Started::Kind::MusicStop: out += "music-stop\n"; break;
        }
    }
    return out;
}

}  // namespace gw
