#include "cmd/diagram.h"

#include <ostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/mermaid.h"

namespace corvantis::cmd {
namespace {

Status writeDiagram(const std::string& dir, const std::string& name, std::string_view text,
                    std::ostream& out) {
  std::string path = base::JoinPath(dir, name);
  if (auto s = base::WriteFile(path, text, 0644); !s) return s;
  out << cli::Success(fmt::format("Written: {}", path)) << '\n' << std::flush;
  return {};
}

}  // namespace

Status writeMermaid(const engine::Result& result, const std::string& dir, bool split, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  if (!split) return writeDiagram(dir, "classes.mmd", result.ClassDiagram(), out);
  auto diagrams =
      uml::MermaidGenerator(*result.Project, result.Project->Relations, result.Analysis.ClassStats, split)
          .Generate();
  for (const auto& [name, text] : diagrams) {
    if (auto s = writeDiagram(dir, name + ".mmd", text, out); !s) return s;
  }
  return {};
}

Status writeDot(const engine::Result& result, const std::string& dir, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return writeDiagram(dir, "classes.dot", uml::GenerateDOT(*result.Project, result.Project->Relations), out);
}

Outcome runDiagram(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  constexpr std::string_view kDiagramFormats[] = {"mermaid", "dot"};
  if (auto s = checkChoice("diagram format", opts.diagramFormat, kDiagramFormats); !s)
    return std::unexpected(s.error());
  auto cfg = loadConfig(opts, &io.err);
  if (!cfg) return std::unexpected(cfg.error());
  applyFilters(*cfg, opts);
  auto result = runEngine(opts, *cfg, args, io);
  if (!result) return std::unexpected(result.error());

  Status written;
  const std::string format = base::ToLowerASCII(opts.diagramFormat);
  if (format == "dot") {
    written = writeDot(*result, cfg->Output.OutputDir, io.out);
  } else if (format == "mermaid") {
    written = writeMermaid(*result, cfg->Output.OutputDir, opts.splitPackages, io.out);
  } else {
    return Fail(fmt::format("unknown diagram format: {}", opts.diagramFormat));
  }
  if (!written) return std::unexpected(written.error());
  return 0;
}

}  // namespace corvantis::cmd
