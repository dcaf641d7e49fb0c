// The HTTP routes against a real server on 127.0.0.1, spoken to over TCP the
// way the analyzer and scripts do.
#include "server/service/service.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "server/service/test_helpers.h"
#include "server/service/token.h"

namespace corvantis::server {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Iterates as unsigned char because isalnum is undefined for negative values, which a plain char
// may hold for bytes above 0x7F. Everything but letters and digits is escaped, so "a/b" becomes
// "a%2Fb" and a project name with slashes stays one path segment.
std::string percentEncoded(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

// Each test gets its own database, its own server and a token for each of two profiles. The server
// runs on thread_ while the test body acts as the client, so a start needs its stop: a std::thread
// still joinable at destruction ends the process.
class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceOptions options;
    options.MaxBodyBytes = 1 << 20;
    start(options);
  }
  void TearDown() override { stop(); }

  // An ASSERT here returns from start only. Called from SetUp, the failure also keeps the test
  // body from running; a test that calls start itself goes on. A call after stop opens the same
  // database again and puts new tokens in alice_ and bob_.
  void start(ServiceOptions options) {
    auto store = OpenStore(db_.url());
    ASSERT_TRUE(store.has_value()) << store.error().message;
    store_ = std::move(*store);
    options.Log = &log_;
    service_ = std::make_unique<Service>(*store_, options);
    auto port = service_->Bind("127.0.0.1", 0);
    ASSERT_TRUE(port.has_value());
    port_ = *port;
    thread_ = std::thread([this] { (void)service_->Serve(); });
    alice_ = token("alice");
    bob_ = token("bob");
  }
  // The order matters: Stop lets Serve return, join waits for that, and only then may the Service
  // be destroyed. Tests call this early and TearDown calls it again, which does nothing, as
  // service_ is null and the thread no longer joinable. store_ stays open, so stored() still
  // works.
  void stop() {
    if (service_) service_->Stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
  }

  // The store is given the hash and the caller the secret. A profile may hold several tokens:
  // TokensGuardEveryRoute gives alice a second one and revokes that, leaving alice_ valid.
  std::string token(const std::string& profile) {
    auto t = MakeToken();
    EXPECT_TRUE(t.has_value());
    EXPECT_TRUE(store_->AddToken({t->ID, profile, t->Hash, 0, false}));
    return t->Secret;
  }
  httplib::Result post(const std::string& token, const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("X-API-Key", token);
    return client.Post("/api/v1/analyses", headers, body, "application/json");
  }
  httplib::Result get(const std::string& token, const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("X-API-Key", token);
    return client.Get(path, headers);
  }
  // A failed count becomes -1, which equals no expected count, so a store error cannot pass for an
  // empty store.
  int64_t stored() { return store_->CountAnalyses().value_or(-1); }

  testing::TempDB db_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  std::ostringstream log_;
  int port_ = 0;
  std::string alice_, bob_;
};

TEST_F(ServiceTest, UploadThenReadBack) {
  auto res = post(alice_, testing::FixtureText());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 201) << res->body;
  auto created = json::parse(res->body);
  EXPECT_EQ(created["project"], "shop");

  auto projects = get(alice_, "/api/v1/projects");
  ASSERT_TRUE(projects);
  ASSERT_EQ(projects->status, 200);
  auto list = json::parse(projects->body)["projects"];
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["name"], "shop");
  EXPECT_EQ(list[0]["analyses"], 1);

  auto analyses = get(alice_, "/api/v1/projects/shop/analyses");
  ASSERT_TRUE(analyses);
  ASSERT_EQ(analyses->status, 200);
  auto a = json::parse(analyses->body)["analyses"][0];
  EXPECT_EQ(a["id"], created["id"]);
  EXPECT_EQ(a["smellCount"], 3);
  EXPECT_EQ(a["bySeverity"], json::parse(R"({"critical":1,"info":1,"warning":1})"));
  EXPECT_EQ(a["byType"], json::parse(R"({"Information Expert":1,"Low Coupling":2})"));

  auto whole = get(alice_, "/api/v1/analyses/" + std::to_string(created["id"].get<int64_t>()));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  // Compared as text, not as parsed JSON, so even a change of key order or spacing in the stored
  // report fails.
  EXPECT_EQ(whole->body, testing::FixtureText());
  EXPECT_EQ(whole->get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(whole->get_header_value("X-Content-Type-Options"), "nosniff");
}

