/*
 * Sets up chat for online mode: a persistent ChatManager node and, with it, the social overlay.
 * While a ChatManager instance exists, further calls do nothing, so neither is built twice.
 */
#include "scenes/ChatConnection.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameSkins.h"
#include "online/ChatManager.h"
#include "scenes/SocialOverlay.h"
#include "scenes/TableSounds.h"
#include "services/ServiceHooks.h"

namespace scenes {

namespace {

// An unreadable configuration falls back to version 1.
int configuredGameVersion() {
  try {
    return game::config::GameSkinData::gameSkin().currentGameData().gameVersion;
  } catch (const game::config::ConfigError&) {
    return 1;
  }
}

}  // namespace

void connectChat(engine::World& world) {
  if (online::ChatManager::instance) return;
  if (game::ServiceHooks::get().gameMode() != game::GameMode::Online) return;
  engine::Node& node = world.createNode("ChatManager");
  // Keeps the manager's node when scenes change.
  node.setPersistent();
  auto& chat = node.addComponent<online::ChatManager>();
  chat.gameVersion = configuredGameVersion();
  chat.playMessagePing = [] { TableSounds::playEffect(game::AudioClips::MessagePing, false); };
  buildSocialOverlay(world);
}

}  // namespace scenes
