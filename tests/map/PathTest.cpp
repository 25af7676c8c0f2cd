// The full-map search: its choice order, its limits, and agreement with the plain
// whole-map-scan version on many random maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <random>

#include "platform/Log.h"
#include "tests/map/FullMapOracle.h"
#include "tests/map/MapBuilder.h"

namespace gw::test {
namespace {

using TT = LevelMap::TerrainType;

std::vector<Vector3Int> toWorld(const LevelMap& m, const std::vector<Vector3Int>& cors) {
    std::vector<Vector3Int> out;
    for (const Vector3Int& c : cors) out.push_back(m.convertCor2TilePos(c));
    return out;
}

TEST(PathTest, TiesGoToTheLowestXThenTheLowestY) {
    MapBuilder b(7, 5);
    b.terrain({3, 2, 0}, TT::cliff);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {2, 2, 0});
    b.unit("100013", Ownner::Enemy, {4, 1, 0});  // units never block the full-map search
    LevelMap& m = b.start();
    ASSERT_TRUE(m.initAndFindFullMapPath(inf, {2, 2, 0}, {4, 2, 0}, 0, false));
    // Below and above the cliff tie at every step; the lower row wins.
    const std::vector<Vector3Int> route{{4, 2, 0}, {4, 1, 0}, {3, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    EXPECT_EQ(toWorld(m, m.getFullMapPath({4, 2, 0}, inf)), route);
    EXPECT_EQ(m._fullMapCloseMarks.at(m.convertTilePos2Cor({3, 2, 0})), 1);  // closed on first sight
    EXPECT_EQ(m._fullMapScroeValues.at(m.convertTilePos2Cor({4, 2, 0})), 5.0f);
    // The upper cell of the same value (score 4 plus distance 1) was discovered, never expanded.
    EXPECT_EQ(m._fullMapCloseMarks.at(m.convertTilePos2Cor({4, 3, 0})), 0);
    EXPECT_EQ(m._fullMapScroeValues.at(m.convertTilePos2Cor({4, 3, 0})), 4.0f);
}

TEST(PathTest, RoutesAndFailures) {
    struct Case {
        std::vector<std::string> rows;
        Vector3Int from, to;
        bool found;
        size_t routeLength;  // 0: empty route
    };
    const Case cases[] = {
        {{"....."}, {0, 0, 0}, {4, 0, 0}, true, 5},
        {{"....."}, {2, 0, 0}, {2, 0, 0}, true, 0},              // the target is the start: no arrow
        {{"..#.."}, {0, 0, 0}, {4, 0, 0}, false, 0},             // a cliff cuts the land in two
        {{"...#."}, {0, 0, 0}, {3, 0, 0}, false, 0},             // a target the unit cannot enter
        {{"..~.."}, {0, 0, 0}, {4, 0, 0}, true, 5},              // feet wade through the sea
        {{"...", ".M.", "..."}, {0, 1, 0}, {2, 1, 0}, true, 3},  // straight over the mountain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[0]);
        MapBuilder b(static_cast<int>(c.rows[0].size()), static_cast<int>(c.rows.size()));
        b.rows(c.rows);
        WarActor* inf = b.unit("100004", Ownner::Friendly, c.from);
        LevelMap& m = b.start();
        Log::startCapture();
        EXPECT_EQ(m.initAndFindFullMapPath(inf, c.from, c.to, 0, false), c.found);
        EXPECT_FALSE(Log::capturedContains("WTF!!!"));
        Log::stopCapture();
        EXPECT_EQ(m.getFullMapPath(c.to, inf).size(), c.routeLength);
    }
}

// The search gives up after 5000 expansions, or on a map of more cells than that after as many
// expansions as the map has cells: an unreachable target closes every cell it can get to, and a
// route that takes more than 5000 expansions is still found.
TEST(PathTest, BigMapsAreSearchedToTheirLastCell) {
    MapBuilder b(90, 90);
    b.terrain({89, 89, 0}, TT::cliff);  // unreachable for infantry: the search closes everything
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& m = b.start();
    EXPECT_EQ(m.fullFindLimit(), 91 * 91 + 1);  // the grids take in the ring of corner markers
    Log::startCapture();
    EXPECT_FALSE(m.initAndFindFullMapPath(inf, {0, 0, 0}, {89, 89, 0}, 0, false));
    EXPECT_FALSE(Log::capturedContains("WTF!!!"));
    Log::stopCapture();
    int expanded = 0;
    for (size_t i = 0; i < m._fullMapCloseMarks.cells.size(); ++i)
        expanded += m._fullMapCloseMarks.cells[i] == 1 && m._fullMapScroeValues.cells[i] != 0 ? 1 : 0;
    EXPECT_EQ(expanded, 90 * 90 - 1);  // the start and every other land cell
    EXPECT_EQ(m._fullFindDepth, m.fullFindLimit() - expanded);
    EXPECT_FALSE(m.fullMapReachable(inf, {0, 0, 0}, {89, 89, 0}));

    FullMapOracle oracle(m);
    EXPECT_FALSE(oracle.initAndFindFullMapPath(inf, {0, 0, 0}, {89, 89, 0}));
    EXPECT_EQ(oracle.giveUps, 0);
    EXPECT_EQ(oracle.closeMarks, m._fullMapCloseMarks.cells);

    // Cliff walls every fourth column, their gaps at the top and the bottom by turns: the route
    // winds through the whole map, past 5000 expansions.
    MapBuilder walled(90, 90);
    for (int x = 2; x < 89; x += 4)
        for (int y = 0; y < 90; ++y)
            if ((x / 4) % 2 == 0 ? y < 88 : y > 1) walled.terrain({x, y, 0}, TT::cliff);
    WarActor* u = walled.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& w = walled.start();
    ASSERT_TRUE(w.initAndFindFullMapPath(u, {0, 0, 0}, {89, 0, 0}, 0, false));
    EXPECT_GT(w.fullFindLimit() - w._fullFindDepth, 5000);
    EXPECT_GT(w.getFullMapPath({89, 0, 0}, u).size(), 22u * 88);
    EXPECT_TRUE(w.fullMapReachable(u, {0, 0, 0}, {89, 0, 0}));
    EXPECT_FALSE(w.fullMapReachable(u, {0, 0, 0}, {2, 5, 0}));  // inside a wall

    // Maps of up to 5000 cells keep the 5000.
    MapBuilder small(49, 101);  // 50 x 102 cells with the ring
    EXPECT_EQ(small.start().fullFindLimit(), 5101);
    MapBuilder smaller(40, 40);
    EXPECT_EQ(smaller.start().fullFindLimit(), 5000);
}

TEST(PathTest, NoRouteWithoutAUnitOrASearch) {
    MapBuilder b(4, 4);
    WarActor* inf = b.unit("100004", Ownner::Friendly, {0, 0, 0});
    LevelMap& m = b.start();
    EXPECT_FALSE(m.initAndFindFullMapPath(nullptr, {0, 0, 0}, {3, 3, 0}, 0, false));
    EXPECT_TRUE(m.getFullMapPath({3, 3, 0}, inf).empty());
    EXPECT_FALSE(m.initAndFindFullMapPath(inf, {40, 40, 0}, {3, 3, 0}, 0, false));  // start off the grids
    // Tiles at the ends of the number range convert without wrapping round and find nothing.
    EXPECT_FALSE(m.initAndFindFullMapPath(inf, {0, 0, 0}, {INT_MAX, 0, 0}, 0, false));
    EXPECT_FALSE(m.initAndFindFullMapPath(inf, {INT_MIN, INT_MIN, 0}, {3, 3, 0}, 0, false));
    EXPECT_TRUE(m.getFullMapPath({INT_MIN, INT_MAX, 0}, inf).empty());
    EXPECT_EQ(m.convertTilePos2Cor({INT_MAX, INT_MIN, 0}).x, INT_MAX);
    EXPECT_EQ(m.convertCor2TilePos({INT_MIN, INT_MAX, 0}).x, INT_MIN);
}

// The heap-driven search returns what the whole-map scan returns: result, route and grids.
TEST(PathTest, AgreesWithTheWholeMapScanOnRandomMaps) {
    std::mt19937 rng(7781);
    const TT terrains[] = {TT::Land, TT::Bridge, TT::DirtRoad, TT::Sea,    TT::Grass, TT::Waterweeds, TT::Swamp,
                           TT::Reef, TT::Tree,   TT::Mountain, TT::Desert, TT::cliff, TT::Boundary};
    const char* ids[] = {"100004", "100011", "100013", "300004", "200001"};  // shoes, tyres, track, sea, air
    int successes = 0, failures = 0;
    for (int round = 0; round < 1000; ++round) {
        const double r = std::uniform_real_distribution<double>(0, 1)(rng);
        const int w = 2 + static_cast<int>(r * r * r * 62),
                  h = 2 + static_cast<int>(std::uniform_real_distribution<double>(0, 1)(rng) * w);
        MapBuilder b(w, std::min(h, 64));
        const int hh = std::min(h, 64);
        const int density = 2 + static_cast<int>(rng() % 6);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < hh; ++y)
                if (static_cast<int>(rng() % 10) < density) b.terrain({x, y, 0}, terrains[rng() % std::size(terrains)]);
        const Vector3Int from{static_cast<int>(rng() % w), static_cast<int>(rng() % hh), 0};
        const Vector3Int to{static_cast<int>(rng() % w), static_cast<int>(rng() % hh), 0};
        WarActorModel model;
        if (round % 6 == 5) {
            model._movement = WarActorModel::Movement::None;
        } else if (const WarActorModel* m = GameConfigManager::Instance().getModelById(ids[round % 5])) {
            model = *m;
        }
        WarActor* u = b.unit(model, Ownner::Friendly, from);
        LevelMap& m = b.start();
        FullMapOracle oracle(m);
        Log::startCapture();
        const bool got = m.initAndFindFullMapPath(u, from, to, 0, false);
        const bool gotLog = Log::capturedContains("WTF!!!");
        Log::stopCapture();
        Log::startCapture();
        const bool want = oracle.initAndFindFullMapPath(u, from, to);
        const bool wantLog = Log::capturedContains("WTF!!!");
        Log::stopCapture();
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(got, want);
        EXPECT_EQ(gotLog, wantLog);
        EXPECT_EQ(m._fullMapCloseMarks.cells, oracle.closeMarks);
        EXPECT_EQ(m._fullMapScroeValues.cells, oracle.scoreValues);
        EXPECT_EQ(m._fullMapArrow.cells, oracle.arrows);
        EXPECT_EQ(m.getFullMapPath(to, u), oracle.getFullMapPath(to, u));
        // Nothing on these maps cuts a search short: a route is found exactly where one exists.
        EXPECT_EQ(m.fullMapReachable(u, from, to), got);
        // The search that only wants the route: the same result in as many expansions, the same
        // way back from every cell, and the grids left as the last search filled them.
        const int depth = m._fullFindDepth;
        Log::startCapture();
        EXPECT_EQ(m.findFullMapRoute(u, from, to), got);
        EXPECT_EQ(Log::capturedContains("WTF!!!"), gotLog);
        Log::stopCapture();
        EXPECT_EQ(m._fullFindDepth, depth);
        for (int k = 0; k < 6; ++k) {
            const Vector3Int p =
                k == 0 ? to : Vector3Int{static_cast<int>(rng() % w), static_cast<int>(rng() % hh), 0};
            EXPECT_EQ(m.getFullMapPath(p, u), oracle.getFullMapPath(p, u));
        }
        EXPECT_EQ(m._fullMapCloseMarks.cells, oracle.closeMarks);
        EXPECT_EQ(m._fullMapScroeValues.cells, oracle.scoreValues);
        EXPECT_EQ(m._fullMapArrow.cells, oracle.arrows);
        (got ? successes : failures) += 1;
    }
    EXPECT_GT(successes, 100);
    EXPECT_GT(failures, 100);
}

// The open cells of the full-map search come out lowest first whatever order they go in:
// values close together and far apart (beyond the ring of slots), below the last one taken
// out, equal values told apart by the index, with cells taken out between the additions.
TEST(PathTest, OpenCellsComeOutLowestFirst) {
    std::mt19937 rng(4411);
    auto cell = [](float value, std::uint32_t index) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return (static_cast<std::uint64_t>(bits) << 32) | index;
    };
    LevelMap::FullMapOpenList open;
    for (int round = 0; round < 200; ++round) {
        open.clear();
        std::vector<std::uint64_t> want;
        float base = 1 + static_cast<float>(rng() % 50);
        for (int step = 0; step < 300; ++step) {
            const int pushes = static_cast<int>(rng() % 4);
            for (int i = 0; i < pushes; ++i) {
                float value = base;
                switch (rng() % 5) {
                    case 0: value = base + static_cast<float>(rng() % 4000) / 10.0f; break;  // far off
                    case 1: value = std::max(0.5f, base - static_cast<float>(rng() % 30) / 8.0f); break;
                    case 2: break;                                                           // a tie
                    default: value = base + static_cast<float>(rng() % 64) / 16.0f; break;
                }
                const std::uint64_t c = cell(value, static_cast<std::uint32_t>(rng() % 1000));
                open.push(c);
                want.push_back(c);
            }
            if (!want.empty() && rng() % 3 != 0) {
                const auto lowest = std::min_element(want.begin(), want.end());
                ASSERT_FALSE(open.empty());
                const std::uint64_t got = open.popLowest();
                ASSERT_EQ(got, *lowest) << "round " << round << " step " << step;
                std::uint32_t bits = static_cast<std::uint32_t>(got >> 32);
                std::memcpy(&base, &bits, sizeof base);
                want.erase(lowest);
            }
            EXPECT_EQ(open.empty(), want.empty());
        }
        std::sort(want.begin(), want.end());
        for (const std::uint64_t c : want) ASSERT_EQ(open.popLowest(), c) << "round " << round;
        EXPECT_TRUE(open.empty());
    }
}

}  // namespace
}  // namespace gw::test
