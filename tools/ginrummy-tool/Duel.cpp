/*
 * Plays a batch of games on several threads and adds up the results for each side. A worker builds
 * its own two players and one GamePlayer, then takes game numbers from a shared counter until they
 * run out. A finished game goes into its own slot of a presized vector, so storing it needs no
 * lock; decision times are gathered per worker and merged under a mutex. The totals are summed
 * only after the pool has joined, in game order.
 */
#include "Duel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace tool {

using rules::Round;

namespace {

// One game's figures, kept per game so that the sum does not depend on which
// thread played which game.
struct GameRecord {
  int winnerSide = -1;  // 0 = a, 1 = b, -1 undecided
  int64_t rounds = 0, drawnRounds = 0;
  // Indexed by side, not by seat, because the sides change seats from game to game.
  std::array<int64_t, 2> points{}, knocks{}, gins{}, bigGins{}, undercuts{}, forfeits{};
  std::string error;
};

// Plays one game after another with the same two players. It borrows the players, the options and
// the time lists, so all of them must outlive it.
class GamePlayer {
 public:
  GamePlayer(DuelPlayer& a, DuelPlayer& b, const DuelOptions& options, std::array<std::vector<float>, 2>& times)
      : mSides{&a, &b}, mOptions(options), mTimes(times) {}

  // A finished game leaves its winner in winnerSeat, a forfeit fills record.error as well, and a
  // stop at either limit leaves winnerSeat at -1.
  GameRecord play(int64_t index) {
    GameRecord record;
    // Side a sits in seat 0 in even games; a pair of games shares its deals.
    const int seatOfA = int(index % 2);
    mSideOfSeat = {seatOfA == 0 ? 0 : 1, seatOfA == 0 ? 1 : 0};
    // The halved index gives both games of a pair the same deck seed: games 6 and 7 both mix in 3.
    Round round(rules::Random(rules::mixBits(mOptions.seed ^ rules::mixBits(uint64_t(index / 2)))));
    for (int seat = 0; seat < Round::kSeats; ++seat) {
      round.seat(seat).mIsAI = true;
      round.setEvaluation(seat, rules::EvalMode::Grouped);
    }
    round.newGame();
    // Unlike the deck seed, the salt differs between the games of a pair and between the sides:
    // with seed 1, game 3 gives side a 7 and side b 8 before mixing.
    for (int seat = 0; seat < Round::kSeats; ++seat)
      player(seat).beginGame(seat,
                             rules::mixBits(mOptions.seed + uint64_t(index) * 2 + uint64_t(mSideOfSeat[size_t(seat)])));

    int winnerSeat = -1;
    bool stopped = false;
    for (int number = 1; number <= mOptions.maxRounds && !stopped; ++number) {
      ++record.rounds;
      round.newRound();
      round.shuffle();
      round.beginDeal(number);
      round.dealAll();
      round.startPlay(number % 2 == 1 ? 0 : 1);
      for (int seat = 0; seat < Round::kSeats; ++seat) player(seat).beginRound(round);
      // Holds the seat to move while its move is chosen and applied, and goes back to -1 once the
      // move went through. After a failure it therefore names the seat that forfeits.
      int forfeitedSeat = -1;
      for (int moves = 0; !round.isOver(); ++moves) {
        // With a limit of 400, moves 0 to 399 are played. A pass counts as a move, and so do a
        // knock and the discard that follows it.
        if (moves == mOptions.maxMovesPerRound) {
          stopped = true;
          break;
        }
        forfeitedSeat = round.turn();
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        std::optional<rules::Move> move = player(forfeitedSeat).choose(round, error);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        mTimes[size_t(mSideOfSeat[size_t(forfeitedSeat)])].push_back(float(ms));
        if (!move) {
          record.error = error;
          break;
        }
        if (move->seat != forfeitedSeat) move->seat = forfeitedSeat;
        rules::MoveResult result = round.apply(*move);
        if (!result.ok()) {
          record.error = std::string("an illegal move: ") + rules::refusalName(result.refusal);
          break;
        }
        // Both players hear of the move, the one that made it included; an engine learns only here
        // that its answer took effect.
        for (int seat = 0; seat < Round::kSeats; ++seat) player(seat).seen(round, result.events);
        forfeitedSeat = -1;
      }
      if (!record.error.empty()) {
        const int side = mSideOfSeat[size_t(forfeitedSeat)];
        ++record.forfeits[size_t(side)];
        record.error = std::string(side == 0 ? "a" : "b") + ": " + record.error;
        // A forfeit gives the game to the other seat whatever the points are.
        winnerSeat = 1 - forfeitedSeat;
        for (int seat = 0; seat < Round::kSeats; ++seat) player(seat).abandonGame(winnerSeat);
        break;
      }
      if (stopped) break;
      // Only rounds played to their end are counted here; one cut off by a forfeit or the move
      // limit still adds to record.rounds.
      countRound(round, record);
      for (int seat = 0; seat < Round::kSeats; ++seat) player(seat).endRound(round);
      if (round.outcome().gameOver) {
        winnerSeat = round.outcome().gameWinnerSeat;
        break;
      }
    }
    for (int seat = 0; seat < Round::kSeats; ++seat) {
      record.points[size_t(mSideOfSeat[size_t(seat)])] = round.seat(seat).getTotalPoints();
      // After a forfeit the players have already had abandonGame, so they get one closing call or
      // the other, not both.
      if (record.error.empty()) player(seat).endGame(round, winnerSeat);
    }
    record.winnerSide = winnerSeat < 0 ? -1 : mSideOfSeat[size_t(winnerSeat)];
    return record;
  }

