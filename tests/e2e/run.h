// Runs the built corvantis binary the way a user does and captures what it prints.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace corvantis::e2e {

struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string cwd;                                       // empty: the current directory
  std::vector<std::pair<std::string, std::string>> env;  // added to a clean environment
};

/// Runs corvantis with args; the child gets only PATH, HOME and opts.env,
/// and an XDG_CONFIG_HOME where no user configuration is, unless opts.env
/// names one.
RunResult RunCorvantis(const std::vector<std::string>& args, const RunOptions& opts = {});

/// A fresh temporary directory, removed with its contents when the object dies.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  /// Writes a file under the directory, creating parents; returns its full path.
  std::string Write(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

/// The whole content of a file, or an empty string when it cannot be read.
std::string Slurp(const std::string& path);

}  // namespace corvantis::e2e
