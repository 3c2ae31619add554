/*
 * Derives each card's look from its suit and rank and keeps it, with the view that draws it, in
 * one map keyed by the card's address. Setters that change the drawn look write to the entry and
 * then call changed(), which passes the whole look to the view if one is attached. Lookups that
 * must not create an entry go through the map directly. Views are held as plain pointers and are
 * not owned.
 */
#include "match/CardLook.h"

#include <algorithm>

#include "rules/Spread.h"

namespace match {

namespace {

const Color kRedLetter{252, 13, 36, 255};

CourtPicture courtOf(rules::CardSymbols suit, rules::FaceCards face) {
  const bool black = suit == rules::CardSymbols::Club || suit == rules::CardSymbols::Spade;
  const bool red = suit == rules::CardSymbols::Diamond || suit == rules::CardSymbols::Heart;
  // Without a suit there is no colour to choose the picture by, so even a King gets none here.
  if (!black && !red) return CourtPicture::None;
  switch (face) {
    case rules::FaceCards::Jack: return black ? CourtPicture::JackB : CourtPicture::JackR;
    case rules::FaceCards::Queen: return black ? CourtPicture::QueenB : CourtPicture::QueenR;
    case rules::FaceCards::King: return black ? CourtPicture::KingB : CourtPicture::KingR;
    default: return CourtPicture::None;
  }
}

}  // namespace

CardLook faceOf(const rules::Card& card) {
  CardLook look;
  look.suitPicture = card.mSymbol;
  if (card.mSymbol != rules::CardSymbols::None) {
    const bool black = card.mSymbol == rules::CardSymbols::Spade || card.mSymbol == rules::CardSymbols::Club;
    look.letterColor = black ? Color::black() : kRedLetter;
  }
  switch (card.mFaceCard) {
    case rules::FaceCards::Jack: look.letter.assign(1, 'J'); break;
    case rules::FaceCards::Queen: look.letter.assign(1, 'Q'); break;
    case rules::FaceCards::King: look.letter.assign(1, 'K'); break;
    case rules::FaceCards::Ace: look.letter.assign(1, 'A'); break;
    default: look.letter = std::to_string(card.mFaceValue); break;
  }
  look.court = courtOf(card.mSymbol, card.mFaceCard);
  // A King of Hearts gets KingR and so no big symbol; a seven has no court picture and a value of
  // at most 10, so it keeps its symbol.
  look.bigSymbolShown = look.court == CourtPicture::None && card.mFaceValue <= 10;
  look.rankIndicatorText = std::to_string(card.mValue);
  return look;
}

// Makes the look on first use, reading the card, so the pointer must be valid then. The returned
// reference survives later insertions into the map, but not forget() or clear() for that card.
CardLooks::Entry& CardLooks::entry(const rules::Card* card) {
  auto it = mLooks.find(card);
  if (it == mLooks.end()) it = mLooks.emplace(card, Entry{faceOf(*card), nullptr}).first;
  return it->second;
}

CardLook& CardLooks::of(const rules::Card* card) { return entry(card).look; }

const CardLook* CardLooks::find(const rules::Card* card) const {
  auto it = mLooks.find(card);
  return it == mLooks.end() ? nullptr : &it->second.look;
}

void CardLooks::setView(const rules::Card* card, CardView* view) {
  // Detaching leaves the look in place and does not create one for an unknown card.
  if (!view) {
    auto it = mLooks.find(card);
    if (it != mLooks.end()) it->second.view = nullptr;
    return;
  }
  entry(card).view = view;
}

CardView* CardLooks::view(const rules::Card* card) const {
  auto it = mLooks.find(card);
  return it == mLooks.end() ? nullptr : it->second.view;
}

void CardLooks::changed(const rules::Card* card) {
  Entry& e = entry(card);
  if (e.view) e.view->onCardLookChanged(*card, e.look);
}

void CardLooks::setFaceVisible(const rules::Card* card, bool visible) {
  // A null card is ignored here because entry() would read through it.
  if (!card) return;
  of(card).faceVisible = visible;
  changed(card);
}

// Keeps the stored tint colour and switches only the overlay, unlike the overload with a colour,
// which goes back to white when hiding.
void CardLooks::setHighlighted(const rules::Card* card, bool shown) {
  of(card).tintShown = shown;
  changed(card);
}

void CardLooks::setHighlighted(const rules::Card* card, Color color, bool shown) {
  CardLook& look = of(card);
  look.tint = shown ? color : Color::white();
  look.tintShown = shown;
  changed(card);
}

void CardLooks::tintMelds(const rules::Player& seat, bool withSets, bool clearFirst) {
  // Otherwise a card that has left its meld would keep the tint of the earlier evaluation.
  if (clearFirst)
    for (const rules::Card* card : seat.mCards) setHighlighted(card, false);
  for (const rules::Meld& meld : seat.mMelds) {
    // Whatever is not a pure sequence counts as a set. Its cards share the colour for suit None,
    // while cards of a run use their own suit's colour.
    const bool isSet = !rules::Spread::isPureSequence(meld);
    if (isSet && !withSets) continue;
    for (const rules::Card* card : meld.mCards)
      setHighlighted(card, seat.getColorForSymbol(isSet ? rules::CardSymbols::None : card->mSymbol), true);
  }
}

bool CardLooks::isSelected(const rules::Card* card) const {
  auto it = mLooks.find(card);
  return it != mLooks.end() && it->second.look.selected;
}

bool CardLooks::anySelected(const rules::CardList& cards) const {
  return std::any_of(cards.begin(), cards.end(), [this](const rules::Card* c) { return isSelected(c); });
}

// Views are not told, since this flag is not drawn; Draggable reads it whenever a drag event
// arrives.
void CardLooks::setInHand(const rules::CardList& cards, bool inHand) {
  for (const rules::Card* card : cards) of(card).inHand = inHand;
}

}  // namespace match
