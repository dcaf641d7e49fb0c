/*
 * Turns an analysis into the JSON body of an upload, and checks such a body on its way back in.
 * Both directions meet in AnalysisCounts: the encoder writes the numbers CountAnalysis derives,
 * and the parser tallies its own from the lists it reads, then compares the totals of findings,
 * suggestions and classes with the ones sent. Parsing goes from cheap to costly: UTF-8, nesting
 * depth, JSON syntax, then field types, values and totals. The first failure ends it with a reason
 * that names the path, such as "missing violations[0].line", and the partly filled Upload is
 * dropped.
 */
#include "internal/wire/upload.h"

#include <set>
#include <span>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "internal/base/json.h"
#include "internal/base/out_buffer.h"
#include "internal/base/utf8.h"
#include "internal/wire/finding.h"

namespace corvantis::wire {
namespace {

using nlohmann::json;

// nlohmann-json parses iteratively but builds the tree on the heap; a body of
// a million '[' would still cost memory and time for nothing, so the depth is
// refused before parsing. The wire format nests four levels at most.
bool nestingWithin(std::string_view s, size_t limit) {
  // The scan knows just enough JSON to tell brackets in strings from real ones. It does not pair
  // '[' with ']' or notice an unclosed string; the parser refuses such text afterwards.
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that the \" in "a\"[" does not end the string and the
        // bracket after it is not counted as nesting.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The increment comes before the comparison, so a limit of 16 admits sixteen open levels and
      // stops at the seventeenth without reading the rest.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test in the condition above keeps a stray closer from wrapping the unsigned
      // depth below zero, which would make the next opener miscount.
      --depth;
    }
  }
  return true;
}

// The body's fields, each checked with the path a reason names.
class Checker {
 public:
  Status object(const json& v, std::string_view path) const {
    if (!v.is_object()) return Fail(std::string(path) + " must be an object");
    return {};
  }
  Status array(const json& v, std::string_view path) const {
    if (!v.is_array()) return Fail(std::string(path) + " must be an array");
    return {};
  }
  Status string(const json& v, std::string_view path) const {
    if (!v.is_string()) return Fail(std::string(path) + " must be a string");
    return {};
  }
  // The parser stores a non-negative whole number as unsigned, a negative one as signed, and one
  // beyond 64 bits as a real. So -1 and 3.5 fail the first test, while UINT64_MAX passes it and is
  // caught by the second.
  Status count(const json& v, std::string_view path) const {
    // Counts are whole numbers; a real such as 3.0 is a client we do not know.
    if (!v.is_number_integer() ||
        (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0)) {
      return Fail(std::string(path) + " must be a non-negative integer");
    }
    // The counts are later read as int64_t; a larger value would turn negative there.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
      return Fail(std::string(path) + " is too large");
    }
    return {};
  }
  Status number(const json& v, std::string_view path) const {
    if (!v.is_number()) return Fail(std::string(path) + " must be a number");
    return {};
  }
  Status boolean(const json& v, std::string_view path) const {
    if (!v.is_boolean()) return Fail(std::string(path) + " must be a boolean");
    return {};
  }
  Status strings(const json& v, std::string_view path) const {
    // The array check must come first, since iterating over an object would visit its values and
    // let an object of strings pass. An empty list is accepted.
    if (auto ok = array(v, path); !ok) return ok;
    for (const auto& e : v) {
      if (!e.is_string()) return Fail(std::string(path) + " must hold only strings");
    }
    return {};
  }
};

// A member that must be there, checked by one of Checker's functions.
template <typename Check>
Status field(const json& obj, const char* key, std::string_view where, Check check) {
  // At the top level where is empty and the path is the bare key; below it the parts are joined,
  // as in "violations[0]" and "line" giving "violations[0].line".
  std::string path = where.empty() ? key : std::string(where) + "." + key;
  auto it = obj.find(key);
  // A key that is present with the value null is not missing: it goes on to check, which refuses
  // it for its type.
  if (it == obj.end()) return Fail("missing " + path);
  return check(*it, path);
}

