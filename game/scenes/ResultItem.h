#pragma once
// One row of the result panel: a seat's avatar and name, its melds and its
// deadwood as small cards, the round's points, the game total, the bonus
// caption, and the knock and winner marks.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rules/Card.h"
#include "rules/Round.h"

namespace match {
class GameScene;
}

namespace scenes {

class ResultItem : public engine::Component {
 public:
  static constexpr float kCardScale = 0.7f;

  engine::ui::Image* mAvatar = nullptr;
  engine::ui::Text* mName = nullptr;
  engine::Node* mMeldTarget = nullptr;
  engine::Node* mDeadwoodTarget = nullptr;
  engine::Vec3 mDeadwoodTargetsPos{};
  engine::ui::Text* mRoundPointsText = nullptr;
  engine::ui::Text* mTotalPointsText = nullptr;
  engine::Node* mBonus = nullptr;
  engine::ui::Text* mBonusPointsText = nullptr;
  engine::Node* mKnockIndicator = nullptr;
  engine::Node* mWinnerTag = nullptr;
  engine::Node* mWinAnim = nullptr;
  float lastMeldCardPos = 0.0f;
  // The table that owns the cards shown here.
  match::GameScene* table = nullptr;

  void reset();
  // Moves `cards` into the meld or the deadwood container, face up, at
  // x = 40 i (25 i from 15 cards on); over 0.5 s with `animate`.
  void arrangeCards(const rules::CardList& cards, bool isMeld, bool animate);
  void setWinner();
  void showBonusPoints(bool isBigGin, bool isGin, bool isUnderCut);
  void hideBonusPoints();
  // The knocker's badge: "Knock", or the gin or big gin it made.
  void showKnockIndicator(rules::RoundEnd end = rules::RoundEnd::Knock);

  const std::string& bonusText() const;
  const std::string& knockText() const;
  bool bonusShown() const;
  bool winnerShown() const;

 protected:
  void update() override;

 private:
  float mWinPhase = 0.0f;
};

}  // namespace scenes
