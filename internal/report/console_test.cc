/*
 * Renders reports into strings and checks them in two ways: whole reports against expected files,
 * and single lines by searching the output. Expected files pass through expand first, so they hold
 * readable names where the report has escape sequences. The two path and key helpers are tested
 * directly, without a report.
 */
#include "internal/report/console.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "internal/cli/style.h"
#include "internal/report/test_fixtures.h"

namespace corvantis::report {
namespace {

// Expected files spell escape sequences as {Name}; the banner and footer,
// whose art and address are the styling package's choice, as {Logo} and {Footer}.
std::string expand(std::string text) {
  std::string rule = std::string(cli::Blue) + std::string(cli::Dim);
  // The bar is a multi-byte UTF-8 character, so it is appended as a string, 76 times.
  for (int i = 0; i < 76; ++i) rule += "━";
  rule += cli::Reset;
  const std::pair<std::string, std::string> names[] = {
      {"{Blue}", std::string(cli::Blue)},
      {"{LightBlue}", std::string(cli::LightBlue)},
      {"{Cyan}", std::string(cli::Cyan)},
      {"{Green}", std::string(cli::Green)},
      {"{Yellow}", std::string(cli::Yellow)},
      {"{Red}", std::string(cli::Red)},
      {"{Gray}", std::string(cli::Gray)},
      {"{White}", std::string(cli::White)},
      {"{Bold}", std::string(cli::Bold)},
      {"{Dim}", std::string(cli::Dim)},
      {"{Reset}", std::string(cli::Reset)},
      {"{Rule}", rule},
      {"{Logo}", cli::Logo()},
      {"{Footer}", cli::Footer()},
  };
  // The braces are part of each name, so "{Blue}" does not match inside "{LightBlue}".
  for (const auto& [name, value] : names) {
    // Moves past the inserted value, so the same name is not looked for inside its own
    // replacement.
    for (size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += value.size()) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

std::string golden(const std::string& name) {
  // Binary mode keeps line ends as stored, for a comparison byte by byte. A file that cannot be
  // opened gives empty text, which fails the test because a report always has headings.
  std::ifstream in(std::string(CORVANTIS_TESTDATA) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return expand(ss.str());
}

// Uses the default flags: findings are listed, suppressed ones only counted.
std::string render(const model::AnalysisResult& r) {
  std::ostringstream out;
  WriteConsole(out, r);
  return out.str();
}

TEST(Console, MatchesExpectedFiles) {
  // With no classes and no findings, the class ranking and the findings list must leave no heading
  // behind.
  EXPECT_EQ(render(model::AnalysisResult{}), golden("console_empty.txt"));
  EXPECT_EQ(render(testing::ConsoleFixture()), golden("console_full.txt"));
}

TEST(Console, AILinesEvenWithoutConfirmedFindings) {
  model::AnalysisResult r = model::AnalysisResult{};
  r.AI.Validated = true;
  r.AI.Model = "Groq (llama)";
  std::string out = render(r);
  size_t ai = out.find("AI Validation: ENABLED (Groq (llama))");
  ASSERT_NE(ai, std::string::npos);
  EXPECT_LT(ai, out.find("Summary"));
  // The arrow is needed in the search: "GRASP Pattern Violations" is printed even without findings
  // and contains the bare word.
  EXPECT_EQ(out.find("▸ Violations"), std::string::npos);
  EXPECT_EQ(out.find("Top Problematic Classes"), std::string::npos);
  EXPECT_NE(out.find("Issues shown are AI-confirmed violations only"), std::string::npos);

  // Findings past the review's size are kept, and said to be unreviewed.
  r.AI.Unreviewed = 62;
  out = render(r);
  EXPECT_NE(out.find("Issues shown are AI-confirmed violations, and 62 the AI did not review"),
            std::string::npos);
}

TEST(Console, ShortDisplay) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"src/main/java/Foo.java", ".../java/Foo.java"},
      {"src/Foo.java", "src/Foo.java"},
      {"Foo.java", "Foo.java"},
      {"/abs/Foo.java", ".../abs/Foo.java"},
      {"", ""},
  };
  // The input is added to the failure message, since all cases share this one check.
  for (const auto& c : cases) EXPECT_EQ(shortDisplay(c.in), c.want) << c.in;
}

TEST(Console, TypeKeysInByteOrder) {
  std::map<std::string, int64_t> counts{{"polymorphism", 1},
                                        {"Pure Fabrication", 1},
                                        {"Protected Variations", 1},
                                        {"Controller", 2},
                                        {"apple", 1}};
  // Capitals sort before small letters in byte order, 'P' being 80 and 'a' 97, so "apple" follows
  // "Pure Fabrication".
  EXPECT_EQ(sortedTypeKeys(counts), (std::vector<std::string>{"Controller", "Protected Variations",
                                                              "Pure Fabrication", "apple", "polymorphism"}));
}

}  // namespace
}  // namespace corvantis::report