// Checks one finding and, once it has passed in full, adds it to the tallies in up. Which reason
// the client sees for a finding with several faults depends on the order of the checks here.
Status checkViolation(const json& v, const std::string& path, Upload& up) {
  Checker c;
  if (auto ok = c.object(v, path); !ok) return ok;
  for (const char* key : {"file", "class", "message"}) {
    if (auto ok = field(v, key, path, [&](const json& x, std::string_view p) { return c.string(x, p); });
        !ok) {
      return ok;
    }
  }
  if (auto ok = field(v, "line", path, [&](const json& x, std::string_view p) { return c.count(x, p); });
      !ok) {
    return ok;
  }
  if (auto ok = field(v, "metric", path, [&](const json& x, std::string_view p) { return c.number(x, p); });
      !ok) {
    return ok;
  }
  // The method is optional because the encoder leaves the key out for a finding about a whole
  // class. When present it must still be a string.
  if (auto it = v.find("method"); it != v.end()) {
    if (auto ok = c.string(*it, path + ".method"); !ok) return ok;
  }
  if (auto it = v.find("details"); it != v.end()) {
    if (auto ok = c.object(*it, path + ".details"); !ok) return ok;
    for (const auto& [k, d] : it->items()) {
      if (!d.is_string()) return Fail(path + ".details must hold only strings");
    }
  }
  auto type = v.find("type");
  if (type == v.end() || !type->is_string()) return Fail(path + ".type must be a string");
  // The name is looked up among the known principles, so ByType can only gain keys the model
  // recognises, whatever text a client sends.
  if (!model::ParseViolationType(type->get_ref<const std::string&>())) {
    return Fail(path + ".type is not a GRASP principle");
  }
  auto severity = v.find("severity");
  if (severity == v.end() || !severity->is_string()) return Fail(path + ".severity must be a string");
  if (!model::ParseSeverity(severity->get_ref<const std::string&>())) {
    // Builds the list from the model's own names: the first two joined by a comma, then "or" and
    // the third, giving "critical, warning or info".
    return Fail(fmt::format("{}.severity must be {} or {}", path,
                            fmt::join(std::span(model::kSeverityNames).first(2), ", "),
                            model::kSeverityNames[2]));
  }
  // operator[] starts a new key at zero, so a severity or principle without findings has no entry
  // at all. CountAnalysis fills its maps the same way, which lets the two be compared with ==.
  ++up.Counts.ByType[type->get<std::string>()];
  ++up.Counts.BySeverity[severity->get<std::string>()];
  return {};
}

Status checkClassStats(const json& v, const std::string& path) {
  Checker c;
  if (auto ok = c.object(v, path); !ok) return ok;
  for (const char* key : {"name", "file", "package"}) {
    if (auto ok = field(v, key, path, [&](const json& x, std::string_view p) { return c.string(x, p); });
        !ok) {
      return ok;
    }
  }
  for (const char* key : {"methods", "fields", "cbo", "lines", "violations"}) {
    if (auto ok = field(v, key, path, [&](const json& x, std::string_view p) { return c.count(x, p); });
        !ok) {
      return ok;
    }
  }
  // lcom is the one measure here that may have a fraction, such as 0.5, so it is checked as a
  // number and not as a count.
  return field(v, "lcom", path, [&](const json& x, std::string_view p) { return c.number(x, p); });
}

Status checkSuggestion(const json& v, const std::string& path) {
  Checker c;
  if (auto ok = c.object(v, path); !ok) return ok;
  for (const char* key : {"pattern", "description", "appliesTo", "rationale"}) {
    if (auto ok = field(v, key, path, [&](const json& x, std::string_view p) { return c.string(x, p); });
        !ok) {
      return ok;
    }
  }
  return {};
}

