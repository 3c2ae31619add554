/*
 * Fills one seat's row in the result panel by moving the table's own card nodes into it, not
 * copies. A round goes through reset, then arrangeCards once for the melds and once for the
 * deadwood, then the calls for the bonus, knock and winner marks. Widget pointers are checked
 * before use, so a row built without some of them skips those parts. While the winner's glow is
 * active, update animates it each frame.
 */
#include "scenes/ResultItem.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/Tweens.h"
#include "engine/core/World.h"
#include "match/Draggable.h"
#include "match/GameScene.h"
#include "scenes/SceneServices.h"
#include "scenes/UiKit.h"

namespace scenes {

void ResultItem::reset() {
  if (mRoundPointsText) mRoundPointsText->setText("0");
  if (mTotalPointsText) mTotalPointsText->setText("0");
  hideBonusPoints();
  for (engine::Node* mark : {mKnockIndicator, mWinnerTag, mWinAnim})
    if (mark) mark->setActive(false);
  lastMeldCardPos = 0.0f;
  for (engine::Node* container : {mMeldTarget, mDeadwoodTarget}) {
    if (!container) continue;
    for (engine::Node* child : container->children()) {
      // Tweens go first, so that none still moves a card whose node is being destroyed. These are
      // the nodes arrangeCards took from the table; they are not handed back.
      tweens().cancel(child);
      child->destroy();
    }
  }
}

void ResultItem::arrangeCards(const rules::CardList& cards, bool isMeld, bool animate) {
  if (cards.empty() || !table) return;
  engine::Node* container = isMeld ? mMeldTarget : mDeadwoodTarget;
  if (!container) return;
  // Fourteen cards span 13 * 40 = 520 units; fifteen would need 560, so they close up to 14 * 25 =
  // 350.
  const float spacing = cards.size() >= 15 ? 25.0f : 40.0f;
  for (size_t i = 0; i < cards.size(); ++i) {
    rules::Card* card = cards[i];
    engine::Node* cardNode = table->nodeOf(card);
    // A card without a node is skipped but keeps its index, which leaves a gap in the row.
    if (!cardNode) continue;
    match::CardLooks& looks = table->looks();
    if (!isMeld) looks.setHighlighted(card, false);
    looks.setFaceVisible(card, true);
    looks.of(card).inHand = false;
    cardNode->setActive(true);
    if (auto* drag = cardNode->getComponent<match::Draggable>()) drag->setEnabled(false);
    // Stops any movement the table started, which would otherwise compete with the placement
    // below.
    tweens().cancel(cardNode);
    // The parent changes before the position and scale are set, because both are local to the
    // container.
    cardNode->setParent(container, true);
    cardNode->setSiblingIndex(i);
    cardNode->setLocalRotation(0.0f);
    const engine::Vec3 to{spacing * float(i), 0.0f, 0.0f};
    if (animate) {
      tweens().scale(*cardNode, {kCardScale, kCardScale, 1.0f}, 0.5f).setEase(engine::Ease::OutCubic);
      tweens().moveLocal(*cardNode, to, 0.5f).setEase(engine::Ease::OutCubic);
    } else {
      cardNode->setLocalScale({kCardScale, kCardScale, 1.0f});
      cardNode->setLocalPosition(to);
    }
    // Holds the target x, even while the card is still moving there: ten melded cards give 360. An
    // empty list returns earlier and leaves the old value.
    if (isMeld) lastMeldCardPos = to.x;
  }
}

void ResultItem::setWinner() {
  if (mWinnerTag) {
    mWinnerTag->setActive(true);
    kit::scaleNode(*this, *mWinnerTag, 0.3f, 1.0f, 0.5f).setEase(engine::Ease::OutBounce);
  }
  if (mWinAnim) mWinAnim->setActive(true);
  mWinPhase = 0.0f;
}

// The first true flag wins, in the order big gin, gin, undercut. With none set the caption stays
// empty and the method returns without touching what is shown; hiding it is hideBonusPoints' task.
void ResultItem::showBonusPoints(bool isBigGin, bool isGin, bool isUnderCut) {
  std::string caption;
  if (isBigGin)
    caption = localize(localization::LKeys::BONUSBIGGIN).append(" +31");
  else if (isGin)
    caption = localize(localization::LKeys::BONUSGIN).append(" +25");
  else if (isUnderCut)
    caption = localize(localization::LKeys::BONUSUNDERCUT).append(" +25");
  if (caption.empty() || !mBonusPointsText || !mBonus) return;
  mBonusPointsText->setText(caption);
  mBonus->setActive(true);
  kit::scaleNode(*this, *mBonus, 1.8f, 1.0f, 0.4f).setEase(engine::Ease::OutCubic);
}

void ResultItem::hideBonusPoints() {
  if (mBonusPointsText) mBonusPointsText->setText("");
  if (mBonus) mBonus->setActive(false);
}

void ResultItem::showKnockIndicator(rules::RoundEnd end) {
  if (!mKnockIndicator) return;
  // Any end other than the two gins gets the knock colour and caption.
  const bool gin = end == rules::RoundEnd::Gin || end == rules::RoundEnd::BigGin;
  if (auto* badge = mKnockIndicator->getComponent<engine::ui::Image>())
    badge->setColor(gin ? kit::palette::goldDeep : kit::palette::knock);
  if (engine::Node* text = mKnockIndicator->findChild("Text"))
    if (auto* caption = text->getComponent<engine::ui::Text>())
      caption->setText(localize(end == rules::RoundEnd::BigGin ? localization::LKeys::BIGGIN
                                : gin                          ? localization::LKeys::GIN
                                                               : localization::LKeys::KNOCK));
  mKnockIndicator->setActive(true);
}

const std::string& ResultItem::bonusText() const {
  // Static, because the method returns a reference that must outlive the call.
  static const std::string none;
  return mBonusPointsText ? mBonusPointsText->text() : none;
}

const std::string& ResultItem::knockText() const {
  static const std::string none;
  engine::Node* text = mKnockIndicator ? mKnockIndicator->findChild("Text") : nullptr;
  auto* caption = text ? text->getComponent<engine::ui::Text>() : nullptr;
  return caption ? caption->text() : none;
}

bool ResultItem::bonusShown() const { return mBonus && mBonus->activeSelf(); }
bool ResultItem::winnerShown() const { return mWinnerTag && mWinnerTag->activeSelf(); }

void ResultItem::update() {
  // The winner's row shimmers.
  if (!mWinAnim || !mWinAnim->activeInHierarchy()) return;
  mWinPhase += time().deltaTime();
  if (auto* glow = mWinAnim->getComponent<engine::ui::Image>()) {
    // The alpha swings between 0.02 and 0.18, one cycle taking about 2.1 seconds (2 pi / 3).
    const float a = 0.10f + 0.08f * std::sin(mWinPhase * 3.0f);
    glow->setColor({1.0f, 0.8f, 0.3f, a});
  }
}

}  // namespace scenes
