/*
 * Runs the analyze command on a three-file Java project and checks what it leaves behind: exit
 * status, both output streams and the files written. Each test builds its own Shop, whose
 * constructor writes the sources into a temporary directory; a test may add files there before it
 * calls Shop::analyze and compares the results. The upload tests talk to a local HTTP server or to
 * a closed local port. Colour is not switched off, so several expected messages include the
 * terminal's escape sequences.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <thread>

#include "internal/base/test_loopback.h"
#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

namespace fs = std::filesystem;

// A small shop: a class and an interface with a nine-parameter method (over the
// default limit of seven) and a plain class.
const std::pair<std::string, std::string> kShop[] = {
    {"src/shop/Order.java",
     "package shop;\n\nimport java.util.List;\n\npublic class Order implements Priced {\n"
     "  private List<Item> items;\n  private int total;\n\n"
     "  public int price(int a, int b, int c, int d, int e, int f, int g, int h, int i) {\n"
     "    int unused = 0;\n    return total + a + b + c + d + e + f;\n  }\n}\n"},
    {"src/shop/Priced.java",
     "package shop;\n\npublic interface Priced {\n  int price(int a, int b, int c, int d, int e, int f, int "
     "g, int h, int i);\n}\n"},
    {"src/shop/Item.java", "package shop;\n\npublic class Item {\n  private String name;\n}\n"},
};

const std::string kGreen = "\033[38;5;78m";
const std::string kYellow = "\033[38;5;220m";
const std::string kReset = "\033[0m";

// Builds the whole line including the newline, so that several can be joined and compared exactly
// with the output.
std::string written(const std::string& path) { return kGreen + "✓ Written: " + path + kReset + "\n"; }

struct Shop {
  TempDir dir;
  Shop() {
    for (const auto& [path, text] : kShop) dir.Write(path, text);
  }
  RunResult analyze(std::vector<std::string> args) const {
    // The command and source directory go in front, so callers pass options alone. Paths in those
    // options resolve against the temporary directory, which is the working directory.
    args.insert(args.begin(), {"analyze", "src"});
    return RunCorvantis(args, {.cwd = dir.path(), .env = {}});
  }
  fs::path at(const std::string& relative) const { return fs::path(dir.path()) / relative; }
};

TEST(Analyze, FormatsWriteTheirFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> files;  // under the temp dir; nothing else appears beside src
    bool console;
    std::string out;  // checked exactly unless the console report is expected
  };
  // JSON, text and HTML reports are written silently, while the two diagram formats announce their
  // files. Without options the console report is the sole output.
  const std::vector<Case> cases = {
      {"no options", {}, {}, true, ""},
      {"lower-cased entries", {"--format", "JSON,Html"}, {"out/report.json", "out/report.html"}, false, ""},
      {"diagrams",
       {"--format", "mermaid,dot"},
       {"out/classes.mmd", "out/classes.dot"},
       false,
       written("out/classes.mmd") + written("out/classes.dot")},
      {"nested output directory",
       {"--format", "json,txt", "--output-dir", "a/b/c"},
       {"a/b/c/report.json", "a/b/c/report.txt"},
       false,
       ""},
      {"console among files", {"--format", "txt,console"}, {"out/report.txt"}, true, ""},
  };
  for (const auto& c : cases) {
    Shop shop;
    RunResult r = shop.analyze(c.args);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.name;
    if (c.console) {
      EXPECT_NE(r.out.find("GRASP Analysis Report"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(r.out, c.out) << c.name;
    }
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(shop.dir.path())) {
      auto rel = fs::relative(e.path(), shop.dir.path()).string();
      if (e.is_regular_file() && !rel.starts_with("src/")) found.push_back(rel);
    }
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    auto want = c.files;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(found, want) << c.name;
    if (want.empty()) {
      // The file walk above skips directories, so an empty output directory would go unnoticed
      // without this check.
      EXPECT_FALSE(fs::exists(shop.at("out"))) << c.name;
    }
  }
}

// The offline page comes from the flag or the configuration: it carries the
// diagram library and names no host to load anything from.
TEST(Analyze, HTMLOfflineFromTheFlagOrTheConfiguration) {
  struct Case {
    const char* name;
    std::string config;  // report section of corvantis.yaml; empty: no file
    std::vector<std::string> args;
    bool offline;
  } cases[] = {
      {"online by default", "", {}, false},
      {"the flag", "", {"--html-offline"}, true},
      {"the configuration", "report:\n  html_offline: true\n", {}, true},
      {"the flag over the configuration", "report:\n  html_offline: false\n", {"--html-offline"}, true},
  };
  for (const auto& c : cases) {
    Shop shop;
    if (!c.config.empty()) shop.dir.Write("corvantis.yaml", c.config);
    // Rows without a configuration pass --no-config, so a file found elsewhere cannot change the
    // outcome.
    std::vector<std::string> args = {"--format", "html", "--no-config"};
    if (!c.config.empty()) args = {"--format", "html", "--config", "corvantis.yaml"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = shop.analyze(args);
    ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
    const std::string page = Slurp(shop.at("out/report.html"));
    // Comparing with c.offline tests both directions: an offline page must lack the address and an
    // online page must contain it.
    EXPECT_EQ(page.find("src=\"https://cdn.jsdelivr.net/") == std::string::npos, c.offline) << c.name;
    EXPECT_EQ(page.find("fonts.googleapis.com") == std::string::npos, c.offline) << c.name;
    // The sense is reversed here: the hash has to be present offline and absent online.
    EXPECT_EQ(page.find("'sha384-") != std::string::npos, c.offline) << c.name;
  }
}

TEST(Analyze, JSONAndTextAgreeWithTheAnalysis) {
  Shop shop;
  RunResult r = shop.analyze({"--format", "json,txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto doc = nlohmann::json::parse(Slurp(shop.at("out/report.json")));
  ASSERT_TRUE(doc["violations"].is_array());
  EXPECT_EQ(doc["class_stats"].size(), 3u);
  EXPECT_EQ(doc["class_stats"]["shop.Order"]["fields"], 2);
  int longParams = 0;
  for (const auto& v : doc["violations"]) {
    // Each comparison chain adds 0 or 1, so this counts the long-parameter findings on price.
    longParams += v["type"] == "Information Expert" && v["method"] == "price" && v["metric"] == 9;
  }
  // The class method and the interface method it implements are reported separately, each with
  // nine parameters.
  EXPECT_EQ(longParams, 2) << doc.dump(2);
  std::string txt = Slurp(shop.at("out/report.txt"));
  // The total is taken from the JSON report rather than written as a number, so the check is that
  // both formats agree and it survives a change in the rules.
  EXPECT_TRUE(txt.starts_with(
      "Corvantis GRASP Analysis Report\n===============================\n\nTotal violations: " +
      std::to_string(doc["violations"].size()) + "\nClasses analyzed: 3\n\n"))
      << txt;
}

TEST(Analyze, OutputFailuresAreReportedAndTheCommandFails) {
  Shop shop;
  // A regular file under the output directory's name makes the five file formats fail, whatever
  // permissions the test runs with.
  shop.dir.Write("blocked", "a regular file where the output directory should be");
  RunResult r = shop.analyze({"--format", "json,txt,html,mermaid,dot,console", "--output-dir", "blocked"});
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  std::istringstream err(r.err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  const char* labels[] = {"JSON", "TXT", "HTML", "Mermaid", "DOT"};
  // One line per failed format shows that a failure does not stop the formats after it. Being an
  // ASSERT, it also keeps the loop inside labels, whose order follows the --format list.
  ASSERT_EQ(lines.size(), std::size(labels)) << r.err;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(std::string("Error writing ") + labels[i] + ": ")) << lines[i];
    EXPECT_NE(lines[i].find("blocked"), std::string::npos) << lines[i];
  }
  EXPECT_NE(r.out.find("GRASP Analysis Report"), std::string::npos);
  EXPECT_EQ(Slurp(shop.at("blocked")), "a regular file where the output directory should be");
}

TEST(Analyze, ParseWarningsGoToStandardError) {
  Shop shop;
  // A missing semicolon here and a missing class name below give two files with warnings. They do
  // not change the exit status.
  shop.dir.Write("src/shop/Broken.java", "package shop\nclass Broken {}\n");
  shop.dir.Write("src/shop/Worse.java", "class {\n}\n");
  RunResult r = shop.analyze({"--format", "json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, kYellow + "⚠ Parse warnings in 2 file(s)" + kReset + "\n");
  EXPECT_EQ(r.out, "");
}

TEST(Analyze, UploadRunsOnlyWithURLAndToken) {
  httplib::Server server;
  // Atomic because the handler increments it on the server's threads while the test reads it.
  std::atomic<int> posts = 0;
  server.Post("/api/v1/analyses", [&](const httplib::Request& req, httplib::Response& res) {
    ++posts;
    res.status = req.get_header_value("X-API-Key") == "cvt_ok" ? 201 : 500;
    res.set_content("{\"error\":\"down\"}", "application/json");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  std::string url = "http://127.0.0.1:" + std::to_string(port);

  Shop shop;
  // An empty URL turns the upload off even though a token is given, without any message.
  RunResult off = shop.analyze({"--format", "json", "--api-url", "", "--api-token", "cvt_x"});
  EXPECT_EQ(off.status, 0);
  EXPECT_EQ(off.err, "");
  RunResult failing = shop.analyze({"--format", "json", "--api-url", url, "--api-token", "cvt_x"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_TRUE(failing.err.starts_with(kYellow + "⚠ Failed to push results to API:" + kReset + " "))
      << failing.err;
  RunResult accepted = shop.analyze({"--format", "json", "--api-url", url, "--api-token", "cvt_ok"});
  EXPECT_EQ(accepted.status, 0);
  EXPECT_EQ(accepted.err, kGreen + "✓ Results pushed to your Corvantis profile" + kReset + "\n");
  // One request each from the failing and the accepted run: the skipped run sent none and the 500
  // reply was not retried.
  EXPECT_EQ(posts, 2);

  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this point.
  // Returning early would destroy a joinable thread, which terminates the process.
  server.stop();
  serving.join();
}

TEST(Analyze, AFailedUploadFailsTheRunAfterTheReports) {
  // A port that was just free and is closed again: nothing listens there.
  testing::LoopbackPort closed(false);
  const int port = closed.port();
  ASSERT_NE(port, 0);
  // Closed just before the run, to leave little time for another process to take the port.
  closed.close();
  Shop shop;
  RunResult r = shop.analyze(
      {"--format", "json", "--api-url", "http://127.0.0.1:" + std::to_string(port), "--api-token", "cvt_x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Failed to push results to API:"), std::string::npos) << r.err;
  // The report is on disk although the run failed, so a broken upload does not cost the user the
  // results.
  EXPECT_TRUE(fs::exists(shop.at("out/report.json")));
}

}  // namespace
}  // namespace corvantis::e2e
