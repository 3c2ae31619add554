#pragma once
// The seat of one player in a match: the hand, the melds and deadwood of the
// last evaluation, round and game flags, and the seat's identity.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Card.h"
#include "Color.h"
#include "Meld.h"

namespace rules {

class Player;

// The seat's on-table widget (avatar, name, bet, gin animations), implemented
// by the match layer. The rules keep the data and tell the view when to show it.
class SeatView {
 public:
  virtual ~SeatView() = default;
  // The local seat shows the stored profile; the view fills mName.
  virtual void updateLocalProfileInfo(Player& seat) = 0;
  virtual void updateOtherProfileInfo(Player& seat, const std::string& backendId, const std::string& avatarUrl) = 0;
  virtual void enableProfiles() = 0;
  virtual void hideProfile() = 0;
  virtual void showBetAmountAnim() = 0;
  virtual void hideBetAmount() = 0;
  virtual void showGinAnim() = 0;
  virtual void showBigGinAnim() = 0;
  virtual void showUndercutAnim() = 0;
  virtual void hideAllAnims() = 0;
};

class Player {
 public:
  CardList mCards;
  CardList mDeadWoodList;
  std::vector<Meld> mMelds;
  CardList mSelectedCards;
  int32_t mID = 0;
  bool mIsAI = false;
  std::string mName;
  int32_t mGuestProfID = 1;
  int32_t mPlayerPosition = 0;
  SeatView* mProfile = nullptr;
  bool mIsCardTaken = false;
  int32_t mSeatID = 0;
  bool mIsActive = false;
  bool mIsConnected = false;
  int32_t mBetAmount = 0;
  bool mIsWinner = false;
  bool mIsAutoWin = false;
  bool mIsKnocked = false;
  int32_t mTimeOutCount = 0;
  int32_t mTotalPoints = 0;
  int32_t mRoundPoint = 0;
  std::vector<int32_t> mRoundPoints;
  bool isGinRummy = false;
  bool isBigG = false;
  bool isUnderCutBonus = false;
  bool mIsFirstPick = true;
  bool mCanTakeDiscard = true;
  std::array<Color, 5> mMeldColors = {Color{115, 184, 225, 100}, Color{222, 233, 113, 100}, Color{111, 213, 107, 100},
                                      Color{136, 255, 139, 100}, Color{0, 50, 50, 100}};
  std::string meldStr;

  // Seat and hand basics.
  void addCard(Card* card, int index);
  void removeCard(Card* card, int index);
  Card* getCard(const std::string& card) const;
  bool isCardsEmpty() const { return mCards.empty(); }
  void setDefaults(bool isNewGame);
  // The hand's card object equal by value to `card`, or none.
  Card* findHandCard(const Card* card) const;
  CardList findHandCards(const CardList& cards) const;
  void setKnocked() { mIsKnocked = true; }
  int getTotalPoints() const;

  // Seat display; does nothing without a view.
  void updateProfileInfo();
  void updateProfileInfo(const std::string& nameStr, const std::string& backendId, const std::string& avatarUrl,
                         int32_t betAmount, bool forcePull);
  void enableProfiles();
  void hideProfile();
  void showBetAmountAnim();
  void hideBetAmount();
  void showGinAnim();
  void showBigGinAnim();
  void showUndercutAnim();
  void hideAllAnims();

  // Evaluation. Each replaces mMelds and mDeadWoodList.
  // The local player's: a meld counts only when its cards lie side by side.
  // Both return the deadwood.
  int updateMelds();
  // The computer's: runs first, then sets among the rest, wherever they lie.
  int groupCards();
  // The peer's hand exactly as its meld string reports it.
  void updateMelds(const std::string& meldDeadwoodStr);
  std::string getMeldstr() const;
  std::vector<Meld> lookForConsecutiveMelds(const std::vector<Meld>& melds, bool isSet) const;
  static std::vector<std::vector<int>> getConsecutiveSequences(const std::vector<int>& input);
  int getCardSum() const { return sumOfValues(mCards); }
  static int getCardSum(const CardList& cards) { return sumOfValues(cards); }

  // Knocking and gin; they read the last evaluation.
  int getCountForKnock() const;
  bool canKnock() const;
  Card* getDiscardCardOnKnock() const;
  // Gin: no deadwood. Big gin: no deadwood with eleven cards.
  bool isGin() const;
  bool isBigGin() const;
  // The computer's discard; regroups the hand and leaves mDeadWoodList without
  // the cards of its half sequences.
  Card* getCardToDiscard();

  // The tint of a meld card: runs by suit, sets (None) in the set colour.
  Color getColorForSymbol(CardSymbols symbol) const;

  // The hook the match calls after a turn.
  void onTurnOver() {}

 private:
  int slotOf(const Card* card) const;
};

}  // namespace rules
