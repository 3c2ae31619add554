// How a table shows a card: the picture its identity gives, the meld tints
// of an evaluation, and a view told of every change.
#include <gtest/gtest.h>

#include "../rules/CardsFixture.h"
#include "match/CardLook.h"

using match::CardLook;
using match::CardLooks;
using match::CourtPicture;
using rules::Card;
using rules::Color;
using rules::Player;
using rulestest::Cards;

TEST(CardLook, TheFaceFollowsTheCardString) {
  const Color red{252, 13, 36, 255};
  // The badge differs from the letter for court cards, which show 10, and for the ace, which shows
  // 1. The court picture depends on rank and colour: the clubs take the B pictures, the diamond
  // queen the R one.
  const struct {
    const char* text;
    const char* letter;
    bool red;
    CourtPicture court;
    const char* badge;
  } cases[] = {
      {"10,s,", "10", false, CourtPicture::None, "10"}, {"j,c,", "J", false, CourtPicture::JackB, "10"},
      {"q,d,", "Q", true, CourtPicture::QueenR, "10"},  {"k,c,", "K", false, CourtPicture::KingB, "10"},
      {"a,h,", "A", true, CourtPicture::None, "1"},     {"2,d,", "2", true, CourtPicture::None, "2"},
  };
  Cards cards;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CardLook look = match::faceOf(*cards.one(c.text));
    EXPECT_EQ(look.letter, c.letter);
    EXPECT_EQ(look.letterColor, c.red ? red : Color::black());
    EXPECT_EQ(look.court, c.court);
    // A face shows either a court picture or the big symbol, so exactly one of the two is on.
    EXPECT_EQ(look.bigSymbolShown, c.court == CourtPicture::None);
    EXPECT_EQ(look.rankIndicatorText, c.badge);
    EXPECT_TRUE(look.faceVisible);
    EXPECT_FALSE(look.tintShown);
  }
  // A card string without a suit draws no court picture.
  EXPECT_EQ(match::faceOf(*cards.one("k,x,")).court, CourtPicture::None);
}

TEST(CardLook, TheViewHearsEveryChangeAndHighlightsRecordTheTint) {
  // Declared before the looks that will hold its address, so it outlives them.
  struct CountingView : match::CardView {
    int changes = 0;
    bool faceVisible = true;
    void onCardLookChanged(const Card&, const CardLook& look) override {
      ++changes;
      faceVisible = look.faceVisible;
    }
  } view;
  Cards cards;
  Card* card = cards.one("9,h,");
  CardLooks looks;
  looks.setView(card, &view);
  looks.setFaceVisible(card, false);
  EXPECT_FALSE(view.faceVisible);
  looks.setFaceVisible(card, true);
  EXPECT_TRUE(view.faceVisible);
  const Color green{111, 213, 107, 100};
  looks.setHighlighted(card, green, true);
  EXPECT_TRUE(looks.of(card).tintShown);
  EXPECT_EQ(looks.of(card).tint, green);
  looks.setHighlighted(card, green, false);
  EXPECT_FALSE(looks.of(card).tintShown);
  // Switching a highlight off also resets the stored tint to white; the green passed along is not
  // kept.
  EXPECT_EQ(looks.of(card).tint, Color::white());
  // Two face changes and two highlight changes make four; attaching the view adds none.
  EXPECT_EQ(view.changes, 4);
  looks.setView(card, nullptr);
  looks.setHighlighted(card, true);
  EXPECT_EQ(view.changes, 4) << "a detached view hears nothing";
}

TEST(CardLook, TintsFollowTheSuitForRunsAndTheSetColourForSets) {
  Cards cards;
  Player seat = cards.seat("5,h, 6,h, 7,h, k,h, k,d, k,c, 2,d, 3,d, 4,d, 9,s,");
  CardLooks looks;
  // The tints are read from the seat's last evaluation, so the melds must be updated before
  // tintMelds.
  seat.updateMelds();
  looks.tintMelds(seat, true, true);
  // Run colours go by suit, not by the position of the meld: the diamonds run is the third meld
  // here but uses index 1, and the clubs run further down uses index 2. Sets share index 3.
  const Color heartRun = seat.mMeldColors[0], diamondRun = seat.mMeldColors[1], set = seat.mMeldColors[3];
  for (int i : {0, 1, 2}) EXPECT_EQ(looks.of(seat.mCards[size_t(i)]).tint, heartRun);
  for (int i : {3, 4, 5}) EXPECT_EQ(looks.of(seat.mCards[size_t(i)]).tint, set);
  for (int i : {6, 7, 8}) EXPECT_EQ(looks.of(seat.mCards[size_t(i)]).tint, diamondRun);
  EXPECT_FALSE(looks.of(seat.mCards[9]).tintShown);

  // Moving a card apart removes its earlier tint at the next evaluation.
  std::swap(seat.mCards[1], seat.mCards[9]);
  // The hand now starts 5h 9s 7h, so the hearts run is no longer side by side. The 5 was tinted by
  // the first pass, which shows that tinting also clears old tints.
  seat.updateMelds();
  looks.tintMelds(seat, false, true);
  EXPECT_FALSE(looks.of(seat.mCards[0]).tintShown);
  EXPECT_FALSE(looks.of(seat.mCards[3]).tintShown) << "sets are tinted only with colouring";

  // The computer's grouping and a peer's meld string tint the same way.
  Player grouped = cards.seat("q,h, 3,c, q,s, 3,d, q,d, 3,h, a,s,");
  // Queens and threes alternate in this hand, so neither set lies side by side before the
  // grouping.
  grouped.groupCards();
  looks.tintMelds(grouped, true, false);
  EXPECT_EQ(looks.of(grouped.mCards[0]).tint, set);
  Player receiver = cards.seat("2,d, 3,d, 4,d, j,c, q,c, k,c, 5,s, 5,h, 5,c, 9,h,");
  // In the meld string a star ends each card and a bar separates the groups. The last group holds
  // the unmelded card, which must stay untinted.
  receiver.updateMelds("2,d,*3,d,*4,d,*|j,c,*q,c,*k,c,*|5,s,*5,h,*5,c,*|9,h,*");
  looks.tintMelds(receiver, true, true);
  EXPECT_EQ(looks.of(receiver.getCard("2,d,")).tint, receiver.mMeldColors[1]);
  EXPECT_EQ(looks.of(receiver.getCard("j,c,")).tint, receiver.mMeldColors[2]);
  EXPECT_EQ(looks.of(receiver.getCard("5,s,")).tint, set);
  EXPECT_FALSE(looks.of(receiver.getCard("9,h,")).tintShown);
}
