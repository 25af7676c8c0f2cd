#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <map>

#include "platform/Log.h"

namespace gw {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 16;  // effects that can sound at once

int mixVolume(int percent) { return clampVolume(percent) * MIX_MAX_VOLUME / 100; }

class SdlAudio : public Audio {
public:
    explicit SdlAudio(std::string dir) : dir_(std::move(dir)) {}

    ~SdlAudio() override {
        if (!open_) return;
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error, "SDL audio: ");
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return fail(error, "audio device: ");
        }
        open_ = true;
        Mix_AllocateChannels(kChannels);
        setVolumes(100, 100);
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(dir_) / "effects", ec))
            warnOnce("sound: no sound files in " + (dir_.empty() ? std::string("(no sound folder)") : dir_) +
                     "; the game plays silent (the build makes them with scripts/build-sound.py)");
        return true;
    }

    void playEffect(const std::string& name) override {
        if (name.empty()) return;
        Mix_Chunk* chunk = chunk_(name);
        if (chunk && Mix_PlayChannel(-1, chunk, 0) < 0) {
            // Every channel busy: the effect is dropped, which is what a crowded moment wants.
        }
    }

    void playMusic(const std::string& name, int fadeMs, bool loop) override {
        if (name.empty() || (name == wanted_ && (Mix_PlayingMusic() || pending_))) return;
        wanted_ = name;
        loop_ = loop;
        fadeMs_ = std::max(0, fadeMs);
        pending_ = true;
        if (Mix_PlayingMusic() && !Mix_FadingMusic()) Mix_FadeOutMusic(fadeMs_ / 2);
        update();
    }

    void stopMusic(int fadeMs) override {
        wanted_.clear();
        pending_ = false;
        if (Mix_PlayingMusic()) Mix_FadeOutMusic(std::max(0, fadeMs));
    }

    void setVolumes(int music, int effects) override {
        Mix_VolumeMusic(mixVolume(music));
        Mix_Volume(-1, mixVolume(effects));
    }

    // The new track starts once the old one has faded out (SDL_mixer streams one track).
    void update() override {
        if (!pending_ || Mix_PlayingMusic()) return;
        pending_ = false;
        if (music_) Mix_FreeMusic(music_);
        const std::string path = (std::filesystem::path(dir_) / "music" / (wanted_ + ".ogg")).string();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            warnOnce("sound: cannot play the music " + path + ": " + Mix_GetError() +
                     " (the build renders it with scripts/build-music.py and fluidsynth)");
            return;
        }
        if (Mix_FadeInMusic(music_, loop_ ? -1 : 1, fadeMs_ / 2) != 0)
            warnOnce(std::string("sound: cannot start the music: ") + Mix_GetError());
    }

private:
    Mix_Chunk* chunk_(const std::string& name) {
        auto it = chunks_.find(name);
        if (it != chunks_.end()) return it->second;
        const std::string path = (std::filesystem::path(dir_) / "effects" / (name + ".wav")).string();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) warnOnce("sound: cannot load the effect " + path + ": " + Mix_GetError());
        return chunks_[name] = chunk;
    }

    // A sound fault is told once; the game goes on without that sound.
    void warnOnce(const std::string& line) {
        if (warned_) return;
        warned_ = true;
        Log::warning(line);
    }

    static bool fail(std::string* error, const char* what) {
        if (error) *error = std::string(what) + SDL_GetError();
        return false;
    }

    std::string dir_;
    bool open_ = false;
    bool warned_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    Mix_Music* music_ = nullptr;
    std::string wanted_;  // the track asked for last
    bool loop_ = true;
    bool pending_ = false;  // it starts once the old track is gone
    int fadeMs_ = 0;
};

}  // namespace

std::unique_ptr<Audio> createSdlAudio(const std::string& soundDir, std::string* error) {
    auto audio = std::make_unique<SdlAudio>(soundDir);
    if (!audio->open(error)) return nullptr;
    return audio;
}

}  // namespace gw