 private:
  DuelPlayer& player(int seat) { return *mSides[size_t(mSideOfSeat[size_t(seat)])]; }

  void countRound(const Round& round, GameRecord& record) const {
    const rules::RoundOutcome& outcome = round.outcome();
    if (outcome.drawn) {
      ++record.drawnRounds;
      return;
    }
    if (outcome.knockerSeat < 0) return;
    const size_t knocker = size_t(mSideOfSeat[size_t(outcome.knockerSeat)]);
    // An undercut round counts twice: as a knock for the knocker and as an undercut for the
    // defender.
    ++record.knocks[knocker];
    switch (outcome.score.bonus) {
      case rules::RoundBonus::Gin: ++record.gins[knocker]; break;
      case rules::RoundBonus::BigGin: ++record.bigGins[knocker]; break;
      case rules::RoundBonus::Undercut: ++record.undercuts[1 - knocker]; break;
      case rules::RoundBonus::None: break;
    }
  }

  std::array<DuelPlayer*, 2> mSides;
  std::array<int, 2> mSideOfSeat{0, 1};
  const DuelOptions& mOptions;
  std::array<std::vector<float>, 2>& mTimes;
};

void addTimes(SideFigures& side, std::vector<float>& times) {
  side.decisions = int64_t(times.size());
  if (times.empty()) return;
  double sum = 0;
  for (float t : times) sum += t;
  side.meanDecisionMs = sum / double(times.size());
  // Nearest rank as a zero-based index: 250 times give ceil(247.5) - 1 = 247, and a single time
  // gives 0.
  const size_t at = std::min(times.size() - 1, size_t(std::ceil(0.99 * double(times.size()))) - 1);
  // Puts just the wanted element in its sorted place, which is cheaper than a full sort; the order
  // of the list is lost.
  std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(at), times.end());
  side.p99DecisionMs = times[at];
  side.maxDecisionMs = *std::max_element(times.begin(), times.end());
}

}  // namespace

DuelFigures runDuel(const PlayerFactory& a, const PlayerFactory& b, const DuelOptions& options) {
  const int64_t games = std::max<int64_t>(0, options.games);
  // There is no more than one thread per game, and at least one even without games: 3 games with 8
  // threads asked for run on 3.
  const int threads = int(std::clamp<int64_t>(options.threads, 1, std::max<int64_t>(1, games)));
  std::vector<GameRecord> records(static_cast<size_t>(games));
  std::array<std::vector<float>, 2> times;
  std::atomic<int64_t> next{0};
  std::mutex merge;

  const auto work = [&] {
    std::unique_ptr<DuelPlayer> sideA = a(), sideB = b();
    std::array<std::vector<float>, 2> mine;
    GamePlayer table(*sideA, *sideB, options, mine);
    for (int64_t index = next++; index < games; index = next++) records[size_t(index)] = table.play(index);
    std::lock_guard<std::mutex> lock(merge);
    for (size_t side = 0; side < 2; ++side) times[side].insert(times[side].end(), mine[side].begin(), mine[side].end());
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) pool.emplace_back(work);
  // The calling thread works too, which is why the pool holds one thread fewer.
  work();
  for (std::thread& thread : pool) thread.join();

  DuelFigures figures;
  figures.games = games;
  for (const GameRecord& record : records) {
    if (record.winnerSide < 0)
      ++figures.undecided;
    else
      ++figures.sides[size_t(record.winnerSide)].wins;
    figures.rounds += record.rounds;
    figures.drawnRounds += record.drawnRounds;
    for (size_t side = 0; side < 2; ++side) {
      SideFigures& s = figures.sides[side];
      s.points += record.points[side];
      s.knocks += record.knocks[side];
      s.gins += record.gins[side];
      s.bigGins += record.bigGins[side];
      s.undercuts += record.undercuts[side];
      s.forfeits += record.forfeits[side];
    }
    if (!record.error.empty() && figures.errors.size() < 10) figures.errors.push_back(record.error);
  }
  for (size_t side = 0; side < 2; ++side) addTimes(figures.sides[side], times[side]);
  return figures;
}

std::array<double, 2> winInterval(int64_t wins, int64_t games) {
  // Without games nothing is known of the rate, so the interval is the whole range; this also
  // avoids dividing by zero.
  if (games <= 0) return {0.0, 1.0};
  const double z = 1.959963984540054, n = double(games), p = double(wins) / n;
  // 50 wins in 100 games give a centre of 0.5 and a half width of about 0.096, so roughly 0.404 to
  // 0.596. With 10 of 10 the interval is still about 0.72 to 1, not a single point.
  const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

}  // namespace tool
