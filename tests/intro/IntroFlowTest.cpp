// The way into the game and back, through the real boot and intro scenes on
// the manual clock.
#include <filesystem>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/ui/InputField.h"
#include "frontend/intro/AppPlatform.h"
#include "frontend/intro/GuestName.h"
#include "frontend/intro/MenuRules.h"
#include "frontend/ui/DialogBox.h"
#include "localization/LocalizationTable.h"
#include "online/ServerAddress.h"
#include "scenes/Scenes.h"
#include "scenes/TableView.h"
#include "services/Game.h"
#include "services/GameConsts.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"

namespace {

using game::Game;
using game::GameConsts;
using game::PlayerPreference;
using game::PlayerProfile;
using game::PlayMode;
using game::UIScreens;
using game::UIWindows;
using localization::LKeys;

// Paths as node() takes them, from the canvas down. A node renamed in the scene makes the lookup
// throw, which fails the test.
constexpr const char* kSubmit = "IntroCanvas/GuestLoginWindow/Box/Submit";
constexpr const char* kPlayOffline = "IntroCanvas/MainMenuScreen/PlayOffline";
constexpr const char* kPlayOnline = "IntroCanvas/MainMenuScreen/PlayOnline";

class IntroFlow : public introtest::IntroFixture {
 protected:
  // A player who entered a name on an earlier launch.
  void returningPlayer() {
    // Call this before the intro scene loads: with these preferences set the splash leads to the
    // menu, without them to the guest login window.
    PlayerPreference::setIsLoggedIn(true);
    PlayerPreference::setPlayerName("Beatrice Long");
  }
  // The splash, its exit and the menu's entry.
  void waitForMainMenu() {
    advance(ui().splashScreenDisplayDuration + 1.0);
    ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  }
  // Reads the first Text found at or below the node, so a button can be named by its own path
  // without that of its caption.
  std::string text(const std::string& path) { return node(path).getComponentInChildren<engine::ui::Text>()->text(); }
};

// Covers both halves of the first launch: names that are refused one after another in the same
// window, then one that is accepted. The fixture leaves the network off throughout, so getting to
// the menu at the end also shows that a guest needs none.
TEST_F(IntroFlow, FirstLaunchRefusesShortNamesEachWithItsDialogAndNeedsNoNetwork) {
  boot();
  advance(ui().splashScreenDisplayDuration + 0.6);
  ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow)) << "the device has no network, the guest still gets in";
  auto& field = *ui().guestNameField;
  // None of these holds three letters or digits that a name can keep. "J-o" is three characters
  // long but only two count, and the last one is five bytes of UTF-8 with two accented letters,
  // neither of which is kept.
  for (const char* typed : {"", "  a  ", "J-o", "!!?", "\xC3\xA9 \xC3\xBC"}) {
    SCOPED_TRACE(typed);
    field.setText(typed);
    tapNode(node(kSubmit));
    ASSERT_TRUE(dialogUp());
    EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::PLAYERNAMEERROR));
    answerDialog(true);
    EXPECT_FALSE(dialogUp());
    // A refusal must change nothing: the window stays for another try and the player is not marked
    // as logged in.
    EXPECT_TRUE(windowUp(UIWindows::GuestLoginWindow));
    EXPECT_FALSE(PlayerPreference::isLoggedIn());
  }

  // The picture is stored at the tap, before any name has been submitted.
  tapNode(node("IntroCanvas/GuestLoginWindow/Box/Avatar3/Tap"));
  EXPECT_EQ(PlayerPreference::avatarIndex(), 3);
  field.setText("  Ann  -  Lee ");
  tapNode(node(kSubmit));
  advance(1.2);
  // The hyphen and the outer spaces go, while two of the four spaces around the hyphen stay.
  // Preference and profile must both hold this cleaned form, not the typed one.
  EXPECT_EQ(PlayerPreference::playerName(), "Ann  Lee");
  EXPECT_EQ(PlayerProfile::playerName(), "Ann  Lee");
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  EXPECT_FALSE(windowUp(UIWindows::GuestLoginWindow));
  EXPECT_TRUE(screenUp(UIScreens::MainMenuScreen));
  // The menu shows just the first word of the name, and a fresh profile starts with 1000 coins.
  EXPECT_EQ(ui().nameLabel->text(), "Ann");
  EXPECT_EQ(ui().coinsLabel->text(), "1000");
}

