// Whole-file reads and writes. A write goes to a temporary file beside the
// target and is renamed into place, so a failed write never leaves an earlier
// good file half overwritten.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

#include "internal/base/error.h"

namespace corvantis::base {

/// strerror's text in the lower-case style of our error messages.
std::string SystemMessage(int err);

/// The whole file; the error reads "open <path>: <system message>" or
/// "read <path>: <system message>".
Result<std::string> ReadFile(const std::string& path);

/// Creates the directory and its missing parents with the given permissions.
Status MkdirAll(const std::string& path, mode_t perm = 0755);

/// Writes data whole under path with the given permissions, replacing any earlier file.
Status WriteFile(const std::string& path, std::string_view data, mode_t perm = 0644);

/// path joined to name with exactly one "/".
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace corvantis::base
