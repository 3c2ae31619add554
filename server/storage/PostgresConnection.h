#pragma once
// PostgreSQL behind SqlConnection through libpq: one connection, statements
// prepared once by their text, reconnection after the server went away (but
// never inside a transaction), a connect timeout and a statement timeout.
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

struct pg_conn;

namespace server::storage {

class PostgresConnection final : public SqlConnection {
 public:
  static constexpr const char* kConnectTimeoutSeconds = "5";
  static constexpr int kStatementTimeoutMillis = 10'000;

  // `url` is a libpq connection URI ("postgresql://..."); throws StorageError.
  explicit PostgresConnection(const std::string& url);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Postgres; }
  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override;
  void script(std::string_view sql) override;

 private:
  void ensureConnected();
  void trackTransaction();
  const std::string& preparedName(std::string_view sql, int paramCount);

  pg_conn* mConn = nullptr;
  std::unordered_map<std::string, std::string> mPrepared;  // SQL text -> statement name
  bool mInTransaction = false;                             // as of the last statement
};

}  // namespace server::storage
