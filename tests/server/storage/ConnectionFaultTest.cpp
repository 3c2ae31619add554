// PostgreSQL connections under faults: a connection lost inside a transaction
// never reconnects to run the rest of it outside one, and every connection
// carries a statement timeout.
#include <gtest/gtest.h>

#include <memory>

#include "server/storage/PostgresConnection.h"
#include "server/storage/StorageError.h"
#include "tests/server/storage/support/StorageSandbox.h"

namespace server::testing {
namespace {

using storage::PostgresConnection;
using storage::SqlTransaction;

class PostgresConnectionFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testEngine() != Engine::Postgres) GTEST_SKIP() << "an embedded SQLite file has no connection to lose";
    db = std::make_unique<StorageSandbox>();
  }
  std::unique_ptr<StorageSandbox> db;
};

TEST_F(PostgresConnectionFaults, AConnectionLostInsideATransactionFailsItInsteadOfReconnecting) {
  PostgresConnection ownConnection(db->url);
  PostgresConnection ownAdmin(db->url);
  storage::SqlConnection& connection = ownConnection;
  storage::SqlConnection& admin = ownAdmin;
  connection.script("CREATE TABLE moves (n INTEGER)");
  {
    SqlTransaction transaction(connection);
    connection.query("INSERT INTO moves VALUES (1)");
    const auto pid = connection.query("SELECT pg_backend_pid()").front().integer(0);
    admin.query("SELECT pg_terminate_backend($1)", {storage::SqlValue(pid)});
    EXPECT_THROW(connection.query("INSERT INTO moves VALUES (2)"), storage::StorageError);
    // A caller that goes on in the transaction (after a conflict it expected,
    // say) must not have its next statement committed on its own.
    EXPECT_THROW(connection.query("INSERT INTO moves VALUES (3)"), storage::StorageError);
  }
  // After the transaction's end the connection is made again.
  EXPECT_EQ(connection.query("SELECT count(*) FROM moves").front().integer(0), 0);
}

TEST_F(PostgresConnectionFaults, StatementsAreBoundedInTime) {
  PostgresConnection ownConnection(db->url);
  storage::SqlConnection& connection = ownConnection;
  EXPECT_EQ(connection.query("SHOW statement_timeout").front().text(0), "10s");
  // The bound holds for real: a statement longer than a tenth of a second
  // under a tighter bound is cancelled, and the connection goes on.
  connection.script("SET statement_timeout = 100");
  EXPECT_THROW(connection.query("SELECT pg_sleep(5)"), storage::StorageError);
  EXPECT_EQ(connection.query("SELECT 1").front().integer(0), 1);
}

}  // namespace
}  // namespace server::testing
