// The command tree as the parser, the help texts and the completion scripts
// share it: the registry in root.cc fills it once, the others only read it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cmd/commands.h"

namespace CLI {
class App;
}

namespace corvantis::cmd {

enum class Kind { String, List, Bool };
enum class Complete { None, File, Dir };

struct Flag {
  std::string name;  // without the leading dashes
  Kind kind = Kind::String;
  std::string help;
  std::string shownDefault;  // as the help shows it; empty: none shown
  std::string values;        // completion words, space separated
  Complete complete = Complete::None;
};

struct Command {
  CLI::App* app = nullptr;
  Command* parent = nullptr;
  std::string name;
  std::string use;  // the use line, e.g. "analyze [path]"
  std::vector<std::string> aliases;
  std::string shortText;   // styled, for command lists
  std::string plainShort;  // for completion scripts
  std::string longText;
  std::vector<Flag> flags;  // local flags; the root's are persistent
  std::vector<Command*> children;
  std::vector<std::string> args;  // positional arguments
  bool takesArgs = false;
  std::function<Outcome(const Command&, const Streams&)> run;
};

/// The names from the root down, e.g. "corvantis analyze".
inline std::string commandPath(const Command& c) {
  return c.parent ? commandPath(*c.parent) + " " + c.name : c.name;
}

inline const Command& rootOf(const Command& c) { return c.parent ? rootOf(*c.parent) : c; }

}  // namespace corvantis::cmd
