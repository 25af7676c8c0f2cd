// A unit on the map: an actor with its own copy of a unit model (from its object template),
// walking speeds, the cargo slot of a transport and, for a hero, the CO gauge.
#pragma once

#include <memory>

#include "units/ActionType.h"
#include "units/Actor.h"
#include "units/WarActorModel.h"

namespace gw {

class WarBuilding;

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
    // Starts a new per-turn CO allowance.
    void clearLimitCo() { _tempCO = 0; }

    bool isWarActor() const override { return true; }
    std::string uid() override { return _warActorModel._id; }
    std::string getId() override { return _warActorModel._id; }
    std::string actorName() override { return _warActorModel._name; }
    int getVision() override { return _warActorModel._vision; }
    using Actor::canAttack;
    bool canAttack() override { return !_warActorModel._load; }
    bool isBoss() override { return _warActorModel.isHero; }
};

}  // namespace gw
