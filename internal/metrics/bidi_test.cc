#include <gtest/gtest.h>

#include <string>

#include "internal/metrics/analyzer.h"
#include "internal/metrics/test_helpers.h"

namespace corvantis::metrics {
namespace {

TEST(BidiControls, EveryControlAndNoNeighbourIsFound) {
  const struct {
    std::string text;
    size_t count, first;
    char32_t codePoint;
  } cases[] = {
      {"class A {}\n", 0, 0, 0},
      // Each control alone.
      {"x\u061C", 1, 1, 0x061C},
      {"x\u200E", 1, 1, 0x200E},
      {"x\u200F", 1, 1, 0x200F},
      {"x\u202A\u202B\u202C\u202D\u202E", 5, 1, 0x202A},
      {"x\u2066\u2067\u2068\u2069", 4, 1, 0x2066},
      // Their neighbours, and the lead bytes alone, cut short at the end or in invalid text.
      {"\u061B\u061D\u200D\u2010\u2029\u202F\u2065\u206A — ← اب \xE2\x80 \xD8", 0, 0, 0},
      {"\xE2\x80\x8E", 1, 0, 0x200E},
      {"\xE2\x80", 0, 0, 0},
      // The first in the text wins, whichever lead byte the scan looks for first.
      {"ab\u061Ccd\u202E", 2, 2, 0x061C},
      {"ab\u202Ecd\u061C", 2, 2, 0x202E},
  };
  for (const auto& c : cases) {
    const BidiControls got = findBidiControls(c.text);
    EXPECT_EQ(got.Count, c.count) << c.text;
    if (c.count == 0) continue;
    EXPECT_EQ(got.First, c.first) << c.text;
    EXPECT_EQ(got.CodePoint, c.codePoint) << c.text;
  }
}

// The finding goes to the class whose lines hold the first control, and a
// file with no class still gets its finding.
TEST(BidiControls, OneFindingPerFileInTheClassOfTheFirst) {
  auto unit = std::make_unique<ast::CompilationUnit>();
  unit->File = "p/A.java";
  unit->Package = "p";
  auto outer = testing::TypeNamed("A", "p", 2, 9);
  auto inner = testing::TypeNamed("B", "p", 4, 6);
  outer->InnerTypes.push_back(std::move(inner));
  unit->Types.push_back(std::move(outer));
  ast::Project project;
  project.AddUnit(std::move(unit));
  const std::string text = "package p;\nclass A {\n\n  class B {\n  // \u202E\n  }\n  // \u2066\n\n}\n";

  const config::Config config = testing::OnlyRule(model::Check::BidiControl);
  Analyzer analyzer = NewAnalyzer(config);
  analyzer.AnalyzeUnit(*project.Units.front(), text);
  const auto& found = analyzer.Result().Violations;
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].File, "p/A.java");
  EXPECT_EQ(found[0].Line, 5);
  EXPECT_EQ(found[0].Class, "p.A.B");
  EXPECT_EQ(
      found[0].Message,
      "violates Protected Variations (GRASP): bidirectional control U+202E RIGHT-TO-LEFT OVERRIDE (2 in "
      "the file) — the code shown is not the order the compiler reads; remove it");
  EXPECT_EQ(analyzer.Result().ClassStats.at("p.A.B").Violations, 1);

  ast::CompilationUnit bare;
  bare.File = "package-info.java";
  Analyzer none = NewAnalyzer(config);
  none.AnalyzeUnit(bare, "/** \u200F */\npackage p;\n");
  ASSERT_EQ(none.Result().Violations.size(), 1u);
  EXPECT_EQ(none.Result().Violations[0].Class, "");
  EXPECT_EQ(none.Result().Violations[0].Line, 1);
}

}  // namespace
}  // namespace corvantis::metrics
