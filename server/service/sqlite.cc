// SQLite in WAL mode with synchronous=FULL: a 201 is sent only after the
// analysis is in the log on disk, so neither a killed server nor a power cut
// loses an acknowledged upload. Readers never wait for the writer.
#include <sqlite3.h>

#include <charconv>
#include <memory>
#include <type_traits>
#include <utility>

#include "server/service/database.h"

namespace corvantis::server {
namespace {

// Owns one connection and closes it on destruction. Values go in typed and come back as text,
// whatever the column type.
class SQLiteDatabase final : public Database {
 public:
  explicit SQLiteDatabase(sqlite3* db) : db_(db) {}
  ~SQLiteDatabase() override { sqlite3_close_v2(db_); }
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  Dialect dialect() const override { return Dialect::SQLite; }

  // Runs only the first statement in sql, since no tail pointer is asked for; text with several
  // statements goes through Script.
  Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params) override {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
      return fail("prepare");
    }
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, sqlite3_finalize);
    for (size_t i = 0; i < params.size(); ++i) {
      std::string name = "$" + std::to_string(i + 1);
      // SQLite numbers named parameters by first appearance: in "b = $2 AND a = $1", $2 has index
      // 1. Looking up the name keeps params[0] on $1.
      int at = sqlite3_bind_parameter_index(raw, name.c_str());
      if (at == 0) continue;  // a parameter the statement does not use
      int rc = std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
              return sqlite3_bind_null(raw, at);
            } else if constexpr (std::is_same_v<T, int64_t>) {
              return sqlite3_bind_int64(raw, at, v);
            } else {
              return sqlite3_bind_text64(raw, at, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
          },
          params[i]);
      if (rc != SQLITE_OK) return fail("bind");
    }
    std::vector<Row> rows;
    for (;;) {
      int rc = sqlite3_step(raw);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) return fail("step");
      Row row(static_cast<size_t>(sqlite3_column_count(raw)));
      for (int c = 0; c < static_cast<int>(row.size()); ++c) {
        // The type is read first because sqlite3_column_text may convert the value; the byte count
        // is taken after it, so that it measures the converted text.
        if (sqlite3_column_type(raw, c) == SQLITE_NULL) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
        row[static_cast<size_t>(c)] = std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c)));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  Status Script(std::string_view sql) override {
    std::string text(sql);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return fail("exec");
    return {};
  }

  // Takes the write lock at once. A plain BEGIN would take it at the first write, where a
  // transaction that has already read can fail with SQLITE_BUSY midway.
  Status Begin() override { return Script("BEGIN IMMEDIATE"); }

 private:
  std::unexpected<Error> fail(std::string_view what) const {
    return Fail("sqlite " + std::string(what) + ": " + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenSQLite(const std::string& path) {
  sqlite3* db = nullptr;
  // FULLMUTEX lets several threads use the handle, one call at a time; it does not keep the calls
  // of one transaction together.
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // The text is copied before the close because it belongs to the handle. db is null when SQLite
    // could not allocate one, and the message then comes from rc.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return Fail("opening " + path + ": " + message);
  }
  auto conn = std::make_unique<SQLiteDatabase>(db);
  // A token command run beside the server waits for the server's write
  // instead of failing at once.
  sqlite3_busy_timeout(db, 10'000);
  // synchronous and foreign_keys belong to the connection, not the file, so they have to be set at
  // every open.
  for (const char* pragma :
       {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"}) {
    auto rows = conn->Query(pragma, {});
    if (!rows) return std::unexpected(Wrap("opening " + path, rows.error()));
  }
  // SQLite raises no error when it cannot switch to WAL; it returns the mode that stays, such as
  // "memory" for an in-memory database. Hence the mode is read back.
  auto mode = conn->Query("PRAGMA journal_mode", {});
  if (!mode || mode->empty() || (*mode)[0].empty() || (*mode)[0][0] != "wal") {
    return Fail("opening " + path + ": the database cannot use write-ahead logging");
  }
  return conn;
}

}  // namespace corvantis::server
