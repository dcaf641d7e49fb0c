#include "internal/metrics/duplicate.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include <fmt/format.h>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/metrics/analyzer.h"

namespace corvantis::metrics {
namespace {

constexpr char kDuplicateMessage[] =
    "violates Pure Fabrication (GRASP): duplicate block ({} lines {}-{}) also in {}:{}-{}";
constexpr std::string_view kDuplicateRemediation =
    "Apply Pure Fabrication — extract shared behavior into a reusable fabricated class";
constexpr size_t kSnippetBytes = 500;

// Blank lines, comments, lone braces, imports and the package line carry no
// behaviour worth extracting.
bool isSignificant(std::string_view t) {
  if (t.empty()) return false;
  if (t.starts_with("//") || t.starts_with("/*") || t.starts_with("*")) return false;
  if (t == "{" || t == "}" || t == "});") return false;
  return !t.starts_with("import ") && !t.starts_with("package ");
}

void normalizeInto(std::string& out, std::string_view text) {
  out.clear();
  bool inBlank = false;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      if (!inBlank) out += ' ';
      inBlank = true;
      ++i;
      continue;
    }
    inBlank = false;
    size_t n = base::RuneLength(text, i);
    if (n == 0) {
      out += base::kReplacementChar;
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
}

// Windows are hashed from the hashes of their lines with a polynomial that
// rolls along the file, so a window costs the same whatever its size.
constexpr uint64_t kRollBase = 0x9E3779B97F4A7C15ULL;

uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

uint64_t power(uint64_t base, uint64_t exp) {
  uint64_t r = 1;
  while (exp > 0) {
    if (exp & 1) r *= base;
    base *= base;
    exp >>= 1;
  }
  return r;
}

}  // namespace

DuplicateDetector NewDuplicateDetector(int64_t minLines) { return DuplicateDetector(minLines); }

std::string normalizeLine(std::string_view text) {
  std::string out;
  normalizeInto(out, text);
  return out;
}

uint64_t hashStr(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

std::string canonicalKey(std::string_view fileA, int64_t startA, int64_t endA, std::string_view fileB,
                         int64_t startB, int64_t endB) {
  std::string a = std::string(fileA) + ":" + itoa(startA) + "-" + itoa(endA);
  std::string b = std::string(fileB) + ":" + itoa(startB) + "-" + itoa(endB);
  if (b < a) std::swap(a, b);
  return a + "|" + b;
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

uint32_t DuplicateDetector::internFile(std::string_view path, std::string_view text) {
  if (auto it = fileIndex_.find(path); it != fileIndex_.end()) {
    files_[it->second].text.assign(text);
    return it->second;
  }
  files_.push_back({std::string(path), std::string(text)});
  uint32_t id = static_cast<uint32_t>(files_.size() - 1);
  fileIndex_.emplace(files_.back().path, id);
  return id;
}

uint32_t DuplicateDetector::internClass(std::string_view name) {
  if (auto it = classIndex_.find(name); it != classIndex_.end()) return it->second;
  classes_.emplace_back(name);
  uint32_t id = static_cast<uint32_t>(classes_.size() - 1);
  classIndex_.emplace(classes_.back(), id);
  return id;
}

void DuplicateDetector::AddFile(std::string_view path, std::string_view className, std::string_view text) {
  if (window_ < 1) return;
  Source src;
  src.file = internFile(path, text);
  src.cls = internClass(className);

  std::vector<uint64_t> lineHashes;
  std::string buf;
  uint32_t lineNo = 0;
  for (size_t pos = 0;;) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    ++lineNo;
    std::string_view t = base::TrimSpace(raw);
    if (isSignificant(t)) {
      normalizeInto(buf, t);
      lineHashes.push_back(hashStr(buf));
      src.rawLine.push_back(lineNo);
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }

  const size_t n = lineHashes.size();
  const auto w = static_cast<uint64_t>(window_);
  if (n < w) return;
  const uint64_t top = power(kRollBase, w - 1);
  uint64_t h = 0;
  for (size_t k = 0; k < w; ++k) h = h * kRollBase + lineHashes[k];
  src.hashes.reserve(n - w + 1);
  src.hashes.push_back(mix(h));
  for (size_t p = 1; p + w <= n; ++p) {
    h = (h - lineHashes[p - 1] * top) * kRollBase + lineHashes[p + w - 1];
    src.hashes.push_back(mix(h));
  }
  sources_.push_back(std::move(src));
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
// no list of all pairs is ever built.
std::vector<DuplicateDetector::Block> DuplicateDetector::mergeOverlapping() const {
  struct Win {
    uint64_t hash;
    uint32_t src, pos;
  };
  std::vector<Win> wins;
  size_t total = 0;
  for (const auto& s : sources_) total += s.hashes.size();
  wins.reserve(total);
  for (uint32_t s = 0; s < sources_.size(); ++s) {
    for (uint32_t p = 0; p < sources_[s].hashes.size(); ++p) wins.push_back({sources_[s].hashes[p], s, p});
  }
  std::sort(wins.begin(), wins.end(), [](const Win& x, const Win& y) {
    if (x.hash != y.hash) return x.hash < y.hash;
    if (x.src != y.src) return x.src < y.src;
    return x.pos < y.pos;
  });

  // Where each window's group starts in wins, and how large it is.
  std::vector<std::vector<uint32_t>> groupOf(sources_.size());
  for (uint32_t s = 0; s < sources_.size(); ++s) groupOf[s].resize(sources_[s].hashes.size());
  std::vector<std::pair<uint32_t, uint32_t>> groups;  // first index in wins, size
  for (size_t i = 0, j; i < wins.size(); i = j) {
    for (j = i + 1; j < wins.size() && wins[j].hash == wins[i].hash;) ++j;
    for (size_t k = i; k < j; ++k) groupOf[wins[k].src][wins[k].pos] = static_cast<uint32_t>(groups.size());
    groups.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j - i));
  }

  const auto w = static_cast<uint32_t>(window_);
  auto startLine = [&](uint32_t s, uint32_t p) { return sources_[s].rawLine[p]; };
  auto endLine = [&](uint32_t s, uint32_t p) { return sources_[s].rawLine[p + w - 1]; };
  // The first of a run of equal windows in one source.
  auto runHead = [&](uint32_t s, uint32_t p) {
    return p == 0 || sources_[s].hashes[p - 1] != sources_[s].hashes[p];
  };
  // A recorded pair: equal windows, not overlapping in one file; in an
  // oversized group only the group's first window pairs, and only with the
  // first window of each run.
  auto pairs = [&](uint32_t sa, uint32_t pa, uint32_t sb, uint32_t pb) {
    if (sources_[sa].hashes[pa] != sources_[sb].hashes[pb]) return false;
    const auto [first, size] = groups[groupOf[sa][pa]];
    if (size > maxCopies_ && (wins[first].src != sa || wins[first].pos != pa || !runHead(sb, pb)))
      return false;
    if (sources_[sa].file != sources_[sb].file) return true;
    return !(endLine(sb, pb) >= startLine(sa, pa) && endLine(sa, pa) >= startLine(sb, pb));
  };
  // Whether the pair one position further continues the block on both sides.
  auto continues = [&](uint32_t sa, uint32_t pa, uint32_t sb, uint32_t pb) {
    if (pa + 1 >= sources_[sa].hashes.size() || pb + 1 >= sources_[sb].hashes.size()) return false;
    return pairs(sa, pa + 1, sb, pb + 1) && startLine(sa, pa + 1) <= endLine(sa, pa) + 1 &&
           startLine(sb, pb + 1) <= endLine(sb, pb) + 1;
  };

  std::vector<Block> blocks;
  auto walk = [&](const Win& a, const Win& b) {
    if (!pairs(a.src, a.pos, b.src, b.pos)) return;
    if (a.pos > 0 && b.pos > 0 && pairs(a.src, a.pos - 1, b.src, b.pos - 1) &&
        continues(a.src, a.pos - 1, b.src, b.pos - 1)) {
      return;  // walked from the diagonal's first pair
    }
    uint32_t len = 1;
    while (continues(a.src, a.pos + len - 1, b.src, b.pos + len - 1)) ++len;
    blocks.push_back({a.src, b.src, a.pos, b.pos, len});
  };
  for (const auto& [first, size] : groups) {
    if (size < 2) continue;
    if (size > maxCopies_) {
      for (uint32_t y = first + 1; y < first + size; ++y) walk(wins[first], wins[y]);
      continue;
    }
    for (uint32_t x = first; x < first + size; ++x) {
      for (uint32_t y = x + 1; y < first + size; ++y) walk(wins[x], wins[y]);
    }
  }
  std::sort(blocks.begin(), blocks.end(), [](const Block& x, const Block& y) {
    return std::tie(x.srcA, x.srcB, x.a, x.b) < std::tie(y.srcA, y.srcB, y.a, y.b);
  });
  return blocks;
}

std::vector<std::string> DuplicateDetector::extractLines(uint32_t file, int64_t start, int64_t end,
                                                         LineStarts& cache) const {
  std::vector<std::string> out;
  if (file >= files_.size()) return out;
  std::string_view text = files_[file].text;
  std::vector<size_t>& starts = cache[file];
  if (starts.empty()) {
    starts.push_back(0);
    for (size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', nl + 1)) {
      starts.push_back(nl + 1);
    }
  }
  const auto count = static_cast<int64_t>(starts.size());
  for (int64_t line = std::max<int64_t>(start, 1); line <= std::min(end, count); ++line) {
    size_t from = starts[line - 1];
    size_t to = line < count ? starts[line] - 1 : text.size();
    std::string_view raw = text.substr(from, to - from);
    size_t keep = raw.find_last_not_of(" \t\r");
    out.emplace_back(keep == std::string_view::npos ? std::string_view{} : raw.substr(0, keep + 1));
  }
  return out;
}

std::vector<Violation> DuplicateDetector::FindDuplicates() const {
  std::vector<Violation> out;
  if (window_ < 1 || sources_.empty()) return out;
  const auto w = static_cast<uint32_t>(window_);
  std::unordered_set<std::string> reported;
  LineStarts lineStarts;
  for (const Block& blk : mergeOverlapping()) {
    const Source& sa = sources_[blk.srcA];
    const Source& sb = sources_[blk.srcB];
    const int64_t aStart = sa.rawLine[blk.a], aEnd = sa.rawLine[blk.a + blk.len - 1 + w - 1];
    const int64_t bStart = sb.rawLine[blk.b], bEnd = sb.rawLine[blk.b + blk.len - 1 + w - 1];
    const std::string& fileA = files_[sa.file].path;
    const std::string& fileB = files_[sb.file].path;
    if (!reported.insert(canonicalKey(fileA, aStart, aEnd, fileB, bStart, bEnd)).second) continue;

    const int64_t size = aEnd - aStart + 1;
    std::string snippet;
    for (const auto& line : extractLines(sa.file, aStart, aEnd, lineStarts)) {
      snippet += line;
      snippet += '\n';
    }
    if (!snippet.empty()) snippet.pop_back();
    if (snippet.size() > kSnippetBytes) {
      // Cut on a character boundary so the report stays valid UTF-8.
      size_t cut = kSnippetBytes;
      while (cut > 0 && base::IsContinuationByte(static_cast<unsigned char>(snippet[cut]))) --cut;
      snippet.resize(cut);
      snippet += "...";
    }

    Violation v = NewViolation(model::Check::DuplicateCode, fileA, aStart, classes_[sa.cls]);
    v.Details["grasp_remediation"] = kDuplicateRemediation;
    v.Details["source_file"] = fileA;
    v.Details["source_lines"] = itoa(aStart) + "-" + itoa(aEnd);
    v.Details["duplicate_file"] = fileB;
    v.Details["duplicate_lines"] = itoa(bStart) + "-" + itoa(bEnd);
    v.Details["duplicate_size"] = itoa(size);
    v.Details["duplicate_snippet"] = std::move(snippet);
    v.Message = fmt::format(kDuplicateMessage, size, aStart, aEnd, shortPath(fileB), bStart, bEnd);
    v.Severity = model::Severity::Warning;
    v.Metric = static_cast<double>(size);
    out.push_back(std::move(v));
  }
  std::stable_sort(out.begin(), out.end(), [](const Violation& x, const Violation& y) {
    if (x.File != y.File) return x.File < y.File;
    return x.Line < y.Line;
  });
  return out;
}

}  // namespace corvantis::metrics
