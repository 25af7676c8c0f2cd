// Object templates of units and buildings ("WarActor/WarActor_{id}", "BuildingActor/
// BuildingActor_{id}"): the model copy, speeds and presentation every actor of a type is made
// with. Loaded once from the data folder; at load each unit template is checked against the
// configuration's entry for its type.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/LoadError.h"
#include "units/BuildingModel.h"
#include "units/WarActorModel.h"

namespace gw {

class WarActor;
class WarBuilding;

struct UnitTemplate {
    WarActorModel model;
    float moveSpeed = 0.1f;
    float moveSpeed6 = 18.125f;
};

struct BuildingTemplate {
    BuildingModel model;
    // Base name of the building's pictures in the "build" atlas ("village" for Color1_village2).
    std::string picture;
};

class ActorTemplates {
public:
    static ActorTemplates& Instance();

    // Reads every unit and building template under the data folder; the configuration must
    // already be loaded (templates are checked against it).
    LoadStatus load(const std::string& dataDir);
    bool loaded() const { return loaded_; }
    // Forgets every template (for tests).
    void clear();
    // The data folder the templates came from.
    const std::string& dataDir() const { return dataDir_; }

    const UnitTemplate* unit(const std::string& id) const;
    const BuildingTemplate* building(const std::string& id) const;
    const std::map<std::string, UnitTemplate>& units() const { return units_; }
    const std::map<std::string, BuildingTemplate>& buildings() const { return buildings_; }

    // A new unit or building object of that type (hit points and identity not yet set), or
    // none when the type has no template.
    std::unique_ptr<WarActor> createWarActor(const std::string& id) const;
    std::unique_ptr<WarBuilding> createWarBuilding(const std::string& id) const;

private:
    bool loaded_ = false;
    std::string dataDir_;
    std::map<std::string, UnitTemplate> units_;
    std::map<std::string, BuildingTemplate> buildings_;
};

}  // namespace gw
