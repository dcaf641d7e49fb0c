/*
 * Writes the plain-text report: a title, two totals and then one block per finding, in the order
 * the result holds them. One function renders into a buffer, and the two public functions differ
 * only in where that buffer goes, a string or a file.
 */
#include "internal/report/txt.h"

#include "internal/base/fs.h"
#include "internal/base/out_buffer.h"
#include "internal/base/strings.h"

namespace corvantis::report {
namespace {

void renderTXT(base::OutBuffer& buffer, const model::AnalysisResult& result) {
  constexpr std::string_view kTitle = "Corvantis GRASP Analysis Report";
  // Refers to the buffer's own string and is used across the calls to Spill below.
  std::string& out = buffer.Text();
  out += kTitle;
  out += '\n';
  out.append(kTitle.size(), '=');
  out += "\n\nTotal violations: ";
  base::AppendInt(out, static_cast<int64_t>(result.Violations.size()));
  out += "\nClasses analyzed: ";
  base::AppendInt(out, static_cast<int64_t>(result.ClassStats.size()));
  out += "\n\n";
  for (const auto& v : result.Violations) {
    out += '[';
    out += Label(v.Severity);
    out += "] ";
    // Text from the analysed code: a report read with cat or less must not drive the terminal,
    // and no name may start a line of its own.
    base::AppendInert(out, v.File);
    out += ':';
    base::AppendInt(out, v.Line);
    out += " (";
    base::AppendInert(out, v.Class);
    if (!v.Method.empty()) {
      out += '.';
      base::AppendInert(out, v.Method);
    }
    out += ")\n  ";
    base::AppendInert(out, v.Message);
    out += "\n\n";
    // Between findings, so a long report can leave the buffer piece by piece.
    buffer.Spill();
  }
}

}  // namespace

std::string RenderTXT(const model::AnalysisResult& result) {
  // Has no sink, so the whole text is still in the buffer afterwards.
  base::OutBuffer out;
  renderTXT(out, result);
  return std::move(out.Text());
}

Status WriteTXT(const std::string& dir, const model::AnalysisResult& result) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return base::WriteFileStreamed(base::JoinPath(dir, "report.txt"), 0644,
                                 [&](base::OutBuffer& out) { renderTXT(out, result); });
}

}  // namespace corvantis::report
