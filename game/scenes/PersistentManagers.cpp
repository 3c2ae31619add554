/*
 * Creates the long-lived managers on nodes of their own, skipping those that already have an
 * instance, so a repeated call makes no second copy. The backend and social managers are made
 * before the backend and chat connections are set up.
 */
#include "scenes/PersistentManagers.h"

#include <string>
#include <utility>

#include "audio/SoundManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameSkins.h"
#include "match/GameManager.h"
#include "scenes/BackendConnection.h"
#include "scenes/ChatConnection.h"
#include "scenes/TableSounds.h"
#include "services/AdsManager.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"

namespace scenes {

namespace {

// Relies on the manager setting its static `instance` when it is added. When one exists, the
// arguments are ignored.
template <class Manager, class... Args>
void ensure(engine::World& world, const char* name, Args&&... args) {
  if (!Manager::instance) world.createNode(name).template addComponent<Manager>(std::forward<Args>(args)...);
}

// The current skin's music; none when the configuration cannot be read (the
// start of the game reports a broken configuration).
std::string skinMusicClip() {
  try {
    return game::config::GameSkinData::gameSkin().currentGameData().backgroundMusicClip;
  } catch (const game::config::ConfigError&) {
    return {};
  }
}

}  // namespace

void ensurePersistentManagers(engine::World& world) {
  ensure<match::GameManager>(world, "GameManager");
  game::audio::SoundManager::Settings sound;
  // The function itself is handed over, not its result, so the clip can be looked up when it is
  // needed.
  sound.backgroundMusicClip = skinMusicClip;
  ensure<game::audio::SoundManager>(world, "SoundManager", std::move(sound));
  TableSounds::routeCoinJingle();
  ensure<game::BackendManager>(world, "BackendManager");
  ensure<game::FacebookManager>(world, "FacebookManager");
  // Unlike the managers around them, these two calls run every time, outside the instance check.
  connectBackend(world);
  connectChat(world);
  ensure<game::AdsManager>(world, "AdsManager");
}

}  // namespace scenes
