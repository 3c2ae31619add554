/*
 * Reads result cells leniently and ties transactions to scope. A column out of range reads like
 * NULL, and numbers and text convert into each other, so callers need not know which form an
 * engine returned.
 */
#include "server/storage/SqlConnection.h"

namespace server::storage {

bool SqlRow::isNull(std::size_t column) const {
  return column >= mCells.size() || std::holds_alternative<std::monostate>(mCells[column]);
}

std::int64_t SqlRow::integer(std::size_t column) const {
  if (column >= mCells.size()) return 0;
  if (const auto* value = std::get_if<std::int64_t>(&mCells[column])) return *value;
  if (const auto* value = std::get_if<std::string>(&mCells[column])) {
    try {
      // Text without a leading number, or too large for the type, gives 0.
      return std::stoll(*value);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

std::string SqlRow::text(std::size_t column) const { return optionalText(column).value_or(std::string()); }

std::optional<std::string> SqlRow::optionalText(std::size_t column) const {
  if (column >= mCells.size()) return std::nullopt;
  if (const auto* value = std::get_if<std::string>(&mCells[column])) return *value;
  if (const auto* value = std::get_if<std::int64_t>(&mCells[column])) return std::to_string(*value);
  return std::nullopt;
}

SqlTransaction::SqlTransaction(SqlConnection& connection) : mConnection(connection) {
  // SQLite takes the write lock at once, so two processes never deadlock
  // upgrading a read lock.
  mConnection.query(mConnection.dialect() == SqlDialect::Sqlite ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqlTransaction::~SqlTransaction() {
  if (mDone) return;
  try {
    mConnection.query("ROLLBACK");
  } catch (...) {
    // The connection is gone; the engine discards the transaction itself.
  }
}

void SqlTransaction::commit() {
  mConnection.query("COMMIT");
  // Set only after COMMIT succeeded; if it throws, the destructor still tries to roll back.
  mDone = true;
}

}  // namespace server::storage
