// The command tree: the root command, its persistent options, and Run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cmd/commands.h"

namespace corvantis::cmd {

/// Parses the arguments and runs the chosen command with out and err as its
/// standard output and error; returns the process's exit status. A failure
/// is reported on err and gives status 1.
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

/// Parses args (without the program's name) into the options the chosen
/// command would receive, without running it; a parse failure is an error.
Result<Options> parseOptions(std::vector<std::string> args);

}  // namespace corvantis::cmd
