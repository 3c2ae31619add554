#include "scenes/PersistentManagers.h"

#include "audio/SoundManager.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameManager.h"
#include "scenes/TableSounds.h"
#include "services/AdsManager.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"

namespace scenes {

namespace {

template <class Manager>
void ensure(engine::World& world, const char* name) {
  if (!Manager::instance) world.createNode(name).template addComponent<Manager>();
}

}  // namespace

void ensurePersistentManagers(engine::World& world) {
  ensure<match::GameManager>(world, "GameManager");
  ensure<game::audio::SoundManager>(world, "SoundManager");
  TableSounds::routeCoinJingle();
  ensure<game::BackendManager>(world, "BackendManager");
  ensure<game::FacebookManager>(world, "FacebookManager");
  ensure<game::AdsManager>(world, "AdsManager");
}

}  // namespace scenes
