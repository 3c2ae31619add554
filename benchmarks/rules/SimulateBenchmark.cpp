// Whole classic-versus-classic games per second on one core.
#include <benchmark/benchmark.h>

#include "Simulation.h"

static void BM_SimulateGames(benchmark::State& state) {
  // Both objects outlive the loop: iterations continue one seeded sequence of games, and the ratio
  // below averages over all games of this call.
  tool::SimulationStats stats;
  tool::GameSimulator simulator(12345);
  for (auto _ : state) simulator.playGame(stats);
  state.counters["games/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rounds/game"] = double(stats.rounds) / double(stats.games);
}
BENCHMARK(BM_SimulateGames)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
