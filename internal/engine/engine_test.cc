/*
 * Runs the engine on small Java sources written to a temporary directory and checks the units,
 * findings, statistics, errors and progress calls that come back. Most tests start with every rule
 * off and switch on the one they need, so the expected number of findings can be exact. The worker
 * hook, which runs before a file is read, is used to measure overlap, to force different
 * completion orders and to change a file in the middle of a run. The AI tests queue canned replies
 * on a local server and then look at both the requests it received and the result.
 */
#include "internal/engine/engine.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include <nlohmann/json.hpp>

#include "internal/ai/test_server.h"

namespace corvantis::engine {
namespace {

namespace fs = std::filesystem;

// A temporary directory tree that lasts as long as the object; paths returned by write name
// nothing once it is destroyed.
class Dir {
 public:
  Dir() {
    // mkdtemp writes the chosen name over the X characters, so the template must be a writable
    // array and not a string literal.
    char tmpl[] = "/tmp/engine_test_XXXXXX";
    root_ = ::mkdtemp(tmpl);
  }
  ~Dir() { fs::remove_all(root_); }
  std::string write(const std::string& rel, const std::string& text) const {
    fs::path p = fs::path(root_) / rel;
    fs::create_directories(p.parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the engine.
    std::ofstream(p) << text;
    return p.string();
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Turns off the rules only; thresholds and filters keep their defaults, so a test that needs a low
// limit must still set it.
config::Config quiet() {
  config::Config c;
  c.Rules = config::Rules::None();
  return c;
}

// A comparable rendering of everything a report reads from a result.
std::string render(const Result& r) {
  // Units, findings, relations and errors are written in the order they are stored, so two results
  // that hold the same items in a different order do not compare equal.
  std::string s;
  for (const auto& u : r.Project->Units) s += "unit " + u->File + "\n";
  // The file is included because two files may declare the same name; it shows which declaration
  // the index kept.
  for (const auto& [name, type] : r.Project->TypeIndex) s += "type " + name + " " + type->File + "\n";
  for (const auto& v : r.Analysis.Violations) {
    s += "finding " + v.File + ":" + std::to_string(v.Line) + " " + v.Class + " " +
         std::string(ToString(v.Type)) + " " + v.Message + "\n";
  }
  for (const auto& [name, st] : r.Analysis.ClassStats)
    s += "stats " + name + " " + std::to_string(st.Violations) + "\n";
  for (const auto& rel : r.Project->Relations)
    s += "rel " + rel.From + " " + std::string(ToString(rel.Kind)) + " " + rel.To + "\n";
  for (const auto& e : r.Errors) {
    s += "error " + e.File;
    for (const auto& m : e.Errors) s += " | " + m;
    s += "\n";
  }
  return s;
}

TEST(Engine, EmptyInput) {
  config::Config cfg;
  cfg.AI.Enabled = true;  // nothing to review, so no provider is asked
  ::testing::internal::CaptureStderr();
  // With no files workerCount gives min(n, 0) = 0 workers, and the whole-project steps still run,
  // on an empty project.
  Result r = New(cfg).AnalyzeFiles({});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(r.Project, nullptr);
  EXPECT_TRUE(r.Project->Units.empty());
  EXPECT_TRUE(r.Project->TypeIndex.empty());
  EXPECT_TRUE(r.Analysis.Violations.empty());
  EXPECT_TRUE(r.Project->Relations.empty());
  EXPECT_TRUE(r.Errors.empty());
}

TEST(Engine, FileErrors) {
  Dir d;
  std::string good = d.write("p/Good.java", "package p;\nclass Good {}\n");
  std::string bad = d.write("p/Bad.java", "package p\nclass Bad {}\n");
  std::string missing = d.root() + "/p/Missing.java";
  std::string dir = d.root() + "/p";  // a directory given as a file cannot be read either
  config::Config cfg = quiet();
  // The failing paths stand on both sides of the file that parses cleanly, so the checks below
  // show that units and errors each keep the input order with the other files left out.
  Result r = New(cfg).AnalyzeFiles({missing, bad, good, dir});

  // Unreadable files give no unit; a file with syntax errors gives both.
  ASSERT_EQ(r.Project->Units.size(), 2u);
  EXPECT_EQ(r.Project->Units[0]->File, bad);
  EXPECT_EQ(r.Project->Units[1]->File, good);
  // The package name is kept although its semicolon is missing, so the type is indexed under p.Bad
  // and not under Bad.
  EXPECT_EQ(r.Project->TypeIndex.count("p.Bad"), 1u);
  ASSERT_EQ(r.Errors.size(), 3u);
  EXPECT_EQ(r.Errors[0].File, missing);
  ASSERT_EQ(r.Errors[0].Errors.size(), 1u);
  EXPECT_TRUE(r.Errors[0].Errors[0].starts_with("open " + missing + ": ")) << r.Errors[0].Errors[0];
  EXPECT_EQ(r.Errors[1].File, bad);
  EXPECT_EQ(r.Errors[1].Errors, std::vector<std::string>{"expected ;, got class (class) at line 2"});
  EXPECT_EQ(r.Errors[2].File, dir);
  ASSERT_EQ(r.Errors[2].Errors.size(), 1u);
  EXPECT_NE(r.Errors[2].Errors[0].find(dir + ": "), std::string::npos) << r.Errors[2].Errors[0];
}

TEST(Engine, AnalyzeDirFollowsFilters) {
  Dir d;
  d.write("src/p/A.java", "package p;\nclass A {}\n");
  d.write("src/p/ATest.java", "package p;\nclass ATest {}\n");
  d.write("src/build/B.java", "class B {}\n");
  config::Config cfg = quiet();
  auto r = New(cfg).AnalyzeDir(d.root() + "/src");
  ASSERT_TRUE(r.has_value());
  // The default filters leave out both ATest.java and the build directory, so one of the three
  // files remains.
  ASSERT_EQ(r->Project->Units.size(), 1u);
  EXPECT_EQ(r->Project->Units[0]->File, d.root() + "/src/p/A.java");

  // A root that does not exist is not an error of the call: the result has a value and simply
  // holds no units.
  auto missing = New(cfg).AnalyzeDir(d.root() + "/nope");
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->Project->Units.empty());
}

TEST(Engine, AtMostSixteenFilesInFlight) {
  Dir d;
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i)
    files.push_back(d.write("F" + std::to_string(i) + ".java", "class F" + std::to_string(i) + " {}\n"));
  std::atomic<int> now{0}, peak{0};
  config::Config cfg = quiet();
  Engine e = New(cfg);
  // More than the engine allows: workerCount clamps 64 to kMaxInFlight before it takes the smaller
  // of that and the 40 files.
  e.SetWorkers(64);
  e.SetWorkerHook([&](const std::string&) {
    int n = ++now;
    // Raises peak to n without a lock. A failed exchange reloads p with the current peak, so the
    // loop ends when n is stored or another worker has already recorded at least as much.
    for (int p = peak.load(); n > p && !peak.compare_exchange_weak(p, n);) {
    }
    // Holds the worker inside the counted stretch so that others overlap with it; without the
    // pause the peak might never reach the 2 expected below.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    --now;
  });
  Result r = e.AnalyzeFiles(files);
  EXPECT_EQ(r.Project->Units.size(), 40u);
  EXPECT_LE(peak.load(), kMaxInFlight);
  EXPECT_GE(peak.load(), 2);
}

// The same input gives the same result whichever worker finishes first.
TEST(Engine, ProgressCountsEveryFileOnceInOrder) {
  Dir d;
  std::vector<std::string> files;
  for (int i = 0; i < 25; ++i) files.push_back(d.write("P" + std::to_string(i) + ".java", "class P {}\n"));
  // write creates an empty Gone.java, but the suffix is added to the path it returns, so the
  // listed file does not exist.
  files.push_back(d.write("Gone.java", "") + ".missing");  // an unreadable file counts as done too
  config::Config cfg = quiet();
  Engine e = New(cfg);
  e.SetWorkers(4);
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<size_t> seen;
  e.SetProgress([&](size_t done, size_t total) {
    EXPECT_EQ(total, files.size());
    EXPECT_EQ(std::this_thread::get_id(), caller);  // drawn from one thread, never two at once
    // No lock is needed, since the callback runs on the calling thread and not on the workers.
    seen.push_back(done);
  });
  e.AnalyzeFiles(files);
  ASSERT_EQ(seen.size(), files.size());
  // The collector passes i + 1 after joining file i, so the 26 files must give 1, 2 and so on up
  // to 26.
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i + 1);
}

TEST(Engine, DeterministicWhateverTheCompletionOrder) {
  Dir d;
  std::vector<std::string> files;
  for (int i = 0; i < 24; ++i) {
    std::string pkg = "p" + std::to_string(i % 3);
    std::string body = "package " + pkg + ";\nimport java.util.List;\nclass C" + std::to_string(i) +
                       " extends Base {\n  private List<Item> items;\n  void m(int a, int b, int c) {\n"
                       "    int unused = 42;\n    if (a > 1) { a = 2; }\n  }\n}\n";
    // Files 0, 7, 14 and 21 lack the semicolon after the package name and give one error entry
    // each.
    if (i % 7 == 0) body = "package " + pkg + "\nclass Broken" + std::to_string(i) + " {}\n";
    files.push_back(d.write(pkg + "/C" + std::to_string(i) + ".java", body));
  }
  // Two files declare p.Same: the one later in the list wins the index.
  files.push_back(d.write("a/Same.java", "package p;\nclass Same { void first() {} }\n"));
  files.push_back(d.write("b/Same.java", "package p;\nclass Same { void second() {} }\n"));
  files.push_back(d.root() + "/gone.java");

  config::Config cfg;
  // The limits are low enough for the generated classes to break them: m takes three parameters
  // against 2 allowed, and the class bodies repeat from file to file.
  cfg.Thresholds.Set(model::Threshold::MaxParams, 2);
  cfg.Thresholds.Set(model::Threshold::MinDuplicateLines, 3);
  auto run = [&](bool reverse) {
    Engine e = New(cfg);
    e.SetWorkers(8);
    // Early files sleep longest in one run, late files in the other.
    e.SetWorkerHook([&](const std::string& f) {
      size_t i = static_cast<size_t>(std::find(files.begin(), files.end(), f) - files.begin());
      // With 27 files the reversed run delays file 0 by 27 * 200 = 5400 microseconds and the last
      // by 200; the other run delays file 0 by nothing and the last by 5200.
      size_t rank = reverse ? files.size() - i : i;
      std::this_thread::sleep_for(std::chrono::microseconds(200 * rank));
    });
    return e.AnalyzeFiles(files);
  };
  Result first = run(true);
  Result second = run(false);
  EXPECT_EQ(render(first), render(second));
  ASSERT_EQ(first.Project->TypeIndex.count("p.Same"), 1u);
  EXPECT_EQ(first.Project->TypeIndex.at("p.Same")->File, files[files.size() - 2]);
  // The four broken files and the missing one; the first and last entries checked below are also
  // the first and last files of the list.
  ASSERT_EQ(first.Errors.size(), 5u);
  EXPECT_EQ(first.Errors.front().File, files[0]);
  EXPECT_EQ(first.Errors.back().File, files.back());
  // Guards the comparison above, which would prove little about findings if both runs had none.
  EXPECT_FALSE(first.Analysis.Violations.empty());
}

TEST(Engine, ChecksNestedTypesOnTheWorkers) {
  Dir d;
  std::string f = d.write("O.java",
                          "class O {\n"
                          "  static class I {\n"
                          "    void m() { String x = name(); System.out.println(x); }\n"
                          "    class J {\n"
                          "      void n() {\n"
                          "        Item used = make();\n"
                          "        use(used);\n"
                          "        Item left = make();\n"
                          "      }\n"
                          "    }\n"
                          "  }\n"
                          "}\n");
  config::Config cfg = quiet();
  cfg.Rules[model::Check::UnusedVariable] = true;
  Result r = New(cfg).AnalyzeFiles({f});
  ASSERT_EQ(r.Analysis.Violations.size(), 1u);
  EXPECT_EQ(r.Analysis.Violations[0].Class, "O.I.J");
  EXPECT_EQ(r.Analysis.Violations[0].Line, 8);
  EXPECT_EQ(r.Analysis.ClassStats.at("O.I.J").Violations, 1);
  EXPECT_EQ(r.Analysis.ClassStats.at("O.I").Violations, 0);
  // The bodies served the checks and are gone; the declarations stay.
  const ast::TypeDecl& i = *r.Project->Units[0]->Types[0]->InnerTypes[0];
  EXPECT_EQ(i.Methods[0].Name, "m");
  EXPECT_EQ(i.Methods[0].Body, nullptr);
}

TEST(Engine, ClassCountsSpanFilesInOrder) {
  Dir d;
  const std::string body = "class Twice {\n  void m() {\n    Item left = make();\n  }\n}\n";
  std::string x = d.write("x/Twice.java", body);
  std::string y = d.write("y/Twice.java", "\n" + body);
  config::Config cfg = quiet();
  cfg.Rules[model::Check::UnusedVariable] = true;
  Result r = New(cfg).AnalyzeFiles({x, y});
  ASSERT_EQ(r.Analysis.Violations.size(), 2u);
  EXPECT_EQ(r.Analysis.Violations[0].File, x);
  EXPECT_EQ(r.Analysis.Violations[1].File, y);
  // The later declaration's statistics, with the findings of both.
  EXPECT_EQ(r.Analysis.ClassStats.at("Twice").File, y);
  // joinAnalysis keeps a running count per class name: 1 after x, 2 after y. The statistics of y
  // then replace those of x and carry the 2.
  EXPECT_EQ(r.Analysis.ClassStats.at("Twice").Violations, 2);
}

TEST(Engine, ParseOnlyRunsNoCheck) {
  Dir d;
  std::string good = d.write("A.java", "class A {\n  void m() {\n    Item a = make();\n  }\n}\n");
  std::string bad = d.write("B.java", "class B { void m( }");
  // The rules stay on so that the empty findings and statistics below can only come from the
  // parse-only setting.
  config::Config cfg;  // every check on
  Engine eng = New(cfg);
  eng.SetParseOnly(true);
  Result r = eng.AnalyzeFiles({good, bad});
  EXPECT_EQ(r.Project->Units.size(), 2u);
  // The type index is filled as units are joined, so it is complete even here, and the broken B is
  // in it.
  EXPECT_EQ(r.Project->TypeIndex.size(), 2u);
  ASSERT_EQ(r.Errors.size(), 1u);
  EXPECT_EQ(r.Errors[0].File, bad);
  EXPECT_TRUE(r.Analysis.Violations.empty());
  EXPECT_TRUE(r.Analysis.ClassStats.empty());
  EXPECT_TRUE(r.Project->Relations.empty());
}

TEST(Engine, LinesEndedByCarriageReturnsAloneCount) {
  Dir d;
  std::string f = d.write("Old.java", "class Old {\r\r  void m() {\r    Item kept = make();\r  }\r}\r");
  config::Config cfg = quiet();
  cfg.Rules[model::Check::UnusedVariable] = true;
  Result r = New(cfg).AnalyzeFiles({f});
  ASSERT_EQ(r.Analysis.Violations.size(), 1u);
  EXPECT_EQ(r.Analysis.Violations[0].Line, 4);
}

TEST(Engine, DuplicateBlocksAcrossFiles) {
  Dir d;
  std::string block =
      "  void copy() {\n    int a = 1;\n    int b = a + 1;\n    int c = b + 1;\n    int e = c + 1;\n"
      "    int f = e + 1;\n    System.out.println(f);\n  }\n";
  std::string x = d.write("X.java", "class X {\n" + block + "}\n");
  std::string y = d.write("Y.java", "class Y {\n  int pad;\n" + block + "}\n");
  config::Config cfg = quiet();
  cfg.Rules[model::Check::DuplicateCode] = true;
  Result on = New(cfg).AnalyzeFiles({x, y});
  ASSERT_FALSE(on.Analysis.Violations.empty());
  // Duplicate findings are appended after those of the single files, so the last finding is a
  // duplicate whichever other rules are on.
  const auto& found = on.Analysis.Violations.back();
  EXPECT_EQ(ToString(found.Type), "Pure Fabrication");
  // The snippet is read back from the file, as the engine decoded it.
  const std::string& snippet = found.Details.at("duplicate_snippet");
  EXPECT_TRUE(snippet.starts_with("  void copy() {\n    int a = 1;")) << snippet;
  cfg.Rules[model::Check::DuplicateCode] = false;
  Result off = New(cfg).AnalyzeFiles({x, y});
  EXPECT_TRUE(off.Analysis.Violations.empty());
}

TEST(Engine, AIFailureKeepsFindings) {
  // The run must find no key, so the variables are removed from the whole process and stay unset
  // for the tests that follow.
  for (const char* v : {"AI_API_KEY", "OPENAI_API_KEY", "GROQ_API_KEY", "ANTHROPIC_API_KEY", "GEMINI_API_KEY",
                        "DEEPSEEK_API_KEY"}) {
    ::unsetenv(v);
  }
  Dir d;
  std::string f = d.write("P.java", "class P {\n  void m(int a, int b) {}\n}\n");
  config::Config cfg = quiet();
  cfg.Rules[model::Check::LongParams] = true;
  // m has two parameters against 1 allowed, which gives the finding the test needs: with none, the
  // review would return before it asked for a provider.
  cfg.Thresholds.Set(model::Threshold::MaxParams, 1);
  cfg.AI.Enabled = true;
  cfg.AI.Provider = "openai";
  ::testing::internal::CaptureStderr();
  Result r = New(cfg).AnalyzeFiles({f});
  // The library only reports; the command layer decides what to print.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(r.AIWarning.starts_with("API key not provided")) << r.AIWarning;
  EXPECT_EQ(r.Analysis.Violations.size(), 1u);
  EXPECT_FALSE(r.Analysis.AI.Validated);
}

// The provider's verdict replaces the findings and the per-class counts.
TEST(Engine, AIStepKeepsConfirmedFindings) {
  ai::testing::ProviderServer server;
  auto chat = [](const std::string& content) {
    // The extra pair of braces makes choices an array holding one object, so the content is found
    // at choices[0].message.content.
    return nlohmann::json{{"choices", {{{"message", {{"content", content}}}}}}}.dump();
  };
  // The first reply answers the review and the second the request for suggestions, so their order
  // matters. V2 is Q's finding because p is listed first; V1 is not named in either list and is
  // still dropped. The code fence around the JSON has to be accepted too.
  server.reply(chat("```json\n{\"confirmed\": [\"V2\"], \"false_positives\": []}\n```"));
  server.reply(chat(
      R"({"suggestions": [{"pattern": "Facade", "applies_to": "Q", "description": "d", "rationale": "r"}]})"));
  Dir d;
  std::string p = d.write("P.java", "class P {\n  void m(int a, int b) {}\n}\n");
  std::string q = d.write("Q.java", "class Q {\n  void m(int a, int b) {}\n}\n");
  config::Config cfg = quiet();
  cfg.Rules[model::Check::LongParams] = true;
  cfg.Thresholds.Set(model::Threshold::MaxParams, 1);
  cfg.AI = config::AIConfig{true, "openai", "gpt-test", "sk-test", server.url()};
  // P changes on disk once it has been read: the excerpt must quote what was
  // analysed, not a second read of the disk.
  Engine engine = New(cfg);
  // With a single worker, p has been read and parsed before the hook sees q. With more, the
  // overwrite could come before p is read.
  engine.SetWorkers(1);
  engine.SetWorkerHook([&](const std::string& file) {
    if (file == q) std::ofstream(p) << "changed on disk\n";
  });
  ::testing::internal::CaptureStderr();
  Result r = engine.AnalyzeFiles({p, q});
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(server.received().size(), 2u);
  EXPECT_NE(server.received()[0].body.find("void m(int a, int b)"), std::string::npos);
  EXPECT_EQ(server.received()[0].body.find("changed on disk"), std::string::npos);
  ASSERT_EQ(r.Analysis.Violations.size(), 1u);
  EXPECT_EQ(r.Analysis.Violations[0].Class, "Q");
  EXPECT_TRUE(r.Analysis.AI.Validated);
  // Both findings were judged, the dropped one included, so this is 2 although one remains.
  EXPECT_EQ(r.AIReviewed, 2u);
  EXPECT_EQ(r.AIFindings, 2u);
  EXPECT_NE(r.Analysis.AI.Model.find("gpt-test"), std::string::npos) << r.Analysis.AI.Model;
  EXPECT_EQ(r.Analysis.ClassStats.at("P").Violations, 0);
  EXPECT_EQ(r.Analysis.ClassStats.at("Q").Violations, 1);
  ASSERT_EQ(r.Analysis.AI.PatternSuggestions.size(), 1u);
  EXPECT_EQ(r.Analysis.AI.PatternSuggestions[0].Pattern, "Facade");
  EXPECT_EQ(r.Analysis.AI.PatternSuggestions[0].Applies, "Q");
  EXPECT_EQ(r.Analysis.AI.PatternSuggestions[0].Description, "d");
  EXPECT_EQ(r.Analysis.AI.PatternSuggestions[0].Rationale, "r");
}

// Only a rejection removes a finding: what the model never judged stays, and
// a review that fails leaves every finding as it was.
TEST(Engine, AIReviewKeepsWhatItDidNotJudge) {
  auto chat = [](const std::string& content) {
    return nlohmann::json{{"choices", {{{"message", {{"content", content}}}}}}}.dump();
  };
  struct Case {
    std::string name;
    int64_t maxFindings;
    std::string reply;
    std::string want;  // the classes of the findings kept
    size_t reviewed;
    // Left empty by the case that succeeds; the checks below use an empty warning as the sign that
    // the review ran.
    std::string warning = "";
  };
  // 16 << 20 is 16777216, so the content alone is one byte over 16 MiB before the JSON around it
  // is added.
  const std::string huge = chat(std::string((size_t{16} << 20) + 1, 'a'));
  const Case cases[] = {
      {"the one judged is rejected, the other stays", 1,
       chat(R"({"false_positives": [{"id": "V1", "reason": "r"}]})"), "Q", 1},
      {"a reply over the size bound", 30, huge, "P,Q", 0, "response body larger than 16 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ai::testing::ProviderServer server;
    server.reply(c.reply);
    Dir d;
    std::string p = d.write("P.java", "class P {\n  void m(int a, int b) {}\n}\n");
    std::string q = d.write("Q.java", "class Q {\n  void m(int a, int b) {}\n}\n");
    config::Config cfg = quiet();
    cfg.Rules[model::Check::LongParams] = true;
    cfg.Thresholds.Set(model::Threshold::MaxParams, 1);
    // The last value limits how many findings are judged. At 1 only V1, P's finding, is judged and
    // rejected, while Q's stays because the model never saw it.
    cfg.AI = config::AIConfig{true, "openai", "gpt-test", "sk-test", server.url(), c.maxFindings};
    Result r = New(cfg).AnalyzeFiles({p, q});
    std::string classes;
    for (const auto& v : r.Analysis.Violations) classes += (classes.empty() ? "" : ",") + v.Class;
    EXPECT_EQ(classes, c.want);
    EXPECT_EQ(r.AIWarning, c.warning);
    EXPECT_EQ(r.AIReviewed, c.reviewed);
    // AIFindings is set only after a review succeeds, so the failed case leaves it at 0 although
    // two findings exist.
    EXPECT_EQ(r.AIFindings, c.warning.empty() ? 2u : 0u);
    EXPECT_EQ(r.Analysis.AI.Validated, c.warning.empty());
    // Neither case leads to a second request, unlike the test above, where the suggestions were
    // asked for as well.
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_EQ(r.Analysis.ClassStats.at("P").Violations, c.want.find('P') == std::string::npos ? 0 : 1);
    EXPECT_EQ(r.Analysis.ClassStats.at("Q").Violations, 1);
  }
}

}  // namespace
}  // namespace corvantis::engine
