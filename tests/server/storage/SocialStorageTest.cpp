/*
 * Walks once through the storage of the social side: identities with their login code hashes,
 * friendships, tokens and records. The steps share one database and build on each other, since
 * later ones refer to the identities "100" and "200" created first.
 */
#include <gtest/gtest.h>

#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

class SocialStorageTest : public ::testing::Test {
 protected:
  server::testing::StorageSandbox db;
};

TEST_F(SocialStorageTest, IdentitiesFriendshipsTokensAndRecords) {
  auto& s = *db.storage;
  s.createSocialIdentity({"100", "Ann Lee", "http://pic/100"}, "code-hash");
  s.createSocialIdentity({"200", "Bo", ""}, "other");
  EXPECT_EQ(s.socialIdentity("100")->name, "Ann Lee");
  EXPECT_EQ(s.socialLoginCodeHash("100"), "code-hash");
  EXPECT_FALSE(s.socialIdentity("300"));

  s.addSocialFriendship("100", "200");
  // The same pair again in reverse order must not add a second friendship; each side sees the
  // other exactly once.
  s.addSocialFriendship("200", "100");
  ASSERT_EQ(s.socialFriends("200").size(), 1U);
  EXPECT_EQ(s.socialFriends("200")[0].id, "100");
  EXPECT_EQ(s.socialFriends("100")[0].id, "200");

  s.addSocialToken("tok-hash", "100", 50);
  // As with sessions, a token is valid up to but not including its expiry: 49 works, 50 does not.
  EXPECT_EQ(s.socialTokenIdentity("tok-hash", 49), "100");
  EXPECT_FALSE(s.socialTokenIdentity("tok-hash", 50));

  s.addSocialRecord({0, "100", "apprequest", R"({"to":["200"]})", 5});
  s.addSocialRecord({0, "100", "feed", R"({"link":"x"})", 6});
  // A kind narrows the result to records of that kind, while nullopt returns both.
  ASSERT_EQ(s.socialRecords(std::string("feed")).size(), 1U);
  EXPECT_EQ(s.socialRecords(std::nullopt).size(), 2U);
  EXPECT_EQ(s.socialRecords(std::string("apprequest"))[0].body, R"({"to":["200"]})");
}

}  // namespace
}  // namespace server::storage
