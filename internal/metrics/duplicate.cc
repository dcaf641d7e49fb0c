#include "internal/metrics/duplicate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <thread>
#include <tuple>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/lexer/encoding.h"
#include "internal/lexer/lexer.h"
#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

constexpr char kDuplicateMessage[] =
    "violates Pure Fabrication (GRASP): duplicate block ({} lines {}-{}) also in {}:{}-{}";
constexpr char kRepeatedMessage[] =
    "violates Pure Fabrication (GRASP): duplicate block ({} lines {}-{}) repeated {} times in {} files";
constexpr size_t kSnippetBytes = 500;
// A repeated block's finding names this many of its other copies; the count
// tells the rest.
constexpr size_t kListedCopies = 5;

// Lone braces, imports and the package line carry no behaviour worth
// extracting; nor do lines of comments only, which CommentState tells.
bool isSignificant(std::string_view t) {
  if (t == "{" || t == "}" || t == "});") return false;
  return !t.starts_with("import ") && !t.starts_with("package ");
}

// Where a line starts: in code, in a block comment or in a text block. Every
// line of a comment is skipped, also one of a block comment that does not
// start with "*" (a license header, commented-out code), so that comments
// shared by files never make a block; text after "*/" is code again.
class CommentState {
 public:
  /// Whether the trimmed line holds any code, moving the state past it.
  bool HasCode(std::string_view t) {
    size_t i = 0;
    if (state_ == kCode && t.starts_with('*')) {
      // A Javadoc line, or the end of a comment whose start was not seen.
      if (!t.starts_with("*/")) return false;
      i = 2;
    }
    if (state_ == kCode && t.find_first_of("/\"'", i) == std::string_view::npos) return i < t.size();
    bool code = false;
    while (i < t.size()) {
      if (state_ == kBlock || state_ == kText) {
        const std::string_view end = state_ == kBlock ? "*/" : "\"\"\"";
        const size_t at = state_ == kBlock ? t.find(end, i) : textBlockEnd(t, i);
        if (at == std::string_view::npos) break;
        state_ = kCode;
        i = at + end.size();
        continue;
      }
      const char c = t[i];
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (t.substr(i).starts_with("//")) {
        break;
      } else if (t.substr(i).starts_with("/*")) {
        state_ = kBlock;
        i += 2;
      } else if (t.substr(i).starts_with("\"\"\"")) {
        code = true;
        state_ = kText;
        i += 3;
      } else if (c == '"' || c == '\'') {
        code = true;
        for (++i; i < t.size() && t[i] != c; ++i) {
          if (t[i] == '\\') ++i;
        }
        ++i;
      } else {
        code = true;
        ++i;
      }
    }
    // A line inside a text block is part of its literal, so it is code.
    return code || (state_ == kText && !t.empty());
  }

 private:
  // The closing quotes of a text block, skipping escaped characters.
  static size_t textBlockEnd(std::string_view t, size_t from) {
    for (size_t i = from; i < t.size(); ++i) {
      if (t[i] == '\\') {
        ++i;
      } else if (t.substr(i).starts_with("\"\"\"")) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  enum : uint8_t { kCode, kBlock, kText } state_ = kCode;
};

uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Eight bytes a step, then a full mix: a line costs a few cycles, not a
// multiply per byte.
uint64_t hashBytes(std::string_view t) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ t.size();
  size_t i = 0;
  for (; i + 8 <= t.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, t.data() + i, 8);
    h = std::rotl((h ^ w) * 0x87C37B91114253D5ULL, 31);
  }
  if (i < t.size()) {
    uint64_t w = 0;
    std::memcpy(&w, t.data() + i, t.size() - i);
    h = std::rotl((h ^ w) * 0x87C37B91114253D5ULL, 31);
  }
  return mix(h);
}

// The hash of the line as normalised: each run of blanks and tabs counts as
// one blank and each byte that starts no valid UTF-8 sequence as U+FFFD.
// Most lines are already in that form and are hashed where they stand.
uint64_t hashNormalized(std::string_view t) {
  bool plain = true;
  for (size_t i = 0; i < t.size() && plain; ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    plain = c != '\t' && c < 0x80 && !(c == ' ' && i > 0 && t[i - 1] == ' ');
  }
  if (plain) return hashBytes(t);
  thread_local std::string normal;
  normal.clear();
  bool inBlank = false;
  for (size_t i = 0; i < t.size();) {
    const char c = t[i];
    if (c == ' ' || c == '\t') {
      if (!inBlank) normal += ' ';
      inBlank = true;
      ++i;
      continue;
    }
    inBlank = false;
    const size_t n = static_cast<unsigned char>(c) < 0x80 ? 1 : base::RuneLength(t, i);
    if (n == 0) {
      normal += base::kReplacementChar;
      ++i;
      continue;
    }
    normal.append(t.substr(i, n));
    i += n;
  }
  return hashBytes(normal);
}

