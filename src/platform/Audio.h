// The game's sound: short effects started by name when something happens on the screen (a
// button, a unit walking, a blow, a capture ...), engine and walking sounds that loop while a
// unit moves, and one music track at a time, streamed and looping, that changes with a cross-
// fade from the old track to the new. The game calls Audio by event and never waits on it; a
// backend that fails to open or to load a file warns once and plays nothing, so sound can
// never stop the game.
//
// Audio::Instance() is a silent backend until the program installs another: the window's
// SDL_mixer backend (platform/sdl/SdlAudio.h), or the recording backend of a headless run,
// which opens no device and keeps the list of what was started for tests and --sound-log.
// Effect and music names are the file names the build writes (sound/effects/NAME.wav,
// sound/music/NAME.ogg beside the program).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gw {

class Audio {
public:
    virtual ~Audio() = default;

    // Starts the effect of that name once ("" or an unknown name plays nothing).
    virtual void playEffect(const std::string& name) = 0;
    // Starts the effect of that name repeating until stopLoop(handle); 0 when nothing plays.
    virtual int playLoop(const std::string& name) = 0;
    // Fades a repeating effect out (0, or a handle already stopped, does nothing).
    virtual void stopLoop(int handle) = 0;
    // Makes that track the music: the track playing fades out over fadeMs while the new one
    // fades in; the same track already playing goes on. A cue (loop false) plays once.
    virtual void playMusic(const std::string& name, int fadeMs, bool loop = true) = 0;
    // Fades the music out over fadeMs.
    virtual void stopMusic(int fadeMs) = 0;
    // Once a frame: lets a music change go on.
    virtual void update() {}

    // Music and effects volume, each 0 (off) to 1 (full); values outside are clamped.
    void setVolumes(float music, float effects);
    float musicVolume() const { return music_; }
    float effectsVolume() const { return effects_; }

    // The backend the game plays through (a silent one when none is installed).
    static Audio& Instance();
    // Installs the backend (none: back to silence); returns the old one.
    static std::unique_ptr<Audio> install(std::unique_ptr<Audio> audio);
    // The folder of the built sound: explicitDir when given, else "sound" beside the program
    // (or in the folder the program was built in).
    static std::string locateSoundDir(const std::string& explicitDir, const std::string& argv0);

protected:
    // The volumes have changed (musicVolume(), effectsVolume()).
    virtual void applyVolumes() {}

private:
    float music_ = 1, effects_ = 1;
};

// Silences the game while it lives: a battle replayed out of sight to resume it is not heard.
class AudioSilence {
public:
    AudioSilence() : live_(Audio::install(nullptr)) {}
    ~AudioSilence() { Audio::install(std::move(live_)); }
    AudioSilence(const AudioSilence&) = delete;
    AudioSilence& operator=(const AudioSilence&) = delete;

private:
    std::unique_ptr<Audio> live_;
};

// Plays nothing and opens nothing: the simulator, tests and a run whose sound failed.
class SilentAudio : public Audio {
public:
    void playEffect(const std::string&) override {}
    int playLoop(const std::string&) override { return 0; }
    void stopLoop(int) override {}
    void playMusic(const std::string&, int, bool) override {}
    void stopMusic(int) override {}
};

// Opens no device and remembers, in order, every effect and music started: the headless
// program's backend (its list is written by --sound-log) and the tests' double.
class RecordingAudio : public Audio {
public:
    struct Started {
        enum class Kind { Effect, Loop, LoopStop, Music, Cue, MusicStop };
        Kind kind;
        std::string name;
        bool operator==(const Started&) const = default;
    };
    void playEffect(const std::string& name) override;
    int playLoop(const std::string& name) override;
    void stopLoop(int handle) override;
    void playMusic(const std::string& name, int fadeMs, bool loop) override;
    void stopMusic(int fadeMs) override;

    const std::vector<Started>& started() const { return started_; }
    // The names of the effects started (once or repeating), in order.
    std::vector<std::string> effects() const;
    // One line per start: "effect NAME", "loop NAME", "loop-stop NAME", "music NAME",
    // "cue NAME" (music played once) or "music-stop".
    std::string text() const;
    // The loops playing now.
    int loopsPlaying() const { return static_cast<int>(loops_.size()); }

private:
    std::vector<Started> started_;
    std::vector<std::pair<int, std::string>> loops_;
    int nextLoop_ = 1;
    std::string music_;
};

}  // namespace gw
