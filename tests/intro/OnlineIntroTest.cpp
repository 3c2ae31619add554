// The online edition's intro against a real ginrummy-server on loopback over
// a real SQLite file: the login screen on the first start, a guest logging in
// to the main menu, the automatic login of a returning player, and the
// leaderboard window over 150 accounts, the profile and its editing, and
// logging out. Pictures of each go to the
// screenshots folder.
#include <SDL.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "IntroFixture.h"
#include "engine/core/Node.h"
#include "engine/platform/DeviceIdentity.h"
#include "engine/render/Surface.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollList.h"
#include "frontend/intro/UIAchievementsPanel.h"
#include "frontend/intro/UILeaderboardPanel.h"
#include "frontend/ui/DialogBox.h"
#include "online/ServerAddress.h"
#include "scenes/Scenes.h"
#include "scenes/SocialOverlay.h"
#include "server/backend/ResetPeriod.h"
#include "server/social/SocialStandIn.h"
#include "server/storage/OpenStorage.h"
#include "services/AchievementsHandler.h"
#include "services/BackendManager.h"
#include "services/FacebookManager.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/server/support/TestServer.h"
#include "tests/services/SignedInNetwork.h"

namespace introtest {
namespace {

using game::UIScreens;
using game::UIWindows;
using localization::LKeys;

// Runs the whole intro against a server started inside the test process. SetUp starts the server
// over a database in the test's own folder and points the application at its port, and tests then
// drive the screens as a player would and read the same database back through storage() to see
// what reached the account. Work that crosses the network finishes at no fixed frame, so tests
// poll for it with waitFor, while advance covers animations and timed delays.
class OnlineIntroTest : public IntroFixture {
 protected:
  // The order matters. The pictures are made before the server starts, because the route reads the
  // map through `this` while requests arrive. The server starts before its address is put
  // together, because the port is read from the running server. All of it is done before a test
  // calls boot().
  void SetUp() override {
    IntroFixture::SetUp();
    auto options = servertest::testOptions();
    options.dataDir = folder.path() / "server";
    options.devSocial = true;  // as the embedded server runs
    pictures["/pictures/small.png"] = pngBytes(64, 64);
    pictures["/pictures/wide.png"] = pngBytes(1500, 8);
    // 3 * 1024 * 1024 is 3145728 bytes of filler, not an encoded image. It stands for a download
    // that is refused for its size.
    pictures["/pictures/heavy.png"] = std::string(3 * 1024 * 1024, 'x');
    // Pictures on the web: a small one, one too wide to show, one too heavy to fetch.
    server = std::make_unique<servertest::TestServer>(options, [this](server::app::ServerApp& app) {
      // The map's keys hold the full path, prefix included, because the lookup uses the request's
      // whole target. A name that is not in the map gets a 404 with an empty body.
      app.router().addPrefix("/pictures/", [this](const server::HttpRequest& request) {
        server::HttpResponse response;
        const auto found = pictures.find(request.target);
        response.status = found == pictures.end() ? 404 : 200;
        response.contentType = "image/png";
        if (found != pictures.end()) response.body = found->second;
        // Counts requests for unknown names too, so a test that waits for a number of requests
        // must not ask for pictures that do not exist.
        ++pictureRequests;
        return response;
      });
    });
    online::ServerChoice::url = "ws://127.0.0.1:" + std::to_string(server->port());
    // Hooks the mode the services ask for, so the intro takes its online path with a login screen
    // instead of going straight to an offline menu.
    game::ServiceHooks::get().gameMode = [] { return game::GameMode::Online; };
    platform.reachability.setReachable(true);
    services.deviceIdentity = &device;
  }
  // The base fixture is torn down while the server still listens, and the server goes last. A test
  // may have stopped the server itself, in which case reset() on the empty pointer does nothing.
  void TearDown() override {
    IntroFixture::TearDown();
    server.reset();
  }

  // Opens the database file the running server uses, so the path here must stay in step with
  // options.dataDir in SetUp. Tests use it both to plant data before a login and to check what the
  // server stored, without going through the client.
  std::shared_ptr<server::storage::SqlStorage> storage() {
    return server::storage::openStorage("sqlite:" + (folder.path() / "server" / "backend.sqlite3").string());
  }

  void saveScreenshot(const std::string& name) {
    std::filesystem::create_directories(GINRUMMY_TEST_OUTPUT_DIR);
    EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(GINRUMMY_TEST_OUTPUT_DIR) / name));
  }

