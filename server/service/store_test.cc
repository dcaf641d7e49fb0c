/*
 * Checks the store on real databases: schema migration, separation of profiles, hostile names,
 * rollback, concurrent uploads, token revocation and session expiry. SetUp prepares an empty
 * database for the test's parameter, open() reaches it through OpenStore, and raw() gives a plain
 * connection beside the store for reading the schema or planting a trigger. raw() does not go
 * through Store, so the tests that use it call open() first to have the tables created. Many
 * results have two layers: the outer says whether the query worked, the inner whether anything was
 * found.
 */
#include "server/service/store.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/service/test_helpers.h"

namespace corvantis::server {
namespace {

// Every test runs on SQLite and, when a test script started one, PostgreSQL.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      url_ = tmp_.url();
    } else {
      url_ = GetParam();
      // The PostgreSQL database outlives a test, so its schema is dropped here; SQLite needs no
      // reset because each test's fixture object brings its own tmp_.
      testing::ResetPostgres(url_);
    }
  }
  // Returns null after recording the failure, so callers assert on the pointer before using it.
  // The streamed error is evaluated only when the expectation fails, when there is an error to
  // read.
  std::unique_ptr<Store> open() {
    auto store = OpenStore(url_);
    EXPECT_TRUE(store.has_value()) << store.error().message;
    return store ? std::move(*store) : nullptr;
  }
  Result<std::unique_ptr<Database>> raw() {
    return GetParam() == "sqlite" ? OpenSQLite(tmp_.path()) : OpenPostgres(url_);
  }
  // Parses the fixture afresh on each call, so a test may edit its copy without touching
  // another's.
  static wire::Upload upload(std::string project) {
    auto up = wire::ParseUpload(testing::FixtureText());
    EXPECT_TRUE(up.has_value());
    up->ProjectName = std::move(project);
    return *up;
  }

  testing::TempDB tmp_;
  std::string url_;
};

std::vector<std::string> databases() {
  // "sqlite" is a marker, not a URL: SetUp() and raw() compare the parameter with it and treat
  // anything else as a PostgreSQL URL.
  std::vector<std::string> all = {"sqlite"};
  for (const auto& url : testing::PostgresURLs()) all.push_back(url);
  return all;
}

// Test names must be unique within the suite. PostgresURLs() gives at most one URL, so "Postgres"
// is used at most once.
INSTANTIATE_TEST_SUITE_P(Databases, StoreTest, ::testing::ValuesIn(databases()),
                         [](const auto& param) { return param.param == "sqlite" ? "SQLite" : "Postgres"; });

TEST_P(StoreTest, MigratesOnceAndRefusesANewerSchema) {
  ASSERT_NE(open(), nullptr);
  ASSERT_NE(open(), nullptr);  // a second open finds the schema current
  auto db = raw();
  ASSERT_TRUE(db.has_value());
  auto version = (*db)->Query("SELECT version FROM schema_version", {});
  ASSERT_TRUE(version.has_value());
  // One row after two opens: the second open did not add a version row of its own.
  ASSERT_EQ(version->size(), 1u);
  EXPECT_EQ((*version)[0][0], std::to_string(SchemaVersion()));

  // Pretends that a build one schema version ahead has migrated this database.
  ASSERT_TRUE((*db)->Query("UPDATE schema_version SET version = $1", {int64_t{SchemaVersion() + 1}}));
  auto newer = OpenStore(url_);
  ASSERT_FALSE(newer.has_value());
  EXPECT_NE(newer.error().message.find("newer than this server's"), std::string::npos)
      << newer.error().message;
}

