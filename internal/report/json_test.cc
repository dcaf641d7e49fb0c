// report.json is written without a document tree; these tests hold it byte
// for byte to a tree encoding of the same members, on
// hand-made extremes (internal/engine/report_json_test.cc does the same on
// the analysis of every Java file in the repository).
#include "internal/report/json.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/report/test_fixtures.h"

namespace corvantis::report {
namespace {

// Both encodings of r, compared.
void expectSameAsTree(const model::AnalysisResult& r) {
  auto want = testing::TreeJSON(r);
  auto got = RenderJSON(r);
  // Both must succeed or both fail before either is dereferenced. A failed ASSERT returns from
  // this helper only, so the caller's loop still goes on to its next case.
  ASSERT_EQ(got.has_value(), want.has_value());
  if (want) {
    EXPECT_EQ(testing::FirstDifference(*got, *want), "");
  } else {
    EXPECT_EQ(got.error().message, want.error().message);
  }
}

// One text fills the string fields and serves as both key and value in Details, so escaping is
// tested on object keys as well as on values.
model::Violation finding(std::string text, double metric) {
  model::Violation v = model::NewViolation(model::Check::Coupling, text, 1, text);
  v.Method = text;
  v.Message = text;
  v.Metric = metric;
  v.Details[text] = text;
  return v;
}

model::ClassStats classStats(const std::string& text, double lcom) {
  return {text, text, text, 1, 2, 3, lcom, 4, 5};
}

TEST(JSONReport, SameBytesAsTheTreeAtTheExtremes) {
  // The control-character entry passes its length, 7, because it starts with a NUL: built from the
  // bare literal it would be an empty string. The later entries hold malformed UTF-8: overlong,
  // surrogate, out-of-range and truncated sequences, the last also in a run of 3000 lone lead
  // bytes.
  const std::string texts[] = {
      "",
      "plain ASCII and all of \"\\/",
      "Map<String, List<T>> && a > b",
      std::string("\x00\x01\x08\x0B\x0C\x1F\x7F", 7),
      "line\nbreak\r\ntab\tend",
      "caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x93\x8A \xE4\xB8\xAD",
      "bad \xFF\xFE bytes \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80 mid",
      "cut at the end \xE2\x86",
      "\xC3",
      std::string(3000, 'x') + "<" + std::string(3000, '\xC3') + "&",
  };
  const double reals[] = {0,
                          -0.0,
                          1,
                          12,
                          -3,
                          2.0 / 3.0,
                          0.1 + 0.2,
                          1e-6,
                          1e-7,
                          1.5e-10,
                          1e20,
                          1e21,
                          1e300,
                          -1e-300,
                          5e-324,
                          123456789.125,
                          1e15 + 0.5,
                          std::numeric_limits<double>::max(),
                          std::numeric_limits<double>::min()};

  model::AnalysisResult strings;
  for (const auto& t : texts) {
    strings.Violations.push_back(finding(t, 1));
    strings.ClassStats[t] = classStats(t, 0.5);
    strings.AI.PatternSuggestions.push_back({t, t, t, t});
  }
  strings.AI.Validated = true;
  // Index 6 is the text with bad bytes in the middle; inserting an entry before it changes what
  // the model name tests.
  strings.AI.Model = texts[6];

  model::AnalysisResult numbers;
  for (double d : reals) {
    numbers.Violations.push_back(finding("n", d));
    // The size is read before the insertion, so the keys run c0, c1, c2 and no value overwrites
    // another.
    numbers.ClassStats["c" + std::to_string(numbers.ClassStats.size())] = classStats("c", d);
  }
  // Line numbers must stay integers all the way: a double would round 9223372036854775807 up to
  // 9223372036854775808.
  numbers.Violations.front().Line = std::numeric_limits<int64_t>::max();
  numbers.Violations.back().Line = std::numeric_limits<int64_t>::min();

  // Validated with no findings gives an empty array, whereas modelOnly below gives null for
  // violations yet still writes ai_model.
  model::AnalysisResult reviewedEmpty;
  reviewedEmpty.AI.Validated = true;
  model::AnalysisResult modelOnly;
  modelOnly.AI.Model = "m";
  // Copied while every number is still finite, so each copy fails only through the one value
  // changed below.
  model::AnalysisResult nan = numbers, inf = numbers, negInf = numbers;
  nan.Violations[3].Metric = std::nan("");
  inf.ClassStats.begin()->second.LCOM = INFINITY;
  negInf.Violations.back().Metric = -INFINITY;

  model::AnalysisResult empty;
  const std::pair<const char*, const model::AnalysisResult*> cases[] = {
      {"every kind of string", &strings},
      {"reals and integers", &numbers},
      {"empty", &empty},
      {"reviewed, nothing confirmed", &reviewedEmpty},
      {"a model without a review", &modelOnly},
      {"NaN", &nan},
      {"+Inf", &inf},
      {"-Inf", &negInf},
  };
  for (const auto& [name, r] : cases) {
    SCOPED_TRACE(name);
    expectSameAsTree(*r);
  }
}

}  // namespace
}  // namespace corvantis::report
