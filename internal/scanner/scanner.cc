/*
 * Walks a directory for .java files and decides which are analysed. FindJavaFiles runs a Walker
 * that recurses in sorted order and puts each file through the name filter, then the link, type,
 * size and same-file checks. What the filter or the directory list turns away passes silently;
 * other refusals are recorded with a reason if the caller gave a list. DistinctFiles applies the
 * same-file check to a ready-made list, and PathPatterns matches whole paths against globs joined
 * into one expression.
 */
#include "internal/scanner/scanner.h"

#include <algorithm>
#include <array>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <re2/re2.h>

#include "internal/base/fs.h"

#include "internal/base/strings.h"

namespace corvantis::scanner {
namespace {

// Compared with the directory's last name only, so they apply at every depth.
constexpr std::array<std::string_view, 5> kSkippedDirs{".git", ".svn", "node_modules", "target", "build"};

bool isSkippedDir(std::string_view base) {
  return std::find(kSkippedDirs.begin(), kSkippedDirs.end(), base) != kSkippedDirs.end();
}

// Whether path contains the dotted package name with its dots read as "/".
bool containsPackage(std::string_view path, std::string_view pkg) {
  if (pkg.size() > path.size()) return false;
  // Tries each position in turn: "com.shop" is found in "src/com/shop/Order.java" at index 4. The
  // dots are translated during the comparison, which saves building a second string.
  for (size_t i = 0; i + pkg.size() <= path.size(); ++i) {
    size_t j = 0;
    while (j < pkg.size() && path[i + j] == (pkg[j] == '.' ? '/' : pkg[j])) ++j;
    if (j == pkg.size()) return true;
  }
  return false;
}

bool containsAnyPackage(std::string_view path, const std::vector<std::string>& pkgs) {
  return std::any_of(pkgs.begin(), pkgs.end(),
                     [&](const std::string& p) { return containsPackage(path, p); });
}

// False for an empty list, so matchesFilter has to ask separately whether an include list was
// given at all.
bool matchesAnyGlob(const std::vector<std::string>& patterns, const std::string& name) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return matchesGlob(p, name); });
}

// fnmatch reads an unclosed "[" or a trailing "\" literally; these are
// malformed patterns here and must match nothing.
bool wellFormedGlob(std::string_view p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      // Steps over the escaped character, so that "\[" does not open a set.
      if (++i == p.size()) return false;
    } else if (p[i] == '[') {
      size_t j = i + 1;
      if (j < p.size() && (p[j] == '!' || p[j] == '^')) ++j;
      // A "]" right after the opening, or after the negation, is a member of the set and does not
      // close it: "[]a]" is complete, "[]" is not.
      if (j < p.size() && p[j] == ']') ++j;
      while (j < p.size() && p[j] != ']') {
        if (p[j] == '\\' && ++j == p.size()) return false;
        ++j;
      }
      if (j == p.size()) return false;
      i = j;
    }
  }
  return true;
}

std::string joinClean(const std::string& dir, const std::string& name) {
  // Keeps "./" out of the results, and the case below avoids a double slash under the root
  // directory.
  if (dir == ".") return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// The path with every link resolved, or nothing when it cannot be.
std::optional<std::string> realPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result, which has to be freed here.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string out = real;
  std::free(real);
  return out;
}

// Files by device and inode: a file reached again through a link or a hard
// link is analysed once, under the path met first, so the output never
// depends on which of its names a walk would prefer.
class SameFiles {
 public:
  /// The path first recorded for the file st describes; nothing, and path
  /// recorded, when it is the first.
  std::optional<std::string> seen(const struct stat& st, const std::string& path) {
    // try_emplace leaves an existing entry alone, so the first path stays. The key needs the
    // device as well, as inode numbers are unique only within one file system.
    auto [it, fresh] = first_.try_emplace({st.st_dev, st.st_ino}, path);
    if (fresh) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::pair<dev_t, ino_t>, std::string> first_;
};

std::string sameFileReason(const std::string& first) { return "the same file as " + base::Quoted(first); }

class Walker {
 public:
  Walker(const config::Filters* filters, std::vector<Skipped>* skipped)
      : filters_(filters), skipped_(skipped) {}

