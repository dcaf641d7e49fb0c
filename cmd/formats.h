// The --format table: one row per report or diagram format, in the order the
// help lists them. A new format is one row here and its writer; the option's
// help text and completion words are read from this table.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "internal/base/error.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

/// What a format writer works from: the run's result, the output directory
/// and the stream for the console report and "Written:" lines.
struct Job {
  const engine::Result& result;
  const std::string& dir;
  std::ostream& out;
  bool quiet = false;           // the console report leaves out the list of findings
  bool htmlOffline = false;     // report.html makes no network request
  bool showSuppressed = false;  // the console report lists what suppressions in the code silenced
};

struct Format {
  std::string_view name;   // as given to --format, in lower case
  std::string_view label;  // in "Error writing <label>: ..."
  bool file;               // writes into the output directory; the help lists only these
  Status (*write)(const Job&);
};

std::span<const Format> formats();

/// The names of every format, in the table's order.
std::span<const std::string_view> formatNames();

}  // namespace corvantis::cmd
