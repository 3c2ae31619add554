// The storage shared by several worker threads: on PostgreSQL each call
// borrows a connection of its own, so calls overlap; on either engine
// concurrent calls lose nothing and connections never outnumber the pool.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server/storage/OpenStorage.h"
#include "tests/server/storage/support/StorageSandbox.h"

namespace server::storage {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kPool = 3;

class ConnectionPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool = openStorage(db.url, kPool);
    pool->setCurrency("CN", 0);
    pool->createAccount(NewAccount{"A1", "hash-a", std::nullopt, "", 0});
  }
  server::testing::StorageSandbox db;
  std::shared_ptr<SqlStorage> pool;
};

TEST_F(ConnectionPoolTest, ConcurrentChangesFromManyThreadsAreAllKept) {
  constexpr int kThreads = 8;
  constexpr int kChanges = 25;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([this] {
      for (int i = 0; i < kChanges; ++i) pool->changeBalance("A1", "CN", 1);
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(pool->balances("A1").at("CN"), kThreads * kChanges);

  if (server::testing::testEngine() != server::testing::Engine::Postgres) {
    EXPECT_EQ(pool->maxConnections(), 1u);  // SQLite: one writer, one connection
    return;
  }
  const auto sessions = pool->withConnection([](SqlConnection& connection) {
    return connection.query("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()")
        .front()
        .integer(0);
  });
  EXPECT_GE(sessions, 2);                                     // the pool grew while calls overlapped
  EXPECT_LE(sessions, static_cast<std::int64_t>(kPool) + 1);  // + the first storage of the sandbox
}

TEST_F(ConnectionPoolTest, OnPostgresACallRunsWhileAnotherHoldsItsConnection) {
  if (server::testing::testEngine() != server::testing::Engine::Postgres) GTEST_SKIP() << "SQLite has one connection";
  std::atomic<bool> holding = false;
  std::atomic<bool> otherDone = false;
  std::thread slow([&] {
    pool->withConnection([&](SqlConnection&) {
      holding = true;
      const auto deadline = std::chrono::steady_clock::now() + 5s;
      while (!otherDone && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
      return 0;
    });
  });
  while (!holding) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(pool->accountById("A1").has_value());
  otherDone = true;
  slow.join();
}

}  // namespace
}  // namespace server::storage