// Both profiles use the project name "shop", so only the profile can keep their rows apart.
TEST_P(StoreTest, KeepsEachProfilesAnalysesApart) {
  auto store = open();
  ASSERT_NE(store, nullptr);
  auto a1 = store->AddAnalysis("alice", upload("shop"), 1000);
  auto a2 = store->AddAnalysis("alice", upload("shop"), 2000);
  auto b1 = store->AddAnalysis("bob", upload("shop"), 3000);
  ASSERT_TRUE(a1 && a2 && b1);

  auto alice = store->Analyses("alice", "shop");
  ASSERT_TRUE(alice.has_value() && alice->has_value());
  ASSERT_EQ((*alice)->size(), 2u);
  EXPECT_EQ((**alice)[0].ID, *a1);
  EXPECT_EQ((**alice)[1].CreatedAt, 2000);
  EXPECT_EQ((**alice)[1].Counts.ByType.at("Low Coupling"), 2);
  EXPECT_EQ((**alice)[1].Counts.BySeverity.at("critical"), 1);

  auto projects = store->Projects("bob");
  ASSERT_TRUE(projects.has_value());
  ASSERT_EQ(projects->size(), 1u);
  EXPECT_EQ((*projects)[0].Analyses, 1);
  EXPECT_EQ((*projects)[0].LastSmellCount, 3);

  // bob's analysis is not alice's to read, by id or by project.
  auto stolen = store->Analysis("alice", *b1);
  // A foreign id is not an error: the query succeeds and the inner optional is empty, the same
  // answer as for an id that does not exist.
  ASSERT_TRUE(stolen.has_value());
  EXPECT_FALSE(stolen->has_value());
  auto own = store->Analysis("bob", *b1);
  ASSERT_TRUE(own.has_value() && own->has_value());
  EXPECT_EQ((*own)->Body, testing::FixtureText());
  auto none = store->Analyses("carol", "shop");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->has_value());
}

// The names must come back byte for byte, which shows that they were neither run as SQL nor
// altered. The last one mixes placeholder spellings with non-ASCII text.
TEST_P(StoreTest, ValuesAreDataNeverSQL) {
  auto store = open();
  ASSERT_NE(store, nullptr);
  const std::string names[] = {"x'); DROP TABLE analyses; --", "\" OR 1=1 --",
                               "</script><script>alert(1)</script>", "Robert'); DELETE FROM tokens;--",
                               "名前 $1 ?1 :a @a"};
  for (const auto& name : names) ASSERT_TRUE(store->AddAnalysis("alice", upload(name), 1));
  auto projects = store->Projects("alice");
  ASSERT_TRUE(projects.has_value());
  ASSERT_EQ(projects->size(), std::size(names));
  for (const auto& name : names) {
    auto list = store->Analyses("alice", name);
    ASSERT_TRUE(list.has_value() && list->has_value()) << name;
    EXPECT_EQ((**list)[0].Project, name);
  }
  // Five names, five analyses. A failed count becomes 0 and so fails the test too.
  EXPECT_EQ(store->CountAnalyses().value_or(0), 5);
}

