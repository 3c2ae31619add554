/*
 * Raises the stored launch count by one on waking, then disables the engine log.
 */
#include "match/GameManager.h"

#include "engine/core/Log.h"
#include "services/PlayerPreference.h"

namespace match {

void GameManager::awakeInstance() {
  game::PlayerPreference::setLaunchCount(game::PlayerPreference::launchCount() + 1);
  engine::log::setEnabled(false);
}

}  // namespace match
