// The two diagram writers, shared by the analyze and diagram commands.
#pragma once

#include <string>

#include "internal/base/error.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

/// Writes one .mmd file per diagram into dir (classes.mmd, or one per package
/// when split) and prints a "Written:" line for each.
Status writeMermaid(const engine::Result& result, const std::string& dir, bool split);

/// Writes classes.dot into dir and prints its "Written:" line.
Status writeDot(const engine::Result& result, const std::string& dir);

}  // namespace corvantis::cmd
