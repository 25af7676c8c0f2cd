// Whole computer-against-computer battles of campaign levels, headless as the simulator plays
// them (20 turn changes, seed 1): the level is loaded, played and closed for every battle. The
// rate is battles a second on one core.
#include <benchmark/benchmark.h>

#include "battle/GameManager.h"
#include "frontend/panels/BattleUi.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "session/BattleSession.h"
#include "tools/sim/Battle.h"

namespace {

void BM_Battle(benchmark::State& state) {
    gw::Log::setQuiet(true);
    gw::Animator::setPicturesShown(false);  // as the simulator plays
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        gw::BattleSession session;
        gw::BattleSession::Options opts;
        opts.personPlaysFriendly = false;
        opts.seed = 1;
        opts.level = level;
        if (auto err = session.open(gw::BattleSession::levelPath(level), opts)) {
            state.SkipWithError(err->message().c_str());
            break;
        }
        auto ui = gw::headlessInterface();
        gw::GameManager::Instance()._currentPlayIdx = level;
        const gw::ComputerPlay play = gw::playComputerBattle(session, 20, false);
        benchmark::DoNotOptimize(play.startRound);
        session.close();
    }
    state.counters["battlesPerSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Battle)->ArgName("level")->Arg(1)->Arg(2)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