  // From the first start to the main menu as a guest called `name`.
  void logInAsNewGuest(const std::string& name) {
    // An ASSERT that fails in this helper returns from the helper alone, and the calling test
    // carries on. When a test reports several failures, the first one, in here, is the one to look
    // at.
    boot();
    advance(2.5);
    ASSERT_TRUE(screenUp(UIScreens::LoginScreen));
    // The language comes first because the login buttons stay hidden until one has been tapped.
    tapNode(node("IntroCanvas/LoginScreen/LanguageButtons/Language_en/Tap"));
    advance(0.5);
    tapNode(node("IntroCanvas/LoginScreen/LoginButtons/LoginAsGuest"));
    advance(1.0);
    ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow));
    ui().SelectAvatar(3);
    ui().guestNameField->setText(name);
    ui().SubmitUserName();
    // The menu counts as up before its entry animation has ended, so the wait also asks that no
    // tween is running. Taps and layout checks made earlier could meet a moving screen.
    ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
    advance(1.0);
  }

  // Draws a plain opaque rectangle of the given size, saves it as a PNG in a scratch folder and
  // returns the file's bytes. A test can so have a real image of any width, such as the 1500 by 8
  // one, without a picture file in the repository.
  static std::string pngBytes(int width, int height) {
    testsupport::TempFolder scratch{"ginrummy-png"};
    auto surface = engine::render::makeSurface({width, height});
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 200, 40, 40, 255));
    engine::render::savePng(*surface, scratch / "p.png");
    return testsupport::readText(scratch / "p.png");
  }

  // The identity stays the same for the whole test. A second login in one test therefore comes
  // from the same device and finds the account the first login made.
  engine::FakeDeviceIdentity device{"00112233445566778899aabbccddeeff"};
  std::map<std::string, std::string> pictures;
  // Atomic because the route handler adds to it while the test's own thread reads it.
  std::atomic<int> pictureRequests{0};
  // Declared after the map and the counter, so it is destroyed before them. Its route handler uses
  // both through `this`, and must not outlive them.
  std::unique_ptr<servertest::TestServer> server;
};

TEST_F(OnlineIntroTest, AFirstStartChoosesALanguageThenLogsInAsAGuest) {
  boot();
  advance(2.5);
  ASSERT_TRUE(screenUp(UIScreens::LoginScreen));
  // The two groups of buttons take turns: languages first, login choices after a language is
  // tapped.
  EXPECT_TRUE(node("IntroCanvas/LoginScreen/LanguageButtons").activeInHierarchy());
  EXPECT_FALSE(node("IntroCanvas/LoginScreen/LoginButtons").activeInHierarchy());
  saveScreenshot("login.png");
  tapNode(node("IntroCanvas/LoginScreen/LanguageButtons/Language_en/Tap"));
  EXPECT_TRUE(node("IntroCanvas/LoginScreen/LoginButtons").activeInHierarchy());

  tapNode(node("IntroCanvas/LoginScreen/LoginButtons/LoginAsGuest"));
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow));
  // No avatar is chosen yet, and none looks chosen.
  auto selectedFrames = [&] {
    std::vector<size_t> selected;
    // Finds the chosen avatar by the colour of its frame and returns every index that matches, so
    // the checks below also catch two frames that look chosen at once.
    for (size_t i = 0; i < ui().guestAvatarFrames.size(); ++i)
      if (ui().guestAvatarFrames[i]->color() == ui().avatarSelectedColor) selected.push_back(i);
    return selected;
  };
  EXPECT_TRUE(selectedFrames().empty());
  // A guest of the online edition chooses an avatar and a name of three characters or more.
  ui().guestNameField->setText("Al");
  // This submit breaks both rules, with no avatar and a name of two characters. The avatar's
  // message comes first, and the name's message appears on the next submit, once avatar 3 is
  // chosen.
  ui().SubmitUserName();
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(LKeys::CHOOSESUITABLEAVATAR));
  answerDialog(true);
  ui().SelectAvatar(3);
  EXPECT_EQ(selectedFrames(), std::vector<size_t>{3});
  ui().SubmitUserName();
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(LKeys::PLAYERNAMEERROR));
  answerDialog(true);

  ui().guestNameField->setText("Ada Lovelace");
  ui().SubmitUserName();
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
  advance(1.0);
  auto* backend = game::BackendManager::instance;
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(backend->loggedInToCurrentSession());
  EXPECT_TRUE(backend->isNewAccount);
  EXPECT_TRUE(node("IntroCanvas/MainMenuScreen/OnlineShelf").activeInHierarchy());
  EXPECT_TRUE(node("IntroCanvas/MainMenuScreen/OnlineShelf/LinkAccountSlot").activeInHierarchy())
      << "a guest may link the account";
  // Compares the label with the coin balance stored for the account, so a number made up on the
  // client would not pass.
  EXPECT_EQ(ui().coinsLabel->text(), std::to_string(storage()->balances(game::PlayerProfile::backendID)["CN"]));
  saveScreenshot("menu-online.png");
  const auto account = storage()->accountById(game::PlayerProfile::backendID);
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->displayName, "Ada Lovelace");
  // A guest's picture is stored as the avatar's index in text form, here "3" for SelectAvatar(3).
  // A social account has a web address in the same place.
  EXPECT_EQ(account->avatarUrl, "3");
  // The statistics reach the account some time after the menu shows, so the test polls until
  // gamesWon is there before it reads gamesPlayed.
  ASSERT_TRUE(waitFor([&] { return !storage()->userData(account->id, {"gamesWon"}, false).empty(); }));
  EXPECT_EQ(storage()->userData(account->id, {"gamesPlayed"}, false)["gamesPlayed"].value, "0");
}

