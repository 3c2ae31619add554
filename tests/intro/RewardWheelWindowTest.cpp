// The daily-reward window over the real intro scene: the countdown, the
// free spin whose sector under the pointer is the one paid, the paid turn's
// cost, and the picture of the open wheel.
#include <chrono>
#include <filesystem>
#include <string>

#include "IntroFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "frontend/wheel/FreeTurnTicks.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace {

using game::Game;
using game::PlayerProfile;
using game::UIWindows;
using localization::LKeys;

// Draws sectors off the wheel's vertical axis, where a wheel turned the wrong
// way would still show the right one under the pointer.
constexpr std::uint64_t kSeed = 7;
// Prefix of every node path below, so a renamed box needs a change here alone.
constexpr const char* kWindow = "IntroCanvas/DailyRewardWindow/Box";

class RewardWheelWindow : public introtest::IntroFixture {
 protected:
  // Login, name, balance and seed are all set before boot(), so the scene starts with them in
  // place. The first wait outlasts the splash by 1.5 s, as the wheel button belongs to the main
  // menu.
  void openWheel(int coins) {
    game::PlayerPreference::setIsLoggedIn(true);
    game::PlayerPreference::setPlayerName("Beatrice");
    game::PlayerPreference::setCoins(coins);
    engine::Random::shared().seed(kSeed);
    boot();
    advance(ui().splashScreenDisplayDuration + 1.5);
    tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/WheelButton"));
    advance(0.6);
    ASSERT_TRUE(windowUp(UIWindows::DailyRewardWindow));
  }
  std::string text(const std::string& path) { return node(path).getComponentInChildren<engine::ui::Text>()->text(); }
  std::string spinCaption() { return text(std::string(kWindow) + "/Spin/Label"); }
  std::string countdown() { return text(std::string(kWindow) + "/NextTurnTimer/Time"); }
  void tapSpin() { tapNode(node(std::string(kWindow) + "/Spin")); }
  // The value printed on the sector nearest the pointer at twelve o'clock.
  std::string valueUnderPointer() {
    // The sector is found by geometry, not asked of the window: y grows downwards, so the label
    // with the smallest y is the one at the top. Of labels at y 200, 300 and 400, the first wins.
    // With no label found the result is empty, and std::stoi in the tests would throw on it.
    engine::Node& wheel = node(std::string(kWindow) + "/Wheel");
    std::string best;
    float bestY = 1e9f;
    for (engine::Node* child : wheel.children()) {
      // rfind with position 0 is a prefix test: only children whose names begin with "Value"
      // count.
      if (child->name().rfind("Value", 0) != 0) continue;
      const float y = child->position().y;
      if (y < bestY) {
        bestY = y;
        best = child->getComponent<engine::ui::Text>()->text();
      }
    }
    return best;
  }
};

TEST_F(RewardWheelWindow, FreeSpinAfterTheWaitStopsWithThePaidSectorUnderThePointer) {
  openWheel(1000);
  // Frames have already run since the window opened, so the countdown may have lost its first
  // second.
  const std::string waiting = countdown();
  EXPECT_TRUE(waiting == "24:00:00" || waiting == "23:59:59") << "one free turn a day: " << waiting;
  EXPECT_EQ(spinCaption(), "      300") << "a paid turn is offered during the wait";

  std::filesystem::create_directories(GINRUMMY_TEST_OUTPUT_DIR);
  EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / "wheel.png"));

  // The day passes on the wall clock; the frames only need to notice it.
  engine::ManualWallClock* wall = app->world().manualWallClock();
  ASSERT_NE(wall, nullptr);
  // Leaves about 5 s of the wait. The next second of frames ends with some 4 s to go, and the five
  // after that end about 1 s past the deadline, so both sides of the change are seen.
  wall->advanceBy(std::chrono::hours(24) - std::chrono::seconds(5));
  advance(1.0);
  EXPECT_NE(countdown(), Game::GetLocTxt(LKeys::READY)) << "a few seconds are still left";
  advance(5.0);
  EXPECT_EQ(countdown(), Game::GetLocTxt(LKeys::READY));
  EXPECT_EQ(spinCaption(), Game::GetLocTxt(LKeys::FREECOINS));

  // Read before the tap, so the same base serves the check of the cost and that of the prize.
  const int before = PlayerProfile::totalCoins();
  tapSpin();
  EXPECT_EQ(PlayerProfile::totalCoins(), before) << "a free turn costs nothing";
  EXPECT_TRUE(game::PlayerPreference::store()->hasKey(game::wheel::LAST_FREE_TURN_TIME_NAME));
  advance(4.5);
  ASSERT_TRUE(dialogUp());
  // Read while the dialog is still up: the label at the top, the sum the dialog names and the
  // coins added must all agree, and the prize is paid before the dialog is answered.
  const std::string value = valueUnderPointer();
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::YOUGOT) + " " + value + " " + Game::GetLocTxt(LKeys::COINS));
  EXPECT_EQ(PlayerProfile::totalCoins(), before + std::stoi(value));
  answerDialog(true);
  EXPECT_NE(countdown(), Game::GetLocTxt(LKeys::READY)) << "a new wait begins";
}

// A starting balance, and whether a tap on the spin button must start a paid turn with it.
struct PaidCase {
  int coins;
  bool spins;
};

class PaidTurn : public RewardWheelWindow, public testing::WithParamInterface<PaidCase> {};

TEST_P(PaidTurn, NeedsTheWholeCostAndASecondTapMidSpinDoesNothing) {
  const PaidCase c = GetParam();
  openWheel(c.coins);
  tapSpin();
  if (!c.spins) {
    // The paid turn looks disabled, and a tap on it is refused with the
    // not-enough-coins dialog (which may go on to offer a video).
    advance(5.0);
    EXPECT_TRUE(dialogUp());
    EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::NOTENOUGHCOINS));
    EXPECT_EQ(PlayerProfile::totalCoins(), c.coins);
    return;
  }
  EXPECT_EQ(PlayerProfile::totalCoins(), c.coins - 300);
  advance(1.0);
  tapSpin();  // mid-spin: refused
  EXPECT_EQ(PlayerProfile::totalCoins(), c.coins - 300);
  advance(3.5);
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(PlayerProfile::totalCoins(), c.coins - 300 + std::stoi(valueUnderPointer()));
}

// The two balances stand on either side of the limit: 299 is one coin short, 300 is exactly the
// cost. The balance also names the case, as in Coins299.
INSTANTIATE_TEST_SUITE_P(Balances, PaidTurn, testing::Values(PaidCase{299, false}, PaidCase{300, true}),
                         [](const testing::TestParamInfo<PaidCase>& info) {
                           return "Coins" + std::to_string(info.param.coins);
                         });

}  // namespace
