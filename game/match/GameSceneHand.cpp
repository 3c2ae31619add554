// The local hand: selection by tap, arranging by drag with the placeholder,
// sorting by suit, and the hand layout x = 60 + CARD_DISTANCE * i.
#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "match/GameScene.h"
#include "rules/BestMelds.h"
#include "services/PlayerPreference.h"

namespace match {

// Keeps three things in step: the card order in mPlayers[YOU].mCards, the sibling order of the
// nodes under mPlayerCardTarget, and the look flags. While a card is dragged, its node sits in the
// drag layer and a placeholder holds the gap in the hand, so the placeholder's sibling index is
// the place where the card will land. onBeginDrag sets mDraggingCard and the two handlers after it
// ignore other cards; dropping the card writes the gap back into the list. Sorting goes the other
// way: the model's hand is reordered first, then the nodes slide to match.
engine::Vec3 GameScene::handSlot(int index) const {
  return {60.0f + CARD_DISTANCE * float(index), 0.0f, mRefs.mPlayerTarget->localPosition().z};
}

// --- dragging ----------------------------------------------------------------

void GameScene::onBeginDrag(rules::Card* card) {
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode || mPlayers.empty() || !rules::containsCard(mPlayers[YOU].mCards, card)) return;
  engine::Node& hand = *mRefs.mPlayerCardTarget;
  engine::Node& placeholder = *mRefs.mEmptyCard;
  engine::Node& layer = *mRefs.mDragCardTarget;
  mDraggingCard = card;

  engine::Vec3 scale = cardNode->localScale();
  tweens().scale(*cardNode, {scale.x + 0.1f, scale.y + 0.1f, 1.0f}, 0.3f);
  // The index is read while the card is still a child of the hand. The placeholder then takes that
  // index, and once the card leaves for the drag layer the gap lies exactly where the card was.
  const std::size_t slot = cardNode->siblingIndex();
  placeholder.setParent(&hand, false);
  placeholder.setSiblingIndex(slot);
  placeholder.setLocalPosition(cardNode->localPosition());
  // With the layer on the hand's own position, the card's local x means the same in both. Its y
  // can then be set to 0, which brings a raised card down to the line of the hand.
  layer.setPosition(hand.position());
  cardNode->setParent(&layer, true);
  cardNode->setLocalPosition({cardNode->localPosition().x, 0.0f, 0.0f});
  placeholder.setActive(true);
  deselectSelectedCard();
  if (mPlayers[YOU].mIsCardTaken) showDiscardPileGlowAnimation(false);
}

// Moves the gap along with the pointer. The new place comes from the first child lying right of
// the dragged card; if there is none, position stays at childCount and the gap goes to the end.
void GameScene::onCardBeingDragged(rules::Card* card) {
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode || card != mDraggingCard) return;
  engine::Node& hand = *mRefs.mPlayerCardTarget;
  engine::Node& placeholder = *mRefs.mEmptyCard;
  childCount = int(hand.childCount());
  const float draggedX = cardNode->position().x;
  const int placeholderIndex = int(placeholder.siblingIndex());
  int position = childCount;
  for (int i = 0; i < childCount; ++i) {
    if (hand.child(size_t(i))->position().x <= draggedX) continue;
    // Taking the placeholder out shifts the children after it down by one. With the placeholder at
    // 3 and the first child to the right at 6, the gap belongs at 5; if that child is the
    // placeholder itself, it stays where it is.
    position = placeholderIndex < i ? i - 1 : i;
    break;
  }
  newSiblingIndex = position;
  const int handCount = int(mPlayers[YOU].mCards.size());
  if (position <= 0) {
    placeholder.setAsFirstSibling();
  } else if (position >= handCount) {
    placeholder.setAsLastSibling();
    newSiblingIndex = handCount;
  } else {
    placeholder.setSiblingIndex(size_t(position));
  }
  reAlignPlayerCards();
}