TEST_F(OnlineIntroTest, AReturningPlayerIsLoggedInWithoutTheLoginScreen) {
  logInAsNewGuest("Grace");
  const std::string id = game::PlayerProfile::backendID;
  // Written straight to the database behind the running client. A new guest has played 0 games, so
  // the 12 and 7 checked at the end show that the next launch loaded them from the account.
  storage()->setUserData(id, {{"gamesPlayed", "12"}, {"gamesWon", "7"}}, false, 0, 100);

  // The next launch: a new run of the application on the same device.
  app.reset();
  // These values are static and outlive the Application object, so they are cleared by hand to
  // imitate a new process. The saved preferences are left alone, since they are what a real
  // restart would keep.
  game::PlayerProfile::reset();
  game::Game::reset();
  game::frontend::IntroScreenUIController::resetRunState();
  engine::app::AppOptions options;
  options.display = engine::app::DisplayMode::Offscreen;
  options.cacheFolder = folder.path() / "cache";
  app = std::make_unique<engine::app::Application>(options);
  // The services hold pointers into the Application, and the old one is gone. They must point at
  // the new renderer and cards before boot() uses them.
  services.renderer = &app->renderer();
  services.cards = &app->cards();
  scenes::registerScenes(app->world().scenes());
  // The automatic login depends on this saved flag. Without it the start below would end at the
  // login screen and the test would prove nothing.
  ASSERT_TRUE(game::PlayerPreference::isLoggedIn());

  boot();
  advance(2.5);
  EXPECT_FALSE(screenUp(UIScreens::LoginScreen));
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
  EXPECT_EQ(game::PlayerProfile::backendID, id);
  EXPECT_FALSE(game::BackendManager::instance->isNewAccount);
  EXPECT_EQ(game::PlayerProfile::gamesPlayed(), 12);
  EXPECT_EQ(game::PlayerProfile::gamesWon(), 7);
  EXPECT_EQ(game::PlayerProfile::playerName(), "Grace");
}

TEST_F(OnlineIntroTest, AnAchievementCompletesOnceWithItsRewardAndBannerAndIsSaved) {
  logInAsNewGuest("Ada");
  const int coins = game::PlayerProfile::totalCoins();
  auto& hooks = game::ServiceHooks::get();
  hooks.incrementAchievement("play1game", 1);
  // Long enough for the reward to be paid and the banner to be on screen, and short enough that it
  // has not left again when the picture is taken.
  advance(1.4);
  EXPECT_EQ(game::PlayerProfile::totalCoins(), coins + 100) << "First Deal pays 100";
  auto& banner = node("IntroCanvas/AchievementBanner/Plate/Name");
  EXPECT_EQ(banner.getComponent<engine::ui::Text>()->text(), "First Deal");
  saveScreenshot("achievement-banner.png");
  hooks.incrementAchievement("play1game", 1);
  EXPECT_EQ(game::PlayerProfile::totalCoins(), coins + 100) << "once";

  // Saved half a second after the change, on the account.
  const std::string id = game::PlayerProfile::backendID;
  // Looks for the text in the stored JSON without parsing it, so the match depends on compact
  // output with no space after the colon.
  ASSERT_TRUE(waitFor([&] {
    const auto data = storage()->userData(id, {"achievements"}, false);
    return !data.empty() && data.at("achievements").value.find("\"completed\":true") != std::string::npos;
  }));
  // The coins on the client have already gone up at this point. The account's balance follows
  // through the server, so it has to be polled.
  ASSERT_TRUE(waitFor([&] { return storage()->balances(id)["CN"] == coins + 100; }))
      << "the reward reaches the account";

  ui().ShowAchievementsWindow();
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::AchievementsWindow));
  auto* list = node("IntroCanvas/AchievementsWindow/Box/List").getComponent<engine::ui::ScrollList>();
  ASSERT_NE(list, nullptr);
  // itemCount() is the number of entries in the list, while the content's children are the rows
  // made for them. The finished achievement is expected in the first row.
  EXPECT_EQ(list->itemCount(), game::BackendManager::instance->achievements->achievements.size());
  ASSERT_FALSE(list->content()->children().empty()) << dialogBody();
  auto* first = list->content()->children().front()->getComponent<game::frontend::UIAchievementItem>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel->text(), "First Deal");
  EXPECT_EQ(first->progressLabel->text(), game::Game::GetLocTxt(LKeys::COMPLETED));
  saveScreenshot("achievements.png");
}

