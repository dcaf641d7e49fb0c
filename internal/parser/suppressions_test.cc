#include "internal/parser/suppressions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "internal/parser/source.h"

namespace corvantis::parser {
namespace {

std::string render(const ast::Suppression& s) {
  std::string out =
      std::to_string(s.Line) + " " + std::to_string(s.FirstLine) + "-" + std::to_string(s.LastLine);
  out += " [";
  for (size_t i = 0; i < s.Rules.size(); ++i) out += (i > 0 ? "," : "") + s.Rules[i];
  out += "]";
  if (!s.Reason.empty()) out += " reason=" + s.Reason;
  if (!s.Problem.empty()) out += " problem";
  return out;
}

TEST(CollectSuppressions, EveryFormAndTheLinesItCovers) {
  std::ifstream in(CORVANTIS_TESTDATA "/Suppressed.java");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  ParsedSource parsed = ParseSource(source, "Suppressed.java");
  std::vector<std::string> got;
  for (const auto& s : parsed.Unit->Suppressions) got.push_back(render(s));
  const std::vector<std::string> want = {
      "3 3-31 []",                                      // the type, to its closing brace
      "5 5-7 [CV001,LongMethod]",                       // a field, to its ";"; other tools' names ignored
      "9 9-14 [CV005]",                                 // value = "...", qualified name; the method
      "11 11-11 [CV008] reason=kept for the debugger",  // after code: its own line
      "12 13-13 [CV004,CV009]",                         // alone: the line below
      "16 16-16 [CV008]",                               // a parameter, up to the list's ")"
      "20 20-21 [CV008]",                               // a local with an array initialiser
      "23 23-23 [] problem",                            // not "ignore"
      "24 24-24 [] problem",                            // nothing after the colon
      "27 27-28 []",                                    // "corvantis:" names an empty rule
      "30 30-30 []",                                    // a nested type on one line
  };
  EXPECT_EQ(want, got);
  // "corvantis:" keeps the empty name for the caller to warn about.
  ASSERT_GE(parsed.Unit->Suppressions.size(), 10u);
  EXPECT_EQ(std::vector<std::string>{""}, parsed.Unit->Suppressions[9].Rules);
}

TEST(CollectSuppressions, NothingOursNothingKept) {
  ParsedSource parsed = ParseSource(
      "@SuppressWarnings(\"unchecked\") class A { // corvantisx\n"
      "  @SuppressWarnings(\"corvantisfoo\") void f() { /* corvantis:ignore */ }\n"
      "  @SuppressWarnings(\n",
      "A.java");
  EXPECT_TRUE(parsed.Unit->Suppressions.empty());
}

}  // namespace
}  // namespace corvantis::parser
