/*
 * Runs Post against a real HTTP server on another thread of the test process, and checks Escape by
 * itself. A test hands its routes to LocalServer, whose constructor returns once the server is
 * running. Post blocks until the reply is in or has failed, so what a handler stored can be
 * compared right after it. Some failure cases never reach a handler: they use a port where no
 * server is expected, a malformed header or a scheme that Post does not allow.
 */
#include "internal/base/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace corvantis::base {
namespace {

using namespace std::chrono_literals;

// A real server on 127.0.0.1 with the routes a test installs.
class LocalServer {
 public:
  // The port is bound before the thread starts, so url() is valid as soon as the constructor
  // returns, and the system picks a free port so that tests do not collide.
  explicit LocalServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server);
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() on a server not yet running does nothing, and join would hang.
    while (!server.is_running()) std::this_thread::yield();
  }
  // stop() makes listen_after_bind return, which ends the thread; joining first would wait
  // forever.
  ~LocalServer() {
    server.stop();
    thread.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

 private:
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

TEST(Post, SendsHeadersAndBodyAndReturnsAnyStatus) {
  // Declared before the server so that they outlive its thread, whose handler writes to them.
  std::string gotBody, gotToken, gotType;
  LocalServer server([&](httplib::Server& s) {
    s.Post("/api", [&](const httplib::Request& req, httplib::Response& res) {
      gotBody = req.body;
      gotToken = req.get_header_value("X-API-Key");
      gotType = req.get_header_value("Content-Type");
      res.status = 401;
      res.set_content("{\"error\":\"no\"}", "application/json");
    });
  });
  // The body holds a NUL, so its length of 10 is given outright; a plain literal would end at the
  // NUL. The handler must see all ten bytes.
  auto response = Post({server.url("/api"),
                        {{"Content-Type", "application/json"}, {"X-API-Key", "tok"}},
                        std::string("{\"a\":\"\0b\"}", 10)});
  ASSERT_TRUE(response.has_value()) << response.error().message;
  EXPECT_EQ(response->status, 401);
  EXPECT_EQ(response->body, "{\"error\":\"no\"}");
  EXPECT_EQ(gotBody, std::string("{\"a\":\"\0b\"}", 10));
  EXPECT_EQ(gotToken, "tok");
  EXPECT_EQ(gotType, "application/json");
}

TEST(Post, NeverFollowsRedirects) {
  // Atomic because the handler would count on the server's thread while the test reads here.
  std::atomic<int> followed = 0;
  LocalServer server([&](httplib::Server& s) {
    // A 307 asks the client to repeat the same POST, so a client that followed it would land on
    // the POST route "/to" and be counted.
    s.Post("/from", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to", 307); });
    s.Post("/to", [&](const httplib::Request&, httplib::Response&) { ++followed; });
  });
  auto response = Post({server.url("/from?key=secret"), {{"X-API-Key", "tok"}}, "{}"});
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status, 307);
  EXPECT_EQ(followed, 0);
}

TEST(Post, FailuresNameNeitherTheQueryNorHeaderValues) {
  // The handler sleeps for a second, well past the 150 ms time-out of the case that calls it.
  LocalServer slow([](httplib::Server& s) {
    s.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(1s);
      res.set_content("late", "text/plain");
    });
  });
  struct Case {
    HttpRequest request;
    std::string wantPart;
  };
  // The two numbers after a body are timeoutSeconds and timeoutMillis, so "0, 150" means 150 ms.
  // The other cases fail on connecting, on the header check before anything is sent, and on the
  // scheme.
  const Case cases[] = {
      {{slow.url("/slow?key=topsecret"), {}, "{}", 0, 150}, "timed out"},
      {{"http://127.0.0.1:1/x?key=topsecret", {{"Authorization", "Bearer topsecret"}}, "{}"}, "connect"},
      {{"http://127.0.0.1:1/x", {{"X-API-Key", "top\r\nInjected: 1"}}, "{}"}, "invalid header"},
      {{"ftp://127.0.0.1/x?key=topsecret", {}, "{}"}, "not supported"},
  };
  for (const auto& c : cases) {
    auto response = Post(c.request);
    ASSERT_FALSE(response.has_value()) << c.request.url;
    const std::string& message = response.error().message;
    EXPECT_NE(message.find(c.wantPart), std::string::npos) << message;
    EXPECT_EQ(message.find("topsecret"), std::string::npos) << message;
    // Catches a message that shows the query's name but cuts off its value.
    EXPECT_EQ(message.find("key="), std::string::npos) << message;
  }
}

TEST(Post, RepliesOverTheBoundFail) {
  // With a declared length the reply is refused before it is read; chunked,
  // it is cut off once it grows past the bound.
  LocalServer server([](httplib::Server& s) {
    // The request body carries the wanted reply size as text, so one route serves every size.
    s.Post("/sized", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.body), 'x'), "text/plain");
    });
    s.Post("/chunked", [](const httplib::Request& req, httplib::Response& res) {
      const size_t size = std::stoul(req.body);
      // Called again and again with the number of bytes sent so far. A size of 5001 goes out as
      // five chunks of 1000 and one of 1, then done() ends the reply. size is captured by value
      // because the handler has returned by then.
      res.set_chunked_content_provider("text/plain", [size](size_t offset, httplib::DataSink& sink) {
        if (offset >= size) {
          sink.done();
          return true;
        }
        const std::string chunk(std::min<size_t>(size - offset, 1000), 'x');
        return sink.write(chunk.data(), chunk.size());
      });
    });
  });
  struct Case {
    std::string path;
    size_t limit, size;
    std::string want;  // the error, or "" when the reply is read whole
  };
  // A reply of exactly the bound passes and one byte more fails, on both routes. The last case
  // also checks that a bound of whole mebibytes is written as "1 MiB".
  const Case cases[] = {
      {"/sized", 5000, 5000, ""},
      {"/sized", 5000, 5001, "response body larger than 5000 bytes"},
      {"/chunked", 5000, 5000, ""},
      {"/chunked", 5000, 5001, "response body larger than 5000 bytes"},
      {"/chunked", size_t{1} << 20, (size_t{1} << 20) + 1, "response body larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.size));
    HttpRequest request{server.url(c.path), {}, std::to_string(c.size)};
    request.maxResponseBytes = c.limit;
    auto response = Post(request);
    if (c.want.empty()) {
      ASSERT_TRUE(response.has_value()) << response.error().message;
      EXPECT_EQ(response->body.size(), c.size);
    } else {
      ASSERT_FALSE(response.has_value());
      EXPECT_EQ(response.error().message, c.want);
    }
  }
}

TEST(Escape, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ(Escape("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(Escape("a b&c=d#e/f?g%h"), "a%20b%26c%3Dd%23e%2Ff%3Fg%25h");
  // Multi-byte characters are encoded byte by byte, and a byte under 0x10 keeps its leading zero:
  // the newline is "%0A".
  EXPECT_EQ(Escape("\xC3\xA9\n"), "%C3%A9%0A");
  EXPECT_EQ(Escape(""), "");
}

}  // namespace
}  // namespace corvantis::base
