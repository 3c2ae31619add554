// Links into the PostgreSQL test binary: one private server for all of its
// tests, started before the first and stopped after the last (a gtest global
// environment), so each test only pays for a fresh database.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "tests/server/storage/support/PostgresServer.h"
#include "tests/server/storage/support/StorageSandbox.h"

namespace server::testing {

namespace {

std::unique_ptr<PostgresServer> gServer;
std::string gStartFailure;

class PostgresEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    try {
      gServer = std::make_unique<PostgresServer>();
    } catch (const std::exception& error) {
      gStartFailure = error.what();
    }
  }
  void TearDown() override { gServer.reset(); }
};

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new PostgresEnvironment);

}  // namespace

Engine testEngine() { return Engine::Postgres; }

std::string newPostgresDatabase() {
  if (!gServer) throw std::runtime_error("no private PostgreSQL server: " + gStartFailure);
  return gServer->createDatabase();
}

}  // namespace server::testing
