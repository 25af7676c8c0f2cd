/*
 * Turns building kinds into their text names and back through one shared table, so parseBase()
 * reads back what toString() gives for each kind listed there.
 */
#include "units/BuildingModel.h"

#include <array>
#include <utility>

namespace gw {

namespace {
using Base = BuildingModel::Base;
constexpr std::array<std::pair<Base, const char*>, 7> kBases{{{Base::arsenal, "arsenal"},
                                                              {Base::dock, "dock"},
                                                              {Base::airport, "airport"},
                                                              {Base::castle, "castle"},
                                                              {Base::village, "village"},
                                                              {Base::baoshi, "baoshi"},
                                                              {Base::tengMan, "tengMan"}}};
}  // namespace

const char* toString(BuildingModel::Base b) {
    for (const auto& [e, n] : kBases)
        if (e == b) return n;
    // Reached only by a value that is not in the table; parseBase() does not accept "?" in return.
    return "?";
}

bool parseBase(std::string_view name, BuildingModel::Base& out) {
    for (const auto& [e, n] : kBases) {
        // The match is exact, so "Village" fails, and out keeps its old value on failure.
        if (name == n) {
            out = e;
            return true;
        }
    }
    return false;
}

}  // namespace gw
