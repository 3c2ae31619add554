/*
 * Gives a test the service classes wired together without a server or a real clock. SetUp points
 * static state (preferences, profile, hooks, reachability) at the fixture's own objects, then
 * builds a world with one node that carries the achievements handler and the backend manager. The
 * manager owns the recording backend, while the fixture keeps a raw pointer to it for reading
 * requests and writes or setting a failure. Answers come inside the request call, so a callback
 * has run by the time the call returns. Static state outlives a test, which is why both SetUp and
 * TearDown reset it.
 */
#pragma once
// A manual-clock world with the backend manager and its achievements on a
// persistent node, a local store in a fresh temporary folder, a switchable
// reachability and a backend service that records every request.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Reachability.h"
#include "services/AchievementsHandler.h"
#include "services/BackendManager.h"
#include "services/BackendService.h"
#include "services/Game.h"
#include "services/PlayerPreference.h"
#include "services/PlayerProfile.h"
#include "services/ServiceHooks.h"
#include "tests/support/TempFolder.h"

namespace servicestest {

// Answers every request at once: successfully, or with `failure` when set.
class RecordingBackend : public game::BackendService {
 public:
  struct Write {
    std::string key, value;
    bool isPrivate;
  };

  std::vector<std::string> requests;  // request names, in order
  std::vector<Write> writes;          // updateUserData only
  std::vector<std::string> events;    // "name key=value"
  // Stays in force until a test changes it. It goes out with each answer except writeTitleEvent's,
  // which reports success even while this is set.
  Failure failure;
  // Runs in updateUserData once the write is recorded but not yet answered, so a test can change
  // state in between. The default is an empty lambda because calling an empty std::function
  // throws.
  std::function<void()> beforeAnswer = [] {};  // for writes

  void loginWithCustomId(const std::string&, const std::string&, const game::InfoRequestParameters&,
                         Answer<game::LoginResult> answer) override {
    record("loginWithCustomId");
    answer(failure, {});
  }
  void loginWithSocialToken(const std::string&, const std::string&, const game::InfoRequestParameters&,
                            Answer<game::LoginResult> answer) override {
    record("loginWithSocialToken");
    answer(failure, {});
  }
  void linkSocialAccount(const std::string&, Done done) override {
    record("linkSocialAccount");
    done(failure);
  }
  void addVirtualCurrency(int, Answer<int> answer) override {
    record("addVirtualCurrency");
    answer(failure, 0);
  }
  void subtractVirtualCurrency(int, Answer<int> answer) override {
    record("subtractVirtualCurrency");
    answer(failure, 0);
  }
  void updateUserData(const std::string& key, const std::string& value, bool isPrivate, Done done) override {
    record("updateUserData");
    writes.push_back({key, value, isPrivate});
    beforeAnswer();
    done(failure);
  }
  // Echoes the requested key with the fixed text "value", and passes that map along even beside a
  // failure.
  void getUserData(const std::string&, const std::string& key,
                   Answer<std::map<std::string, std::string>> answer) override {
    record("getUserData");
    answer(failure, {{key, "value"}});
  }
  game::UserAccountInfo accountInfo;  // what getAccountInfo answers
  void getAccountInfo(const std::string&, Answer<std::optional<game::UserAccountInfo>> answer) override {
    record("getAccountInfo");
    answer(failure, accountInfo);
  }
  void updateUserTitleDisplayName(const std::string&, Done done) override {
    record("updateUserTitleDisplayName");
    done(failure);
  }
  void updateAvatarUrl(const std::string&, Done done) override {
    record("updateAvatarUrl");
    done(failure);
  }
  void updatePlayerStatistic(const std::string&, int, Done done) override {
    record("updatePlayerStatistic");
    done(failure);
  }
  void getLeaderboardAroundPlayer(const std::string&, int,
                                  Answer<std::vector<game::LeaderboardEntry>> answer) override {
    record("getLeaderboardAroundPlayer");
    answer(failure, {});
  }
  void getLeaderboard(const std::string&, int, Answer<std::vector<game::LeaderboardEntry>> answer) override {
    record("getLeaderboard");
    answer(failure, {});
  }
  void getTitleNews(int, Answer<std::vector<game::TitleNewsItem>> answer) override {
    record("getTitleNews");
    answer(failure, {{"Title", "Body"}});
  }
  // Flattens the event to one line for comparison: a name "login" with key "first" and value true
  // becomes "login first=true", and without a body only the name is kept.
  void writeTitleEvent(const std::string& eventName, const std::optional<game::EventBody>& body, Done done) override {
    record("writeTitleEvent");
    std::string text = eventName;
    if (body) {
      text += " " + body->key + "=";
      // A body that holds no string must hold a bool, since std::get throws for another
      // alternative.
      if (auto* value = std::get_if<std::string>(&body->value))
        text += *value;
      else
        text += std::get<bool>(body->value) ? "true" : "false";
    }
    events.push_back(text);
    done({});
  }
  void getFriendsList(Answer<std::vector<game::FriendEntry>> answer) override {
    record("getFriendsList");
    answer(failure, {});
  }
  void addFriend(const std::string&, Done done) override {
    record("addFriend");
    done(failure);
  }

