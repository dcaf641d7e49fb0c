// The two diagram writers, shared by the analyze and diagram commands.
#pragma once

#include <ostream>
#include <string>

#include "internal/base/error.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

/// Writes one .mmd file per diagram into dir (classes.mmd, or one per package
/// when split) and prints a "Written:" line for each on out.
Status writeMermaid(const engine::Result& result, const std::string& dir, bool split, std::ostream& out);

/// Writes classes.dot into dir and prints its "Written:" line on out.
Status writeDot(const engine::Result& result, const std::string& dir, std::ostream& out);

}  // namespace corvantis::cmd
