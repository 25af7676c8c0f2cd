/*
 * Plays sound on the page by passing each call of the WebAudio class to JavaScript functions that
 * share one state object, Module.gwAudio. gw_audio_init must run first, because the others read
 * that object; createWebAudio sees to it. Until unlock has made the AudioContext, effects are
 * dropped while a music request is kept in wantMusic for startMusic to play later. Each sound has
 * its own gain node, which play builds and fadeOut ramps down.
 */
#include "platform/web/WebAudio.h"

#include <emscripten/emscripten.h>

// The page side: one AudioContext made at the first touch, buffers by URL, loops by handle,
// and the music's source with its gain.
EM_JS(void, gw_audio_init, (const char* folder), {
    const a = { folder: UTF8ToString(folder), ctx: null, buffers: {}, loops: {}, music: null, wantMusic: null,
                musicVolume: 1, effectsVolume: 1 };
    Module.gwAudio = a;
    a.buffer = function(url) {
        // The promise is kept, not the decoded buffer, so two sounds that ask for one file while
        // it still loads share a single fetch.
        if (!a.buffers[url])
            a.buffers[url] = fetch(url).then(function(r) { if (!r.ok) throw new Error(url); return r.arrayBuffer(); })
                                 .then(function(bytes) { return a.ctx.decodeAudioData(bytes); });
        return a.buffers[url];
    };
    a.play = function(url, loop, volume, fadeMs) {
        const gain = a.ctx.createGain();
        gain.connect(a.ctx.destination);
        const entry = { gain: gain, source: null, stopped: false };
        const now = a.ctx.currentTime;
        gain.gain.setValueAtTime(fadeMs > 0 ? 0 : volume, now);
        if (fadeMs > 0) gain.gain.linearRampToValueAtTime(volume, now + fadeMs / 1000);
        a.buffer(url).then(function(buffer) {
            // fadeOut can come before the file has loaded; the flag then keeps the sound from
            // starting after it was stopped.
            if (entry.stopped) return;
            const source = a.ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = loop;
            source.connect(gain);
            source.start();
            entry.source = source;
        }).catch(function() {});
        return entry;
    };
    a.fadeOut = function(entry, fadeMs) {
        if (!entry || entry.stopped) return;
        entry.stopped = true;
        const now = a.ctx.currentTime;
        // A fade-in still under way is dropped and the gain pinned at its present value, so the
        // ramp to 0 starts from what is heard now, without a jump.
        entry.gain.gain.cancelScheduledValues(now);
        entry.gain.gain.setValueAtTime(entry.gain.gain.value, now);
        entry.gain.gain.linearRampToValueAtTime(0, now + Math.max(fadeMs, 10) / 1000);
        // The source stops 50 ms after the ramp ends: with fadeMs 200 the timer runs 250 ms. A
        // fadeMs of 0 still ramps for 10 ms, which softens the cut.
        setTimeout(function() { if (entry.source) entry.source.stop(); entry.gain.disconnect(); }, Math.max(fadeMs, 10) + 50);
    };
    a.startMusic = function(fadeMs) {
        if (!a.ctx || !a.wantMusic) return;
        a.music = a.play(a.folder + "/music/" + a.wantMusic.name + ".ogg", a.wantMusic.loop, a.musicVolume, fadeMs);
        a.music.name = a.wantMusic.name;
    };
    // The first touch, click or key lets the page make sound.
    const unlock = function() {
        if (a.ctx) return;
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        a.ctx = new Context();
        a.ctx.resume();
        a.startMusic(300);
        ["touchend", "mousedown", "keydown"].forEach(function(e) { document.removeEventListener(e, unlock, true); });
    };
    ["touchend", "mousedown", "keydown"].forEach(function(e) { document.addEventListener(e, unlock, true); });
});

EM_JS(void, gw_audio_effect, (const char* name, int loop, int handle), {
    const a = Module.gwAudio;
    if (!a.ctx) return;
    const entry = a.play(a.folder + "/effects/" + UTF8ToString(name) + ".wav", !!loop, a.effectsVolume, 0);
    if (loop) a.loops[handle] = entry;
});

EM_JS(void, gw_audio_stop_loop, (int handle), {
    const a = Module.gwAudio;
    if (a.ctx && a.loops[handle]) a.fadeOut(a.loops[handle], 200);
    delete a.loops[handle];
});

// Asking for the track that already plays does not start it over. Otherwise the old track fades
// out while the new one fades in, both over fadeMs.
EM_JS(void, gw_audio_music, (const char* name, int fadeMs, int loop), {
    const a = Module.gwAudio;
    const track = UTF8ToString(name);
    if (a.music && a.music.name === track && !a.music.stopped) return;
    a.wantMusic = { name: track, loop: !!loop };
    if (!a.ctx) return;
    a.fadeOut(a.music, fadeMs);
    a.startMusic(fadeMs);
});

EM_JS(void, gw_audio_stop_music, (int fadeMs), {
    const a = Module.gwAudio;
    a.wantMusic = null;
    if (a.ctx) a.fadeOut(a.music, fadeMs);
    a.music = null;
});

// Only the music playing now takes its new volume at once; effects and loops already started keep
// the gain they began with.
EM_JS(void, gw_audio_volumes, (float music, float effects), {
    const a = Module.gwAudio;
    a.musicVolume = music;
    a.effectsVolume = effects;
    if (a.ctx && a.music && !a.music.stopped) a.music.gain.gain.setValueAtTime(music, a.ctx.currentTime);
});

namespace gw {
namespace {

class WebAudio : public Audio {
public:
    void playEffect(const std::string& name) override {
        if (!name.empty()) gw_audio_effect(name.c_str(), 0, 0);
    }
    int playLoop(const std::string& name) override {
        if (name.empty()) return 0;
        // Handles count from 1, so 0 can mean no loop, and stopLoop ignores it. A loop asked for
        // before the context exists still gets a handle, with no entry behind it.
        const int handle = next_++;
        gw_audio_effect(name.c_str(), 1, handle);
        return handle;
    }
    void stopLoop(int handle) override {
        if (handle) gw_audio_stop_loop(handle);
    }
    void playMusic(const std::string& name, int fadeMs, bool loop) override {
        if (!name.empty()) gw_audio_music(name.c_str(), fadeMs, loop ? 1 : 0);
    }
    void stopMusic(int fadeMs) override { gw_audio_stop_music(fadeMs); }

protected:
    void applyVolumes() override { gw_audio_volumes(musicVolume(), effectsVolume()); }

private:
    int next_ = 1;
};

}  // namespace

std::unique_ptr<Audio> createWebAudio(const std::string& soundUrl) {
    gw_audio_init(soundUrl.c_str());
    return std::make_unique<WebAudio>();
}

}  // namespace gw
