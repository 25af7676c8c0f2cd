// The computer's turns on large built maps: the turn analysis and every unit's choice
// (scheduled delays, walking and animation are not part of it). Square maps of mixed terrain
// of 64, 128 and 256 tiles with 10, 30 or 100 units a side at opposite ends, so that most units
// have nothing in reach and pick a distant target among the enemy units and several neutral
// and enemy buildings; from 128 tiles on, two long cliff walls stand across the field.
// Cold: the first turn of a battle just started (nothing looked up yet). Warm: a later turn.
#include <benchmark/benchmark.h>

#include <memory>

#include "ai/AIPlayer.h"
#include "platform/Log.h"
#include "session/SideDrivers.h"
#include "tests/map/MapBuilder.h"

namespace {

using gw::Ownner;
using gw::Vector3Int;
using gw::test::MapBuilder;
using TT = gw::LevelMap::TerrainType;
using Base = gw::BuildingModel::Base;

struct BigBattle {
    MapBuilder b;
    gw::AIPlayer* ai = nullptr;

    BigBattle(int n, int units) : b((gw::installSideDrivers(), n), n, -n / 2, -n / 2) {
        const int half = n / 2;
        const TT pattern[] = {TT::Land, TT::Grass, TT::Tree, TT::Land, TT::DirtRoad, TT::Mountain, TT::Land};
        for (int x = -half; x < half; ++x)
            for (int y = -half; y < half; ++y)
                b.terrain({x, y, 0}, pattern[static_cast<size_t>((x * 7 + y * 3) & 0xff) % 7]);
        if (n > 64)
            for (int x = -half / 2; x < half / 2; ++x) {
                b.terrain({x, half / 2, 0}, TT::cliff);
                b.terrain({x, -half / 2, 0}, TT::cliff);
            }
        const char* mix[] = {"100004", "100013", "100011", "100006", "100003", "100008"};
        const int spacing = (n - 4) / 10;
        for (int i = 0; i < units; ++i) {
            const int x = -half + 2 + (i % 10) * spacing, row = i / 10;
            b.unit(mix[i % 6], Ownner::Enemy, {x, half - 4 - row * 2, 0});
            b.unit(mix[(i + 3) % 6], Ownner::Friendly, {x + 1, -half + 4 + row * 2, 0});
        }
        // Distant targets: neutral villages across the middle, the enemy's castle and arsenal.
        for (int i = 0; i < 6; ++i)
            b.building("110005", Base::village, Ownner::None, {-half + 7 + i * (n - 14) / 5, (i % 2) * 4 - 2, 0});
        b.building("110001", Base::castle, Ownner::Friendly, {0, -half + 1, 0});
        b.building("110002", Base::arsenal, Ownner::Friendly, {4, -half + 1, 0});
        b.building("110001", Base::castle, Ownner::Enemy, {0, half - 1, 0});
        b.start();
        ai = static_cast<gw::AIPlayer*>(gw::GameManager::Instance().getPlayer(Ownner::Enemy));
    }

    // One turn's thinking: the analysis, then each unit's choice; the number of units.
    size_t turn() {
        ai->initGlobalState();
        std::vector<gw::WarActor*> queue = ai->_actorsOrderQueue;
        for (gw::WarActor* u : queue) ai->processOne(u);
        gw::SceneObject::sweepDestroyed(*b.map);  // the end of a frame: markers go
        return queue.size();
    }
};

void perUnit(benchmark::State& state, size_t units) {
    state.counters["units"] = static_cast<double>(units);
    state.counters["perUnit"] = benchmark::Counter(static_cast<double>(state.iterations() * units),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A later turn: the same battle thought over again and again.
void BM_ComputerTurnWarm(benchmark::State& state) {
    gw::Log::setQuiet(true);
    BigBattle battle(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    battle.turn();
    size_t units = 0;
    for (auto _ : state) {
        units = battle.turn();
        benchmark::ClobberMemory();
    }
    perUnit(state, units);
}

// The first turn of a battle: a new battle is built (untimed) for every turn.
void BM_ComputerTurnCold(benchmark::State& state) {
    gw::Log::setQuiet(true);
    size_t units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<BigBattle>(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
        state.ResumeTiming();
        units = battle->turn();
        benchmark::ClobberMemory();
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
    perUnit(state, units);
}

void turnCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"tiles", "units"});
    for (int n : {64, 128, 256})
        for (int units : {10, 30, 100}) b->Args({n, units});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ComputerTurnCold)->Apply(turnCases);
BENCHMARK(BM_ComputerTurnWarm)->Apply(turnCases);

// The analysis alone (every actor's range marking, the threat map and the counter needs).
void BM_TurnAnalysis(benchmark::State& state) {
    gw::Log::setQuiet(true);
    BigBattle battle(64, 30);
    for (auto _ : state) {
        battle.ai->initGlobalState();
        gw::SceneObject::sweepDestroyed(*battle.b.map);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TurnAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