// Works in three passes: the type of each top-level field, then the project name and the elements
// of the lists, then the totals. The later passes read fields without looking for them, which the
// first pass makes possible.
Status checkBody(const json& body, Upload& up) {
  Checker c;
  if (auto ok = c.object(body, "the body"); !ok) return ok;
  auto str = [&](const json& x, std::string_view p) { return c.string(x, p); };
  auto cnt = [&](const json& x, std::string_view p) { return c.count(x, p); };
  auto strs = [&](const json& x, std::string_view p) { return c.strings(x, p); };
  auto arr = [&](const json& x, std::string_view p) { return c.array(x, p); };
  for (const char* key : {"projectName", "aiModel", "classDiagram"}) {
    if (auto ok = field(body, key, "", str); !ok) return ok;
  }
  for (const char* key : {"smellCount", "patternsDetected", "classesAnalyzed", "filesWithIssues"}) {
    if (auto ok = field(body, key, "", cnt); !ok) return ok;
  }
  for (const char* key : {"smells", "patterns", "suggestions"}) {
    if (auto ok = field(body, key, "", strs); !ok) return ok;
  }
  for (const char* key : {"violations", "patternSuggestions"}) {
    if (auto ok = field(body, key, "", arr); !ok) return ok;
  }
  if (auto ok =
          field(body, "classStats", "", [&](const json& x, std::string_view p) { return c.object(x, p); });
      !ok) {
    return ok;
  }
  if (auto ok =
          field(body, "aiValidated", "", [&](const json& x, std::string_view p) { return c.boolean(x, p); });
      !ok) {
    return ok;
  }

  // body is const, and operator[] on a const object has undefined behaviour for a missing key. A
  // field read this way needs its check in the first pass above.
  up.ProjectName = body["projectName"].get<std::string>();
  if (!ValidProjectName(up.ProjectName)) {
    return Fail("projectName must be 1 to " + std::to_string(kMaxProjectNameBytes) +
                " bytes without control characters");
  }
  const auto& violations = body["violations"];
  for (size_t i = 0; i < violations.size(); ++i) {
    if (auto ok = checkViolation(violations[i], "violations[" + std::to_string(i) + "]", up); !ok) return ok;
  }
  for (const auto& [name, stats] : body["classStats"].items()) {
    // ClassesAnalyzed serves as the index while the loop runs and as the total after it. Iteration
    // follows the sorted keys of nlohmann::json, so the number in a reason is the class's place in
    // that order, not in the text sent.
    if (auto ok = checkClassStats(stats, "classStats[" + std::to_string(up.Counts.ClassesAnalyzed) + "]");
        !ok)
      return ok;
    ++up.Counts.ClassesAnalyzed;
  }
  const auto& suggestions = body["patternSuggestions"];
  for (size_t i = 0; i < suggestions.size(); ++i) {
    if (auto ok = checkSuggestion(suggestions[i], "patternSuggestions[" + std::to_string(i) + "]"); !ok)
      return ok;
  }

  up.Counts.SmellCount = body["smellCount"].get<int64_t>();
  up.Counts.PatternsDetected = body["patternsDetected"].get<int64_t>();
  up.Counts.FilesWithIssues = body["filesWithIssues"].get<int64_t>();
  up.Counts.AIValidated = body["aiValidated"].get<bool>();
  up.Counts.AIModel = body["aiModel"].get<std::string>();
  // The counts feed the trends; one that disagrees with its list would draw a
  // chart the analysis does not support.
  if (static_cast<size_t>(up.Counts.SmellCount) != violations.size()) {
    return Fail("smellCount does not match the number of violations");
  }
  if (static_cast<size_t>(up.Counts.PatternsDetected) != suggestions.size()) {
    return Fail("patternsDetected does not match the number of patternSuggestions");
  }
  if (body["classesAnalyzed"].get<int64_t>() != up.Counts.ClassesAnalyzed) {
    return Fail("classesAnalyzed does not match the number of classStats");
  }
  return {};
}

}  // namespace

AnalysisCounts CountAnalysis(const model::AnalysisResult& analysis) {
  AnalysisCounts counts;
  counts.SmellCount = static_cast<int64_t>(analysis.Violations.size());
  counts.PatternsDetected = static_cast<int64_t>(analysis.AI.PatternSuggestions.size());
  counts.ClassesAnalyzed = static_cast<int64_t>(analysis.ClassStats.size());
  // The views point into analysis, which outlives the set, so no file name is copied.
  std::set<std::string_view> files;
  for (const model::Violation& v : analysis.Violations) {
    // A finding without a file still counts as a finding but adds no file: two findings in
    // src/Order.java and one with an empty name make FilesWithIssues 1.
    if (!v.File.empty()) files.insert(v.File);
    ++counts.BySeverity[std::string(ToString(v.Severity))];
    ++counts.ByType[std::string(ToString(v.Type))];
  }
  counts.FilesWithIssues = static_cast<int64_t>(files.size());
  counts.AIValidated = analysis.AI.Validated;
  counts.AIModel = analysis.AI.Model;
  return counts;
}

