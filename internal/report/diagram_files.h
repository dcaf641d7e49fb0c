// The diagram files that analyze and diagram write: the class diagram in
// Mermaid or Graphviz, whole or one file per package, and the package
// diagram. Each file written is named on out with a "Written:" line.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/model/finding.h"

namespace corvantis::report {

/// Writes the whole-project Mermaid class diagram into dir as classes.mmd.
Status WriteClassMermaid(const std::string& dir, std::string_view diagram, std::ostream& out);

/// Writes each package's Mermaid class diagram into dir, one .mmd file per
/// package, named safely and distinctly even where letter case is ignored.
Status WriteMermaidByPackage(const std::string& dir, const ast::Project& project,
                             const std::map<std::string, model::ClassStats>& stats, std::ostream& out);

/// Writes classes.dot into dir, or one .dot file per package when split,
/// whatever their size. A diagram too large for dot's layered layout asks for
/// a force-directed one, and one line on out says so and names the package
/// diagram and the split as the views to read.
Status WriteDot(const std::string& dir, const ast::Project& project, bool split, std::ostream& out);

/// Writes the package diagram, packages.mmd or packages.dot (format
/// "mermaid" or "dot"), into dir.
Status WritePackageDiagram(const std::string& dir, const ast::Project& project, std::string_view format,
                           std::ostream& out);

}  // namespace corvantis::report
