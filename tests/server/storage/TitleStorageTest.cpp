/*
 * Checks title data, news and events through the sandbox's storage, on whichever engine the test
 * binary links. Each test builds its own sandbox, so it starts from an empty database and shares
 * no rows with the others.
 */
#include <gtest/gtest.h>

#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

class TitleStorageTest : public ::testing::Test {
 protected:
  server::testing::StorageSandbox db;
};

TEST_F(TitleStorageTest, TitleDataIsSetReplacedAndRemoved) {
  auto& s = *db.storage;
  s.setTitleData("relaygameversion", "3");
  s.setTitleData("adnetpriority", "1");
  s.setTitleData("relaygameversion", "4");
  // An empty optional removes the key, so only relaygameversion is left, holding its second value.
  s.setTitleData("adnetpriority", std::nullopt);
  EXPECT_EQ(s.titleData(), (std::map<std::string, std::string>{{"relaygameversion", "4"}}));
}

TEST_F(TitleStorageTest, NewsComesNewestFirst) {
  auto& s = *db.storage;
  s.addNews("old", "first", 10);
  s.addNews("new", "second", 30);
  s.addNews("middle", "third", 20);
  const auto latest = s.latestNews(2);
  ASSERT_EQ(latest.size(), 2U);
  EXPECT_EQ(latest[0].title, "new");
  EXPECT_EQ(latest[0].body, "second");
  EXPECT_EQ(latest[1].title, "middle");
}

TEST_F(TitleStorageTest, EventsAreReadInOrderByNameAndInPages) {
  auto& s = *db.storage;
  s.addEvent("A", "Login", R"({"loginType":"Guest"})", 1);
  s.addEvent("B", "GameError", R"({"AddFriendError":"x"})", 2);
  s.addEvent("A", "Login", R"({"loginType":"Facebook"})", 3);

  const auto logins = s.events(std::string("Login"), 0, 10);
  ASSERT_EQ(logins.size(), 2U);
  EXPECT_EQ(logins[1].body, R"({"loginType":"Facebook"})");
  EXPECT_EQ(logins[1].accountId, "A");
  EXPECT_EQ(logins[1].created, 3);

  const auto firstPage = s.events(std::nullopt, 0, 2);
  ASSERT_EQ(firstPage.size(), 2U);
  // The id of the last event read is the cursor: 0 starts from the beginning, and this page holds
  // only what follows the second event, which is the third.
  const auto secondPage = s.events(std::nullopt, firstPage.back().id, 2);
  ASSERT_EQ(secondPage.size(), 1U);
  EXPECT_EQ(secondPage[0].created, 3);
}

}  // namespace
}  // namespace server::storage
