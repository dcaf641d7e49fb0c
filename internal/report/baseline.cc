#include "internal/report/baseline.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "internal/base/fs.h"
#include "internal/model/rules.h"

namespace corvantis::report {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Invalid UTF-8 in a message (from the analysed code) is stored as U+FFFD;
// the key of a live finding is taken the same way, so the two still match.
std::string storable(std::string_view text) {
  return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// The file as the baseline names it: relative to the baseline's directory
// with "/", so the baseline holds wherever the repository is checked out.
std::string relativeFile(const std::string& file, const std::string& root) {
  std::error_code ec;
  const fs::path base = fs::absolute(root.empty() ? "." : root, ec).lexically_normal();
  const fs::path abs = fs::absolute(file, ec).lexically_normal();
  const fs::path rel = abs.lexically_relative(base);
  if (rel.empty() || *rel.begin() == "..") return abs.generic_string();
  return rel.generic_string();
}

// Each run of digits as one 0: a count or line in a message may change
// while the finding stays the same.
std::string withoutNumbers(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    const bool digit = message[i] >= '0' && message[i] <= '9';
    if (digit && !out.empty() && out.back() == '0' && i > 0 && message[i - 1] >= '0' &&
        message[i - 1] <= '9') {
      continue;
    }
    out += digit ? '0' : message[i];
  }
  return out;
}

std::string keyOf(std::string_view file, std::string_view cls, std::string_view method, std::string_view rule,
                  std::string_view message) {
  return fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}", file, cls, method, rule, withoutNumbers(message));
}

// Duplicates and unused suppressions are found across the project, after
// each class's findings were counted.
bool countedPerClass(model::Check check) {
  return check != model::Check::DuplicateCode && check != model::Check::UnusedSuppression;
}

}  // namespace

std::string BaselineRoot(const std::string& baselinePath) {
  const fs::path dir = fs::path(baselinePath).parent_path();
  return dir.empty() ? "." : dir.string();
}

std::string BaselineKey(const model::Violation& v, const std::string& root) {
  // Through the stored form, so that a key read back from a file is equal.
  auto cleaned = [](std::string_view text) { return json::parse(storable(text)).get<std::string>(); };
  return keyOf(cleaned(relativeFile(v.File, root)), cleaned(v.Class), cleaned(v.Method),
               model::RuleOf(v.Check).Id, cleaned(v.Message));
}

Status ReadBaseline(const std::string& path, Baseline& out) {
  std::string text;
  if (auto read = base::ReadFileInto(path, text, kMaxBaselineBytes); !read)
    return std::unexpected(Wrap("reading baseline", read.error()));
  json doc = json::parse(text, nullptr, false);
  auto corrupt = [&](std::string_view why) {
    return Fail(fmt::format("reading baseline {}: {}", path, why));
  };
  if (doc.is_discarded() || !doc.is_object()) return corrupt("not a baseline file (invalid JSON)");
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer()) return corrupt("no format version");
  if (version->get<int64_t>() > kBaselineVersion) {
    return corrupt(fmt::format("format {} is newer than this program reads ({}); update Corvantis",
                               version->get<int64_t>(), kBaselineVersion));
  }
  const auto findings = doc.find("findings");
  if (findings == doc.end() || !findings->is_array()) return corrupt("no list of findings");
  Baseline b;
  for (const json& f : *findings) {
    auto field = [&](const char* name) -> const std::string* {
      auto it = f.find(name);
      return it != f.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    const std::string *file = field("file"), *cls = field("class"), *method = field("method"),
                      *rule = field("rule"), *message = field("message");
    if (!f.is_object() || !file || !cls || !method || !rule || !message) {
      return corrupt("a finding lacks one of file, class, method, rule, message");
    }
    ++b.Counts[keyOf(*file, *cls, *method, *rule, *message)];
  }
  out = std::move(b);
  return {};
}

Status WriteBaseline(const std::string& path, const model::AnalysisResult& result, const std::string& root) {
  struct Entry {
    std::string file, cls, method, rule, message;
  };
  std::vector<Entry> entries;
  auto add = [&](const model::Violation& v) {
    entries.push_back(
        {relativeFile(v.File, root), v.Class, v.Method, std::string(model::RuleOf(v.Check).Id), v.Message});
  };
  for (const model::Violation& v : result.Violations) add(v);
  for (const model::Violation& v : result.Baselined) add(v);
  auto order = [](const Entry& e) { return std::tie(e.file, e.cls, e.rule, e.method, e.message); };
  std::ranges::sort(entries, [&](const Entry& a, const Entry& b) { return order(a) < order(b); });

  // One finding a line, so that a change to the baseline reads as a diff.
  std::string out = fmt::format("{{\n  \"version\": {},\n  \"findings\": [", kBaselineVersion);
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    out += i == 0 ? "\n    " : ",\n    ";
    out += fmt::format(R"({{"file": {}, "class": {}, "method": {}, "rule": {}, "message": {}}})",
                       storable(e.file), storable(e.cls), storable(e.method), storable(e.rule),
                       storable(e.message));
  }
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  if (auto s = base::WriteFile(path, out); !s) return std::unexpected(Wrap("writing baseline", s.error()));
  return {};
}

void ApplyBaseline(const Baseline& baseline, model::AnalysisResult& result, const std::string& root) {
  std::unordered_map<std::string, int64_t> left = baseline.Counts;
  std::vector<model::Violation> kept;
  kept.reserve(result.Violations.size());
  for (model::Violation& v : result.Violations) {
    auto it = left.find(BaselineKey(v, root));
    if (it != left.end() && it->second > 0) {
      --it->second;
      // A class's count is of the findings a reader still has to look at; the
      // per-file checks' findings are the ones it counted.
      if (auto stats = result.ClassStats.find(v.Class);
          stats != result.ClassStats.end() && stats->second.Violations > 0 && countedPerClass(v.Check)) {
        --stats->second.Violations;
      }
      result.Baselined.push_back(std::move(v));
    } else {
      kept.push_back(std::move(v));
    }
  }
  result.Violations = std::move(kept);
  result.BaselineApplied = true;
}

}  // namespace corvantis::report