TEST_F(OnlineIntroTest, TheNewsWindowShowsTheLatestItemAndOpensItsLink) {
  // Stored before the login so that the item is there when the window asks for the latest news.
  storage()->addNews("Weekend tournament", "Double coins all weekend. <link=\"name\">https://example.org/news</link>",
                     1);
  logInAsNewGuest("Ada");
  ui().ShowTitleNewsWindow();
  ASSERT_TRUE(waitFor([&] { return ui().newsTitleLabel->text() == "Weekend tournament"; }));
  advance(1.0);
  EXPECT_FALSE(game::frontend::DialogBox::showingLoadingScreen());
  saveScreenshot("news.png");
  // Calls the click handler directly with the label. The address that opens is the text between
  // the link tags, not the tag's own id, which is "name".
  ui().onNewsItemClick(*ui().newsBodyLabel);
  EXPECT_EQ(platform.addressOpener.opened, std::vector<std::string>{"https://example.org/news"});
}

// The sessions the service keeps for an account, read from its SQLite file.
int sessionsOf(const std::filesystem::path& database, const std::string& accountId) {
  // The count starts at -1 and stays so if the file cannot be opened or the query fails. A
  // database error is then not mistaken for 0 sessions, the value the logout test waits for.
  sqlite3* db = nullptr;
  int count = -1;
  // A second, read-only connection, so the check cannot change the file the server is using.
  if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sessions WHERE account_id = ?", -1, &statement, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(statement, 1, accountId.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) count = sqlite3_column_int(statement, 0);
    }
    // Runs after a failed prepare as well: SQLite accepts a null statement here. In the same way
    // the handle is closed below even when opening failed, as SQLite may hand one out all the
    // same.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

TEST_F(OnlineIntroTest, ASocialLoginShowsTheNetworksPictureOnTheMenuAndInTheProfile) {
  server::social::SocialStandIn standIn(storage(), std::make_shared<server::backend::SystemClock>());
  const auto ann = standIn.createIdentity("Ann Social", "", {});
  boot();
  advance(2.5);
  ASSERT_TRUE(screenUp(UIScreens::LoginScreen));
  // The player has signed in at the network's page already.
  game::FacebookManager::instance->setClient(std::make_unique<socialtest::SignedInNetwork>(
      app->world().mainThread(), "http://127.0.0.1:" + std::to_string(server->port()),
      *standIn.issueToken(ann.id, ann.loginCode)));
  tapNode(node("IntroCanvas/LoginScreen/LanguageButtons/Language_en/Tap"));
  advance(0.5);
  tapNode(node("IntroCanvas/LoginScreen/LoginButtons/LoginWithFacebook"));
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
  // The network's /me names the stand-in's own picture of Ann, which the menu downloads.
  const std::string address = game::BackendManager::instance->profileURL;
  EXPECT_EQ(address.find("/social/" + ann.id + "/picture"), address.find("/social/")) << address;
  // The menu is up before the picture has been fetched. A width of 200 tells the network's picture
  // from whatever the avatar shows until then.
  ASSERT_TRUE(waitFor([&] {
    const auto& shown = ui().avatarImage->sprite().texture;
    return shown && shown->width() == 200;
  }));
  EXPECT_FALSE(game::PlayerProfile::facebookProfilePic().bytes.empty());
  const auto picture = ui().avatarImage->sprite().texture;
  advance(1.0);
  // Nothing is left to link: the shelf closes the link button's gap.
  EXPECT_FALSE(node("IntroCanvas/MainMenuScreen/OnlineShelf/LinkAccountSlot").activeInHierarchy());
  const auto slotY = [&](const std::string& slot) {
    return node("IntroCanvas/MainMenuScreen/OnlineShelf/" + slot)
        .getComponent<engine::ui::RectTransform>()
        ->anchoredPosition()
        .y;
  };
  // With the link slot hidden, Log Out sits one step of 92 below News. The check takes the
  // absolute distance, so it does not depend on which way the y axis runs.
  EXPECT_FLOAT_EQ(std::abs(slotY("LogOutSlot") - slotY("NewsSlot")), 92.0f) << "Log Out moves up under News";
  saveScreenshot("menu-social-picture.png");

  ui().ShowPlayerProfileWindow();
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::ProfileWindow));
  // The profile window must show the same texture object as the menu, not a second copy of the
  // picture.
  EXPECT_EQ(ui().profileAvatarImage->sprite().texture, picture);
  EXPECT_EQ(ui().profileNameLabel->text(), "Ann Social");
  EXPECT_FALSE(node("IntroCanvas/StatisticsWindow/Box/UpdateProfile").activeInHierarchy())
      << "the network gives the name and picture";
}

