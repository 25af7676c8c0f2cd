/*
 * Turns changes in the state of units and buildings into short-lived pictures over the battle. On
 * each update the actors are compared with the snapshot taken the update before; the differences
 * become events, and an event, at once or after its delay, becomes particles, marks, floating
 * texts or a flash of the view. Time comes from the scheduler's clock and moves on only in the
 * update, so drawing shows effects at the age they have reached. The prompt line keeps no such
 * state: it is read from the map's mode whenever it is drawn. Text textures are cached and shared
 * by both drawing paths.
 */
#include "frontend/Effects.h"

#include <algorithm>
#include <cmath>

#include "frontend/MainScene.h"
#include "frontend/panels/SkillTexts.h"
#include "map/LevelMap.h"
#include "platform/I18n.h"
#include "platform/SceneObject.h"
#include "platform/Scheduler.h"
#include "units/WarActor.h"
#include "units/WarBuilding.h"

namespace gw {

namespace {
constexpr float kPi = 3.14159265f;
constexpr const char* kGemId = "110006";

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
// Both states count as one, so passing from one to the other is not taken for a second death.
bool dying(const std::string& state) { return state == "die" || state == "waterdie"; }

// Gives a unit vector in the map plane. An unknown state gives the zero vector, which leaves the
// muzzle flash at the unit's body instead of 0.3 in front of it.
Vector2 strikeDirection(const std::string& state) {
    if (state == "attack0") return {1, 0};
    if (state == "attack1") return {0, 1};
    if (state == "attack2") return {0, -1};
    if (state == "attack3") return {-1, 0};
    return {0, 0};
}

// Makes a white picture whose shape lies in the alpha channel alone, so one texture can be tinted
// to any colour when drawn. The disc is solid out to two thirds of its radius and fades to nothing
// at the rim; the ring is strongest at 0.85 of the radius and gone at 0.73 and 0.97, so it is not
// cut off by the picture's border.
std::vector<std::uint8_t> disc(int size, bool ring) {
    std::vector<std::uint8_t> px(static_cast<size_t>(size * size * 4), 255);
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre in radii, taken at the middle of the pixel to keep the
            // shape symmetric: with size 64, pixels 31 and 32 lie 0.5 to either side of the
            // centre. Corners come out above 1 and are clamped to clear.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float a = ring ? std::clamp(1.0f - std::fabs(d - 0.85f) / 0.12f, 0.0f, 1.0f)
                           : std::clamp((1.0f - d) * 3, 0.0f, 1.0f);
            px[static_cast<size_t>(y * size + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return px;
}

// The owner's address serves only as a key and is not read through. Entries stay until they are
// released.
std::map<const void*, std::unique_ptr<Effects>>& views() {
    static std::map<const void*, std::unique_ptr<Effects>> v;
    return v;
}
}  // namespace

// Drops the fraction, but a change smaller than one still shows as 1, so a slight wound does not
// read as zero: -0.4 gives "-1", 2.7 gives "+2" and 0 gives "+0".
std::string effectNumber(float change) {
    const float d = std::fabs(change);
    const int shown = d > 0 && d < 1 ? 1 : static_cast<int>(d);
    return (change < 0 ? "-" : "+") + std::to_string(shown);
}

// Compares the actors with the last snapshot and returns what happened in between. It has to see
// successive states of one battle; the first pass only records, as there is nothing to compare
// with.
std::vector<EffectEvent> EffectsWatch::observe(const std::vector<Actor*>& actors, int critCount) {
    std::vector<EffectEvent> out;
    // Has to be worked out before the stored count is overwritten. A negative stored count means
    // none has been taken yet, so the first pass reports no critical blow. The counter does not
    // tell whose blow it was, so every loss found in this pass is marked critical.
    const bool critNow = critCount_ >= 0 && critCount > critCount_;
    critCount_ = critCount;
    bool skillUsed = false;
    // Built afresh on each pass, so actors that have left the scene or are skipped below drop out,
    // and count as new if they come back.
    std::map<const Actor*, Seen> next;
    for (Actor* a : actors) {
        if (!a || a->isDestroyed()) continue;
        if (!a->isWarActor() && !a->isWarBuilding()) continue;
        Seen now;
        now.uid = a->uid();
        now.hp = a->CurrentHp();
        now.operatorCnt = a->OperatorCnt();
        now.ownner = static_cast<int>(a->OOwnner());
        Vector3 at = a->position();
        at.z = 0;
        auto* u = a->isWarActor() ? static_cast<WarActor*>(a) : nullptr;
        if (u) {
            now.state = u->_stateName;
            now.sighted = u->_sightedCount;
            now.co = u->CO();
        }
        // The address alone does not identify an actor, since a new one may be created where an
        // old one was freed; a different uid therefore also counts as new. A gem is announced only
        // when there was an earlier snapshot, so gems already lying on the map at the first pass
        // stay quiet.
        auto it = seen_.find(a);
        if (it == seen_.end() || it->second.uid != now.uid) {
            // A gem rising where a hero used a skill.
            if (!seen_.empty() && a->isWarBuilding() && static_cast<WarBuilding*>(a)->_buildingModel._id == kGemId)
                out.push_back({EffectEvent::Kind::Gem, at, 0, {}, false, a});
            // The first sight of an actor only sets the baseline; its starting hit points are not
            // a heal.
            next[a] = now;
            continue;
        }
        const Seen& was = it->second;
        const float change = now.hp - was.hp;
        // A building changing hands takes new hit points: no blow, no repair.
        if (now.ownner == was.ownner && std::fabs(change) > 1e-4f && was.hp >= 0 && now.hp >= 0) {
            // Both kinds carry the size of the change as a positive number; the sign is put back
            // when the floating text is made.
            if (change < 0)
                out.push_back({EffectEvent::Kind::Damage, at, -change, {}, critNow, a});
            else
                out.push_back({EffectEvent::Kind::Heal, at, change, {}, false, a});
        }
        // A unit's events fire on entering a state, not while it lasts, so an animation spanning
        // many updates gives one event. Going from "attack0" to "attack1" is a new strike, while
        // the same attack state seen twice in a row is not.
        if (u) {
            if (dying(now.state) && !dying(was.state)) out.push_back({EffectEvent::Kind::Death, at, 0, {}, false, a});
            if (startsWith(now.state, "attack") && now.state != was.state)
                out.push_back({EffectEvent::Kind::Strike, at, 0, strikeDirection(now.state), false, a});
            if (now.sighted > was.sighted) out.push_back({EffectEvent::Kind::Sighted, at, 0, {}, false, a});
            // A use of a skill is recognised by its cost: a fall of at least 50 between two
            // passes. From 100 to 50 counts, from 70 to 30 does not.
            if (now.co <= was.co - 50) {
                out.push_back({EffectEvent::Kind::SkillUsed, at, 0, {}, false, a});
                skillUsed = true;
            }
        } else if (now.hp <= 0 && was.hp > 0) {
            // Buildings have no state recorded here, so their end is read from the hit points
            // crossing zero, which reports it once.
            out.push_back({EffectEvent::Kind::Death, at, 0, {}, false, a});
        }
        next[a] = now;
    }
    // Opens the window for this pass and the next two, since the units a skill makes ready may
    // change only after the cost is paid. A further skill within that time sets it back to three.
    if (skillUsed) refreshWindow_ = 3;
    if (refreshWindow_ > 0) {
        for (auto& [a, now] : next) {
            auto it = seen_.find(a);
            // Only units that had no operations left and now have some are reported. The same rise
            // outside the window passes without an effect.
            if (it != seen_.end() && a->isWarActor() && it->second.operatorCnt <= 0 && now.operatorCnt > 0) {
                Vector3 at = const_cast<Actor*>(a)->position();
                at.z = 0;
                out.push_back({EffectEvent::Kind::Refreshed, at, 0, {}, false, a});
            }
        }
        --refreshWindow_;
    }
    // The rules deal the answer of an exchange at the moment of the blow: the striker's own
    // loss is shown a little later, as a counter strike from the unit it hit.
    for (EffectEvent& e : out) {
        // Picks losses of units that are themselves in an attack state. If A in "attack0" loses 3
        // while B loses 5, B's number shows at once and A's waits 0.35 seconds, with its flash
        // coming from B. A lone loss is not delayed.
        if (e.kind != EffectEvent::Kind::Damage || !e.actor || !e.actor->isWarActor()) continue;
        if (!startsWith(static_cast<const WarActor*>(e.actor)->_stateName, "attack")) continue;
        for (const EffectEvent& o : out)
            if (&o != &e && o.kind == EffectEvent::Kind::Damage && o.actor != e.actor) {
                // The first other loss in the list is taken as the source, so with several units
                // hit the answer comes from the earliest one.
                e.delay = 0.35f;
                e.from = o.at;
                break;
            }
    }
    // A critical blow whose loss was not seen in this pass still gets its flash, through an event
    // that has no actor and no place.
    if (critNow && std::none_of(out.begin(), out.end(), [](const EffectEvent& e) { return e.critical; }))
        out.push_back({EffectEvent::Kind::Critical, {}, 0, {}, true, nullptr});
    // Replaced only at the end, because the search for refreshed units above still needs the old
    // snapshot.
    seen_ = std::move(next);
    return out;
}

// The renderer and the camera are borrowed and must outlive this object, whose destructor hands
// its textures back to the renderer. The single white pixel is stretched to draw plain rectangles.
Effects::Effects(Renderer& renderer, Camera& camera) : renderer_(&renderer), camera_(&camera) {
    auto d = disc(64, false), r = disc(64, true);
    disc_ = renderer.createTexture(64, 64, d.data());
    ring_ = renderer.createTexture(64, 64, r.data());
    const std::uint8_t w[4] = {255, 255, 255, 255};
    white_ = renderer.createTexture(1, 1, w);
}

Effects::~Effects() {
    for (TextureId t : {disc_, ring_, white_})
        if (t) renderer_->destroyTexture(t);
    for (auto& [k, t] : texts_)
        if (t) renderer_->destroyTexture(t);
}

// The renderer and camera are used only when the owner is first seen; later calls return the
// existing object and ignore them.
Effects& Effects::of(const void* owner, Renderer& renderer, Camera& camera) {
    auto& v = views()[owner];
    if (!v) v = std::make_unique<Effects>(renderer, camera);
    return *v;
}

// Destroys the owner's effects and their textures, so it must be called while the renderer still
// exists. An unknown owner is ignored.
void Effects::release(const void* owner) { views().erase(owner); }

// Returns the cached picture of a text, rendering it on first use. Text, size and colour form the
// key, so callers fade a text through the tint of the draw call; a fading colour passed here would
// add a texture for each step.
TextureId Effects::textTexture(const std::string& s, int size, Color color) {
    auto q = [](float f) { return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255); };
    // Each channel is clamped to fit its eight bits, so colours that differ by less than one step
    // share a texture.
    const std::uint32_t packed = q(color.r) << 24 | q(color.g) << 16 | q(color.b) << 8 | q(color.a);
    auto key = std::make_tuple(s, size, packed);
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    // The result is stored even when it is empty, so a text that could not be rendered is not
    // tried again.
    return texts_[key] = renderer_->textTexture(s, size, color);
}

// Turns events into their pictures. One with a delay is only queued; once it is due it comes
// through here again with a delay of zero and is then shown.
void Effects::start(const std::vector<EffectEvent>& events) {
    using K = EffectEvent::Kind;
    for (const EffectEvent& e : events) {
        if (e.delay > 0) {
            pending_.push_back(e);
            continue;
        }
        // Events lie on the ground at z = 0 and negative z lifts off it, so this is a point at the
        // unit's body. Things that belong to the ground use the event's own position.
        const Vector3 body = e.at + Vector3{0, 0.1f, -0.25f};
        switch (e.kind) {
            case K::Damage: {
                // The loss is stored as a positive number and negated here: 5 shows as "-5".
                Floater f{effectNumber(-e.value),
                          e.at,
                          0,
                          e.critical ? 1.8f : 1.4f,
                          e.critical ? Color{1.0f, 0.85f, 0.2f, 1} : Color{1.0f, 0.32f, 0.28f, 1},
                          e.critical};
                floaters_.push_back(f);
                // The spark of the hit.
                Burst sparks;
                sparks.count = e.critical ? 26 : 14;
                sparks.direction = {0, 0, 0};
                sparks.speedMin = 0.8f;
                sparks.speedMax = e.critical ? 2.6f : 1.8f;
                sparks.lifeMin = 0.25f;
                sparks.lifeMax = 0.55f;
                sparks.size0 = 0.13f;
                sparks.size1 = 0.03f;
                sparks.color0 = {1.0f, 0.95f, 0.6f, 1};
                sparks.color1 = {1.0f, 0.4f, 0.1f, 0};
                particles_.emit(body, sparks);
                marks_.push_back({Mark::Kind::Shock, body, 0, 0.35f, {1, 0.9f, 0.6f, 0.9f}});
                // Set, not added, so several critical blows at once give one flash of full length.
                if (e.critical) critFlash_ = 0.45f;
                break;
            }
            case K::Heal: {
                floaters_.push_back({effectNumber(e.value), e.at, 0, 1.5f, {0.45f, 1.0f, 0.5f, 1}, false});
                Burst rise;
                rise.count = 12;
                rise.direction = {0, 0.3f, -1};
                rise.spread = kPi;
                rise.speedMin = 0.4f;
                rise.speedMax = 0.9f;
                rise.lifeMin = 0.6f;
                rise.lifeMax = 1.1f;
                rise.size0 = 0.10f;
                rise.size1 = 0.04f;
                rise.jitter = 0.3f;
                rise.color0 = {0.5f, 1.0f, 0.55f, 0.95f};
                rise.color1 = {0.3f, 1.0f, 0.4f, 0};
                particles_.emit(e.at, rise);
                break;
            }
            case K::Death: {
                // Smoke that stays, debris thrown out, then the fireball over them, a flash and
                // a scorch on the ground.
                Burst smoke;
                smoke.count = 16;
                smoke.direction = {0, 0.2f, -1};
                smoke.spread = kPi;
                smoke.speedMin = 0.3f;
                smoke.speedMax = 0.8f;
                smoke.lifeMin = 1.4f;
                smoke.lifeMax = 2.2f;
                smoke.size0 = 0.3f;
                smoke.size1 = 0.8f;
                smoke.drag = 0.8f;
                smoke.jitter = 0.2f;
                smoke.color0 = {0.35f, 0.33f, 0.32f, 0.7f};
                smoke.color1 = {0.55f, 0.55f, 0.55f, 0};
                particles_.emit(body, smoke);
                Burst debris;
                debris.count = 14;
                debris.direction = {0, 0, 0};
                debris.speedMin = 1.4f;
                debris.speedMax = 2.8f;
                debris.lifeMin = 0.6f;
                debris.lifeMax = 1.1f;
                debris.size0 = debris.size1 = 0.08f;
                debris.drag = 0.5f;
                debris.gravity = 6;
                debris.color0 = {0.2f, 0.16f, 0.12f, 1};
                debris.color1 = {0.1f, 0.1f, 0.1f, 0.2f};
                particles_.emit(body, debris);
                Burst fire;
                fire.count = 40;
                fire.direction = {0, 0, 0};
                fire.speedMin = 0.8f;
                fire.speedMax = 2.2f;
                fire.lifeMin = 0.45f;
                fire.lifeMax = 1.0f;
                fire.size0 = 0.55f;
                fire.size1 = 0.12f;
                fire.drag = 2.5f;
                fire.color0 = {1.0f, 0.95f, 0.55f, 1};
                fire.color1 = {1.0f, 0.3f, 0.05f, 0};
                fire.jitter = 0.15f;
                particles_.emit(body, fire);
                // The last value scales the shock wave: its radius grows from 0.44 to 1.98 world
                // units instead of 0.2 to 0.9 at scale one.
                marks_.push_back({Mark::Kind::Shock, body, 0, 0.6f, {1, 0.95f, 0.7f, 1}, 2.2f});
                // Lies at ground height and lasts 3.5 seconds, longer than the smoke's 2.2, so the
                // scorch is still there when the air clears.
                marks_.push_back({Mark::Kind::Scorch, e.at, 0, 3.5f, {0.08f, 0.06f, 0.05f, 0.65f}});
                break;
            }
            case K::Strike: {
                // A muzzle flash at the striker and a tracer toward the target tile.
                const Vector3 dir{e.direction.x, e.direction.y, 0};
                Burst flash;
                flash.count = 10;
                flash.direction = dir;
                flash.spread = 0.5f;
                flash.speedMin = 1.5f;
                flash.speedMax = 3.2f;
                flash.lifeMin = 0.3f;
                flash.lifeMax = 0.5f;
                flash.size0 = 0.14f;
                flash.size1 = 0.05f;
                flash.drag = 1;
                flash.color0 = {1.0f, 1.0f, 0.8f, 1};
                flash.color1 = {1.0f, 0.6f, 0.2f, 0};
                particles_.emit(body + dir * 0.3f, flash);
                break;
            }
            case K::Sighted: marks_.push_back({Mark::Kind::Sighted, e.at, 0, 1.8f, {1, 0.85f, 0.2f, 1}}); break;
            case K::Refreshed:
                marks_.push_back({Mark::Kind::Ring, e.at, 0, 1.0f, {0.5f, 0.9f, 1.0f, 1}});
                floaters_.push_back({tr("ui.ready"), e.at, 0, 1.4f, {0.6f, 0.9f, 1.0f, 1}, false});
                break;
            case K::SkillUsed:
                marks_.push_back({Mark::Kind::Ring, e.at, 0, 0.9f, {1.0f, 0.85f, 0.3f, 1}});
                marks_.push_back({Mark::Kind::Shock, e.at + Vector3{0, 0, -0.2f}, 0, 0.6f, {1, 0.9f, 0.4f, 0.9f}});
                break;
            case K::Gem: {
                Burst glow;
                glow.count = 24;
                glow.direction = {0, 0, -1};
                glow.spread = kPi;
                glow.speedMin = 0.5f;
                glow.speedMax = 1.4f;
                glow.lifeMin = 0.6f;
                glow.lifeMax = 1.2f;
                glow.size0 = 0.12f;
                glow.size1 = 0.03f;
                glow.jitter = 0.35f;
                glow.color0 = {0.6f, 1.0f, 1.0f, 1};
                glow.color1 = {0.3f, 0.6f, 1.0f, 0};
                particles_.emit(e.at, glow);
                marks_.push_back({Mark::Kind::Ring, e.at, 0, 1.2f, {0.5f, 1.0f, 1.0f, 1}});
                break;
            }
            case K::Critical: critFlash_ = 0.45f; break;
        }
    }
}

// Moves everything on by dt seconds. Delayed events come first, so their numbers and marks are
// already aged by this same step when they appear.
void Effects::advance(float dt) {
    std::vector<EffectEvent> due;
    for (EffectEvent& e : pending_) {
        e.delay -= dt;
        if (e.delay <= 0) {
            e.delay = 0;
            due.push_back(e);
            // The counter strike: a flash at the answering unit and a tracer flying at the striker.
            Vector3 dir = e.at - e.from;
            dir.z = 0;
            Burst flash;
            flash.count = 12;
            flash.direction = dir;
            flash.spread = 0.35f;
            flash.speedMin = 2.0f;
            flash.speedMax = 3.5f;
            flash.lifeMin = 0.25f;
            flash.lifeMax = 0.4f;
            flash.size0 = 0.14f;
            flash.size1 = 0.05f;
            flash.drag = 1;
            flash.color0 = {1.0f, 1.0f, 0.8f, 1};
            flash.color1 = {1.0f, 0.6f, 0.2f, 0};
            // Placed at the answering unit, with the same lift from ground to body that other
            // blows get.
            particles_.emit(e.from + Vector3{0, 0.1f, -0.25f}, flash);
        }
    }
    std::erase_if(pending_, [](const EffectEvent& e) { return e.delay <= 0; });
    // Started after the loop, because starting events may add to the queue that the loop walks
    // through.
    if (!due.empty()) start(due);
    particles_.update(dt);
    for (Floater& f : floaters_) f.age += dt;
    std::erase_if(floaters_, [](const Floater& f) { return f.age >= f.life; });
    for (Mark& m : marks_) m.age += dt;
    // Removing whatever has reached its life keeps age / life below 1 for everything drawn, which
    // the fading formulas rely on to stay positive.
    std::erase_if(marks_, [](const Mark& m) { return m.age >= m.life; });
    critFlash_ = std::max(0.0f, critFlash_ - dt);
}

// Meant to run before drawing: it hooks up the units, moves the running effects on, then looks for
// new events.
void Effects::update(SceneObject& root) {
    std::vector<Actor*> actors;
    // One list serves both the hook and the comparison below. A unit that already has a handler
    // for critical blows keeps it.
    root.collect(actors);
    // A critical blow asks the scene for its flash (counted there, shown here).
    for (Actor* a : actors)
        if (a->isWarActor() && !static_cast<WarActor*>(a)->onCritical)
            static_cast<WarActor*>(a)->onCritical = [] { MainScene::instance().playCritAni(); };
    const double clock = Scheduler::Instance().now();
    // A new battle (the clock ran back) starts with no effects.
    if (lastClock_ > clock) {
        // The snapshot goes too; otherwise the units of the new battle could be compared with
        // those of the old one.
        watch_.reset();
        particles_.clear();
        pending_.clear();
        floaters_.clear();
        marks_.clear();
        critFlash_ = 0;
    }
    // No time passes on the first call, when the last clock is still negative, nor when the clock
    // has run back.
    const float dt = lastClock_ < 0 || lastClock_ > clock ? 0.0f : static_cast<float>(clock - lastClock_);
    lastClock_ = clock;
    // After a long pause effects move on by a quarter of a second at most, so a number that lives
    // 1.4 seconds is not skipped by a gap of two. New events are started after this step and so
    // are first drawn at age zero.
    advance(std::min(dt, 0.25f));
    start(watch_.observe(actors, MainScene::instance().critAniCount));
}

void Effects::draw() {
    const float W = static_cast<float>(renderer_->width()), H = static_cast<float>(renderer_->height());
    const Camera::Projector proj(*camera_);
    auto pixel = [&](Vector3 w) { return renderer_->toPixel(proj.worldToScreenPoint(w)); };
    // Length in pixels of one world unit sideways at a given point. Measuring it there lets the
    // sizes below follow the camera's zoom and distance.
    auto ppuAt = [&](Vector3 w) {
        const Vector2 a = pixel(w), b = pixel(w + Vector3{1, 0, 0});
        return std::hypot(b.x - a.x, b.y - a.y);
    };
    // Marks on the ground first, then particles, then marks over units, then numbers.
    for (const Mark& m : marks_) {
        if (m.kind != Mark::Kind::Scorch) continue;
        const float t = m.age / m.life;
        const float hw = 0.42f, hh = 0.3f;
        // Each corner is projected by itself, so the quad lies flat on the ground in the camera's
        // view instead of facing the screen.
        Vector2 q[4] = {pixel(m.at + Vector3{-hw, hh, 0}), pixel(m.at + Vector3{hw, hh, 0}),
                        pixel(m.at + Vector3{hw, -hh, 0}), pixel(m.at + Vector3{-hw, -hh, 0})};
        Color c = m.color;
        // Holds for long and fades late: at half its life three quarters of the strength is left,
        // at nine tenths about a fifth.
        c.a *= 1.0f - t * t;
        renderer_->drawQuad(disc_, q, c);
    }
    particles_.draw(*renderer_, *camera_);
    // The critical blow: the whole view flashes warm white and its edges glow.
    if (critFlash_ > 0) {
        const float a = critFlash_ / 0.45f;
        // The wash falls with the square of the remaining time and the edges in proportion to it,
        // so the view clears sooner than its border: halfway through, the wash is at a quarter and
        // the edges at half.
        renderer_->drawRect(white_, 0, 0, W, H, {1.0f, 0.95f, 0.8f, 0.45f * a * a});
        const float band = std::min(W, H) * 0.06f;
        const Color edge{1.0f, 0.75f, 0.2f, 0.6f * a};
        renderer_->drawRect(white_, 0, 0, W, band, edge);
        renderer_->drawRect(white_, 0, H - band, W, band, edge);
        // The side bands run between the top and bottom ones; overlapping would make the
        // see-through corners brighter.
        renderer_->drawRect(white_, 0, band, band, H - 2 * band, edge);
        renderer_->drawRect(white_, W - band, band, band, H - 2 * band, edge);
    }
    // Scorches match none of the branches below, having been drawn under the particles.
    for (const Mark& m : marks_) {
        const float t = m.age / m.life;
        const float ppu = ppuAt(m.at);
        Color c = m.color;
        if (m.kind == Mark::Kind::Shock) {
            const Vector2 p = pixel(m.at);
            const float r = ppu * (0.2f + 0.7f * t) * m.size;
            c.a *= 1.0f - t;
            renderer_->drawRect(ring_, p.x - r, p.y - r, 2 * r, 2 * r, c);
            renderer_->drawRect(disc_, p.x - r * 0.6f, p.y - r * 0.6f, r * 1.2f, r * 1.2f, {c.r, c.g, c.b, c.a * 0.5f});
        } else if (m.kind == Mark::Kind::Ring) {
            // A ring on the ground widening and a glow over the unit, twice.
            const float beat = std::fmod(t * 2, 1.0f);
            // The beat runs from 0 to 1 twice in the mark's life, so t = 0.25 and t = 0.75 both
            // give 0.5 and a half width of 0.45. The glow fades once over the whole life.
            const float hw = 0.3f + 0.3f * beat, hh = hw * 0.7f;
            Vector2 q[4] = {pixel(m.at + Vector3{-hw, hh, 0}), pixel(m.at + Vector3{hw, hh, 0}),
                            pixel(m.at + Vector3{hw, -hh, 0}), pixel(m.at + Vector3{-hw, -hh, 0})};
            renderer_->drawQuad(ring_, q, {c.r, c.g, c.b, c.a * (1 - beat)});
            const Vector2 p = pixel(m.at + Vector3{0, 0.1f, -0.3f});
            const float r = ppu * 0.5f;
            renderer_->drawRect(disc_, p.x - r, p.y - r, 2 * r, 2 * r, {c.r, c.g, c.b, 0.45f * (1 - t)});
        } else if (m.kind == Mark::Kind::Sighted) {
            // A "!" in a yellow disc over the unit, popping in and bobbing.
            const float pop = std::min(1.0f, m.age / 0.15f);
            // Full until four fifths of the life, then down to zero: for a life of 1.8 seconds it
            // starts to fade at 1.44.
            const float fade = t > 0.8f ? (1 - t) / 0.2f : 1.0f;
            Vector2 p = pixel(m.at + Vector3{0, 0.45f, -0.45f});
            // Pixel y grows downward, so subtracting lifts the mark.
            p.y -= std::sin(m.age * 6) * ppu * 0.03f;
            const float r = ppu * 0.24f * (0.6f + 0.4f * pop);
            renderer_->drawRect(disc_, p.x - r * 1.1f, p.y - r * 1.1f, r * 2.2f, r * 2.2f, {0, 0, 0, 0.6f * fade});
            renderer_->drawRect(disc_, p.x - r, p.y - r, 2 * r, 2 * r, {c.r, c.g, c.b, fade});
            const int size = std::clamp(static_cast<int>(r * 1.5f), 10, 80);
            if (TextureId tx = textTexture("!", size, {0.15f, 0.05f, 0, 1}))
                if (auto sz = renderer_->textureSize(tx)) {
                    const float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
                    renderer_->drawRect(tx, p.x - tw / 2, p.y - th / 2, tw, th, {1, 1, 1, fade});
                }
        }
    }
    for (const Floater& f : floaters_) {
        const float t = f.age / f.life;
        const float ppu = ppuAt(f.at);
        Vector2 p = pixel(f.at + Vector3{0, 0.35f, -0.45f});
        // Pops up, rises and fades in its last third.
        const float pop = f.age < 0.12f ? 0.6f + 0.4f * (f.age / 0.12f) + 0.25f * std::sin(f.age / 0.12f * kPi) : 1.0f;
        // The square root makes the number leap up and then slow down: it starts 0.15 units up, is
        // at 0.375 after a quarter of its life and ends near 0.6.
        p.y -= ppu * (0.15f + 0.45f * std::sqrt(t));
        const float alpha = t > 0.66f ? (1 - t) / 0.34f : 1.0f;
        // The pop changes the letter size itself, so the text is rendered at its final size
        // instead of being stretched. It grows from 0.6, slightly overshoots 1 and settles there
        // after 0.12 seconds. The limits bound how many sizes end up in the cache.
        const int size = std::clamp(static_cast<int>(ppu * (f.critical ? 0.52f : 0.42f) * pop), 14, 140);
        TextureId tx = textTexture(f.text, size, f.color);
        TextureId rim = textTexture(f.text, size, {0.05f, 0.03f, 0.03f, 1});
        auto sz = tx ? renderer_->textureSize(tx) : std::nullopt;
        if (!sz) continue;
        const float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
        // The outline is the same text in a dark colour drawn at eight offsets beneath the bright
        // one. It grows with the letters, 4 pixels at size 44, and is never thinner than 2.
        const float d = std::max(2.0f, size / 11.0f);
        for (Vector2 o : {Vector2{-d, 0}, Vector2{d, 0}, Vector2{0, -d}, Vector2{0, d}, Vector2{d, d}, Vector2{-d, -d},
                          Vector2{d, -d}, Vector2{-d, d}})
            renderer_->drawRect(rim, p.x - tw / 2 + o.x, p.y - th / 2 + o.y, tw, th, {1, 1, 1, alpha});
        renderer_->drawRect(tx, p.x - tw / 2, p.y - th / 2, tw, th, {1, 1, 1, alpha});
        if (f.critical) {
            const int ls = std::max(10, size / 2);
            const std::string critical = tr("ui.critical");
            TextureId lab = textTexture(critical, ls, {1.0f, 0.95f, 0.5f, 1});
            TextureId labRim = textTexture(critical, ls, {0.35f, 0.1f, 0, 1});
            if (auto ls2 = renderer_->textureSize(lab)) {
                const float lw = static_cast<float>(ls2->first), lh = static_cast<float>(ls2->second);
                // Puts the label above the number, overlapping it by a tenth of the label's
                // height.
                const float y = p.y - th / 2 - lh * 0.9f;
                for (Vector2 o : {Vector2{-1.5f, 0}, Vector2{1.5f, 0}, Vector2{0, -1.5f}, Vector2{0, 1.5f}})
                    renderer_->drawRect(labRim, p.x - lw / 2 + o.x, y + o.y, lw, lh, {1, 1, 1, alpha});
                renderer_->drawRect(lab, p.x - lw / 2, y, lw, lh, {1, 1, 1, alpha});
            }
        }
    }
}

// Chooses the prompt for the map's current mode; an empty result means that nothing is to be
// shown.
std::string Effects::promptOf(LevelMap& map) {
    using S = LevelMap::MapState;
    const SkillTexts& texts = SkillTexts::Instance();
    switch (map._mapState) {
        case S::Attack: return texts.prompt("attack");
        case S::Capture: return texts.prompt("capture");
        case S::Load: return texts.prompt("load");
        case S::RestoreHp: return texts.prompt("restore");
        case S::UnLoad: return texts.prompt("unload");
        case S::Skill: {
            Actor* a = map.CurrentSelectActor();
            // Stays -1 when no unit is selected, and the skill text is then looked up with that
            // value.
            int heroType = -1;
            if (a && a->isWarActor()) heroType = static_cast<int>(static_cast<WarActor*>(a)->ActorModel()._heroType);
            const int index = map._skillType == LevelMap::SkillType::Skill2 ? 1 : 0;
            const SkillText skill = texts.skill(heroType, index);
            // With skill areas on the map the prompt for them is preferred, falling back to the
            // plain skill prompt when that text is empty.
            const bool resting = !map.skillAreas.empty();
            std::string p = texts.prompt(resting ? "skillArea" : "skill", skill);
            return p.empty() ? texts.prompt("skill", skill) : p;
        }
        default: return "";
    }
}

void Effects::drawPrompt(LevelMap& map) {
    const std::string line = promptOf(map);
    if (line.empty()) return;
    const float W = static_cast<float>(renderer_->width()), H = static_cast<float>(renderer_->height());
    // One twenty-second of the shorter side within fixed limits: 720 pixels give 32, 1080 would
    // give 49 and is held at 44.
    int size = std::clamp(static_cast<int>(std::min(W, H) / 22), 14, 44);
    std::vector<std::string> lines{line};
    // Measures whatever the list of lines holds at the time of the call, so it follows every
    // rewrapping below. Measuring uses the white text that is drawn later, so the final textures
    // are already cached.
    auto widest = [&](int sz) {
        float w = 0, h = 0;
        for (const std::string& l : lines)
            if (auto ts = renderer_->textureSize(textTexture(l, sz, {1, 1, 1, 1}))) {
                w = std::max(w, static_cast<float>(ts->first));
                h = std::max(h, static_cast<float>(ts->second));
            }
        return std::pair{w, h};
    };
    auto lineWidth = [&](const std::string& l, int sz) {
        auto ts = renderer_->textureSize(textTexture(l, sz, {1, 1, 1, 1}));
        return ts ? static_cast<float>(ts->first) : 0.0f;
    };
    // Best on a wide screen: under the map's free area, between the tile cards and the End Round
    // button, where it hides no unit; the line wraps (up to three lines, a little smaller if need
    // be) to fit there. (An upright phone's band is taken up by the cards and the button.)
    bool inBand = false;
    float y = 0;
    if (map._cameraBoxFromView && W >= H) {
        // The free view's lower bound is a fraction counted from the bottom, while pixels count
        // from the top: with H = 1000 and 0.2 the band starts at 800 and is 200 high.
        const float freeBottom = H * (1 - map._freeView.y0), band = H - freeBottom;
        std::vector<std::string> words;
        // Splits at spaces and skips empty pieces, so repeated spaces add no words. The step past
        // the end of the text finishes the loop.
        for (size_t i = 0; i <= line.size();) {
            const size_t j = std::min(line.find(' ', i), line.size());
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j + 1;
        }
        const int smallest = std::max(14, static_cast<int>(std::min(W, H) / 36));
        for (int sz = size; sz >= smallest && !inBand; sz = std::min(sz - 1, sz * 9 / 10)) {
            // Takes off the side padding of the box drawn later; the factors 0.8 here and 0.35
            // below must match padX and padY, or a text that passes the test would not fit.
            const float room = W * 0.36f - 2 * sz * 0.8f;
            std::vector<std::string> wrapped;
            for (const std::string& w : words) {
                // Fills each line with as many words as fit. A word wider than the room gets a
                // line of its own, and the width test below then rejects this size.
                if (!wrapped.empty() && lineWidth(wrapped.back() + " " + w, sz) <= room)
                    wrapped.back() += " " + w;
                else
                    wrapped.push_back(w);
            }
            lines = wrapped;
            const auto [tw, th] = widest(sz);
            const float bh = th * static_cast<float>(lines.size()) + 2 * sz * 0.35f;
            // Asking for one letter size more than the box's height leaves a margin of at least
            // half that above and below once it is centred.
            if (lines.size() <= 3 && tw <= room && bh + sz <= band) {
                inBand = true;
                size = sz;
                y = freeBottom + (band - bh) / 2;
            }
        }
        // The failed tries have left their wrapped lines behind; the placement below needs the
        // whole line again, and the size is still the first one.
        if (!inBand) lines = {line};
    }
    // Else low in the view (a tall screen keeps a deeper band for the cards and the button): one
    // line, or two split at the space nearest the middle when one is wider than the view; lines
    // still too wide are drawn smaller.
    if (!inBand && widest(size).first > W * 0.9f) {
        // Looks for the space nearest the middle, the earlier one if two are equally near. A text
        // without spaces stays on one line and can only shrink.
        size_t best = std::string::npos;
        for (size_t i = line.find(' '); i != std::string::npos; i = line.find(' ', i + 1))
            if (best == std::string::npos || std::abs(static_cast<long>(i) - static_cast<long>(line.size() / 2)) <
                                                 std::abs(static_cast<long>(best) - static_cast<long>(line.size() / 2)))
                best = i;
        if (best != std::string::npos) lines = {line.substr(0, best), line.substr(best + 1)};
    }
    while (!inBand && widest(size).first > W * 0.9f && size > 10) size = size * 9 / 10;
    // Measured again, since the lines or the size may have changed since the last measurement.
    const auto [tw, th] = widest(size);
    // No width means that no text could be rendered; the box and the target rings are then both
    // left out.
    if (tw <= 0) return;
    const float padX = size * 0.8f, padY = size * 0.35f;
    const float bw = tw + 2 * padX, bh = th * static_cast<float>(lines.size()) + 2 * padY;
    const float x = (W - bw) / 2;
    // The box's lower edge rests at 86 percent of the height in an upright view and at 76 percent
    // otherwise.
    if (!inBand) y = H * (H > W ? 0.86f : 0.76f) - bh;
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(Scheduler::Instance().now()) * 4);
    const bool skill = map._mapState == LevelMap::MapState::Skill;
    const Color accent = skill ? Color{0.45f, 1.0f, 0.5f, 1} : Color{1.0f, 0.4f, 0.3f, 1};
    // A slightly larger box behind the dark one leaves a pulsing border of two pixels.
    renderer_->drawRect(white_, x - 2, y - 2, bw + 4, bh + 4, {accent.r, accent.g, accent.b, 0.55f + 0.35f * pulse});
    renderer_->drawRect(white_, x, y, bw, bh, {0.05f, 0.06f, 0.09f, 0.9f});
    for (size_t i = 0; i < lines.size(); ++i) {
        TextureId tx = textTexture(lines[i], size, {1, 1, 1, 1});
        auto ts = renderer_->textureSize(tx);
        if (!ts) continue;
        const float lw = static_cast<float>(ts->first), lh = static_cast<float>(ts->second);
        // Each line is centred by its own width, but the rows are spaced by the tallest line so
        // that they stay even.
        renderer_->drawRect(tx, (W - lw) / 2, y + padY + th * static_cast<float>(i), lw, lh);
    }
    // While a target is to be picked, each target is ringed over its unit.
    if (map._mapState != LevelMap::MapState::Attack && map._mapState != LevelMap::MapState::Capture &&
        map._mapState != LevelMap::MapState::Load && map._mapState != LevelMap::MapState::RestoreHp)
        return;
    std::vector<LevelMap::MarkTile*> marks;
    map.collect(marks);
    const Camera::Projector proj(*camera_);
    for (const LevelMap::MarkTile* m : marks) {
        // The map's marks are told apart by their sprite name; only visible ones with the attack
        // sprite are targets.
        if (m->isDestroyed() || !m->activeInHierarchy() || m->name != map._attackSprite) continue;
        const Vector3 c = map.getWorldPosByTile(m->_tilePos);
        const Vector2 p = renderer_->toPixel(proj.worldToScreenPoint(c + Vector3{0, 0.04f, -0.2f}));
        // A point one world unit to the side gives the tile's width in pixels, so the ring
        // breathes between 0.5 and 0.55 of it at any zoom.
        const Vector2 q = renderer_->toPixel(proj.worldToScreenPoint(c + Vector3{1, 0.04f, -0.2f}));
        const float r = std::hypot(q.x - p.x, q.y - p.y) * (0.5f + 0.05f * pulse);
        renderer_->drawRect(ring_, p.x - r, p.y - r, 2 * r, 2 * r, {1.0f, 0.3f, 0.2f, 0.75f + 0.25f * pulse});
        renderer_->drawRect(ring_, p.x - r * 1.08f, p.y - r * 1.08f, 2.16f * r, 2.16f * r,
                            {1.0f, 0.9f, 0.4f, 0.5f * pulse});
    }
}

}  // namespace gw
