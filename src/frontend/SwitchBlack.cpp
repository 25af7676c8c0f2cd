/*
 * Runs the fade to black and back as a scheduler sequence, with the waiting action fired at the
 * darkest moment. The play functions store the action and call play(), which replaces a running
 * sequence; the end callback leads to hide(), which may start the round. alpha() doesn't follow
 * the sequence but works from the start time and the clip, so drawing and callbacks agree through
 * the scheduler's clock. The timings can be read from JSON beforehand and are copied when an
 * animation starts.
 */
#include "frontend/SwitchBlack.h"

#include <algorithm>
#include <filesystem>

#include "battle/GameManager.h"
#include "platform/JsonFile.h"
#include "frontend/LevelStart.h"

namespace gw {

Loaded<SwitchBlack::Timing> SwitchBlack::Timing::load(const std::string& path) {
    auto file = readJsonFile(path);
    if (!file) return file.error();
    const nlohmann::json& d = file->doc;
    auto bad = [&](const std::string& key, const std::string& what) { return LoadError{path, 0, key, what}; };
    if (!d.is_object()) return bad("", "expected an object");
    Timing t;
    // Fills one clip from its key. An absent key is no error and leaves the defaults in place, but
    // a clip that is present must give both numbers.
    auto clip = [&](const char* name, Clip& out) -> LoadStatus {
        if (!d.contains(name)) return std::nullopt;
        const nlohmann::json& c = d[name];
        if (!c.is_object()) return bad(name, "expected an object with \"centre\" and \"length\"");
        for (const char* key : {"centre", "length"}) {
            if (!c.contains(key)) return bad(std::string(name) + "." + key, "is missing");
            const auto& v = c[key];
            if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 60)
                return bad(std::string(name) + "." + key, "expected seconds from 0 to 60");
        }
        out.centre = c["centre"].get<float>();
        out.length = c["length"].get<float>();
        // A centre after the end would make the second half's interval negative in play(). Equal
        // values pass and give a screen that clears at once.
        if (out.centre > out.length) return bad(std::string(name) + ".centre", "lies after the animation's length");
        return std::nullopt;
    };
    if (auto e = clip("Game_in", t.gameIn)) return *e;
    if (auto e = clip("gameover_in", t.gameOverIn)) return *e;
    return t;
}

Loaded<SwitchBlack::Timing> SwitchBlack::Timing::loadIfPresent(const std::string& path) {
    std::error_code ec;
    // With the error code, exists() reports trouble as false instead of throwing, so a path that
    // can't be examined also yields the defaults.
    if (!std::filesystem::exists(path, ec)) return Timing{};
    return load(path);
}

SwitchBlack::SwitchBlack(LevelStart* scene) : scene_(scene) {}

SwitchBlack::~SwitchBlack() {
    // The queued callbacks hold this object's pointer and must not fire after it is gone.
    if (sequence_) Scheduler::Instance().cancel(sequence_);
    if (renderer_ && white_) renderer_->destroyTexture(white_);
}

void SwitchBlack::playGameIn(std::function<void()> cb, bool isClearMap) {
    // The map is cleared right away, before the screen has begun to darken.
    if (isClearMap && clearMap) clearMap();
    _action = std::move(cb);
    play("Game_in", timing.gameIn, 0);
}

void SwitchBlack::playGameOverIn(std::function<void()> cb) {
    _action = std::move(cb);
    play("gameover_in", timing.gameOverIn, 0);
}

void SwitchBlack::playGameInFromBlack() {
    _action = nullptr;
    play("Game_in", timing.gameIn, timing.gameIn.centre);
}

void SwitchBlack::play(const std::string& name, const Clip& clip, float from) {
    auto& sched = Scheduler::Instance();
    // The replaced animation's remaining callbacks are dropped. Its action, if still waiting, was
    // already overwritten by the caller.
    if (sequence_) sched.cancel(sequence_);
    active_ = true;
    playing_ = name;
    clip_ = clip;
    // Backdating the start puts alpha() at the right point: starting from 0.35 with a centre of
    // 0.35 reads as fully black immediately.
    startedAt_ = sched.now() - from;
    const bool in = name == "Game_in";
    auto seq = sched.sequence();
    if (from < clip.centre) {
        seq.callback([this, in] { in ? gameInStart() : gameOverInStart(); })
            .interval(clip.centre - from)
            .callback([this, in] {
                in ? gameInClearMap() : gameOverInClearMap();
                in ? gameInCenter() : gameOverInCenter();
            });
    }
    // With the default "Game_in" this is 0.9 - 0.35 = 0.55 seconds, whether the clip started at 0
    // or at its centre.
    seq.interval(clip.length - std::max(from, clip.centre)).callback([this, in] {
        sequence_ = 0;
        in ? gameInEnd() : gameOverInEnd();
    });
    sequence_ = seq.play();
}

void SwitchBlack::runAction() {
    // Once: the action is cleared before it runs (it may start another transition).
    auto action = std::move(_action);
    // A moved-from std::function has an unspecified content, so it is emptied explicitly.
    _action = nullptr;
    if (action) action();
}

void SwitchBlack::hide() {
    if (scene_ && scene_->isStarRound) {
        // Lowered before the trigger pass, so a nested hide() can't run the pass again.
        scene_->isStarRound = false;
        GameManager::Instance().gameStartTrigger();
        if (onGameStartPass) onGameStartPass();
    }
    active_ = false;
    playing_.clear();
}

float SwitchBlack::alpha() const {
    if (!active_) return 0;
    const float t = static_cast<float>(Scheduler::Instance().now() - startedAt_);
    if (t <= clip_.centre) return clip_.centre > 0 ? std::clamp(t / clip_.centre, 0.0f, 1.0f) : 1.0f;
    const float rest = clip_.length - clip_.centre;
    return rest > 0 ? std::clamp(1 - (t - clip_.centre) / rest, 0.0f, 1.0f) : 0.0f;
}

void SwitchBlack::draw(Renderer& renderer) {
    const float a = alpha();
    if (a <= 0) return;
    // A texture belongs to the renderer that made it, so a change of renderer releases the old one
    // there and makes another.
    if (renderer_ != &renderer) {
        if (renderer_ && white_) renderer_->destroyTexture(white_);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        renderer_ = &renderer;
        white_ = renderer.createTexture(1, 1, white);
    }
    // A clip rectangle left by earlier drawing would otherwise leave part of the screen uncovered.
    renderer.setClipRect(std::nullopt);
    renderer.drawRect(white_, 0, 0, static_cast<float>(renderer.width()), static_cast<float>(renderer.height()),
                      {0, 0, 0, a});
}

}  // namespace gw
