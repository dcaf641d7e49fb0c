// The help texts: every command's Short and Long text, built once before any
// argument is read, and the usage listing that --help and failures print.
#pragma once

#include <string>

#include "cmd/tree.h"

namespace corvantis::cmd {

struct HelpTexts {
  std::string rootShort, rootLong;
  std::string analyzeShort, analyzeLong;
  std::string diagramShort, diagramLong;
  std::string validateShort, validateLong;
  std::string catalogShort, catalogLong;
};

HelpTexts buildHelpTexts();

/// The --format help, listing the formats that write files, from the format table.
std::string formatHelp();

/// The --ai-provider help, listing the providers users pick from.
std::string providerHelp();

/// The usage listing: use lines, aliases, subcommands, local and global flags.
std::string usage(const Command& c);

/// What --help shows: the Long text, then the usage listing.
std::string help(const Command& c);

}  // namespace corvantis::cmd