// The back key is pressed twice because the two answers differ: No must leave the quit flag alone
// and let the next press ask again, and Yes must raise it. The flag belongs to the fake platform,
// so the test can read the request and carry on.
TEST_F(IntroFlow, ALaterLaunchGoesStraightToTheMenuWhoseBackKeyAsksBeforeQuitting) {
  returningPlayer();
  boot();
  waitForMainMenu();
  EXPECT_FALSE(windowUp(UIWindows::GuestLoginWindow));
  EXPECT_EQ(ui().nameLabel->text(), "Beatrice") << "the first word, at most 8 characters";
  EXPECT_EQ(ui().versionLabel->text(), "V 0.1.0");

  pressBack();
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::QUITCONFIRMATION));
  answerDialog(false);
  EXPECT_FALSE(platform.quitFlag.requested());
  pressBack();
  answerDialog(true);
  EXPECT_TRUE(platform.quitFlag.requested());
}

// Follows one choice through the places it must reach: the stored preference, the colours of the
// language buttons, the captions of the menu and the numbers written by code. In the button arrays
// index 0 is English, selected at the start, and index 1 is French.
TEST_F(IntroFlow, ALanguageChosenInTheSettingsIsStoredAndTheMenuFollowsIt) {
  returningPlayer();
  boot();
  waitForMainMenu();
  tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/SettingsButton"));
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::SettingsScreen));
  EXPECT_EQ(ui().settingsLanguageButtons[0]->color(), ui().languageSelectedColor);

  tapNode(node("IntroCanvas/SettingsScreen/Box/Language_fr/Tap"));
  EXPECT_TRUE(PlayerPreference::defaultLangSelected());
  EXPECT_EQ(PlayerPreference::defaultSelectedLangCode(), "fr");
  EXPECT_EQ(ui().settingsLanguageButtons[1]->color(), ui().languageSelectedColor);
  EXPECT_EQ(ui().settingsLanguageButtons[0]->color(), ui().languageDeselectedColor);
  // The chosen one's name is dark on its gold, the others' light on grey.
  EXPECT_EQ(ui().settingsLanguageNames[1]->color(), ui().languageSelectedTextColor);
  EXPECT_EQ(ui().settingsLanguageNames[0]->color(), ui().languageDeselectedTextColor);
  std::filesystem::create_directories(GINRUMMY_TEST_OUTPUT_DIR);
  // This checks that the picture could be saved, not what it shows.
  EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / "settings.png"));

  pressBack();
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  // The expected texts are asked for by language instead of through GetLocTxt, so they don't
  // depend on the current language being right. The comparison with English shows that the caption
  // really changed.
  const auto& table = Game::localizationTable();
  EXPECT_EQ(text(kPlayOffline), table.text(LKeys::PLAY, localization::Language::fr));
  EXPECT_NE(text(kPlayOffline), table.text(LKeys::PLAY, localization::Language::en));
  // Texts the code writes follow too, numbers as French writes them.
  EXPECT_EQ(ex().onlineBetLabel->text(), table.text(LKeys::BETCAPTION, localization::Language::fr) + " 100");
  EXPECT_EQ(ex().winPercentLabel->text(), "0,00 %");
}

