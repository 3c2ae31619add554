#pragma once
// What a card looks like on one table, apart from what it is: the face or
// the back, the picture its identity gives, the meld tint, the value badge,
// and the hand's state of it (selected, held by the local player, where it
// came to rest). The rules never see any of it.
#include <string>
#include <unordered_map>

#include "rules/Card.h"
#include "rules/Color.h"
#include "rules/Player.h"

namespace match {

using rules::Color;

enum class CourtPicture { None, JackB, QueenB, KingB, JackR, QueenR, KingR };

struct CardLook {
  bool faceVisible = true;                                    // "cardFace" shown, "cardBack" hidden
  rules::CardSymbols suitPicture = rules::CardSymbols::None;  // on "sym_small" and "sym_big"
  bool bigSymbolShown = true;                                 // "sym_big"
  std::string letter;                                         // "letter" text: "10", "J", "A", ...
  Color letterColor = Color::black();
  CourtPicture court = CourtPicture::None;  // "face_card"
  bool tintShown = false;                   // "colorTint" overlay
  Color tint = Color::white();
  std::string rankIndicatorText;  // the deadwood-value badge

  bool selected = false;                  // raised in the local hand
  bool inHand = false;                    // the local player may tap and arrange it
  float restX = 0, restY = 0, restZ = 0;  // where its last move ended
};

// The picture a card's identity gives it, face up and untinted.
CardLook faceOf(const rules::Card& card);

// Draws a card; told of every change of its look.
class CardView {
 public:
  virtual ~CardView() = default;
  virtual void onCardLookChanged(const rules::Card& card, const CardLook& look) = 0;
};

// Every card's look at one table, made from its identity on first use.
class CardLooks {
 public:
  CardLook& of(const rules::Card* card);
  // The look if the card has one yet.
  const CardLook* find(const rules::Card* card) const;
  void setView(const rules::Card* card, CardView* view);
  CardView* view(const rules::Card* card) const;
  // Tells the card's view that its look changed.
  void changed(const rules::Card* card);

  void setFaceVisible(const rules::Card* card, bool visible);
  void setHighlighted(const rules::Card* card, bool shown);
  void setHighlighted(const rules::Card* card, Color color, bool shown);
  // The tints of a seat's last evaluation: runs in the colour of their suit,
  // sets in the set colour (only `withSets`); `clearFirst` removes every
  // earlier tint of the hand.
  void tintMelds(const rules::Player& seat, bool withSets, bool clearFirst);

  bool isSelected(const rules::Card* card) const;
  bool anySelected(const rules::CardList& cards) const;
  void setInHand(const rules::CardList& cards, bool inHand);
  void forget(const rules::Card* card) { mLooks.erase(card); }
  void clear() { mLooks.clear(); }

 private:
  struct Entry {
    CardLook look;
    CardView* view = nullptr;
  };
  Entry& entry(const rules::Card* card);
  std::unordered_map<const rules::Card*, Entry> mLooks;
};

}  // namespace match
