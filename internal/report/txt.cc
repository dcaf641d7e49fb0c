#include "internal/report/txt.h"

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"

namespace corvantis::report {

std::string RenderTXT(const model::AnalysisResult& result) {
  constexpr std::string_view kTitle = "Corvantis GRASP Analysis Report";
  std::string out;
  out += kTitle;
  out += '\n';
  out.append(kTitle.size(), '=');
  out += "\n\n";
  fmt::format_to(std::back_inserter(out), "Total violations: {}\n", result.Violations.size());
  fmt::format_to(std::back_inserter(out), "Classes analyzed: {}\n\n", result.ClassStats.size());
  for (const auto& v : result.Violations) {
    fmt::format_to(std::back_inserter(out), "[{}] {}:{}", base::ToUpperASCII(ToString(v.Severity)), v.File,
                   v.Line);
    if (v.Method.empty()) {
      fmt::format_to(std::back_inserter(out), " ({})", v.Class);
    } else {
      fmt::format_to(std::back_inserter(out), " ({}.{})", v.Class, v.Method);
    }
    fmt::format_to(std::back_inserter(out), "\n  {}\n\n", v.Message);
  }
  return out;
}

Status WriteTXT(const std::string& dir, const model::AnalysisResult& result) {
  std::string text = RenderTXT(result);
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return base::WriteFile(base::JoinPath(dir, "report.txt"), text, 0644);
}

}  // namespace corvantis::report