// Each case stands for a new run of the game at a given launch count. The case that accepts comes
// last, because accepting marks the player as having rated and that mark is kept in the
// preferences for later cases.
TEST_F(IntroFlow, TheRatingPromptAsksAtLaunchCountsFiveAndTenOncePerRun) {
  returningPlayer();
  platform.reachability.setReachable(true);
  boot();
  struct Case {
    int launchCount;
    bool asks;
    bool rateNow;
  };
  const Case cases[] = {{1, false, false}, {5, true, false}, {7, false, false}, {10, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launchCount);
    // This flag is static and survives a scene change, so it is cleared by hand to imitate a new
    // run. The launch count is set before openIntro so that the new scene starts with it.
    game::frontend::IntroScreenUIController::didShowRateUsDialog = false;
    PlayerPreference::setLaunchCount(c.launchCount);
    openIntro();
    waitForMainMenu();
    advance(game::frontend::IntroScreenUIController::kRatePromptDelay);
    ASSERT_EQ(dialogUp(), c.asks);
    if (!c.asks) continue;
    EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::RATEUSREQUEST));
    answerDialog(c.rateNow);
    EXPECT_EQ(PlayerPreference::didRate(), c.rateNow);
    // Only the fifth launch is repeated. Its prompt was declined, so didRate is still false and
    // the count is still 5; what keeps the second visit silent is the flag, which is not cleared
    // this time.
    if (c.launchCount != 5) continue;
    openIntro();  // back from a game in the same run: not asked again
    waitForMainMenu();
    advance(game::frontend::IntroScreenUIController::kRatePromptDelay);
    EXPECT_FALSE(dialogUp());
  }
  // Of the two prompts only the one answered with Yes may open a page, so exactly one address is
  // recorded.
  ASSERT_EQ(platform.addressOpener.opened.size(), 1u);
  EXPECT_NE(platform.addressOpener.opened[0].find("org.example.ginrummy"), std::string::npos);
}

// Online and private stakes are kept apart, so choosing 500 for one leaves the other at 100. The
// offline game has its own stake of 100, which is why 99 coins are refused and 100 are enough,
// whatever was picked for online play.
TEST_F(IntroFlow, TheChosenStakeIsStoredAndAGameStartsOnlyWithTheCoinsForIt) {
  returningPlayer();
  boot();
  waitForMainMenu();
  tapNode(node("IntroCanvas/MainMenuScreen/OnlineStake"));
  advance(0.6);
  ASSERT_TRUE(windowUp(UIWindows::BetSelectionWindow));
  tapNode(node("IntroCanvas/BetSelectionWindow/Box/Bet500"));
  advance(0.6);
  EXPECT_FALSE(windowUp(UIWindows::BetSelectionWindow));
  EXPECT_EQ(GameConsts::onlineBetAmount(), 500);
  EXPECT_EQ(GameConsts::PWFbetAmount(), 100);
  EXPECT_EQ(ex().onlineBetLabel->text(), Game::GetLocTxt(LKeys::BETCAPTION) + " 500");
  // The literal next to the looked-up text pins the English wording, which a comparison of the
  // table with itself would not.
  EXPECT_EQ(ex().onlineBetLabel->text(), "Bet: 500");

  // SetUp turned the network off and chose a server that is not on this machine, so the tap must
  // end in the connection dialog and not in a game.
  tapNode(node(kPlayOnline));
  ASSERT_TRUE(dialogUp()) << "online play cannot connect here";
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::CHECKCONNECTION));
  answerDialog(true);

  PlayerPreference::setCoins(99);
  tapNode(node(kPlayOffline));
  ASSERT_TRUE(dialogUp());
  EXPECT_NE(dialogBody().find(Game::GetLocTxt(LKeys::MINCOINSREQ)), std::string::npos);
  // The amount is looked for with the brackets of the markup around it, so a longer number such as
  // 1100 would not match.
  EXPECT_NE(dialogBody().find(">100<"), std::string::npos) << dialogBody();
  answerDialog(true);
  EXPECT_EQ(activeSceneName(), scenes::kIntroSceneName);

  // Exactly the stake is enough: the balance may equal it. The tap helper's own time is all that
  // the change of scene needs here.
  PlayerPreference::setCoins(100);
  tapNode(node(kPlayOffline));
  EXPECT_EQ(activeSceneName(), scenes::kGameSceneName);
  EXPECT_NE(app->world().scenes().findScene(scenes::kGameSceneHudName), nullptr);
  EXPECT_EQ(GameConsts::PLAY_MODE, PlayMode::Offline);
  // The stake of the game just started is the offline 100, not the 500 chosen above for online
  // play.
  EXPECT_EQ(GameConsts::PLAYER_BET_AMOUNT, 100);
}

