// The full-map search exactly as the game's rules describe it, for checking the real one:
// after every expansion it scans the whole map, column by column, for the open cell with the
// lowest score plus straight-line distance, and recurses on it. Slow on purpose; tests and
// benchmarks only.
#pragma once

#include <vector>

#include "common/Vector3Int.h"
#include "map/LevelMap.h"

namespace gw::test {

class FullMapOracle {
public:
    explicit FullMapOracle(LevelMap& map);

    // Zeroes the grids and searches from world tile origin to world tile target.
    bool initAndFindFullMapPath(WarActor* warActor, Vector3Int origin, Vector3Int target);
    // The route back from world tile targetPos, in array coordinates (target first, start last).
    std::vector<Vector3Int> getFullMapPath(Vector3Int targetPos, WarActor* warActor) const;

    int width = 0, height = 0;
    std::vector<int> closeMarks;
    std::vector<float> scoreValues;
    std::vector<Vector3Int> arrows;
    int fullFindDepth = 5000;
    int giveUps = 0;  // searches that ran out of expansions

private:
    bool findFullMapPath(WarActor* warActor, Vector3Int originCor, Vector3Int targetCor, int mp);
    size_t index(int x, int y) const {
        return static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y);
    }
    bool inArray(Vector3Int p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }

    LevelMap& map_;
};

}  // namespace gw::test
