#include "services/Game.h"

#include <algorithm>
#include <limits>

#include "engine/platform/Reachability.h"
#include "services/PlayerProfile.h"

namespace game {

namespace {
const engine::Reachability* gReachability = nullptr;
}

void Game::setReachability(const engine::Reachability* reachability) { gReachability = reachability; }

bool Game::isConnectedToInternet() { return gReachability && gReachability->isReachable(); }

int Game::FindMyLevel(int xp, int& levelMin, int& nextLevelMax) {
  int level = 0;
  while (levelStart(level + 1) <= xp) ++level;
  levelMin = int(levelStart(level));
  // Past the last representable level the bound stays at the largest int.
  nextLevelMax = int(std::min<long long>(levelStart(level + 1), std::numeric_limits<int>::max()));
  return level;
}

bool Game::computeLevel() {
  int xp = PlayerProfile::playerXP();
  int levelMin = 0, nextLevelMax = 0;
  curLevel = FindMyLevel(xp, levelMin, nextLevelMax);
  if (prevLevel == 0) prevLevel = curLevel;
  bool didLevelup = false;
  if (prevLevel < curLevel) {
    didLevelup = true;
    prevLevel = curLevel;
  }
  normalizedXP = float(xp - levelMin) / float(nextLevelMax - levelMin);
  return didLevelup;
}

void Game::GetPlayerLevel() { computeLevel(); }

void Game::reset() {
  useGameSkinCleaner = modifyUIWhilePlaying = false;
  curLevel = prevLevel = 0;
  normalizedXP = 0.0f;
}

}  // namespace game