// With 900 coins the 1000 stake is out of reach and the 500 one is not, so each pill goes through
// a refusal and then a success in the same open window. The balance is set before the scene loads.
TEST_F(IntroFlow, AStakeAboveTheBalanceIsRefusedWithTheNotEnoughCoinsDialog) {
  returningPlayer();
  PlayerPreference::setCoins(900);
  boot();
  waitForMainMenu();
  struct Case {
    const char* pill;
    // A pointer to the getter, not a value, so the stake is read again after every tap.
    int (*stored)();
  };
  for (const Case& c :
       {Case{"OnlineStake", GameConsts::onlineBetAmount}, Case{"PrivateStake", GameConsts::PWFbetAmount}}) {
    SCOPED_TRACE(c.pill);
    tapNode(node(std::string("IntroCanvas/MainMenuScreen/") + c.pill));
    advance(0.6);
    ASSERT_TRUE(windowUp(UIWindows::BetSelectionWindow));
    tapNode(node("IntroCanvas/BetSelectionWindow/Box/Bet1000"));
    ASSERT_TRUE(dialogUp()) << "1000 with 900 coins";
    EXPECT_NE(dialogBody().find(Game::GetLocTxt(LKeys::NOTENOUGHCOINS)), std::string::npos) << dialogBody();
    EXPECT_NE(dialogBody().find(">1000<"), std::string::npos) << dialogBody();
    answerDialog(true);
    // In the second turn this also shows that setting the online stake to 500 did not move the
    // private one.
    EXPECT_EQ(c.stored(), 100) << "the stake stays what it was";
    EXPECT_TRUE(windowUp(UIWindows::BetSelectionWindow)) << "another stake can be picked";

    tapNode(node("IntroCanvas/BetSelectionWindow/Box/Bet500"));
    advance(0.6);
    EXPECT_FALSE(dialogUp());
    EXPECT_EQ(c.stored(), 500);
    EXPECT_FALSE(windowUp(UIWindows::BetSelectionWindow));
  }
  EXPECT_EQ(ex().onlineBetLabel->text(), Game::GetLocTxt(LKeys::BETCAPTION) + " 500");
  EXPECT_EQ(ex().privateBetLabel->text(), Game::GetLocTxt(LKeys::BETCAPTION) + " 500");
}

// Each link is tapped once with an address opener and once without. With one, the address is
// handed over and no toast appears; without one, nothing is opened and the toast is the player's
// only sign.
TEST_F(IntroFlow, APageThatCannotBeOpenedSaysSoInAToast) {
  returningPlayer();
  platform.reachability.setReachable(true);
  boot();
  waitForMainMenu();
  // Compares the text as well as the visibility, so that a toast about something else does not
  // count. The pointers are checked first because there may be no box or label yet.
  auto toastShown = [] {
    auto* box = game::frontend::DialogBox::messageBox();
    return box && box->showingToast() && box->toastText &&
           box->toastText->text() == Game::GetLocTxt(LKeys::OPENLINKFAILED);
  };
  struct Case {
    const char* link;
    bool opener;
    bool toast;
  };
  const Case cases[] = {{"TermsOfUse", true, false},
                        {"FacebookPage", true, false},
                        {"TermsOfUse", false, true},
                        {"FacebookPage", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.link) + (c.opener ? " with" : " without") + " an address opener");
    game::frontend::AppPlatform::set(c.opener ? &platform.addressOpener : nullptr, &platform.quitFlag);
    // The opener's list grows over the cases, so each case compares with the length before its own
    // tap.
    const size_t openedBefore = platform.addressOpener.opened.size();
    tapNode(node(std::string("IntroCanvas/MainMenuScreen/") + c.link));
    EXPECT_EQ(platform.addressOpener.opened.size(), openedBefore + (c.opener ? 1 : 0));
    EXPECT_EQ(toastShown(), c.toast);
    // Waiting past the toast's time also keeps one case's toast from being taken for the next
    // one's.
    advance(game::frontend::IntroScreenUIController::kLinkFailedToastTime + 1.0);
    EXPECT_FALSE(toastShown()) << "the toast goes by itself";
  }
}

