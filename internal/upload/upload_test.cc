/*
 * Runs the upload code against HTTP servers on the loopback address and checks both what arrives
 * there and which error comes back. Service answers on its own thread and records requests under a
 * mutex, and a test reads them once the upload call has returned. Failures are told apart by the
 * prefix of their message: "marshal: " for encoding, "request: " for input refused before sending,
 * "http: " for transport, and "API returned" for a reply other than 201.
 */
#include "internal/upload/upload.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "internal/base/test_loopback.h"

namespace corvantis::upload {
namespace {

// Must have at least four characters, because shorter tokens are not redacted from replies.
constexpr std::string_view kToken = "cvt_s3cret-token-value";

// A results service on 127.0.0.1 that answers every POST alike and records it.
class Service {
 public:
  explicit Service(int status, std::string body = "", std::string location = "") {
    // The copy capture is needed: the handler runs after the constructor's parameters are gone.
    server_.Post(".*", [=, this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu_);
      requests_.push_back(req);
      res.status = status;
      if (!location.empty()) res.set_header("Location", location);
      res.set_content(body, "text/plain");
    });
    // The system picks a free port, so several services can run side by side in one test.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // The socket listens from bind on; connections wait until accepted.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Service() { stop(); }
  // May be called twice, by a test and then by the destructor; joinable() keeps the second call
  // from joining again.
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Returns a copy made under the lock, so the caller can go through it while the server is still
  // running.
  std::vector<httplib::Request> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards requests_, which the server's threads write and the test reads.
  std::mutex mu_;
  std::vector<httplib::Request> requests_;
};

TEST(Upload, ProjectName) {
  // Trailing slashes are dropped, but "." and ".." are kept as they stand, not resolved, and a
  // path of slashes alone gives "/".
  struct Case {
    std::string dir, want;
  } cases[] = {
      {"", "untitled"}, {"src", "src"},         {"./src/", "src"}, {"./src//", "src"}, {".", "."},
      {"./", "."},      {"/work/shop", "shop"}, {"/", "/"},        {"///", "/"},       {"a/b/..", ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(projectName(c.dir), c.want) << "dir " << c.dir;
}

TEST(Upload, MetricThatIsNotANumberSendsNothing) {
  Service service(201);
  // JSON has no form for NaN or infinity, so encoding fails before anything is posted. The service
  // would answer 201, so a request that got through would show up as success.
  for (double metric : {std::nan(""), double(INFINITY)}) {
    model::AnalysisResult r;
    model::Violation v = model::NewViolation(model::Check::Coupling, "A.java", 1, "A");
    v.Metric = metric;
    r.Violations.push_back(v);
    auto status = PushToAPI(r, "", "", service.url(), kToken);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message.rfind("marshal: ", 0), 0u) << status.error().message;
  }
  EXPECT_TRUE(service.requests().empty());
}

TEST(Upload, Request) {
  Service service(201, "ignored");
  // Trailing slashes of the base URL are stripped, so all three forms must reach the same path.
  for (std::string suffix : {"", "/", "//"}) {
    ASSERT_TRUE(postAnalysis(service.url() + suffix, kToken, R"({"a":1})"));
  }
  auto seen = service.requests();
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& req : seen) {
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.path, "/api/v1/analyses");
    EXPECT_EQ(req.get_header_value("Content-Type"), "application/json");
    EXPECT_EQ(req.get_header_value("X-API-Key"), kToken);
    EXPECT_EQ(req.body, R"({"a":1})");
  }
}

TEST(Upload, Failures) {
  // The target of the redirect below. A 307 keeps the method and body, so a client that followed
  // it would be recorded here as a POST.
  Service elsewhere(201);
  Service ok(200, "{\"id\":7}");
  Service rejected(401, "{\"error\":\"invalid token\"}");
  Service echoing(403, std::string("token ") + std::string(kToken) + " is revoked");
  Service moved(307, "moved", elsewhere.url() + "/api/v1/analyses");
  // Holds escape sequences, a bell, a carriage return and the two-byte control character U+009B;
  // each control must come back as visible text.
  Service hostile(500, "\033]0;owned\a\033[2Jdown\r\u009b");
  // Started and then stopped, so that its port was real but nothing listens on it any more.
  Service gone(201);
  std::string goneURL = gone.url();
  gone.stop();

  struct Case {
    std::string name, url, token, want;
  } cases[] = {
      {"200 is not success", ok.url(), std::string(kToken), R"(API returned 200: {"id":7})"},
      {"a rejected token", rejected.url(), std::string(kToken),
       R"(API returned 401: {"error":"invalid token"})"},
      {"a reply that echoes the token", echoing.url(), std::string(kToken),
       "API returned 403: token [redacted] is revoked"},
      {"a redirect is not followed", moved.url(), std::string(kToken), "API returned 307: moved"},
      {"a reply that would drive the terminal", hostile.url(), std::string(kToken),
       R"(API returned 500: \x1b]0;owned\x07\x1b[2Jdown\x0d\u009b)"},
      {"an unreachable service", goneURL, std::string(kToken), "http: "},
      {"no scheme", "127.0.0.1:1", std::string(kToken), "request: "},
      {"another scheme", "ftp://127.0.0.1/", std::string(kToken), "request: "},
      {"no host", "http:///x", std::string(kToken), "request: "},
      {"a space in the URL", "http://host name", std::string(kToken), "request: "},
      {"a line break in the token", ok.url(), std::string(kToken) + "\r\nX-Evil: 1", "request: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto status = postAnalysis(c.url, c.token, "{}");
    ASSERT_FALSE(status);
    const std::string& msg = status.error().message;
    // An expected text ending in ": " is only a prefix, as the rest comes from the HTTP library or
    // the URL check. Other texts must match in full.
    if (c.want.ends_with(": ")) {
      EXPECT_EQ(msg.rfind(c.want, 0), 0u) << msg;
    } else {
      EXPECT_EQ(msg, c.want);
    }
    EXPECT_EQ(msg.find(kToken), std::string::npos) << "the token leaked: " << msg;
  }
  EXPECT_TRUE(elsewhere.requests().empty()) << "the token reached the redirect's host";
  // Two cases use this service. The one with the line break must fail before sending, which leaves
  // one request.
  EXPECT_EQ(ok.requests().size(), 1u) << "a request with a bad token header was sent";
}

TEST(Upload, ASilentServiceTimesOutAndALongReplyIsCut) {
  testing::LoopbackPort silent(true);  // the request is queued and no reply comes
  ASSERT_NE(silent.port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(silent.port());
  // The connection itself succeeds, so the 300 ms total limit is what ends the wait; the default
  // would hold the test for two minutes.
  auto status = postAnalysis(url, kToken, "{}",
                             Timeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)});
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().message.rfind("http: ", 0), 0u) << status.error().message;

