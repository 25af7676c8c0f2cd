/*
 * Plays a unit's animation states and turns what happens in them into callbacks and picture names.
 * Each strike, injury or death arms a flag, attaches its moments to the clip and starts the state;
 * the moment or a clip event of the same meaning then uses up the flag and calls the owner's hook.
 * Frame names take a separate path, recoloured for the unit before they are passed on. Without a
 * unit, the pictures go to the shop hook instead.
 */
#include "units/WarActorAni.h"

#include "platform/AnimationController.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "units/ActorTemplates.h"
#include "units/ActorWorld.h"
#include "units/GameConfigManager.h"
#include "units/WarActor.h"

namespace gw {

WarActorAni::WarActorAni(WarActor* warActor, Scheduler& clock) : _warActor(warActor), clock_(&clock), animator_(clock) {
    animator_.setSpeed(ANISPEED);
    animator_.onFrame = [this](const std::string& name) { aniSprite(name); };
    // The four known event names run the same methods as the attached moments; other names go to
    // onAnimationEvent.
    animator_.onEvent = [this](const std::string& name) {
        if (name == "attAni")
            attAni();
        else if (name == "attAniEnd")
            attAniEnd();
        else if (name == "aniEnd")
            aniEnd();
        else if (name == "injuredEnd")
            injuredEnd();
        else if (auto cb = onAnimationEvent)
            cb(name);
    };
}

// The waiting fallback calls capture this object, so they must be cancelled before it goes.
WarActorAni::~WarActorAni() {
    for (Scheduler::Handle h : fallbacks_) clock_->cancel(h);
}

// The name and controller change only after a successful load, so a failure leaves the current set
// playing.
LoadStatus WarActorAni::loadAnimationSet(const std::string& aniName) {
    std::string path = GameConfigManager::getAniPrefix(Ownner::None) + aniName;
    if (aniName.empty()) return LoadError{Resources::assetPath(path), 0, "", "the unit names no animation set"};
    auto loaded = getAnimationController(path);
    if (!loaded) return loaded.error();
    _aniName = aniName;
    animator_.setController(loaded.value());
    return std::nullopt;
}

// --- water variants ---

bool WarActorAni::onWaterTerrain() const {
    if (!_warActor) return false;
    // Land is the answer when there is neither a terrainAt hook nor a map, so the dry animations
    // are used. The hook, when set, goes before the map.
    TerrainType t = TerrainType::Land;
    if (terrainAt)
        t = terrainAt(_warActor->_tilePos);
    else if (_warActor->_levelMap)
        t = ActorWorld::get().terrainAt(_warActor->_levelMap, _warActor->_tilePos);
    return t == TerrainType::Sea || t == TerrainType::Waterweeds || t == TerrainType::Reef;
}

bool WarActorAni::hasWaterIdle() const {
    const AnimationController* c = animator_.controller();
    return c && c->clipNamed(AnimationController::kWaterClip, "water");
}

bool WarActorAni::hasWaterDie() const {
    const AnimationController* c = animator_.controller();
    return c && c->clipNamed(AnimationController::kWaterDieClip, "waterdie");
}

bool WarActorAni::hasWaterInjured() const {
    const AnimationController* c = animator_.controller();
    return c && c->clipNamed(AnimationController::kWaterInjuredClip, "waterinjured");
}

// --- playing ---

void WarActorAni::playWithMoments(int clipPosition, const std::string& state, std::vector<Moment> moments) {
    const AnimationController* c = animator_.controller();
    // The state must play the very clip the moments hang on, or they would not be reached.
    if (!c || !c->clip(clipPosition) || c->stateClip(state) != clipPosition) {
        Log::warning("WarActorAni: no clip for \"" + state + "\" in " +
                     (c ? c->name : std::string("no animation set")));
        // Without a usable clip the moments still run, through the clock with no delay and in
        // their given order, so a strike or death does not wait for ever. Handles that are no
        // longer pending are dropped first to keep the list short.
        std::erase_if(fallbacks_, [this](Scheduler::Handle h) { return !clock_->pending(h); });
        for (Moment& m : moments) fallbacks_.push_back(clock_->delayCall(0, std::move(m.fn)));
        return;
    }
    for (Moment& m : moments) {
        // A negative time stands for the end of the clip.
        if (m.time < 0)
            animator_.addMomentAtEnd(clipPosition, std::move(m.fn));
        else
            animator_.addMoment(clipPosition, m.time, std::move(m.fn));
    }
    animator_.play(state);
}

void WarActorAni::playAttack(AttackType type) {
    const int value = static_cast<int>(type);
    // Armed before playing, since attAni and attAniEnd ignore calls while their flags are down.
    isATKEvent = true;
    isATKEndEvent = true;
    std::vector<Moment> moments;
    moments.push_back({AttackHitTime, [this] { attAni(); }});
    moments.push_back({-1, [this] { attAniEnd(); }});
    const AnimationController* c = animator_.controller();
    // A direction outside Right to Left has no clip; the call with -1 and no state is there to let
    // the hit and end moments still run.
    if (value < static_cast<int>(AttackType::Right) || value > static_cast<int>(AttackType::Left)) {
        Log::warning("WarActorAni: no strike for direction " + std::to_string(value));
        playWithMoments(-1, "", std::move(moments));
        return;
    }
    // States are numbered from Right: Right (4) plays "attack0" and Left (7) plays "attack3".
    int pos = c ? c->attackClip(value) : -1;
    playWithMoments(pos, "attack" + std::to_string(value - static_cast<int>(AttackType::Right)), std::move(moments));
}

void WarActorAni::playInjured() {
    isInjuredEndEven = true;
    // The water variant needs both water under the unit and the clip in its set; otherwise the
    // ordinary one plays.
    bool water = onWaterTerrain() && hasWaterInjured();
    std::vector<Moment> moments;
    moments.push_back({-1, [this] { injuredEnd(); }});
    if (water)
        playWithMoments(AnimationController::kWaterInjuredClip, "waterinjured", std::move(moments));
    else
        playWithMoments(AnimationController::kInjuredClip, "injured", std::move(moments));
}

void WarActorAni::playDie() {
    isDieEvent = true;
    bool water = onWaterTerrain() && hasWaterDie();
    std::vector<Moment> moments;
    moments.push_back({-1, [this] { aniEnd(); }});
    if (water)
        playWithMoments(AnimationController::kWaterDieClip, "waterdie", std::move(moments));
    else
        playWithMoments(AnimationController::kDieClip, "die", std::move(moments));
}

void WarActorAni::playIdle() {
    if (!animator_.controller()) return;
    animator_.play(onWaterTerrain() && hasWaterIdle() ? "water" : "loop");
}

void WarActorAni::playWalk(bool upwards) {
    if (!animator_.controller()) return;
    if (upwards)
        animator_.play("up");
    else
        animator_.play(onWaterTerrain() && hasWaterIdle() ? "water" : "go");
}

// --- moments ---

void WarActorAni::attAni() {
    // A clip event and the attached moment can both arrive for one strike; the flag lets only the
    // first through. It is lowered before the callback, so a new strike started from there stays
    // armed.
    if (!isATKEvent) return;
    isATKEvent = false;
    if (auto cb = onAttackHit) cb();
}

void WarActorAni::attAniEnd() {
    if (!isATKEndEvent) return;
    isATKEndEvent = false;
    // The hit points are shown before the attack's end is reported.
    if (auto cb = onShowHp) cb();
    if (auto cb = onAttackEnd) cb();
}

void WarActorAni::aniEnd() {
    if (!isDieEvent) return;
    isDieEvent = false;
    if (auto cb = onDieEnd) cb();  // may remove the unit: nothing after it
}

void WarActorAni::injuredEnd() {
    if (!isInjuredEndEven) return;
    isInjuredEndEven = false;
    if (auto cb = onShowHp) cb();
    // A unit with no hit points left goes on to onInjuredEnd, which WarActor hooks to startDying,
    // and must not be put back to idle.
    if (_warActor && _warActor->CurrentHp() <= 0) {
        if (auto cb = onInjuredEnd) cb();
        return;
    }
    playIdle();
}

// --- frame pictures ---

std::string WarActorAni::recolouredName(const std::string& spriteName) const {
    std::string prefix;
    // The order decides: PlayerColor::Enemy on a unit that is not a boss wins over the owner, and
    // the owner wins over the colour number. Numbers outside 0 to 4 give an empty name, which
    // aniSprite takes as no picture.
    if (!_warActor) {
        prefix = "Color1";
    } else if (!_warActor->isBoss() && _warActor->_playerColor == PlayerColor::Enemy) {
        prefix = "Country1_Color0";
    } else if (_warActor->_ownner == Ownner::Enemy) {
        prefix = "Color2";
    } else {
        int k = static_cast<int>(_warActor->_playerColor);
        if (k < 0 || k > 4) return "";
        prefix = "Color" + std::to_string(k);
    }
    std::string name = prefix;
    // Swaps the text before the first underscore for the prefix and copies the rest part by part:
    // "Color1_tank_loop" with prefix "Color2" becomes "Color2_tank_loop". A name without an
    // underscore becomes the prefix alone.
    size_t at = spriteName.find('_');
    while (at != std::string::npos) {
        size_t next = spriteName.find('_', at + 1);
        name += "_" + spriteName.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        at = next;
    }
    return name;
}

void WarActorAni::aniSprite(const std::string& spriteName) {
    std::string name = recolouredName(spriteName);
    if (name.empty()) {
        Log::info(kNoColourLog);
        return;
    }
    if (hasPicture && !hasPicture(name)) return;  // a missing picture leaves the current one
    if (!_warActor) {
        _shopImage = name;
        if (auto cb = onShopImage) cb(name);
        return;
    }
    auto has = [&](const char* part) { return spriteName.find(part) != std::string::npos; };
    // Keeps the first idle or water picture only. The test reads the uncoloured name, and
    // "water_die" is shut out because it also contains "water".
    if ((has("loop") || has("Loop") || has("water")) && !has("water_die") && _loopSprite.empty()) _loopSprite = name;
    if (auto cb = onFramePicture) cb(name);
}

// Stops at the first unit whose set is unnamed or fails to load, building the path as
// loadAnimationSet does.
LoadStatus WarActorAni::checkAnimationSets(const ActorTemplates& templates) {
    for (const auto& [id, t] : templates.units()) {
        const std::string& ani = t.model._animaionCtl;
        if (ani.empty())
            return LoadError{Resources::assetPath("WarActor/WarActor_" + id), 0, "\"animation\"",
                             "the unit names no animation set"};
        auto loaded = getAnimationController(GameConfigManager::getAniPrefix(Ownner::None) + ani);
        if (!loaded) return loaded.error();
    }
    return std::nullopt;
}

}  // namespace gw
