#pragma once
// The result panel of a round: both hands with their melds, the layoffs
// sliding into the knocker's melds, the round's points and the totals with
// their bonuses, then the countdown to the next round, or the winner with
// the new-game offer. It only shows the outcome the table's round scored;
// the table settles coins and statistics at the same beats.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "scenes/ResultItem.h"
#include "scenes/UiKit.h"

namespace match {
class GameScene;
}

namespace scenes {

class UIGameOverPanel : public engine::Component {
 public:
  std::array<ResultItem*, 2> mResItems{};
  engine::ui::Text* mRoundText = nullptr;
  engine::ui::Text* mMatchPointsText = nullptr;
  kit::TableButton* mNewGameBtn = nullptr;
  engine::ui::Text* mNewGameNoticeText = nullptr;
  engine::Node* meldTarget = nullptr;
  engine::Node* winAnimationScreen = nullptr;
  engine::Node* looseAnimationScreen = nullptr;

  // What the panel shows while it fades in: this round's heading, neither the
  // countdown nor the button of the last display, and no rows until filled.
  void prepare(int round);
  // Starts the display of the round just ended; `won` has no effect.
  void Init(bool won, bool showNewGame, int round);
  void resetResItems();
  engine::Routine populateResultScreen();
  engine::Routine checkLayoff();
  void updateScore();
  // The finished game's offer: a new game, or the notice that the coins do
  // not cover the next stake.
  void showNewGameOffer(bool affordable);
  void onNewGameEventRecvd(int sec);

  // How many times this panel showed a round's score; for tests and tools.
  int scoredRounds() const { return mScored; }
  const std::string& noticeText() const;
  bool noticeShown() const;
  bool newGameShown() const;

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  match::GameScene* table() const;
  ResultItem* rowOf(int seat) const;

  engine::EventToken mCountdownToken;
  int mScored = 0;
};

}  // namespace scenes
