/*
 * Effects and music take separate paths to the device. Effects are whole chunks cached by name and
 * handed to SDL_mixer's channels, while music tracks are Stream objects that the audio thread
 * decodes, ramps and sums in mix(). The caller's side adds streams and changes their targets under
 * mutex_, and the audio thread advances their gain under the same lock. A track leaves in two
 * steps: its gain reaches zero or its data ends, then update() removes it, so update() has to be
 * called regularly. open() must succeed before anything is played.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/Log.h"

namespace gw {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 16;         // effects that can sound at once
constexpr int kLoopFadeMs = 150;      // a walk's sound dies away this fast
constexpr int kLongestLoopMs = 8000;  // a loop nobody stops ends by itself

// One music track being streamed: decoded a block at a time on the audio thread, its gain
// moving toward its target by a fixed step each sample frame (the cross-fade).
struct Stream {
    OggVorbis_File file{};
    std::string name;
    bool loop = true;
    bool ended = false;
    int channels = 2;
    float gain = 0, target = 1, step = 1;
    ~Stream() { ov_clear(&file); }
    // A new stream has gain 0 but target 1, so it does not count as finished before its first
    // block. One told to fade out before it was ever mixed is finished at once.
    bool finished() const { return ended || (gain <= 0 && target <= 0); }
};

class SdlAudio : public Audio {
public:
    explicit SdlAudio(std::string dir) : dir_(std::move(dir)) {}

    // The order matters: the hook is removed first so the audio thread no longer enters mix() on
    // this object, and the channels are halted before the chunks they play are freed. When open()
    // failed there is nothing to undo here.
    ~SdlAudio() override {
        if (!open_) return;
        Mix_HookMusic(nullptr, nullptr);
        Mix_HaltChannel(-1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            streams_.clear();
        }
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error, "SDL audio: ");
        // No change of format allowed: SDL converts to the device, so the music hook always
        // fills 16-bit stereo at kRate.
        if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return fail(error, "audio device: ");
        }
        open_ = true;
        Mix_AllocateChannels(kChannels);
        Mix_HookMusic(&SdlAudio::mixMusic, this);
        // This has to follow the channel allocation, since Mix_Volume(-1) sets the channels that
        // exist at that moment.
        applyVolumes();
        // The error_code overload keeps a missing or unreadable folder from throwing; the backend
        // still opens and only warns.
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(dir_) / "effects", ec))
            warnOnce("sound: no sound files in " + (dir_.empty() ? std::string("(no sound folder)") : dir_) +
                     "; the game plays silent (the build makes them)");
        return true;
    }

    void playEffect(const std::string& name) override {
        if (Mix_Chunk* chunk = chunk_(name)) Mix_PlayChannel(-1, chunk, 0);  // all busy: dropped
    }

    // Repeats the chunk without end (-1) but for at most kLongestLoopMs. The result is a handle
    // for stopLoop(), or 0 when the sound did not start; a channel number would not do, because
    // channels are reused.
    int playLoop(const std::string& name) override {
        Mix_Chunk* chunk = chunk_(name);
        if (!chunk) return 0;
        const int channel = Mix_PlayChannelTimed(-1, chunk, -1, kLongestLoopMs);
        if (channel < 0) return 0;
        loops_[nextLoop_] = {channel, chunk};
        return nextLoop_++;
    }

    void stopLoop(int handle) override {
        auto it = loops_.find(handle);
        if (it == loops_.end()) return;
        auto [channel, chunk] = it->second;
        // The handle is spent here whether or not the sound still plays, so a second stopLoop()
        // with it does nothing.
        loops_.erase(it);
        // The channel may have ended by itself and been taken by another effect since.
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) Mix_FadeOutChannel(channel, kLoopFadeMs);
    }

    // Starts a track and fades out the others over the same time. Asking for the track already
    // playing changes nothing, but one that is fading out has target 0 and does not match, so it
    // starts afresh from its beginning. The file is opened outside the lock so that the audio
    // thread does not wait for the disk.
    void playMusic(const std::string& name, int fadeMs, bool loop) override {
        if (name.empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& s : streams_)
                if (s->name == name && s->target > 0 && !s->ended) return;
        }
        auto stream = std::make_unique<Stream>();
        const std::string path = (std::filesystem::path(dir_) / "music" / (name + ".ogg")).string();
        if (ov_fopen(path.c_str(), &stream->file) != 0) {
            warnOnce("sound: cannot play the music " + path + " (the build renders it with fluidsynth)");
            stopMusic(fadeMs);
            return;
        }
        const vorbis_info* info = ov_info(&stream->file, -1);
        stream->channels = info ? info->channels : 0;
        // mixStream() copies decoded frames one for one with no resampling and handles one or two
        // channels, so other formats cannot be let through.
        if (!info || info->rate != kRate || stream->channels < 1 || stream->channels > 2) {
            warnOnce("sound: " + path + ": not 44100 Hz mono or stereo; the music is left out");
            return;
        }
        stream->name = name;
        stream->loop = loop;
        stream->step = rampStep(fadeMs);
        // One lock covers both the fade-outs and the new stream, so the two halves of the
        // cross-fade start in the same audio block. The new stream is added last, or it would be
        // faded out too.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : streams_) fadeOut(*s, fadeMs);
        streams_.push_back(std::move(stream));
    }

    void stopMusic(int fadeMs) override {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : streams_) fadeOut(*s, fadeMs);
    }

    // Tracks that have faded out or ended are closed here, not on the audio thread.
    void update() override {
        // Declared outside the locked block so that the streams are destroyed, and their files
        // closed, after the mutex is released.
        std::vector<std::unique_ptr<Stream>> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = streams_.begin(); it != streams_.end();) {
                if ((*it)->finished()) {
                    done.push_back(std::move(*it));
                    it = streams_.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

protected:
    void applyVolumes() override {
        // A volume of 0.5 becomes 64 of SDL_mixer's 128.
        Mix_Volume(-1, static_cast<int>(effectsVolume() * MIX_MAX_VOLUME));
        musicGain_ = musicVolume();
    }

private:
    // Gain change per sample frame for a full ramp between 0 and 1. With fadeMs 1000 it is
    // 1/44100, so the ramp takes 44100 frames, one second; zero or less gives 1, a jump within one
    // frame.
    static float rampStep(int fadeMs) { return fadeMs <= 0 ? 1.0f : 1000.0f / (static_cast<float>(fadeMs) * kRate); }

    static void fadeOut(Stream& s, int fadeMs) {
        s.target = 0;
        s.step = rampStep(fadeMs);
    }

    // The audio thread: every track streaming is decoded and mixed at its gain.
    static void mixMusic(void* self, Uint8* out, int bytes) {
        // A frame is two 16-bit samples, 4 bytes, so a 4096-byte block is 1024 frames.
        static_cast<SdlAudio*>(self)->mix(reinterpret_cast<int16_t*>(out), bytes / 4);
    }

    void mix(int16_t* out, int frames) {
        // Tracks are summed as floats and clamped only after the volume is applied. Samples of
        // 30000 and 20000 add to 50000, which would overflow 16 bits, yet at volume 0.5 they give
        // 25000 unclipped.
        mixBuf_.assign(static_cast<size_t>(frames) * 2, 0.0f);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& s : streams_)
                if (!s->finished()) mixStream(*s, frames);
        }
        const float volume = musicGain_.load();
        for (size_t i = 0; i < mixBuf_.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(mixBuf_[i] * volume, -32768.0f, 32767.0f));
    }

    // Adds one block of the track to mixBuf_, moving its gain frame by frame. When the track ends
    // inside the block, only the decoded frames are added and the rest keeps what the other tracks
    // put there.
    void mixStream(Stream& s, int frames) {
        decodeBuf_.resize(static_cast<size_t>(frames) * static_cast<size_t>(s.channels));
        int have = 0;  // frames decoded
        int rewinds = 0;
        // ov_read() may return less than was asked for, so it is called until the block is full or
        // the track ends.
        while (have < frames && !s.ended) {
            int section = 0;
            // In bytes: 1024 missing stereo frames are 1024 * 2 * 2 = 4096.
            const int want = (frames - have) * s.channels * 2;
            long got = ov_read(&s.file, reinterpret_cast<char*>(decodeBuf_.data() + have * s.channels), want, 0, 2, 1,
                               &section);
            if (got > 0) {
                have += static_cast<int>(got / (2 * s.channels));
                rewinds = 0;
            } else if (got == 0 && s.loop && rewinds++ == 0) {
                // Looping back inside the block leaves no gap. Only one rewind is allowed without
                // data in between, so a track that yields no samples ends instead of spinning here
                // under the lock.
                ov_pcm_seek(&s.file, 0);
            } else if (got == OV_HOLE) {
                // A hole is an interruption in the data that libvorbisfile can read past; other
                // errors end the track.
                continue;
            } else {
                s.ended = true;
            }
        }
        for (int f = 0; f < have; ++f) {
            // The min and max stop the gain exactly at its target, which finished() relies on for
            // a fade to zero.
            if (s.gain < s.target)
                s.gain = std::min(s.target, s.gain + s.step);
            else if (s.gain > s.target)
                s.gain = std::max(s.target, s.gain - s.step);
            const float l = decodeBuf_[static_cast<size_t>(f * s.channels)];
            const float r = s.channels == 2 ? decodeBuf_[static_cast<size_t>(f * 2 + 1)] : l;
            mixBuf_[static_cast<size_t>(f) * 2] += l * s.gain;
            mixBuf_[static_cast<size_t>(f) * 2 + 1] += r * s.gain;
        }
    }

    // Loads an effect on first use. A failed load is stored as null, so later requests for that
    // name return at once without going to the disk again.
    Mix_Chunk* chunk_(const std::string& name) {
        if (name.empty()) return nullptr;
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
    std::map<int, std::pair<int, Mix_Chunk*>> loops_;  // handle -> channel, chunk
    // Starts at 1 because playLoop() returns 0 for "nothing started".
    int nextLoop_ = 1;
    // The audio thread reads these under mutex_.
    std::mutex mutex_;
    std::vector<std::unique_ptr<Stream>> streams_;
    // Atomic because mix() reads it after releasing the mutex, while applyVolumes() writes it
    // without locking.
    std::atomic<float> musicGain_{1};
    // This buffer and the next are used only within mix(), and are members so that their memory is
    // reused from block to block.
    std::vector<float> mixBuf_;
    std::vector<int16_t> decodeBuf_;
};

}  // namespace

std::unique_ptr<Audio> createSdlAudio(const std::string& soundDir, std::string* error) {
    auto audio = std::make_unique<SdlAudio>(soundDir);
    if (!audio->open(error)) return nullptr;
    return audio;
}

}  // namespace gw
