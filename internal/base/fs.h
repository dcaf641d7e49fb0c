// Whole-file reads and writes. A write goes to a temporary file beside the
// target and is renamed into place, so a failed write never leaves an earlier
// good file half overwritten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "internal/base/error.h"
#include "internal/base/out_buffer.h"

namespace corvantis::base {

/// strerror's text in the lower-case style of our error messages.
std::string SystemMessage(int err);

/// The whole file; the error reads "open <path>: <system message>" or
/// "read <path>: <system message>".
Result<std::string> ReadFile(const std::string& path);

/// ReadFile into out, reusing its memory; out is empty after a failure. Only
/// a regular file of at most maxBytes is read: anything else fails with
/// "read <path>: not a regular file" or "read <path>: larger than N bytes",
/// and the file is opened without blocking, so a FIFO never hangs the caller.
Status ReadFileInto(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);

/// Creates the directory and its missing parents with the given permissions.
Status MkdirAll(const std::string& path, mode_t perm = 0755);

/// Writes data whole under path with the given permissions, replacing any earlier file.
Status WriteFile(const std::string& path, std::string_view data, mode_t perm = 0644);

/// Writes under path, as WriteFile does, the text that fill appends to its
/// buffer, handed to the file in large pieces while fill runs. When fill
/// fails the buffer, that failure is returned and any earlier file stays.
Status WriteFileStreamed(const std::string& path, mode_t perm, const std::function<void(OutBuffer&)>& fill);

/// A file written in pieces under a temporary name beside path and renamed
/// into place by Commit. Dropped uncommitted, or after a failed write, the
/// temporary file is removed and any earlier file at path stays as it was.
class AtomicFile {
 public:
  static Result<AtomicFile> Create(const std::string& path, mode_t perm = 0644);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  ~AtomicFile();

  Status Write(std::string_view data);
  Status Commit();

 private:
  AtomicFile(std::string path, std::string tmp, int fd, mode_t perm);
  Status fail(std::string_view op, int err);

  std::string path_;
  std::string tmp_;
  int fd_ = -1;  // -1 once committed or failed
  mode_t perm_;
};

/// path joined to name with exactly one "/".
std::string JoinPath(std::string_view dir, std::string_view name);

}  // namespace corvantis::base