TEST_F(ServiceTest, TokensGuardEveryRoute) {
  ASSERT_EQ(post(bob_, testing::FixtureText())->status, 201);
  std::string wrongSecret = alice_;
  // Swaps the last character for one that surely differs and keeps the rest. The id part still
  // matches a stored token, so the refusal has to come from checking the secret.
  wrongSecret.back() = wrongSecret.back() == '0' ? '1' : '0';
  auto revoked = token("alice");
  auto id = TokenID(revoked);
  ASSERT_TRUE(id && store_->RevokeToken(*id).value_or(false));

  struct Case {
    const char* name;
    std::string token;
  } refused[] = {{"no token", ""},
                 {"not a token", "hunter2"},
                 {"right id, wrong secret", wrongSecret},
                 {"revoked", revoked},
                 {"unknown id", "cvt_0000000000000000_" + std::string(64, '0')}};
  for (const auto& c : refused) {
    EXPECT_EQ(post(c.token, testing::FixtureText())->status, 401) << c.name;
    EXPECT_EQ(get(c.token, "/api/v1/projects")->status, 401) << c.name;
    EXPECT_EQ(get(c.token, "/api/v1/projects/shop/analyses")->status, 401) << c.name;
    EXPECT_EQ(get(c.token, "/api/v1/analyses/1")->status, 401) << c.name;
  }
  EXPECT_EQ(stored(), 1);

  // alice sees none of bob's data: not his project, not his analysis by id.
  EXPECT_EQ(get(alice_, "/api/v1/projects/shop/analyses")->status, 404);
  // A 404 rather than a 403 keeps alice from learning that the id exists. Bob's 200 for the same
  // path shows that the analysis is there and that ownership decides.
  EXPECT_EQ(get(alice_, "/api/v1/analyses/1")->status, 404);
  EXPECT_EQ(json::parse(get(alice_, "/api/v1/projects")->body)["projects"].size(), 0u);
  EXPECT_EQ(get(bob_, "/api/v1/analyses/1")->status, 200);
  // The log names no token.
  stop();
  EXPECT_EQ(log_.str().find(alice_), std::string::npos);
  EXPECT_EQ(log_.str().find(wrongSecret), std::string::npos);
}

TEST_F(ServiceTest, BadBodiesAre400AndStoreNothing) {
  auto huge = testing::FixtureBody();
  // Two characters an element make this about 200 KB, under the 1 MiB limit from SetUp, so the
  // body is refused for its type with 400 and not for its size with 413.
  for (int i = 0; i < 100000; ++i) huge["smells"].push_back(7);
  struct Case {
    const char* name;
    std::string body, reason;
  } cases[] = {
      {"malformed", "{\"projectName\":", "the body is not valid JSON"},
      {"deeply nested", std::string(5000, '[') + std::string(5000, ']'), "the body nests too deeply"},
      {"invalid UTF-8", "{\"projectName\":\"\xff\"}", "the body is not valid UTF-8"},
      {"wrong type", "{\"projectName\":1}", "projectName must be a string"},
      {"huge array of the wrong type", huge.dump(), "smells must hold only strings"},
  };
  for (const auto& c : cases) {
    auto res = post(alice_, c.body);
    // The 5000 open brackets would drive a recursive parser 5000 levels deep. A server that died
    // of it would send no reply, which shows up here.
    ASSERT_TRUE(res) << c.name;
    EXPECT_EQ(res->status, 400) << c.name;
    EXPECT_EQ(json::parse(res->body)["error"], c.reason) << c.name;
  }
  EXPECT_EQ(stored(), 0);
}

TEST_F(ServiceTest, BodiesOverTheLimitAre413) {
  stop();
  ServiceOptions small;
  small.MaxBodyBytes = 4096;
  start(small);
  auto body = testing::FixtureBody();
  body["classDiagram"] = std::string(5000, 'x');
  auto res = post(alice_, body.dump());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 413);
  EXPECT_EQ(stored(), 0);
  // The unpadded fixture fits in 4096 bytes, and its 201 shows that a refusal leaves the server
  // able to take the next upload.
  EXPECT_EQ(post(alice_, testing::FixtureText())->status, 201);
}

TEST_F(ServiceTest, HostileNamesComeBackInert) {
  const std::string name = "</script><script>alert(1)</script>'; DROP TABLE analyses;--";
  auto body = testing::FixtureBody();
  body["projectName"] = name;
  body["violations"][0]["message"] = "</script><img src=x onerror=alert(1)>";
  body["violations"][0]["class"] = "Robert'); DELETE FROM tokens;--";
  ASSERT_EQ(post(alice_, body.dump())->status, 201);

  auto res = get(alice_, "/api/v1/projects");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body.find("</script>"), std::string::npos) << res->body;  // "<" travels as \u003c
  EXPECT_EQ(json::parse(res->body)["projects"][0]["name"], name);
  // The name contains "/" and spaces, so it can travel as one path segment only when encoded; the
  // server has to decode it to the exact stored name to find the project.
  auto list = get(alice_, "/api/v1/projects/" + percentEncoded(name) + "/analyses");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200) << list->body;
  auto whole = get(alice_, "/api/v1/analyses/1");
  EXPECT_EQ(json::parse(whole->body)["violations"][0]["class"], "Robert'); DELETE FROM tokens;--");
  // start issued two tokens, alice's and bob's. Had the DELETE text run as SQL, or the read
  // failed, the count would be 0.
  EXPECT_EQ(store_->Tokens().value_or(std::vector<TokenRow>{}).size(), 2u);
}

