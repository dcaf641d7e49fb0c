// Test helpers: the fixture upload, edited one field at a time, and stores
// on every database the machine offers.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/wire/test_fixtures.h"
#include "server/service/store.h"

namespace corvantis::server::testing {

using wire::testing::FixtureBody;
using wire::testing::FixtureText;

/// A fresh SQLite file in a temporary directory, removed with the object.
class TempDB {
 public:
  TempDB() {
    char dir[] = "/tmp/corvantis-server-XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
  }
  ~TempDB() {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  TempDB(const TempDB&) = delete;
  TempDB& operator=(const TempDB&) = delete;
  std::string path() const { return dir_ + "/results.db"; }
  std::string url() const { return "sqlite://" + path(); }

 private:
  std::string dir_;
};

/// The database URLs to run store tests on: SQLite always, and the
/// PostgreSQL server named by CORVANTIS_TEST_POSTGRES when a test script
/// started one (each test gets an empty schema there).
inline std::vector<std::string> PostgresURLs() {
  const char* url = std::getenv("CORVANTIS_TEST_POSTGRES");
  if (!url || !*url) return {};
  return {url};
}

}  // namespace corvantis::server::testing

namespace corvantis::server::testing {

/// An empty database at url: a new SQLite file, or PostgreSQL's public
/// schema dropped and made again.
inline void ResetPostgres(const std::string& url) {
  auto db = OpenPostgres(url);
  ASSERT_TRUE(db.has_value()) << db.error().message;
  auto ok = (*db)->Script("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public");
  ASSERT_TRUE(ok.has_value()) << ok.error().message;
}

}  // namespace corvantis::server::testing
