/*
 * Checks how submitted statistics become a ranking, how definitions are seeded and changed, and
 * how friend lists are put together. The fixture creates five named accounts; submit writes one
 * score with its time and version, and order reads the ranking back as account IDs. Positions
 * count from 0 throughout. The tests pass explicit times because the moment a score was reached
 * decides ties.
 */
#include <gtest/gtest.h>

#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

class LeaderboardStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"A", "B", "C", "D", "E"}) {
      db.storage->createAccount(NewAccount{id, std::string("h-") + id, std::nullopt, "", 0});
      db.storage->setDisplayName(id, std::string("name ") + id);
    }
  }
  void submit(const std::string& id, std::int64_t value, Millis at, std::int64_t version = 0) {
    db.storage->setStatistics(id, {{"HighScoreLeaderboard", value, version}}, at);
  }
  // Reads at most 10 rows from position start, enough for the five accounts of the fixture.
  std::vector<std::string> order(std::int64_t version = 0, std::int64_t start = 0) {
    std::vector<std::string> ids;
    for (const auto& row : db.storage->leaderboard("HighScoreLeaderboard", version, start, 10)) {
      ids.push_back(row.accountId);
    }
    return ids;
  }
  server::testing::StorageSandbox db;
};

TEST_F(LeaderboardStorageTest, HigherValuesLeadAndTiesGoToWhoReachedThemFirst) {
  // Submitted out of order on purpose, so insertion order cannot give the right result. B leads
  // with 9; A and D reached 5 at time 20, before C at 30; E comes last with 1.
  submit("C", 5, 30);
  submit("A", 5, 20);
  submit("B", 9, 40);
  submit("D", 5, 20);  // same value and time as A: the id decides
  submit("E", 1, 10);
  EXPECT_EQ(order(), (std::vector<std::string>{"B", "A", "D", "C", "E"}));
  EXPECT_EQ(order(0, 3), (std::vector<std::string>{"C", "E"}));

  // A page of one row starting at position 1. The row reports its place in the whole ranking, not
  // its index within the page.
  const auto rows = db.storage->leaderboard("HighScoreLeaderboard", 0, 1, 1);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].position, 1);
  EXPECT_EQ(rows[0].displayName, "name A");
  EXPECT_EQ(rows[0].value, 5);

  EXPECT_EQ(db.storage->leaderboardPosition("HighScoreLeaderboard", 0, "C"), 3);
  EXPECT_EQ(db.storage->leaderboardPosition("HighScoreLeaderboard", 0, "B"), 0);
  EXPECT_EQ(db.storage->leaderboardSize("HighScoreLeaderboard", 0), 5);

  // Submitting an unchanged value keeps its place; a change moves it.
  submit("A", 5, 99);
  EXPECT_EQ(db.storage->leaderboardPosition("HighScoreLeaderboard", 0, "A"), 1);
  // Going up to 6 and back to 5 gives A the new time 101. It now stands behind D (20) and C (30)
  // in the tie at 5, so its position is 3, after B, D and C.
  submit("A", 6, 100);
  submit("A", 5, 101);
  EXPECT_EQ(db.storage->leaderboardPosition("HighScoreLeaderboard", 0, "A"), 3);
}

TEST_F(LeaderboardStorageTest, OnlyValuesOfTheAskedVersionAreRanked) {
  submit("A", 7, 1, 3);
  submit("B", 4, 1, 3);
  // An account holds one value per statistic, so version 4 overwrites A's 7 from version 3 even
  // though 2 is lower. A thus disappears from the old ranking, where only B remains.
  submit("A", 2, 2, 4);  // a new period replaces A's old value
  EXPECT_EQ(order(3), (std::vector<std::string>{"B"}));
  EXPECT_EQ(order(4), (std::vector<std::string>{"A"}));
  // B has a value, but for version 3, so it has no position at all in version 4.
  EXPECT_FALSE(db.storage->leaderboardPosition("HighScoreLeaderboard", 4, "B"));
  EXPECT_TRUE(order(5).empty());
  const auto stats = db.storage->statistics("A");
  ASSERT_EQ(stats.size(), 1U);
  EXPECT_EQ(stats[0].value, 2);
  EXPECT_EQ(stats[0].version, 4);
}

TEST_F(LeaderboardStorageTest, StatisticDefinitionsAreSeededAndChangeable) {
  const auto seeded = db.storage->statisticDefinitions();
  ASSERT_EQ(seeded.size(), 2U);
  EXPECT_EQ(seeded[0].name, "HighScoreLeaderboard");
  EXPECT_EQ(seeded[0].resetPeriod, "Never");
  EXPECT_EQ(seeded[1].name, "WeeklyLeaderboard");
  EXPECT_EQ(seeded[1].resetPeriod, "Week");
  db.storage->setStatisticDefinition({"WeeklyLeaderboard", "Day"});
  // The changed definition is still at index 1, and so was replaced in place under its name.
  EXPECT_EQ(db.storage->statisticDefinitions()[1].resetPeriod, "Day");
}

TEST_F(LeaderboardStorageTest, FriendsAreAddedOnceAndSocialFriendsWhoPlayJoinThem) {
  auto& s = *db.storage;
  // The return value tells whether the friendship is new; repeating it at a later time returns
  // false and adds no second entry.
  EXPECT_TRUE(s.addFriend("A", "B", 1));
  EXPECT_FALSE(s.addFriend("A", "B", 2));
  s.linkSocialIdentity("C", "fb-c", "Cee");
  s.linkSocialIdentity("B", "fb-b", "Bee");
  s.linkSocialIdentity("A", "fb-a", "Ay");
  // The list mixes all cases: C is new, B is already a friend, fb-a is A's own identity, and
  // fb-nobody belongs to no account. Only C is added.
  s.setSocialProfile("A", "Ay", {"fb-c", "fb-b", "fb-a", "fb-nobody"});

  const auto friends = s.friends("A");
  ASSERT_EQ(friends.size(), 2U) << "B once, C through the social network; never A itself";
  EXPECT_EQ(friends[0].account.id, "B");
  // B was added by hand and also appears in the social list; the entry made by hand wins, so
  // viaSocial stays false.
  EXPECT_FALSE(friends[0].viaSocial);
  EXPECT_EQ(friends[1].account.id, "C");
  EXPECT_TRUE(friends[1].viaSocial);
  // The name comes from the account's display name, not from the social name "Cee".
  EXPECT_EQ(friends[1].account.displayName, "name C");
  EXPECT_TRUE(s.friends("B").empty()) << "adding is one-way";

  // An empty list replaces the former one, so C drops out while B, added by hand, stays.
  s.setSocialProfile("A", "Ay", {});
  EXPECT_EQ(s.friends("A").size(), 1U);
}

}  // namespace
}  // namespace server::storage
