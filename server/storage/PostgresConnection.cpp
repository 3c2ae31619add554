/*
 * Runs SQL on a single libpq connection and converts the results into SqlRow cells. Each call
 * first makes sure the connection is alive, then executes, then records whether the server is
 * inside a transaction, and only then reports an error. That record decides what the next call
 * does after a lost connection: reconnect, or fail because a transaction was cut off. Statements
 * with parameters are prepared once per session and found again by their text, so the name cache
 * has to be emptied whenever the session is replaced.
 */
#include "server/storage/PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

#include "server/storage/StorageError.h"

namespace server::storage {

namespace {

constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Replaces libpq's default, which prints notices to stderr, such as the one for CREATE TABLE IF
// NOT EXISTS on a table that exists.
void ignoreNotice(void*, const char*) {}

// Without a result, as when the connection failed, the text comes from the connection instead. The
// message is copied before the throw, because unwinding frees the caller's result.
[[noreturn]] void throwFor(PGconn* conn, const PGresult* result, const std::string& what) {
  std::string message = what + ": ";
  message += result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // SQLSTATE 23505 is PostgreSQL's unique violation, the one error callers can tell apart by type.
  if (state && std::string_view(state) == "23505") throw StorageConflict(message);
  throw StorageError(message);
}

// Results arrive as text, and the column type decides the conversion. Booleans become 1 or 0, so
// that code reading integer() works the same on both engines.
SqlValue cellAt(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::monostate{};
  const char* text = PQgetvalue(result, row, column);
  switch (PQftype(result, column)) {
    case kInt8Oid:
    case kInt4Oid:
    case kInt2Oid: return static_cast<std::int64_t>(std::stoll(text));
    case kBoolOid: return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
    // Any other type keeps its text form; SqlRow::integer() can still parse it when it holds
    // digits.
    default: return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
  }
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& url) {
  // Bounds of our own, before the address so that one it sets wins: a
  // database that does not answer fails the call (1123) instead of holding
  // the storage worker, and with it every backend call, indefinitely.
  const char* keys[] = {"connect_timeout", "options", "dbname", nullptr};
  const std::string options = "-c statement_timeout=" + std::to_string(kStatementTimeoutMillis);
  const char* values[] = {kConnectTimeoutSeconds, options.c_str(), url.c_str(), nullptr};
  // The final 1 lets libpq expand the URI given as dbname into separate settings.
  mConn = PQconnectdbParams(keys, values, 1);
  if (!mConn || PQstatus(mConn) != CONNECTION_OK) {
    const std::string message = mConn ? PQerrorMessage(mConn) : "out of memory";
    // The destructor does not run when a constructor throws, so the handle is released here, after
    // its error text has been copied. PQfinish accepts null.
    PQfinish(mConn);
    mConn = nullptr;
    throw StorageError("cannot connect to PostgreSQL: " + message);
  }
  PQsetNoticeProcessor(mConn, ignoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(mConn); }

// Has to run before preparedName(), since a reconnect empties the name cache. If a statement
// inside a transaction loses the connection, the ROLLBACK from ~SqlTransaction gets the exception
// below and swallows it, and the statement after that reconnects.
void PostgresConnection::ensureConnected() {
  if (PQstatus(mConn) == CONNECTION_OK) return;
  if (mInTransaction) {
    // The server discarded the transaction with the connection. Reconnecting
    // here would run its remaining statements outside any transaction, so
    // this statement fails; the next one, after the transaction's end,
    // reconnects.
    mInTransaction = false;
    throw StorageError("the connection to PostgreSQL was lost inside a transaction");
  }
  PQreset(mConn);
  mPrepared.clear();  // prepared statements died with the old session
  if (PQstatus(mConn) != CONNECTION_OK) throwFor(mConn, nullptr, "PostgreSQL is unreachable");
  PQsetNoticeProcessor(mConn, ignoreNotice, nullptr);
}

// Names count up as s1, s2 and so on. A failed prepare stores nothing, so its number is used
// again. The returned reference stays valid while the map grows, but not after ensureConnected()
// clears it.
const std::string& PostgresConnection::preparedName(std::string_view sql, int paramCount) {
  std::string key(sql);
  if (auto found = mPrepared.find(key); found != mPrepared.end()) return found->second;
  std::string name = "s";
  name += std::to_string(mPrepared.size() + 1);
  ResultPtr result(PQprepare(mConn, name.c_str(), key.c_str(), paramCount, nullptr), &PQclear);
  if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    throwFor(mConn, result.get(), "prepare failed");
  }
  return mPrepared.emplace(std::move(key), std::move(name)).first->second;
}

SqlRows PostgresConnection::query(std::string_view sql, const std::vector<SqlValue>& params) {
  ensureConnected();
  // Sized up front so that the strings never move: values holds pointers into them until the
  // statement has run.
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
      texts[i] = std::to_string(*number);
    } else if (const auto* text = std::get_if<std::string>(&params[i])) {
      texts[i] = *text;
    } else {
      continue;  // NULL
    }
    values[i] = texts[i].c_str();
  }
  const int count = static_cast<int>(params.size());
  const std::string& name = preparedName(sql, count);
  ResultPtr result(PQexecPrepared(mConn, name.c_str(), count, values.data(), nullptr, nullptr, 0), &PQclear);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    // Has to come before the throw, so that a failed statement still updates the transaction
    // state.
    trackTransaction();
    throwFor(mConn, result.get(), "statement failed");
  }
  trackTransaction();
  SqlRows rows;
  const int rowCount = PQntuples(result.get());
  const int columns = PQnfields(result.get());
  rows.reserve(static_cast<std::size_t>(rowCount));
  for (int row = 0; row < rowCount; ++row) {
    std::vector<SqlValue> cells;
    cells.reserve(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) cells.push_back(cellAt(result.get(), row, column));
    rows.emplace_back(std::move(cells));
  }
  return rows;
}

// PQexec accepts several statements separated by semicolons, stops at the first failure and
// returns the last result, so one status check covers the whole script.
void PostgresConnection::script(std::string_view sql) {
  ensureConnected();
  const std::string text(sql);
  ResultPtr result(PQexec(mConn, text.c_str()), &PQclear);
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  trackTransaction();
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throwFor(mConn, result.get(), "script failed");
  }
}

void PostgresConnection::trackTransaction() {
  // A lost connection reports no transaction state: the last known one holds.
  if (PQstatus(mConn) != CONNECTION_OK) return;
  const auto state = PQtransactionStatus(mConn);
  // A failed transaction counts as open too, because the server refuses further work until it is
  // rolled back.
  mInTransaction = state == PQTRANS_INTRANS || state == PQTRANS_INERROR || state == PQTRANS_ACTIVE;
}

}  // namespace server::storage