// Windows are hashed from the hashes of their lines with a polynomial that
// rolls along the file, so a window costs the same whatever its size.
constexpr uint64_t kRollBase = 0x9E3779B97F4A7C15ULL;

uint64_t power(uint64_t base, uint64_t exp) {
  uint64_t r = 1;
  while (exp > 0) {
    if (exp & 1) r *= base;
    base *= base;
    exp >>= 1;
  }
  return r;
}

// Runs fn(0) to fn(n - 1) at once, fn(0) on the calling thread.
template <typename Fn>
void onThreads(int n, const Fn& fn) {
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(std::max(0, n - 1)));
  for (int i = 1; i < n; ++i) pool.emplace_back([&fn, i] { fn(i); });
  fn(0);
  for (auto& t : pool) t.join();
}

std::string cutSnippet(std::string snippet) {
  if (snippet.size() <= kSnippetBytes) return snippet;
  // Cut on a character boundary so the report stays valid UTF-8.
  size_t cut = kSnippetBytes;
  while (cut > 0 && base::IsContinuationByte(static_cast<unsigned char>(snippet[cut]))) --cut;
  snippet.resize(cut);
  snippet += "...";
  return snippet;
}

// Lines start to end (1-based) of text, trailing blanks cut, joined by line
// breaks; lines past the end of text are left out. starts holds where lines
// begin, up to line end + 1 or to the last line of text.
std::string extractLines(std::string_view text, const std::vector<size_t>& starts, int64_t start,
                         int64_t end) {
  std::string out;
  const auto count = static_cast<int64_t>(starts.size());
  const int64_t from = std::max<int64_t>(start, 1);
  for (int64_t line = from; line <= std::min(end, count); ++line) {
    const size_t at = starts[line - 1];
    const size_t to = line < count ? starts[line] - 1 : text.size();
    std::string_view raw = text.substr(at, to - at);
    if (line > from) out += '\n';
    out.append(raw.substr(0, raw.find_last_not_of(" \t\r") + 1));
    // What follows would be cut off: a long block costs no more than a short one.
    if (out.size() > kSnippetBytes) break;
  }
  return cutSnippet(std::move(out));
}

}  // namespace

DuplicateDetector NewDuplicateDetector(int64_t minLines) { return DuplicateDetector(minLines); }

uint32_t CountLineTokens(std::string_view t) {
  auto isWord = [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c >= 0x80;
  };
  uint32_t n = 0;
  for (size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') break;
    ++n;
    if (c == '"' || c == '\'') {
      for (++i; i < t.size() && static_cast<unsigned char>(t[i]) != c; ++i) {
        if (t[i] == '\\') ++i;
      }
      ++i;
    } else if (isWord(c)) {
      while (i < t.size() && isWord(static_cast<unsigned char>(t[i]))) ++i;
    } else {
      ++i;
    }
  }
  return n;
}

