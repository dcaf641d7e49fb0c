#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {

Status runValidate(const std::vector<std::string>& args) {
  auto cfg = loadConfig();
  if (!cfg) return std::unexpected(cfg.error());
  applyFilters(*cfg);
  auto result = runEngine(*cfg, args);
  if (!result) return std::unexpected(result.error());

  const size_t parsed = result->Project->Units.size();
  const size_t issues = result->Errors.size();
  const size_t types = result->Project->TypeIndex.size();

  std::string out = "\n";
  out += cli::SectionHeader("📋", "Validation Results") + "\n";
  out += "\n";
  out += "  " + cli::KeyValue("Files parsed", cli::Number(static_cast<int64_t>(parsed))) + "\n";
  if (issues != 0) {
    out += "  " + cli::Warning(fmt::format("Files with parse issues: {}", issues)) + "\n\n";
    for (const engine::FileError& fe : result->Errors) {
      out += fmt::format("  {}{}{}\n", cli::Red, fe.File, cli::Reset);
      for (const std::string& msg : fe.Errors) {
        out += fmt::format("    {}• {}{}\n", cli::DarkGray, msg, cli::Reset);
      }
    }
  }
  out += "\n  " + cli::KeyValue("Types discovered", cli::Number(static_cast<int64_t>(types))) + "\n";

  if (issues != 0) {
    double rate = static_cast<double>(parsed) / static_cast<double>(parsed + issues) * 100;
    out += "\n  " + cli::KeyValue("Parse success rate", fmt::format("{:.1f}%", rate)) + "\n";
    std::cout << out << std::flush;
    std::fflush(nullptr);
    std::exit(1);
  }
  out += "\n" + cli::Success("All files parsed successfully!") + "\n" + cli::Footer();
  std::cout << out << std::flush;
  return {};
}

}  // namespace corvantis::cmd
