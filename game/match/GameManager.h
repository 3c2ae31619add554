#pragma once
// The long-lived game manager: counts the launch, switches the game's log
// off, and hands the finished round's seats and controller to the result
// panel across the HUD scene.
#include <vector>

#include "engine/core/Singleton.h"
#include "rules/Player.h"

namespace match {

class GameScene;

class GameManager : public engine::Singleton<GameManager> {
 public:
  // The game-screen HUD, registered by the HUD when it starts.
  engine::Component* gameSceneUIController = nullptr;
  std::vector<rules::Player>* mPlayers = nullptr;
  GameScene* mGameComp = nullptr;

 protected:
  void awakeInstance() override;
};

}  // namespace match
