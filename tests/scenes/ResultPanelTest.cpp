// Whole games through the real table and HUD: the result panel's beats, a
// round scored once, the bonuses, the countdown, the pot and the coins.
#include "TableFixture.h"
#include "engine/core/Node.h"
#include "frontend/ui/TextCase.h"
#include "online/RelayManager.h"
#include "scenes/TableDialogs.h"
#include "scenes/TableSounds.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

using namespace scenetest;

namespace {

class ResultPanelTest : public TableFixture {};

// The text the panel should show beside the seat that earned the bonus; a plain knock gives an
// empty text, which is compared too.
std::string bonusCaption(rules::RoundBonus bonus) {
  switch (bonus) {
    case rules::RoundBonus::Gin: return "Gin +25";
    case rules::RoundBonus::BigGin: return "Big Gin +31";
    case rules::RoundBonus::Undercut: return "Undercut +25";
    default: return "";
  }
}

TEST_F(ResultPanelTest, AWholeGameIsScoredOncePerRoundWithItsBonusesAndPaysThePot) {
  int jingles = 0;
  // Subscribed before the table opens, so that a jingle played during opening is counted as well.
  auto jingle = scenes::TableSounds::onEffect.subscribe([&](game::AudioClips clip, bool) {
    if (clip == game::AudioClips::CoinJingle) ++jingles;
  });
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  std::vector<match::RoundOutcome> rounds;
  std::optional<match::RoundOutcome> unchecked;
  // No seat has this number, so any other value means that the game has finished.
  int winner = -2;
  table().roundFinished.subscribe([&](const match::RoundOutcome& o) {
    rounds.push_back(o);
    // Only noted here and checked in the loop below, because the panel's rows are not filled in
    // yet when the signal arrives. Drawn rounds have no score to check.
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
          // An undercut bonus belongs to the seat that did not knock: with knocker 0 that is seat
          // 1.
          const int bonusSeat = o.score.bonus == rules::RoundBonus::Undercut ? 1 - o.knockerSeat : o.knockerSeat;
          const std::string expected = bonusCaption(o.score.bonus);
          EXPECT_EQ(panel.mResItems[size_t(bonusSeat)]->bonusText(), expected) << "round " << o.round;
          EXPECT_EQ(panel.mResItems[size_t(o.winnerSeat)]->mRoundPointsText->text(), std::to_string(o.score.points));
        }
        // Keeps the first notice seen, so the text still holds the countdown's starting number
        // when it is checked after the game.
        if (countdown.empty() && panel.noticeShown()) countdown = panel.noticeText();
        return winner != -2;
      },
      4000.0);
  ASSERT_TRUE(winner == 0 || winner == 1);

  int knocked = 0;
  for (const auto& o : rounds) knocked += o.drawn ? 0 : 1;
  EXPECT_EQ(panel.scoredRounds(), knocked) << "every knocked round scored once, drawn rounds never";
  EXPECT_EQ(hud().mRound->text(), std::string("#").append(std::to_string(rounds.size())));
  EXPECT_EQ(hud().mBetAmount->text(), "200");
  // A game won in its first round has no next round to count down to.
  if (rounds.size() > 1) {
    EXPECT_EQ(countdown, "Next round in <size=35><#FFFF00>15");
  }
  EXPECT_TRUE(panel.mResItems[size_t(winner)]->winnerShown());
  EXPECT_TRUE(panel.newGameShown());
  EXPECT_EQ(panel.mNewGameBtn->caption(), "New Game");

  // The stake of 100 leaves the starting 1000 at once; a win brings the pot of 200 and gives 1100,
  // a loss stays at 900.
  const int expected = winner == 0 ? 1000 - 100 + 200 : 900;
  EXPECT_EQ(game::PlayerProfile::totalCoins(), expected);
  // The stored balance is already final, but the label needs time to count up to it.
  advance(1.5);
  EXPECT_EQ(hud().coinsShown(), expected) << "the coin label counts to the new balance";
  EXPECT_EQ(jingles, winner == 0 ? 3 : 2) << "pot shown, stake taken, and a win paid";
  // The signal is static and outlives this test, while the handler refers to a local counter.
  scenes::TableSounds::onEffect.unsubscribe(jingle);
}

TEST_F(ResultPanelTest, TooFewCoinsForTheNextGameHideTheButtonAndLeadBackToATable) {
  openTable(/*autoplay=*/true);
  scenes::UIGameOverPanel& panel = *hud().mGameOverPanel;
  bool over = false;
  // Whoever wins, the balance ends below the next stake.
  table().gameFinished.subscribe([&](int) { over = true; });
  // Repeated after each round, as the number of rounds is not known. Even with the pot of 200
  // added, -500 becomes -300, still under the stake of 100.
  table().roundFinished.subscribe([&](const match::RoundOutcome&) { game::PlayerPreference::setCoins(-500); });
  runUntil([&] { return over; }, 4000.0);
  // One more frame lets the panel react to the end of the game.
  step();
  EXPECT_FALSE(panel.newGameShown());
  EXPECT_TRUE(panel.noticeShown());
  EXPECT_EQ(panel.noticeText(), "Not enough coins for new game!");

  hud().RetryGame();
  scenes::TableDialogs* dialogs = scenes::TableDialogs::instance;
  ASSERT_TRUE(dialogs && dialogs->isDialogOpen());
  EXPECT_EQ(dialogs->dialogTitle(), game::frontend::toUpperCase(scenes::localize(localization::LKeys::NOCOINS)));
  // A reference that can tell when its object is gone; a plain pointer to the old table could not
  // be asked after the reload.
  engine::Ref<match::GameScene> old = engine::refTo(table());
  dialogs->press(0);
  advance(0.7);  // the answer comes when the dialog has faded out
  EXPECT_TRUE(old.isGone()) << "the way back reloads a table";
}

}  // namespace
