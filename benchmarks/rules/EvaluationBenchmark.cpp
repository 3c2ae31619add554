// Hand evaluations of ten- and eleven-card hands per second on one core:
// the readings the expert player's guesses run on thousands of times per
// decision, and the card-list grouping of the classic player for contrast.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rules/CardMask.h"
#include "rules/Deck.h"
#include "rules/Player.h"

namespace {

std::vector<rules::CardMask> randomHands(size_t count) {
  std::mt19937_64 random(99);
  std::vector<int> pack;
  for (int suit = 0; suit < rules::kSuits; ++suit)
    for (int rank = 1; rank <= 13; ++rank) pack.push_back(rules::cardBit(suit, rank));
  std::vector<rules::CardMask> hands;
  for (size_t i = 0; i < count; ++i) {
    std::shuffle(pack.begin(), pack.end(), random);
    rules::CardMask hand = 0;
    for (size_t k = 0; k < 10 + i % 2; ++k) hand |= rules::bitMask(pack[k]);
    hands.push_back(hand);
  }
  return hands;
}

const std::vector<rules::CardMask>& hands() {
  static const std::vector<rules::CardMask> all = randomHands(4096);
  return all;
}

void evaluationsPerSecond(benchmark::State& state) {
  state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

// The rules' reading of a computer's seat (runs first, then sets).
static void BM_GroupedEvaluation(benchmark::State& state) {
  const std::vector<rules::CardMask>& all = hands();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rules::groupedDeadwood(all[i++ & 4095]));
  evaluationsPerSecond(state);
}
BENCHMARK(BM_GroupedEvaluation)->MinTime(1.0);

// The least deadwood over every choice of melds.
static void BM_BestEvaluation(benchmark::State& state) {
  const std::vector<rules::CardMask>& all = hands();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(rules::bestDeadwood(all[i++ & 4095]));
  evaluationsPerSecond(state);
}
BENCHMARK(BM_BestEvaluation)->MinTime(1.0);

// Player::groupCards over card objects, melds and deadwood lists included.
static void BM_GroupCardsOfASeat(benchmark::State& state) {
  rules::Deck deck(rules::Random(1));
  std::vector<std::unique_ptr<rules::Card>> owned;
  std::vector<rules::Player> seats;
  for (size_t h = 0; h < 256; ++h) {
    rules::Player seat;
    for (rules::CardMask left = hands()[h]; left; left &= left - 1) {
      owned.push_back(deck.createCard(rules::cardStringOfBit(rules::lowestBit(left))));
      seat.addCard(owned.back().get(), 1);
    }
    seats.push_back(std::move(seat));
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(seats[i++ & 255].groupCards());
  evaluationsPerSecond(state);
}
BENCHMARK(BM_GroupCardsOfASeat)->MinTime(1.0);
