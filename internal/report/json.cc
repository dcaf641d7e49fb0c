// report.json is written straight from the result as it is encoded: on a
// project the size of the JDK a document tree of it would cost hundreds of
// megabytes more than the text, and the text goes to the file in pieces.
// ViolationJSON and ClassStatsJSON stay for the upload body, which must carry
// the same fields.
#include "internal/report/json.h"

#include "internal/base/fs.h"
#include "internal/base/json.h"

namespace corvantis::report {
namespace {

void writeViolation(base::JSONWriter& w, const model::Violation& v) {
  w.BeginObject();
  w.Key("file");
  w.String(v.File);
  w.Key("line");
  w.Int(v.Line);
  w.Key("class");
  w.String(v.Class);
  if (!v.Method.empty()) {
    w.Key("method");
    w.String(v.Method);
  }
  w.Key("type");
  w.String(ToString(v.Type));
  w.Key("message");
  w.String(v.Message);
  w.Key("severity");
  w.String(ToString(v.Severity));
  w.Key("metric");
  w.Number(v.Metric);
  if (!v.Details.empty()) {
    w.Key("details");
    w.BeginObject();
    for (const auto& [key, value] : v.Details) {  // ascending byte order
      w.Key(key);
      w.String(value);
    }
    w.EndObject();
  }
  w.EndObject();
}

void writeClassStats(base::JSONWriter& w, const model::ClassStats& s) {
  w.BeginObject();
  w.Key("name");
  w.String(s.Name);
  w.Key("file");
  w.String(s.File);
  w.Key("package");
  w.String(s.Package);
  w.Key("methods");
  w.Int(s.Methods);
  w.Key("fields");
  w.Int(s.Fields);
  w.Key("cbo");
  w.Int(s.CBO);
  w.Key("lcom");
  w.Number(s.LCOM);
  w.Key("lines");
  w.Int(s.Lines);
  w.Key("violations");
  w.Int(s.Violations);
  w.EndObject();
}

void renderJSON(base::OutBuffer& out, const model::AnalysisResult& result) {
  base::JSONWriter w(out, 2);
  w.BeginObject();
  w.Key("violations");
  // A run without findings and without an AI review never built a list: null.
  if (result.Violations.empty() && !result.AI.Validated) {
    w.Null();
  } else {
    w.BeginArray();
    for (const auto& v : result.Violations) writeViolation(w, v);
    w.EndArray();
  }
  w.Key("class_stats");
  w.BeginObject();
  for (const auto& [name, s] : result.ClassStats) {
    w.Key(name);
    writeClassStats(w, s);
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
    for (const auto& [key, value] : v.Details) details[key] = value;  // ascending byte order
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
