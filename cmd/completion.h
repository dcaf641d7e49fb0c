// Shell completion scripts for the command tree under root.
#pragma once

#include <string>

#include "cmd/tree.h"

namespace corvantis::cmd {

std::string bashScript(const Command& root);
std::string zshScript(const Command& root);
std::string fishScript(const Command& root);

}  // namespace corvantis::cmd
