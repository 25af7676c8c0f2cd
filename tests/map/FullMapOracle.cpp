/*
 * Searches the map best-first over three flat grids: closed marks, scores and arrows back to the
 * cell each one was reached from. The public entry clears the grids, and the recursion then opens
 * the neighbours of one cell, picks the next and calls itself until it meets the target, has no
 * open cell left or uses up its allowance. The route is read afterwards from the arrows, so it
 * belongs to the last search run.
 */
#include "tests/map/FullMapOracle.h"

#include <cmath>

#include "map/MoveCost.h"
#include "platform/Log.h"
#include "units/WarActor.h"

namespace gw::test {

FullMapOracle::FullMapOracle(LevelMap& map) : map_(map) {
    // No one is added to the difference: corners (-10, -6) and (9, 7) give 19 x 13 cells.
    width = map.TileMapBounds()[1].x - map.TileMapBounds()[0].x;
    height = map.TileMapBounds()[1].y - map.TileMapBounds()[0].y;
    const size_t n = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    closeMarks.assign(n, 0);
    scoreValues.assign(n, 0.0f);
    arrows.assign(n, Vector3Int{0, 0, 0});
}

bool FullMapOracle::initAndFindFullMapPath(WarActor* warActor, Vector3Int origin, Vector3Int target) {
    std::fill(closeMarks.begin(), closeMarks.end(), 0);
    std::fill(scoreValues.begin(), scoreValues.end(), 0.0f);
    std::fill(arrows.begin(), arrows.end(), Vector3Int{0, 0, 0});
    fullFindDepth = map_.fullFindLimit();
    return findFullMapPath(warActor, origin, target, 0);
}

// mp only tells the first call (0) from the recursive ones (1). The first converts world tiles to
// array coordinates and scores the start 1, because a score of 0 means not yet reached.
bool FullMapOracle::findFullMapPath(WarActor* warActor, Vector3Int o, Vector3Int t, int mp) {
    if (mp == 0) {
        o = map_.convertTilePos2Cor(o);
        t = map_.convertTilePos2Cor(t);
        if (!inArray(o)) return false;
        closeMarks[index(o.x, o.y)] = 1;
        scoreValues[index(o.x, o.y)] = 1;
    }
    // The count drops before the test, so a limit of 3 gives up on the third call, even if that
    // call stands on the target.
    --fullFindDepth;
    if (fullFindDepth <= 0) {
        Log::info("WTF!!!");
        ++giveUps;
        return false;
    }
    if (o.x == t.x && o.y == t.y) return true;
    const Vector3Int around[4] = {{o.x + 1, o.y, 0}, {o.x - 1, o.y, 0}, {o.x, o.y + 1, 0}, {o.x, o.y - 1, 0}};
    for (const Vector3Int& n : around) {
        if (!inArray(n)) continue;
        int cost = 0;
        const bool passable = moveAble(map_.convertCor2TilePos(n), cost, map_, warActor->ActorModel());
        if (!passable) {
            closeMarks[index(n.x, n.y)] = 1;
        } else if (closeMarks[index(n.x, n.y)] != 1 && scoreValues[index(n.x, n.y)] == 0) {
            // A cell keeps the first score and arrow it gets; later neighbours do not replace
            // them.
            arrows[index(n.x, n.y)] = {o.x, o.y, 0};
            scoreValues[index(n.x, n.y)] = scoreValues[index(o.x, o.y)] + static_cast<float>(cost);
        }
    }
    float best = 999999;
    Vector3Int chosen{0, 0, 0};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const float score = scoreValues[index(x, y)];
            if (score == 0 || closeMarks[index(x, y)] == 1) continue;
            const float value = score + std::sqrt(static_cast<float>((t.x - x) * (t.x - x) + (t.y - y) * (t.y - y)));
            // The strict comparison settles ties by scan order: lowest x, then lowest y.
            if (value < best) {
                best = value;
                chosen = {x, y, 0};
            }
        }
    if (best == 999999) return false;
    closeMarks[index(chosen.x, chosen.y)] = 1;
    return findFullMapPath(warActor, chosen, t, 1);
}

std::vector<Vector3Int> FullMapOracle::getFullMapPath(Vector3Int targetPos, WarActor* warActor) const {
    std::vector<Vector3Int> path;
    const Vector3Int start = map_.convertTilePos2Cor(warActor->TilePos());
    Vector3Int c = map_.convertTilePos2Cor(targetPos);
    // A target that was not reached, or that is the start itself, has a zero arrow and gives an
    // empty path.
    if (!inArray(c) || arrows[index(c.x, c.y)] == Vector3Int{0, 0, 0}) return path;
    for (int i = 0; i < width * height; ++i) {
        path.push_back({c.x, c.y, 0});
        c = arrows[index(c.x, c.y)];
        if (arrows[index(c.x, c.y)] == Vector3Int{0, 0, 0}) break;
    }
    path.push_back(start);
    return path;
}

}  // namespace gw::test