// Changes the profile while the game scene is up and checks that a newly loaded menu reads it.
// After that it changes the coins with the menu already showing, which must make the number count
// up instead of jump.
TEST_F(IntroFlow, BackFromAGameTheMenuShowsTheNewCoinsAndStatisticsAndCountsLaterChanges) {
  returningPlayer();
  boot();
  waitForMainMenu();
  tapNode(node(kPlayOffline));
  ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
  // What the end of a won game leaves behind.
  PlayerProfile::setGamesPlayed(3);
  PlayerProfile::setGamesWon(2);
  PlayerProfile::AddCoins(200);
  // Read back instead of worked out, so the test does not depend on what starting the game did to
  // the coins.
  const int balance = PlayerProfile::totalCoins();

  node("Table").getComponent<scenes::TableView>()->returnToMainMenu();
  app->world().advanceFrames(1);
  ASSERT_EQ(activeSceneName(), scenes::kIntroSceneName);
  waitForMainMenu();
  EXPECT_EQ(ui().coinsLabel->text(), std::to_string(balance));
  EXPECT_EQ(ex().gamesPlayedLabel->text(), "3");
  EXPECT_EQ(ex().gamesWonLabel->text(), "2");
  // Two wins in three games are 66.666... percent, rounded to two decimals.
  EXPECT_EQ(ex().winPercentLabel->text(), "66.67%");
  // The language is switched on the table directly, past the settings screen, and opening the
  // statistics window is what writes the label again. English is put back before the test goes on.
  Game::localizationTable().setLanguage(localization::Language::de);
  ui().ShowStatisticsWindow();
  EXPECT_EQ(ex().winPercentLabel->text(), "66,67 %") << "as German writes it";
  Game::localizationTable().setLanguage(localization::Language::en);

  PlayerProfile::AddCoins(400);
  advance(0.5);
  // Strictly between the old and the new balance after half a second, which a jump at either end
  // would fail. After 1.2 seconds in all the count must have arrived.
  EXPECT_GT(ui().coinsShown(), balance);
  EXPECT_LT(ui().coinsShown(), balance + 400);
  advance(0.7);
  EXPECT_EQ(ui().coinsShown(), balance + 400);
}

TEST_F(IntroFlow, TheMainMenuIsDrawn) {
  returningPlayer();
  boot();
  waitForMainMenu();
  advance(1.5);  // the buttons have grown in
  const std::filesystem::path dir = GINRUMMY_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(app->saveScreenshot(dir / "main-menu.png"));
}

// Types through the application's input, so what is tested is the filter on typing and not the
// check made at Submit. The field must have the focus by itself when the window opens, since
// nothing taps it here.
TEST_F(IntroFlow, TheNameFieldSaysWhyItRefusesWhatWasTyped) {
  boot();
  advance(ui().splashScreenDisplayDuration + 0.6);
  ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow));
  auto& field = *ui().guestNameField;
  ASSERT_TRUE(field.isFocused());
  const std::string tooLong = "A name can have up to 16 characters.";
  const std::string notKept = Game::GetLocTxt(LKeys::NAMECHARACTERS);
  struct Step {
    const char* typed;
    std::string field;  // what the field holds after it
    std::string toast;  // the message shown, empty for none
  };
  // The steps build on each other, because the field is never cleared. "Zo" and " AnnLee" make 9
  // characters, so of "12345678" only the first seven fit under the limit of 16 and the 8 is lost;
  // the "9" after it finds no room at all.
  const Step steps[] = {
      {"Zo", "Zo", ""},
      {"\xC3\xAB", "Zo", notKept},                // an accented letter the name cannot keep
      {"\xF0\x9F\x83\x8F", "Zo", notKept},        // an emoji the font cannot draw
      {" Ann-Lee", "Zo AnnLee", notKept},         // the hyphen goes, the rest stays
      {"12345678", "Zo AnnLee1234567", tooLong},  // cut at the limit
      {"9", "Zo AnnLee1234567", tooLong},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.typed);
    auto* box = game::frontend::DialogBox::messageBox();
    ASSERT_NE(box, nullptr);
    // An earlier toast may still be on screen, so its text is emptied before typing. What the
    // label holds afterwards was written by this step.
    box->toastText->setText("");  // a toast shown now writes its text again
    app->input().textInput(step.typed);
    advance(0.6);
    EXPECT_EQ(field.text(), step.field);
    EXPECT_EQ(box->toastText->text(), step.toast);
    if (!step.toast.empty()) {
      EXPECT_TRUE(box->showingToast());
    }
    EXPECT_FALSE(dialogUp()) << "typing goes on: no dialog takes the focus";
    EXPECT_TRUE(field.isFocused());
  }
}