// Fault: a failure after the analysis row was written left it behind without
// its counts. A trigger makes the last insert of the upload fail.
TEST_P(StoreTest, AFailedUploadLeavesNothingBehind) {
  // Creates the tables, since the trigger below needs analysis_counts to exist.
  ASSERT_NE(open(), nullptr);
  {
    // The inner scope closes this connection before the store under test opens its own.
    auto db = raw();
    ASSERT_TRUE(db.has_value());
    Status ok;
    if (GetParam() == "sqlite") {
      ok = (*db)->Script(
          "CREATE TRIGGER refuse AFTER INSERT ON analysis_counts WHEN NEW.name = 'warning' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
      // PostgreSQL triggers call a function, so the same refusal takes two statements here.
      ok = (*db)->Script(
          "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.name = 'warning' THEN "
          "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
          "CREATE TRIGGER refuse AFTER INSERT ON analysis_counts FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    ASSERT_TRUE(ok.has_value()) << ok.error().message;
  }
  auto store = open();
  ASSERT_NE(store, nullptr);
  auto id = store->AddAnalysis("alice", upload("shop"), 1);
  ASSERT_FALSE(id.has_value());
  EXPECT_NE(id.error().message.find("refused"), std::string::npos) << id.error().message;
  // The fallback is -1 because 0 is the expected count; a failed query must not pass for an empty
  // table.
  EXPECT_EQ(store->CountAnalyses().value_or(-1), 0);
  auto projects = store->Projects("alice");
  ASSERT_TRUE(projects.has_value());
  EXPECT_TRUE(projects->empty());
  // The connection is usable again after the rollback.
  auto up = upload("shop");
  // The trigger is still in place and refuses only 'warning' rows; without that entry the same
  // store can complete an upload.
  up.Counts.BySeverity.erase("warning");
  EXPECT_TRUE(store->AddAnalysis("alice", up, 2).has_value());
}

TEST_P(StoreTest, ConcurrentUploadsAreAllStored) {
  auto store = open();
  ASSERT_NE(store, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. store can
    // be a reference, as the threads are joined before it goes away.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(store->AddAnalysis("alice", upload("p" + std::to_string(t % 3)), i));
    });
  }
  for (auto& t : threads) t.join();
  // 8 threads with 10 uploads each make 80, and t % 3 spreads them over p0, p1 and p2.
  EXPECT_EQ(store->CountAnalyses().value_or(0), 80);
  auto projects = store->Projects("alice");
  ASSERT_TRUE(projects.has_value());
  EXPECT_EQ(projects->size(), 3u);
}

TEST_P(StoreTest, TokensAndSessions) {
  auto store = open();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->AddToken({"00aa", "alice", "hash-a", 5, false}));
  ASSERT_TRUE(store->AddToken({"00bb", "bob", "hash-b", 6, false}));
  // In these checks value_or falls back to the opposite of the expected answer, so a failed call
  // cannot pass as the right one.
  EXPECT_EQ(store->RevokeToken("00aa").value_or(false), true);
  EXPECT_EQ(store->RevokeToken("00aa").value_or(true), false);  // already revoked
  EXPECT_EQ(store->RevokeToken("ffff").value_or(true), false);
  auto found = store->FindToken("00aa");
  ASSERT_TRUE(found.has_value() && found->has_value());
  EXPECT_TRUE((*found)->Revoked);
  EXPECT_EQ((*found)->Hash, "hash-a");
  auto list = store->Tokens();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_FALSE((*list)[1].Revoked);

  ASSERT_TRUE(store->AddSession("s1", "00bb", "bob", 0, 100));
  // The expiry moment itself is already outside the session: with expires at 100, 99 still finds
  // the profile and 100 does not.
  EXPECT_EQ(store->SessionProfile("s1", 99).value_or(std::nullopt), "bob");
  EXPECT_EQ(store->SessionProfile("s1", 100).value_or("x"), std::nullopt);  // expired
  ASSERT_TRUE(store->DeleteSession("s1"));
  // Asked at time 0, long before expiry, so only the deletion can explain the missing session.
  EXPECT_EQ(store->SessionProfile("s1", 0).value_or("x"), std::nullopt);
  // Fault: a session outlived the revocation of the token that opened it.
  ASSERT_TRUE(store->AddSession("s2", "00bb", "bob", 0, 100));
  ASSERT_TRUE(store->RevokeToken("00bb").value_or(false));
  EXPECT_EQ(store->SessionProfile("s2", 0).value_or("x"), std::nullopt);
}

// Covers an unknown scheme, a known scheme with no path, and a bare path; each error must show an
// accepted form.
TEST(OpenStore, NamesTheAcceptedURLs) {
  for (const char* url : {"mysql://x", "sqlite://", "/tmp/results.db"}) {
    auto store = OpenStore(url);
    ASSERT_FALSE(store.has_value()) << url;
    EXPECT_NE(store.error().message.find("sqlite:///path/to/results.db"), std::string::npos) << url;
  }
}

}  // namespace
}  // namespace corvantis::server
