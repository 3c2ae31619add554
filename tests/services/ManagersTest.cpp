/*
 * Drives the backend, Facebook and ads managers through their public calls and checks which
 * requests go out, which callbacks come back and what the player is told. The backend tests work
 * on a recording service whose answer a test prepares by setting a failure or account data before
 * the call. The Facebook posting tests use a network double that answers inside the call, so a
 * result can be checked on the next line without advancing frames. Reachability and the login mark
 * are set before each call under study, because together they decide whether a request leaves at
 * all. The offline tests for Facebook and ads let world time pass first, so that a late callback
 * would still be counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ServicesWorld.h"
#include "engine/core/Scene.h"
#include "services/AchievementDefinitions.h"
#include "services/AdsManager.h"
#include "services/FacebookManager.h"

#include <nlohmann/json.hpp>

using namespace game;

namespace servicestest {
namespace {

// Each manager survives scene loads as the single instance; the copy the
// next scene brings destroys itself and takes its node along.
template <class Manager>
class ManagerInstance : public testing::Test {};
using Managers = testing::Types<BackendManager, FacebookManager, AdsManager>;
TYPED_TEST_SUITE(ManagerInstance, Managers);

// Runs once for each manager type in the list above. A manager added to that list has to offer a
// static `instance` and be usable as a component without further setup.
TYPED_TEST(ManagerInstance, IsOnePersistentInstance) {
  {
    // The world lives in an inner block so that it is destroyed before the last check, which
    // expects the static pointer to be cleared along with it.
    engine::World world{engine::ClockMode::Manual};
    // The builder runs on each load of "Menu", so the second load creates a second node with a
    // second manager: the duplicate this test is about.
    world.scenes().registerScene("Menu",
                                 [](engine::Scene& scene) { scene.createNode("Manager").addComponent<TypeParam>(); });
    world.scenes().load("Menu");
    TypeParam* first = TypeParam::instance;
    ASSERT_NE(first, nullptr);

    world.scenes().load("Menu");
    // One frame passes before the roots are counted, which gives the duplicate's destruction time
    // to be carried out.
    world.advanceFrames(1);
    EXPECT_EQ(TypeParam::instance, first);
    // No root left in the active scene shows that the duplicate's node went with it, not just the
    // component. One root in the persistent scene shows that the first manager was moved out of
    // the scene that created it.
    EXPECT_EQ(world.scenes().activeScene().rootCount(), 0u);
    EXPECT_EQ(world.scenes().persistentScene().rootCount(), 1u);
  }
  EXPECT_EQ(TypeParam::instance, nullptr);
}

using ManagersOffline = ServicesWorld;

// One backend call under a name for the failure trace. Operations without a callback parameter
// leave the counter untouched, so a count of zero says nothing about them.
struct Operation {
  const char* name;
  std::function<void(BackendManager&, int& callbacks)> call;
};

// Every request-sending operation, counting the callbacks it makes.
const std::vector<Operation>& requestOperations() {
  // Built on the first call and shared afterwards. The callbacks hold a reference to the caller's
  // counter, so an answer has to arrive while that counter is still in scope.
  static const std::vector<Operation> operations = {
      {"UpdateUserData", [](BackendManager& b, int&) { b.UpdateUserData("gamesWon", "3", true); }},
      {"GetPlayerTitleData",
       [](BackendManager& b, int& n) {
         b.GetPlayerTitleData("id", "facebookID", [&n](bool, const std::string&) { ++n; });
       }},
      {"GetPlayerAccountInfo",
       [](BackendManager& b, int& n) { b.GetPlayerAccountInfo("id", [&n](bool, const auto&) { ++n; }); }},
      {"UpdateUserTitleDisplayName", [](BackendManager& b, int&) { b.UpdateUserTitleDisplayName("Ann"); }},
      {"UpdateUserAvatarURL", [](BackendManager& b, int&) { b.UpdateUserAvatarURL("3"); }},
      {"SubmitStatistic", [](BackendManager& b, int&) { b.SubmitStatistic("HighScoreLeaderboard", 4); }},
      {"GetLeaderboardAroundCurrentUser",
       [](BackendManager& b, int& n) {
         b.GetLeaderboardAroundCurrentUser("HighScoreLeaderboard", 1, [&n](bool, const auto&) { ++n; });
       }},
      {"GetTopPlayersLeaderboard",
       [](BackendManager& b, int& n) {
         b.GetTopPlayersLeaderboard("WeeklyLeaderboard", 100, [&n](bool, const auto&) { ++n; });
       }},
      {"GetFriendsList", [](BackendManager& b, int& n) { b.GetFriendsList([&n](bool, const auto&) { ++n; }); }},
      {"AddFriend", [](BackendManager& b, int&) { b.AddFriend("friend"); }},
  };
  return operations;
}

// Sending needs both conditions at once: either one missing is enough to keep the request back. An
// operation added to the backend is covered here once it is in the list above.
TEST_F(ManagersOffline, BackendOperationsNeedASessionAndTheNetwork) {
  struct State {
    const char* name;
    bool loggedIn, reachable, sends;
  } states[] = {{"never logged in", false, true, false},
                {"logged in, unreachable", true, false, false},
                {"logged in and reachable", true, true, true}};
  for (const State& state : states) {
    backend->setLoggedInToCurrentSession(state.loggedIn);
    reachability.setReachable(state.reachable);
    for (const Operation& operation : requestOperations()) {
      // Cleared before each operation, so that a request seen afterwards belongs to this operation
      // and not to an earlier one.
      service->requests.clear();
      int callbacks = 0;
      operation.call(*backend, callbacks);
      SCOPED_TRACE(std::string(state.name) + ": " + operation.name);
      EXPECT_EQ(!service->requests.empty(), state.sends);
      if (!state.sends) {
        // A call that is held back stays silent: the caller gets no failure callback, so code
        // waiting for an answer must check the session and the network itself. When requests are
        // sent the count is not compared, since it differs between operations.
        EXPECT_EQ(callbacks, 0);
      }
    }
  }
}

// An event logged before the login is dropped, not queued: the final list holds just the two
// logged after it.
TEST_F(ManagersOffline, EventsNeedOnlyTheSession) {
  reachability.setReachable(false);
  backend->LogEvent(GameEvents::RateUs, EventBody{"RateUs", true});
  EXPECT_TRUE(service->events.empty());

  logIn();
  backend->LogEvent(GameEvents::RateUs, EventBody{"RateUs", true});
  backend->LogEvent(GameEvents::ShareGame);
  // The recorder writes an event as its name followed by key=value for the body, and as the bare
  // name when there is no body.
  EXPECT_EQ(service->events, (std::vector<std::string>{"RateUs RateUs=true", "ShareGame"}));
}

// Local reads are served from `completeUserData` inside the call itself. A key that is absent
// still gets an answer, false with an empty string, unlike the request operations, which stay
// silent without a session.
TEST_F(ManagersOffline, LocalReadsAndNewsAnswerWithoutASession) {
  backend->completeUserData = {{"gamesWon", "7"}};
  std::vector<std::string> answers;
  auto collect = [&](bool found, const std::string& value) { answers.push_back((found ? "+" : "-") + value); };
  backend->GetLocalPlayerTitleData("gamesWon", collect);
  backend->GetLocalPlayerTitleData("playerXP", collect);
  EXPECT_EQ(answers, (std::vector<std::string>{"+7", "-"}));
  EXPECT_EQ(backend->GetLocalUserAvatarURL(), "");

  // News is asked for without the session; with no service it is a failed request.
  backend->setService(nullptr);
  int failures = 0;
  backend->FetchTitleNews([&](bool success, const std::string& title, const std::string& body) {
    // Adds one only for a callback that reports failure with both texts empty. A total of 1
    // therefore proves that such a callback came exactly once.
    failures += !success && title.empty() && body.empty();
  });
  EXPECT_EQ(failures, 1);
}

// The preset failure makes each attempt fail. While the network stays up there is the first write
// plus `kUserDataRetries` more; when the network is lost before the first answer, the single write
// stands alone.
TEST_F(ManagersOffline, AFailedWriteIsSentAgainFiveTimesWhileReachable) {
  logIn();
  service->failure = BackendError{1123, "unavailable", {}};
  struct Case {
    bool staysReachable;
    size_t attempts;
  } cases[] = {{true, 1 + BackendManager::kUserDataRetries}, {false, 1}};
  for (const Case& c : cases) {
    // Set back for each case, because the first write goes out only while reachable and the hook
    // below may switch the network off.
    reachability.setReachable(true);
    service->writes.clear();
    // Runs between the request and its answer, so the manager sees the changed reachability at the
    // moment it decides whether to send again.
    service->beforeAnswer = [&] { reachability.setReachable(c.staysReachable); };
    backend->UpdateUserData("playerXP", "100", true);
    EXPECT_EQ(service->writes.size(), c.attempts) << "stays reachable: " << c.staysReachable;
  }
}

// A failed request of a logged-in player leaves a "GameError" event as well as any failure
// callback. For a statistic, which has no callback, the event also carries the key and the value
// that were lost.
TEST_F(ManagersOffline, FailuresOfALoggedInPlayerAreReportedAsGameError) {
  logIn();
  service->failure = BackendError{1000, "denied", {}};
  backend->SubmitStatistic("HighScoreLeaderboard", 7);
  // `success` starts as true, so the later check for false can pass only if the callback really
  // wrote it.
  bool answered = false, success = true;
  backend->GetFriendsList([&](bool ok, const auto&) { answered = true, success = ok; });
  EXPECT_TRUE(answered);
  EXPECT_FALSE(success);
  EXPECT_EQ(service->events,
            (std::vector<std::string>{"GameError SubmitStatsError=deniedkey HighScoreLeaderboard value 7",
                                      "GameError GetFriendsListError=denied"}));
}

// An http or https address is used as it is, and a whole number picks a guest picture. "-1" means
// the caller has no picture at hand, which sends the manager to the account; other text falls back
// to guest 0. If the account says "-1" too there is no answer at all, while a failed lookup
// answers with an empty optional.
TEST_F(ManagersOffline, AnotherPlayersPictureIsItsAddressItsGuestNumberOrTheOneOnItsAccount) {
  logIn();
  struct Case {
    std::string avatarUrl, onAccount;
    bool lookupFails;
    std::string expected;  // "guest N", "at ADDRESS", "absent" or "" for no answer
    bool looksUp;
  } cases[] = {
      {"https://pictures.example/p.png", "", false, "at https://pictures.example/p.png", false},
      {"3", "", false, "guest 3", false},
      {"3 cats", "", false, "guest 0", false},  // not a whole number: the first guest picture
      {"", "", false, "guest 0", false},
      {"ftp://pictures.example/p.png", "", false, "guest 0", false},
      {"-1", "5", false, "guest 5", true},
      {"-1", "http://pictures.example/q.png", false, "at http://pictures.example/q.png", true},
      {"-1", "-1", false, "", true},  // the account names no picture either
      {"-1", "5", true, "absent", true},
  };
  for (const Case& c : cases) {
    service->requests.clear();
    service->accountInfo.avatarURL = c.onAccount;
    // Assigned in each case, also to nothing, so that a failure set for one row does not carry
    // over to the next.
    service->failure = c.lookupFails ? std::optional(BackendError{1000, "no such account", {}}) : std::nullopt;
    std::string answer;
    backend->GetProfileImage("other", c.avatarUrl, [&](const std::optional<game::PlayerPicture>& image) {
      // The empty optional is tested first because the other branches dereference it. A non-empty
      // address takes precedence over the guest number.
      if (!image)
        answer = "absent";
      else if (!image->address.empty())
        answer = "at " + image->address;
      else
        answer = "guest " + std::to_string(image->guestAvatar);
    });
    EXPECT_EQ(answer, c.expected) << c.avatarUrl << " / " << c.onAccount;
    // Zero matters as much as one here: a picture that can be told from the argument must not cost
    // a request.
    EXPECT_EQ(std::count(service->requests.begin(), service->requests.end(), "getAccountInfo"), c.looksUp ? 1 : 0)
        << c.avatarUrl;
  }
}

// The experience reaches the achievements through the hooks: `UpdatePlayerXP` raises the
// increment, which the manager passes on to the handler. Once the manager is destroyed the hooks
// must fall back to doing nothing, as callers do not check whether it still exists.
TEST_F(ManagersOffline, HooksReachTheManagerUntilItIsGone) {
  // The progress data has to exist before experience is added, since the check below reads it
  // through the optional.
  handler->CreateNewAchievementsData();
  logIn();
  EXPECT_TRUE(ServiceHooks::get().backendLoggedInThisRun());
  PlayerProfile::UpdatePlayerXP(100, true);  // the experience counts towards "score2000xp"
  EXPECT_EQ(handler->achievementsData->find("score2000xp")->completedSteps, 100);

  backend->node().destroy();
  // The node's destruction is followed by a frame before the static pointer is expected to be
  // null.
  world->advanceFrames(1);
  EXPECT_EQ(BackendManager::instance, nullptr);
  EXPECT_FALSE(ServiceHooks::get().backendLoggedInThisRun());
  ServiceHooks::get().incrementAchievement("score2000xp", 100);  // reaches nothing, safely
  ServiceHooks::get().updateUserData("playerXP", "200", true);
}

// In a bare world the manager supplies its own achievements component on its own node. The
// definitions are loaded at once, but the progress data stays absent until something creates it.
TEST(BackendManagerOwnAchievements, ComeWithTheShippedDefinitions) {
  engine::World world{engine::ClockMode::Manual};
  BackendManager& backend = world.createNode("Backend").addComponent<BackendManager>();
  ASSERT_NE(backend.achievements, nullptr);
  EXPECT_EQ(&backend.achievements->node(), &backend.node());
  EXPECT_EQ(backend.achievements->achievements.size(), loadAchievementDefinitions(shippedAchievementsFile()).size());
  EXPECT_FALSE(backend.achievements->achievementsData.has_value());
}

// No client is set here, so each request must be dropped without an answer. Callers cannot count
// on a callback to close a waiting screen.
TEST(FacebookManagerOffline, IsNeverLoggedInAndNeverCallsBack) {
  engine::World world{engine::ClockMode::Manual};
  FacebookManager& facebook = world.createNode("Facebook").addComponent<FacebookManager>();
  EXPECT_FALSE(facebook.isInitialized());
  EXPECT_FALSE(facebook.isLoggedIn());
  int callbacks = 0;
  facebook.GetProfileInfo();
  facebook.GetInvitableFriends([&](bool, const std::string&) { ++callbacks; });
  facebook.InviteSelected([&](bool) { ++callbacks; });
  facebook.Share([&](bool) { ++callbacks; });
  facebook.InviteAll({"a", "b"});
  facebook.InviteToPlayGames();
  facebook.ShareScreenshot();
  // A second of world time gives a delayed callback the chance to run before the count is read.
  world.advance(1.0);
  EXPECT_EQ(callbacks, 0);

  facebook.facebookFullName = "Ann Lee Smith";
  // The first name is the part before the first space, so a middle name is left out too.
  EXPECT_EQ(facebook.facebookFirstName(), "Ann");
  // Selecting twice keeps one token; deselecting leaves none.
  facebook.OnPlayerSelected(true, "t1");
  facebook.OnPlayerSelected(true, "t1");
  EXPECT_EQ(facebook.friendsToInvite, std::vector<std::string>{"t1"});
  facebook.OnPlayerSelected(false, "t1");
  EXPECT_TRUE(facebook.friendsToInvite.empty());
}

// A network that records the posts and answers each at once, or with `failure`.
class PostingNetwork : public SocialNetworkClient {
 public:
  // The arguments of one `graphPost`. The posts are built from a brace list, so the order of these
  // fields has to match the order used there.
  struct Post {
    std::string path, token, contentType, body;
  };
  std::vector<Post> posts;
  // Empty means success; other text is handed to the caller as the error. It is read at each
  // request, so a test can change it between two calls.
  std::string failure;
  // Succeeds whatever permissions are asked for, and the fixed token is what the posts are later
  // expected to carry.
  void logIn(const std::vector<std::string>&, LoginDone done) override { done("", "token-1"); }
  void graphGet(const std::string&, const std::string&, GraphDone done) override { done(failure, "{}"); }
  void graphPost(const std::string& path, const std::string& token, const std::string& type, const std::string& body,
                 GraphDone done) override {
    posts.push_back({path, token, type, body});
    done(failure, failure.empty() ? "{}" : "");
  }
  void downloadPicture(const std::string&, PictureDone done) override { done(false, ""); }
};

// A Facebook manager that is already logged in, with its messages collected in lists. `showDialog`
// and `showChoice` both write to `dialogs` and keep just the body, so a test sees what was said
// but not which of the two said it.
class FacebookManagerPosts : public testing::Test {
 protected:
  void SetUp() override {
    facebook = &world.createNode("Facebook").addComponent<FacebookManager>();
    auto client = std::make_unique<PostingNetwork>();
    // Kept before ownership moves to the manager. The pointer is for looking at the posts and is
    // valid only while the manager holds this client.
    network = client.get();
    facebook->setClient(std::move(client));
    facebook->Init({});
    // The double completes the login inside this call, so each test starts with a token. The
    // client has to be in place by then.
    facebook->LogInWithReadPermissions({"public_profile"}, {});
    facebook->ui.showDialog = [this](const std::string&, const std::string& body, const std::string&,
                                     SocialUi::Closed) { dialogs.push_back(body); };
    facebook->ui.showChoice = [this](const std::string&, const std::string& body, const std::string&,
                                     const std::string&) { dialogs.push_back(body); };
    facebook->ui.showNotice = [this](const std::string& text) { notices.push_back(text); };
    facebook->ui.productName = [] { return std::string("Gin Rummy"); };
    facebook->ui.appShareURL = [] { return std::string("https://store.test/gin"); };
    Game::setReachability(&reachable);
  }
  // The static pointer would otherwise outlive the fixture's reachability object.
  void TearDown() override { Game::setReachability(nullptr); }
  // Needs at least one post with a JSON body; the form sent for a screenshot would make the parser
  // throw.
  nlohmann::json lastBody() const { return nlohmann::json::parse(network->posts.back().body); }
  std::string text(localization::LKeys key) const { return Game::GetLocTxt(key); }

  engine::World world{engine::ClockMode::Manual};
  engine::FakeReachability reachable{true};
  FacebookManager* facebook = nullptr;
  PostingNetwork* network = nullptr;
  std::vector<std::string> dialogs, notices;
};

TEST_F(FacebookManagerPosts, InvitationsGoAsAppRequestsAndTheirFailuresAreTold) {
  using localization::LKeys;
  // Nothing selected, nobody to invite: told, nothing sent.
  facebook->InviteSelected([](bool) { ADD_FAILURE() << "no request, no answer"; });
  // An empty list given directly is reported as a failed invitation, whereas an empty selection
  // asks the player to choose a friend first.
  facebook->InviteAll({});
  EXPECT_EQ(dialogs, (std::vector<std::string>{text(LKeys::SELECTATLEASETONEFRIEND), text(LKeys::INVITEFAILED)}));
  EXPECT_TRUE(network->posts.empty());

  std::vector<bool> answers;
  facebook->OnPlayerSelected(true, "inv-a");
  facebook->OnPlayerSelected(true, "inv-b");
  facebook->InviteSelected([&](bool ok) { answers.push_back(ok); });
  // Asserted rather than expected, because the next lines index the first post.
  ASSERT_EQ(network->posts.size(), 1u);
  EXPECT_EQ(network->posts[0].path, "/me/apprequests");
  EXPECT_EQ(network->posts[0].token, "token-1");
  // Two strings in braces become a JSON array, so the recipients are compared in the order in
  // which they were selected.
  EXPECT_EQ(lastBody(), (nlohmann::json{{"message", "Come Play Gin Rummy with me"},
                                        {"title", "Gin Rummy"},
                                        {"to", {"inv-a", "inv-b"}},
                                        {"max_recipients", 5000}}));
  EXPECT_TRUE(facebook->friendsToInvite.empty());
  EXPECT_EQ(notices, std::vector<std::string>{text(LKeys::INVITESENT)});

  // A refused request: told, and the selection is emptied all the same.
  network->failure = "HTTP 400";
  // Selected anew, since the successful invitation above emptied the list.
  facebook->OnPlayerSelected(true, "inv-a");
  facebook->InviteSelected([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_TRUE(facebook->friendsToInvite.empty());
  EXPECT_EQ(dialogs.back(), text(LKeys::INVITEFAILED));

  // No preset recipients, at most 1000; a player logged out is asked to switch instead.
  network->failure.clear();
  facebook->InviteToPlayGames();
  EXPECT_FALSE(lastBody().contains("to"));
  EXPECT_EQ(lastBody()["max_recipients"], 1000);
  // Counted before the logout, so that an equal number afterwards proves the refused call posted
  // nothing.
  const std::size_t sent = network->posts.size();
  facebook->logOut();
  facebook->InviteToPlayGames();
  EXPECT_EQ(dialogs.back(), text(LKeys::SWITCHTOFB));
  EXPECT_EQ(network->posts.size(), sent);
}

TEST_F(FacebookManagerPosts, SharesPostTheStoresLinkAndTheScreenAsAForm) {
  using localization::LKeys;
  std::vector<bool> answers;
  reachable.setReachable(false);
  facebook->Share([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(dialogs, std::vector<std::string>{text(LKeys::CHECKCONNECTION)});
  EXPECT_TRUE(network->posts.empty());
  reachable.setReachable(true);
  facebook->Share([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(network->posts.back().path, "/me/feed");
  EXPECT_EQ(lastBody(), (nlohmann::json{{"link", "https://store.test/gin"},
                                        {"name", "Gin Rummy"},
                                        {"description", "Hey Check this new Gin Rummy game out. Its addictive"}}));

  // No picture of the screen: told, nothing posted.
  facebook->ShareScreenshot([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(dialogs.back(), text(LKeys::SOMETHINGWENTWRONG));
  // The zero bytes make this truly binary: a body built as a C string would stop at the first of
  // them and fail the comparison below.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0');
  facebook->ui.captureScreenPng = [&png] { return png; };
  facebook->ShareScreenshot([&](bool ok) { answers.push_back(ok); });
  // Four calls give three answers. The offline share was told by dialog only; then come the
  // successful share, the screenshot without a picture and the one that was posted.
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true}));
  const auto& post = network->posts.back();
  EXPECT_EQ(post.path, "/me/photos");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(post.contentType.rfind(prefix, 0), 0u);
  // The boundary is chosen by the sender, so it is read from the header instead of being fixed
  // here. Header and body must agree on it or the form cannot be taken apart.
  const std::string boundary = post.contentType.substr(prefix.size());
  // Compared byte for byte: the picture comes first, the message second, and the last delimiter
  // ends with two extra dashes as multipart requires.
  EXPECT_EQ(post.body, "--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"ScreenShot.png\"\r\n"
                           "Content-Type: image/png\r\n\r\n" +
                           png + "\r\n--" + boundary +
                           "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n"
                           "Friends Check this new game out https://store.test/gin\r\n--" +
                           boundary + "--\r\n");
  EXPECT_EQ(notices.back(), text(LKeys::SCREENSHOTSHARED));
}

TEST(AdsManagerOffline, ShowsNothingAndNeverCallsBack) {
  engine::World world{engine::ClockMode::Manual};
  AdsManager& ads = world.createNode("Ads").addComponent<AdsManager>();
  // Switched off before the start, so the manager never begins with ads enabled.
  ads.adsEnabled = false;
  int callbacks = 0;
  // The event is static and outlives this test, so the token is given back at the end; a later
  // raise would otherwise write to a counter that is gone.
  engine::EventToken loaded = AdsManager::OnRewardAdLoadedEvent.subscribe([&](bool) { ++callbacks; });
  ads.StartAdManager();
  ads.ShowBanner();
  ads.ShowInterstitial(true);
  ads.ShowAndroidExitInterstitial();
  ads.ShowRewardVideo([&](bool, int) { ++callbacks; });
  world.advance(30.0);  // longer than any readiness check would wait
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(ads.firstNetwork());
  EXPECT_FALSE(ads.presenter());
  EXPECT_FALSE(ads.rewardVideoReady());
  EXPECT_FALSE(ads.showingBannerAd());
  // This slot is static as well. A refused reward video must not leave its callback there, where
  // it could run long after its caller.
  EXPECT_FALSE(AdsManager::rewardAdCallback);
  AdsManager::OnRewardAdLoadedEvent.unsubscribe(loaded);
}

}  // namespace
}  // namespace servicestest
