// The game's sound: short effects started by name when something happens on the screen (a
// button, a unit moving, a blow, a capture ...) and one music track at a time, streamed and
// looping, that changes with a fade from the old track to the new. The game calls Audio by
// event and never waits on it; a backend that fails to open or to load a file warns once and
// plays nothing, so sound can never stop the game.
//
// Audio::Instance() is a silent backend until the program installs another: the window's
// SDL_mixer backend (platform/sdl/SdlAudio.h), or the recording backend of a headless run,
// which opens no device and keeps the list of what was started for tests and --sound-log.
// Effect and music names are the file names the build writes (data/sound/, data/music/).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Audio {
public:
    virtual ~Audio() = default;

    // Starts the effect of that name on a free channel ("" or an unknown name plays nothing).
    virtual void playEffect(const std::string& name) = 0;
    // Makes that track the music: the track playing fades out over fadeMs and the new one
    // fades in; the same track already playing goes on. A cue (loop false) plays once.
    virtual void playMusic(const std::string& name, int fadeMs, bool loop = true) = 0;
    // Fades the music out over fadeMs.
    virtual void stopMusic(int fadeMs) = 0;
    // Music and effects volume, each 0 (off) to 100 (full); values outside are clamped.
    virtual void setVolumes(int music, int effects) = 0;
    // Once a frame: lets a pending music change go on (no waiting in the audio thread).
    virtual void update() {}

    // The backend the game plays through (a silent one when none is installed).
    static Audio& Instance();
    // Installs the backend (none: back to silence); the old one is closed.
    static std::unique_ptr<Audio> install(std::unique_ptr<Audio> audio);
};

// Plays nothing and opens nothing: the simulator, tests and a run whose sound failed.
class SilentAudio : public Audio {
public:
    void playEffect(const std::string&) override {}
    void playMusic(const std::string&, int, bool) override {}
    void stopMusic(int) override {}
    void setVolumes(int, int) override {}
};

// Opens no device and remembers, in order, every effect and music started: the headless
// program's backend (its list is written by --sound-log) and the tests' double.
class RecordingAudio : public Audio {
public:
    struct Started {
        enum class Kind { Effect, Music, MusicStop };
        Kind kind;
        std::string name;
        bool operator==(const Started&) const = default;
    };
    void playEffect(const std::string& name) override;
    void playMusic(const std::string& name, int fadeMs, bool loop) override;
    void stopMusic(int fadeMs) override;
    void setVolumes(int music, int effects) override;

    const std::vector<Started>& started() const { return started_; }
    // The names of the effects started, in order.
    std::vector<std::string> effects() const;
    // One line per start: "effect NAME", "music NAME" or "music-stop".
    std::string text() const;
    int musicVolume = 100, effectsVolume = 100;

private:
    std::vector<Started> started_;
    std::string music_;
};

// Clamps a volume to 0..100.
int clampVolume(int v);

}  // namespace gw
