// PostgreSQL through libpq: parameters are sent apart from the statement
// (PQexecParams), in text form, and PostgreSQL infers their types from where
// they stand.
#include <libpq-fe.h>

#include <memory>
#include <utility>

#include "server/service/database.h"

namespace corvantis::server {
namespace {

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(PGconn* conn) : conn_(conn) {}
  ~PostgresDatabase() override { PQfinish(conn_); }
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  Dialect dialect() const override { return Dialect::Postgres; }

  Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params) override {
    reconnect();
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const auto& p : params) {
      if (std::holds_alternative<std::nullptr_t>(p)) {
        texts.emplace_back();
      } else if (const auto* n = std::get_if<int64_t>(&p)) {
        texts.push_back(std::to_string(*n));
      } else {
        texts.push_back(std::get<std::string>(p));
      }
    }
    for (size_t i = 0; i < params.size(); ++i) {
      values.push_back(std::holds_alternative<std::nullptr_t>(params[i]) ? nullptr : texts[i].c_str());
    }
    std::string statement(sql);
    std::unique_ptr<PGresult, decltype(&PQclear)> res(
        PQexecParams(conn_, statement.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        PQclear);
    auto status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return fail(res.get());
    std::vector<Row> rows(static_cast<size_t>(PQntuples(res.get())));
    int columns = PQnfields(res.get());
    for (size_t r = 0; r < rows.size(); ++r) {
      rows[r].resize(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(res.get(), static_cast<int>(r), c)) continue;
        rows[r][static_cast<size_t>(c)] =
            std::string(PQgetvalue(res.get(), static_cast<int>(r), c),
                        static_cast<size_t>(PQgetlength(res.get(), static_cast<int>(r), c)));
      }
    }
    return rows;
  }

  Status Script(std::string_view sql) override {
    reconnect();
    std::string text(sql);
    std::unique_ptr<PGresult, decltype(&PQclear)> res(PQexec(conn_, text.c_str()), PQclear);
    auto status = PQresultStatus(res.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) return fail(res.get());
    return {};
  }

  Status Begin() override { return Script("BEGIN"); }

 private:
  // A restarted database server must not leave this one failing every
  // request until it too restarts. What was under way on the old
  // connection is lost either way, and its transaction with it.
  void reconnect() {
    if (PQstatus(conn_) == CONNECTION_BAD) PQreset(conn_);
  }

  std::unexpected<Error> fail(const PGresult* res) const {
    std::string message = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return Fail("postgres: " + message);
  }

  PGconn* conn_;
};

}  // namespace

Result<std::unique_ptr<Database>> OpenPostgres(const std::string& url) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    // libpq's message never repeats the password, but the URL may carry
    // one, so only the message is shown.
    std::string message = conn ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    PQfinish(conn);
    return Fail("connecting to PostgreSQL: " + message);
  }
  auto db = std::make_unique<PostgresDatabase>(conn);
  if (auto ok = db->Script("SET client_min_messages = warning; SET client_encoding = 'UTF8'"); !ok)
    return std::unexpected(ok.error());
  return db;
}

}  // namespace corvantis::server
