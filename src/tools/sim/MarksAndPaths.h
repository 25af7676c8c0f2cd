// Inspection commands of the headless runner: a unit's range marking (marks, costs and
// threat grids over its window, and what it can act on) and a full-map route between two
// tiles, printed as readable grids or as JSON for tools and tests.
#pragma once

#include <string>

namespace gw {

struct InspectOptions {
    int level = -1;        // level number, or
    std::string map;       // a level file
    std::string unit;      // marks: the unit's tile, "X,Y"
    std::string from, to;  // path: the unit's tile and the target tile, "X,Y"
    bool json = false;     // print JSON instead of grids
    bool ai = false;       // marks: as the computer marks (no marker objects)
};

// gridwar-sim marks: exit status 0, or 2 with one "gridwar-sim: ..." line for unusable input.
int runMarks(const InspectOptions& options);
// gridwar-sim path: exit status 0 (whether or not a route was found), or 2 for unusable input.
int runPath(const InspectOptions& options);

}  // namespace gw