 private:
  void record(const char* name) { requests.emplace_back(name); }
};

// Goals small enough to reach in a test, and one counted in big steps.
inline std::vector<game::Achievement> testDefinitions() {
  return {{"win5games", "On a Roll", 5, 50, "win"},
          {"score2000xp", "Experienced Player", 2000, 500, "xp"},
          {"add1friend", "A Friend to Play", 1, 20, "friend"},
          {"add10friends", "Popular Player", 10, 100, "friend"},
          {"add25friends", "Full House", 25, 250, "friend"}};
}

class ServicesWorld : public testing::Test {
 protected:
  // The store is set before the preferences are prepared, and the static events are cleared before
  // the components exist, so listeners left by an earlier test are dropped and new ones are kept.
  void SetUp() override {
    mStore = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::inFolder(mFolder.path()));
    game::PlayerPreference::setStore(mStore.get());
    game::PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    game::ServiceHooks::reset();
    game::PlayerProfile::reset();
    game::Game::setReachability(&reachability);
    game::AchievementsHandler::onAchievementComplete.clear();
    game::BackendManager::onLoginEvent.clear();
    game::BackendManager::onBackendSetupCompleteEvent.clear();

    world = std::make_unique<engine::World>(engine::ClockMode::Manual);
    engine::Node& node = world->createNode("Backend");
    handler = &node.addComponent<game::AchievementsHandler>(testDefinitions());
    backend = &node.addComponent<game::BackendManager>();
    auto recording = std::make_unique<RecordingBackend>();
    // The pointer is taken before the move, which leaves the unique_ptr empty. It must not be used
    // after TearDown has destroyed the world.
    service = recording.get();
    backend->setService(std::move(recording));
  }

  // The world goes first, while the store and reachability its components may use are still
  // attached. Left to the destructors it would go last, because members are destroyed in reverse
  // order and it is declared before them. The static pointers are then cleared, since their
  // targets die with the fixture.
  void TearDown() override {
    world.reset();
    game::AchievementsHandler::onAchievementComplete.clear();
    game::Game::setReachability(nullptr);
    game::PlayerPreference::setStore(nullptr);
    game::ServiceHooks::reset();
    game::PlayerProfile::reset();
  }

  // Sets the session flag directly instead of going through a login.
  void logIn() { backend->setLoggedInToCurrentSession(true); }

  std::unique_ptr<engine::World> world;
  engine::FakeReachability reachability{true};
  game::AchievementsHandler* handler = nullptr;
  game::BackendManager* backend = nullptr;
  RecordingBackend* service = nullptr;

 private:
  // Declared before the store, so the store is destroyed before its folder.
  testsupport::TempFolder mFolder{"ginrummy-services"};
  std::unique_ptr<engine::KeyValueStore> mStore;
};

}  // namespace servicestest