  // The cut falls inside the two bytes of "\u00e9" and moves before it.
  Service verbose(500, std::string(kMaxReplyShown - 1, 'x') + "\u00e9" + std::string(1000, 'y'));
  status = postAnalysis(verbose.url(), kToken, "{}");
  ASSERT_FALSE(status);
  // The x's leave room for one byte, too little for the two-byte character, so it is dropped whole
  // and "..." follows.
  EXPECT_EQ(status.error().message, "API returned 500: " + std::string(kMaxReplyShown - 1, 'x') + "...");
}

// The run is filed under the directory's last element, or "untitled" without
// one, and carries the diagram it was given.
TEST(Upload, PushNamesTheProjectAfterItsDirectory) {
  Service service(201);
  model::AnalysisResult analysis;
  ASSERT_TRUE(PushToAPI(analysis, "classDiagram", "./src/", service.url() + "/", kToken));
  ASSERT_TRUE(PushToAPI(analysis, "", "", service.url() + "/", kToken));
  auto seen = service.requests();
  ASSERT_EQ(seen.size(), 2u);
  // rfind from position 0 matches only at the start, so projectName must be the first member of
  // the body.
  EXPECT_EQ(seen[0].body.rfind(R"({"projectName":"src",)", 0), 0u) << seen[0].body;
  EXPECT_NE(seen[0].body.find(R"("classDiagram":"classDiagram")"), std::string::npos) << seen[0].body;
  EXPECT_EQ(seen[1].body.rfind(R"({"projectName":"untitled",)", 0), 0u) << seen[1].body;
  EXPECT_EQ(seen[0].get_header_value("X-API-Key"), kToken);
}

}  // namespace
}  // namespace corvantis::upload
