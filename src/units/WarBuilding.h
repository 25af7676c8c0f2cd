// A building on the map: an actor with a building model. It pays gold and regains hit
// points at its owner's turn starts, repairs its owner's units for gold, strikes back at
// adjacent attackers and changes hands in two steps: attacked down to 0 it becomes neutral
// (with full hit points), and a neutral building is captured by a capturing unit (with 50).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Math.h"
#include "units/Actor.h"
#include "units/BuildingModel.h"

namespace gw {

class WarActor;

class WarBuilding : public Actor {
public:
    WarBuilding();
    ~WarBuilding() override;

    BuildingModel _buildingModel;
    int _viligeIdx = 1;
    float _dieDelayTempTime = 0;
    std::function<void()> _onUnCaptureCB;
    // What the building shows: the picture name, its tint and the hit-point number.
    std::string _pictureName;
    std::string _picture;  // the template's picture base name ("village", "castle" ...)
    Color _tint{1, 1, 1, 1};
    std::string _hpText;
    bool _hpTextVisible = false;

    BuildingModel& Model() { return _buildingModel; }
    const BuildingModel& Model() const { return _buildingModel; }

    // --- actor operations ---
    bool isWarBuilding() const override { return true; }
    std::string uid() override { return _buildingModel._id; }
    std::string getId() override { return _buildingModel._id; }
    std::string actorName() override { return _buildingModel._name; }
    int getVision() override { return _buildingModel._vision; }
    bool isBoss() override { return _buildingModel._type == BuildingModel::Base::castle; }
    using Actor::canAttack;
    // An adjacent unit of another owner.
    bool canAttack(Actor* actor, Vector3Int tilePos, bool needInRange, bool isAdvance, bool checkInFog) override;
    // Neutral and not hidden in fog.
    bool canCapture(Actor* actor) override;
    // The building's kind repairs the unit's kind, the unit is its owner's and hurt, and the
    // building has more than 10 hit points left.
    bool canRestoreHp(Actor* actor) override;
    void updateHpUI() override;
    void updateOperatorStateUI() override;
    void onStart() override;
    void update(float dt) override;

    // --- economy ---
    bool own(Ownner o) const { return _ownner == o; }
    // Gold paid at each of the owner's turn starts.
    int getGold() const { return _buildingModel._price; }
    // Regains the model's per-turn hit points (up to full).
    void restoreHp();
    // A gem building bound to a hero wears down by 20 each turn start.
    void hero2RoundHP();
    // Repairs a unit for its side with the building's own hit points; returns the gold paid
    // (or, when simulating, the display points the repair would add) and changes nothing then.
    int restoryActorHp(WarActor* actor, Player* player, bool simulation);
    // What restoryActorHp would charge.
    int getRestoryActorGold(WarActor* actor, Player* player);
    // The unit types the level lets this building produce.
    std::vector<std::string> getBuildingList() const;

    // --- change of owner ---
    // A capturing unit takes the neutral building for its side; it starts at 50 hit points.
    void onCapture(WarActor* warActor);
    // The building has lost its owner: a gem vanishes, anything else turns neutral.
    void onUnCapture();
    // Picks the picture for the building's side, colour, kind and village variant.
    void changeSprite();
    void onClick();

private:
    float amountFor(WarActor* actor, Player* player);
    // The gold repairing amount hit points of actor costs player.
    static int repairCost(float amount, WarActor* actor, Player* player);
    void showNumber(float hp);
    float _hpStepTimer = 0;
};

}  // namespace gw
