// The seats at the real table: their banners stay inside the window at any
// window size, the stakes stay shown for the whole game, and a long name is
// cut to its panel.
#include <algorithm>
#include <string>

#include "TableFixture.h"
#include "engine/core/Node.h"
#include "engine/render/Surface.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SeatProfile.h"
#include "services/PlayerProfile.h"

using namespace scenetest;

namespace {

// Ten cards without a single meld, so the player's hand offers nothing to knock with when the deal
// starts.
const std::vector<std::string> kLoose = {"5,h,", "2,c,", "k,h,", "7,s,", "a,c,",
                                         "9,d,", "3,h,", "j,s,", "4,c,", "10,d,"};
// Three runs and a king: with the jack of hearts the computer has gin.
const std::vector<std::string> kGinOpponent = {"2,d,", "3,d,", "4,d,", "5,c,",  "6,c,",
                                               "7,c,", "8,h,", "9,h,", "10,h,", "k,c,"};

engine::render::RectF boundsOf(const engine::Node& node) {
  return node.getComponent<engine::ui::RectTransform>()->designBounds();
}

// Touching edges count as inside, and the slack absorbs rounding from the layout's float
// arithmetic.
bool inside(const engine::render::RectF& inner, const engine::render::RectF& outer) {
  constexpr float kSlack = 0.01f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.right() <= outer.right() + kSlack &&
         inner.bottom() <= outer.bottom() + kSlack;
}

// Strong red, fairly strong green and weak blue; white letters fail on the blue.
bool isGold(engine::Color c) { return c.r > 0.8f && c.g > 0.55f && c.b < 0.5f; }

class SeatBanners : public TableFixture, public testing::WithParamInterface<engine::render::PixelSize> {
 protected:
  // Set in the constructor, which GoogleTest runs before SetUp and the test body, so the size is
  // in place when the table is opened.
  SeatBanners() { windowSize = GetParam(); }