DuplicateLines HashLines(std::string_view text, int64_t minLines, bool countTokens) {
  DuplicateLines out;
  if (minLines < 1) return out;
  if (countTokens) out.TokensBefore.push_back(0);
  // Hashes holds the line hashes until they are rolled into window hashes in place.
  std::vector<uint64_t>& h = out.Hashes;
  uint32_t lineNo = 0;
  CommentState comments;
  for (size_t pos = 0;;) {
    size_t nl = text.find('\n', pos);
    std::string_view t = base::TrimSpace(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
    ++lineNo;
    if (comments.HasCode(t) && isSignificant(t)) {
      h.push_back(hashNormalized(t));
      out.RawLine.push_back(lineNo);
      if (countTokens) out.TokensBefore.push_back(out.TokensBefore.back() + CountLineTokens(t));
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }

  const size_t n = h.size();
  if (n < static_cast<uint64_t>(minLines)) return {};
  const auto w = static_cast<size_t>(minLines);
  const uint64_t top = power(kRollBase, w - 1);
  uint64_t roll = 0;
  for (size_t k = 0; k < w; ++k) roll = roll * kRollBase + h[k];
  for (size_t p = 0;; ++p) {
    const uint64_t leaving = h[p];
    h[p] = mix(roll);
    if (p + w == n) break;
    roll = (roll - leaving * top) * kRollBase + h[p + w];
  }
  h.resize(n - w + 1);
  // The records live until the search ends; growth slack would be most of the detector's memory.
  h.shrink_to_fit();
  out.RawLine.shrink_to_fit();
  out.TokensBefore.shrink_to_fit();
  return out;
}

std::optional<std::string> ReadSourceText(const std::string& path) {
  auto bytes = base::ReadFile(path);
  if (!bytes) return std::nullopt;
  std::optional<std::string> text = lexer::DecodeSource(std::move(*bytes));
  if (text) lexer::NormalizeLineEnds(*text);
  return text;
}

std::string shortPath(std::string_view path) {
  std::vector<std::string_view> parts;
  for (size_t pos = 0;;) {
    size_t slash = path.find('/', pos);
    parts.push_back(path.substr(pos, slash == std::string_view::npos ? slash : slash - pos));
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  if (parts.size() <= 3) return std::string(path);
  std::string out = "...";
  for (size_t i = parts.size() - 3; i < parts.size(); ++i) out.append("/").append(parts[i]);
  return out;
}

void DuplicateDetector::Add(std::string_view path, std::string_view className, DuplicateLines lines) {
  if (window_ < 1 || !added_.emplace(path).second || lines.Hashes.empty()) return;
  // Lines hashed with another window size would index past RawLine.
  if (lines.RawLine.size() != lines.Hashes.size() + static_cast<uint64_t>(window_) - 1) return;
  if (CountsTokens() && lines.TokensBefore.size() != lines.RawLine.size() + 1) return;
  sources_.push_back({std::string(path), std::string(className), std::move(lines)});
}

// A run of pairs along one diagonal: the window pairs (a + k, b + k) for k
// from 0 to len - 1, positions counted in significant lines.
struct DuplicateDetector::Block {
  uint32_t srcA, srcB;
  uint32_t a, b;
  uint32_t len;
};

// Pairs equal windows and merges each pair into the block of the pair one
// line earlier on both sides, walking every diagonal once from its first pair;
// no list of all pairs is ever built. Windows are sharded by hash, one shard
// per thread; the blocks are sorted at the end, so the result does not depend
// on the number of shards.
std::vector<DuplicateDetector::Block> DuplicateDetector::mergeOverlapping(int threads) const {
  const auto shards = static_cast<uint64_t>(threads);
  // The high hash bits pick the shard, the low ones the counting slot.
  auto shardOf = [shards](uint64_t h) { return ((h >> 32) * shards) >> 32; };

  // Each window's index in one numbering across sources.
  std::vector<size_t> first(sources_.size() + 1, 0);
  for (size_t s = 0; s < sources_.size(); ++s) first[s + 1] = first[s] + sources_[s].lines.Hashes.size();
  // In a group of more than maxCopies_ equal windows only its first window
  // pairs; every other window of every group may pair freely.
  enum Role : uint8_t { kFree, kFirstCopy, kLaterCopy };
  std::vector<uint8_t> role(first.back(), kFree);

  struct Win {
    uint64_t hash;
    uint32_t src, pos;
  };
  struct Group {
    uint32_t first, size;  // in the shard's windows
  };
  std::vector<std::vector<Win>> wins(shards);
  std::vector<std::vector<Group>> groups(shards);

  // A window whose counting slot is hit once occurs once and is dropped
  // before anything is sorted; slot collisions let a few single windows
  // through, which find no partner below.
  const size_t slots = std::bit_ceil(std::max<size_t>(first.back() / shards * 8, 64));
  onThreads(threads, [&](int shard) {
    std::vector<uint64_t> once(slots / 64), twice(slots / 64);
    auto slot = [&](uint64_t h) { return std::pair{(h & (slots - 1)) >> 6, uint64_t{1} << (h & 63)}; };
    for (const Source& s : sources_) {
      for (uint64_t h : s.lines.Hashes) {
        if (shardOf(h) != static_cast<uint64_t>(shard)) continue;
        auto [word, bit] = slot(h);
        twice[word] |= once[word] & bit;
        once[word] |= bit;
      }
    }
    std::vector<Win> kept;
    for (uint32_t s = 0; s < sources_.size(); ++s) {
      const std::vector<uint64_t>& hashes = sources_[s].lines.Hashes;
      for (uint32_t p = 0; p < hashes.size(); ++p) {
        if (shardOf(hashes[p]) != static_cast<uint64_t>(shard)) continue;
        auto [word, bit] = slot(hashes[p]);
        if (twice[word] & bit) kept.push_back({hashes[p], s, p});
      }
    }
    std::vector<uint64_t>().swap(once);
    std::vector<uint64_t>().swap(twice);

    // A counting sort on the low hash bits brings equal windows into one
    // bucket of a few windows; sorting the buckets one by one is much cheaper
    // than sorting them all at once.
    const size_t buckets = std::bit_ceil(std::max<size_t>(kept.size() / 4, 1));
    std::vector<uint32_t> start(buckets + 1, 0);
    for (const Win& x : kept) ++start[(x.hash & (buckets - 1)) + 1];
    for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    std::vector<Win>& mine = wins[shard];
    mine.resize(kept.size());
    for (const Win& x : kept) mine[start[x.hash & (buckets - 1)]++] = x;  // start[b] becomes b's end
    std::vector<Win>().swap(kept);
    for (size_t b = 0, from = 0; b < buckets; from = start[b], ++b) {
      std::sort(mine.begin() + from, mine.begin() + start[b], [](const Win& x, const Win& y) {
        return std::tie(x.hash, x.src, x.pos) < std::tie(y.hash, y.src, y.pos);
      });
    }
    for (size_t i = 0, j; i < mine.size(); i = j) {
      for (j = i + 1; j < mine.size() && mine[j].hash == mine[i].hash;) ++j;
      if (j - i < 2) continue;
      groups[shard].push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i)});
      if (j - i <= maxCopies_) continue;
      role[first[mine[i].src] + mine[i].pos] = kFirstCopy;
      for (size_t k = i + 1; k < j; ++k) role[first[mine[k].src] + mine[k].pos] = kLaterCopy;
    }
  });

  const auto w = static_cast<uint32_t>(window_);
  auto hashAt = [&](uint32_t s, uint32_t p) { return sources_[s].lines.Hashes[p]; };
  auto startLine = [&](uint32_t s, uint32_t p) { return sources_[s].lines.RawLine[p]; };
  auto endLine = [&](uint32_t s, uint32_t p) { return sources_[s].lines.RawLine[p + w - 1]; };
  // The first of a run of equal windows in one source.
  auto runHead = [&](uint32_t s, uint32_t p) { return p == 0 || hashAt(s, p - 1) != hashAt(s, p); };
  // A recorded pair: equal windows, not overlapping in one file; in an
  // oversized group only the group's first window pairs, and only with the
  // first window of each run.
  auto pairs = [&](uint32_t sa, uint32_t pa, uint32_t sb, uint32_t pb) {
    if (hashAt(sa, pa) != hashAt(sb, pb)) return false;
    const uint8_t r = role[first[sa] + pa];
    if (r == kLaterCopy || (r == kFirstCopy && !runHead(sb, pb))) return false;
    if (sa != sb) return true;
    return !(endLine(sb, pb) >= startLine(sa, pa) && endLine(sa, pa) >= startLine(sb, pb));
  };
  // Whether the pair one position further continues the block on both sides.
  auto continues = [&](uint32_t sa, uint32_t pa, uint32_t sb, uint32_t pb) {
    if (pa + 1 >= sources_[sa].lines.Hashes.size() || pb + 1 >= sources_[sb].lines.Hashes.size())
      return false;
    return pairs(sa, pa + 1, sb, pb + 1) && startLine(sa, pa + 1) <= endLine(sa, pa) + 1 &&
           startLine(sb, pb + 1) <= endLine(sb, pb) + 1;
  };

  std::vector<std::vector<Block>> found(shards);
  onThreads(threads, [&](int shard) {
    const std::vector<Win>& mine = wins[shard];
    std::vector<Block>& out = found[shard];
    auto walk = [&](const Win& a, const Win& b) {
      if (!pairs(a.src, a.pos, b.src, b.pos)) return;
      if (a.pos > 0 && b.pos > 0 && pairs(a.src, a.pos - 1, b.src, b.pos - 1) &&
          continues(a.src, a.pos - 1, b.src, b.pos - 1)) {
        return;  // walked from the diagonal's first pair
      }
      uint32_t len = 1;
      while (continues(a.src, a.pos + len - 1, b.src, b.pos + len - 1)) ++len;
      out.push_back({a.src, b.src, a.pos, b.pos, len});
    };
    for (const auto [start, size] : groups[shard]) {
      if (size > maxCopies_) {
        for (uint32_t y = start + 1; y < start + size; ++y) walk(mine[start], mine[y]);
        continue;
      }
      for (uint32_t x = start; x < start + size; ++x) {
        for (uint32_t y = x + 1; y < start + size; ++y) walk(mine[x], mine[y]);
      }
    }
  });

  std::vector<Block> blocks;
  size_t total = 0;
  for (const auto& f : found) total += f.size();
  blocks.reserve(total);
  for (auto& f : found) {
    blocks.insert(blocks.end(), f.begin(), f.end());
    std::vector<Block>().swap(f);
  }
  std::sort(blocks.begin(), blocks.end(), [](const Block& x, const Block& y) {
    return std::tie(x.srcA, x.srcB, x.a, x.b) < std::tie(y.srcA, y.srcB, y.a, y.b);
  });
  return blocks;
}

