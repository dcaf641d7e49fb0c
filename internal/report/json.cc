// report.json is written straight from the result as it is encoded: on a
// project the size of the JDK a document tree of it would cost hundreds of
// megabytes more than the text, and the text goes to the file in pieces.
// Findings and class statistics are written as the upload body carries them.
#include "internal/report/json.h"

#include "internal/base/fs.h"
#include "internal/base/json.h"
#include "internal/wire/finding.h"

namespace corvantis::report {
namespace {

void renderJSON(base::OutBuffer& out, const model::AnalysisResult& result) {
  base::JSONWriter w(out, 2);
  w.BeginObject();
  w.Key("violations");
  // A run without findings and without an AI review never built a list: null.
  if (result.Violations.empty() && !result.AI.Validated) {
    w.Null();
  } else {
    w.BeginArray();
    for (const auto& v : result.Violations) wire::WriteViolation(w, v);
    w.EndArray();
  }
  w.Key("class_stats");
  w.BeginObject();
  for (const auto& [name, s] : result.ClassStats) {
    w.Key(name);
    wire::WriteClassStats(w, s);
  }
  w.EndObject();
  if (result.AI.Validated) {
    w.Key("ai_validated");
    w.Bool(true);
  }
  if (!result.AI.Model.empty()) {
    w.Key("ai_model");
    w.String(result.AI.Model);
  }
  if (!result.AI.PatternSuggestions.empty()) {
    w.Key("pattern_suggestions");
    w.BeginArray();
    for (const auto& p : result.AI.PatternSuggestions) {
      w.BeginObject();
      w.Key("pattern");
      w.String(p.Pattern);
      w.Key("description");
      w.String(p.Description);
      w.Key("applies_to");
      w.String(p.Applies);
      w.Key("rationale");
      w.String(p.Rationale);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

}  // namespace

Result<std::string> RenderJSON(const model::AnalysisResult& result) {
  base::OutBuffer out;
  renderJSON(out, result);
  if (auto s = out.Finish(); !s) return std::unexpected(s.error());
  return std::move(out.Text());
}

Status WriteJSON(const std::string& dir, const model::AnalysisResult& result) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return base::WriteFileStreamed(base::JoinPath(dir, "report.json"), 0644,
                                 [&](base::OutBuffer& out) { renderJSON(out, result); });
}

}  // namespace corvantis::report
