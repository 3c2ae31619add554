#pragma once
// What the player sees and hears of a match on this table: the match
// controller talks to its widgets through this view, and to the HUD, the
// dialogs and the sounds through it too.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/MatchView.h"
#include "scenes/SeatProfile.h"
#include "scenes/TableWidgets.h"
#include "scenes/UiKit.h"

namespace match {
class GameScene;
}

namespace scenes {

class GameSceneUIController;

class TableView : public engine::Component, public match::MatchView {
 public:
  // --- widgets, filled by the scene builder
  engine::ui::Image* mBgImage = nullptr;
  engine::Node* mStockPile = nullptr;
  engine::ui::Text* mCounterText = nullptr;
  Glow* mDeckGlowAnim = nullptr;
  Glow* mDiscardPileGlowAnim = nullptr;
  kit::TableButton* mKnockButton = nullptr;
  kit::TableButton* mPassButton = nullptr;
  kit::TableButton* mSortButton = nullptr;
  // The line under the opponent's seat telling its last move.
  engine::Node* mMoveLine = nullptr;
  engine::ui::Text* mMoveLineText = nullptr;
  engine::Node* mOppntDeadWoodSumObj = nullptr;
  engine::ui::Text* mKnockSumCounterText = nullptr;
  engine::Node* mKnockAnimation = nullptr;
  engine::Node* mOverlayCanvas = nullptr;
  engine::ui::Text* mProgressText = nullptr;
  engine::Node* mProfileCanvas = nullptr;
  engine::ui::Text* mTurnHint = nullptr;
  std::array<Profile*, 2> mPlayerProfiles{};
  match::GameScene* table = nullptr;
  int mBackground = -1;
  // Objects the scene's widgets share with the table (its factory, the
  // controller's address); released with the scene.
  std::vector<std::shared_ptr<void>> keepAlive;

  // --- match::MatchView
  std::string localize(localization::LKeys key) override;
  void setBackground(int index) override;
  void setStockCountText(const std::string& text) override;
  void showStock(bool shown) override;
  void showDeckGlow(bool shown) override;
  void showDiscardPileGlow(bool shown) override;
  void showKnockButton(bool shown, const std::string& caption) override;
  void showPassButton(bool shown) override;
  void showSortButton(bool shown) override;
  void showSeatCaption(int seat, localization::LKeys caption) override;
  void showMoveLine(int seat, const std::string& text, float seconds) override;
  void hideMoveLine() override;
  const std::string& moveLineText() const;
  bool moveLineShown() const;
  void setDeadwoodSum(int sum) override;
  void showDeadwoodSum(bool shown) override;
  void showTurnIndicator(int seat) override;
  void playKnockAnimation() override;
  void showProfileCanvas(bool shown) override;
  void showSeatStatus(int seat, const std::string& text, float seconds) override;
  rules::SeatView* seatView(int seat) override;
  void showProgressOverlay(const std::string& text) override;
  void hideOverlay() override;
  void showToast(const std::string& text, float seconds) override;
  void showMessage(const std::string& title, const std::string& text, const std::string& button,
                   std::function<void()> onClose) override;
  void showChoice(const std::string& title, const std::string& text, const std::string& yes, const std::string& no,
                  std::function<void()> onYes, std::function<void()> onNo) override;
  void closeDialogs() override;
  // The desktop has no share sheet: the invitation goes to the clipboard.
  void shareText(const std::string& subject, const std::string& text) override;
  void playSound(game::AudioClips clip, bool replace) override;
  void updateRound(int round) override;
  void updatePoints(int pointsYou, int pointsOppnt) override;
  void updateBetAmount(int totalBet, bool animate) override;
  void showChatButton() override;
  void hideChatWindow() override;
  void showGamePlayScreen() override;
  bool showResultScreen(int round) override;
  void resetResultItems() override;
  void showNewGameOffer(bool affordable) override;
  void reloadGameScene() override;
  void returnToMainMenu() override;

  // Read back by tests and the HUD.
  int deadwoodShown() const { return mDeadwood; }
  const std::string& knockCaption() const;
  bool knockShown() const;
  bool passShown() const;

 protected:
  void lateUpdate() override;

 private:
  GameSceneUIController* hud() const;
  int mDeadwood = 0;
};

}  // namespace scenes