void GameScene::onCardDragComplete(rules::Card* card) {
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode || card != mDraggingCard) return;
  // The pile is tried first, while mDraggingCard is still set. A miss or a refused discard returns
  // false and falls through to the normal drop into the hand.
  if (dropOnDiscardPile(card)) return;
  rules::Player& you = mPlayers[YOU];
  putDraggedCardInHand(card);
  reAlignPlayerCards();
  deselectAllCards();
  if (you.mIsCardTaken) showDiscardPileGlowAnimation(false);
  localDeadwoodRefresh();
  if (you.mIsCardTaken) showKnockSum(true);
}

// Ends the drag for the list and the node alike. The drop index must be read before
// putPlaceholderBack takes the placeholder out of the hand, and the card's node then enters at
// that same index.
void GameScene::putDraggedCardInHand(rules::Card* card) {
  mDraggingCard = nullptr;
  const int drop = int(mRefs.mEmptyCard->siblingIndex());
  moveCardInHand(card, drop);
  putPlaceholderBack();
  if (engine::Node* cardNode = nodeOf(card)) {
    cardNode->setParent(mRefs.mPlayerCardTarget, true);
    cardNode->setSiblingIndex(size_t(drop));
    tweens().scale(*cardNode, {1, 1, 1}, 0.3f);
  }
}

// Returns true only when the card lay within reach and the move was accepted. 80 units to the side
// still counts as on the pile, 81 does not.
bool GameScene::dropOnDiscardPile(rules::Card* card) {
  // About a card's size around the pile's centre counts as on the pile.
  constexpr float kReachX = 80.0f, kReachY = 100.0f;
  engine::Node* cardNode = nodeOf(card);
  if (!cardNode || !mRefs.mDiscardTarget) return false;
  const engine::Vec3 at = cardNode->position(), pile = mRefs.mDiscardTarget->position();
  if (std::abs(at.x - pile.x) > kReachX || std::abs(at.y - pile.y) > kReachY) return false;
  const rules::Refusal why =
      mIsMyTurn ? mModel.check({rules::MoveType::Discard, YOU, card}) : rules::Refusal::NotYourTurn;
  if (why != rules::Refusal::None) {
    // Refused: the card goes back into the hand where it was let go.
    if (mModel.phase() == rules::Phase::Playing) showRefusal(why);
    return false;
  }
  // The card must be back in the hand before the throw, because onDiscardPileTap works on the
  // selected card of the hand, not on a dragged one.
  putDraggedCardInHand(card);
  // Thrown exactly as a tap on the pile throws the selected card.
  deselectAllCards();
  mLooks.of(card).selected = true;
  onDiscardPileTap();
  return true;
}

// Ends a drag from outside, such as at the end of a round. isDragHandled lets this put a card back
// once until a reset clears it, but the in-hand flags of both seats are cleared on each call.
void GameScene::handleDraggingCard() {
  for (size_t i = 0; i < mPlayers.size() && i < 2; ++i) mLooks.setInHand(mPlayers[i].mCards, false);
  if (!mDraggingCard || isDragHandled) return;
  rules::Card* card = mDraggingCard;
  // Cleared before the layout below, since reAlignCards does nothing while a card is being
  // dragged.
  mDraggingCard = nullptr;
  const int drop = int(mRefs.mEmptyCard->siblingIndex());
  moveCardInHand(card, drop);
  mLooks.of(card).inHand = false;
  if (engine::Node* cardNode = nodeOf(card)) {
    cardNode->setParent(mRefs.mPlayerCardTarget, true);
    cardNode->setSiblingIndex(size_t(drop));
    tweens().scale(*cardNode, {1, 1, 1}, 0.3f);
  }
  putPlaceholderBack();
  reAlignCards();
  isDragHandled = true;
}

// The index counts the cards without the moved one, as the placeholder's index does. Moving the
// card at 2 of ten to 7 leaves nine, and it goes in with seven before it. A card not in the hand
// changes nothing.
void GameScene::moveCardInHand(rules::Card* card, int index) {
  rules::CardList& cards = mPlayers[YOU].mCards;
  if (!rules::removeCard(cards, card)) return;
  // Clamped after the removal, so the upper limit is the shortened list's size, which inserts at
  // the end.
  index = std::clamp(index, 0, int(cards.size()));
  cards.insert(cards.begin() + index, card);
}

