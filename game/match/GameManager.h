#pragma once
// The long-lived game manager: counts the launch, switches the game's log
// off, and points the result panel across the HUD scene at the table whose
// round it shows.
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

namespace match {

class GameScene;

class GameManager : public engine::Singleton<GameManager> {
 public:
  // The game-screen HUD, registered by the HUD when it starts.
  engine::Ref<engine::Component> gameSceneUIController;
  // The table of the round just ended; gone with its scene.
  engine::Ref<GameScene> mGameComp;

 protected:
  void awakeInstance() override;
};

}  // namespace match
