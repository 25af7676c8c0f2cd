// The actors of the battle view: units and buildings as pictures standing on their tiles,
// leaning toward the camera, with the motion of what they are doing and their hit points.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "common/AppConst.h"
#include "frontend/BattleView.h"
#include "frontend/Effects.h"
#include "platform/I18n.h"
#include "platform/AnimationController.h"
#include "platform/Atlas.h"
#include "platform/Scheduler.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"
#include "units/WarActorAni.h"
#include "units/WarBuilding.h"

namespace gw {
namespace {

// Draws each frame's trees, buildings and units as leaning quads. drawActors gathers them, sorts
// them by camera depth and paints the farthest first, since later calls cover earlier ones. For a
// unit, the animator's state and time feed poseOf for the motion and unitPicture for the picture
// name, which atlasPicture turns into a cached texture. Texture 0 means there is no picture, and
// drawPlate steps in. Positions are worked out in world units on the plane z = 0 and projected to
// pixels last, while bars, numbers and plates are sized directly in pixels from the scale at the
// actor's tile.
constexpr float kPi = 3.14159265f;
constexpr float kUnitSize = 0.94f;  // of a tile
constexpr float kBuildingSize = 0.96f;
constexpr float kTreeWidth = 0.9f;  // of a tile

// Leaves alpha alone, so a darkened colour stays as opaque as it was; times() below multiplies
// alpha as well.
Color scaled(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// rfind with position 0 can match only at the very start, so the rest of the string is not
// searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The colour prefix of a unit's pictures (as its animation relay recolours them).
std::string colourPrefix(WarActor& u) {
    // The order of these tests matters: a non-boss of the Enemy colour is settled here, before its
    // owner is looked at. A boss of that colour goes on to the owner test and then to the numbered
    // colours.
    if (!u.isBoss() && u._playerColor == PlayerColor::Enemy) return "Country1_Color0";
    if (u._ownner == Ownner::Enemy) return "Color2";
    int k = static_cast<int>(u._playerColor);
    // Colours outside 0 to 4 have no prefix, and unitPicture then returns "" instead of building a
    // name from it.
    if (k < 0 || k > 4) return "";
    return "Color" + std::to_string(k);
}

// The family outline a unit's badge has (the flash picture is that outline in white).
const char* familyOf(WarActor& u) {
    // Boss comes first, so a boss that is also an aircraft or a ship still gets "hero". The word
    // returned completes the "Flash_" picture name in drawActors.
    if (u.isBoss()) return "hero";
    if (u.isAircraft()) return "aircraft";
    if (u.isShip()) return "ship";
    if (u.isSoldiers()) return "infantry";
    return "vehicle";
}

// Direction of a strike state on the map: attack0 right, attack1 up, attack2 down, attack3 left.
Vector2 strikeDirection(const std::string& state) {
    if (state == "attack0") return {1, 0};
    if (state == "attack1") return {0, 1};
    if (state == "attack2") return {0, -1};
    if (state == "attack3") return {-1, 0};
    // An attack state with another suffix has no direction: poseOf then leaves the body in place,
    // but still swells and flashes it.
    return {0, 0};
}

// A world point of a quad standing at centre, leaning by tilt degrees about x: local x along the
// map's x, local y up the picture.
Vector3 standing(Vector3 centre, float tiltDeg, float lx, float ly) {
    // Only the local height is split between y and z; lx passes through unchanged. With a tilt of
    // -20 degrees and ly = 0.5 the point moves by about 0.47 in y and -0.17 in z.
    float a = tiltDeg * kPi / 180.0f;
    return {centre.x + lx, centre.y + ly * std::cos(a), centre.z + ly * std::sin(a)};
}

}  // namespace

BattleView::Pose BattleView::poseOf(const std::string& state, float t, float length, float phase, bool flying) {
    Pose p;
    // u is the share of the clip played, held at 0 to 1. A length of 0 counts as already finished,
    // which also avoids the division; for "die" that means alpha 0 at once.
    float u = length > 0 ? std::clamp(t / length, 0.0f, 1.0f) : 1.0f;
    // Set before the state is looked at, so a flying unit hovers in every state; the death branch
    // reads this value and brings it down. A state matching no branch keeps the resting pose plus
    // this lift.
    if (flying) p.lift = 0.06f + 0.03f * std::sin(phase * 2 * kPi / 1.6f);
    if (state == "loop" || state == "water" || state.empty()) {
        p.offset.y = 0.012f * std::sin(phase * 2 * kPi / 1.2f);
        p.scale = 1.0f + 0.012f * std::sin(phase * 2 * kPi / 1.2f + 1.0f);
    } else if (state == "go" || state == "up") {
        // A hop every quarter of the walk clip's cycle.
        float hop = std::fabs(std::sin(t * 2 * kPi / 0.5f * 2));
        p.offset.y = 0.05f * hop;
        p.scale = 1.0f - 0.02f * hop;
    } else if (startsWith(state, "attack")) {
        // Wind-up, lunge to the hit at 1/12 s into the clip, then back.
        const float hit = WarActorAni::AttackHitTime;
        float reach;
        if (t < hit)
            reach = -0.25f + 1.25f * (t / hit);
        else
            reach = std::max(0.0f, 1.0f - (t - hit) / std::max(length * 0.6f, 1e-3f));
        // Replaces the ramp for the first half of the wind-up. The ramp alone would start at -0.25
        // and jerk the unit backward on its first frame; this starts at 0 and draws back
        // gradually.
        if (t < hit * 0.5f) reach = -0.25f * (t / (hit * 0.5f));
        p.offset = strikeDirection(state) * (0.24f * reach);
        // Negative reach is cut off here, so the body swells only on the forward lunge and does
        // not shrink while drawing back.
        p.scale = 1.0f + 0.08f * std::max(reach, 0.0f);
        float since = t - hit;
        if (since >= 0 && since < 0.18f) p.flash = 0.85f * (1.0f - since / 0.18f);
    } else if (state == "injured" || state == "waterinjured") {
        // Four full swings over the clip, dying down to nothing at its end so the body comes to
        // rest on its tile.
        p.shake = 0.06f * std::sin(u * kPi * 8) * (1.0f - u);
        p.flash = u < 0.5f ? 0.55f * (1.0f - u * 2) : 0.0f;
    } else if (state == "die" || state == "waterdie") {
        p.alpha = 1.0f - u;
        p.scale = 1.0f - 0.35f * u;
        p.offset.y = state == "waterdie" ? -0.25f * u : -0.08f * u;
        // A flying unit sinks from its hover height to the ground as it fades.
        p.lift = flying ? p.lift * (1.0f - u) : p.lift;
        p.flash = u < 0.15f ? 0.6f * (1.0f - u / 0.15f) : 0.0f;
    }
    return p;
}

std::string BattleView::unitPicture(WarActor& unit) {
    const Atlas& atlas = Atlas::get("Animation");
    if (atlas.empty()) return "";
    // Tries names from the most exact to the most general: the frame now playing, the animation's
    // loop sprite, then a name built from the model. Each is returned only if the atlas has it.
    if (WarActorAni* ani = unit._warActorAni) {
        const Animator& an = ani->animator();
        if (const AnimationClip* clip = an.currentClip(); clip && !clip->frames.empty()) {
            double t = an.time();
            // Only looping clips wrap: at t = 1.3 a clip of 0.5 s shows its frame for 0.3. Other
            // clips stay on their last frame once they run out.
            if (clip->loop && clip->length > 0) t = std::fmod(t, static_cast<double>(clip->length));
            const AnimationFrame* shown = &clip->frames.front();
            for (const AnimationFrame& f : clip->frames)
                if (f.time <= t + 1e-6) shown = &f;
            std::string name = ani->recolouredName(shown->sprite);
            if (atlas.has(name)) return name;
        }
        if (atlas.has(ani->_loopSprite)) return ani->_loopSprite;
    }
    std::string kind =
        unit._warActorModel._animaionCtl.empty() ? unit._warActorModel._img : unit._warActorModel._animaionCtl;
    std::string prefix = colourPrefix(unit);
    if (kind.empty() || prefix.empty()) return "";
    const bool water = unit._stateName.find("water") != std::string::npos;
    std::string name = prefix + "_" + kind;
    // The water picture is optional: without it a unit on water shows its plain one.
    if (water && atlas.has(name + "_water")) return name + "_water";
    return atlas.has(name) ? name : "";
}

std::string BattleView::buildingPicture(WarBuilding& b) {
    const Atlas& atlas = Atlas::get("build");
    if (atlas.empty()) return "";
    if (atlas.has(b._pictureName)) return b._pictureName;
    // The chooser gets the atlas test as a callback, so it can check its candidate names against
    // the pictures really there.
    auto chosen = chooseBuildSprite(b._ownner, b._playerColor, b._buildingModel._type, b._viligeIdx,
                                    [&](const std::string& n) { return atlas.has(n); });
    return chosen ? *chosen : "";
}

TextureId BattleView::atlasPicture(const std::string& atlas, const std::string& name) {
    if (name.empty()) return 0;
    std::string path = Atlas::get(atlas).path(name);
    if (path.empty()) return 0;
    // Keyed by path, so names leading to the same file share one texture.
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    TextureId t = renderer_->loadTexture(path);
    // The id is stored whatever it is, 0 included, so a file is loaded once and not tried again on
    // every frame.
    pictures_[path] = t;
    return t;
}

void BattleView::drawNumber(const std::string& number, Vector2 c, float ppu) {
    int size = std::clamp(static_cast<int>(ppu * 0.3f), 10, 56);
    TextureId t = text(number, size, {1, 1, 1, 1});
    auto sz = renderer_->textureSize(t);
    if (!sz) return;
    float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
    // The minimum width keeps a single digit in a nearly square box instead of a narrow strip.
    float bw = std::max(tw + size * 0.4f, th * 0.95f), bh = th * 0.92f;
    // One pixel larger on each side than the dark box drawn next, so it remains visible as a thin
    // light border.
    renderer_->drawRect(whiteTex_, c.x - bw / 2 - 1, c.y - bh / 2 - 1, bw + 2, bh + 2, {1, 1, 1, 0.85f});
    renderer_->drawRect(whiteTex_, c.x - bw / 2, c.y - bh / 2, bw, bh, {0.08f, 0.09f, 0.12f, 0.92f});
    renderer_->drawRect(t, c.x - tw / 2, c.y - th / 2, tw, th);
}

void BattleView::drawPlate(Actor& a, Vector2 c, float ppu) {
    const bool building = a.isWarBuilding();
    const float size = ppu * (building ? 0.86f : 0.76f);
    if (!building) c.y -= ppu * 0.04f;
    Color side = sideColor(static_cast<int>(a.OOwnner()));
    if (building) side = scaled(side, 0.85f);
    // The cast relies on the caller: an actor that is not a building must be a WarActor, which
    // drawActors ensures by skipping all other kinds.
    if (!building) side = times(side, static_cast<WarActor&>(a)._bodyTint);
    renderer_->drawRect(building ? plateTex_ : discTex_, c.x - size / 2, c.y - size / 2, size, size, side);
    std::string name = a.actorName();
    if (name.empty()) name = a.getId();
    std::string label = shortLabel(name);
    int textSize = std::clamp(static_cast<int>(ppu * 0.28f), 8, 48);
    if (!label.empty()) {
        TextureId shadow = text(label, textSize, {0, 0, 0, 0.6f});
        // Same string and size as the shadow, so this one's measurements place both; the shadow
        // goes one pixel right and down and must be drawn first.
        TextureId t = text(label, textSize, {1, 1, 1, 1});
        if (auto sz = renderer_->textureSize(t)) {
            float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
            renderer_->drawRect(shadow, c.x - tw / 2 + 1, c.y - th / 2 + 1, tw, th);
            renderer_->drawRect(t, c.x - tw / 2, c.y - th / 2, tw, th);
        }
    }
}

void BattleView::drawActors(SceneObject& root) {
    std::vector<Actor*> actors;
    root.collect(actors);
    struct Item {
        Actor* actor;  // none: a tree
        Vector3 screen;
        float ppu;  // pixels per world unit at the actor
        TreeSpot tree{};
    };
    std::vector<Item> items;
    const Camera::Projector proj(*camera_);
    for (const TreeSpot& t : treeSpotsKept(root)) {
        Vector3 s = proj.worldToScreenPoint(t.base);  // only its depth is read
        // A point nearer than the near plane or behind the camera has no usable projection, so the
        // whole item is dropped.
        if (s.z < camera_->nearClipPlane) continue;
        items.push_back({nullptr, s, 0, t});
    }
    for (Actor* a : actors) {
        if (!a->activeInHierarchy() || a->isDestroyed()) continue;
        if (!a->isWarActor() && !a->isWarBuilding()) continue;
        if (a->isWarActor() && !static_cast<WarActor*>(a)->_bodyVisible) continue;
        Vector3 p = a->position();
        // Depth and scale are taken at ground level, so an actor's own height does not change its
        // place in the drawing order.
        p.z = 0;
        Vector3 s = camera_->worldToScreenPoint(p);
        if (s.z < camera_->nearClipPlane) continue;
        Vector3 s1 = camera_->worldToScreenPoint(p + Vector3{1, 0, 0});
        // The scale is the pixel distance between the actor's point and one a world unit to its
        // right: 400 and 464 on the same row give 64. Far actors thus get smaller plates and
        // numbers.
        items.push_back({a, s, std::hypot(s1.x - s.x, s1.y - s.y)});
    }
    // Back to front; on one tile the tree, then the building, then the unit standing there.
    auto rank = [](const Item& i) { return !i.actor ? 0 : i.actor->isWarBuilding() ? 1 : 2; };
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        // Depths this close count as the same tile, so rounding cannot put a building over the
        // unit standing on it. Items equal in rank too keep their collected order, which stops
        // them from flickering between frames.
        if (std::fabs(a.screen.z - b.screen.z) > 1e-4f) return a.screen.z > b.screen.z;
        return rank(a) < rank(b);
    });
    const float clock = static_cast<float>(Scheduler::Instance().now());
    auto toPx = [&](Vector3 w) { return renderer_->toPixel(proj.worldToScreenPoint(w)); };
    // A picture on a quad standing at centre, size tile units across, mirrored on request.
    auto drawStanding = [&](TextureId tex, Vector3 centre, float tilt, float size, bool mirror, Color color) {
        float h = size / 2;
        Vector2 q[4] = {toPx(standing(centre, tilt, -h, h)), toPx(standing(centre, tilt, h, h)),
                        toPx(standing(centre, tilt, h, -h)), toPx(standing(centre, tilt, -h, -h))};
        // Swapping the left and right corners flips the picture while its outline on screen stays
        // where it was.
        if (mirror) {
            std::swap(q[0], q[1]);
            std::swap(q[2], q[3]);
        }
        renderer_->drawQuad(tex, q, color);
    };
    // A soft shadow flat on the map.
    auto drawShadow = [&](Vector3 at, float w, float alpha) {
        float hw = w / 2, hh = w * 0.22f;
        Vector2 q[4] = {toPx({at.x - hw, at.y + hh, 0}), toPx({at.x + hw, at.y + hh, 0}),
                        toPx({at.x + hw, at.y - hh, 0}), toPx({at.x - hw, at.y - hh, 0})};
        renderer_->drawQuad(discTex_, q, {0, 0, 0, alpha});
    };

