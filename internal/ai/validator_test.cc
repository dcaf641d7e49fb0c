/*
 * Checks the review in layers: first the small parsers, then the source excerpt and its budget,
 * then whole runs of Validate against a server that gives out queued replies. Projects and source
 * texts are built in memory, and only the two expected prompts are read from the test data
 * directory. A finding's message doubles as its identity, so most expectations are a joined list
 * of the messages that survived. The validator borrows its client, project and texts, so the tests
 * declare these before it and keep them in scope while it is used.
 */
#include "internal/ai/validator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "internal/ai/test_server.h"
#include "internal/base/fs.h"

namespace corvantis::ai {
namespace {

using testing::ProviderServer;
using testing::Reply;
namespace fs = std::filesystem;

// The type and severity must be names the model's parsers accept, because their results are
// unwrapped on the spot. File is the same made-up "F.java" for every finding and matches no unit
// below, so the excerpt tests can pass only if findings are tied to files through Class.
model::Violation violation(std::string cls, std::string_view type, std::string message,
                           std::string method = "", std::string_view severity = "warning") {
  model::Violation v;
  v.File = "F.java";
  v.Line = 3;
  v.Class = std::move(cls);
  v.Type = model::ParseViolationType(type).value();
  v.Message = std::move(message);
  v.Method = std::move(method);
  v.Severity = model::ParseSeverity(severity).value();
  return v;
}

// Messages count from m1, so within the first batch message mK belongs to ID VK. In a later batch
// the two differ by the batches before it.
std::vector<model::Violation> numbered(int n) {
  std::vector<model::Violation> out;
  for (int i = 1; i <= n; ++i) out.push_back(violation("C", "Low Coupling", "m" + std::to_string(i)));
  return out;
}

// An empty list gives "", which is how the tables write that nothing was kept.
std::string messages(const std::vector<model::Violation>& vs) {
  std::string out;
  for (const auto& v : vs) out += (out.empty() ? "" : ",") + v.Message;
  return out;
}

// The analysed texts of a made-up project, by file name.
struct Sources {
  // Nothing reaches the disk. The returned full path is the key of the text, and the unit must
  // carry exactly this string as its File or its text will not be found.
  std::string write(const std::string& rel, const std::string& content) {
    std::string file = (path / rel).string();
    texts[file] = content;
    return file;
  }
  fs::path path = "/src";
  SourceTexts texts;
};

// Lives at namespace scope because the validator keeps a reference to its sources: an empty map
// passed as a temporary would be gone before the first call.
const SourceTexts kNoSources;

// Adds top-level types only; a test that needs nested ones builds its unit by hand. The unit is
// complete before it is moved into the project, which owns it from then on.
void addUnit(ast::Project& project, const std::string& file, const std::string& package,
             const std::vector<std::string>& types) {
  auto unit = std::make_unique<ast::CompilationUnit>();
  unit->File = file;
  unit->Package = package;
  for (const auto& name : types) {
    auto type = std::make_unique<ast::TypeDecl>();
    type->Name = name;
    unit->Types.push_back(std::move(type));
  }
  project.AddUnit(std::move(unit));
}

// The caller must keep the returned pointer alive as long as any validator built on it. Tests that
// only parse replies or build prompts leave baseURL empty, since they send no request.
std::unique_ptr<Client> client(const std::string& provider, const std::string& baseURL = "") {
  config::AIConfig c;
  c.Enabled = true;
  c.Provider = provider;
  c.APIKey = "test-key";
  c.BaseURL = baseURL;
  return std::move(NewClient(c).value());
}

// An unreadable file yields "<missing>", so the comparison fails with a visible marker instead of
// an unwrapped error.
std::string testdata(const std::string& name) {
  return base::ReadFile(std::string(CORVANTIS_TESTDATA) + "/" + name).value_or("<missing>");
}

// The user prompt a chat-completions request carried.
std::string userPrompt(const testing::Recorded& request) {
  return nlohmann::json::parse(request.body)["messages"][1]["content"].get<std::string>();
}

// An upper-case V is taken off first and then a lower-case v, which is why "Vv7" gives 6 while
// "vV3" names nothing. Digits are read up to the first other character, so "V12a" is 12 and gives
// 11, but a space or sign before them makes the ID void. "V0" would be position -1, the same value
// as no ID. A number too large for the type stops at its maximum, a position past the end of any
// batch.
TEST(ParseViolationID, Table) {
  const std::pair<std::string, int64_t> cases[] = {
      {"V1", 0},    {"V3", 2},
      {"v3", 2},    {"3", 2},
      {"V12a", 11}, {"Vv7", 6},
      {"", -1},     {"V", -1},
      {" V3", -1},  {"V 3", -1},
      {"V-3", -1},  {"vV3", -1},
      {"V0", -1},   {"V99999999999999999999999", std::numeric_limits<int64_t>::max()},
  };
  for (const auto& [id, want] : cases) EXPECT_EQ(parseViolationID(id), want) << id;
}

// Parsing is all or nothing: one value of the wrong type, such as a numeric ID among the false
// positives, voids the whole reply, including its valid confirmations, and every finding is kept.
TEST(ParseValidationResponse, Table) {
  Sources dir;
  ast::Project project;
  auto c = client("gpt");
  Validator validator(*c, project, dir.texts, "", {});
  const auto sent = numbered(3);
  // want: the messages of the kept violations; said: the verdicts counted,
  // confirmed, rejected, not mentioned and of those kept.
  struct Case {
    std::string reply, want, said;
  };
  // In the second row V1 and V2 are confirmed but V2 is also rejected; rejection wins, so the
  // counts are 1 confirmed, 1 rejected and 1 unmentioned, and V3 is dropped because something was
  // confirmed. An unknown ID such as V99 does not count as a confirmation, so with nothing else
  // confirmed the unmentioned findings stay. A null entry is skipped without voiding the reply.
  // Where the last "}" comes before the first "{" there is no JSON text to read.
  const Case cases[] = {
      {"```json\n{\"confirmed\": [\"V2\"], \"false_positives\": []}\n```", "m2", "1 0 2 0"},
      {"Here:\n```json\n{\"confirmed\": [\"V1\",\"V2\"], \"false_positives\": [{\"id\": \"V2\", "
       "\"reason\": \"dto\"}]}\n```\nbye",
       "m1", "1 1 1 0"},
      {"{\"confirmed\": [], \"false_positives\": []}", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [\"V99\"], \"false_positives\": []}", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [\"V99\"], \"false_positives\": "
       "[{\"id\":\"V1\"},{\"id\":\"v2\"},{\"id\":\"3\"}]}",
       "", "0 3 0 0"},
      {"{\"false_positives\": [{\"id\": \"V1\", \"reason\": \"r\"}]}", "m2,m3", "0 1 2 2"},
      {"All three look like real problems to me.", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [1, 2], \"false_positives\": []}", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": \"V1\"}", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [\"V1\"], \"false_positives\": [{\"id\": 2}]}", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [\"V1\"], \"false_positives\": {\"id\": \"V2\"}}", "m1,m2,m3", "0 0 3 3"},
      {"[\"V1\"]", "m1,m2,m3", "0 0 3 3"},
      {"{\"confirmed\": [\"V1\"] trailing", "m1,m2,m3", "0 0 3 3"},
      {"} {\"confirmed\": [\"V1\"]", "m1,m2,m3", "0 0 3 3"},
      // Fence opened in capitals: the brace rule takes the object instead.
      {"```JSON\n{\"confirmed\": [\"V3\"]}\n```", "m3", "1 0 2 0"},
      // The fence wins over braces elsewhere in the reply.
      {"{\"confirmed\": [\"V1\"]} but finally ```json {\"confirmed\": [\"V2\"]} ```", "m2", "1 0 2 0"},
      {"{\"confirmed\": [\"V1\", null, \"V3\"], \"extra\": 5}", "m1,m3", "2 0 1 0"},
      {"```json\n{\"confirmed\": [\"V2\"]}\n```\n```json\n{\"confirmed\": [\"V3\"]}\n```", "m2", "1 0 2 0"},
  };
  for (const auto& [reply, want, said] : cases) {
    Verdicts verdicts{9, 9, 9, 9};  // added to, not replaced
    EXPECT_EQ(messages(validator.parseValidationResponse(reply, sent, &verdicts)), want) << reply;
    // The counts are unsigned, so if the parser assigned instead of adding, 1 - 9 would wrap to a
    // huge number and the strings could not match.
    EXPECT_EQ(fmt::format("{} {} {} {}", verdicts.Confirmed - 9, verdicts.Rejected - 9,
                          verdicts.Unmentioned - 9, verdicts.UnmentionedKept - 9),
              said)
        << reply;
  }
}

// Pattern names are passed through unchecked, so "Monad" and "Visitor Pattern" both survive.
// Missing keys leave their fields empty, while a wrong type anywhere yields no suggestions at all.
TEST(ParsePatternResponse, Table) {
  ast::Project project;
  auto c = client("gpt");
  Validator validator(*c, project, kNoSources, "", {});
  // Prints all four fields between bars, so an empty field still shows and a value landing in the
  // wrong field is noticed.
  auto show = [&](const std::string& reply) {
    std::string out;
    for (const auto& s : validator.parsePatternResponse(reply)) {
      out += "[" + s.Pattern + "|" + s.Applies + "|" + s.Description + "|" + s.Rationale + "]";
    }
    return out;
  };
  const std::pair<std::string, std::string> cases[] = {
      {"```json\n{\"suggestions\": [{\"pattern\": \"Strategy\", \"applies_to\": \"A, B\", "
       "\"description\": \"d\", \"rationale\": \"CBO=12\"}]}\n```",
       "[Strategy|A, B|d|CBO=12]"},
      {"Try {\"suggestions\": [{\"pattern\": \"Visitor Pattern\"}, {\"pattern\": \"Monad\", "
       "\"rationale\": \"r\"}]} ok",
       "[Visitor Pattern|||][Monad|||r]"},
      {"{\"suggestions\": {\"pattern\": \"Facade\"}}", ""},
      {"{\"suggestions\": [{\"pattern\": 3}]}", ""},
      {"{\"suggestions\": [\"Facade\"]}", ""},
      {"{\"patterns\": [{\"pattern\": \"Facade\"}]}", ""},
      {"No patterns needed.", ""},
      {"```json\nnot json\n```", ""},
  };
  for (const auto& [reply, want] : cases) EXPECT_EQ(show(reply), want) << reply;

  // Eight identical entries come back as eight: the parser neither merges duplicates nor cuts the
  // list at this length.
  std::string eight = "{\"suggestions\": [";
  for (int i = 0; i < 8; ++i) eight += std::string(i ? "," : "") + "{\"pattern\": \"Proxy\"}";
  EXPECT_EQ(validator.parsePatternResponse(eight + "]}").size(), 8u);
}

// The double nearest to 0.29 lies just below it, so truncation gives "0.28"; the one nearest to
// 0.05 lies just above and stays "0.05". Rounding would turn 0.999 into "1.00".
TEST(FormatFloat, TruncatesToTwoDecimals) {
  const std::pair<double, std::string> cases[] = {
      {0, "0.00"},    {0.5, "0.50"},  {0.756, "0.75"}, {1, "1.00"},
      {0.29, "0.28"}, {0.05, "0.05"}, {0.999, "0.99"},
  };
  for (const auto& [x, want] : cases) EXPECT_EQ(formatFloat(x), want) << x;
}

// Files are ranked by their number of findings: Big has two, Zed and Alpha one each, Quiet none. A
// file without findings is still shown, after the others, if the budget lasts.
TEST(CollectSourceCode, OrdersCutsAndCountsFiles) {
  Sources dir;
  ast::Project project;
  // 400 bytes (100 tokens), two findings.
  std::string big(400, 'b');
  addUnit(project, dir.write("x/Big.java", big), "p", {"Big"});
  // Equal counts: ordered by full path, so b/Zed before c/Alpha.
  addUnit(project, dir.write("b/Zed.java", "zed\n"), "", {"Zed"});
  // The finding names Beta, the second type, so it shows that any type of a unit earns its file a
  // place. The header lists both types.
  addUnit(project, dir.write("c/Alpha.java", "alpha\n"), "q", {"Alpha", "Beta"});
  addUnit(project, dir.write("d/Quiet.java", "quiet\n"), "", {"Quiet"});
  // A unit without types is left out and is not counted in the note on omitted files.
  addUnit(project, dir.write("e/Empty.java", "// nothing\n"), "", {});
  // This path is never written to the texts, so the unit is skipped and not counted as omitted
  // either. That leaves four files, the most the note ever reports.
  addUnit(project, (dir.path / "gone/Lost.java").string(), "", {"Lost"});
  std::vector<model::Violation> vs = {
      violation("p.Big", "Controller", "1"), violation("Zed", "Controller", "2"),
      violation("q.Beta", "Controller", "3"), violation("p.Big", "Controller", "4")};
  auto c = client("gpt");
  Validator validator(*c, project, dir.texts, "", {});

  const std::string all = "--- File: Big.java (p.Big) ---\n" + big + "\n\n" +
                          "--- File: Zed.java (Zed) ---\nzed\n\n\n"
                          "--- File: Alpha.java (q.Alpha, q.Beta) ---\nalpha\n\n\n"
                          "--- File: Quiet.java (Quiet) ---\nquiet\n\n\n";
  const std::string cutBig = "--- File: Big.java (p.Big) ---\n" + big.substr(0, 40) +
                             "\n// ... [TRUNCATED due to context limit]\n\n\n";
  const std::string note = " additional file(s) omitted due to context window limits.\n";
  // A file costs a quarter of its bytes, rounded down, plus a flat 30. Big costs 100 + 30 and Zed
  // 1 + 30, so 191 leaves 30 for Alpha, which needs 31; nothing of it is shown and the note counts
  // two files. With 40, Big is cut to (40 - 30) * 4 = 40 bytes, and with 31 to 4 bytes. At 30 no
  // text would fit, so Big is omitted too. A file that was cut does not count as omitted.
  const std::pair<int64_t, std::string> cases[] = {
      {100000, all},
      {130 + 31 + 30, all.substr(0, all.find("--- File: Alpha")) + "// NOTE: 2" + note},
      {100 + 30, all.substr(0, all.find("--- File: Zed")) + "// NOTE: 3" + note},
      {40, cutBig + "// NOTE: 3" + note},
      {31,
       "--- File: Big.java (p.Big) ---\nbbbb\n// ... [TRUNCATED due to context limit]\n\n\n"
       "// NOTE: 3" +
           note},
      {30, "// NOTE: 4" + note},
      {0, "// NOTE: 4" + note},
  };
  for (const auto& [budget, want] : cases) {
    EXPECT_EQ(validator.collectSourceCode(vs, budget), want) << budget;
  }

  // Without files there is nothing to omit, so the result is empty and carries no note, even
  // though there are findings.
  ast::Project empty;
  Validator nothing(*c, empty, kNoSources, "", {});
  EXPECT_EQ(nothing.collectSourceCode(vs, 100000), "");
}

TEST(CollectSourceCode, FindingsOfNestedTypesCountForTheirFile) {
  Sources dir;
  ast::Project project;
  // By path a/Plain.java comes before b/Host.java, so Host can lead only if the findings of its
  // nested types are counted.
  addUnit(project, dir.write("a/Plain.java", "plain\n"), "p", {"Plain"});
  auto host = std::make_unique<ast::CompilationUnit>();
  host->File = dir.write("b/Host.java", "host\n");
  host->Package = "p";
  host->Types.push_back(std::make_unique<ast::TypeDecl>());
  host->Types[0]->Name = "Host";
  host->Types[0]->InnerTypes.push_back(std::make_unique<ast::TypeDecl>());
  host->Types[0]->InnerTypes[0]->Name = "Inner";
  // The second level of nesting matters: Deep holds two of Host's three findings, and counting
  // Inner's alone would leave Host behind Plain.
  host->Types[0]->InnerTypes[0]->InnerTypes.push_back(std::make_unique<ast::TypeDecl>());
  host->Types[0]->InnerTypes[0]->InnerTypes[0]->Name = "Deep";
  project.AddUnit(std::move(host));
  std::vector<model::Violation> vs = {
      violation("p.Plain", "Controller", "1"), violation("p.Plain", "Controller", "2"),
      violation("p.Host.Inner", "Controller", "3"), violation("p.Host.Inner.Deep", "Controller", "4"),
      violation("p.Host.Inner.Deep", "Controller", "5")};
  auto c = client("gpt");
  Validator validator(*c, project, dir.texts, "", {});
  // Three findings inside Host.java outrank Plain.java's two; the header names top-level types.
  EXPECT_EQ(validator.collectSourceCode(vs, 100000),
            "--- File: Host.java (p.Host) ---\nhost\n\n\n--- File: Plain.java (p.Plain) ---\nplain\n\n\n");
}

// The length of the first file's text in an excerpt that was cut.
size_t cutLength(const std::string& prompt) {
  // Both markers must be present, otherwise the result is 0, which no expected length equals. The
  // 6 skips the header's end, ") ---" and its newline, so that only source text is measured.
  auto start = prompt.find(") ---\n");
  auto end = prompt.find("\n// ... [TRUNCATED due to context limit]\n");
  if (start == std::string::npos || end == std::string::npos) return 0;
  return end - (start + 6);
}

TEST(Prompts, SourceBudgetFollowsTheWindowAndTheDiagram) {
  Sources dir;
  ast::Project project;
  // Three million bytes are 750,000 tokens at four bytes each, more than the largest budget in the
  // table, so the text is cut in every case and the cut reveals the budget.
  addUnit(project, dir.write("A.java", std::string(3'000'000, 'a')), "", {"A"});
  std::vector<model::Violation> vs = {violation("A", "Controller", "m")};
  struct Case {
    std::string provider;
    bool pattern;
    size_t diagramBytes;
    int64_t budget;
  };
  // In pattern prompts the diagram is paid for out of the source budget at four bytes a token. For
  // groq 47000 bytes take 11750 from 14000 and leave 2250; 400000 bytes would take more than there
  // is, and the budget stops at its floor of 2000.
  const Case cases[] = {
      {"claude", false, 0, 108000},  {"deepseek", false, 0, 36000}, {"gemini", false, 0, 540000},
      {"gpt", false, 0, 72000},      {"groq", false, 0, 16800},     {"gpt", true, 0, 60000},
      {"claude", true, 4000, 89000}, {"groq", true, 400000, 2000},  {"groq", true, 47000, 2250},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.provider + (c.pattern ? " pattern" : " validation"));
    auto ai = client(c.provider);
    Validator validator(*ai, project, dir.texts, std::string(c.diagramBytes, 'd'), {});
    std::string prompt =
        c.pattern ? validator.buildPatternPrompt(vs, {}) : validator.buildValidationPrompt(vs);
    // Turns the budget back into bytes: 30 tokens go to the file's flat cost, so gpt's 72000 shows
    // 71970 * 4 = 287880 bytes.
    EXPECT_EQ(cutLength(prompt), static_cast<size_t>(4 * (c.budget - 30)));
  }
}

TEST(Validate, SendsBothPromptsAndKeepsTheConfirmed) {
  Sources dir;
  ast::Project project;
  addUnit(project, dir.write("src/shop/Order.java", "package shop;\n\npublic class Order {\n}\n"), "shop",
          {"Order"});
  addUnit(project, dir.write("src/shop/Util.java", "package shop;\nclass Util {}\nclass Helper {}\n"), "shop",
          {"Util", "Helper"});
  std::map<std::string, model::ClassStats> stats;
  // The values are positional, so they depend on the order of the fields in ClassStats.
  stats["shop.Order"] = {"Order", "Order.java", "shop", 3, 2, 12, 0.29, 40, 2};
  stats["shop.Util"] = {"Util", "Util.java", "shop", 1, 0, 0, 0, 5, 1};
  std::vector<model::Violation> vs = {
      violation("shop.Order", "Low Coupling", "Class has high coupling (CBO=12)"),
      violation("shop.Util", "Information Expert", "Method uses data of another class", "compute", "info"),
      violation("shop.Order", "Polymorphism", "Method has high complexity", "process", "critical"),
  };

  ProviderServer server;
  // Replies are queued in the order of the requests: the verdicts first, then the suggestions. V2
  // is rejected, so the first and third findings remain.
  server.reply(
      R"({"choices":[{"message":{"content":"```json\n{\"confirmed\": [\"V1\", \"V3\"], \"false_positives\": [{\"id\": \"V2\", \"reason\": \"fine\"}]}\n```"}}]})");
  server.reply(
      R"({"choices":[{"message":{"content":"Suggested:\n```json\n{\"suggestions\": [{\"pattern\": \"Strategy\", \"applies_to\": \"shop.Order\", \"description\": \"d\", \"rationale\": \"CBO=12\"}]}\n```"}}]})");
  auto ai = client("gpt", server.url());
  Validator validator(*ai, project, dir.texts, "classDiagram\n  class Order\n", stats);
  auto result = validator.Validate(vs, {});
  ASSERT_TRUE(result.has_value()) << result.error().message;

  EXPECT_EQ(messages(result->Violations), "Class has high coupling (CBO=12),Method has high complexity");
  // The third finding has moved up to second place with its method intact, which shows that
  // findings are returned whole and in their original order.
  EXPECT_EQ(result->Violations[1].Method, "process");
  EXPECT_EQ(result->Reviewed, 3u);
  ASSERT_EQ(result->PatternSuggestions.size(), 1u);
  EXPECT_EQ(result->PatternSuggestions[0].Pattern, "Strategy");
  EXPECT_EQ(result->PatternSuggestions[0].Applies, "shop.Order");
  EXPECT_EQ(result->AIModel, "GPT/gpt-4o");

  auto got = server.received();
  ASSERT_EQ(got.size(), 2u);
  // Both prompts are compared character for character, so a change in wording, spacing or order
  // needs the matching test data file changed with it.
  EXPECT_EQ(userPrompt(got[0]), testdata("validation_prompt.txt"));
  EXPECT_EQ(userPrompt(got[1]), testdata("pattern_prompt.txt"));
}

TEST(Validate, RequestsAndOutcomes) {
  struct Case {
    std::string name;
    int violations;
    std::vector<Reply> replies;
    std::string want;  // kept messages, or "error: " + message
    size_t requests;
    size_t suggestions = 0;
    size_t maxReviewed = kBatchSize;
    size_t reviewed = 0;
    // All zeros means that the counts are not checked, so a case cannot use this field to demand
    // zeros. The reviewed count above has no such exception: it is compared in every case that
    // succeeds.
    Verdicts judged = {};
    // The messages each validation request carried: first and last.
    std::vector<std::pair<int, int>> batches = {};
  };
  // Dumping the content as a JSON string escapes its quotes and newlines, so a reply that is
  // itself JSON arrives as plain text inside the envelope.
  auto chat = [](const std::string& content) {
    return Reply{200, "{\"choices\":[{\"message\":{\"content\":" + nlohmann::json(content).dump() + "}}]}"};
  };
  // The messages of n findings but those numbered from..to.
  auto allBut = [](int n, int from, int to) {
    std::vector<model::Violation> kept;
    for (auto& v : numbered(n)) {
      const int number = std::stoi(v.Message.substr(1));
      if (number < from || number > to) kept.push_back(v);
    }
    return messages(kept);
  };
  const std::string apiKeyError = R"({"error":{"message":"Incorrect API key"}})";
  // With 92 findings and a cap of 1000 the batches hold 30, 30, 30 and 2. The first two replies
  // confirm nothing and keep all 60; the third confirms only V1, finding 61, and the fourth only
  // V2, finding 92, so 62 to 91 go. That makes 2 confirmed and 90 unmentioned, 60 of them kept. A
  // failed validation request ends the review at once, while a failed pattern request costs only
  // the suggestions. With a cap of one, the rejected finding leaves no judged one standing, so no
  // pattern request follows although m2 and m3 remain.
  const Case cases[] = {
      {.name = "no findings, no request", .violations = 0, .replies = {}, .want = "", .requests = 0},
      {.name = "findings past the first 30 are kept unjudged",
       .violations = 45,
       .replies = {chat("They all stand."), chat("none")},
       .want = messages(numbered(45)),
       .requests = 2,
       .reviewed = 30,
       .batches = {{1, 30}}},
      {.name = "92 confirmed stay 92",
       .violations = 92,
       .replies = {chat("{}"), chat("none")},
       .want = messages(numbered(92)),
       .requests = 2,
       .reviewed = 30,
       .batches = {{1, 30}}},
      // Each batch numbers from V1, so V2 of the second batch is finding 32.
      {.name = "60 judged in two requests, a rejection in the second removes its finding",
       .violations = 92,
       .replies = {chat("{}"), chat(R"({"confirmed":[],"false_positives":[{"id":"V2","reason":"dto"}]})"),
                   chat("none")},
       .want = allBut(92, 32, 32),
       .requests = 3,
       .maxReviewed = 60,
       .reviewed = 60,
       .judged = {0, 1, 59, 59},
       .batches = {{1, 30}, {31, 60}}},
      {.name = "a cap above the count judges all, the last batch short",
       .violations = 92,
       .replies = {chat("{}"), chat("{}"), chat(R"({"confirmed":["V1"]})"), chat(R"({"confirmed":["V2"]})"),
                   chat("none")},
       .want = allBut(92, 62, 91),
       .requests = 5,
       .maxReviewed = 1000,
       .reviewed = 92,
       .judged = {2, 0, 90, 60},
       .batches = {{1, 30}, {31, 60}, {61, 90}, {91, 92}}},
      {.name = "a failed second batch fails the review",
       .violations = 61,
       .replies = {chat("{}"), Reply{401, apiKeyError}},
       .want = "error: OpenAI API error: Incorrect API key",
       .requests = 2,
       .maxReviewed = 90},
      {.name = "a cap of one",
       .violations = 3,
       .replies = {chat(R"({"false_positives":[{"id":"V1"}]})")},
       .want = "m2,m3",
       .requests = 1,
       .maxReviewed = 1,
       .reviewed = 1,
       .batches = {{1, 1}}},
      {.name = "everything judged rejected: no pattern request",
       .violations = 2,
       .replies = {chat(R"({"false_positives":[{"id":"V1"},{"id":"V2"}]})")},
       .want = "",
       .requests = 1,
       .reviewed = 2,
       .judged = {0, 2, 0, 0}},
      {.name = "validation error object",
       .violations = 2,
       .replies = {Reply{401, apiKeyError}},
       .want = "error: OpenAI API error: Incorrect API key",
       .requests = 1},
      {.name = "no reply at all",
       .violations = 1,
       .replies = {Reply{200, R"({"choices":[]})"}},
       .want = "error: no response from OpenAI",
       .requests = 1},
      {.name = "pattern request fails",
       .violations = 2,
       .replies = {chat("{}"), Reply{500, "oops"}},
       .want = "m1,m2",
       .requests = 2,
       .reviewed = 2},
      {.name = "pattern reply of another shape",
       .violations = 2,
       .replies = {chat(R"({"confirmed":["V2"]})"), chat(R"({"suggestions":{"pattern":"Facade"}})")},
       .want = "m2",
       .requests = 2,
       .reviewed = 2},
      {.name = "suggestions kept as they come",
       .violations = 1,
       .replies = {chat("{}"), chat(R"({"suggestions":[{"pattern":"Monad"},{"pattern":"Facade"}]})")},
       .want = "m1",
       .requests = 2,
       .suggestions = 2,
       .reviewed = 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case keeps its received requests and queued replies apart from those
    // of the other cases.
    ProviderServer server;
    for (const auto& r : c.replies) server.reply(r);
    auto ai = client("gpt", server.url());
    ast::Project project;
    Validator validator(*ai, project, kNoSources, "", {}, c.maxReviewed);
    auto result = validator.Validate(numbered(c.violations), {});
    auto got = server.received();
    EXPECT_EQ(got.size(), c.requests);
    if (c.want.starts_with("error: ")) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ("error: " + result.error().message, c.want);
      // A failed review has no value, so the checks below would have nothing to read.
      continue;
    }
    // A fatal assertion leaves the whole test, not just this round of the loop, so the cases after
    // it do not run.
    ASSERT_TRUE(result.has_value()) << result.error().message;
    EXPECT_EQ(result->AIModel, "GPT/gpt-4o");
    EXPECT_EQ(messages(result->Violations), c.want);
    EXPECT_EQ(result->Reviewed, c.reviewed);
    if (c.judged != Verdicts{}) {
      EXPECT_EQ(result->Judged, c.judged);
    }
    EXPECT_EQ(result->PatternSuggestions.size(), c.suggestions);
    // Guards the indexing below. There may be more requests than listed batches, since the pattern
    // request comes last and some cases list no batches.
    ASSERT_GE(got.size(), c.batches.size());
    for (size_t i = 0; i < c.batches.size(); ++i) {
      const auto [first, last] = c.batches[i];
      const std::string prompt = userPrompt(got[i]);
      // IDs start again at V1 in each request, so the batch {31, 60} ends with V30 carrying m60.
      // The newline keeps V3 from matching the start of V30.
      const std::string lastID = "ID: V" + std::to_string(last - first + 1) + "\n";
      EXPECT_NE(
          prompt.find("ID: V1\nType: Low Coupling\nClass: C\nMessage: m" + std::to_string(first) + "\n"),
          std::string::npos)
          << "request " << i;
      EXPECT_NE(
          prompt.find(lastID + "Type: Low Coupling\nClass: C\nMessage: m" + std::to_string(last) + "\n"),
          std::string::npos)
          << "request " << i;
      // The next ID must be absent, which proves that the batch ends where the case says: for {91,
      // 92} there is no V3.
      EXPECT_EQ(prompt.find("ID: V" + std::to_string(last - first + 2) + "\n"), std::string::npos)
          << "request " << i;
    }
  }
}

}  // namespace
}  // namespace corvantis::ai