TEST_F(ServiceTest, HealthAndOneLogLinePerRequest) {
  auto res = get("", "/healthz");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(get("", "/nowhere")->status, 404);
  std::string big(2 << 20, 'x');
  EXPECT_EQ(post(alice_, big)->status, 413);
  ASSERT_EQ(get("", "/api/v1/projects/a%0aFAKE%20200/analyses")->status, 401);
  // A request is logged once its reply is sent, so the last line may lag.
  stop();
  std::string log = log_.str();
  // One line for each of the four requests: 200, 404, 413 and 401. The %0a in the last path
  // decodes to a line feed, which would make it five if logged raw.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  EXPECT_NE(log.find(" GET /healthz 200 "), std::string::npos) << log;
  EXPECT_NE(log.find(" GET /nowhere 404 "), std::string::npos) << log;
  EXPECT_NE(log.find(" POST /api/v1/analyses 413 "), std::string::npos) << log;
  // A line feed in the path cannot forge a second line.
  EXPECT_NE(log.find("/api/v1/projects/a\\x0aFAKE 200/analyses 401"), std::string::npos) << log;
}

// Uploads still go through post with an API token, while pages are fetched with the session cookie
// that signIn obtains.
class DashboardTest : public ServiceTest {
 protected:
  // Signs in with token and returns the session cookie to send back.
  std::string signIn(const std::string& token) {
    httplib::Client client("127.0.0.1", port_);
    auto res = client.Post("/signin", httplib::Params{{"token", token}});
    EXPECT_TRUE(res);
    if (!res || res->status != 303) return "";
    std::string cookie = res->get_header_value("Set-Cookie");
    // Keeps "name=value" from "name=value; HttpOnly; ...", since a browser does not send the
    // attributes back. Without a ";" find gives npos and the whole string is kept.
    return cookie.substr(0, cookie.find(';'));
  }
  httplib::Result page(const std::string& cookie, const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    client.set_url_encode(false);  // sent as a browser sends a form: spaces as "+"
    httplib::Headers headers;
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    return client.Get(path, headers);
  }
};