TEST_F(OnlineIntroTest, TheProfileWindowEditsTheGuestsNameAndAvatarOnTheAccount) {
  logInAsNewGuest("Ada Lovelace");
  const std::string id = game::PlayerProfile::backendID;
  tapNode(node("IntroCanvas/MainMenuScreen/IconShelf/StatisticsButton"));
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::ProfileWindow));
  EXPECT_EQ(ui().profileNameLabel->text(), "Ada Lovelace");
  EXPECT_EQ(ui().profileLevelLabel->text(),
            game::Game::GetLocTxt(LKeys::LEVEL) + ": " + std::to_string(game::Game::curLevel));
  EXPECT_EQ(ui().profileCoinsLabel->text(), std::to_string(game::PlayerProfile::totalCoins()));
  EXPECT_EQ(ex().gamesPlayedLabel->text(), "0");
  auto& update = node("IntroCanvas/StatisticsWindow/Box/UpdateProfile");
  ASSERT_TRUE(update.activeInHierarchy()) << "a guest may edit the profile";
  // The rank comes from the server after the window has opened, so it is polled. A dash stands for
  // a player without a score.
  ASSERT_TRUE(waitFor([&] { return ex().rankLabel->text() == "-"; })) << "no score, no place on the board";
  saveScreenshot("profile.png");

  tapNode(update);
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::UpdateProfileWindow));
  EXPECT_FALSE(windowUp(UIWindows::ProfileWindow));
  EXPECT_EQ(ui().updateNameField->text(), "Ada Lovelace");
  // The guest window's rules, before anything is sent.
  for (const char* name : {"Al", "  !? ", "a  b"}) {
    ui().updateNameField->setText(name);
    tapNode(node("IntroCanvas/UpdateProfileWindow/Box/Save"));
    ASSERT_TRUE(dialogUp()) << name;
    EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(LKeys::PLAYERNAMEERROR)) << name;
    answerDialog(true);
    advance(0.5);
  }
  // Cancel gives the avatar back.
  ui().SelectUpdateAvatar(5);
  // Choosing an avatar here changes the saved preference at once, before Save. Leaving the window
  // without saving therefore has to put the old index, 3, back.
  EXPECT_EQ(game::PlayerPreference::avatarIndex(), 5);
  tapNode(node("IntroCanvas/UpdateProfileWindow/Box/Cancel"));
  advance(1.0);
  EXPECT_EQ(game::PlayerPreference::avatarIndex(), 3);
  EXPECT_EQ(game::BackendManager::instance->profileURL, "3");
  ASSERT_TRUE(windowUp(UIWindows::ProfileWindow));
  // So does the back key.
  tapNode(update);
  advance(1.0);
  ui().SelectUpdateAvatar(9);
  // The back key must undo the choice exactly as Cancel does, or 9 would stay in the preferences
  // while the account still has 3.
  pressBack();
  advance(1.0);
  EXPECT_EQ(game::PlayerPreference::avatarIndex(), 3);
  ASSERT_TRUE(windowUp(UIWindows::ProfileWindow));

  ASSERT_TRUE(update.activeInHierarchy());
  tapNode(update);
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::UpdateProfileWindow));
  ui().SelectUpdateAvatar(7);
  // The spaces at both ends are dropped and the three in the middle become one, so "Grace Hopper"
  // is what every place below must show.
  ui().updateNameField->setText("  Grace   Hopper ");
  saveScreenshot("update-profile.png");
  tapNode(node("IntroCanvas/UpdateProfileWindow/Box/Save"));
  // Saving goes to the server and back, and the profile window returns when the name has been
  // accepted.
  ASSERT_TRUE(waitFor([&] { return windowUp(UIWindows::ProfileWindow) && !game::Game::tweeningUI; }));
  EXPECT_FALSE(dialogUp()) << dialogBody();
  EXPECT_EQ(game::PlayerProfile::playerName(), "Grace Hopper");
  EXPECT_EQ(game::PlayerPreference::playerName(), "Grace Hopper");
  EXPECT_EQ(ui().profileNameLabel->text(), "Grace Hopper");
  // rfind with position 0 tests for a prefix. Only the beginning of the menu's label is compared,
  // not the whole name.
  EXPECT_EQ(ui().nameLabel->text().rfind("Grace", 0), 0u) << "the menu follows: " << ui().nameLabel->text();
  EXPECT_EQ(game::PlayerPreference::avatarIndex(), 7);
  // The avatar is polled because the window's return does not show that it has been stored yet.
  ASSERT_TRUE(waitFor([&] { return storage()->accountById(id)->avatarUrl == "7"; }));
  EXPECT_EQ(storage()->accountById(id)->displayName, "Grace Hopper");
}

TEST_F(OnlineIntroTest, ANameTheServiceNeverTookLeavesTheProfileAsItWas) {
  logInAsNewGuest("Ada Lovelace");
  ui().ShowPlayerProfileWindow();
  advance(1.0);
  ui().ShowUpdateProfileWindow();
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::UpdateProfileWindow));
  // Stops the service while the player is logged in and the window is open, so the name is sent
  // with nobody to answer. The wait below is up to 30 seconds to give the client time to give up.
  server.reset();
  ui().updateNameField->setText("Grace");
  ui().SubmitUpdateUserName();
  ASSERT_TRUE(waitFor([&] { return dialogUp(); }, std::chrono::seconds(30)));
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
  EXPECT_FALSE(game::frontend::DialogBox::showingLoadingScreen());
  EXPECT_EQ(game::PlayerProfile::playerName(), "Ada Lovelace");
  EXPECT_EQ(game::PlayerPreference::playerName(), "Ada Lovelace");
  EXPECT_TRUE(windowUp(UIWindows::UpdateProfileWindow)) << "the player may try again";
}