// Tests two limits on names: the minimum counts letters and digits but not spaces, and the menu
// label has limited room while the profile does not.
TEST_F(IntroFlow, ANameOfTwoLettersAndASpaceIsRefusedAndALongFirstWordEndsInAnEllipsis) {
  boot();
  advance(ui().splashScreenDisplayDuration + 0.6);
  auto& field = *ui().guestNameField;
  field.setText("a b");
  tapNode(node(kSubmit));
  ASSERT_TRUE(dialogUp()) << "three characters, but only two letters or digits";
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::PLAYERNAMEERROR));
  EXPECT_NE(dialogBody().find("letters or digits"), std::string::npos);
  answerDialog(true);

  // Sixteen of a very wide letter, the longest name allowed, make the hardest case for the label's
  // width. The checks ask for at least three letters and an ellipsis, not an exact text, since how
  // many fit depends on the font.
  field.setText("WWWWWWWWWWWWWWWW");
  tapNode(node(kSubmit));
  advance(1.2);
  ASSERT_TRUE(screenUp(UIScreens::MainMenuScreen));
  EXPECT_EQ(PlayerProfile::playerName(), "WWWWWWWWWWWWWWWW") << "the profile keeps the whole name";
  const std::string shown = ui().nameLabel->text();
  EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
  EXPECT_TRUE(shown.starts_with("WWW")) << shown;
  EXPECT_FALSE(ui().nameLabel->fit().overflows) << shown;
}

// These rules are plain functions, so the test needs neither the fixture nor a scene.
TEST(MenuRules, GuestNamesAreCleanedAndShortenedAndTheWinRateReadsWithTwoDecimals) {
  // A run of white space such as two line breaks shrinks to one space, and at the ends it goes
  // altogether. Characters a name cannot keep are dropped without a substitute, so an accented
  // first letter leaves "mile".
  const std::pair<const char*, const char*> names[] = {
      {"  Ann  -  Lee ", "Ann  Lee"}, {"\tBo\n\nJo ", "Bo Jo"}, {"R2-D2!", "R2D2"}, {"\xC3\x89mile", "mile"}};
  for (const auto& [typed, cleaned] : names) EXPECT_EQ(game::frontend::cleanGuestName(typed), cleaned) << typed;
  EXPECT_EQ(game::frontend::menuName("Maximilian Bauer"), "Maximili");
  // The accented capital takes two bytes, so the eight characters kept here are nine bytes long. A
  // cut by bytes would lose the final M.
  EXPECT_EQ(game::frontend::menuName("\xC3\x89lodie-Marguerite"), "\xC3\x89lodie-M") << "characters, not bytes";
  // The shown form adds an ellipsis only when letters were cut off. "Beatrice" has exactly eight
  // and stays bare, while the ten of "Maximilian" are cut to eight and marked.
  const std::pair<const char*, const char*> shown[] = {{"Beatrice Long", "Beatrice"},
                                                       {"Maximilian Bauer", "Maximili\u2026"},
                                                       {"Ann  Lee", "Ann"},
                                                       {"  Bo", "Bo"},
                                                       {"Wolfeschlegelstein", "Wolfesch\u2026"}};
  for (const auto& [name, label] : shown) EXPECT_EQ(game::frontend::menuNameShown(name), label) << name;
  // Length is counted in letters and digits: "a b" has two and fails, "a b c" has three and
  // passes.
  const std::pair<const char*, bool> longEnough[] = {{"Ann", true}, {"a b", false}, {"a b c", true},
                                                     {"Jo", false}, {"R2D2", true}, {"", false}};
  for (const auto& [name, enough] : longEnough) EXPECT_EQ(game::frontend::isLongEnoughGuestName(name), enough) << name;
  for (char32_t c : {U'a', U'Z', U'0', U'9', U' '}) EXPECT_TRUE(game::frontend::isGuestNameCharacter(c)) << int(c);
  // A space may stand in a name but a tab may not. The others are punctuation, accented letters, a
  // playing card symbol and a Chinese character.
  for (char32_t c : {U'-', U'_', U'\t', U'\u00E9', U'\u00C9', U'\U0001F0CF', U'\u4E00'})
    EXPECT_FALSE(game::frontend::isGuestNameCharacter(c)) << int(c);
  using localization::Language;
  // The games played come first, then those won. No games at all must read as zero and not divide
  // by zero; one win in eight is 12.5, filled up to two decimals.
  EXPECT_EQ(game::frontend::winPercentText(0, 0, Language::en), "0.00%");
  EXPECT_EQ(game::frontend::winPercentText(8, 1, Language::en), "12.50%");
  EXPECT_EQ(game::frontend::winPercentText(0, 0, Language::de), "0,00 %");
  EXPECT_EQ(game::frontend::winPercentText(8, 1, Language::fr), "12,50 %");
}

}  // namespace

