// How long the computer players take for one decision, on one core: every
// decision of whole expert-versus-classic games is timed, and the mean, the
// 99th percentile and the longest are reported for each player.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "rules/ExpertPlayer.h"

namespace {

struct Times {
  std::vector<double> expert, classic;
};

// Plays `games` whole games, the expert on alternate seats, timing each choice.
Times timeDecisions(int games) {
  Times times;
  // One round object with a fixed seed serves all games, so the random state runs on from game to
  // game instead of starting again with each.
  rules::Round round(rules::Random(2024));
  for (int seat = 0; seat < rules::Round::kSeats; ++seat) round.setEvaluation(seat, rules::EvalMode::Grouped);
  for (int game = 0; game < games; ++game) {
    const int expertSeat = game % 2;
    round.newGame();
    for (int number = 1;; ++number) {
      round.newRound();
      round.shuffle();
      round.beginDeal(number);
      round.dealAll();
      // Odd rounds start with seat 0, even rounds with seat 1.
      round.startPlay(number % 2 == 1 ? 0 : 1);
      while (!round.isOver()) {
        const int seat = round.turn();
        const bool expert = seat == expertSeat;
        const auto start = std::chrono::steady_clock::now();
        const rules::Move move = rules::chooseComputerMove(
            round, seat, expert ? rules::ComputerLevel::Expert : rules::ComputerLevel::Classic, uint64_t(game));
        // The clock stops before the sample is stored and the move applied, so only the choice
        // itself is measured.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (expert ? times.expert : times.classic).push_back(ms);
        // A refused move leaves only the play loop, with its time already stored; the test below
        // then decides whether the game goes on.
        if (!round.apply(move).ok()) break;
      }
      // Tested after the round is played, so a game that never reports its end stops after round
      // 201.
      if (round.outcome().gameOver || number > 200) break;
    }
  }
  return times;
}

void report(benchmark::State& state, const char* name, std::vector<double> ms) {
  // An empty list gets no counters. The return also keeps size() - 1 from wrapping round and
  // back() from reading an empty vector.
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double t : ms) sum += t;
  const std::string prefix = name;
  state.counters[prefix + "_mean_ms"] = sum / double(ms.size());
  // The list is sorted by now. With 150 samples, 148.5 is cut to index 148, the 149th smallest.
  state.counters[prefix + "_p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
  state.counters[prefix + "_max_ms"] = ms.back();
}

}  // namespace

static void BM_DecisionTimes(benchmark::State& state) {
  Times all;
  for (auto _ : state) {
    Times times = timeDecisions(int(state.range(0)));
    all.expert.insert(all.expert.end(), times.expert.begin(), times.expert.end());
    all.classic.insert(all.classic.end(), times.classic.begin(), times.classic.end());
  }
  // Reported once after the loop, so the percentiles come from the samples of all iterations
  // together.
  report(state, "expert", all.expert);
  report(state, "classic", all.classic);
  state.counters["decisions"] = double(all.expert.size() + all.classic.size());
}
BENCHMARK(BM_DecisionTimes)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);