  // The banner lies inside the window whole, and the picture shows it there.
  void expectShownWhole(const scenes::Profile& seat, const engine::render::SurfacePtr& picture) {
    // Ends this helper alone on failure; the calling test goes on to the other seat.
    ASSERT_TRUE(seat.mBanner->activeInHierarchy());
    const engine::render::RectF design = boundsOf(*seat.mBanner);
    EXPECT_TRUE(inside(design, {0, 0, 1280, 720})) << seat.node().name() << "'s banner at " << design.x << ", "
                                                   << design.y << " (" << design.width << " x " << design.height << ")";
    // What the window shows of the game: the canvas, fitted and centred;
    // nothing is drawn in the bars beside it.
    const engine::render::Letterbox& box = app->renderer().letterbox();
    // In a 900 x 700 window the scale is 900 / 1280, about 0.70, so the canvas is about 506 pixels
    // high with bars above and below. A banner must lie inside that part, not merely inside the
    // window.
    const engine::render::RectF shown = box.viewport();
    EXPECT_TRUE(inside(shown, {0, 0, float(windowSize.width), float(windowSize.height)}));
    const engine::render::RectF pixels = box.rectToPixels(design);
    EXPECT_TRUE(inside(pixels, shown));
    // Its gold letters are drawn along its middle.
    int gold = 0;
    // One row of pixels halfway down the banner is enough, since the letters cross it.
    const int y = int(pixels.y + pixels.height * 0.5f);
    for (int x = int(pixels.x); x < int(pixels.right()); ++x)
      if (isGold(engine::render::pixelAt(*picture, x, y))) ++gold;
    EXPECT_GT(gold, 3) << seat.node().name() << "'s banner text is drawn";
  }
};

TEST_P(SeatBanners, TheOpponentsGinAndTheWinnersBannerLieInsideTheWindow) {
  // The jack of hearts is the card the opponent lacks: it turns 8-9-10 into a run of four, and the
  // king is left over to discard.
  openTable(false, dealOrder(kLoose, kGinOpponent, "j,h,"));
  runUntil([&] { return table().mIsMyTurn; });
  // Declining leaves the jack to the opponent, whose turn then ends in gin.
  table().onPass();
  scenes::Profile& opponent = *view().mPlayerProfiles[1];
  scenes::Profile& you = *view().mPlayerProfiles[0];
  runUntil([&] { return opponent.bannerText() == "GIN!"; }, 10.0);
  // Started by hand, since this seat has not won, so that one picture holds both banners.
  you.playWinAnim();
  app->advance(0.6);  // drawn frames: both banners have bounced in to full size
  const auto file = folder.path() / "banners.png";
  ASSERT_TRUE(app->saveScreenshot(file));
  const engine::render::SurfacePtr picture = engine::render::loadPicture(file);
  ASSERT_TRUE(picture);
  // The banner's place is worked out in window pixels, so the picture must have the window's width
  // for the lookups to match.
  ASSERT_EQ(picture->w, windowSize.width);
  expectShownWhole(opponent, picture);
  expectShownWhole(you, picture);
  // Just one of the window sizes is kept as a picture, so the runs do not overwrite each other's
  // file.
  if (windowSize.width == 1280 && windowSize.height == 720) {
    // For people to look at.
    const auto folder = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(file, folder / "table-opponent-gin-banner.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// GoogleTest allows letters, digits and underscores in these names, hence forms such as
// "1280x720".
std::string sizeName(const testing::TestParamInfo<engine::render::PixelSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// Two sizes share the canvas's 16:9 shape, while 900 x 700 and the upright 540 x 960 leave bars.
INSTANTIATE_TEST_SUITE_P(WindowSizes, SeatBanners,
                         testing::Values(engine::render::PixelSize{1280, 720}, engine::render::PixelSize{900, 700},
                                         engine::render::PixelSize{1920, 1080}, engine::render::PixelSize{540, 960}),
                         sizeName);

class SeatProfileTest : public TableFixture {};

TEST_F(SeatProfileTest, TheStakesStayUnderTheNamesInTheNextRound) {
  openTable(/*autoplay=*/true);
  // Holds only if both seats show the stake; the label must also be active in the hierarchy, so a
  // hidden parent counts as not shown.
  auto stakesShown = [&] {
    for (const scenes::Profile* seat : view().mPlayerProfiles)
      if (!seat->mBetPill->activeInHierarchy() || seat->mBetAmount->text() != "-100") return false;
    return true;
  };
  runUntil([&] { return table().mPlayers[0].mCards.size() == 10; }, 10.0);
  EXPECT_TRUE(stakesShown()) << "the first round";
  // The round number alone is not enough: waiting for ten cards as well makes sure the new hand
  // has been dealt.
  runUntil([&] { return table().mRound == 2 && table().mPlayers[0].mCards.size() == 10; }, 600.0);
  EXPECT_TRUE(view().mPlayerProfiles[0]->isShown());
  EXPECT_TRUE(stakesShown()) << "the second round";
}

TEST_F(SeatProfileTest, ALongNameIsCutWithAnEllipsisInsideItsPanel) {
  const std::string name = "Wolfeschlegelsteinhausenberger";
  // Stored before the table opens, so the seat is set up with this name.
  game::PlayerProfile::setPlayerName(name);
  openTable();
  advance(0.5);
  scenes::Profile& you = *view().mPlayerProfiles[0];
  ASSERT_TRUE(you.isShown());
  const std::string& shown = you.shownName();
  // The ellipsis takes three bytes in UTF-8, so four bytes mean at least one letter of the name is
  // left, and the substr calls below stay in range.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  // Searching backwards from position 0 can match at the very start alone, so a result of 0 means
  // the name begins with the shown letters.
  EXPECT_EQ(name.rfind(shown.substr(0, shown.size() - 3), 0), 0u) << shown << " is how the name begins";
  EXPECT_LE(you.mName->preferredSize().x, you.mName->node().getComponent<engine::ui::RectTransform>()->size().x);
  // The cut is for display; the player at the table is not renamed.
  EXPECT_EQ(table().mPlayers[0].mName, name) << "the seat keeps the whole name";
}

TEST_F(SeatProfileTest, AShortNameIsShownWhole) {
  game::PlayerProfile::setPlayerName("Ann");
  openTable();
  advance(0.5);
  // A name that fits gets no ellipsis.
  EXPECT_EQ(view().mPlayerProfiles[0]->shownName(), "Ann");
}

}  // namespace