TEST_F(OnlineIntroTest, LoggingOutEndsTheSessionAndTheNextLoginFindsTheSameAccount) {
  logInAsNewGuest("Ada");
  const std::string id = game::PlayerProfile::backendID;
  const auto database = folder.path() / "server" / "backend.sqlite3";
  // Exactly one session must exist first, otherwise the later wait for 0 could succeed without the
  // logout having removed anything.
  EXPECT_EQ(sessionsOf(database, id), 1);
  auto& logOut = node("IntroCanvas/MainMenuScreen/OnlineShelf/LogOutSlot/LogOutButton");
  tapNode(logOut);
  ASSERT_TRUE(dialogUp());
  EXPECT_EQ(dialogBody(), game::Game::GetLocTxt(LKeys::AREYOUSURETOLOGOUT));
  answerDialog(false);
  advance(1.0);
  EXPECT_TRUE(game::BackendManager::instance->loggedInToCurrentSession()) << "Cancel changes nothing";
  EXPECT_TRUE(screenUp(UIScreens::MainMenuScreen));

  tapNode(logOut);
  answerDialog(true);
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::LoginScreen) && !game::Game::tweeningUI; }));
  // The language has been chosen already, so the login buttons show at once after a logout.
  EXPECT_TRUE(node("IntroCanvas/LoginScreen/LoginButtons").activeInHierarchy());
  EXPECT_FALSE(game::PlayerPreference::isLoggedIn());
  EXPECT_FALSE(game::BackendManager::instance->loggedInToCurrentSession());
  EXPECT_TRUE(game::PlayerProfile::backendID.empty());
  // The login screen can appear before the server has deleted the session, hence the polling.
  ASSERT_TRUE(waitFor([&] { return sessionsOf(database, id) == 0; })) << "the service forgot the session";

  tapNode(node("IntroCanvas/LoginScreen/LoginButtons/LoginAsGuest"));
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::GuestLoginWindow));
  EXPECT_EQ(ui().guestNameField->text(), "");
  ui().guestNameField->setText("Ada");
  // No avatar is tapped this time, and the submit is still expected to pass, unlike on a first
  // start.
  ui().SubmitUserName();
  ASSERT_TRUE(waitFor([&] { return screenUp(UIScreens::MainMenuScreen) && !game::Game::tweeningUI; }));
  EXPECT_EQ(game::PlayerProfile::backendID, id) << "the same device finds the same account";
  EXPECT_FALSE(game::BackendManager::instance->isNewAccount);
  EXPECT_TRUE(game::BackendManager::instance->loggedInToCurrentSession());
}

TEST_F(OnlineIntroTest, AnAchievementCompletedAtTheTableShowsItsBannerThere) {
  logInAsNewGuest("Ada");
  tapNode(node("IntroCanvas/MainMenuScreen/PlayOffline"));
  ASSERT_EQ(activeSceneName(), scenes::kGameSceneName);
  // This node belongs to the table's scene, so it can be looked up only after the tap has changed
  // scenes.
  auto& plate = node("AchievementCanvas/AchievementBanner/Plate");
  EXPECT_FALSE(plate.activeInHierarchy());
  // Two seconds into the first game the player has played one: "First Deal".
  advance(2.5);
  ASSERT_TRUE(plate.activeInHierarchy());
  EXPECT_EQ(node("AchievementCanvas/AchievementBanner/Plate/Name").getComponent<engine::ui::Text>()->text(),
            "First Deal");
  advance(0.5);
  saveScreenshot("achievement-banner-table.png");
  // A friend's notice takes the same place: it waits until the banner is gone.
  auto* overlay = node("SocialOverlay").getComponent<scenes::SocialOverlay>();
  ASSERT_NE(overlay, nullptr);
  // Given at 3 seconds of table time, while the banner is still up. The notice must be kept and
  // not dropped: it is hidden at 3.5 seconds and appears once the banner has gone, which is
  // checked at 8.5.
  overlay->showNotice("Bob is online");
  advance(0.5);
  EXPECT_FALSE(overlay->noticeBanner->activeSelf());
  advance(5.0);
  EXPECT_FALSE(plate.activeInHierarchy()) << "it goes back up";
  ASSERT_TRUE(waitFor([&] { return overlay->noticeBanner->activeSelf(); }));
  EXPECT_EQ(overlay->noticeText->text(), "Bob is online");
}

