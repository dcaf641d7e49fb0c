#include "internal/report/diagram_files.h"

#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/mermaid.h"
#include "internal/uml/packages.h"

namespace corvantis::report {
namespace {

Status writeDiagram(const std::string& dir, const std::string& name, std::string_view text,
                    std::ostream& out) {
  std::string path = base::JoinPath(dir, name);
  if (auto s = base::WriteFile(path, text, 0644); !s) return s;
  out << cli::Success(fmt::format("Written: {}", base::InertText(path))) << '\n' << std::flush;
  return {};
}

// Writes each package's diagram under its safe file name. Names are compared
// without letter case, for file systems that ignore it, so no two packages
// share a file; one diagram that cannot be written does not cost the others.
Status writeSplit(const std::map<std::string, std::string>& diagrams, const std::string& dir,
                  std::string_view extension, std::ostream& out) {
  Status first;
  std::set<std::string> used;
  for (const auto& [package, text] : diagrams) {
    std::string file = uml::PackageFileName(package, extension);
    for (int n = 2; !used.insert(base::ToLowerASCII(file)).second; ++n)
      file = uml::PackageFileName(fmt::format("{} {}", package, n), extension);
    if (auto s = writeDiagram(dir, file, text, out); !s && first) first = s;
  }
  return first;
}

}  // namespace

Status WriteClassMermaid(const std::string& dir, std::string_view diagram, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  return writeDiagram(dir, "classes.mmd", diagram, out);
}

Status WriteMermaidByPackage(const std::string& dir, const ast::Project& project,
                             const std::map<std::string, model::ClassStats>& stats, std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  auto diagrams = uml::MermaidGenerator(project, project.Relations, stats, true).Generate();
  // The generator names the unnamed package's diagram "default".
  std::map<std::string, std::string> byPackage;
  for (auto& [name, text] : diagrams) byPackage[name == "default" ? "" : name] = std::move(text);
  return writeSplit(byPackage, dir, ".mmd", out);
}

Status WriteDot(const std::string& dir, const ast::Project& project, bool split, std::ostream& out) {
  const auto& relations = project.Relations;
  if (split) {
    if (auto s = base::MkdirAll(dir, 0755); !s) return s;
    return writeSplit(uml::GraphvizGenerator(project, relations).GenerateByPackage(), dir, ".dot", out);
  }
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  if (auto s = writeDiagram(dir, "classes.dot", uml::GenerateDOT(project, relations), out); !s) return s;
  if (uml::LayoutFor(relations.size()) == uml::DOTLayout::Spring) {
    // Said once, beside the file it is about, so the reader knows why the
    // drawing is not layered and where the readable views are.
    out << cli::Muted(
               fmt::format("classes.dot has {} relations, more than dot lays out in reasonable time: it "
                           "asks for sfdp ({}). corvantis diagram --level package draws the packages, "
                           "--split-packages one diagram per package",
                           relations.size(), uml::SpringAttributes()))
        << '\n'
        << std::flush;
  }
  return {};
}

Status WritePackageDiagram(const std::string& dir, const ast::Project& project, std::string_view format,
                           std::ostream& out) {
  if (auto s = base::MkdirAll(dir, 0755); !s) return s;
  const uml::PackageGraph graph = uml::BuildPackageGraph(project, project.Relations);
  if (format == "dot") return writeDiagram(dir, "packages.dot", uml::PackageDOT(graph), out);
  return writeDiagram(dir, "packages.mmd", uml::PackageMermaid(graph), out);
}

}  // namespace corvantis::report
