/*
 * Runs the diagram command: option values are checked first, then the configuration is loaded, its
 * output directory checked, its filters applied and the engine run, and one writer is chosen for
 * the result. The first step that fails ends the command with its error.
 */
#include <ostream>

#include "cmd/commands.h"
#include "internal/base/strings.h"
#include "internal/report/diagram_files.h"

namespace corvantis::cmd {

Outcome runDiagram(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  constexpr std::string_view kDiagramFormats[] = {"mermaid", "dot"};
  constexpr std::string_view kLevels[] = {"class", "package"};
  if (auto s = checkChoice("diagram format", opts.diagramFormat, kDiagramFormats); !s)
    return std::unexpected(s.error());
  if (auto s = checkChoice("diagram level", opts.diagramLevel, kLevels); !s)
    return std::unexpected(s.error());
  // checkChoice accepts any letter case, so "DOT" must become "dot" before the exact comparison
  // below.
  const std::string format = base::ToLowerASCII(opts.diagramFormat);
  const bool packageLevel = base::ToLowerASCII(opts.diagramLevel) == "package";
  if (packageLevel && opts.splitPackages)
    return Fail("--split-packages splits the class diagram; it does not go with --level package");
  auto cfg = loadConfig(opts, args, &io.err);
  if (!cfg) return std::unexpected(cfg.error());
  // Comes before the engine run, so a refused directory costs no analysis.
  if (auto s = checkOutputDir(opts, cfg->Output.OutputDir); !s) return std::unexpected(s.error());
  applyFilters(*cfg, opts);
  auto result = runEngine(opts, *cfg, args, io);
  if (!result) return std::unexpected(result.error());

  const std::string& dir = cfg->Output.OutputDir;
  const ast::Project& project = *result->Project;
  Status written;
  // Package level is decided first and passes the format on; for classes, dot takes the split as a
  // flag while mermaid has a separate writer for it.
  if (packageLevel) {
    written = report::WritePackageDiagram(dir, project, format, io.out);
  } else if (format == "dot") {
    written = report::WriteDot(dir, project, opts.splitPackages, io.out);
  } else if (opts.splitPackages) {
    written = report::WriteMermaidByPackage(dir, project, result->Analysis.ClassStats, io.out);
  } else {
    written = report::WriteClassMermaid(dir, result->ClassDiagram(), io.out);
  }
  if (!written) return std::unexpected(written.error());
  return 0;
}

}  // namespace corvantis::cmd