// The seventh launch shows the banner of title data "crosspromotiondata" a
// second after the login; another launch, "showad" false, or an address that
// is not a web page's shows nothing.
TEST_F(OnlineIntroTest, TheCrossPromotionBannerShowsOnTheSeventhLaunchAndOpensItsAddress) {
  const std::string picture = "http://127.0.0.1:" + std::to_string(server->port()) + "/pictures/small.png";
  const auto promotion = [&](bool showAd, const std::string& appURL) {
    return nlohmann::json{{"appurl", appURL}, {"picurl", picture}, {"showad", showAd}}.dump();
  };
  // Stored before the login, so the client receives it with the rest of its title data.
  storage()->setTitleData("crosspromotiondata", promotion(true, "https://example.org/new-game"));
  game::PlayerPreference::setLaunchCount(6);  // this start is the seventh
  logInAsNewGuest("Ada");
  ASSERT_EQ(game::PlayerPreference::launchCount(), 7);
  ASSERT_TRUE(waitFor([&] { return windowUp(UIWindows::KikiAdsWindow) && !game::Game::tweeningUI; }));
  saveScreenshot("cross-promotion.png");
  tapNode(node("IntroCanvas/KikiAdsWindow/Box/CheckOut"));
  advance(1.0);
  EXPECT_EQ(platform.addressOpener.opened, std::vector<std::string>{"https://example.org/new-game"});
  EXPECT_FALSE(windowUp(UIWindows::KikiAdsWindow));

  // Each case has one reason to stay quiet. The first has good data but launch 8, which is not a
  // multiple of 7. The others use 14, which is, and differ in their data: the ad switched off, an
  // address that is not a web page's, and text that does not parse.
  struct Case {
    int launches;
    std::string data;
  };
  const Case quiet[] = {{8, promotion(true, "https://example.org/new-game")},
                        {14, promotion(false, "https://example.org/new-game")},
                        {14, promotion(true, "file:///etc/passwd")},
                        {14, "not json"}};
  for (const Case& c : quiet) {
    SCOPED_TRACE(c.data);
    game::PlayerPreference::setLaunchCount(c.launches);
    game::BackendManager::instance->crossPromotionDataJSON = c.data;
    ui().CheckForKikiAds();
    // The condition is false on purpose: the wait runs the application for the full second, and
    // its result is ignored. A banner that was going to open gets its chance before the check.
    waitFor([] { return false; }, std::chrono::seconds(1));
    EXPECT_FALSE(windowUp(UIWindows::KikiAdsWindow));
  }
}

class LeaderboardWindowTest : public OnlineIntroTest {
 protected:
  // 150 players with 1 to 150 games won on both boards; some guests by
  // avatar number, some with a picture address.
  void seedPlayers() {
    // Writes the players straight into the server's database, which is much quicker than 150
    // logins. The player who logs in afterwards is the 151st account.
    auto db = storage();
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A score is stored under the version of its board's current period. The all-time board does
    // not reset, while the weekly version is worked out from the board's own definition, with
    // "Week" as the fallback if the definition is absent or does not parse. Scores under another
    // version would not be on the current board.
    const auto ever = server::backend::statisticVersionAt(server::backend::ResetPeriod::Never, now);
    std::string weeklyPeriod = "Week";
    for (const auto& definition : db->statisticDefinitions())
      if (definition.name == "WeeklyLeaderboard") weeklyPeriod = definition.resetPeriod;
    const auto weeklyVersion = server::backend::statisticVersionAt(
        server::backend::parseResetPeriod(weeklyPeriod).value_or(server::backend::ResetPeriod::Week), now);
    for (int i = 1; i <= 150; ++i) {
      const std::string id = "seed" + std::to_string(1000 + i);
      db->createAccount({id, std::nullopt, std::nullopt, "", now});
      db->setDisplayName(id, "Player " + std::to_string(i));
      const std::string web = "http://127.0.0.1:" + std::to_string(server->port()) + "/pictures/";
      // Player i has 1000 + i points, so with the logged-in player first on 5000, player 150 is at
      // index 1, player 147 at index 4 and player 146 at index 5. The three web pictures are given
      // to high places so that their rows are in view. The others get an avatar from 0 to 13.
      db->setAvatarUrl(id, i == 150   ? web + "small.png"
                           : i == 147 ? web + "wide.png"
                           : i == 146 ? web + "heavy.png"
                                      : std::to_string(i % 14));
      db->setStatistics(id, {{"HighScoreLeaderboard", 1000 + i, ever}, {"WeeklyLeaderboard", i, weeklyVersion}}, now);
    }
  }

  game::frontend::UILeaderboardPanel& panel() {
    return *node("IntroCanvas/LeaderboardWindow").getComponent<game::frontend::UILeaderboardPanel>();
  }
  // Returns the visible rows in the order of the list's children, leaving out hidden ones and
  // nodes that are not rows. The tests use the index as the place on the board.
  std::vector<game::frontend::UILeaderboardItem*> rowsOf(engine::ui::ScrollList& list) {
    std::vector<game::frontend::UILeaderboardItem*> rows;
    for (engine::Node* child : list.content()->children())
      if (auto* row = child->getComponent<game::frontend::UILeaderboardItem>(); row && child->activeInHierarchy())
        rows.push_back(row);
    return rows;
  }
};

