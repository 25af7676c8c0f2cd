// What a building type yields: its kind, the gold it pays and the hit points it regains at
// each of its owner's turn starts, and its vision. Set in the building's object template.
#pragma once

#include <string>
#include <string_view>

namespace gw {

class BuildingModel {
public:
    enum class Base { arsenal = 0, dock = 1, airport = 2, castle = 3, village = 4, baoshi = 5, tengMan = 6 };

    std::string _id;
    Base _type = Base::village;
    std::string _name;
    int _restoreHp = 0;
    int _price = 0;
    int _vision = 0;
};

const char* toString(BuildingModel::Base b);
// Parses a building kind name ("arsenal", "village", ...); false when the name is unknown.
bool parseBase(std::string_view name, BuildingModel::Base& out);

}  // namespace gw
