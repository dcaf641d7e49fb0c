/*
 * Trims, escapes, cuts, compares and formats text, keeping no state between calls. The escaping
 * functions all rest on AppendInert, which copies unchanged stretches whole and writes escapes
 * between them: InertText gives it a fresh string, Quoted adds quotes and named escapes, and
 * ShownReply cuts its input before escaping. The trimming functions, BaseName and Closest return
 * views rather than copies, so the caller's text must outlive their results.
 */
#include "internal/base/strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "internal/base/utf8.h"

namespace corvantis::base {
namespace {

constexpr char lowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char upperASCII(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view Trim(std::string_view s, std::string_view cutset) {
  size_t first = s.find_first_not_of(cutset);
  if (first == std::string_view::npos) return {};
  // At least one character is kept here, so the second search succeeds: "--x-" without "-" has
  // first and last both at 2, a length of 1.
  return s.substr(first, s.find_last_not_of(cutset) - first + 1);
}

std::string_view TrimSpace(std::string_view s) {
  // Byte tests, not a search of the set per byte: this runs on every line of every file.
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t first = 0, last = s.size();
  while (first < last && space(s[first])) ++first;
  while (last > first && space(s[last - 1])) --last;
  return s.substr(first, last - first);
}

void AppendInert(std::string& out, std::string_view s, Keep keep) {
  const bool keepLines = keep == Keep::TabsAndLines;
  size_t from = 0;  // the first byte not yet appended
  for (size_t i = 0;;) {
    // Printable ASCII is nearly all there is: one comparison a byte.
    while (i < s.size() && static_cast<unsigned char>(s[i]) - 0x20u < 0x5Fu) ++i;
    if (i == s.size()) break;
    // The scan stops at bytes below 0x20, whose unsigned difference wraps to a huge value, and at
    // those from 0x7F up.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (keepLines && (c == '\t' || c == '\n')) {
        // from stays put, so the kept tab or line feed goes out with the run around it.
        ++i;
        continue;
      }
      out.append(s, from, i - from);
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", c);
      from = ++i;
      continue;
    }
    // Every well-formed sequence passes but a C1 or bidirectional control's.
    const Rune rune = DecodeRune(s.data() + i, s.data() + s.size());
    if (rune.Len > 0 && rune.CodePoint >= 0xA0 && !IsBidiControl(rune.CodePoint)) {
      i += static_cast<size_t>(rune.Len);
      continue;
    }
    out.append(s, from, i - from);
    if (rune.Len == 0) {
      fmt::format_to(std::back_inserter(out), "\\x{:02x}", c);  // a byte of no sequence
      // Only one byte is given up and decoding starts afresh at the next, so E2 9B before "!"
      // becomes two escapes and the "!" survives.
      ++i;
    } else {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<uint32_t>(rune.CodePoint));
      i += static_cast<size_t>(rune.Len);
    }
    from = i;
  }
  out.append(s, from, s.size() - from);
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  size_t from = 0;  // the first byte not yet appended
  // Only ASCII bytes are looked at here, and none of them can stand inside a
  // UTF-8 sequence: the pieces between them go whole to AppendInert.
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The codes from \a to \r run from 7 to 13 without a gap, and the table must keep their order:
    // a line feed, 10, takes entry 3.
    constexpr std::string_view kNamed[] = {"\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
    std::string_view named;
    if (c == '"' || c == '\\') {
      named = c == '"' ? "\\\"" : "\\\\";
    } else if (c >= '\a' && c <= '\r') {
      named = kNamed[c - '\a'];
    } else {
      continue;
    }
    AppendInert(out, s.substr(from, i - from));
    out += named;
    from = i + 1;
  }
  AppendInert(out, s.substr(from));
  out += '"';
  return out;
}

std::string ShownReply(std::string_view reply, size_t maxBytes) {
  if (reply.size() <= maxBytes) return InertText(reply);
  // Back before a character the cut would split; stray continuation bytes
  // (the reply need not be UTF-8) are bytes of their own.
  size_t cut = maxBytes;
  // A UTF-8 sequence has at most four bytes, so a split one starts no more than three before the
  // cut. For "ab✓" cut at 4, the lead byte is found at back 2; its length of 3 exceeds that, and
  // the cut moves to 2.
  for (size_t back = 1; back <= 3 && back <= cut; ++back) {
    if (IsContinuationByte(static_cast<unsigned char>(reply[cut - back]))) continue;
    if (RuneLength(reply, cut - back) > back) cut -= back;
    break;
  }
  // Escaping comes after the cut, so the limit counts bytes of the reply and the result may be
  // longer.
  std::string out = InertText(reply.substr(0, cut));
  out += "...";
  return out;
}

