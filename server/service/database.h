// One connection to SQLite or PostgreSQL behind the few calls the store
// needs. Statements are written once for both, with $1, $2... placeholders
// (SQLite reads them as named parameters) and RETURNING for new ids; only the
// schema differs by dialect. Values always travel as parameters, never
// spliced into the statement's text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "internal/base/error.h"

namespace corvantis::server {

enum class Dialect { SQLite, Postgres };

using Value = std::variant<std::nullptr_t, int64_t, std::string>;
/// A result row: each column as text, or nothing for NULL.
using Row = std::vector<std::optional<std::string>>;

class Database {
 public:
  virtual ~Database() = default;
  virtual Dialect dialect() const = 0;
  /// Runs one statement with its parameters and returns its rows.
  virtual Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
  /// Runs statements without parameters, such as a migration's schema.
  virtual Status Script(std::string_view sql) = 0;
  /// Starts a transaction that will write: SQLite takes its write lock at
  /// once, so two writers queue instead of one failing at its first write.
  virtual Status Begin() = 0;
};

/// Opens path as an SQLite database in WAL mode, creating it when missing.
Result<std::unique_ptr<Database>> OpenSQLite(const std::string& path);

/// Connects to PostgreSQL with a libpq connection URL (postgres://...).
Result<std::unique_ptr<Database>> OpenPostgres(const std::string& url);

}  // namespace corvantis::server
