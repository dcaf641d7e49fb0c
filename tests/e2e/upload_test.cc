// The upload as a user triggers it: the project name comes from --dir only,
// and the token reaches the service but never the terminal.
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

// Sent as the API token in each run and echoed back by the test server, so one search string
// covers the header check and both leak checks.
constexpr char kToken[] = "cvt_e2e-secret-token";

// The HTTP server runs on a thread of this process while each analyzer run is a child process that
// posts to it. The runs go one after the other, so cases[i], runs[i] and seen[i] describe the same
// upload.
TEST(Upload, ProjectNameAndBody) {
  httplib::Server server;
  std::mutex mu;
  std::vector<httplib::Request> seen;
  server.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mu);
    seen.push_back(req);
    // The size is read after the push, so the first two requests get 201 and the third gets 401.
    res.status = seen.size() == 3 ? 401 : 201;
    res.set_content(std::string("unknown key ") + kToken, "text/plain");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  // The base URL ends in two slashes, and the path check below still expects exactly
  // /api/v1/analyses, so neither may reach the request.
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "//";

  TempDir dir;
  dir.Write("src/shop/Cart.java",
            "package shop;\nimport java.util.*;\npublic class Cart extends Basket {\n"
            "  private List<Item> items;\n  public void add(Item i) { items.add(i); }\n}\n");
  dir.Write("src/shop/Item.java", "package shop;\npublic class Item {}\n");
  dir.Write("src/shop/Basket.java", "package shop;\npublic class Basket {}\n");
  auto analyze = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "analyze");
    for (std::string a :
         {"--format", "json", "--output-dir", "out", "--api-url", url.c_str(), "--api-token", kToken}) {
      args.push_back(a);
    }
    RunOptions opts;
    opts.cwd = dir.path();
    return RunCorvantis(args, opts);
  };
  struct Case {
    std::vector<std::string> args;
    std::string project;
  } cases[] = {{{"./src"}, "untitled"}, {{"--dir", "./src/"}, "src"}, {{"--dir", "src"}, "src"}};
  std::vector<RunResult> runs;
  for (const auto& c : cases) runs.push_back(analyze(c.args));

  // The serving thread returns from listening only once the server is stopped, so stop comes
  // before join. After the join, seen can be read without the lock.
  server.stop();
  serving.join();
  ASSERT_EQ(seen.size(), 3u);
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].status, i == 2 ? 1 : 0);  // the third upload is refused
    EXPECT_EQ(seen[i].path, "/api/v1/analyses");
    EXPECT_EQ(seen[i].get_header_value("X-API-Key"), kToken);
    auto body = nlohmann::ordered_json::parse(seen[i].body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << seen[i].body;
    EXPECT_EQ(body["projectName"], cases[i].project);
    EXPECT_EQ(body["classesAnalyzed"], 3);
    EXPECT_NE(body["classDiagram"].get<std::string>().find("Cart --|> Basket"), std::string::npos)
        << body["classDiagram"];
    EXPECT_EQ(runs[i].out.find(kToken), std::string::npos);
    EXPECT_EQ(runs[i].err.find(kToken), std::string::npos) << runs[i].err;
  }
  EXPECT_NE(runs[2].err.find("API returned 401: unknown key [redacted]"), std::string::npos) << runs[2].err;
}

}  // namespace
}  // namespace corvantis::e2e