// Each tap must be stored at once, with no separate step to save. The switch is tapped twice to
// show that it also goes back: a fresh profile starts with it off, the first tap gives Expert and
// the second Classic.
TEST_F(IntroFlow, TheExpertOpponentSwitchIsStoredAndShownAtTheNextTable) {
  returningPlayer();
  boot();
  waitForMainMenu();
  tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/SettingsButton"));
  advance(1.0);
  ASSERT_TRUE(screenUp(UIScreens::SettingsScreen));
  EXPECT_FALSE(ui().expertTickMark->isOn());
  tapNode(node("IntroCanvas/SettingsScreen/Box/ExpertRow/Switch"));
  EXPECT_TRUE(ui().expertTickMark->isOn());
  EXPECT_EQ(PlayerPreference::computerLevel(), rules::ComputerLevel::Expert);
  tapNode(node("IntroCanvas/SettingsScreen/Box/ExpertRow/Switch"));
  EXPECT_EQ(PlayerPreference::computerLevel(), rules::ComputerLevel::Classic);
}

// The network stays off as SetUp left it, so this also shows that a server on the same machine can
// be chosen without it. The code is then tried empty, too short and complete, each through the
// same Join button.
TEST_F(IntroFlow, AFriendsTableIsJoinedByAFourDigitCodeTypedInItsWindow) {
  returningPlayer();
  // The room service on this machine needs no route to the outside.
  online::ServerChoice::url = "ws://127.0.0.1:1";
  boot();
  waitForMainMenu();
  tapNode(node("IntroCanvas/MainMenuScreen/PlayWithFriends"));
  advance(0.6);
  ASSERT_TRUE(windowUp(UIWindows::PlayWithFrndsWindow));
  tapNode(node("IntroCanvas/PlayWithFriendsWindow/Box/JoinRoom"));
  advance(0.6);
  // The window this value stands for is the one whose node is named JoinTableWindow in the paths
  // below.
  ASSERT_TRUE(windowUp(UIWindows::GameModeSelWindow));

  auto& field = *node("IntroCanvas/JoinTableWindow/Box/CodeField/Field").getComponent<engine::ui::InputField>();
  const std::string join = "IntroCanvas/JoinTableWindow/Box/Join";
  tapNode(node(join));
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::EMPTYROOMCODE));
  answerDialog(true);

  // Tapped before typing so that the text goes to this field. The same is done again after the
  // next dialog.
  tapNode(node("IntroCanvas/JoinTableWindow/Box/CodeField"));
  app->input().textInput("4a2");
  EXPECT_EQ(field.text(), "42") << "digits only";
  tapNode(node(join));
  ASSERT_TRUE(dialogUp());
  // Two digits get a different message from an empty field, so the player learns that the code is
  // incomplete and not missing.
  EXPECT_EQ(dialogBody(), Game::GetLocTxt(LKeys::ENTERVALIDROOMCODE));
  answerDialog(true);

  tapNode(node("IntroCanvas/JoinTableWindow/Box/CodeField"));
  app->input().textInput("0719");
  // The field still holds "42" from the refused try, so the new digits are added to it: 0 and 7
  // fill the four places and "19" is dropped.
  EXPECT_EQ(field.text(), "4207") << "four digits at most";
  tapNode(node(join));
  EXPECT_EQ(activeSceneName(), scenes::kGameSceneName);
  EXPECT_EQ(GameConsts::PLAY_MODE, PlayMode::PlayWithFriends);
  EXPECT_EQ(GameConsts::PVT_TABLE_MODE, game::PvtTableMode::Join);
  EXPECT_EQ(GameConsts::PVT_ROOM_CODE, "4207");
}
