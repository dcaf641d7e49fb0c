// The command tree: the root command, its persistent options and Execute.
#pragma once

namespace corvantis::cmd {

/// Parses the arguments and runs the chosen command; a failure ends the
/// process with status 1 after printing the error on standard error.
void Execute(int argc, char** argv);

/// Parses the arguments and runs the chosen command; returns the exit status.
int Run(int argc, char** argv);

}  // namespace corvantis::cmd