    for (const Item& it : items) {
        Actor* a = it.actor;
        if (!a) {
            // A tree: its shadow on the ground, then the tree from its roots up.
            const TreeSpot& t = it.tree;
            drawShadow(t.base + Vector3{0.05f, -0.30f, 0}, 0.8f, 0.3f);
            // The height follows the picture's proportions: 0.9 * 128 / 96 = 1.2 tiles, so with
            // its foot at -0.40 the tree reaches up to 0.80 and overlaps the row behind.
            const float w = kTreeWidth, h = kTreeWidth * static_cast<float>(kTreePixelsH) / kTreePixelsW;
            const float foot = -0.40f;
            Vector2 q[4] = {toPx(standing(t.base, t.tilt, -w / 2, foot + h)),
                            toPx(standing(t.base, t.tilt, w / 2, foot + h)),
                            toPx(standing(t.base, t.tilt, w / 2, foot)), toPx(standing(t.base, t.tilt, -w / 2, foot))};
            renderer_->drawQuad(treeTexture(t.look), q);
            continue;
        }
        Vector3 base = a->position();
        base.z = 0;
        const float tilt = a->eulerAngles.x;
        if (a->isWarBuilding()) {
            auto* b = static_cast<WarBuilding*>(a);
            TextureId tex = atlasPicture("build", buildingPicture(*b));
            Vector3 centre = base + Vector3{0, 0.02f, 0};
            if (!tex) {
                drawPlate(*a, renderer_->toPixel(it.screen), it.ppu);
            } else {
                drawShadow(base + Vector3{0.04f, -0.36f, 0}, 0.9f, 0.28f);
                drawStanding(tex, centre, tilt, kBuildingSize, false, b->_tint);
            }
            if (b->_hpTextVisible && !b->_hpText.empty())
                drawNumber(b->_hpText, toPx(standing(centre, tilt, 0.3f, -0.36f)), it.ppu);
            drawCaptureBar(*b, toPx(standing(centre, tilt, 0, kBuildingSize / 2 + 0.04f)), it.ppu);
            continue;
        }
        auto* u = static_cast<WarActor*>(a);
        const bool flying = u->isAircraft();
        float t = 0, length = 0;
        // The clip time is used only when the animator is in the unit's own state; otherwise time
        // from another state's clip would drive this pose.
        if (u->_warActorAni && u->_warActorAni->animator().stateName() == u->_stateName) {
            const Animator& an = u->_warActorAni->animator();
            t = static_cast<float>(an.time());
            if (const AnimationClip* clip = an.currentClip()) length = clip->length;
        }
        // Each unit bobs on its own beat.
        float phase = clock + 0.37f * static_cast<float>(u->_tilePos.x * 3 + u->_tilePos.y * 5);
        Pose pose = poseOf(u->_stateName, t, length, phase, flying);
        TextureId tex = atlasPicture("Animation", unitPicture(*u));
        Vector3 centre = base + Vector3{pose.offset.x + pose.shake, pose.offset.y + 0.04f, 0};
        // Lift goes along the leaning picture's own upward direction, after the offset along the
        // map, so a hovering unit rises in line with its tilt.
        centre = standing(centre, tilt, 0, pose.lift);
        Color tint = u->_bodyTint;
        tint.a *= pose.alpha;
        if (!tex) {
            Vector2 c = toPx(centre);
            drawPlate(*a, c, it.ppu);
        } else {
            // Placed from base, not centre, so the shadow stays on the ground while the body hops
            // or lunges. For a flyer it is smaller and lower, which makes the height readable.
            drawShadow(base + Vector3{0.03f, flying ? -0.42f : -0.34f, 0}, flying ? 0.56f : 0.72f, 0.3f * pose.alpha);
            const float size = kUnitSize * pose.scale;
            drawStanding(tex, centre, tilt, size, u->_flipX, tint);
            if (pose.flash > 0) {
                TextureId flash = atlasPicture("Animation", std::string("Flash_") + familyOf(*u));
                // Laid over the same quad with the same mirroring so the white outline covers the
                // body exactly; the pose's alpha makes it fade along with a dying unit.
                if (flash) drawStanding(flash, centre, tilt, size, u->_flipX, {1, 1, 1, pose.flash * pose.alpha});
            }
        }
        if (u->_textHpVisible && !u->_textHp.empty())
            drawNumber(u->_textHp, toPx(standing(centre, tilt, 0.3f, -0.34f)), it.ppu);
    }
    // Hits, deaths, numbers and marks over the actors (under the fog).
    Effects& effects = Effects::of(this, *renderer_, *camera_);
    // Runs after the loop so that effects cover all the actors, and updates before drawing so they
    // show this frame's state.
    effects.update(root);
    effects.draw();
}

