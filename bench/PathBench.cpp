// Range marking and the full-map path search on built maps; the full-map search is measured
// against the plain whole-map-scan version on maps with long detours, and as the computer runs
// it (the route only).
#include <benchmark/benchmark.h>

#include "platform/Log.h"
#include "session/SideDrivers.h"
#include "tests/map/FullMapOracle.h"
#include "tests/map/MapBuilder.h"

namespace {

using gw::Ownner;
using gw::Vector3Int;
using gw::test::MapBuilder;
using TT = gw::LevelMap::TerrainType;

// A mixed-terrain field with a few units of both sides around the marked unit.
void BM_Marking(benchmark::State& state, const char* id) {
    gw::installSideDrivers();
    MapBuilder b(64, 64, -32, -32);
    const TT pattern[] = {TT::Land, TT::Grass, TT::Tree, TT::Land, TT::Swamp, TT::Mountain, TT::DirtRoad};
    for (int x = -32; x < 32; ++x)
        for (int y = -32; y < 32; ++y) b.terrain({x, y, 0}, pattern[static_cast<size_t>((x * 7 + y * 3) & 0xff) % 7]);
    gw::WarActor* unit = b.unit(id, Ownner::Friendly, {0, 0, 0});
    b.unit("100004", Ownner::Friendly, {1, 1, 0});
    b.unit("100004", Ownner::Enemy, {3, 0, 0});
    b.unit("100013", Ownner::Enemy, {-2, 3, 0});
    b.building("110005", gw::BuildingModel::Base::village, Ownner::None, {0, -3, 0});
    gw::LevelMap& m = b.start();
    for (auto _ : state) benchmark::DoNotOptimize(m.showMoveTiles(unit, true).size());
}
BENCHMARK_CAPTURE(BM_Marking, infantry, "100004");
BENCHMARK_CAPTURE(BM_Marking, artillery, "100006");
BENCHMARK_CAPTURE(BM_Marking, tank, "100013");
BENCHMARK_CAPTURE(BM_Marking, recon, "100011");
BENCHMARK_CAPTURE(BM_Marking, rocket, "100012");

// A serpentine: walls of cliff every fourth column with the gap alternating top and bottom,
// so the route from the left edge to the right edge winds through the whole map.
struct Serpentine {
    explicit Serpentine(int n) : b((gw::installSideDrivers(), n), n) {
        for (int x = 2; x < n - 1; x += 4)
            for (int y = 0; y < n; ++y) {
                const bool gapAtTop = (x / 4) % 2 == 0;
                if (gapAtTop ? y < n - 2 : y > 1) b.terrain({x, y, 0}, TT::cliff);
            }
        unit = b.unit("100004", Ownner::Friendly, {0, 0, 0});
        target = {n - 1, 0, 0};
        b.start();
    }
    MapBuilder b;
    gw::WarActor* unit;
    Vector3Int target;
};

void BM_FullMapSearch(benchmark::State& state) {
    gw::Log::setQuiet(true);
    Serpentine s(static_cast<int>(state.range(0)));
    bool found = false;
    for (auto _ : state) found = s.b.map->initAndFindFullMapPath(s.unit, s.unit->TilePos(), s.target, 0, false);
    state.counters["found"] = found;
    state.counters["expansions"] = s.b.map->fullFindLimit() - s.b.map->_fullFindDepth;
}

// The same search as the computer runs it: the route only, the map-wide grids left alone.
void BM_FullMapRoute(benchmark::State& state) {
    gw::Log::setQuiet(true);
    Serpentine s(static_cast<int>(state.range(0)));
    bool found = false;
    for (auto _ : state) found = s.b.map->findFullMapRoute(s.unit, s.unit->TilePos(), s.target);
    state.counters["found"] = found;
    state.counters["expansions"] = s.b.map->fullFindLimit() - s.b.map->_fullFindDepth;
}

void BM_FullMapSearchOracle(benchmark::State& state) {
    gw::Log::setQuiet(true);
    Serpentine s(static_cast<int>(state.range(0)));
    gw::test::FullMapOracle oracle(*s.b.map);
    bool found = false;
    for (auto _ : state) found = oracle.initAndFindFullMapPath(s.unit, s.unit->TilePos(), s.target);
    state.counters["found"] = found;
    state.counters["expansions"] = s.b.map->fullFindLimit() - oracle.fullFindDepth;
}

BENCHMARK(BM_FullMapSearch)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullMapRoute)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullMapSearchOracle)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
