#pragma once
// The game-rules window and the how-to-play window with its demonstration:
// a row of cards in which two cards are dragged into place to form runs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace scenes {

class GameSceneUIController;

class HWPAnims : public engine::Component {
 public:
  engine::Node* cardsRoot = nullptr;
  std::vector<engine::Node*> mCards;  // the row in its starting order
  engine::Node* Club3 = nullptr;
  engine::Node* Heart5 = nullptr;
  engine::Node* pointer1 = nullptr;
  engine::Node* pointer2 = nullptr;
  engine::Node* colorSet1 = nullptr;
  engine::Node* colorSet2 = nullptr;
  int cycles() const { return mCycles; }

  // The row laid out in its current child order, each card moving 0.3 s.
  void layout();

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Routine cycle();
  void slideTo(engine::Node* card, int childIndex, engine::Node* pointer, engine::Node* highlight);
  void reset();
  int mCycles = 0;
  bool mRunning = false;
};

// Both windows under `parent`; they register with the controller.
void buildGameRulesWindow(engine::Node& parent, GameSceneUIController& hud);
void buildHowToPlayWindow(engine::Node& parent, GameSceneUIController& hud);

}  // namespace scenes