float BattleView::captureShare(WarBuilding& b) {
    const float hp = b.CurrentHp();
    // Hit points are measured against a fixed 100, so 75 gives a share of 0.25. At 0 or below the
    // share is 0, not 1, and no bar is drawn.
    if (b.OOwnner() == Ownner::None || hp <= 0 || hp >= 100) return 0;
    return std::clamp(1.0f - hp / 100.0f, 0.0f, 1.0f);
}

void BattleView::drawCaptureBar(WarBuilding& b, Vector2 top, float ppu) {
    const float share = captureShare(b);
    if (share <= 0) return;
    // How far the building is worn toward changing hands: its side's colour shrinking, the
    // taken part in warm orange, in a dark frame.
    const float w = ppu * 0.72f, h = std::max(5.0f, ppu * 0.09f);
    // Pixel y grows downward, so taking off h puts the bar above the given point.
    const float x = top.x - w / 2, y = top.y - h;
    renderer_->drawRect(whiteTex_, x - 2, y - 2, w + 4, h + 4, {0.05f, 0.05f, 0.07f, 0.85f});
    // At 100 pixels per unit the bar is 72 wide; a share of 0.25 leaves 54 in the side's colour
    // and 18 in orange.
    const float kept = w * (1 - share);
    Color side = sideColor(static_cast<int>(b.OOwnner()));
    renderer_->drawRect(whiteTex_, x, y, kept, h, {side.r, side.g, side.b, 1});
    renderer_->drawRect(whiteTex_, x + kept, y, w - kept, h, {1.0f, 0.62f, 0.15f, 1});
}

void BattleView::drawCredits() {
    if (!creditRead_) {
        // Set before the test, so the atlases are asked only once; a credit that becomes available
        // later is not picked up.
        creditRead_ = true;
        if (!Atlas::get("Animation").empty() && !Atlas::credits().empty()) credit_ = "Icons: game-icons.net, CC BY 3.0";
    }
    // credit_ serves here only as a switch: the words drawn come from the translated text below.
    if (credit_.empty()) return;
    int size = std::clamp(renderer_->height() / 60, 10, 22);
    TextureId t = text(tr("ui.iconCredit"), size, {1, 1, 1, 0.55f});
    if (auto sz = renderer_->textureSize(t)) {
        float tw = static_cast<float>(sz->first), th = static_cast<float>(sz->second);
        renderer_->drawRect(t, renderer_->width() - tw - size * 0.5f, renderer_->height() - th - size * 0.3f, tw, th);
    }
}

}  // namespace gw