TEST_F(LeaderboardWindowTest, TheTopHundredWithThePlayersOwnRowAndGuestAvatars) {
  seedPlayers();
  logInAsNewGuest("Ada");
  // The player tops the all-time board.
  game::BackendManager::instance->SubmitStatistic("HighScoreLeaderboard", 5000);
  // A weekly score of 2 keeps the player out of the weekly top hundred, which the seeded players
  // fill with 150 down to 51.
  game::BackendManager::instance->SubmitStatistic("WeeklyLeaderboard", 2);
  advance(0.5);
  // Nothing on the screen tells when the scores have been stored, so the application simply runs
  // for a second before the board is opened.
  waitFor([] { return false; }, std::chrono::seconds(1));

  ui().ShowLeaderboardWindow();
  ASSERT_TRUE(waitFor([&] { return !panel().globalLeaderboard.empty(); }));
  advance(1.0);
  ASSERT_TRUE(windowUp(UIWindows::LeaderboardWindow));
  EXPECT_FALSE(game::frontend::DialogBox::showingLoadingScreen());
  // 151 accounts have a score, so the list is cut at a hundred.
  ASSERT_EQ(panel().globalLeaderboard.size(), 100u);
  EXPECT_EQ(panel().globalLeaderboard[0].position, 1);
  EXPECT_EQ(panel().globalLeaderboard[0].backendID, game::PlayerProfile::backendID);
  EXPECT_EQ(panel().globalLeaderboard[1].score, 1150);

  auto rows = rowsOf(*panel().globalLeaderboardScrollView);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_LT(rows.size(), 20u) << "rows are made for the view only";
  EXPECT_EQ(rows[0]->nameLabel->text(), game::Game::GetLocTxt(LKeys::YOU));
  EXPECT_EQ(rows[0]->nameLabel->fontSize(), game::frontend::UILeaderboardItem::kOwnNameSize);
  EXPECT_EQ(rows[1]->nameLabel->text(), "Player 150");
  EXPECT_EQ(rows[1]->nameLabel->fontSize(), game::frontend::UILeaderboardItem::kNameSize);
  EXPECT_EQ(rows[1]->standingLabel->text(), "2");
  // "Player 149" is a guest with avatar 149 % 14 = 9.
  ASSERT_EQ(panel().globalLeaderboard[2].pictureURL, "9");
  ASSERT_GT(ui().guestAvatarPictures.size(), 9u);
  EXPECT_EQ(rows[2]->profilePic->sprite().texture, ui().guestAvatarPictures[9]);
  // Pictures from addresses: fetched in the background, a small one shown,
  // one too wide or too heavy refused (the row then shows no picture).
  ASSERT_TRUE(waitFor([&] { return panel().globalLeaderboard[1].profileSprite != nullptr; }));
  EXPECT_EQ(rows[1]->profilePic->sprite().texture, panel().globalLeaderboard[1].profileSprite);
  // Three requests mean that the small, the wide and the heavy picture have all been asked for.
  // The extra second lets the answers be handled, so an empty sprite below means refused and not
  // merely still on its way.
  ASSERT_TRUE(waitFor([&] { return pictureRequests >= 3; }));
  waitFor([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(panel().globalLeaderboard[4].profileSprite, nullptr) << "1500 pixels wide";
  EXPECT_EQ(panel().globalLeaderboard[5].profileSprite, nullptr) << "3 MiB";
  // A refused picture must also end the row's loading sign, or it would stay there for as long as
  // the row is shown.
  EXPECT_FALSE(rows[4]->loader->activeInHierarchy());
  saveScreenshot("leaderboard.png");

  // The weekly tab fetches once; the all-time rows stay.
  tapNode(node("IntroCanvas/LeaderboardWindow/Box/WeeklyTab"));
  ASSERT_TRUE(waitFor([&] { return !panel().weeklyLeaderboard.empty(); }));
  EXPECT_EQ(panel().weeklyLeaderboard[0].score, 150);
  EXPECT_FALSE(panel().globalLeaderboardScrollView->node().activeInHierarchy());

  // Closing forgets both; the next opening asks again.
  ui().CloseWindow();
  advance(1.0);
  EXPECT_TRUE(panel().globalLeaderboard.empty());
  EXPECT_TRUE(panel().weeklyLeaderboard.empty());
}

TEST_F(LeaderboardWindowTest, AnEmptyBoardSaysNobodyHasScoredYetAndTheStatisticsShowTheRank) {
  logInAsNewGuest("Ada");
  ui().ShowLeaderboardWindow();
  // The loading screen is the thing to wait for here, since an empty board leaves no rows to poll
  // for.
  ASSERT_TRUE(waitFor([&] { return !game::frontend::DialogBox::showingLoadingScreen(); }));
  advance(0.5);
  EXPECT_FALSE(dialogUp()) << "an empty board is no failure to load it";
  EXPECT_TRUE(node("IntroCanvas/LeaderboardWindow/Box/NoScoresYet").activeInHierarchy());
  saveScreenshot("leaderboard-empty.png");
  ui().CloseWindow();
  advance(1.0);

  // With nobody else on the board, even a score of 3 gives the first place, shown as "#1".
  game::BackendManager::instance->SubmitStatistic("HighScoreLeaderboard", 3);
  waitFor([] { return false; }, std::chrono::seconds(1));
  ui().ShowStatisticsWindow();
  ASSERT_TRUE(waitFor([&] { return ex().rankLabel->text() == "#1"; }));
}

}  // namespace
}  // namespace introtest
