// A unit on the map: an actor with its own copy of a unit model (from its object template),
// walking speeds, the cargo slot of a transport and, for a hero, the CO gauge.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "units/ActionType.h"
#include "units/Actor.h"
#include "units/WarActorModel.h"

namespace gw {

class WarBuilding;
class WarActorAni;

class WarActor : public Actor {
public:
    WarActor();
    ~WarActor() override;

    WarActorModel _warActorModel;
    float _moveSpeed = 0.1f;
    float _moveSpeed6 = 18.125f;
    float _moveTime = 0.5f;
    WarActor* _loadWarActor = nullptr;
    int _co = 0;
    int _tempCO = 0;
    WarBuilding* _hero2BaoShi = nullptr;
    bool _isCrit = false;
    std::vector<WarActor*> _hero0RecoverHpActors;  // units the last skill-area display collected

    // --- presentation ---
    enum class AttackType { None = 0, Right = 4, Up = 5, Down = 6, Left = 7 };
    WarActorAni* _warActorAni = nullptr;  // the animation relay on the body; none without an animation set
    std::function<void()> _attackCB, _attackEndCB;
    std::function<void()> aiAttackEndCB;
    std::string _textHp;
    bool _textHpVisible = false;
    std::vector<int> _delayTimes;
    int _delayTimeIdx = 0;
    float _dieDelayTime = 0.05f, _dieDelayTempTime = 0;
    float showHpTime = 0.05f, tempDelayTime = AppConst::HpDelayTime;
    bool isDieDelayTime = false, isShowHp = false;
    bool _flipX = false;          // the body faces left
    Color _bodyTint{1, 1, 1, 1};  // grey once the unit has acted
    bool _bodyVisible = true;     // hidden in fog
    std::string _stateName;       // the animation state playing
    int _sightedCount = 0;        // times the enemy-sighted effect was shown
    // Shows the enemy-sighted effect over the unit (the front end sets it).
    std::function<void()> onSighted;

    using ActionType = gw::ActionType;

    WarActorModel& ActorModel() { return _warActorModel; }
    const WarActorModel& ActorModel() const { return _warActorModel; }
    int CO() const { return _co; }
    void setCO(int v) { _co = v > 100 ? 100 : v; }

    // A hero gains the CO of an action, at most the per-turn cap between two turn starts.
    void AddCO(ActionType type);
    // Damage factor of a critical hit from tilePos against target (1 when none); sets the flag.
    float getCrit(Vector3Int tilePos, Actor* target, int targetDtr);
    // Shows the critical-hit effect (the front end sets it).
    std::function<void()> onCritical;
    // Whether the unit can enter a tile; cost becomes the movement points of the step.
    bool moveAble(Vector3Int tilePos, int& cost);

    // --- hero skills ---
    void addActor(WarActor* warActor);
    void removeActors() { _hero0RecoverHpActors.clear(); }
    // Heals every collected unit by 50, then the hero itself by 50.
    void hero0RecoverHp();
    // Lets every collected unit act again this turn (not the hero).
    void hero1RecoverMove();
    WarBuilding* Hero2BaoShi() const { return _hero2BaoShi; }
    // Starts a new per-turn CO allowance.
    void clearLimitCo() { _tempCO = 0; }

    // --- walk, strike, hit points, death ---
    // Walks the unit along tiles (and their world positions); cb when shown. pathCount is the
    // number of steps the command asked for; fewer are walked when a hidden enemy is next.
    void moveTo(int pathCount, const std::vector<Vector3Int>& tileVec3s, const std::vector<Vector3>& worldTileVec3s,
                std::function<void()> cb);
    void attackPre(Actor* actor, std::function<void()> cb, std::function<void()> endCB) override;
    // The strike's hit and end moments (from the animation).
    void attAni();
    void attAniEnd();
    // The hit reaction has ended / the death has ended.
    void injuredEnd();
    void aniEnd();
    // The hit reaction of a struck unit that still has hit points.
    void beAttacked();
    // Mirrors the body to face actor.
    void face(Actor* actor);
    // The unit stands on water terrain (water variants of its animations).
    bool onWater();
    void playIdle();
    // Loads the unit's animation set (the model's animation name) and hooks its moments up.
    void updateAnimator();
    void updateHpUI() override;
    void updateOperatorStateUI() override;
    void updateInFogDraw() override { _bodyVisible = !_inFog; }
    void onStart() override;
    void update(float dt) override;
    // Shows the hit-point number shortly (when below full).
    void showHp();
    // The hit-point number shown on the map: tenths of the hit points, rounded down ("1" for
    // anything strictly between 0 and 10).
    static std::string hpNumber(float hp);
    // Nothing of the unit is still being shown (walk, strike, counting, dying).
    bool presentationIdle() const;

    bool isWarActor() const override { return true; }
    std::string uid() override { return _warActorModel._id; }
    std::string getId() override { return _warActorModel._id; }
    std::string actorName() override { return _warActorModel._name; }
    int getVision() override { return _warActorModel._vision; }
    using Actor::canAttack;
    // Able to attack at all: transports are not.
    bool canAttack() override { return !_warActorModel._load; }
    // Whether this unit can strike actor: an enemy its damage table hurts, within range when
    // asked (measured from tilePos unless V3INTDefault), not hidden in fog when asked. With
    // isAdvance: whether the target's range covers at least this unit's (and it can be hurt).
    bool canAttack(Actor* actor, Vector3Int tilePos, bool needInRange, bool isAdvance, bool checkInFog) override;
    // A capturing unit and a neutral building it may take.
    bool canCapture(Actor* actor) override;
    // A transport with room, and a unit that captures (only those ride).
    bool canLoad(Actor* actor) override;
    // Takes actor aboard: it is hidden and becomes the cargo.
    void load(WarActor* actor);
    // Releases the cargo (none when empty): shown again, it and the transport have acted.
    WarActor* unLoad();
    // Takes a neutral building for this unit's side.
    void capture(WarBuilding* building);
    bool isBoss() override { return _warActorModel.isHero; }

private:
    void playState(const std::string& name);
    void playStrike(AttackType type);
    void playInjured();
    void playDie();
    void startDying();
    std::unique_ptr<WarActorAni> _ani;
    float _showHpTimer = 0, _hpStepTimer = 0, _shownHp = -1;
    bool _walking = false, _striking = false, _dyingAnim = false, _injuredAnim = false;
    int _moveSound = 0;  // the walk's repeating sound (Audio::playLoop), 0 when none
};

}  // namespace gw