  void walkRoot(const std::string& root) {
    std::string clean = cleanPath(root);
    // The root is followed even when it is a link: the user named it.
    struct stat st {};
    if (::stat(clean.c_str(), &st) != 0) return;
    // Links are compared with the resolved root, since their targets are resolved too; a root that
    // is itself a link would otherwise seem to contain none of them.
    rootReal_ = realPath(clean).value_or(clean);
    visit(clean, st);
  }

  std::vector<std::string> take() { return std::move(found_); }

 private:
  void skip(const std::string& path, std::string reason) {
    if (skipped_ != nullptr) skipped_->push_back({path, std::move(reason)});
  }

  // A repository may hold a FIFO, a device or a link to one, or a link out of
  // the tree: none of them is ever opened.
  void visitFile(const std::string& path, const struct stat& entry) {
    // Comes before any other check, so an unwanted file costs no further system call and leaves no
    // entry among the skipped.
    if (!path.ends_with(".java") || (filters_ != nullptr && !matchesFilter(path, *filters_))) return;
    struct stat st = entry;
    if (S_ISLNK(entry.st_mode)) {
      auto target = realPath(path);
      // Replaces the link's own data with its target's, so the type, size and identity checks
      // below judge the file that would be read.
      if (!target || ::stat(path.c_str(), &st) != 0) return skip(path, "a link to nothing");
      // The character after the prefix has to be a slash: with the root "/w/app", "/w/app/X.java"
      // passes and "/w/app2/X.java" does not. The root "/" already ends in one and is let through
      // by name.
      if (!(target->starts_with(rootReal_) &&
            (target->size() == rootReal_.size() || (*target)[rootReal_.size()] == '/' || rootReal_ == "/"))) {
        return skip(path, "a link out of the analysed directory");
      }
    }
    if (!S_ISREG(st.st_mode)) return skip(path, "not a regular file");
    if (filters_ != nullptr && st.st_size > filters_->MaxFileBytes) {
      return skip(path, fmt::format("{} bytes, over the {}-byte limit (filters.max_file_bytes)", st.st_size,
                                    filters_->MaxFileBytes));
    }
    // Comes last, so that only an accepted file claims its identity; a name refused earlier does
    // not hide another name of the same file.
    if (auto first = same_.seen(st, path)) return skip(path, sameFileReason(*first));
    found_.push_back(path);
  }

  void visit(const std::string& path, const struct stat& entry) {
    // The entries come from lstat, so a link to a directory is not a directory here and is never
    // entered, which keeps the walk from going round in circles. Only the root comes from stat.
    if (!S_ISDIR(entry.st_mode)) return visitFile(path, entry);
    if (isSkippedDir(base::BaseName(path))) return;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return skip(path, "cannot read the directory: " + base::SystemMessage(errno));
    // The names are collected and the directory closed before going deeper, so a deep tree does
    // not use up file descriptors.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
      std::string_view n(e->d_name);
      if (n == "." || n == "..") continue;
      names.emplace_back(n);
    }
    ::closedir(dir);
    // readdir gives no fixed order. Sorting makes the result repeatable, and with it which of a
    // file's several names is met first.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string child = joinClean(path, name);
      struct stat st {};
      if (::lstat(child.c_str(), &st) != 0) {
        skip(child, "cannot read: " + base::SystemMessage(errno));
        continue;
      }
      visit(child, st);
    }
  }

  // Null means no name filter and no size limit; a null skipped_ drops the reasons. Neither is
  // owned, so both must outlive the walk.
  const config::Filters* filters_;
  std::vector<Skipped>* skipped_;
  std::string rootReal_;
  std::vector<std::string> found_;
  SameFiles same_;
};

}  // namespace

Result<std::vector<std::string>> FindJavaFiles(const std::string& root, const config::Filters* filters,
                                               std::vector<Skipped>* skipped) {
  Walker walker(filters, skipped);
  walker.walkRoot(root);
  return walker.take();
}