// blocks arrive sorted by (srcA, srcB, a, b). Blocks with the same lines on
// their first side that number more than maxCopies_ - 1 (only an oversized
// group yields so many) become one finding at the place of the first of them;
// every other block is a finding of its own. Snippets come from side A, so
// the findings of one source are made together, its text read once.
std::vector<Violation> DuplicateDetector::makeFindings(std::vector<Block> blocks, int threads) const {
  // A finding to make: blocks[members[from..to)] in (srcB, b) order.
  struct Item {
    uint32_t from, to;
    bool repeated;
  };
  std::vector<uint32_t> members(blocks.size());
  std::vector<Item> items;
  {
    std::vector<uint32_t> bySide(blocks.size());
    for (uint32_t i = 0; i < blocks.size(); ++i) bySide[i] = i;
    std::stable_sort(bySide.begin(), bySide.end(), [&](uint32_t x, uint32_t y) {
      const Block &p = blocks[x], &q = blocks[y];
      return std::tie(p.srcA, p.a, p.len) < std::tie(q.srcA, q.a, q.len);
    });
    // Where each repeated group's members go; the rest stay where they are.
    std::vector<int64_t> groupAt(blocks.size(), -1);
    std::vector<std::pair<uint32_t, uint32_t>> repeated;  // range in bySide
    for (size_t i = 0, j; i < bySide.size(); i = j) {
      const Block& head = blocks[bySide[i]];
      for (j = i + 1; j < bySide.size(); ++j) {
        const Block& b = blocks[bySide[j]];
        if (b.srcA != head.srcA || b.a != head.a || b.len != head.len) break;
      }
      if (j - i < maxCopies_) continue;
      for (size_t k = i; k < j; ++k) groupAt[bySide[k]] = static_cast<int64_t>(repeated.size());
      repeated.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
    }
    uint32_t next = 0;
    for (uint32_t i = 0; i < blocks.size(); ++i) {
      if (groupAt[i] < 0) {
        members[next] = i;
        items.push_back({next, next + 1, false});
        ++next;
        continue;
      }
      auto& [from, to] = repeated[static_cast<size_t>(groupAt[i])];
      if (from == to) continue;  // made at its first member
      items.push_back({next, next + (to - from), true});
      for (uint32_t k = from; k < to; ++k) members[next++] = bySide[k];
      from = to;
    }
  }

  // Findings go by file, then line; those at one place keep the order of
  // their blocks. Ranking the files once spares sorting findings by strings.
  std::vector<uint32_t> rank(sources_.size());
  {
    std::vector<uint32_t> holders;  // the sources with a finding: few, where sources can be many
    for (const Block& b : blocks) {
      if (holders.empty() || holders.back() != b.srcA) holders.push_back(b.srcA);
    }
    std::sort(holders.begin(), holders.end(),
              [&](uint32_t x, uint32_t y) { return sources_[x].path < sources_[y].path; });
    for (uint32_t r = 0; r < holders.size(); ++r) rank[holders[r]] = r;
  }
  std::stable_sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
    const Block &p = blocks[members[x.from]], &q = blocks[members[y.from]];
    return std::pair(rank[p.srcA], p.a) < std::pair(rank[q.srcA], q.a);
  });
  // The items of one first source form one job.
  std::vector<std::pair<uint32_t, uint32_t>> jobs;  // range in items
  for (uint32_t i = 0, j; i < items.size(); i = j) {
    const uint32_t src = blocks[members[items[i].from]].srcA;
    for (j = i + 1; j < items.size() && blocks[members[items[j].from]].srcA == src;) ++j;
    jobs.emplace_back(i, j);
  }

  const auto w = static_cast<uint32_t>(window_);
  auto span = [&](uint32_t s, uint32_t p, uint32_t len) {
    const std::vector<uint32_t>& raw = sources_[s].lines.RawLine;
    return std::pair<int64_t, int64_t>{raw[p], raw[p + len - 1 + w - 1]};
  };
  auto make = [&](const Item& item, std::string_view text, const std::vector<size_t>& starts) {
    const Block& blk = blocks[members[item.from]];
    const Source& sa = sources_[blk.srcA];
    const Source& sb = sources_[blk.srcB];
    const auto [aStart, aEnd] = span(blk.srcA, blk.a, blk.len);
    const auto [bStart, bEnd] = span(blk.srcB, blk.b, blk.len);
    const int64_t size = aEnd - aStart + 1;
    Violation v = NewViolation(model::Check::DuplicateCode, sa.path, aStart, sa.cls);
    v.Details["source_file"] = sa.path;
    v.Details["source_lines"] = itoa(aStart) + "-" + itoa(aEnd);
    v.Details["duplicate_file"] = sb.path;
    v.Details["duplicate_lines"] = itoa(bStart) + "-" + itoa(bEnd);
    v.Details["duplicate_size"] = itoa(size);
    v.Details["duplicate_snippet"] = extractLines(text, starts, aStart, aEnd);
    if (!item.repeated) {
      v.Message = fmt::format(kDuplicateMessage, size, aStart, aEnd, shortPath(sb.path), bStart, bEnd);
    } else {
      const uint32_t copies = item.to - item.from;
      std::vector<uint32_t> files = {blk.srcA};
      std::string listed;
      for (uint32_t k = item.from; k < item.to; ++k) {
        const Block& other = blocks[members[k]];
        files.push_back(other.srcB);
        if (k - item.from >= kListedCopies) continue;
        const auto [start, end] = span(other.srcB, other.b, other.len);
        if (!listed.empty()) listed += ", ";
        listed += fmt::format("{}:{}-{}", shortPath(sources_[other.srcB].path), start, end);
      }
      std::sort(files.begin(), files.end());
      const auto distinct = std::unique(files.begin(), files.end()) - files.begin();
      v.Details["duplicate_copies"] = itoa(copies);
      v.Details["duplicate_files"] = itoa(distinct);
      v.Details["duplicate_locations"] = std::move(listed);
      v.Message = fmt::format(kRepeatedMessage, size, aStart, aEnd, copies, distinct);
    }
    v.Severity = model::Severity::Warning;
    v.Metric = static_cast<double>(size);
    return v;
  };

  std::vector<Violation> out(items.size());
  std::atomic<size_t> next{0};
  onThreads(threads, [&](int) {
    for (size_t j; (j = next.fetch_add(1)) < jobs.size();) {
      const auto [from, to] = jobs[j];
      // An unreadable file gives empty snippets; its findings stand.
      std::string text =
          texts_ ? texts_(sources_[blocks[members[items[from].from]].srcA].path).value_or("") : std::string();
      // Lines are indexed as far as the last one a snippet takes.
      int64_t last = 0;
      for (uint32_t i = from; i < to; ++i) {
        const Block& blk = blocks[members[items[i].from]];
        last = std::max(last, span(blk.srcA, blk.a, blk.len).second);
      }
      std::vector<size_t> starts = {0};
      for (size_t nl = text.find('\n'); nl != std::string::npos && std::ssize(starts) <= last;
           nl = text.find('\n', nl + 1)) {
        starts.push_back(nl + 1);
      }
      for (uint32_t i = from; i < to; ++i) out[i] = make(items[i], text, starts);
    }
  });
  return out;
}

std::vector<Violation> DuplicateDetector::FindDuplicates(int threads) const {
  if (window_ < 1 || sources_.empty()) return {};
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<Block> blocks = mergeOverlapping(threads);
  if (CountsTokens()) {
    std::erase_if(blocks, [&](const Block& b) {
      const std::vector<uint32_t>& before = sources_[b.srcA].lines.TokensBefore;
      return before[b.a + b.len + window_ - 1] - before[b.a] < static_cast<uint64_t>(minTokens_);
    });
  }
  return makeFindings(std::move(blocks), threads);
}

}  // namespace corvantis::metrics
