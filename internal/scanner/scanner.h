// Source discovery: the directory walk that finds Java files and the filters
// that decide which of them a run analyses.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "internal/config/config.h"

namespace corvantis::scanner {

/// A path the walk passed over, and why.
struct Skipped {
  std::string Path;
  std::string Reason;
};

/// The accepted ".java" files under root, in walk order: entries of each
/// directory in byte order of their names, depth first. Build-output and
/// version-control directories are never entered and symbolic links to
/// directories are not followed (except a root that is one). Only regular
/// files are kept, a link only when its target lies inside root, only files
/// within filters->MaxFileBytes, and each file once (by device and inode)
/// under the path met first; those passed over, and directories and entries
/// that cannot be read, go to skipped when it is given. A null filters
/// accepts every regular file.
Result<std::vector<std::string>> FindJavaFiles(const std::string& root, const config::Filters* filters,
                                               std::vector<Skipped>* skipped = nullptr);

/// files without those that are the same file (by device and inode) as one
/// named before them, which go to skipped when it is given; a file that
/// cannot be examined stays, for the reader to report.
std::vector<std::string> DistinctFiles(std::vector<std::string> files,
                                       std::vector<Skipped>* skipped = nullptr);

/// True when path passes filters: exclusions first, then the non-empty include lists.
bool matchesFilter(std::string_view path, const config::Filters& filters);

/// Shell-style match of name against pattern; a malformed pattern matches nothing.
bool matchesGlob(const std::string& pattern, const std::string& name);

/// Path patterns with "**": a pattern matches the end of a path at a
/// directory boundary ("generated/**" matches "src/generated/A.java"), "**"
/// crosses directories and "*" and "?" do not.
class PathPatterns {
 public:
  PathPatterns();
  explicit PathPatterns(const std::vector<std::string>& patterns);
  ~PathPatterns();
  PathPatterns(PathPatterns&&) noexcept;
  PathPatterns& operator=(PathPatterns&&) noexcept;

  bool empty() const;
  bool Matches(std::string_view path) const;

 private:
  struct compiled;
  std::unique_ptr<compiled> re_;  // null when there are no patterns
};

/// Lexically cleaned path: no repeated or trailing "/", no "." elements, and
/// ".." resolved where it can be.
std::string cleanPath(std::string_view path);

}  // namespace corvantis::scanner
