// Game::DecryptAdID: the configuration's advertising unit identifiers,
// deciphered with the deployment's pass phrase and salt.
#include <optional>

#include "ads/AdIdCipher.h"
#include "engine/core/Log.h"
#include "services/Game.h"

namespace game {

std::string Game::DecryptAdID(const std::string& id) {
  if (id.empty() || !didEncryptAdIDs) return id;
  std::string problem;
  const std::optional<ads::AdCipherSettings> settings = ads::loadAdCipherSettings(&problem);
  if (!settings) {
    engine::log::message("advertising unit disabled: " + problem);
    return {};
  }
  if (auto plain = ads::decryptAdId(id, *settings)) return *plain;
  engine::log::message("advertising unit disabled: its identifier does not decipher with these settings");
  return {};
}

}  // namespace game
