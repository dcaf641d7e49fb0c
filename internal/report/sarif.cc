// report.sarif is written straight from the result, as report.json is. The
// shape is chosen against the ways code-scanning services reject or
// mis-read SARIF: one run with an automation id, the full rules list, and
// exactly one location per result, given relative to %SRCROOT%.
#include "internal/report/sarif.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/json.h"
#include "internal/base/settings.h"
#include "internal/base/version.h"
#include "internal/model/rules.h"

namespace corvantis::report {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSchema = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr std::string_view kRootBase = "%SRCROOT%";

// The switch has no default, so a compiler can warn when a severity is added without a level. The
// return after it covers a value outside the enum.
std::string_view level(model::Severity s) {
  switch (s) {
    case model::Severity::Critical:
      return "error";
    case model::Severity::Warning:
      return "warning";
    case model::Severity::Info:
      return "note";
  }
  return "note";
}

// Percent-encodes what may not stand in a URI path as it is.
std::string encodeURIPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    // Unsigned, so that a byte above 0x7F formats as two hex digits and not as a negative number.
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                       std::string_view("-._~/!$&'()*+,;=:@").find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      // A space becomes %20 and the two UTF-8 bytes of "é" become %C3%A9. The percent sign is not
      // in the plain set, so a literal one becomes %25 and cannot be taken for an escape.
      out += fmt::format("%{:02X}", b);
    }
  }
  return out;
}

// Makes a path absolute against the current directory and drops "." and ".." by text alone; links
// are not resolved. An empty path means the current directory. When the system cannot give an
// absolute path, the path is only normalised.
std::string absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path.empty() ? "." : path, ec);
  return (ec ? fs::path(path) : p).lexically_normal().generic_string();
}

// Where a file is: relative to the root when it lies under it (the usual
// case), otherwise an absolute file URI.
struct Location {
  std::string uri;
  bool underRoot;
};

class Locator {
 public:
  explicit Locator(const std::string& root) : root_(absolute(root)) {
    // The closing slash keeps a sibling out: with "/w/app/" as the root, "/w/app2/X.java" does not
    // count as lying under it.
    if (!root_.ends_with('/')) root_ += '/';
  }

  std::string RootURI() const { return "file://" + encodeURIPath(root_); }

  Location Of(const std::string& file) const {
    const std::string abs = absolute(file);
    // Both sides went through absolute(), so they compare as text. Under "/w/app/", the file
    // "/w/app/a b/X.java" gives "a%20b/X.java".
    if (abs.starts_with(root_)) return {encodeURIPath(std::string_view(abs).substr(root_.size())), true};
    return {"file://" + encodeURIPath(abs), false};
  }

 private:
  std::string root_;
};

// A fingerprint that survives edits elsewhere in the file: the file, the
// rule, the class, the method and the message with its numbers blanked,
// never the line.
std::string fingerprint(const Location& where, const model::Violation& v) {
  // 64-bit FNV-1a. Results are matched between runs by this value, so a change to the constants,
  // the fields or their order makes every known finding look new.
  uint64_t h = 0xcbf29ce484222325ULL;
  auto feed = [&h](std::string_view text) {
    bool inNumber = false;
    for (char c : text) {
      const bool digit = c >= '0' && c <= '9';
      // A run of digits counts as a single "0": "coupled to 12 types (max 8)" and "coupled to 9
      // types (max 8)" give the same hash, so a finding keeps its identity while its metric moves.
      if (digit && inNumber) continue;
      inNumber = digit;
      h ^= static_cast<unsigned char>(digit ? '0' : c);
      h *= 0x100000001b3ULL;
    }
    h ^= 0xff;  // ends the field, so "ab"+"c" differs from "a"+"bc"
    h *= 0x100000001b3ULL;
  };
  // The URI is relative for a file under the root, so checkouts in different directories agree on
  // the fingerprint.
  feed(where.uri);
  feed(model::RuleOf(v.Check).Id);
  feed(v.Class);
  feed(v.Method);
  feed(v.Message);
  return fmt::format("{:016x}", h);
}

