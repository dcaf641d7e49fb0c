#include <ostream>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {

Outcome runValidate(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  auto cfg = loadConfig(opts, args, &io.err);
  if (!cfg) return std::unexpected(cfg.error());
  applyFilters(*cfg, opts);
  auto result = runEngine(opts, *cfg, args, io, EngineRun::ParseOnly);
  if (!result) return std::unexpected(result.error());

  const size_t parsed = result->Project->Units.size();
  const size_t issues = result->Errors.size();
  const size_t types = result->Project->TypeIndex.size();
  // The rate is of the files that were parsed: those of them without a
  // message, over all of them. A file that could not be read was not parsed.
  const std::unordered_set<std::string_view> unitFiles = result->ParsedFiles();
  size_t parsedWithIssues = 0;
  for (const engine::FileError& fe : result->Errors) parsedWithIssues += unitFiles.contains(fe.File) ? 1 : 0;
  const std::vector<engine::FileError> errors = std::move(result->Errors);
  engine::ReleaseWithProcess(std::move(*result));

  std::string out = "\n";
  out += cli::SectionHeader("📋", "Validation Results") + "\n";
  out += "\n";
  out += "  " + cli::KeyValue("Files parsed", cli::Number(static_cast<int64_t>(parsed))) + "\n";
  if (issues != 0) {
    out += "  " + cli::Warning(fmt::format("Files with parse issues: {}", issues)) + "\n\n";
    for (const engine::FileError& fe : errors) {
      // File names and messages quote the analysed code: they must not drive the terminal.
      out += fmt::format("  {}{}{}\n", cli::Red, base::InertText(fe.File), cli::Reset);
      for (const std::string& msg : fe.Errors) {
        out += fmt::format("    {}• {}{}\n", cli::DarkGray, base::InertText(msg), cli::Reset);
      }
    }
  }
  out += "\n  " + cli::KeyValue("Types discovered", cli::Number(static_cast<int64_t>(types))) + "\n";

  if (issues != 0) {
    double rate =
        parsed == 0 ? 0 : static_cast<double>(parsed - parsedWithIssues) / static_cast<double>(parsed) * 100;
    out += "\n  " + cli::KeyValue("Parse success rate", fmt::format("{:.1f}%", rate)) + "\n";
    io.out << out << std::flush;
    // Files with problems are the command's finding, not a failure to run it: no error report.
    return 1;
  }
  out += "\n" + cli::Success("All files parsed successfully!") + "\n" + cli::Footer();
  io.out << out << std::flush;
  return 0;
}

}  // namespace corvantis::cmd