TEST_F(DashboardTest, PagesNeedASignedInSession) {
  ASSERT_EQ(post(alice_, testing::FixtureText())->status, 201);
  for (const char* path : {"/dashboard", "/dashboard/projects/shop", "/dashboard/analyses/1"}) {
    for (const char* cookie : {"", "corvantis_session=0123", "other=1"}) {
      auto res = page(cookie, path);
      ASSERT_TRUE(res) << path;
      EXPECT_EQ(res->status, 303) << path << " " << cookie;
      EXPECT_EQ(res->get_header_value("Location"), "/signin") << path;
    }
  }
  httplib::Client client("127.0.0.1", port_);
  auto refused = client.Post("/signin", httplib::Params{{"token", "cvt_nope"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(refused->get_header_value("Set-Cookie"), "");

  auto res = client.Post("/signin", httplib::Params{{"token", alice_}});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 303);
  std::string cookie = res->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("; SameSite=Strict"), std::string::npos) << cookie;
  std::string session = cookie.substr(0, cookie.find(';'));
  EXPECT_EQ(session.find(alice_), std::string::npos);  // the session is not the token
  auto home = page(session, "/dashboard");
  ASSERT_TRUE(home);
  EXPECT_EQ(home->status, 200);
  EXPECT_NE(home->body.find(">shop</a>"), std::string::npos);
  EXPECT_NE(home->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);

  EXPECT_EQ(cookie.find("Secure"), std::string::npos) << cookie;  // plain HTTP: it would never come back
  // The header is how a proxy that ends TLS tells the server that the browser's side is https. The
  // connection here is still plain HTTP, so the Secure attribute has to follow from the header.
  auto proxied = client.Post("/signin", httplib::Headers{{"X-Forwarded-Proto", "https"}}, "token=" + alice_,
                             "application/x-www-form-urlencoded");
  ASSERT_TRUE(proxied);
  EXPECT_NE(proxied->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);

  // Signing out ends the session on the server, not just in the browser.
  httplib::Client out("127.0.0.1", port_);
  ASSERT_TRUE(out.Post("/signout", httplib::Headers{{"Cookie", session}}, "", "text/plain"));
  EXPECT_EQ(page(session, "/dashboard")->status, 303);
}

TEST_F(DashboardTest, UploadedValuesAreEscapedEverywhere) {
  // The leading end tag would close an inline script block early, and the image's onerror handler
  // needs no script tag at all. The letter put before each copy tells which field it came from.
  const std::string evil = "</script><script>alert(1)</script><img src=x onerror=alert(2)>";
  auto body = testing::FixtureBody();
  body["projectName"] = "p" + evil;
  body["violations"][0]["class"] = "C" + evil;
  body["violations"][0]["message"] = "M" + evil;
  body["violations"][1]["file"] = "F" + evil;
  // The class name is a key here, so renaming it means copying the value to a new key and then
  // erasing the old one; erasing first would lose the value.
  body["classStats"]["K" + evil] = body["classStats"]["com.shop.Cart"];
  body["classStats"].erase("com.shop.Cart");
  body["classDiagram"] = "classDiagram\n  class A" + evil;
  body["patternSuggestions"][0]["rationale"] = "R" + evil;
  body["aiModel"] = "AI" + evil;
  ASSERT_EQ(post(alice_, body.dump())->status, 201);
  std::string session = signIn(alice_);
  ASSERT_FALSE(session.empty());

  for (const std::string& path : std::vector<std::string>{
           "/dashboard", "/dashboard/projects/" + percentEncoded("p" + evil), "/dashboard/analyses/1"}) {
    auto res = page(session, path);
    ASSERT_TRUE(res) << path;
    ASSERT_EQ(res->status, 200) << path;
    EXPECT_EQ(res->body.find("<script>alert"), std::string::npos) << path;
    EXPECT_EQ(res->body.find("<img src=x"), std::string::npos) << path;
    // A page that dropped the value would pass the two checks above, so the escaped form has to be
    // present as well.
    EXPECT_NE(res->body.find("&lt;/script&gt;&lt;script&gt;alert(1)"), std::string::npos) << path;
  }
  auto analysis = page(session, "/dashboard/analyses/1")->body;
  for (const char* prefix : {"C", "M", "F", "K", "R", "AI", "A"}) {
    EXPECT_NE(analysis.find(std::string(prefix) + "&lt;/script&gt;"), std::string::npos) << prefix;
  }
}

TEST_F(DashboardTest, AProfileSeesOnlyItsOwnAnalyses) {
  ASSERT_EQ(post(bob_, testing::FixtureText())->status, 201);
  std::string session = signIn(alice_);
  EXPECT_EQ(page(session, "/dashboard/analyses/1")->status, 404);
  EXPECT_EQ(page(session, "/dashboard/projects/shop")->status, 404);
  EXPECT_EQ(page(signIn(bob_), "/dashboard/analyses/1")->status, 200);
}

TEST_F(DashboardTest, FindingsFilterAndTrendChart) {
  ASSERT_EQ(post(alice_, testing::FixtureText())->status, 201);
  auto second = testing::FixtureBody();
  second["violations"].erase(0);  // the critical finding was fixed
  second["smellCount"] = 2;
  ASSERT_EQ(post(alice_, second.dump())->status, 201);
  std::string session = signIn(alice_);

  struct Case {
    std::string query;
    size_t rows;
  } cases[] = {{"", 3},
               {"?severity=critical", 1},
               {"?type=Low+Coupling", 2},
               {"?q=order.java", 2},
               {"?severity=info&type=Low+Coupling", 0}};
  // Filters combine with AND. The fixture's one info finding is its Information Expert one, so
  // info with Low Coupling leaves 0 rows though each filter alone matches some.
  for (const auto& c : cases) {
    auto res = page(session, "/dashboard/analyses/1" + c.query);
    ASSERT_TRUE(res);
    std::string body = res->body;
    // Searching from the table's id skips any earlier table, and starting at its tbody leaves out
    // header rows. When no table body is found, start is npos and substr throws.
    size_t start = body.find("<tbody>", body.find("id=\"findingsTable\""));
    size_t end = body.find("</tbody>", start);
    std::string rows = body.substr(start, end - start);
    size_t n = 0;
    for (size_t at = rows.find("<tr>"); at != std::string::npos; at = rows.find("<tr>", at + 1)) ++n;
    EXPECT_EQ(n, c.rows) << c.query;
  }

  // SVG's y axis points down: the older analysis, with one critical finding, sits at x 40 and y
  // 28, the newer one, with none, at x 360 and y 212. The match is on exact text, so a new number
  // format or chart size breaks it too.
  auto project = page(session, "/dashboard/projects/shop");
  ASSERT_TRUE(project);
  // The critical line falls from 1 to 0 across the two analyses.
  EXPECT_NE(project->body.find(R"(<polyline points="40.0,28.0 360.0,212.0 " fill="none" stroke="#f87171")"),
            std::string::npos)
      << project->body;
}

}  // namespace
}  // namespace corvantis::server
