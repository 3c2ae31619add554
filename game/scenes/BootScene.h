#pragma once
// The boot scene: a moment of the game's title, then the intro scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace scenes {

// Loads "IntroScene" loadDelay seconds after it is created.
class UIBootScene : public engine::Component {
 public:
  float loadDelay = 1.0f;

 protected:
  void awake() override;
};

// Shows "V " and the application version on its node's label, when enabled.
class VersionUpdater : public engine::Component {
 public:
  std::string applicationVersion;

 protected:
  void onEnable() override;
};

}  // namespace scenes
