#pragma once
// SQLite behind SqlConnection: one connection, WAL journal, prepared
// statements cached by their text.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/storage/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server::storage {

class SqliteConnection final : public SqlConnection {
 public:
  // Opens (creating when absent) the database file; throws StorageError.
  explicit SqliteConnection(const std::filesystem::path& file);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  SqlDialect dialect() const override { return SqlDialect::Sqlite; }
  SqlRows query(std::string_view sql, const std::vector<SqlValue>& params) override;
  void script(std::string_view sql) override;

 private:
  sqlite3_stmt* prepared(std::string_view sql);
  [[noreturn]] void fail(int code, const std::string& what);

  sqlite3* mDb = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> mStatements;
};

}  // namespace server::storage
