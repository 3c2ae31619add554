/*
 * Follows a card from an SVG deck document to a texture: finding its element, rendering it to
 * pixels, listing the installed decks and caching the pictures. The helpers build small documents
 * with known ids and one red rectangle per card, so the expected pixels are known. The cache tests
 * write such a document to a temporary folder, take its entry from the deck list and ask
 * CardTextures for pictures. Its counters then show whether a picture was rendered or loaded from
 * disk, and a NullRenderer takes the place of a real one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/CardTextures.h"
#include "engine/render/DeckCatalog.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PlainDeck.h"
#include "engine/render/SvgDeck.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace engine::render;
using testsupport::TempFolder;

// A deck document with one red 60 × 90 card per id, side by side.
std::string deckDocument(const std::vector<std::string>& ids) {
  // Cards stand 70 units apart and are 60 wide, which leaves a gap of 10: the third id starts at x
  // = 140. Rendering too wide an area would therefore pick up blank page or a neighbour.
  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(70 * ids.size()) + "\" height=\"100\">";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    svg += "<rect id=\"" + ids[i] + "\" x=\"" + std::to_string(70 * i) +
           "\" y=\"5\" width=\"60\" height=\"90\" fill=\"#ff0000\"/>";
  }
  return svg + "</svg>";
}

// Gives 53 ids, 4 suits of 13 ranks and a back. "suit_rank" makes "heart_1" and "spade_queen" with
// "back"; any other scheme makes "1_heart" and "queen_spade" with "card_back".
std::vector<std::string> fullDeckIds(const std::string& scheme) {
  static const char* kSuits[] = {"club", "diamond", "heart", "spade"};
  static const char* kFaces[] = {"jack", "queen", "king"};
  std::vector<std::string> ids;
  for (const char* suit : kSuits) {
    for (int rank = 1; rank <= 13; ++rank) {
      // Ranks 1 to 10 are written as numbers, so the ace is "1"; 11, 12 and 13 pick jack, queen
      // and king from entries 0, 1 and 2.
      const std::string r = rank <= 10 ? std::to_string(rank) : kFaces[rank - 11];
      ids.push_back(scheme == "suit_rank" ? std::string(suit) + "_" + r : r + "_" + suit);
    }
  }
  ids.push_back(scheme == "suit_rank" ? "back" : "card_back");
  return ids;
}

// In the case where two ids name the same king, the document lists "king_club" first and
// "club_king" is still expected: the order of the schemes decides, not the order in the file.
TEST(EngineDecks, ReadsEveryElementNamingScheme) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    CardElement element;
    std::string expected;  // "" when the deck lacks it
  };
  const CardElement kingOfClubs = CardElement::face(Suit::Club, 13);
  const CardElement aceOfHearts = CardElement::face(Suit::Heart, 1);
  const std::vector<Case> cases{
      {"suit then name", {"club_king"}, kingOfClubs, "club_king"},
      {"name then suit", {"king_club"}, kingOfClubs, "king_club"},
      {"suit then number", {"club_13"}, kingOfClubs, "club_13"},
      {"number then suit", {"1_heart"}, aceOfHearts, "1_heart"},
      {"ace by name", {"heart_ace"}, aceOfHearts, "heart_ace"},
      {"back", {"back"}, CardElement::backSide(), "back"},
      {"card_back", {"card_back"}, CardElement::backSide(), "card_back"},
      {"first scheme wins", {"king_club", "club_king"}, kingOfClubs, "club_king"},
      {"missing", {"club_queen"}, kingOfClubs, ""},
      {"no such rank", {"club_14"}, CardElement::face(Suit::Club, 14), ""},
  };
  for (const Case& c : cases) {
    // Names the case in a failure message, since all of them share the same checks.
    SCOPED_TRACE(c.name);
    const auto deck = SvgDeck::fromDocument(deckDocument(c.ids));
    ASSERT_TRUE(deck);
    // A missing element becomes an empty string, which is how the table marks cards the deck
    // lacks.
    EXPECT_EQ(deck->elementId(c.element).value_or(""), c.expected);
  }
}

TEST(EngineDecks, RendersOneElementToFillThePicture) {
  const auto deck = SvgDeck::fromDocument(deckDocument(fullDeckIds("rank_suit")));
  ASSERT_TRUE(deck);
  EXPECT_TRUE(deck->isComplete());
  EXPECT_NEAR(deck->aspectRatio(), 60.0f / 90.0f, 0.01f);
  // 40 by 60 has the same proportions as the 60 by 90 card, so the card can fill the picture
  // without borders or distortion.
  const SurfacePtr picture = deck->render(CardElement::face(Suit::Spade, 12), {40, 60});
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->w, 40);
  // The card is red to its edges: nothing of its neighbours or the blank page.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{20, 30}, std::pair{38, 58}}) {
    const auto color = pixelAt(*picture, x, y);
    // The limits are loose enough for small rounding in drawing but still fail for blank page,
    // which has no alpha.
    EXPECT_GT(color.r, 0.9f);
    EXPECT_LT(color.g, 0.1f);
    EXPECT_GT(color.a, 0.9f);
  }
}

TEST(EngineDecks, ThePlainDeckIsCompleteAndDrawsCards) {
  const auto deck = SvgDeck::fromDocument(plainDeckDocument());
  ASSERT_TRUE(deck);
  EXPECT_TRUE(deck->isComplete());
  EXPECT_NEAR(deck->aspectRatio(), 240.0f / 336.0f, 0.02f);
  // 120 by 168 is exactly half of the 240 by 336 proportions checked above, so the pixel positions
  // below can be read as half-scale card positions.
  const SurfacePtr heart = deck->render(CardElement::face(Suit::Heart, 1), {120, 168});
  const SurfacePtr back = deck->render(CardElement::backSide(), {120, 168});
  ASSERT_TRUE(heart && back);
  // The ace's big heart is red at the centre; the card's margin is white; the back is blue.
  const auto centre = pixelAt(*heart, 60, 84);
  EXPECT_GT(centre.r, 0.6f);
  EXPECT_LT(centre.g, 0.3f);
  // This point is centred but only 18 pixels above the lower edge, beneath the heart. Pure white
  // would sum to 3.
  const auto margin = pixelAt(*heart, 60, 150);
  EXPECT_GT(margin.r + margin.g + margin.b, 2.8f);
  const auto backCentre = pixelAt(*back, 30, 40);
  EXPECT_GT(backCentre.b, backCentre.r + 0.2f);
  // Rounded corners are transparent.
  EXPECT_LT(pixelAt(*heart, 0, 0).a, 0.1f);
}

// The id is the file name without its extension, and a folder with an index.desktop gives
// "kde-oxygen". Empty files are listed too, so listing does not depend on a readable deck. The
// text file is left out, and "plain" stands last, after the sorted names.
TEST(EngineDecks, ListsDeckFilesAndFolders) {
  TempFolder folder;
  std::ofstream(folder.path() / "zeta.svg") << deckDocument({"back"});
  std::ofstream(folder.path() / "alpha.svgz") << "";
  std::ofstream(folder.path() / "notes.txt") << "not a deck";
  std::filesystem::create_directories(folder.path() / "svg-oxygen");
  std::ofstream(folder.path() / "svg-oxygen" / "oxygen.svgz") << "";
  std::ofstream(folder.path() / "svg-oxygen" / "index.desktop") << "[KDE Backdeck]";
  std::vector<std::string> ids;
  for (const DeckInfo& deck : installedDecks({folder.path()})) ids.push_back(deck.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"alpha", "kde-oxygen", "zeta", "plain"}));
}

TEST(EngineDecks, CachesRenderingsOnDiskAndRecoversFromABadCache) {
  TempFolder folder;
  std::ofstream(folder.path() / "red.svg") << deckDocument(fullDeckIds("suit_rank"));
  // The plain deck comes last in the list, so the first entry is the file just written.
  const DeckInfo deck = installedDecks({folder.path()}).front();
  const CardElement queen = CardElement::face(Suit::Diamond, 12);
  NullRenderer renderer;
  std::filesystem::path cached;
  {
    // Each block makes its own CardTextures over the same folder, like separate runs of the game:
    // memory and counters start afresh and only the files remain.
    CardTextures cards(renderer, folder.path() / "cache");
    // The returned texture is not kept, so nothing holds it in memory when the next line asks for
    // it again.
    ASSERT_TRUE(cards.texture(deck, queen, {30, 45}));
    EXPECT_TRUE(cards.texture(deck, queen, {30, 45}));  // again, from the disk
    EXPECT_EQ(cards.counts().rendered, 1);
    // The folder depends on deck and size, and the file is named by suit and rank number: the
    // queen is 12 here although the deck calls her "diamond_queen".
    cached = cards.cacheFolderFor(deck, {30, 45}) / "diamond_12.png";
    EXPECT_TRUE(std::filesystem::is_regular_file(cached));
  }
  {
    CardTextures later(renderer, folder.path() / "cache");
    ASSERT_TRUE(later.texture(deck, queen, {30, 45}));
    EXPECT_EQ(later.counts().rendered, 0);
    EXPECT_EQ(later.counts().loadedFromDisk, 1);
  }
  // Replaces the picture with text that is no PNG, like a write that was cut short. The file still
  // exists, so its presence alone must not count as a hit.
  std::ofstream(cached, std::ios::trunc) << "torn";
  {
    CardTextures afterCrash(renderer, folder.path() / "cache");
    const TexturePtr texture = afterCrash.texture(deck, queen, {30, 45});
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 30);
    // The damaged file led to a new rendering instead of an empty texture or a wrong size.
    EXPECT_EQ(afterCrash.counts().rendered, 1);
  }
}

TEST(EngineDecks, MemoryKeepsOnlyThePicturesStillShown) {
  TempFolder folder;
  std::ofstream(folder.path() / "red.svg") << deckDocument(fullDeckIds("suit_rank"));
  const DeckInfo deck = installedDecks({folder.path()}).front();
  const CardElement queen = CardElement::face(Suit::Diamond, 12);
  NullRenderer renderer;
  CardTextures cards(renderer, folder.path() / "cache");
  // This reference keeps the picture alive in memory, so the second request returns the same
  // object without touching the disk.
  TexturePtr shown = cards.texture(deck, queen, {30, 45});
  ASSERT_TRUE(shown);
  EXPECT_EQ(cards.texture(deck, queen, {30, 45}), shown) << "one picture for everything showing it";
  EXPECT_EQ(cards.counts().loadedFromDisk, 0);

  // A card turning over asks for a narrower picture every frame; none stays.
  std::weak_ptr<Texture> passed;
  // Widths 29 down to 21 make nine pictures. Only a weak pointer is kept, so each can go as soon
  // as its request is over; the check after the loop looks at the last one.
  for (int width = 29; width > 20; --width) passed = cards.texture(deck, queen, {width, 45});
  EXPECT_TRUE(passed.expired());

  shown.reset();
  ASSERT_TRUE(cards.texture(deck, queen, {30, 45}));
  EXPECT_EQ(cards.counts().loadedFromDisk, 1) << "once nothing showed it, it came back from the disk";
  // One picture at the full width and nine narrower ones make 10; the final request came from disk
  // and added none.
  EXPECT_EQ(cards.counts().rendered, 10);
}

// The broken file is still listed, as its contents are not judged until a picture is needed. The
// caller then gets a texture of the requested height instead of null.
TEST(EngineDecks, AnUnreadableDeckFallsBackToThePlainCards) {
  TempFolder folder;
  std::ofstream(folder.path() / "broken.svg") << "<svg";
  const DeckInfo deck = installedDecks({folder.path()}).front();
  ASSERT_EQ(deck.id, "broken");
  NullRenderer renderer;
  CardTextures cards(renderer, folder.path() / "cache");
  const TexturePtr texture = cards.texture(deck, CardElement::face(Suit::Spade, 7), {48, 67});
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->height(), 67);
}

TEST(EngineDecks, TheCacheFollowsTheXdgFolder) {
  const char* before = std::getenv("XDG_CACHE_HOME");
  // The value is copied because the pointer from getenv may no longer be good after setenv. Later
  // the pointer is only compared with null, which tells an unset variable from an empty one.
  const std::string saved = before != nullptr ? before : "";
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(defaultCacheFolder(), std::filesystem::path("/somewhere/cache/ginrummy"));
  setenv("XDG_CACHE_HOME", "relative/cache", 1);  // ignored, by the XDG rules
  EXPECT_NE(defaultCacheFolder(), std::filesystem::path("relative/cache/ginrummy"));
  // The environment is shared by the whole process, so later tests get back the former value, or
  // no variable if there was none.
  if (before != nullptr) {
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
