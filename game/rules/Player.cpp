/*
 * Keeps a seat's hand and flags, and passes display requests on to its view. The hand refers to
 * cards owned elsewhere, so adding or removing one changes only the list. Round resets the seats
 * through setDefaults and moves cards through addCard and removeCard.
 */
#include "Player.h"

#include <algorithm>

namespace rules {

void Player::addCard(Card* card, int /*index*/) {
  if (!card) return;
  mCards.push_back(card);
}

void Player::removeCard(Card* card, int /*index*/) {
  if (card) rules::removeCard(mCards, card);
}

Card* Player::getCard(const std::string& card) const {
  for (Card* go : mCards)
    if (go->mCardStr == card) return go;
  return nullptr;
}

// Leaves mMelds, mSelectedCards and mIsKnocked alone; Round::newRound clears the first two and
// Round::beginDeal the last. Only a new game drops the points of earlier rounds.
void Player::setDefaults(bool isNewGame) {
  mCards.clear();
  mDeadWoodList.clear();
  mRoundPoint = 0;
  isGinRummy = isBigG = isUnderCutBonus = false;
  mIsCardTaken = false;
  mIsFirstPick = true;
  mCanTakeDiscard = true;
  if (isNewGame) {
    mTotalPoints = 0;
    mRoundPoints.clear();
  }
}

Card* Player::findHandCard(const Card* card) const {
  if (!card) return nullptr;
  for (Card* go : mCards)
    if (go->mSymbol == card->mSymbol && go->mFaceValue == card->mFaceValue) return go;
  return nullptr;
}

// The result lines up with `cards` by position: a card not in the hand leaves a null entry, so
// check each one before use.
CardList Player::findHandCards(const CardList& cards) const {
  CardList found;
  found.reserve(cards.size());
  for (const Card* card : cards) found.push_back(findHandCard(card));
  return found;
}

// Adds up the recorded rounds and does not read mTotalPoints.
int Player::getTotalPoints() const {
  int total = 0;
  for (int32_t points : mRoundPoints) total += points;
  return total;
}

void Player::updateProfileInfo() {
  if (mProfile) mProfile->updateLocalProfileInfo(*this);
}

void Player::updateProfileInfo(const std::string& nameStr, const std::string& backendId, const std::string& avatarUrl,
                               int32_t betAmount, bool /*forcePull*/) {
  // Bet and name are stored first, so they are kept without a view and are already in the seat
  // when the view reads it.
  mBetAmount = betAmount;
  mName = nameStr;
  if (mProfile) mProfile->updateOtherProfileInfo(*this, backendId, avatarUrl);
}

void Player::enableProfiles() {
  if (mProfile) mProfile->enableProfiles();
}
void Player::hideProfile() {
  if (mProfile) mProfile->hideProfile();
}
void Player::showBetAmountAnim() {
  if (mProfile) mProfile->showBetAmountAnim();
}
void Player::hideBetAmount() {
  if (mProfile) mProfile->hideBetAmount();
}
void Player::showGinAnim() {
  if (mProfile) mProfile->showGinAnim();
}
void Player::showBigGinAnim() {
  if (mProfile) mProfile->showBigGinAnim();
}
void Player::showUndercutAnim() {
  if (mProfile) mProfile->showUndercutAnim();
}
void Player::hideAllAnims() {
  if (mProfile) mProfile->hideAllAnims();
}

}  // namespace rules
