#include "internal/report/json.h"

#include "internal/base/fs.h"
#include "internal/base/json.h"

namespace corvantis::report {

using nlohmann::ordered_json;

ordered_json ViolationJSON(const model::Violation& v) {
  ordered_json o;
  o["file"] = v.File;
  o["line"] = v.Line;
  o["class"] = v.Class;
  if (!v.Method.empty()) o["method"] = v.Method;
  o["type"] = ToString(v.Type);
  o["message"] = v.Message;
  o["severity"] = ToString(v.Severity);
  o["metric"] = v.Metric;
  if (!v.Details.empty()) {
    ordered_json details = ordered_json::object();
    for (const auto& [key, value] : v.Details) details[key] = value;  // std::map: ascending byte order
    o["details"] = std::move(details);
  }
  return o;
}

ordered_json ClassStatsJSON(const model::ClassStats& s) {
  ordered_json o;
  o["name"] = s.Name;
  o["file"] = s.File;
  o["package"] = s.Package;
  o["methods"] = s.Methods;
  o["fields"] = s.Fields;
  o["cbo"] = s.CBO;
  o["lcom"] = s.LCOM;
  o["lines"] = s.Lines;
  o["violations"] = s.Violations;
  return o;
}

Result<std::string> RenderJSON(const model::AnalysisResult& result) {
  ordered_json doc;
  // A run without findings and without an AI review never built a list: null.
  if (result.Violations.empty() && !result.AI.Validated) {
    doc["violations"] = nullptr;
  } else {
    ordered_json list = ordered_json::array();
    for (const auto& v : result.Violations) list.push_back(ViolationJSON(v));
    doc["violations"] = std::move(list);
  }
  ordered_json stats = ordered_json::object();
  for (const auto& [name, s] : result.ClassStats) stats[name] = ClassStatsJSON(s);
  doc["class_stats"] = std::move(stats);
  if (result.AI.Validated) doc["ai_validated"] = true;
  if (!result.AI.Model.empty()) doc["ai_model"] = result.AI.Model;
  if (!result.AI.PatternSuggestions.empty()) {
    ordered_json list = ordered_json::array();
    for (const auto& p : result.AI.PatternSuggestions) {
      ordered_json o;
      o["pattern"] = p.Pattern;
      o["description"] = p.Description;
      o["applies_to"] = p.Applies;
      o["rationale"] = p.Rationale;
      list.push_back(std::move(o));
    }
    doc["pattern_suggestions"] = std::move(list);
  }
  return base::EncodeJSON(doc, 2);
}

Status WriteJSON(const std::string& dir, const model::AnalysisResult& result) {
  auto text = RenderJSON(result);
  if (!text) return std::unexpected(text.error());
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return base::WriteFile(base::JoinPath(dir, "report.json"), *text, 0644);
}

}  // namespace corvantis::report