std::string CutWithHash(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  // text[cut] is the first byte left out, and exists because text is longer than maxBytes. While
  // it is a continuation byte, the cut would split a character.
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // Folding the upper half into the lower lets all 64 bits of the hash affect the eight digits.
  return fmt::format("{}-{:08x}", text.substr(0, cut), static_cast<uint32_t>(h ^ (h >> 32)));
}

std::string InertText(std::string_view s, Keep keep) {
  std::string out;
  out.reserve(s.size());
  AppendInert(out, s, keep);
  return out;
}

std::string ToLowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerASCII(c);
  return out;
}

std::string ToUpperASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperASCII(c);
  return out;
}

bool EqualFoldASCII(std::string_view a, std::string_view b) {
  // ASCII mapping never changes a length, and the loop indexes b by the size of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerASCII(a[i]) != lowerASCII(b[i])) return false;
  }
  return true;
}

std::string_view BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  size_t slash = path.rfind('/');
  // A path of slashes alone has shrunk to "/" by now; without the size test it would come back
  // empty.
  return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

std::string Itoa(int64_t n) { return fmt::format("{}", n); }

void AppendInt(std::string& out, int64_t n) {
  // An int64_t needs at most 20 characters, sign included, so to_chars cannot run out of room and
  // ec goes unchecked.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, static_cast<size_t>(end - buf));
}

void AppendBase64(std::string& out, std::string_view bytes, bool pad) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // The step through unsigned char stops bytes from 0x80 up from being sign-extended over their
  // neighbours in the group.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])); };
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes make 24 bits, read as four 6-bit indices from the top: "foo" gives 25, 38, 61
    // and 47, "Zm9v".
    const uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 0x3F];
  }
  if (i == bytes.size()) return;
  const size_t left = bytes.size() - i;  // 1 or 2
  // Absent bytes count as zero bits: "f" gives indices 25 and 32, "Zg", and 3 - 1 padding signs.
  const uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
  out += kAlphabet[group >> 18];
  out += kAlphabet[(group >> 12) & 0x3F];
  if (left == 2) out += kAlphabet[(group >> 6) & 0x3F];
  if (pad) out.append(3 - left, '=');
}

std::string Ftoa(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
  // From 2^63 on a double has no fraction left, and converting it to an
  // integer would be undefined.
  if (std::fabs(x) >= 0x1p63) return fmt::format("{:.0f}.00", x);
  auto whole = static_cast<int64_t>(x);
  auto hundredths = static_cast<int64_t>((x - static_cast<double>(whole)) * 100);
  // The whole part already carries the sign: -1.25 splits into -1 and -25, and only the 25 may
  // follow the point.
  if (hundredths < 0) hundredths = -hundredths;
  return fmt::format("{}.{:02d}", whole, hundredths);
}

std::string_view Closest(std::string_view name, std::span<const std::string_view> candidates) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto distance = [&](std::string_view a, std::string_view b) {
    // One row of the edit distance table is enough: before pass i, row[j] is the distance from the
    // first i - 1 characters of a to the first j of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
      size_t diagonal = row[0];
      row[0] = i;
      for (size_t j = 1; j <= b.size(); ++j) {
        // The old value is saved before it is overwritten, since the next column needs it as its
        // diagonal.
        const size_t above = row[j];
        const bool same = lower(a[i - 1]) == lower(b[j - 1]);
        row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
        diagonal = above;
      }
    }
    return row[b.size()];
  };
  std::string_view best;
  size_t bestDistance = SIZE_MAX;
  for (std::string_view candidate : candidates) {
    // The strict comparison keeps the earlier of equals. As the best starts at SIZE_MAX, some
    // candidate is returned however far it is from name.
    if (size_t d = distance(name, candidate); d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace corvantis::base