Result<std::string> EncodeUpload(const model::AnalysisResult& analysis, std::string_view projectName,
                                 std::string_view diagram) {
  // The totals come from the same lists that are written below, so they agree with them when
  // ParseUpload compares.
  const AnalysisCounts counts = CountAnalysis(analysis);
  base::OutBuffer out;
  base::JSONWriter w(out);
  // Opens and closes the array around each, so a callback that writes nothing still leaves []
  // rather than null or a missing key.
  auto strings = [&](std::string_view key, auto&& each) {
    w.Key(key);
    w.BeginArray();
    each();
    w.EndArray();
  };
  w.BeginObject();
  w.Key("projectName");
  w.String(projectName);
  w.Key("smellCount");
  w.Int(counts.SmellCount);
  w.Key("patternsDetected");
  w.Int(counts.PatternsDetected);
  // The principles found, each once, in the order of their first finding.
  strings("smells", [&] {
    std::set<model::ViolationType> seen;
    for (const model::Violation& v : analysis.Violations) {
      // insert reports whether the type was new, so findings of Low Coupling, Information Expert
      // and Low Coupling write two names, in that order.
      if (seen.insert(v.Type).second) w.String(ToString(v.Type));
    }
  });
  // Repeats are kept here, unlike in smells, so that entry i of patterns, of suggestions and of
  // patternSuggestions describes the same suggestion.
  strings("patterns", [&] {
    for (const auto& p : analysis.AI.PatternSuggestions) w.String(p.Pattern);
  });
  strings("suggestions", [&] {
    for (const auto& p : analysis.AI.PatternSuggestions) w.String(p.Description);
  });
  w.Key("violations");
  w.BeginArray();
  for (const model::Violation& v : analysis.Violations) WriteViolation(w, v);
  w.EndArray();
  w.Key("classStats");
  w.BeginObject();
  for (const auto& [name, s] : analysis.ClassStats) {
    w.Key(name);
    WriteClassStats(w, s);
  }
  w.EndObject();
  w.Key("patternSuggestions");
  w.BeginArray();
  for (const auto& p : analysis.AI.PatternSuggestions) {
    w.BeginObject();
    w.Key("pattern");
    w.String(p.Pattern);
    w.Key("description");
    w.String(p.Description);
    w.Key("appliesTo");
    w.String(p.Applies);
    w.Key("rationale");
    w.String(p.Rationale);
    w.EndObject();
  }
  w.EndArray();
  w.Key("aiValidated");
  w.Bool(counts.AIValidated);
  w.Key("aiModel");
  w.String(counts.AIModel);
  w.Key("classDiagram");
  w.String(diagram);
  w.Key("classesAnalyzed");
  w.Int(counts.ClassesAnalyzed);
  w.Key("filesWithIssues");
  w.Int(counts.FilesWithIssues);
  w.EndObject();
  // A number the writer cannot express shows up here, after the whole body has been written; the
  // partial text is then discarded.
  if (auto s = out.Finish(); !s) return std::unexpected(Wrap("marshal", s.error()));
  return std::move(out.Text());
}

// The limit is in bytes, so 200 bytes hold only 100 two-byte letters.
bool ValidProjectName(std::string_view name) {
  if (name.empty() || name.size() > kMaxProjectNameBytes || !base::IsValidUTF8(name)) return false;
  // The loop variable is unsigned on purpose: as a signed char, the bytes of a non-ASCII letter
  // would be negative and fall under the 0x20 test.
  for (unsigned char ch : name) {
    if (ch < 0x20 || ch == 0x7f) return false;
  }
  return true;
}

// The order matters: the depth scan must run before the parser builds its tree, and with
// exceptions off a syntax error comes back as a discarded value that has to be tested before use.
Result<Upload> ParseUpload(std::string body) {
  if (!base::IsValidUTF8(body)) return Fail("the body is not valid UTF-8");
  if (!nestingWithin(body, kMaxNesting)) return Fail("the body nests too deeply");
  json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return Fail("the body is not valid JSON");
  Upload up;
  if (auto ok = checkBody(parsed, up); !ok) return std::unexpected(ok.error());
  // Moved only after the checks. The tree holds its own copies of the strings, and keeping the
  // original text preserves key order and unknown keys, which dumping the tree would not.
  up.Body = std::move(body);
  return up;
}

}  // namespace corvantis::wire
