// One full computer turn on a large built map: the turn analysis and every unit's choice
// (scheduled delays, walking and animation are not part of it). 64 x 64 tiles of mixed
// terrain, 30 units a side at opposite ends, so that most units have nothing in reach and
// pick a distant target among the enemy units and several neutral and enemy buildings.
#include <benchmark/benchmark.h>

#include "ai/AIPlayer.h"
#include "platform/Log.h"
#include "tests/map/MapBuilder.h"

namespace {

using gw::Ownner;
using gw::Vector3Int;
using gw::test::MapBuilder;
using TT = gw::LevelMap::TerrainType;
using Base = gw::BuildingModel::Base;

struct BigBattle {
    MapBuilder b{64, 64, -32, -32};
    gw::AIPlayer* ai = nullptr;

    BigBattle() {
        const TT pattern[] = {TT::Land, TT::Grass, TT::Tree, TT::Land, TT::DirtRoad, TT::Mountain, TT::Land};
        for (int x = -32; x < 32; ++x)
            for (int y = -32; y < 32; ++y)
                b.terrain({x, y, 0}, pattern[static_cast<size_t>((x * 7 + y * 3) & 0xff) % 7]);
        const char* mix[] = {"100004", "100013", "100011", "100006", "100003", "100008"};
        for (int i = 0; i < 30; ++i) {
            const int x = -30 + (i % 10) * 6, row = i / 10;
            b.unit(mix[i % 6], Ownner::Enemy, {x, 28 - row * 2, 0});
            b.unit(mix[(i + 3) % 6], Ownner::Friendly, {x + 1, -28 + row * 2, 0});
        }
        // Distant targets: neutral villages across the middle, the enemy's castle and arsenal.
        for (int i = 0; i < 6; ++i)
            b.building("110005", Base::village, Ownner::None, {-25 + i * 10, (i % 2) * 4 - 2, 0});
        b.building("110001", Base::castle, Ownner::Friendly, {0, -31, 0});
        b.building("110002", Base::arsenal, Ownner::Friendly, {4, -31, 0});
        b.building("110001", Base::castle, Ownner::Enemy, {0, 31, 0});
        b.start();
        ai = static_cast<gw::AIPlayer*>(gw::GameManager::Instance().getPlayer(Ownner::Enemy));
    }
};

void BM_ComputerTurn(benchmark::State& state) {
    gw::Log::setQuiet(true);
    BigBattle battle;
    size_t units = 0;
    for (auto _ : state) {
        battle.ai->initGlobalState();
        std::vector<gw::WarActor*> queue = battle.ai->_actorsOrderQueue;
        for (gw::WarActor* u : queue) battle.ai->processOne(u);
        units = queue.size();
        gw::SceneObject::sweepDestroyed(*battle.b.map);  // the end of a frame: markers go
        benchmark::ClobberMemory();
    }
    state.counters["units"] = static_cast<double>(units);
    state.counters["perUnit"] = benchmark::Counter(static_cast<double>(state.iterations() * units),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputerTurn)->Unit(benchmark::kMillisecond);

// The analysis alone (every actor's range marking, the threat map and the counter needs).
void BM_TurnAnalysis(benchmark::State& state) {
    gw::Log::setQuiet(true);
    BigBattle battle;
    for (auto _ : state) {
        battle.ai->initGlobalState();
        gw::SceneObject::sweepDestroyed(*battle.b.map);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TurnAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