std::vector<std::string> DistinctFiles(std::vector<std::string> files, std::vector<Skipped>* skipped) {
  SameFiles same;
  std::vector<std::string> out;
  out.reserve(files.size());
  for (std::string& f : files) {
    struct stat st {};
    // A file that cannot be examined stays in the list, because nothing shows it to be a
    // duplicate.
    if (::stat(f.c_str(), &st) == 0) {
      if (auto first = same.seen(st, f)) {
        if (skipped != nullptr) skipped->push_back({std::move(f), sameFileReason(*first)});
        continue;
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

bool matchesGlob(const std::string& pattern, const std::string& name) {
  // Without flags "*" also matches a slash; matchesFilter passes only the last part of a path,
  // where none occurs.
  return wellFormedGlob(pattern) && ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

bool matchesFilter(std::string_view path, const config::Filters& filters) {
  std::string name(base::BaseName(path));
  // Exclusions are tested first and win over inclusions: a file matched by both lists is left out.
  // An empty include list admits everything, and when both include lists are set a file has to
  // satisfy both.
  if (filters.ExcludeTests) {
    if (name.ends_with("Test.java") || name.ends_with("Tests.java") || name.ends_with("TestCase.java") ||
        path.find("/test/") != std::string_view::npos || path.find("/tests/") != std::string_view::npos) {
      return false;
    }
  }
  if (matchesAnyGlob(filters.ExcludePatterns, name)) return false;
  if (containsAnyPackage(path, filters.ExcludePackages)) return false;
  if (!filters.IncludePatterns.empty() && !matchesAnyGlob(filters.IncludePatterns, name)) {
    return false;
  }
  if (!filters.IncludePackages.empty() && !containsAnyPackage(path, filters.IncludePackages)) {
    return false;
  }
  return true;
}

namespace {

// One glob as a regular expression over a whole path.
std::string globRegex(std::string_view glob) {
  std::string re;
  for (size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (c == '*' && i + 1 < glob.size() && glob[i + 1] == '*') {
      const bool slash = i + 2 < glob.size() && glob[i + 2] == '/';
      re += slash ? "(?:.*/)?" : ".*";
      i += slash ? 2 : 1;
    } else if (c == '*') {
      re += "[^/]*";
    } else if (c == '?') {
      re += "[^/]";
    } else {
      // Quoted so that the dot in ".java" matches only a dot.
      re += RE2::QuoteMeta(std::string_view(&glob[i], 1));
    }
  }
  return re;
}

}  // namespace

struct PathPatterns::compiled {
  explicit compiled(const std::string& pattern) : re(pattern) {}
  RE2 re;
};

PathPatterns::PathPatterns() = default;

PathPatterns::PathPatterns(const std::vector<std::string>& patterns) {
  if (patterns.empty()) return;
  // Anchored at the start of the path or just after a "/", and at its end.
  std::string all = "(?:^|.*/)(?:";
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (i > 0) all += "|";
    all += globRegex(patterns[i]);
  }
  all += ")$";
  re_ = std::make_unique<compiled>(all);
  // If RE2 cannot compile the joined expression, the object is as good as empty and matches
  // nothing.
  if (!re_->re.ok()) re_.reset();
}

// Defined here, where compiled is a complete type, as the owning pointer needs that to delete it.
PathPatterns::~PathPatterns() = default;
PathPatterns::PathPatterns(PathPatterns&&) noexcept = default;
PathPatterns& PathPatterns::operator=(PathPatterns&&) noexcept = default;

bool PathPatterns::empty() const { return re_ == nullptr; }

bool PathPatterns::Matches(std::string_view path) const {
  return re_ != nullptr && RE2::FullMatch(path, re_->re);
}

// Works on the text alone and never asks the file system: "a/./b/../c//" becomes "a/c", and "a/.."
// becomes ".".
std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Takes back the last real part. With none to take back, ".." is kept in a relative path, so
      // "../x" stays, and dropped in a rooted one, so "/../x" becomes "/x".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (rooted) continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

}  // namespace corvantis::scanner
