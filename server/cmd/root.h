// The command tree of corvantis-server: serve, and token create, list and
// revoke. Handlers return their errors; Run alone turns them into a status.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "internal/base/error.h"

namespace corvantis::server::cmd {

/// Parses the arguments and runs the chosen command with out and err as its
/// standard output and error; returns the process's exit status (0, or 1 on
/// any failure, reported on err).
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

struct ServeOptions {
  std::string Listen = "127.0.0.1:8080";
  std::string DB;
  size_t MaxBodyMB = 64;
};

/// Serves until SIGTERM or SIGINT, then finishes the requests under way.
Status runServe(const ServeOptions& options, std::ostream& err);

Status runTokenCreate(const std::string& db, const std::string& profile, std::ostream& out,
                      std::ostream& err);
Status runTokenList(const std::string& db, std::ostream& out);
Status runTokenRevoke(const std::string& db, const std::string& id, std::ostream& err);

/// host and port of a --listen value such as 127.0.0.1:8080 or [::1]:8080.
Result<std::pair<std::string, int>> parseListen(std::string_view listen);

}  // namespace corvantis::server::cmd
