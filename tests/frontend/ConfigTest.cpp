/*
 * Loads the game's skins, styles and game data from JSON and checks both the shipped files and
 * deliberately broken ones. Tests that need a fault copy the shipped folder, overwrite single
 * files in the copy and load from there. Faults are expected as a ConfigError, whose text errorOf
 * hands back so that a test can look for the file, the place and the field in it. Skins and styles
 * are reached through static state, which the fixture resets around each of its tests.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "frontend/config/ConfigFile.h"
#include "frontend/config/GameData.h"
#include "frontend/config/GameSkins.h"
#include "services/Game.h"
#include "tests/support/TempFolder.h"

using namespace game;
using namespace game::config;

namespace {

// The folder in the source tree itself, so tests only read it; anything to be overwritten goes
// through copyOfShipped.
const std::filesystem::path kShipped = std::filesystem::path(GINRUMMY_SOURCE_ASSET_DIR) / "config";

class ConfigTest : public testing::Test {
 protected:
  void SetUp() override {
    // Reset here as well as in TearDown, because tests outside this fixture share the same static
    // state and a test below switches a static flag on.
    Game::reset();
    GameSkinData::setConfigFolder(kShipped);
  }
  void TearDown() override {
    Game::reset();
    GameSkinData::reset();
  }

  // A copy of the shipped configuration that a test may spoil.
  std::filesystem::path copyOfShipped() {
    const std::filesystem::path folder = mTemp / "config";
    // Copying without an overwrite option fails on files that already exist, so an earlier copy is
    // removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::copy(kShipped, folder, std::filesystem::copy_options::recursive);
    return folder;
  }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line loads it.
  static void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

  testsupport::TempFolder mTemp{"ginrummy-config"};
};

// Returns the message of a ConfigError, or an empty text when the load succeeds. An exception of
// another type is not caught and fails the test.
std::string errorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const ConfigError& error) {
    return error.what();
  }
  return "";
}

}  // namespace

TEST_F(ConfigTest, BothShippedSkinsLoadWithTheirStyles) {
  const GameSkins& skins = GameSkinData::gameSkin();
  ASSERT_EQ(skins.skins.size(), 2u);
  for (const GameSkin& skin : skins.skins) {
    EXPECT_EQ(skin.gameData.gameMode, GameMode::Online) << "the online edition is the one that ships";
    EXPECT_FALSE(skin.gameData.gameTitle.empty());
    EXPECT_GT(skin.gameData.rewardAdCoins, 0);
    EXPECT_FALSE(skin.gameData.didEncryptAdIDs);
    EXPECT_EQ(skin.gameData.guestAvatars,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "9", "10", "11", "12", "13", "14", "15"}));
    for (const std::string& name : skin.uiData.buttonStyles)
      EXPECT_NE(GameSkinData::styles().button(name), nullptr) << name;
  }
  // Every style has an entry for every skin.
  const StyleLibrary& styles = GameSkinData::styles();
  for (const auto& [name, style] : styles.buttons) EXPECT_EQ(style.styles.size(), 2u) << name;
  for (const auto& [name, style] : styles.images) EXPECT_EQ(style.styles.size(), 2u) << name;
  for (const auto& [name, style] : styles.texts) EXPECT_EQ(style.styles.size(), 2u) << name;
  ASSERT_NE(styles.button("Primary")->currentStyle(), nullptr);
  // Compares addresses, not contents: the current style must be the entry at the index of the
  // current skin, which is 0 as shipped.
  EXPECT_EQ(styles.button("Primary")->currentStyle(), &styles.button("Primary")->styles[0]);
}

// An index of 7 with two skins falls back to the last one, skins[1], for the game data. Styles are
// not clamped to their last entry: "Short" has a single entry, so an index past 0 finds none and
// gives null.
TEST_F(ConfigTest, SkinIndexIsClampedAndTheCleanerForcesTheFirstSkin) {
  std::filesystem::path folder = copyOfShipped();
  write(folder / "skins.json", R"({"skinIndex": 7, "skins": [
      {"gameData": "GameData.json", "uiData": "UIData.json"},
      {"gameData": "GameData-DeepBlue.json", "uiData": "UIData-DeepBlue.json"}]})");
  write(folder / "styles.json", R"({"buttons": {}, "images": {}, "texts": {
      "Short": [{"normalColor": "#FFFFFF", "uiFontAsset": "DejaVu Sans", "fontSize": 20, "fontStyle": 0}]}})");
  // Set only after both files are written, so that the skins and styles come from the changed
  // copy.
  GameSkinData::setConfigFolder(folder);
  const GameSkins& skins = GameSkinData::gameSkin();
  EXPECT_EQ(&skins.currentGameData(), &skins.skins[1].gameData);
  EXPECT_EQ(GameSkinData::styles().text("Short")->currentStyle(), nullptr) << "no entry for skin 7";

  // The flag takes effect on the skins already loaded: the same reference now answers 0, and
  // "Short" finds its only entry.
  Game::useGameSkinCleaner = true;
  EXPECT_EQ(skins.currentSkinIndex(), 0);
  EXPECT_EQ(&skins.currentGameData(), &skins.skins[0].gameData);
  EXPECT_NE(GameSkinData::styles().text("Short")->currentStyle(), nullptr);
}

// With no skins listed, the loader looks in the folder, where the copy still holds the data files
// of both shipped skins.
TEST_F(ConfigTest, AnEmptySkinListIsFilledFromTheFolder) {
  std::filesystem::path folder = copyOfShipped();
  write(folder / "skins.json", R"({"skinIndex": 0, "skins": []})");
  EXPECT_EQ(GameSkins::load(folder).skins.size(), 2u);
}

// The faults pile up in one copy, but each step loads just the file it spoiled, so an earlier
// fault cannot hide a later one.
TEST_F(ConfigTest, FaultsNameTheFileAndWhere) {
  std::filesystem::path folder = copyOfShipped();
  write(folder / "skins.json", "{\n  \"skinIndex\": 0,\n  \"skins\": [,]\n}\n");
  std::string message = errorOf([&] { GameSkins::load(folder); });
  EXPECT_NE(message.find("skins.json"), std::string::npos) << message;
  // Lines and columns count from 1. In the third line two spaces, "skins" in quotes, a colon, a
  // space and the bracket fill columns 1 to 12, so the stray comma stands at 13.
  EXPECT_NE(message.find("line 3, column 13"), std::string::npos) << message;

  write(folder / "GameData.json", R"({"gameVersion": 1})");
  message = errorOf([&] { GameData::load(folder / "GameData.json"); });
  EXPECT_NE(message.find("\"gameMode\" is missing"), std::string::npos) << message;

  write(folder / "styles.json",
        R"({"buttons": {"Bad": [{"sprite": "x", "normalColor": "green"}]}, "images": {}, "texts": {}})");
  message = errorOf([&] { StyleLibrary::load(folder / "styles.json"); });
  // The message leads to the exact entry: the group, the style's name, the index of the skin's
  // entry and, checked next, the field.
  EXPECT_NE(message.find("buttons.Bad[0]"), std::string::npos) << message;
  EXPECT_NE(message.find("normalColor"), std::string::npos) << message;

  message = errorOf([&] { GameSkins::load(folder / "nowhere"); });
  EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
}

// Integers must fit 32 bits and numbers must fit a float. Cut instead of refused, 4294967297 (2^32
// + 1) would read as 1 and 18446744073709551615 (2^64 - 1) as -1, both plausible values. A float
// ends near 3.4e38, so 1e39 is already too large.
TEST(ConfigNumbers, NumbersPastTheirTypeAreRefusedNotCut) {
  struct Case {
    const char* json;
    bool ok;
  };
  // A refused row spoils only one of its two fields, so it is clear which check must catch it. The
  // first two rows sit on or close to the limits and must pass.
  const Case cases[] = {
      {R"({"n": 2147483647, "x": 3.4e38})", true}, {R"({"n": -2147483648, "x": -3.4e38})", true},
      {R"({"n": 2147483648, "x": 1})", false},     {R"({"n": 4294967297, "x": 1})", false},
      {R"({"n": -2147483649, "x": 1})", false},    {R"({"n": 18446744073709551615, "x": 1})", false},
      {R"({"n": 1, "x": 1e39})", false},           {R"({"n": 1, "x": -1e300})", false},
  };
  for (const Case& c : cases) {
    const nlohmann::json json = parseJsonText(c.json, "numbers.json");
    const FieldReader f(json, "numbers.json");
    const std::string message = errorOf([&] {
      f.integer("n");
      f.number("x");
    });
    EXPECT_EQ(message.empty(), c.ok) << c.json << ": " << message;
    if (!c.ok) {
      EXPECT_NE(message.find("is out of range"), std::string::npos) << message;
    }
  }
}

TEST(ConfigGameData, TextParsesLikeTheFile) {
  std::ifstream in(kShipped / "GameData.json");
  // The extra parentheses around the first iterator are needed; without them the line would
  // declare a function instead of a string.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const GameData parsed = GameData::parse(text, "GameData.json");
  const GameData loaded = GameData::load(kShipped / "GameData.json");
  EXPECT_EQ(parsed.gameTitle, loaded.gameTitle);
  EXPECT_EQ(parsed.guestAvatars, loaded.guestAvatars);
  EXPECT_EQ(parsed.rewardAdCoins, loaded.rewardAdCoins);
  const std::string message = errorOf([] { GameData::parse("{\"gameVersion\": 1,\n  x}", "GameData.json"); });
  // Searching backwards from position 0 can only match at the start, so this checks that the
  // message begins with the file name and the line, here the second, where the bare x stands.
  EXPECT_EQ(message.rfind("GameData.json: not valid JSON at line 2", 0), 0u) << message;
  // A number past a double's range is a fault of the file, not an escape.
  const std::string tooLarge = errorOf([] { GameData::parse(R"({"gameVersion": 1E400})", "GameData.json"); });
  EXPECT_EQ(tooLarge.rfind("GameData.json: not valid JSON", 0), 0u) << tooLarge;
}

// Six digits give an opaque color with alpha 255, while eight digits carry their own alpha, 0xA0
// or 160 here.
TEST(ConfigColor, ParsesBothForms) {
  bool ok = false;
  EXPECT_EQ(parseColor("#1F6B3A", ok), (rules::Color{0x1F, 0x6B, 0x3A, 255}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(parseColor("#000000A0", ok), (rules::Color{0, 0, 0, 0xA0}));
  // The flag may still be true from the color before, so the parser has to clear it on failure.
  // The last text has seven digits, which fits neither form.
  for (const char* bad : {"", "#12345", "123456", "#GG0000", "#1234567"}) {
    parseColor(bad, ok);
    EXPECT_FALSE(ok) << bad;
  }
}