// A location object; a related location carries an id and says what it is.
void writeLocation(base::JSONWriter& w, const Location& where, int64_t startLine, int64_t endLine,
                   int64_t id = 0, std::string_view message = {}) {
  w.BeginObject();
  if (id > 0) {
    w.Key("id");
    w.Int(id);
    w.Key("message");
    w.BeginObject();
    w.Key("text");
    w.String(message);
    w.EndObject();
  }
  w.Key("physicalLocation");
  w.BeginObject();
  w.Key("artifactLocation");
  w.BeginObject();
  w.Key("uri");
  w.String(where.uri);
  if (where.underRoot) {
    w.Key("uriBaseId");
    w.String(kRootBase);
  }
  w.EndObject();
  // SARIF counts lines from 1, so a start of 0 means the whole file and no region is written.
  if (startLine > 0) {
    w.Key("region");
    w.BeginObject();
    w.Key("startLine");
    w.Int(startLine);
    // Left out for a single line, where SARIF takes the end to be the start, and for an end that
    // is absent or lies before the start.
    if (endLine > startLine) {
      w.Key("endLine");
      w.Int(endLine);
    }
    w.EndObject();
  }
  w.EndObject();
  w.EndObject();
}

void writeRule(base::JSONWriter& w, const model::Rule& r) {
  auto text = [&](std::string_view key, std::string_view value) {
    w.Key(key);
    w.BeginObject();
    w.Key("text");
    w.String(value);
    w.EndObject();
  };
  w.BeginObject();
  w.Key("id");
  w.String(r.Id);
  w.Key("name");
  w.String(r.Name);
  text("shortDescription", r.Summary);
  text("fullDescription", r.Description);
  text("help", r.Remediation);
  // Applies only to a result without a level of its own; writeResult gives each result one from
  // its severity.
  w.Key("defaultConfiguration");
  w.BeginObject();
  w.Key("level");
  w.String("warning");
  w.EndObject();
  w.Key("properties");
  w.BeginObject();
  w.Key("tags");
  w.BeginArray();
  w.String(ToString(r.Principle));
  w.String("GRASP");
  w.EndArray();
  w.EndObject();
  w.EndObject();
}

// state is the result's baselineState, or empty when no baseline was given.
// state is the baselineState, if any; suppressed marks a finding silenced in the code.
void writeResult(base::JSONWriter& w, const Locator& locator, const model::Violation& v,
                 std::string_view state, bool suppressed = false) {
  const model::Rule& rule = model::RuleOf(v.Check);
  const Location where = locator.Of(v.File);
  w.BeginObject();
  w.Key("ruleId");
  w.String(rule.Id);
  w.Key("ruleIndex");
  // The enum's value serves as the index into the rules array that renderSARIF writes from
  // model::Rules(). The two have to stay in the same order, or results point at the wrong rule.
  w.Int(static_cast<int64_t>(v.Check));
  w.Key("level");
  w.String(level(v.Severity));
  w.Key("message");
  w.BeginObject();
  w.Key("text");
  w.String(v.Message);
  w.EndObject();
  w.Key("locations");
  w.BeginArray();
  // Without a positive start in the details, the finding's own line is used.
  auto [from, to] = model::LineRange(v.Details, "source_lines");
  writeLocation(w, where, from > 0 ? from : v.Line, to);
  w.EndArray();
  // The second copy goes under relatedLocations, which keeps locations at a single entry. A
  // duplicate whose details name no other file gets no related location.
  if (v.Check == model::Check::DuplicateCode && v.Details.count("duplicate_file") != 0) {
    auto [otherFrom, otherTo] = model::LineRange(v.Details, "duplicate_lines");
    w.Key("relatedLocations");
    w.BeginArray();
    writeLocation(w, locator.Of(v.Details.at("duplicate_file")), otherFrom, otherTo, 1, "other copy");
    w.EndArray();
  }
  w.Key("partialFingerprints");
  w.BeginObject();
  // The suffix is the version of the recipe; a different way of hashing belongs under a new one,
  // so that old and new values are not compared.
  w.Key("corvantisFindingHash/v1");
  w.String(fingerprint(where, v));
  w.EndObject();
  if (!state.empty()) {
    w.Key("baselineState");
    w.String(state);
  }
  if (suppressed) {
    w.Key("suppressions");
    w.BeginArray();
    w.BeginObject();
    w.Key("kind");
    w.String("inSource");
    w.EndObject();
    w.EndArray();
  }
  w.EndObject();
}

