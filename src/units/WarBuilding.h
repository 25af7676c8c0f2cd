// A building on the map: an actor with a building model. It pays gold and regains hit
// points at its owner's turn starts, repairs its owner's units and changes hands in two steps.
#pragma once

#include "units/Actor.h"
#include "units/BuildingModel.h"

namespace gw {

class WarBuilding : public Actor {
public:
    WarBuilding();
    ~WarBuilding() override;

    BuildingModel _buildingModel;
    int _viligeIdx = 1;

    BuildingModel& Model() { return _buildingModel; }
    const BuildingModel& Model() const { return _buildingModel; }

    bool isWarBuilding() const override { return true; }
    std::string uid() override { return _buildingModel._id; }
    std::string getId() override { return _buildingModel._id; }
    std::string actorName() override { return _buildingModel._name; }
    int getVision() override { return _buildingModel._vision; }
    bool isBoss() override { return _buildingModel._type == BuildingModel::Base::castle; }
    // The building belongs to ownner.
    bool own(Ownner o) const { return _ownner == o; }
    // Gold paid at each of the owner's turn starts.
    int getGold() const { return _buildingModel._price; }
    // Regains the model's per-turn hit points (up to full).
    void restoreHp();
    // A gem building bound to a hero wears down by 20 each turn start.
    void hero2RoundHP();
    // The building has lost its owner: it stays as a neutral building at full hit points.
    void onUnCapture();
};

}  // namespace gw
