#include "cmd/diagram.h"

#include <iostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"
#include "internal/cli/style.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/mermaid.h"

namespace corvantis::cmd {
namespace {

Status writeDiagram(const std::string& dir, const std::string& name, std::string_view text) {
  std::string path = base::JoinPath(dir, name);
  if (auto s = base::WriteFile(path, text, 0644); !s) return s;
  std::cout << cli::Success(fmt::format("Written: {}", path)) << '\n' << std::flush;
  return {};
}

}  // namespace

Status writeMermaid(const engine::Result& result, const std::string& dir, bool split) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  auto diagrams = uml::MermaidGenerator(*result.Project, result.Relations, result.Analysis.ClassStats, split).Generate();
  for (const auto& [name, text] : diagrams) {
    if (auto s = writeDiagram(dir, name + ".mmd", text); !s) return s;
  }
  return {};
}

Status writeDot(const engine::Result& result, const std::string& dir) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return writeDiagram(dir, "classes.dot", uml::GenerateDOT(*result.Project, result.Relations));
}

Status runDiagram(const std::vector<std::string>& args) {
  auto cfg = loadConfig();
  if (!cfg) return std::unexpected(cfg.error());
  applyFilters(*cfg);
  auto result = runEngine(*cfg, args);
  if (!result) return std::unexpected(result.error());

  const Options& opts = options();
  if (opts.diagramFormat == "dot") return writeDot(*result, cfg->Output.OutputDir);
  if (opts.diagramFormat == "mermaid") return writeMermaid(*result, cfg->Output.OutputDir, opts.splitPackages);
  return Fail(fmt::format("unknown diagram format: {}", opts.diagramFormat));
}

}  // namespace corvantis::cmd
