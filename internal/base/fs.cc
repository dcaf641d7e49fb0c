/*
 * Reads files up to a size limit, creates directories, and writes files so that the target path
 * changes only when the content is complete. Writing goes through AtomicFile: Create opens a
 * temporary file beside the target, Write fills it, and Commit renames it into place. An
 * AtomicFile destroyed before Commit removes its temporary file. System failures come back as an
 * Error naming the operation, the path and the reason.
 */
#include "internal/base/fs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvantis::base {
namespace {

// Takes the error number as an argument, so callers can save errno before a cleanup call such as
// close overwrites it.
Error sysError(std::string_view op, const std::string& path, int err) {
  std::string text(op);
  text += " ";
  text += path;
  text += ": ";
  text += SystemMessage(err);
  return Error{std::move(text)};
}

}  // namespace

std::string SystemMessage(int err) {
  std::string text = std::strerror(err);
  // Lower-case like every other error text, but keep an acronym such as "I/O".
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

Status ReadFileInto(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  // Without blocking: a FIFO named like a source file must not hang the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::unexpected(sysError("open", path, errno));
  struct stat st {};
  // Asks the open descriptor, not the path, so the checks below hold for the very file that is
  // read.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return std::unexpected(sysError("stat", path, err));
  }
  // Opening a directory read-only succeeds, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::unexpected(sysError("read", path, EISDIR));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail("read " + path + ": not a regular file");
  }
  auto tooLarge = [&] {
    ::close(fd);
    out.clear();
    return Fail(fmt::format("read {}: larger than {} bytes", path, maxBytes));
  };
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();
  // One byte past the known size, so that the end shows in the same read.
  size_t want = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : size_t{1} << 16;
  int err = 0;
  bool atEnd = false;
  // A 100-byte file asks for 101 bytes: one read gives 100, the next gives 0 and sets atEnd. Only
  // a file that grew, or one that reported size 0 and holds much, needs another round.
  while (!atEnd && err == 0) {
    // Reads straight into the string, so a reused one costs no copy and no fresh pages.
    const size_t have = out.size();
    // The lambda's return value becomes the string's new length, so unfilled room is cut off. The
    // first have bytes are kept from earlier rounds.
    out.resize_and_overwrite(have + want, [&](char* p, size_t n) {
      size_t len = have;
      while (len < n) {
        ssize_t got = ::read(fd, p + len, n - len);
        // Interrupted by a signal before any data came, so the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) err = errno;
        if (got <= 0) {
          atEnd = true;
          break;
        }
        len += static_cast<size_t>(got);
      }
      return len;
    });
    // Later rounds ask for at least 65536 bytes, or as much as is already held, so the buffer
    // about doubles.
    want = std::max<size_t>(out.size(), 1 << 16);
    // A file that grows while it is read is held to the same bound.
    if (out.size() > maxBytes) return tooLarge();
  }
  ::close(fd);
  if (err != 0) {
    // Bytes read before the failure are dropped, so a caller does not mistake them for the whole
    // file.
    out.clear();
    return std::unexpected(sysError("read", path, err));
  }
  return {};
}

Result<std::string> ReadFile(const std::string& path) {
  std::string data;
  if (auto st = ReadFileInto(path, data); !st) return std::unexpected(st.error());
  return data;
}

Status MkdirAll(const std::string& path, mode_t perm) {
  if (path.empty()) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return std::unexpected(sysError("mkdir", path, ENOTDIR));
  }
  // Creates the parents first: "a/b/c" leads to "a/b", then "a". The slash > 0 test ends the
  // recursion at the root.
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (auto parent = MkdirAll(path.substr(0, slash), perm); !parent) return parent;
  }
  // EEXIST is accepted because another process may have made the directory since the stat. A
  // trailing slash gets here too: for "a/b/" the recursion has already made "a/b".
  if (::mkdir(path.c_str(), perm) != 0 && errno != EEXIST) {
    return std::unexpected(sysError("mkdir", path, errno));
  }
  return {};
}

Result<AtomicFile> AtomicFile::Create(const std::string& path, mode_t perm) {
  // The temporary file lies in the target's directory, so the rename in Commit stays on one file
  // system. mkstemp replaces the X's in place, so tmp then holds the real name.
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return std::unexpected(sysError("open", path, errno));
  return AtomicFile(path, std::move(tmp), fd, perm);
}

AtomicFile::AtomicFile(std::string path, std::string tmp, int fd, mode_t perm)
    : path_(std::move(path)), tmp_(std::move(tmp)), fd_(fd), perm_(perm) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)), tmp_(std::move(other.tmp_)), fd_(other.fd_), perm_(other.perm_) {
  // Marks the source as empty; otherwise its destructor would close the descriptor and delete the
  // file now owned here.
  other.fd_ = -1;
}

AtomicFile::~AtomicFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(tmp_.c_str());
}

// Gives the file up for good: with fd_ at -1 the destructor does nothing more, and later Write or
// Commit calls report EBADF.
Status AtomicFile::fail(std::string_view op, int err) {
  ::close(fd_);
  ::unlink(tmp_.c_str());
  fd_ = -1;
  return std::unexpected(sysError(op, path_, err));
}

Status AtomicFile::Write(std::string_view data) {
  if (fd_ < 0) return std::unexpected(sysError("write", path_, EBADF));
  const char* p = data.data();
  size_t left = data.size();
  // write may take only part of the data, so the loop goes on with the rest.
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

Status AtomicFile::Commit() {
  if (fd_ < 0) return std::unexpected(sysError("write", path_, EBADF));
  // mkstemp creates 0600; give the file the permissions a plain create would.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // For example, perm 0666 under a mask of 022 gives 0644.
  if (::fchmod(fd_, perm_ & ~mask) != 0) return fail("chmod", errno);
  // Ownership ends before close, so the destructor cannot close the descriptor a second time, even
  // if close fails.
  int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp_.c_str());
    return std::unexpected(sysError("close", path_, err));
  }
  // rename replaces an existing target in one step, so a reader opening the path finds the old
  // file or the new one.
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp_.c_str());
    return std::unexpected(sysError("rename", path_, err));
  }
  return {};
}

Status WriteFile(const std::string& path, std::string_view data, mode_t perm) {
  auto file = AtomicFile::Create(path, perm);
  if (!file) return std::unexpected(file.error());
  if (auto s = file->Write(data); !s) return s;
  return file->Commit();
}

Status WriteFileStreamed(const std::string& path, mode_t perm, const std::function<void(OutBuffer&)>& fill) {
  auto file = AtomicFile::Create(path, perm);
  if (!file) return std::unexpected(file.error());
  // Declared after file, so it is destroyed first, while the file its callback writes to still
  // exists.
  OutBuffer out([&](std::string_view piece) { return file->Write(piece); });
  fill(out);
  // fill returns nothing, so the result is checked here. Returning early skips Commit and leaves
  // the target as it was.
  if (auto s = out.Finish(); !s) return s;
  return file->Commit();
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string out(dir);
  while (!out.empty() && out.back() == '/' && out.size() > 1) out.pop_back();
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  // One slash joins the parts: "a//" and "/b" give "a/b", "/" and "b" give "/b", and an empty dir
  // gives just "b".
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace corvantis::base
