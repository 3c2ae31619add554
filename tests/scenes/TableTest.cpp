// The table through the player's pointer: taps and drags reach the match,
// the widgets follow, and a mid-round picture is written for a look.
#include <algorithm>
#include <filesystem>

#include "TableFixture.h"
#include "engine/core/Node.h"
#include "engine/render/Surface.h"
#include "scenes/CardPicture.h"

using namespace scenetest;

namespace {

const std::vector<std::string> kYou = {"5,h,", "2,c,", "k,h,", "7,s,", "a,c,", "9,d,", "3,h,", "j,s,", "4,c,", "10,d,"};
const std::vector<std::string> kOpponent = {"2,d,", "6,c,", "8,h,", "q,s,", "4,d,",
                                            "9,c,", "j,h,", "3,s,", "7,d,", "k,c,"};
constexpr engine::Vec2 kStock{548, 330};
constexpr engine::Vec2 kPile{732, 330};

class TableTest : public TableFixture {};

TEST_F(TableTest, TapsAndDragsReachTheMatchAndTheWidgetsFollow) {
  openTable(false, dealOrder(kYou, kOpponent, "6,s,", {"q,d,"}));
  runUntil([&] { return table().mIsMyTurn; });
  EXPECT_TRUE(view().passShown()) << "the first pick offers a pass";
  EXPECT_EQ(view().deadwoodShown(), table().mPlayers[0].updateMelds());

  tap(kStock);
  EXPECT_EQ(table().mPlayers[0].mCards.size(), 10u) << "no draw from the stock in the first pick";

  tap(kPile);
  ASSERT_EQ(table().mPlayers[0].mCards.size(), 11u) << "a tap on the upcard takes it";
  EXPECT_FALSE(view().passShown());
  advance(1.0);

  // Dragged past the left end, the last card becomes the first.
  const std::string last = handStrings().back();
  drag(designOf(*cardNode(0, last)), {150, 622});
  advance(0.5);
  EXPECT_EQ(handStrings().front(), last);
  EXPECT_EQ(table().mPlayers[0].mCards.size(), 11u);

  // The card just taken cannot go straight back; another one can.
  tapNode(*cardNode(0, "6,s,"));
  tap(kPile);
  EXPECT_EQ(table().mPlayers[0].mCards.size(), 11u);
  engine::Node* king = cardNode(0, "k,h,");
  tapNode(*king);
  EXPECT_TRUE(table().isSelected(table().mPlayers[0].getCard("k,h,")));
  advance(0.1);
  // Raised: the picture stands above the row on screen.
  EXPECT_LT(king->findChild("Face")->position().y, king->position().y - 20.0f);
  tap(kPile);
  EXPECT_EQ(table().mPlayers[0].mCards.size(), 10u);
  advance(0.5);  // the card lands on the pile
  ASSERT_FALSE(table().mDiscardPile.empty());
  EXPECT_EQ(table().mDiscardPile.back()->mCardStr, "k,h,");
  EXPECT_FALSE(table().mIsMyTurn);
}

TEST_F(TableTest, TheComputersKnockDuringADragPutsTheCardBack) {
  // We pass the first pick; the computer takes the upcard it needs and
  // knocks while we are still dragging a card.
  const std::vector<std::string> knocking = {"2,d,", "3,d,", "4,d,", "5,c,",  "6,c,",
                                             "7,c,", "8,h,", "9,h,", "10,h,", "k,c,"};
  openTable(false, dealOrder(kYou, knocking, "j,h,"));
  runUntil([&] { return table().mIsMyTurn; });
  table().onPass();
  const std::vector<std::string> before = handStrings();
  engine::Node* first = cardNode(0, before.front());
  const engine::Vec2 from = designOf(*first);
  app->input().pointerMove(from);
  app->input().pointerDown(from);
  for (int i = 1; i <= 8; ++i) {
    app->input().pointerMove({from.x + 20.0f * float(i), from.y});
    step();
  }
  ASSERT_NE(table().mDraggingCard, nullptr);
  runUntil([&] { return table().isAnyoneKnocked(); }, 10.0);
  runUntil([&] { return table().mDraggingCard == nullptr; }, 5.0);
  app->input().pointerUp({from.x + 160.0f, from.y});
  step();
  std::vector<std::string> after = handStrings();
  std::sort(after.begin(), after.end());
  std::vector<std::string> expected = before;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected) << "every card once, none lost to the drag";
}

TEST_F(TableTest, AMidRoundTableIsDrawnAndWrittenToTheBuildFolder) {
  services.decks = engine::render::installedDecks();
  services.cardTheme = std::max(0, scenes::pickCardTheme(services.decks, ""));
  openTable(false, dealOrder(kYou, kOpponent, "6,s,", {"q,d,"}));
  runUntil([&] { return table().mIsMyTurn; });
  tap(kPile);
  advance(1.2);
  tapNode(*cardNode(0, "j,s,"));
  app->advance(0.5);  // drawn frames: the tweens settle on screen

  const auto folder = std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR);
  std::filesystem::create_directories(folder);
  const auto file = folder / "table-mid-round.png";
  ASSERT_TRUE(app->saveScreenshot(file));
  engine::render::SurfacePtr pixels = engine::render::loadPicture(file);
  ASSERT_TRUE(pixels);
  const auto& box = app->renderer().letterbox();
  auto at = [&](engine::Vec2 p) {
    const engine::Vec2 px = box.toPixels(p);
    return engine::render::pixelAt(*pixels, int(px.x), int(px.y));
  };
  const engine::Color corner = at({4, 716});
  const engine::Color middle = at({640, 200});
  EXPECT_GT(middle.r + middle.g + middle.b, corner.r + corner.g + corner.b) << "the cloth is lit in the middle";
  const engine::Color face = at(designOf(*cardNode(0, "10,d,")));
  EXPECT_GT(face.r + face.g + face.b, 2.4f) << "a hand card shows its white face";
}

}  // namespace
