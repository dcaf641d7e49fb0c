// The duplicate code detector finds blocks of significant source lines that
// occur more than once, within one file or across files. It works on raw text,
// not on the syntax model: lines are normalised, every run of MinDuplicateLines
// of them is hashed, equal runs are paired and the pairs of one diagonal are
// merged into maximal blocks.
//
// The work is split so that the thread collecting parse results only stores
// records. HashLines runs where the file is read, hashing each line as it is
// normalised rather than building the normalised text. The search drops the
// windows that occur once with a counting pass before anything is sorted,
// shards the rest by hash across threads and keeps blocks as integer records
// until findings are made. Snippets are read back from the few files that
// hold a duplicate instead of every text being kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "internal/model/finding.h"

namespace corvantis::metrics {

using model::Violation;

/// A window text that occurs more often than this in the code base is table
/// data or boilerplate (long runs of `null,` lines). Its copies are paired
/// only with its first copy, and of a run of equal windows in one file only
/// the first takes part, so such a group costs linear rather than quadratic
/// time; a block found that way with more copies than this is reported once,
/// at its first copy, with the count and places of the others.
inline constexpr size_t kMaxWindowCopies = 16;

/// One file's significant lines and the hash of each window of them.
struct DuplicateLines {
  std::vector<uint32_t> RawLine;  // 1-based raw line of each significant line
  std::vector<uint64_t> Hashes;   // hash of the window starting at each significant line
  // Tokens in the significant lines before each one and in all: one more
  // entry than RawLine. Empty unless asked for.
  std::vector<uint32_t> TokensBefore;
};

/// The lines of text that take part in duplicate search and their windows of
/// minLines lines; empty when the text has fewer such lines or minLines < 1.
/// With countTokens, the tokens of the lines too. Safe to call from any thread.
DuplicateLines HashLines(std::string_view text, int64_t minLines, bool countTokens = false);

/// The tokens of one line of code as a reader counts them: a word, a number,
/// a string or character literal and each other sign are one each; a
/// trailing comment is none.
uint32_t CountLineTokens(std::string_view line);

/// Gives a file's text as the engine decodes it, or nothing when the file
/// cannot be read.
using TextSource = std::function<std::optional<std::string>(const std::string& path)>;

/// Reads, decodes and normalises line ends the way the engine does.
std::optional<std::string> ReadSourceText(const std::string& path);

class DuplicateDetector {
 public:
  /// A window size below 1 has no meaningful window: such a detector finds
  /// nothing. Snippets come from texts, by default the files on disk.
  explicit DuplicateDetector(int64_t minLines, size_t maxCopies = kMaxWindowCopies,
                             TextSource texts = ReadSourceText)
      : window_(minLines), maxCopies_(maxCopies), texts_(std::move(texts)) {}

  /// Blocks of fewer tokens than this are not reported, so that two short
  /// accessors in a row are no block. Files must then be added with their
  /// tokens counted.
  void RequireTokens(int64_t minTokens) { minTokens_ = minTokens; }
  bool CountsTokens() const { return minTokens_ > 0; }

  /// Records one file's lines, hashed with this detector's window size,
  /// under one class name. A path added again is ignored: a file with several
  /// top-level types counts once, under the first.
  void Add(std::string_view path, std::string_view className, DuplicateLines lines);
  /// Add with the lines of text hashed here.
  void AddFile(std::string_view path, std::string_view className, std::string_view text) {
    Add(path, className, HashLines(text, window_, CountsTokens()));
  }

  /// The findings, ordered by file and then line; the same for any number of
  /// threads (0: one per core).
  std::vector<Violation> FindDuplicates(int threads = 0) const;

 private:
  struct Source {
    std::string path;
    std::string cls;
    DuplicateLines lines;
  };
  struct Block;

  std::vector<Block> mergeOverlapping(int threads) const;
  std::vector<Violation> makeFindings(std::vector<Block> blocks, int threads) const;

  int64_t window_;
  int64_t minTokens_ = 0;
  size_t maxCopies_;
  TextSource texts_;
  std::vector<Source> sources_;
  std::unordered_set<std::string> added_;
};

DuplicateDetector NewDuplicateDetector(int64_t minLines);

/// The last three parts of a path behind ".../" when it has more.
std::string shortPath(std::string_view path);

}  // namespace corvantis::metrics