void GameScene::putPlaceholderBack() {
  engine::Node& placeholder = *mRefs.mEmptyCard;
  // The placeholder is parked beside the drag layer, outside the hand, so that it no longer counts
  // among the hand's children.
  placeholder.setParent(mRefs.mDragCardTarget->parent(), false);
  placeholder.setActive(false);
}

// --- layout ------------------------------------------------------------------

void GameScene::reAlignPlayerCards() {
  if (mPlayers.empty()) return;
  engine::Node& hand = *mRefs.mPlayerCardTarget;
  const std::size_t count = std::min(mPlayers[YOU].mCards.size(), hand.childCount());
  // Slots follow the sibling order, not the list. During a drag the placeholder is one of the
  // children and gets a slot like a card, which keeps the gap open.
  for (std::size_t i = 0; i < count; ++i) {
    engine::Node* slot = hand.child(i);
    tweens().moveLocal(*slot, handSlot(int(i)), 0.3f);
    for (rules::Card* card : mPlayers[YOU].mCards)
      if (nodeOf(card) == slot) mLooks.of(card).selected = false;
  }
}

// Places the nodes at once, without a slide, and in list order. It also brings back nodes that
// hang under another parent.
void GameScene::reAlignCards() {
  // A card under the pointer stays there; the drop lays the hand out.
  if (mPlayers.empty() || mDraggingCard) return;
  rules::CardList& cards = mPlayers[YOU].mCards;
  if (cards.size() < 2) return;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    engine::Node* cardNode = nodeOf(cards[i]);
    if (!cardNode) continue;
    cardNode->setLocalScale({1, 1, 1});
    cardNode->setParent(mRefs.mPlayerCardTarget, true);
    cardNode->setSiblingIndex(i);
    cardNode->setLocalPosition(handSlot(int(i)));
    mLooks.of(cards[i]).selected = false;
  }
}

// Slides the nodes to the order the list already has; the list itself is not changed here. onSort
// must therefore arrange the hand before starting this routine.
engine::Routine GameScene::sortAndSwapCardPositions() {
  if (!mPlayers.empty() && !mDraggingCard && mPlayers[YOU].mCards.size() > 1) {
    rules::CardList cards = mPlayers[YOU].mCards;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      rules::Card* card = cards[i];
      engine::Node* cardNode = nodeOf(card);
      if (!cardNode) continue;
      cardNode->setLocalScale({1, 1, 1});
      cardNode->setLocalRotation(0.0f);
      cardNode->setSiblingIndex(i);
      tweens().moveLocal(*cardNode, handSlot(int(i)), 0.3f).onComplete([this, card] {
        // The node is looked up again on arrival, because it may be gone by the time the slide
        // ends.
        if (engine::Node* arrived = nodeOf(card)) {
          engine::Vec3 at = arrived->position();
          CardLook& look = mLooks.of(card);
          look.restX = at.x, look.restY = at.y, look.restZ = at.z;
        }
      });
    }
  }
  co_await nextFrame();
}

// --- selection ---------------------------------------------------------------

namespace {
void setHeight(engine::Node* cardNode, float y) {
  if (!cardNode) return;
  engine::Vec3 at = cardNode->localPosition();
  cardNode->setLocalPosition({at.x, y, at.z});
}
}  // namespace

// A tap toggles the card and lowers any other selected one, so at most one stays raised. The
// result is the card's new state: true after the first tap, false after the second.
bool GameScene::selectCard(rules::Card* card) {
  for (rules::Card* other : mPlayers[YOU].mCards) {
    if (other == card || !mLooks.isSelected(other)) continue;
    setHeight(nodeOf(other), 0.0f);
    mLooks.of(other).selected = false;
  }
  engine::Node* cardNode = nodeOf(card);
  bool& selected = mLooks.of(card).selected;
  if (selected) {
    setHeight(cardNode, 0.0f);
  } else if (cardNode) {
    setHeight(cardNode, cardNode->localPosition().y + SELECTED_RISE);
  }
  selected = !selected;
  return selected;
}

