// Whole games through the real table and HUD: the result panel's beats, a
// round scored once, the bonuses, the countdown, the pot and the coins.
#include <algorithm>
#include <cmath>
#include "TableFixture.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"
#include "frontend/ui/TextCase.h"
#include "online/RelayManager.h"
#include "scenes/TableDialogs.h"
#include "scenes/TableSounds.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

using namespace scenetest;

namespace {

// Drives autoplay tables to the end of a round or game and compares what the result panel and HUD
// show with what the table reported. The table's and sounds' events merely record values in
// locals; the checks sit in the predicate that runUntil polls, or after it, because some states
// last a single frame. Two helpers map nodes to rectangles on the design canvas, so the layout can
// be checked by numbers instead of pixels. A table must be opened before the panel is fetched,
// since the panel belongs to that table's HUD.
class ResultPanelTest : public TableFixture {};

// A node's box on the design canvas.
engine::render::RectF designBox(const engine::Node& node) {
  // A node without a RectTransform gives a default box instead of a crash.
  const auto* rect = node.getComponent<engine::ui::RectTransform>();
  if (!rect) return {};
  const engine::render::RectF local = rect->rect();
  const engine::render::Affine toDesign = rect->toDesign();
  const engine::Vec2 a = toDesign.apply({local.x, local.y});
  const engine::Vec2 b = toDesign.apply({local.x + local.width, local.y + local.height});
  // The corners are mapped one by one and then sorted, because a negative scale swaps them.
  // Corners (30, 80) and (10, 50) give x 10, y 50, width 20, height 30.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool overlap(const engine::render::RectF& a, const engine::render::RectF& b) {
  // The comparisons are strict, so boxes that merely touch do not overlap: with a from 0 to 10 and
  // b starting at 10, the test 10 < 10 fails.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The captions are spelled out here instead of being taken from the game, so a change of points or
// wording makes the test fail.
std::string bonusCaption(rules::RoundBonus bonus) {
  switch (bonus) {
    case rules::RoundBonus::Gin: return "Gin +25";
    case rules::RoundBonus::BigGin: return "Big Gin +31";
    case rules::RoundBonus::Undercut: return "Undercut +25";
    // A plain knock has no bonus, and its row must then show an empty text.
    default: return "";
  }
}

TEST_F(ResultPanelTest, AWholeGameIsScoredOncePerRoundWithItsBonusesAndPaysThePot) {
  int jingles = 0;
  // Subscribed before the table opens, so that jingles played while it opens are counted too.
  auto jingle = scenes::TableSounds::onEffect.subscribe([&](game::AudioClips clip, bool) {
    if (clip == game::AudioClips::CoinJingle) ++jingles;
  });
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  std::vector<match::RoundOutcome> rounds;
  std::optional<match::RoundOutcome> unchecked;
  // -2 is no seat number and means that no game has finished yet.
  int winner = -2;
  table().roundFinished.subscribe([&](const match::RoundOutcome& o) {
    rounds.push_back(o);
    // Drawn rounds are left out because they have no score for the rows to show.
    if (!o.drawn) unchecked = o;
  });
  table().gameFinished.subscribe([&](int seat) { winner = seat; });
  std::string countdown;

  runUntil(
      [&] {
        if (unchecked) {
          // The frame after the score: the rows show it.
          const match::RoundOutcome o = *unchecked;
          unchecked.reset();
          // The bonus belongs to the knocker except for an undercut, which goes to the other seat:
          // knocker 0 undercut gives 1 - 0, seat 1.
          const int bonusSeat = o.score.bonus == rules::RoundBonus::Undercut ? 1 - o.knockerSeat : o.knockerSeat;
          const std::string expected = bonusCaption(o.score.bonus);
          EXPECT_EQ(panel.mResItems[size_t(bonusSeat)]->bonusText(), expected) << "round " << o.round;
          EXPECT_EQ(panel.mResItems[size_t(o.winnerSeat)]->mRoundPointsText->text(), std::to_string(o.score.points));
        }
        // Just the first notice is kept, since the countdown's text changes as it runs down.
        if (countdown.empty() && panel.noticeShown()) countdown = panel.noticeText();
        return winner != -2;
      },
      4000.0);
  ASSERT_TRUE(winner == 0 || winner == 1);

  int knocked = 0;
  for (const auto& o : rounds) knocked += o.drawn ? 0 : 1;
  EXPECT_EQ(panel.scoredRounds(), knocked) << "every knocked round scored once, drawn rounds never";
  // The label counts drawn rounds as well: three rounds with one drawn show #3 while
  // scoredRounds() is 2.
  EXPECT_EQ(hud().mRound->text(), std::string("#").append(std::to_string(rounds.size())));
  EXPECT_EQ(hud().mBetAmount->text(), "200");
  // A game decided in its first round never counts down to another.
  if (rounds.size() > 1) {
    EXPECT_EQ(countdown, "Next round in <size=35><#FFFF00>15");
  }
  EXPECT_TRUE(panel.mResItems[size_t(winner)]->winnerShown());
  EXPECT_TRUE(panel.newGameShown());
  EXPECT_EQ(panel.mNewGameBtn->caption(), "New Game");

  // From 1000 coins the stake of 100 is taken; a win adds the pot of 200 and ends at 1100, a loss
  // stays at 900.
  const int expected = winner == 0 ? 1000 - 100 + 200 : 900;
  EXPECT_EQ(game::PlayerProfile::totalCoins(), expected);
  advance(1.5);
  EXPECT_EQ(hud().coinsShown(), expected) << "the coin label counts to the new balance";
  EXPECT_EQ(jingles, winner == 0 ? 3 : 2) << "pot shown, stake taken, and a win paid";
  // The event is static and outlives this test, while the handler refers to the local counter.
  scenes::TableSounds::onEffect.unsubscribe(jingle);
  // The win or loss banner and the button, centred as a pair under the rows.
  const engine::Node* banner = winner == 0 ? panel.winAnimationScreen : panel.looseAnimationScreen;
  ASSERT_TRUE(banner && banner->activeSelf());
  const engine::render::RectF box = designBox(panel.node());
  const engine::render::RectF left = designBox(*banner);
  const engine::render::RectF right = designBox(panel.mNewGameBtn->node());
  EXPECT_LT(left.x + left.width, right.x);
  // The gap left of the banner equals the gap right of the button, within 2 units. In a panel from
  // 100 to 900, a banner starting at 200 needs a button ending at 800.
  EXPECT_NEAR(left.x - box.x, box.x + box.width - (right.x + right.width), 2.0f);
  writePicture("result-game-over.png");
}

TEST_F(ResultPanelTest, TooFewCoinsForTheNextGameHideTheButtonAndLeadBackToATable) {
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  bool over = false;
  // Whoever wins, the balance ends below the next stake.
  table().gameFinished.subscribe([&](int) { over = true; });
  // Done at every finished round, as nobody knows beforehand which one will be the last.
  table().roundFinished.subscribe([&](const match::RoundOutcome&) { game::PlayerPreference::setCoins(-500); });
  runUntil([&] { return over; }, 4000.0);
  step();
  EXPECT_FALSE(panel.newGameShown());
  EXPECT_TRUE(panel.noticeShown());
  EXPECT_EQ(panel.noticeText(), "Not enough coins for new game!");

  hud().RetryGame();
  scenes::TableDialogs* dialogs = scenes::TableDialogs::instance;
  ASSERT_TRUE(dialogs && dialogs->isDialogOpen());
  EXPECT_EQ(dialogs->dialogTitle(), game::frontend::toUpperCase(scenes::localize(localization::LKeys::NOCOINS)));
  // A Ref can tell that its object is gone; a plain reference would dangle once the table is
  // replaced.
  engine::Ref<match::GameScene> old = engine::refTo(table());
  dialogs->press(0);
  advance(0.7);  // the answer comes when the dialog has faded out
  EXPECT_TRUE(old.isGone()) << "the way back reloads a table";
}

TEST_F(ResultPanelTest, ThePanelFadesInWithItsOwnRoundAndNothingLeftOfTheLastDisplay) {
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  engine::Node* screen = hud().screens[size_t(scenes::UIScreens::GameOverScreen)];
  ASSERT_NE(screen, nullptr);
  bool wasUp = false;
  int shown = 0;
  runUntil(
      [&] {
        const bool up = screen->activeInHierarchy();
        // Acts on the change from hidden to shown, so a display lasting many frames counts once.
        if (up && !wasUp) {
          // The first frame of the fade: the heading is this round's, the last
          // display's countdown and rows are gone.
          ++shown;
          const std::string round = hud().mRound->text();
          EXPECT_EQ(panel.mRoundText->text(), round);
          EXPECT_FALSE(panel.noticeShown()) << "round " << round;
          EXPECT_FALSE(panel.newGameShown()) << "round " << round;
          for (scenes::ResultItem* row : panel.mResItems) EXPECT_FALSE(row->node().activeSelf()) << "round " << round;
        }
        wasUp = up;
        // Two displays are needed: the first has no predecessor whose leftovers could show.
        return shown >= 2;
      },
      2000.0);
  EXPECT_GE(shown, 2);
}

TEST_F(ResultPanelTest, TheRowsShowTheSeatsPicturesUntintedAndEveryDeadwoodValueBesideTheCardLaidOverIt) {
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  int scored = 0;
  size_t badges = 0;
  runUntil(
      [&] {
        // Waits for a newly scored round, so the same rows are not counted again on the next poll.
        if (panel.scoredRounds() == scored) return false;
        scored = panel.scoredRounds();
        for (scenes::ResultItem* row : panel.mResItems) {
          EXPECT_EQ(row->mAvatar->color(), (engine::Color{1, 1, 1, 1})) << "the picture as it is";
          const auto cards = row->mDeadwoodTarget->children();
          // Written as i + 1 < size() because size() - 1 would wrap around for an empty row. The
          // last card has nothing laid over it.
          for (size_t i = 0; i + 1 < cards.size(); ++i) {
            const engine::Node* badge =
                cards[i]->findChild("Face") ? cards[i]->findChild("Face")->findChild("Badge") : nullptr;
            const engine::Node* next = cards[i + 1]->findChild("Face");
            if (!badge || !next || !badge->activeInHierarchy()) continue;
            ++badges;
            EXPECT_FALSE(overlap(designBox(*badge), designBox(*next))) << cards[i]->name() << " under the next card";
          }
        }
        // At least four visible badges must have been compared, or the test could pass without
        // checking anything.
        return badges >= 4;
      },
      2000.0);
  EXPECT_GE(badges, 4u);
}

TEST_F(ResultPanelTest, TheNextRoundIsDealtWithoutTheDeadwoodCounterShowingZero) {
  openTable(/*autoplay=*/true);
  std::string round = hud().mRound->text();
  bool dealing = false;
  runUntil(
      [&] {
        const std::string now = hud().mRound->text();
        // Catches the first poll at which the label has turned to round 2, when the cards are
        // still coming in.
        if (now != round && now == "#2") {
          dealing = true;
          EXPECT_FALSE(view().mOppntDeadWoodSumObj->activeSelf()) << "a 0 beside the cards coming in";
        }
        round = now;
        return dealing;
      },
      2000.0);
  ASSERT_TRUE(dealing);
  runUntil([&] { return view().mOppntDeadWoodSumObj->activeSelf(); }, 30.0);
}

}  // namespace
