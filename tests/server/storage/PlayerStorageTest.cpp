/*
 * Checks the data kept per player: keyed records with a public flag, and currency balances. Each
 * test starts with the single account A1 and calls the storage directly. In setUserData the flag
 * applies to every key of that call, followed by the time and the highest number of keys allowed;
 * in userData an empty key list means all keys, and the flag limits the result to public ones.
 */
#include <gtest/gtest.h>

#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

class PlayerStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { db.storage->createAccount(NewAccount{"A1", "hash-a", std::nullopt, "", 0}); }
  std::vector<std::string> keysOf(const UserData& data) {
    std::vector<std::string> keys;
    for (const auto& [key, record] : data) keys.push_back(key);
    return keys;
  }
  server::testing::StorageSandbox db;
};

TEST_F(PlayerStorageTest, PublicReadersSeeOnlyPublicKeys) {
  auto& s = *db.storage;
  ASSERT_TRUE(s.setUserData("A1", {{"playerXP", "10"}, {"achievements", "{}"}}, false, 5, 100));
  ASSERT_TRUE(s.setUserData("A1", {{"facebookID", "fb-1"}}, true, 6, 100));

  EXPECT_EQ(keysOf(s.userData("A1", {}, false)), (std::vector<std::string>{"achievements", "facebookID", "playerXP"}));
  EXPECT_EQ(keysOf(s.userData("A1", {}, true)), (std::vector<std::string>{"facebookID"}));
  // Asking for a private key by name as a public reader gives an empty result, not an error.
  // Unknown keys are likewise left out in the next check.
  EXPECT_TRUE(s.userData("A1", {"playerXP"}, true).empty());
  EXPECT_EQ(keysOf(s.userData("A1", {"playerXP", "missing"}, false)), (std::vector<std::string>{"playerXP"}));

  // Rewriting a key replaces its value and its permission.
  ASSERT_TRUE(s.setUserData("A1", {{"playerXP", "20"}}, true, 9, 100));
  const auto record = s.userData("A1", {"playerXP"}, true).at("playerXP");
  EXPECT_EQ(record.value, "20");
  EXPECT_TRUE(record.isPublic);
  EXPECT_EQ(record.updated, 9);
}

TEST_F(PlayerStorageTest, AWriteOverTheKeyLimitChangesNothing) {
  auto& s = *db.storage;
  ASSERT_TRUE(s.setUserData("A1", {{"a", "1"}, {"b", "1"}}, false, 1, 3));
  // The limit counts the keys that would exist afterwards: a, b, c and d make 4, over the limit of
  // 3. The whole write is refused, so even a, which exists already, keeps "1".
  EXPECT_FALSE(s.setUserData("A1", {{"a", "2"}, {"c", "2"}, {"d", "2"}}, false, 2, 3));
  EXPECT_EQ(keysOf(s.userData("A1", {}, false)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(s.userData("A1", {"a"}, false).at("a").value, "1");
  // Rewriting a adds no key, so a, b and c make exactly 3, which is allowed.
  EXPECT_TRUE(s.setUserData("A1", {{"a", "3"}, {"c", "3"}}, false, 3, 3));
}

TEST_F(PlayerStorageTest, BalancesStayBetweenZeroAndTheIntegerLimit) {
  struct Step {
    std::int64_t delta;
    std::int64_t expected;
  };
  // The steps run on one balance that starts at 1000. 750 - 751 would be -1 and becomes 0; adding
  // 3,000,000,000 stops at 2147483647, where one more changes nothing. Overdrawing is thus
  // clamped, not refused.
  const std::vector<Step> steps = {
      {50, 1050}, {-300, 750}, {-751, 0}, {-5, 0}, {3'000'000'000, 2147483647}, {1, 2147483647}, {-2147483647, 0},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(db.storage->changeBalance("A1", "CN", step.delta), step.expected) << "delta " << step.delta;
  }
  EXPECT_EQ(db.storage->balances("A1").at("CN"), 0);
  // A1 has no GM balance yet, so the change counts from 0 and creates it.
  EXPECT_EQ(db.storage->changeBalance("A1", "GM", 7), 7) << "a currency added later";
}

}  // namespace
}  // namespace server::storage