// Stops at the first selected card, as selectCard leaves no second one. It takes the rise off the
// current height, while deselectAllCards sets each card flat.
void GameScene::deselectSelectedCard() {
  if (mPlayers.empty()) return;
  for (rules::Card* card : mPlayers[YOU].mCards) {
    if (!mLooks.isSelected(card)) continue;
    if (engine::Node* cardNode = nodeOf(card)) setHeight(cardNode, cardNode->localPosition().y - SELECTED_RISE);
    mLooks.of(card).selected = false;
    return;
  }
}

void GameScene::deselectAllCards() {
  if (mPlayers.empty()) return;
  for (rules::Card* card : mPlayers[YOU].mCards) {
    mLooks.of(card).selected = false;
    setHeight(nodeOf(card), 0.0f);
  }
}

// --- sorting -----------------------------------------------------------------

void GameScene::onSort() {
  if (mPlayers.empty() || mDraggingCard || mModel.phase() != rules::Phase::Playing) return;
  rules::Player& you = mPlayers[YOU];
  // The model may refuse the new order; then nothing is stored, played or moved.
  if (you.mCards.size() < 2 || !mModel.arrangeHand(YOU, rules::sortedByBestMelds(you.mCards))) return;
  // From now on placeTakenCard puts drawn cards beside their meld.
  game::PlayerPreference::setSortedHand(true);
  deselectAllCards();
  playSfx(game::AudioClips::CardDeal);
  startRoutine(sortAndSwapCardPositions());
  localDeadwoodRefresh();
  if (you.mIsCardTaken) showKnockSum(true);
}

// Moves a newly taken card next to the meld it completes or extends, if the player has sorted the
// hand. A card that fits no meld stays where it is.
void GameScene::placeTakenCard(rules::Card* card) {
  if (!game::PlayerPreference::sortedHand()) return;
  rules::CardList order = mPlayers[YOU].mCards;
  const rules::BestMelds best = rules::findBestMelds(order);
  const rules::Meld* home = nullptr;
  bool isRun = false;
  for (const rules::Meld& run : best.runs)
    if (rules::containsCard(run.mCards, card)) home = &run, isRun = true;
  for (const rules::Meld& set : best.sets)
    if (rules::containsCard(set.mCards, card)) home = &set;
  if (!home) return;
  // Taken out first, so the positions found below are those of the remaining cards.
  rules::removeCard(order, card);
  // In a run beside its neighbour in rank, in a set after the others.
  size_t at = order.size();
  // In a run, a 7 goes right after the 6; a 5 joining 6 and 7 at places 2 and 3 goes to 2, before
  // the 6. In a set each mate moves the place on, so with mates at 4 and 5 the card goes to 6.
  for (size_t i = 0; i < order.size(); ++i) {
    const rules::Card* mate = order[i];
    if (!rules::containsCard(home->mCards, mate)) continue;
    if (!isRun || mate->mRank == card->mRank - 1) at = i + 1;
    if (isRun && mate->mRank == card->mRank + 1 && at == order.size()) at = i;
  }
  order.insert(order.begin() + std::ptrdiff_t(at), card);
  mModel.arrangeHand(YOU, order);
}

// Hearts 9, spades 4, hearts 2, spades 7 become hearts 2, 9, then spades 4, 7. This changes the
// list alone and moves no nodes.
void GameScene::sort(int playerIndex) {
  if (playerIndex < 0 || size_t(playerIndex) >= mPlayers.size()) return;
  rules::CardList& cards = mPlayers[size_t(playerIndex)].mCards;
  // Suits in the order they first occur; ranks ascending within a suit.
  std::vector<rules::CardSymbols> suits;
  for (const rules::Card* card : cards)
    if (std::find(suits.begin(), suits.end(), card->mSymbol) == suits.end()) suits.push_back(card->mSymbol);
  rules::CardList sorted;
  sorted.reserve(cards.size());
  for (rules::CardSymbols suit : suits) {
    rules::CardList group;
    for (rules::Card* card : cards)
      if (card->mSymbol == suit) group.push_back(card);
    rules::sortCards(group, rules::CardRankSort{});
    sorted.insert(sorted.end(), group.begin(), group.end());
  }
  cards = std::move(sorted);
}

}  // namespace match
