#pragma once
// Static application state: reachability and the player's level.
namespace engine {
class Reachability;
}

namespace game {

class Game {
 public:
  static void setReachability(const engine::Reachability* reachability);
  // Anything but "not reachable"; without a reachability service, not reachable.
  static bool isConnectedToInternet();

  // Every skin lookup uses skin 0.
  static inline bool useGameSkinCleaner = false;
  // Styled widgets apply their style again whenever asked while the game runs.
  static inline bool modifyUIWhilePlaying = false;

  static inline int curLevel = 0;
  static inline int prevLevel = 0;  // 0: not yet known
  static inline float normalizedXP = 0.0f;

  // The first point of level n: going from L to L+1 costs 50 + 25 L points.
  static long long levelStart(int level) { return 25LL * level * (level + 3) / 2; }
  static int FindMyLevel(int xp, int& levelMin, int& nextLevelMax);

  template <class Callback>
  static void GetPlayerLevel(Callback callback);
  static void GetPlayerLevel();

  // Back to the start values; for tests.
  static void reset();

 private:
  // Returns didLevelup.
  static bool computeLevel();
};

template <class Callback>
void Game::GetPlayerLevel(Callback callback) {
  bool didLevelup = computeLevel();
  callback(curLevel, normalizedXP, didLevelup);
}

}  // namespace game
