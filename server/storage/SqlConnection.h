#pragma once
// The narrow SQL surface that the storage needs from a database engine:
// parameterised statements, typed result cells and transactions. SQL text
// is always a constant of ours; outside input travels only as parameters,
// written $1, $2, ... in both engines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server::storage {

using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

class SqlRow {
 public:
  explicit SqlRow(std::vector<SqlValue> cells) : mCells(std::move(cells)) {}
  bool isNull(std::size_t column) const;
  std::int64_t integer(std::size_t column) const;  // 0 for NULL
  std::string text(std::size_t column) const;      // "" for NULL
  std::optional<std::string> optionalText(std::size_t column) const;

 private:
  std::vector<SqlValue> mCells;
};

using SqlRows = std::vector<SqlRow>;

enum class SqlDialect { Sqlite, Postgres };

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual SqlDialect dialect() const = 0;
  // Runs one statement; throws StorageError (or StorageConflict on a
  // uniqueness violation).
  virtual SqlRows query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
  // Runs several statements without parameters (schema changes only).
  virtual void script(std::string_view sql) = 0;
};

// Begins a transaction on construction and rolls it back on destruction
// unless commit() was called, so an exception never leaves one open.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlConnection& connection);
  ~SqlTransaction();
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  void commit();

 private:
  SqlConnection& mConnection;
  bool mDone = false;
};

}  // namespace server::storage
