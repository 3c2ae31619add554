#pragma once
// One playing card: its record and the state of its look on the table.
// A card is a plain object owned by whoever dealt it; every list holds Card*
// and two entries are the same card only when they are the same pointer.
#include <cstdint>
#include <string>
#include <vector>

#include "Color.h"
#include "GameConsts.h"

namespace rules {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

enum class CourtPicture { None, JackB, QueenB, KingB, JackR, QueenR, KingR };

// What the face shows. The rules keep it so that a card without a view can
// still be asked how it would look.
struct CardLook {
  bool faceVisible = true;                      // "cardFace" shown, "cardBack" hidden
  CardSymbols suitPicture = CardSymbols::None;  // on "sym_small" and "sym_big"
  bool bigSymbolShown = true;                   // "sym_big"
  std::string letter;                           // "letter" text: "10", "J", "A", ...
  Color letterColor = Color::black();
  CourtPicture court = CourtPicture::None;  // "face_card"
  bool tintShown = false;                   // "colorTint" overlay
  Color tint = Color::white();
  std::string rankIndicatorText;  // the deadwood-value badge
};

class Card;

// The match layer implements this to draw a card; every change of the look
// is forwarded to it.
class CardView {
 public:
  virtual ~CardView() = default;
  virtual void onCardLookChanged(const Card& card) = 0;
};

class Card {
 public:
  CardSymbols mSymbol = CardSymbols::None;
  FaceCards mFaceCard = FaceCards::None;
  int32_t mDeck = 0;
  int32_t mValue = 0;      // deadwood value
  int32_t mFaceValue = 0;  // 1 (Ace) .. 13 (King)
  int32_t mRank = 0;       // order within a suit; Ace is low only
  bool mIsDeckCard = false;
  bool mIsPlayerCard = false;
  bool mIsDraggable = false;
  bool mIsDiscardCard = false;
  bool mSelected = false;
  int32_t mPlayerID = 0;
  Vec3 mCardCurPos;
  bool mCanDiscard = true;
  std::string mCardStr;
  std::string mName;  // the card's name, as toString() gives it

  void setFaceVisible();
  void setFaceHidden();
  void setHighlighted(bool val);
  void setHighlighted(Color color, bool val);
  bool compare(const Card* otherCard) const;
  std::string toString() const;
  // A card that becomes active starts unselected.
  void onActivated() { mSelected = false; }

  const CardLook& look() const { return mLook; }
  CardLook& editLook() { return mLook; }  // for the deck while it builds the card
  void lookChanged() {
    if (mView) mView->onCardLookChanged(*this);
  }

  void setView(CardView* view) { mView = view; }
  CardView* view() const { return mView; }

 private:
  CardLook mLook;
  CardView* mView = nullptr;
};

using CardList = std::vector<Card*>;

// Comparers: order by one key only; sortCards keeps equal keys in their order.
struct CardRankSort {
  bool operator()(const Card* a, const Card* b) const { return a->mRank < b->mRank; }
};
struct SymbolSort {
  bool operator()(const Card* a, const Card* b) const { return int(a->mSymbol) < int(b->mSymbol); }
};

// Stable insertion sort: hands hold at most a dozen cards, and this needs no
// temporary buffer.
template <class It, class Less>
void sortCards(It first, It last, Less less) {
  if (first == last) return;
  for (It i = first + 1; i != last; ++i) {
    Card* moving = *i;
    It j = i;
    while (j != first && less(moving, *(j - 1))) {
      *j = *(j - 1);
      --j;
    }
    *j = moving;
  }
}

template <class Less>
void sortCards(CardList& cards, Less less) {
  sortCards(cards.begin(), cards.end(), less);
}

bool containsCard(const CardList& cards, const Card* card);
// Removes the first occurrence; false when absent.
bool removeCard(CardList& cards, const Card* card);
int sumOfValues(const CardList& cards);
std::vector<std::string> cardStrings(const CardList& cards);

}  // namespace rules
