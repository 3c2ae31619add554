/*
 * Exercises accounts, starting balances, sessions and durability through the storage interface of
 * a fresh sandbox. Tests write through db.storage and read back either the same way or through a
 * second storage from db.reopen(), which shows what was really persisted. Times are plain numbers
 * passed in by the test, so expiry is checked without waiting. One test writes from a forked child
 * that is killed, and the last one needs no sandbox because it only opens databases that cannot be
 * reached.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "server/storage/OpenStorage.h"
#include "server/storage/StorageError.h"
#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

using server::testing::StorageSandbox;

class AccountStorageTest : public ::testing::Test {
 protected:
  // Makes an account known only by its custom ID hash: no social ID, an empty social name, and 100
  // as its creation time.
  void createGuest(const std::string& id, const std::string& customHash) {
    db.storage->createAccount(NewAccount{id, customHash, std::nullopt, "", 100});
  }
  StorageSandbox db;
};

TEST_F(AccountStorageTest, AccountsAreFoundByEveryIdentityAndSurviveReopening) {
  createGuest("A1", "hash-a");
  db.storage->createAccount(NewAccount{"B2", std::nullopt, "fb-7", "Zoë Ærø", 200});

  // The first storage is still open here, so the lookups below read what has reached the database,
  // not state kept in one object.
  auto reopened = db.reopen();  // migrates again: must be a no-op
  const auto guest = reopened->accountByCustomIdHash("hash-a");
  ASSERT_TRUE(guest);
  EXPECT_EQ(guest->id, "A1");
  EXPECT_TRUE(guest->hasCustomId);
  EXPECT_FALSE(guest->socialId);
  EXPECT_EQ(guest->created, 100);

  const auto social = reopened->accountBySocialId("fb-7");
  ASSERT_TRUE(social);
  EXPECT_EQ(social->id, "B2");
  EXPECT_FALSE(social->hasCustomId);
  EXPECT_EQ(social->socialName, "Zoë Ærø");
  EXPECT_TRUE(reopened->accountById("B2"));
  EXPECT_FALSE(reopened->accountById("nobody"));
  EXPECT_FALSE(reopened->accountByCustomIdHash("hash-b"));
}

TEST_F(AccountStorageTest, AnIdentityClaimedTwiceIsAConflictAndChangesNothing) {
  createGuest("A1", "hash-a");
  db.storage->createAccount(NewAccount{"B2", std::nullopt, "fb-7", "", 0});

  // Both ways of claiming a taken identity are tried: creating an account with a used hash, and
  // linking a used social ID to an existing account. The checks that follow show that neither left
  // a partial change.
  EXPECT_THROW(createGuest("C3", "hash-a"), StorageConflict);
  EXPECT_THROW(db.storage->linkSocialIdentity("A1", "fb-7", "x"), StorageConflict);
  EXPECT_FALSE(db.storage->accountById("C3"));
  EXPECT_TRUE(db.storage->balances("C3").empty()) << "the failed account left balances behind";
  EXPECT_FALSE(db.storage->accountById("A1")->socialId);

  // A1 can still be linked after the refused attempt, so the conflict did not block later writes.
  db.storage->linkSocialIdentity("A1", "fb-8", "Ann");
  EXPECT_EQ(db.storage->accountBySocialId("fb-8")->id, "A1");
}

TEST_F(AccountStorageTest, NewAccountsStartWithTheConfiguredBalances) {
  createGuest("A1", "hash-a");
  EXPECT_EQ(db.storage->balances("A1"), (std::map<std::string, std::int64_t>{{"CN", 1000}}));

  // The setting is applied when an account is created. B2 therefore starts with 250, while A1
  // keeps the 1000 it was given earlier.
  db.storage->setCurrency("CN", 250);
  createGuest("B2", "hash-b");
  EXPECT_EQ(db.storage->balances("B2").at("CN"), 250);
  EXPECT_EQ(db.storage->balances("A1").at("CN"), 1000);
}

TEST_F(AccountStorageTest, SessionsLastUntilTheirExpiry) {
  createGuest("A1", "hash-a");
  db.storage->addSession("t-hash", "A1", 5000);
  // The expiry time itself is already too late: a session ending at 5000 is valid at 4999 and gone
  // at 5000.
  EXPECT_EQ(db.storage->sessionAccount("t-hash", 4999), "A1");
  EXPECT_FALSE(db.storage->sessionAccount("t-hash", 5000));
  EXPECT_FALSE(db.storage->sessionAccount("other", 0));
  db.storage->removeExpiredSessions(5000);
  // Asking for time 0 rules out expiry as the reason, so an empty result means that the session
  // was really deleted.
  EXPECT_FALSE(db.storage->sessionAccount("t-hash", 0));
}

TEST_F(AccountStorageTest, SessionsEndOneByOneOrAllButTheNewest) {
  createGuest("A1", "hash-a");
  createGuest("B2", "hash-b");
  // Sessions a1 to a4 expire at 1000 to 4000, so order of creation and order of expiry agree. With
  // a4 removed, keeping two of the remaining three drops a1 and leaves a2 and a3.
  for (int i = 1; i <= 4; ++i) db.storage->addSession("a" + std::to_string(i), "A1", 1000 * i);
  db.storage->addSession("b1", "B2", 500);
  db.storage->removeSession("a4");
  // Removing a session that does not exist must pass without an error.
  db.storage->removeSession("unknown");
  EXPECT_FALSE(db.storage->sessionAccount("a4", 0));
  db.storage->keepNewestSessions("A1", 2);
  EXPECT_FALSE(db.storage->sessionAccount("a1", 0));
  EXPECT_EQ(db.storage->sessionAccount("a2", 0), "A1");
  EXPECT_EQ(db.storage->sessionAccount("a3", 0), "A1");
  EXPECT_EQ(db.storage->sessionAccount("b1", 0), "B2") << "other accounts keep theirs";
}

TEST_F(AccountStorageTest, OutsideTextIsStoredLiterallyNeverRunAsSql) {
  createGuest("A1", "hash-a");
  // The samples cover quotes that could end an SQL string, placeholder syntax, characters outside
  // ASCII, a long text and an empty one.
  const std::vector<std::string> texts = {
      "'; DROP TABLE accounts; --", "Robert\"); DELETE FROM user_data; --",
      "$1 $2 ? ?1 :x @y",           "東京 🂡 Ærø",
      std::string(4000, 'x'),       "",
  };
  for (const auto& text : texts) {
    db.storage->setDisplayName("A1", text);
    EXPECT_EQ(db.storage->accountById("A1")->displayName, text);
    // The text goes into the key as well as the value, since both come from outside. The added "k"
    // keeps the key from being empty for the last sample.
    ASSERT_TRUE(db.storage->setUserData("A1", {{text + "k", text}}, false, 1, 100));
    EXPECT_EQ(db.storage->userData("A1", {text + "k"}, false).at(text + "k").value, text);
  }
  // The account is still found, so no sample dropped or emptied the table.
  EXPECT_TRUE(db.storage->accountByCustomIdHash("hash-a"));
}

TEST_F(AccountStorageTest, CommittedChangesSurviveAKilledProcess) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens its own storage, because a database connection must not be shared across a
    // fork.
    auto storage = openStorage(db.url);
    storage->createAccount(NewAccount{"K1", "hash-k", std::nullopt, "", 1});
    storage->changeBalance("K1", "CN", 5);
    raise(SIGKILL);  // no destructor, no close, no checkpoint
    _exit(1);
  }
  int status = 0;
  // Waiting until the child is dead ensures that its writes are over before reopening. WIFSIGNALED
  // then confirms that it was killed and did not reach _exit.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto reopened = db.reopen();
  ASSERT_TRUE(reopened->accountById("K1"));
  // The starting 1000 plus the child's change of 5: both the account and the later balance change
  // were committed.
  EXPECT_EQ(reopened->balances("K1").at("CN"), 1005);
}

TEST(OpenStorageTest, AnUnreachableDatabaseIsAStorageError) {
  // The cases are a missing socket folder, a file in a folder that cannot exist, and an address
  // without a path. The connect timeout keeps the first from holding up the run.
  EXPECT_THROW(openStorage("postgresql:///none?host=/nonexistent-folder&connect_timeout=1"), StorageError);
  EXPECT_THROW(openStorage("sqlite:/proc/no/such/folder/db.sqlite3"), StorageError);
  EXPECT_THROW(openStorage("sqlite:"), StorageError);
}

}  // namespace
}  // namespace server::storage
