// The duplicate code detector finds blocks of significant source lines that
// occur more than once, within one file or across files. It works on raw text,
// not on the syntax model: lines are normalised, every run of MinDuplicateLines
// of them is hashed, equal runs are paired and the pairs of one diagonal are
// merged into maximal blocks.
//
// Memory stays close to one small record per significant line: paths and class
// names are kept once in tables, a window is a hash and a position, and window
// pairs are merged as they are found instead of being collected first.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "internal/model/finding.h"

namespace corvantis::metrics {

using model::Violation;

/// A window text that occurs more often than this in the code base is table
/// data or boilerplate (long runs of `null,` lines). Its copies are paired
/// only with its first copy, and of a run of equal windows in one file only
/// the first takes part, so such a group yields at most one finding per copy
/// and costs linear rather than quadratic time.
inline constexpr size_t kMaxWindowCopies = 16;

class DuplicateDetector {
 public:
  /// A window size below 1 has no meaningful window: such a detector finds nothing.
  explicit DuplicateDetector(int64_t minLines, size_t maxCopies = kMaxWindowCopies)
      : window_(minLines), maxCopies_(maxCopies) {}

  /// Records one file's text under one class name; a file added again (one
  /// call per top-level type) replaces the text kept for snippets.
  void AddFile(std::string_view path, std::string_view className, std::string_view text);

  /// The findings, ordered by file and then line.
  std::vector<Violation> FindDuplicates() const;

 private:
  struct FileText {
    std::string path;
    std::string text;
  };
  // One AddFile call: its significant lines and the hashes of its windows.
  struct Source {
    uint32_t file = 0;
    uint32_t cls = 0;
    std::vector<uint32_t> rawLine;  // 1-based raw line of each significant line
    std::vector<uint64_t> hashes;   // hash of the window starting at each position
  };
  struct Block;

  uint32_t internFile(std::string_view path, std::string_view text);
  uint32_t internClass(std::string_view name);
  std::vector<Block> mergeOverlapping() const;
  using LineStarts = std::unordered_map<uint32_t, std::vector<size_t>>;  // by file, built on demand
  std::vector<std::string> extractLines(uint32_t file, int64_t start, int64_t end, LineStarts& cache) const;

  int64_t window_;
  size_t maxCopies_;
  std::deque<FileText> files_;  // a deque keeps the views of the index valid
  std::unordered_map<std::string_view, uint32_t> fileIndex_;
  std::deque<std::string> classes_;
  std::unordered_map<std::string_view, uint32_t> classIndex_;
  std::vector<Source> sources_;
};

DuplicateDetector NewDuplicateDetector(int64_t minLines);

/// Collapses every run of blanks and tabs into one blank and writes invalid
/// UTF-8 bytes as U+FFFD.
std::string normalizeLine(std::string_view text);
/// 64-bit FNV-1a.
uint64_t hashStr(std::string_view text);
/// "file:start-end" of both sides, the smaller first: one key per pair of copies.
std::string canonicalKey(std::string_view fileA, int64_t startA, int64_t endA, std::string_view fileB,
                         int64_t startB, int64_t endB);
/// The last three parts of a path behind ".../" when it has more.
std::string shortPath(std::string_view path);

}  // namespace corvantis::metrics
