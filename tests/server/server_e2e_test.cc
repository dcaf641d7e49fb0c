// The round trip a team makes: start the server, create a token, let the
// analyzer upload the example project, and read the analysis back, on SQLite
// and (when a test script started one) PostgreSQL.
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/server/process.h"

namespace corvantis::server::testing {
namespace {

using nlohmann::json;

const std::string kServer = CORVANTIS_SERVER_BIN;
const std::string kAnalyzer = CORVANTIS_BIN;

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X characters in place, so this must be a writable array. If it fails,
    // path_ stays empty and the destructor removes nothing.
    char dir[] = "/tmp/corvantis-server-e2e-XXXXXX";
    if (mkdtemp(dir)) path_ = dir;
  }
  ~TempDir() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Each test runs once per database. The parameter is either the word "sqlite", which becomes a
// file in the test's own temporary directory, or a PostgreSQL URL that is handed unchanged to psql
// and to the server.
class ServerE2E : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      db_ = "sqlite://" + tmp_.path() + "/results.db";
    } else {
      db_ = GetParam();
      // A fresh schema for each test, as the store tests do.
      auto reset = RunToEnd({"/usr/bin/env", "psql", db_, "-q", "-c",
                             "DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public"});
      ASSERT_EQ(reset.status, 0) << reset.err;
    }
  }

  // The command prints the token on standard output. The trailing newline is cut off because the
  // value is later sent in a header and compared with parts of other output.
  std::string createToken(const std::string& profile) {
    auto run = RunToEnd({kServer, "token", "create", "--profile", profile, "--db", db_});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string token = run.out;
    while (!token.empty() && token.back() == '\n') token.pop_back();
    return token;
  }

  // Starts the server on a free loopback port and returns its base URL.
  std::string startServer(std::vector<std::string> extra = {}) {
    // Port 0 lets the system pick a free port, so the printed address is the only way to learn it.
    std::vector<std::string> argv = {kServer, "serve", "--listen", "127.0.0.1:0", "--db", db_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    server_ = std::make_unique<Background>(argv);
    // The whole line: a pipe may deliver it in pieces.
    auto url = server_->WaitFor(std::regex(R"(Listening on (http://127\.0\.0\.1:\d+)\n)"));
    // A fatal assertion cannot be used in a function that returns a value, so this records the
    // failure and returns an empty URL, which callers can check.
    if (!url) ADD_FAILURE() << "no address in: " << server_->Err();
    return url.value_or("");
  }

  // Runs from the source directory so that the relative path examples/bookshop resolves. Its last
  // part becomes the project name that the API is asked for, and the report goes to the temporary
  // directory.
  Finished analyze(const std::string& url, const std::string& token) {
    return RunToEnd({kAnalyzer, "analyze", "--dir", "examples/bookshop", "--format", "json", "--output-dir",
                     tmp_.path() + "/out", "--color", "never", "--api-url", url, "--api-token", token},
                    CORVANTIS_SOURCE_DIR);
  }

  // The result tests false when no response came, so it has to be checked before its status or
  // body is used.
  static httplib::Result get(const std::string& url, const std::string& token, const std::string& path) {
    httplib::Client client(url);
    return client.Get(path, httplib::Headers{{"X-API-Key", token}});
  }

  // Members are destroyed in reverse order, so server_ ends its process before tmp_ deletes the
  // directory that holds the SQLite file.
  TempDir tmp_;
  std::string db_;
  std::unique_ptr<Background> server_;
};

// An unset or empty variable leaves SQLite as the single database, so the suite also runs without
// PostgreSQL.
std::vector<std::string> databases() {
  std::vector<std::string> all = {"sqlite"};
  if (const char* pg = std::getenv("CORVANTIS_TEST_POSTGRES"); pg && *pg) all.push_back(pg);
  return all;
}

// Test names may hold only letters, digits and underscores, so a database URL cannot serve as one.
INSTANTIATE_TEST_SUITE_P(Databases, ServerE2E, ::testing::ValuesIn(databases()),
                         [](const auto& param) { return param.param == "sqlite" ? "SQLite" : "Postgres"; });

