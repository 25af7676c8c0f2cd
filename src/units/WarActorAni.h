// The animation relay on a unit's body: plays the unit's strike, hit reaction and death and
// turns their moments into the unit's callbacks — the strike hit 1/12 s into the strike, the
// strike end, the end of a hit reaction and the end of a death — each acted on once. It also
// recolours the frame pictures of the clips by side (aniSprite) and picks the water variants
// of the idle, hit reaction and death for a unit standing on sea, water weeds or reef.
//
// The relay owns the body's Animator and reaches its unit through a pointer (colour, owner,
// hit points, tile and map) and through hooks the unit sets: onAttackHit, onAttackEnd,
// onInjuredEnd, onDieEnd, onShowHp and onFramePicture. Without a unit (a shop preview) the
// recoloured frames go to the shop image instead.
//
// Frame pictures. Clips name their frames "<colour>_<unit>_<clip>_<n>", the first part a
// placeholder ("Color1_BuBing_attack0_2"); aniSprite replaces it by the colour prefix of the
// unit's side. Water clips name their frames "..._water_<n>", "..._water_die_<n>" and
// "..._water_injured_<n>", so that a water death frame is never taken for the idle picture.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/LoadError.h"
#include "common/Vector3Int.h"
#include "platform/Animator.h"
#include "platform/Scheduler.h"
#include "units/Terrain.h"

namespace gw {

class WarActor;
class ActorTemplates;

// Direction of a strike; the value is the place of its clip in an 8-clip animation set.
enum class AttackType { None = 0, Right = 4, Up = 5, Down = 6, Left = 7 };

class WarActorAni {
public:
    // Speed of a unit's animations: clip seconds per second of game clock.
    static constexpr float ANISPEED = 0.8f;
    // The strike hit comes this far (clip time) into the strike clip.
    static constexpr float AttackHitTime = 1.0f / 12.0f;
    // Log line for a colour that has no pictures.
    static constexpr const char* kNoColourLog = "没有这种颜色的图片啊";

    explicit WarActorAni(WarActor* warActor = nullptr, Scheduler& clock = Scheduler::Instance());
    ~WarActorAni();
    WarActorAni(const WarActorAni&) = delete;
    WarActorAni& operator=(const WarActorAni&) = delete;

    WarActor* _warActor = nullptr;
    std::string _aniName;
    // Each true while its moment is awaited; a moment is acted on only once.
    bool isDieEvent = false;
    bool isATKEvent = false;
    bool isATKEndEvent = false;
    bool isInjuredEndEven = false;
    // The picture shown in the shop preview (no unit).
    std::string _shopImage;
    // The unit's idle picture, remembered from the first idle frame shown.
    std::string _loopSprite;

    // --- hooks the unit sets ---
    std::function<void()> onAttackHit;  // WarActor::attAni: the strike hit
    std::function<void()> onAttackEnd;  // WarActor::attAniEnd: the strike end
    // The hit reaction of a unit with no hit points left has ended: start the dying count-down.
    std::function<void()> onInjuredEnd;
    std::function<void()> onDieEnd;  // WarActor::aniEnd: end of the death (removes the unit)
    std::function<void()> onShowHp;  // show the unit's hit-point number
    // Show a picture on the unit's body.
    std::function<void(const std::string& picture)> onFramePicture;
    // Show a picture in the shop preview.
    std::function<void(const std::string& picture)> onShopImage;
    // Whether the unit atlas has a picture; unset: every picture is taken to be there.
    std::function<bool(const std::string& picture)> hasPicture;
    // Terrain of a tile; unset: asked of the unit's map (no map: land).
    std::function<TerrainType(Vector3Int)> terrainAt;
    // A timed event of a clip that is not one of the relay's own.
    std::function<void(const std::string& eventName)> onAnimationEvent;

    const std::string& AniName() const { return _aniName; }
    void setAniName(const std::string& name) { _aniName = name; }

    Animator& animator() { return animator_; }
    const Animator& animator() const { return animator_; }
    // Loads the animation set "AnimationController/Race1_" + name and makes it the animator's.
    LoadStatus loadAnimationSet(const std::string& aniName);

    // Plays the strike of a direction: the hit 1/12 s into it, the end at its end.
    void playAttack(AttackType type);
    // Plays the hit reaction (water variant when it applies) with injuredEnd at its end.
    void playInjured();
    // Plays the death (water variant when it applies) with aniEnd at its end.
    void playDie();
    // Plays the idle: "water" on water when the set has it, else "loop".
    void playIdle();
    // Plays the walk: "up" when walking upwards, else "water" on water when the set has it, else "go".
    void playWalk(bool upwards);

    // The strike hit, once per strike.
    void attAni();
    // The strike end: shows the hit-point number, then the unit's strike end; once per strike.
    void attAniEnd();
    // The end of the death, once.
    void aniEnd();
    // The end of the hit reaction, once: shows the hit-point number; a unit without hit points
    // starts its dying count-down, any other goes back to its idle.
    void injuredEnd();
    // Recolours a frame picture by the unit's side and shows it (see the header note).
    void aniSprite(const std::string& spriteName);

    // The picture name aniSprite shows for a frame name, or "" when the colour has no pictures.
    std::string recolouredName(const std::string& spriteName) const;
    // The unit stands on sea, water weeds or reef.
    bool onWaterTerrain() const;
    // The water variants of the current set: idle/walk, death, hit reaction.
    bool hasWaterIdle() const;
    bool hasWaterDie() const;
    bool hasWaterInjured() const;

    // Checks that every unit template's animation set can be read; the first fault.
    static LoadStatus checkAnimationSets(const ActorTemplates& templates);

private:
    struct Moment {
        float time;
        std::function<void()> fn;
    };
    // Plays a clip by state with moments attached; without the clip the moments run on the
    // clock at once, so the game never waits for an animation that cannot play.
    void playWithMoments(int clipPosition, const std::string& state, std::vector<Moment> moments);

    Scheduler* clock_;
    Animator animator_;
    std::vector<Scheduler::Handle> fallbacks_;
};

}  // namespace gw
