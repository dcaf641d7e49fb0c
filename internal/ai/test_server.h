// A provider stand-in for tests: a real HTTP server on 127.0.0.1 that records
// every request and answers from a queue of replies.
#pragma once

#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvantis::ai::testing {

struct Recorded {
  std::string path;
  std::string key;  // the decoded "key" query parameter
  httplib::Headers headers;
  std::string body;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Reply {
  int status = 200;
  std::string body;
  std::chrono::milliseconds delay{0};
};

class ProviderServer {
 public:
  ProviderServer() {
    server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      Reply reply;
      {
        std::lock_guard lock(mu);
        requests.push_back({req.path, req.get_param_value("key"), req.headers, req.body});
        if (!replies.empty()) {
          reply = replies.front();
          replies.pop_front();
        }
      }
      std::this_thread::sleep_for(reply.delay);
      res.status = reply.status;
      res.set_content(reply.body, "application/json");
    });
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() on a server not yet running does nothing, and join would hang.
    while (!server.is_running()) std::this_thread::yield();
  }
  ~ProviderServer() {
    server.stop();
    thread.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
  void reply(Reply r) {
    std::lock_guard lock(mu);
    replies.push_back(std::move(r));
  }
  void reply(std::string body) { reply(Reply{200, std::move(body)}); }
  std::vector<Recorded> received() {
    std::lock_guard lock(mu);
    return requests;
  }

 private:
  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::mutex mu;
  std::deque<Reply> replies;
  std::vector<Recorded> requests;
};

}  // namespace corvantis::ai::testing