TEST_P(ServerE2E, TheAnalyzerUploadsAndTheAPIShowsIt) {
  std::string team = createToken("team");
  std::string other = createToken("other");
  ASSERT_FALSE(team.empty());
  std::string url = startServer();
  ASSERT_FALSE(url.empty());

  auto run = analyze(url, team);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Results pushed to your Corvantis profile"), std::string::npos) << run.err;

  // The counts the API keeps agree with the report the same run wrote.
  std::ifstream reportFile(tmp_.path() + "/out/report.json");
  // With exceptions off, a missing or broken report gives a discarded value, which the next line
  // turns into a plain test failure.
  json report = json::parse(reportFile, nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  std::map<std::string, int64_t> bySeverity;
  // A severity first seen starts at 0, so three violations of which two share a severity give the
  // counts 2 and 1.
  for (const auto& v : report["violations"]) ++bySeverity[v["severity"].get<std::string>()];

  auto projects = get(url, team, "/api/v1/projects");
  ASSERT_TRUE(projects);
  ASSERT_EQ(projects->status, 200);
  auto list = json::parse(projects->body)["projects"];
  ASSERT_EQ(list.size(), 1u) << projects->body;
  EXPECT_EQ(list[0]["name"], "bookshop");

  auto analyses = get(url, team, "/api/v1/projects/bookshop/analyses");
  ASSERT_TRUE(analyses);
  ASSERT_EQ(analyses->status, 200);
  auto a = json::parse(analyses->body)["analyses"];
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["smellCount"], report["violations"].size());
  using Counts = std::map<std::string, int64_t>;
  // The maps must be equal key for key, so a severity listed by the API with a count of 0 would
  // fail here if the report has none of it.
  EXPECT_EQ(a[0]["bySeverity"].get<Counts>(), bySeverity);

  auto whole = get(url, team, "/api/v1/analyses/" + std::to_string(a[0]["id"].get<int64_t>()));
  ASSERT_TRUE(whole);
  EXPECT_EQ(json::parse(whole->body)["classDiagram"].get<std::string>().substr(0, 12), "classDiagram");

  // Another profile's token finds nothing, and a wrong one uploads nothing.
  EXPECT_EQ(get(url, other, "/api/v1/projects/bookshop/analyses")->status, 404);
  // Changes just the last character: 'a' becomes 'b' and anything else becomes 'a'. The token
  // keeps its length and its id part but is sure to differ from the real one.
  auto refused = analyze(url, team.substr(0, team.size() - 1) + (team.back() == 'a' ? "b" : "a"));
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("API returned 401"), std::string::npos) << refused.err;
  // The count is still 1, so the refused upload stored nothing.
  EXPECT_EQ(json::parse(get(url, team, "/api/v1/projects")->body)["projects"][0]["analyses"], 1);

  // A process ended by the signal itself would give -1, so 0 means the server caught SIGTERM and
  // exited on its own. Stop also joins the reader, which makes the log read next complete.
  EXPECT_EQ(server_->Stop(SIGTERM), 0);
  std::string log = server_->Err();
  EXPECT_NE(log.find("POST /api/v1/analyses 201"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /api/v1/analyses 401"), std::string::npos) << log;
  EXPECT_EQ(log.find(team), std::string::npos);
  EXPECT_NE(log.find("Stopped"), std::string::npos) << log;
}

TEST_P(ServerE2E, TokensAreListedAndRevokedWithoutTheirSecrets) {
  std::string token = createToken("team");
  // The id is the 16 characters at positions 4 to 19, and the secret starts at 21. The list must
  // show the first and never the second.
  std::string id = token.substr(4, 16);
  auto list = RunToEnd({kServer, "token", "list", "--db", db_});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find(id), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("active"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find(token.substr(21)), std::string::npos);  // the secret part

  auto revoke = RunToEnd({kServer, "token", "revoke", id, "--db", db_});
  EXPECT_EQ(revoke.status, 0) << revoke.err;
  EXPECT_NE(RunToEnd({kServer, "token", "list", "--db", db_}).out.find("revoked"), std::string::npos);
  // Revoking is not repeatable: the second call finds no active token with this id and fails with
  // status 1.
  auto again = RunToEnd({kServer, "token", "revoke", id, "--db", db_});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("no active token with id " + id), std::string::npos) << again.err;

  // The server starts after the revocation, so the refusal must come from what the database holds
  // and not from the memory of a running server.
  std::string url = startServer();
  auto run = analyze(url, token);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("API returned 401"), std::string::npos) << run.err;
}

// These cases need no prepared database. The first has both a bad profile name and a path that
// cannot be opened, and expects the complaint about the name. "8080" lacks a host, and 99999 is
// above the highest port, 65535.
TEST(ServerCommands, BadArgumentsFailWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"token", "create", "--profile", "a b", "--db", "sqlite:///nonexistent/x.db"},
       "a profile name is 1 to 64"},
      {{"serve", "--db", "mysql://x"}, "unsupported database URL"},
      {{"serve", "--listen", "8080", "--db", "sqlite:///tmp/x.db"}, "--listen wants host:port"},
      {{"serve", "--listen", "127.0.0.1:99999", "--db", "sqlite:///tmp/x.db"}, "the port must be a number"},
      {{"token", "list", "--db", "sqlite:///nonexistent/dir/x.db"}, "opening /nonexistent/dir/x.db"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {kServer};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // RunToEnd has no time limit, so a serve command that accepted its bad arguments would keep
    // this test waiting.
    auto run = RunToEnd(argv);
    EXPECT_EQ(run.status, 1) << c.args[0];
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace corvantis::server::testing
