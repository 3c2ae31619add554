/*
 * Checks how a player's achievements are loaded, counted, completed, paid and saved, and how their
 * definitions are read from a file. The fixture adds a record of completion events to
 * ServicesWorld; its tests mostly create a fresh set, change it through the handler or backend,
 * then compare entries, coins and the writes that reached the service. Moving the world's time
 * forward lets delayed saves fall due. The last two tests need no fixture: they load the shipped
 * definitions and a series of faulty files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>

#include "ServicesWorld.h"
#include "localization/LocalizationTable.h"
#include "services/AchievementDefinitions.h"
#include "tests/support/TempFolder.h"

using namespace game;

namespace servicestest {
namespace {

class Achievements : public ServicesWorld {
 protected:
  void SetUp() override {
    ServicesWorld::SetUp();
    // Each event adds one identifier, so the list shows which achievements completed, in what
    // order and how often.
    mCompleted = AchievementsHandler::onAchievementComplete.subscribe(
        [this](const Achievement& a) { completions.push_back(a.achievementID); });
  }

  // The set must exist and hold `id`, since neither is checked before the dereference. The
  // reference is to the live entry, so it is fetched anew for each check.
  const AchievementData& entry(const std::string& id) { return *handler->achievementsData->find(id); }
  // Tells only that a delayed save is pending; whether one was written shows in service->writes.
  bool saveScheduled() const { return handler->isInvoking(AchievementsHandler::kSaveCall); }

  std::vector<std::string> completions;

 private:
  engine::EventToken mCompleted;
};

TEST_F(Achievements, LoadingTakesANonEmptyListAsItIsAndOtherwiseStartsAfresh) {
  const std::string kept =
      R"({"achievements":[{"achievementID":"retired","completedSteps":2,"stepsToComplete":3,"completed":false},)"
      R"({"achievementID":"win5games","completedSteps":5,"stepsToComplete":5,"completed":true}]})";
  handler->LoadAchievementsData(kept);
  ASSERT_TRUE(handler->achievementsData);
  // Compares the exact text, so the order of fields and the spacing that toJson() writes matter
  // here too.
  EXPECT_EQ(handler->achievementsData->toJson(), kept);  // not merged with the definitions

  const AchievementsData fresh = AchievementsData::fromDefinitions(testDefinitions());
  ASSERT_EQ(fresh.achievements.size(), testDefinitions().size());
  EXPECT_EQ(fresh.achievements[1], (AchievementData{"score2000xp", 0, 2000, false}));
  // None of these holds a non-empty list under "achievements": some are no JSON, some have the
  // wrong type, one has another key.
  for (const char* text : {"", "not json", "[]", R"({"achievements":[]})", R"({"achievements":{}})",
                           R"({"achievements":"x"})", R"({"other":[1]})"}) {
    // Dropping the set first keeps the result of the previous text from passing for this one.
    handler->achievementsData.reset();
    handler->LoadAchievementsData(text);
    ASSERT_TRUE(handler->achievementsData) << text;
    EXPECT_EQ(handler->achievementsData->achievements, fresh.achievements) << text;
  }
}

// A bad entry is kept, not dropped: the bare 7 becomes an all-default entry, so the size stays 2.
// In the second entry each field falls back by itself: the text "2" gives 0, the number 1 gives
// false, the absent goal gives 0, and the identifier survives.
TEST_F(Achievements, MalformedEntriesReadAsDefaults) {
  handler->LoadAchievementsData(
      R"({"achievements":[7,{"achievementID":"win5games","completedSteps":"2","completed":1}]})");
  ASSERT_EQ(handler->achievementsData->achievements.size(), 2u);
  EXPECT_EQ(handler->achievementsData->achievements[0], AchievementData{});
  EXPECT_EQ(handler->achievementsData->achievements[1], (AchievementData{"win5games", 0, 0, false}));
}

TEST_F(Achievements, ANewSetIsSavedAtOnceAsPrivatePlayerData) {
  logIn();
  handler->CreateNewAchievementsData();
  // No time has been advanced, so this write cannot come from the delayed save.
  ASSERT_EQ(service->writes.size(), 1u);
  EXPECT_EQ(service->writes[0].key, "achievements");
  EXPECT_TRUE(service->writes[0].isPrivate);
  EXPECT_THAT(service->writes[0].value,
              testing::StartsWith(R"({"achievements":[{"achievementID":"win5games","completedSteps":0,)"
                                  R"("stepsToComplete":5,"completed":false},{"achievementID":"score2000xp",)"));
}

TEST_F(Achievements, ReachingTheGoalCompletesOncePaysOnceAndTellsOnce) {
  handler->CreateNewAchievementsData();
  const int coins = PlayerProfile::totalCoins();
  // Five steps of 1 meet the goal of 5 exactly; the reward of 50 coins is paid on the last.
  for (int i = 0; i < 5; ++i) handler->IncrementAchievement("win5games", 1);
  EXPECT_EQ(entry("win5games"), (AchievementData{"win5games", 5, 5, true}));
  EXPECT_EQ(completions, std::vector<std::string>{"win5games"});
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 50);

  // Lets the save scheduled by the loop run, so that one pending after the next call could only
  // come from that call.
  world->advance(1.0);
  handler->IncrementAchievement("win5games", 1);  // completed: nothing, not even a save
  EXPECT_EQ(entry("win5games").completedSteps, 5);
  EXPECT_FALSE(saveScheduled());
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 50);
}

TEST_F(Achievements, ACountThatPassesTheGoalCompletesIt) {
  handler->CreateNewAchievementsData();
  const int coins = PlayerProfile::totalCoins();
  // 19 times 100 makes 1900, still short of the goal of 2000.
  for (int i = 0; i < 19; ++i) handler->IncrementAchievement("score2000xp", 100);
  EXPECT_FALSE(entry("score2000xp").completed);
  handler->IncrementAchievement("score2000xp", 50);   // 1950
  handler->IncrementAchievement("score2000xp", 100);  // would be 2050
  // 1950 + 100 passes the goal, and the stored count is capped at 2000. The further increment
  // below adds neither an event nor a second 500 coins.
  EXPECT_EQ(entry("score2000xp"), (AchievementData{"score2000xp", 2000, 2000, true}));
  handler->IncrementAchievement("score2000xp", 100);
  EXPECT_EQ(completions, std::vector<std::string>{"score2000xp"});
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 500);
}

// Each case tries an increment that must be ignored, then a good one on "add1friend" as a control.
// With a set and a connection the control completes, giving exactly one event; offline or without
// a set there is none.
TEST_F(Achievements, IncrementsThatCountForNothing) {
  struct Case {
    const char* name;
    bool reachable, haveSet;
    const char* id;
  } cases[] = {{"no internet", false, true, "win5games"},
               {"before a login", true, false, "win5games"},
               {"unknown identifier", true, true, "win6games"},
               {"identifiers are case-sensitive", true, true, "Win5Games"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a new set, because the control of an earlier case has changed the old
    // one.
    handler->CreateNewAchievementsData();
    const AchievementsData before = *handler->achievementsData;
    if (!c.haveSet) handler->achievementsData.reset();
    reachability.setReachable(c.reachable);
    // Five steps would complete "win5games" at once, so an increment counted by mistake would show
    // in its entry and in the events.
    handler->IncrementAchievement(c.id, 5);
    handler->IncrementAchievement("add1friend", 1);
    if (c.haveSet) {
      const bool counted = c.reachable;  // the known identifier still counts when online
      EXPECT_EQ(entry("win5games"), before.achievements[0]);
      EXPECT_EQ(entry("add1friend").completed, counted);
    } else {
      EXPECT_FALSE(handler->achievementsData);
    }
    EXPECT_EQ(completions.size(), c.reachable && c.haveSet ? 1u : 0u);
    // The cases share one fixture, so events left here would be counted in the next case.
    completions.clear();
  }
}

TEST_F(Achievements, ABurstOfChangesIsSavedOnceHalfASecondAfterTheLast) {
  logIn();
  handler->CreateNewAchievementsData();
  // Forgets the write made by creating the set, leaving only delayed saves to count.
  service->writes.clear();
  // The changes fall at 0, 0.3 and 0.6 s, and each puts the save off again. The loop ends at 0.9
  // s, before the save due at 1.1 s; the next advance reaches 1.2 s and passes it. A delay counted
  // from the first change would have written at 0.5 s.
  for (int i = 0; i < 3; ++i) {
    handler->IncrementAchievement("win5games", 1);
    world->advance(0.3);
  }
  EXPECT_TRUE(service->writes.empty());
  world->advance(0.3);
  ASSERT_EQ(service->writes.size(), 1u);
  EXPECT_EQ(service->writes[0].value, handler->achievementsData->toJson());
  EXPECT_EQ(entry("win5games").completedSteps, 3);
  // A long wait without changes shows that the save does not repeat.
  world->advance(2.0);
  EXPECT_EQ(service->writes.size(), 1u);
}

TEST_F(Achievements, SavesReachTheBackendOnlyWhileLoggedIn) {
  handler->CreateNewAchievementsData();
  handler->IncrementAchievement("win5games", 1);
  world->advance(1.0);
  // Before a login neither the delayed save, due within the second above, nor the pause writes
  // anything.
  world->applicationPause(true);
  EXPECT_TRUE(service->writes.empty());

  logIn();
  world->applicationPause(true);  // pausing saves at once
  ASSERT_EQ(service->writes.size(), 1u);
  EXPECT_EQ(service->writes[0].value, handler->achievementsData->toJson());
  world->applicationPause(false);
  EXPECT_EQ(service->writes.size(), 1u);
}

// Marking fills the count up to the goal, here 10 of 10, and pays once. Repeating it, or naming an
// identifier that is not in the set, pays nothing and raises no event but still schedules a save;
// without a connection it does nothing at all.
TEST_F(Achievements, MarkingCompletedPaysOnceAndAlwaysReschedulesTheSave) {
  handler->CreateNewAchievementsData();
  const int coins = PlayerProfile::totalCoins();
  handler->MarkAchievementAsCompleted("add10friends");
  EXPECT_EQ(entry("add10friends"), (AchievementData{"add10friends", 10, 10, true}));
  EXPECT_EQ(completions, std::vector<std::string>{"add10friends"});
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 100);

  for (const char* id : {"add10friends", "loginwithfacebook"}) {  // completed; missing
    // Runs the pending save first, so saveScheduled() speaks for the next call alone.
    world->advance(1.0);
    handler->MarkAchievementAsCompleted(id);
    EXPECT_TRUE(saveScheduled()) << id;
  }
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins + 100);

  world->advance(1.0);
  reachability.setReachable(false);
  handler->MarkAchievementAsCompleted("add25friends");
  EXPECT_FALSE(entry("add25friends").completed);
  EXPECT_FALSE(saveScheduled());
}

// One added friend moves three achievements by one step: the goal of 1 is met, while those of 10
// and 25 stand at 1.
TEST_F(Achievements, AFriendAddedOnTheBackendAdvancesTheFriendAchievements) {
  handler->CreateNewAchievementsData();
  logIn();
  backend->AddFriend("friend-1");
  EXPECT_TRUE(entry("add1friend").completed);
  EXPECT_EQ(entry("add10friends").completedSteps, 1);
  EXPECT_EQ(entry("add25friends").completedSteps, 1);
}

// The identifiers the game advances, each with a definition a player can reach.
TEST(AchievementDefinitionsFile, TheShippedFileDefinesEveryIdentifierTheGameUses) {
  const std::vector<Achievement> definitions = loadAchievementDefinitions(shippedAchievementsFile());
  localization::LocalizationTable texts;
  // A false result means the table loaded.
  ASSERT_FALSE(texts.loadFile(GINRUMMY_LOCALIZATION_TABLE));
  const char* used[] = {"play1game",       "play25games",      "play50games",      "win1game",       "win5games",
                        "win10games",      "win20games",       "score2000xp",      "completelevel2", "completelevel5",
                        "completelevel10", "add1friend",       "add10friends",     "add25friends",   "shareonfacebook",
                        "rateus",          "likefacebookpage", "loginwithfacebook"};
  // The listed identifiers are distinct and each is looked up below, so equal sizes also prove
  // that the file defines nothing else.
  ASSERT_EQ(definitions.size(), std::size(used));
  for (const char* id : used) {
    auto found = std::find_if(definitions.begin(), definitions.end(),
                              [&](const Achievement& a) { return a.achievementID == id; });
    ASSERT_NE(found, definitions.end()) << id;
    EXPECT_FALSE(found->achievementTitle.empty()) << id;
    EXPECT_GT(found->completionReward, 0) << id;
    // Its title in every language (the table holds them all), the English one as the file writes it.
    std::string keyName = "ACHIEVEMENT_";
    // "win5games" gives "ACHIEVEMENT_WIN5GAMES". The cast is needed because toupper is undefined
    // for negative char values.
    for (const char* c = id; *c; ++c) keyName += char(std::toupper(static_cast<unsigned char>(*c)));
    const auto key = localization::keyFromName(keyName);
    ASSERT_TRUE(key) << keyName;
    EXPECT_EQ(texts.text(*key, localization::Language::en), found->achievementTitle);
  }
}

// Each case writes one faulty file, or none, and expects an AchievementsFileError whose message
// holds both the path and the fault. Only a part of the message is compared, so its other wording
// may change. Positions count from 1: the repeated identifier is reported at achievement 2.
TEST(AchievementDefinitionsFile, AFaultyFileIsReportedWithItsNameAndTheFault) {
  const testsupport::TempFolder folder("ginrummy-achievements");
  // One valid definition after its identifier.
  const std::string rest = R"("achievementTitle":"T","stepsToComplete":1,"completionReward":5,"icon":""})";
  const auto listOf = [](const std::string& entries) { return R"({"achievements":[)" + entries + "]}"; };
  struct Case {
    std::optional<std::string> content;  // none: no file
    std::string fault;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "cannot be read"},
      {"{ \"achievements\": [", "not valid JSON"},
      {R"({"achievements":{}})", "\"achievements\" is a list"},
      {listOf(R"({"achievementTitle":"T"})"), "achievement 1: field \"achievementID\" is missing"},
      {listOf(R"({"achievementID":"a","achievementTitle":"T","stepsToComplete":0,"completionReward":5,"icon":""})"),
       "(\"a\"): field \"stepsToComplete\" must be a whole number of at least 1"},
      {listOf(R"({"achievementID":"a","achievementTitle":"T","stepsToComplete":1,"completionReward":-5,"icon":""})"),
       "field \"completionReward\" must be a whole number of at least 0"},
      {listOf(R"({"achievementID":"a","achievementTitle":7,"stepsToComplete":1,"completionReward":5,"icon":""})"),
       "field \"achievementTitle\" must be a text"},
      {listOf(R"({"achievementID":"a",)" + rest + R"(,{"achievementID":"a",)" + rest),
       "achievement 2 (\"a\"): the identifier appears more than once"},
  };
  int index = 0;
  for (const Case& c : cases) {
    const std::filesystem::path file = folder / ("case" + std::to_string(index++) + ".json");
    // The temporary stream closes at the end of this statement, so the content is on file before
    // it is loaded.
    if (c.content) std::ofstream(file) << *c.content;
    try {
      loadAchievementDefinitions(file);
      ADD_FAILURE() << "accepted: " << file;
    } catch (const AchievementsFileError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace servicestest