void renderSARIF(base::OutBuffer& out, const model::AnalysisResult& result, const SARIFRun& run) {
  const Locator locator(run.Root);
  base::JSONWriter w(out, 2);
  w.BeginObject();
  w.Key("$schema");
  w.String(kSchema);
  w.Key("version");
  w.String("2.1.0");
  w.Key("runs");
  w.BeginArray();
  w.BeginObject();
  w.Key("tool");
  w.BeginObject();
  w.Key("driver");
  w.BeginObject();
  w.Key("name");
  w.String("Corvantis");
  w.Key("version");
  w.String(base::Version());
  w.Key("informationUri");
  w.String(settings::kWebsiteURL);
  w.Key("rules");
  w.BeginArray();
  for (const model::Rule& r : model::Rules()) writeRule(w, r);
  w.EndArray();
  w.EndObject();
  w.EndObject();
  w.Key("automationDetails");
  w.BeginObject();
  w.Key("id");
  w.String("corvantis/analyze/");
  w.EndObject();
  w.Key("originalUriBaseIds");
  w.BeginObject();
  // This key has to be the name writeLocation puts in uriBaseId; a reader joins the two to find
  // the file. RootURI ends in a slash, as a base URI must for relative paths to resolve below it.
  w.Key(kRootBase);
  w.BeginObject();
  w.Key("uri");
  w.String(locator.RootURI());
  w.EndObject();
  w.EndObject();
  w.Key("invocations");
  w.BeginArray();
  w.BeginObject();
  w.Key("executionSuccessful");
  // Files that could not be read or parsed do not make the run a failure; they are listed as
  // warnings just below.
  w.Bool(true);
  w.Key("toolExecutionNotifications");
  w.BeginArray();
  for (const FileNotice& n : run.Notices) {
    w.BeginObject();
    w.Key("level");
    w.String("warning");
    w.Key("message");
    w.BeginObject();
    w.Key("text");
    w.String(n.Message);
    w.EndObject();
    w.Key("locations");
    w.BeginArray();
    // A notice concerns the file as a whole, so it has no region.
    writeLocation(w, locator.Of(n.File), 0, 0);
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  w.EndArray();
  w.Key("results");
  w.BeginArray();
  // Without a baseline the state is empty and baselineState is left out. With one, the remaining
  // findings are "new" and the matched ones "unchanged". Suppressed findings carry a suppression
  // in place of a state.
  const bool baselined = result.BaselineApplied;
  for (const model::Violation& v : result.Violations) writeResult(w, locator, v, baselined ? "new" : "");
  for (const model::Violation& v : result.Baselined) writeResult(w, locator, v, "unchanged");
  for (const model::Violation& v : result.Suppressed) writeResult(w, locator, v, "", true);
  w.EndArray();
  w.EndObject();
  w.EndArray();
  w.EndObject();
  out.Text() += '\n';
}

}  // namespace

std::string RenderSARIF(const model::AnalysisResult& result, const SARIFRun& run) {
  std::string text;
  base::OutBuffer out([&](std::string_view piece) {
    text += piece;
    return Status{};
  });
  // Rendering goes through the same function as the file, so both texts are equal. The buffer may
  // still hold the last piece, so Finish has to run before text is returned.
  renderSARIF(out, result, run);
  (void)out.Finish();  // the sink above cannot fail
  return text;
}

Status WriteSARIF(const std::string& dir, const model::AnalysisResult& result, const SARIFRun& run) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return base::WriteFileStreamed(base::JoinPath(dir, kSARIFFile), 0644,
                                 [&](base::OutBuffer& out) { renderSARIF(out, result, run); });
}

}  // namespace corvantis::report
