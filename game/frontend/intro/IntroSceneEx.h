#pragma once
// The main menu's play side: the stakes and their selection window, starting
// a game with its coin check, the private-table buttons and the statistics
// panel.
//
// Online play and private tables need the room service. One on this machine
// (the embedded default) is reached without a route to the outside; any
// other needs the network, and without it their buttons answer with the
// no-connection dialog.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "localization/LanguageChangedEvent.h"
#include "services/GameConsts.h"

namespace game::frontend {

class IntroScreenUIController;

class IntroSceneEx : public engine::Component {
 public:
  static constexpr size_t kRoomCodeLength = 4;

  engine::Ref<IntroScreenUIController> uiController;
  // Loads "GameScene" alone and "GameSceneHUD" on top; set by the scene builder.
  std::function<void()> loadGameScenes;
  // Whether the room service runs on this machine; set by the scene builder.
  bool roomServiceIsLocal = false;
  // The stakes the bet selection window offers.
  std::vector<int> betAmounts{100, 250, 500, 1000, 2500, 5000};

  engine::Ref<engine::ui::Text> onlineBetLabel, privateBetLabel;
  engine::Ref<engine::ui::Text> gamesPlayedLabel, gamesWonLabel, winPercentLabel, rankLabel;

  void onChangeBetTap(PlayMode mode);
  void onChooseBetAmount(int val);
  void loadGameSceneEx(PlayMode mode);
  void onPlayWithFriends();
  void onCreatePrivateRoom();
  void onJoinPrivateRoom();
  void LoadGameSceneEx(const engine::ui::InputField& field);
  void updatePlayerStats();
  void refreshBetLabels();

 protected:
  // The stakes' captions and the win rate are written by code, not by
  // localized labels, so they follow a change of language while enabled.
  void onEnable() override;
  void onDisable() override;

 private:
  // The connection test of the online modes; tells the player when it fails.
  bool canReachRelay();
  void showNotEnoughCoins(int minimum);
  void startGame();

  localization::LanguageChangedEvent::Id mLanguageListener = 0;
};

}  // namespace game::frontend
