#include "cmd/diagram.h"

#include <cstdint>
#include <ostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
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

// A file name no file system refuses: most allow 255 bytes a name, and a
// package name may be longer. A cut name keeps a hash of the whole, so two
// long names with one beginning still get two files.
std::string diagramFileName(std::string_view name, std::string_view extension) {
  constexpr size_t kMaxStem = 200;
  return base::CutWithHash(name, kMaxStem) + std::string(extension);
}

}  // namespace

Status writeMermaid(const engine::Result& result, const std::string& dir, bool split, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  if (!split) return writeDiagram(dir, "classes.mmd", result.ClassDiagram(), out);
  auto diagrams =
      uml::MermaidGenerator(*result.Project, result.Project->Relations, result.Analysis.ClassStats, split)
          .Generate();
  // One diagram that cannot be written does not cost the others.
  Status first;
  for (const auto& [name, text] : diagrams) {
    if (auto s = writeDiagram(dir, diagramFileName(name, ".mmd"), text, out); !s && first) first = s;
  }
  return first;
}

Status writeDot(const engine::Result& result, const std::string& dir, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return writeDiagram(dir, "classes.dot", uml::GenerateDOT(*result.Project, result.Project->Relations), out);
}

Outcome runDiagram(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  constexpr std::string_view kDiagramFormats[] = {"mermaid", "dot"};
  if (auto s = checkChoice("diagram format", opts.diagramFormat, kDiagramFormats); !s)
    return std::unexpected(s.error());
  auto cfg = loadConfig(opts, args, &io.err);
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
