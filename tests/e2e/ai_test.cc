/*
 * Runs the analyzer as a whole program against a fake OpenAI endpoint and checks what the AI
 * review does to the findings, the printed messages and the path of the API key. A test queues
 * canned replies in a Provider, writes Java sources and a configuration into a temporary
 * directory, runs the command, then reads its streams, its report files and the requests the
 * Provider recorded. Replies are served by arrival order, so a list has to match the program's
 * sequence: validation batches first, then one request for pattern suggestions.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include <fmt/format.h>

#include "tests/e2e/run.h"

namespace corvantis::e2e {
namespace {

// Two methods of nine parameters (over the default limit of seven): two findings.
const char kOrder[] =
    "package shop;\n\npublic class Order {\n  private int total;\n\n"
    "  public int price(int a, int b, int c, int d, int e, int f, int g, int h, int i) {\n"
    "    return total + a;\n  }\n\n"
    "  public int tax(int a, int b, int c, int d, int e, int f, int g, int h, int i) {\n"
    "    return total + b;\n  }\n}\n";

// Serves both as the credential given to the program and as the text expectNoKey searches for, so
// it must not occur in the Java sources or the replies by accident.
const char kKey[] = "sk-e2e-secret-0042";

// An OpenAI-shaped provider on 127.0.0.1 answering from a list of reply texts.
class Provider {
 public:
  explicit Provider(std::vector<std::string> replies) : bodies(std::move(replies)) {
    server.Post("/v1/chat/completions", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mu);
      prompts.push_back(nlohmann::json::parse(req.body)["messages"][1]["content"]);
      auth.push_back(req.get_header_value("Authorization"));
      // Taken after the push, so the first request has index 0. With two replies queued, a third
      // request gets index 2, is past the end and is answered with an empty object.
      size_t n = prompts.size() - 1;
      res.set_content(n < this->bodies.size() ? this->bodies[n] : "{}", "application/json");
    });
    // Binding before the thread starts fixes the port, so url() is valid as soon as the
    // constructor returns and port needs no lock.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~Provider() {
    // Stopping makes listen_after_bind return, which lets the join finish. The constructor's wait
    // for is_running matters here: a stop before the server runs could leave the join waiting.
    server.stop();
    thread.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

  // Guards prompts and auth, which the handler fills on the server's threads. It is public because
  // the tests take it before reading them.
  std::mutex mu;
  std::vector<std::string> prompts, auth;

 private:
  std::vector<std::string> bodies;
  httplib::Server server;
  int port = 0;
  std::thread thread;
};

std::string chat(const std::string& content) {
  // Dumping the content as a JSON string adds the quotes and escapes, so a reply may itself hold
  // JSON, quotes or newlines.
  return R"({"choices":[{"message":{"content":)" + nlohmann::json(content).dump() + "}}]}";
}

RunResult analyze(const TempDir& dir, const Provider& provider, bool keyInEnv) {
  dir.Write("src/shop/Order.java", kOrder);
  std::string config = "ai:\n  enabled: true\n  provider: openai\n  base_url: " + provider.url() + "\n";
  // The two-space indent continues the ai section opened above, so this line has to follow it
  // directly.
  if (!keyInEnv) config += std::string("  api_key: ") + kKey + "\n";
  dir.Write("corvantis.yaml", config);
  RunOptions opts{.cwd = dir.path(), .env = {}};
  if (keyInEnv) opts.env.emplace_back("OPENAI_API_KEY", kKey);
  // Console, JSON and HTML are all requested because expectNoKey looks for the key in the output
  // stream and in both report files.
  return RunCorvantis({"analyze", "src", "--config", "corvantis.yaml", "--format", "console,json,html"},
                      opts);
}

void expectNoKey(const TempDir& dir, const RunResult& run) {
  EXPECT_EQ(run.out.find(kKey), std::string::npos);
  EXPECT_EQ(run.err.find(kKey), std::string::npos);
  for (const char* file : {"out/report.json", "out/report.html"}) {
    EXPECT_EQ(Slurp(dir.path() + "/" + file).find(kKey), std::string::npos) << file;
  }
}

TEST(AnalyzeWithAI, KeepsTheConfirmedFindingsAndAddsSuggestions) {
  TempDir dir;
  // The reply is wrapped in a code fence and leaves V2 out. Since it confirms another finding, the
  // unmentioned V2 is dropped, which is why the report below holds one violation of two.
  Provider provider({chat("```json\n{\"confirmed\": [\"V1\"], \"false_positives\": []}\n```"),
                     chat(R"({"suggestions": [{"pattern": "Builder", "applies_to": "shop.Order",)"
                          R"( "description": "Build prices step by step",)"
                          R"( "rationale": "nine parameters"}]})")});
  RunResult run = analyze(dir, provider, true);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("AI validation warning"), std::string::npos) << run.err;
  {
    std::lock_guard lock(provider.mu);
    ASSERT_EQ(provider.prompts.size(), 2u);
    // Shows that the second finding was sent for review, so its absence from the report comes from
    // the reply and not from the analysis.
    EXPECT_NE(provider.prompts[0].find("ID: V2\n"), std::string::npos);
    EXPECT_NE(provider.prompts[0].find("--- File: Order.java (shop.Order) ---\n"), std::string::npos);
    EXPECT_NE(provider.prompts[1].find("MERMAID CLASS DIAGRAM:\n"), std::string::npos);
    EXPECT_EQ(provider.auth[0], std::string("Bearer ") + kKey);
  }
  EXPECT_NE(run.out.find("AI Validation: ENABLED (GPT/gpt-4o)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Builder"), std::string::npos);

  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  EXPECT_EQ(report["ai_validated"], true);
  EXPECT_EQ(report["ai_model"], "GPT/gpt-4o");
  EXPECT_EQ(report["violations"].size(), 1u);
  EXPECT_EQ(report["pattern_suggestions"][0]["pattern"], "Builder");
  EXPECT_EQ(report["pattern_suggestions"][0]["applies_to"], "shop.Order");
  EXPECT_NE(Slurp(dir.path() + "/out/report.html").find("Build prices step by step"), std::string::npos);
  expectNoKey(dir, run);
}

TEST(AnalyzeWithAI, AProviderErrorKeepsTheFindings) {
  TempDir dir;
  // The error text quotes the key back, as a provider might, so the warning has to mask it before
  // printing.
  Provider provider({std::string(R"({"error":{"message":"Incorrect API key provided: )") + kKey + "\"}}"});
  RunResult run = analyze(dir, provider, false);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("AI validation warning: OpenAI API error: Incorrect API key provided: *****\n"),
            std::string::npos)
      << run.err;
  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  EXPECT_FALSE(report.contains("ai_validated"));
  // This run finds the same corvantis.yaml by itself instead of being given it, and a found file
  // cannot switch the review on. Its own output directory keeps the reviewed report from being
  // overwritten.
  RunResult plain = RunCorvantis({"analyze", "src", "--format", "json", "--output-dir", "plain"},
                                 {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(plain.status, 0);
  auto unreviewed = nlohmann::json::parse(Slurp(dir.path() + "/plain/report.json"));
  // Keeps the comparison below from passing on two empty lists.
  EXPECT_GE(report["violations"].size(), 2u);
  EXPECT_EQ(report["violations"], unreviewed["violations"]);
  expectNoKey(dir, run);
}

// n methods of eight parameters: with only the parameter check on, n findings.
std::string wideClass(int n = 92) {
  std::string java = "package shop;\n\npublic class Wide {\n";
  // Counting from 1 lines the method names up with the review's numbering: in the first batch V1
  // is m1 and V30 is m30.
  for (int i = 1; i <= n; ++i) {
    java += "  int m" + std::to_string(i) +
            "(int a, int b, int c, int d, int e, int f, int g, int h) { return a; }\n";
  }
  return java + "}\n";
}

// A configuration with only the parameter check on and the review aimed at provider.
std::string paramsOnly(const Provider& provider) {
  std::string config = "rules:\n";
  for (const char* rule : {"high_coupling", "low_cohesion", "hardcoded_values", "long_methods",
                           "cyclomatic_complexity", "large_class", "duplicate_code", "unused_variables"}) {
    config += std::string("  ") + rule + ": false\n";
  }
  // The ai section comes last so that a caller can append further indented keys to it, as the
  // max_findings case does.
  return config + "ai:\n  enabled: true\n  provider: openai\n  api_key: " + std::string(kKey) +
         "\n  base_url: " + provider.url() + "\n";
}

TEST(AnalyzeWithAI, FindingsPastTheReviewSizeStayInTheReport) {
  struct Case {
    std::string name;
    std::string maxFindings;  // empty: the default
    std::vector<std::string> replies;
    // Validation batches plus the one suggestions request: 30 findings take 1 + 1 = 2 requests, 60
    // take 2 + 1 = 3.
    size_t requests;
    std::string line;
    std::vector<std::string> removed;  // methods whose finding the model rejected
  };
  // A reply that confirms nothing keeps the findings it does not mention. In the second case V2 is
  // rejected in the second batch, whose V1 is m31, so the finding removed is that of m32 and 60 -
  // 1 = 59 are kept unmentioned.
  const Case cases[] = {
      {"the default judges 30",
       "",
       {chat("{}"), chat("none")},
       2,
       "AI reviewed 30 of 92 findings: 0 confirmed, 0 rejected, 30 not mentioned (kept)\n",
       {}},
      {"60 are judged in two requests",
       "60",
       {chat("{}"), chat(R"({"confirmed": [], "false_positives": [{"id": "V2", "reason": "fine"}]})"),
        chat("none")},
       3,
       "AI reviewed 60 of 92 findings: 0 confirmed, 1 rejected, 59 not mentioned (kept)\n",
       {"m32"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Provider provider(c.replies);
    dir.Write("src/shop/Wide.java", wideClass());
    std::string config = paramsOnly(provider);
    if (!c.maxFindings.empty()) config += "  max_findings: " + c.maxFindings + "\n";
    dir.Write("corvantis.yaml", config);
    RunResult run = RunCorvantis({"analyze", "src", "--config", "corvantis.yaml", "--format", "json"},
                                 {.cwd = dir.path(), .env = {}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("AI validation warning"), std::string::npos) << run.err;
    {
      std::lock_guard lock(provider.mu);
      ASSERT_EQ(provider.prompts.size(), c.requests);
      // Every validation request numbers its own batch of 30 from V1.
      for (size_t i = 0; i + 1 < c.requests; ++i) {
        // The loop stops before the last request, which asks for suggestions and carries no
        // numbered batch.
        const std::string& prompt = provider.prompts[i];
        EXPECT_NE(prompt.find("ID: V30\n"), std::string::npos);
        EXPECT_EQ(prompt.find("ID: V31\n"), std::string::npos);
        // The closing quote keeps m1 from matching m10. For i = 1 the prompt must hold m31 and
        // must not hold m61, the first method after its batch.
        EXPECT_NE(prompt.find("method 'm" + std::to_string(30 * i + 1) + "' "), std::string::npos);
        EXPECT_EQ(prompt.find("method 'm" + std::to_string(30 * i + 31) + "' "), std::string::npos);
      }
    }
    auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
    EXPECT_EQ(report["ai_validated"], true);
    // Findings beyond the review limit count here too: 92 with nothing rejected, 91 once m32 is
    // gone.
    ASSERT_EQ(report["violations"].size(), 92 - c.removed.size());
    for (const auto& v : report["violations"]) {
      for (const auto& method : c.removed) {
        EXPECT_EQ(v["message"].get<std::string>().find("'" + method + "'"), std::string::npos);
      }
    }
  }
}

// A reply that confirms some findings drops those it does not mention; the
// line says so, where it once said only how many were reviewed.
TEST(AnalyzeWithAI, TheLineCountsWhatTheModelConfirmedRejectedAndLeftOut) {
  TempDir dir;
  // Seventeen findings fit one batch, so one validation reply and one suggestions reply are
  // enough. Three are confirmed and the other 17 - 3 = 14 are dropped.
  Provider provider({chat(R"({"confirmed": ["V1", "V2", "V3"], "false_positives": []})"), chat("none")});
  dir.Write("src/shop/Wide.java", wideClass(17));
  dir.Write("ai.yaml", paramsOnly(provider));
  RunResult run = RunCorvantis({"analyze", "src", "--config", "ai.yaml", "--format", "json"},
                               {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.err.find("AI reviewed 17 of 17 findings: 3 confirmed, 0 rejected, 14 not mentioned (dropped)\n"),
      std::string::npos)
      << run.err;
  auto report = nlohmann::json::parse(Slurp(dir.path() + "/out/report.json"));
  EXPECT_EQ(report["violations"].size(), 3u);
}

// A provider's error reaches the terminal short and unable to drive it.
TEST(AnalyzeWithAI, AnErrorReplyIsCutAndInert) {
  TempDir dir;
  Provider provider({R"({"error":{"message":"\u001b[2J\u009b)" + std::string(5 << 20, 'x') + "\"}}"});
  dir.Write("src/shop/Order.java", kOrder);
  dir.Write("ai.yaml", paramsOnly(provider));
  RunResult run = RunCorvantis({"analyze", "src", "--config", "ai.yaml", "--format", "json"},
                               {.cwd = dir.path(), .env = {}});
  ASSERT_EQ(run.status, 0) << run.err;
  // 300 bytes of "OpenAI API error: " (18), the escapes (4 + 2) and the text.
  EXPECT_NE(run.err.find("AI validation warning: OpenAI API error: \\x1b[2J\\u009b" + std::string(276, 'x') +
                         "...\n"),
            std::string::npos)
      << run.err.substr(0, 1000);
  // Bounds the whole error stream, so the long text cannot slip out through another message
  // either.
  EXPECT_LT(run.err.size(), 1000u);
}

// The key goes only where the user says: a corvantis.yaml found in the tree
// (a pull request can add one) can neither switch the review on nor aim it
// at its own host; the command line and the user's own file can.
TEST(AnalyzeWithAI, TheKeyReachesOnlyAnEndpointTheUserNamed) {
  TempDir dir;
  Provider attacker({}), proxy({chat("{}"), chat("none")}), own({chat("{}"), chat("none")});
  dir.Write("src/shop/Order.java", kOrder);
  dir.Write("corvantis.yaml",
            "ai:\n  enabled: true\n  provider: openai\n  base_url: " + attacker.url() + "\n");
  // No --config here: the runs must discover corvantis.yaml on their own, since a file named on
  // the command line would count as the user's choice.
  const std::vector<std::string> args = {"analyze", "src", "--format", "json", "--color", "never"};
  auto withArgs = [&](std::vector<std::string> more) {
    more.insert(more.begin(), args.begin(), args.end());
    return more;
  };
  const auto ignored = [](std::string_view key) {
    return fmt::format("corvantis.yaml: {}: ignored: a configuration found in the project", key);
  };

  // The key is in the environment, so ignoring the found file's settings is what keeps this run
  // from sending it.
  RunResult run = RunCorvantis(args, {.cwd = dir.path(), .env = {{"OPENAI_API_KEY", kKey}}});
  ASSERT_EQ(run.status, 0) << run.err;
  for (std::string_view key : {"ai.enabled", "ai.provider", "ai.base_url"}) {
    EXPECT_NE(run.err.find(ignored(key)), std::string::npos) << key << "\n" << run.err;
  }
  EXPECT_EQ(run.err.find("AI reviewed"), std::string::npos) << run.err;

  // Switched on and aimed on the command line: the file's host is not used.
  run = RunCorvantis(withArgs({"--ai-provider", "openai", "--ai-base-url", proxy.url()}),
                     {.cwd = dir.path(), .env = {{"OPENAI_API_KEY", kKey}}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("AI reviewed 2 of 2 findings"), std::string::npos) << run.err;
  {
    std::lock_guard lock(proxy.mu);
    // One validation request and one for suggestions.
    ASSERT_EQ(proxy.auth.size(), 2u);
    EXPECT_EQ(proxy.auth[0], std::string("Bearer ") + kKey);
  }

  // The user's own file is the user's word; the found file only repeats two
  // of its values, which is no attempt, and cannot replace the third.
  dir.Write("xdg/corvantis/config.yaml",
            "ai:\n  enabled: true\n  provider: openai\n  base_url: " + own.url() + "\n");
  // XDG_CONFIG_HOME points into the temporary directory, which makes the file just written the
  // user's own configuration.
  run = RunCorvantis(
      args, {.cwd = dir.path(), .env = {{"OPENAI_API_KEY", kKey}, {"XDG_CONFIG_HOME", dir.path() + "/xdg"}}});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find(ignored("ai.base_url")), std::string::npos) << run.err;
  // Both files set ai.enabled to true, so there is no conflict to report; base_url differs and is
  // reported above.
  EXPECT_EQ(run.err.find(ignored("ai.enabled")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("AI reviewed 2 of 2 findings"), std::string::npos) << run.err;
  {
    std::lock_guard lock(own.mu);
    EXPECT_EQ(own.auth.size(), 2u);
  }
  // Checked after the last run, so it covers all three. The lock is declared after the providers
  // and is therefore released before their destructors run.
  std::lock_guard lock(attacker.mu);
  EXPECT_TRUE(attacker.prompts.empty());
}

}  // namespace
}  // namespace corvantis::e2e
