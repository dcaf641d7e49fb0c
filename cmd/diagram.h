// The diagram writers, shared by the analyze and diagram commands.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

/// Writes one .mmd file per diagram into dir (classes.mmd, or one per package
/// when split) and prints a "Written:" line for each on out.
Status writeMermaid(const engine::Result& result, const std::string& dir, bool split, std::ostream& out);

/// Writes classes.dot into dir, or one .dot file per package when split, and
/// prints a "Written:" line for each on out. A whole-project diagram Graphviz
/// would not lay out in reasonable time is not written: the error says so and
/// names the package diagram and the split instead.
Status writeDot(const engine::Result& result, const std::string& dir, bool split, std::ostream& out);

/// Writes the package diagram, packages.mmd or packages.dot (format "mermaid"
/// or "dot"), into dir and prints its "Written:" line on out.
Status writePackageDiagram(const engine::Result& result, const std::string& dir, std::string_view format,
                           std::ostream& out);

}  // namespace corvantis::cmd
