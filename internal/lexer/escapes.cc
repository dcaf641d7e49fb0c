#include "internal/lexer/escapes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "internal/lexer/encoding.h"

namespace corvantis::lexer {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Escape {
  size_t Start = 0;  // the backslash
  size_t End = 0;    // just past the last hex digit
  char32_t Unit = 0;
};

// The escape whose backslash is at i, if the text there is one; whether that
// backslash may start one is the caller's to know.
std::optional<Escape> readEscape(std::string_view t, size_t i) {
  size_t j = i + 1;
  if (i >= t.size() || t[i] != '\\' || j >= t.size() || t[j] != 'u') return std::nullopt;
  while (j < t.size() && t[j] == 'u') ++j;
  if (t.size() - j < 4) return std::nullopt;
  char32_t unit = 0;
  for (size_t k = j; k < j + 4; ++k) {
    const int h = hexValue(t[k]);
    if (h < 0) return std::nullopt;
    unit = unit << 4 | static_cast<char32_t>(h);
  }
  return Escape{i, j + 4, unit};
}

// The first escape at or after from, where t[from - 1] is no backslash. Of a
// run of backslashes only the last can be followed by "u", and it starts an
// escape when the run before it is even: "\\u0041" is a backslash and u0041.
std::optional<Escape> nextEscape(std::string_view t, size_t from) {
  while (from < t.size()) {
    const auto* slash = static_cast<const char*>(std::memchr(t.data() + from, '\\', t.size() - from));
    if (slash == nullptr) return std::nullopt;
    const auto run = static_cast<size_t>(slash - t.data());
    size_t end = run;
    while (end < t.size() && t[end] == '\\') ++end;
    if ((end - 1 - run) % 2 == 0) {
      if (auto e = readEscape(t, end - 1)) return e;
    }
    from = end;
  }
  return std::nullopt;
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

void Unescaped::RestoreLines(std::span<Token> tokens) const {
  for (Token& t : tokens) {
    const auto l = static_cast<size_t>(t.Line);
    t.Line = l < Line.size() ? Line[l] : Line.back();
  }
}

size_t Unescaped::writtenOffset(size_t translated) const {
  auto after = std::upper_bound(Shifts.begin(), Shifts.end(), translated,
                                [](size_t t, const Shift& s) { return t < s.Translated; });
  if (after == Shifts.begin()) return translated;
  const Shift& last = *std::prev(after);
  return translated - last.Translated + last.Written;
}

void Unescaped::RestoreSpelling(std::span<Token> tokens, std::string_view written) const {
  for (Token& t : tokens) {
    if (t.Type != TokenType::STRING_LIT && t.Type != TokenType::CHAR_LIT) continue;
    const std::string_view v = t.Value();
    const auto begin = static_cast<size_t>(v.data() - Text.data());
    const size_t from = writtenOffset(begin), to = writtenOffset(begin + v.size());
    // An escape is always longer than what it stands for: same length, no escape.
    if (to - from == v.size() || to - from > Token::kMaxBytes || to > written.size()) continue;
    t = Token(t.Type, written.substr(from, to - from), t.Line);
  }
}

std::optional<Unescaped> TranslateEscapes(std::string_view text) {
  // Most files: one search, no copy.
  if (text.find("\\u") == std::string_view::npos) return std::nullopt;
  std::optional<Escape> e = nextEscape(text, 0);
  if (!e) return std::nullopt;

  Unescaped out;
  out.Text.reserve(text.size());
  out.Line = {0, 1};
  int32_t line = 1;
  size_t done = 0;
  // Text as written up to `to`, each line feed starting a line here and there.
  auto copyTo = [&](size_t to) {
    const char* p = text.data() + done;
    const char* end = text.data() + to;
    while (const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) {
      out.Line.push_back(++line);
      p = nl + 1;
    }
    out.Text.append(text.data() + done, to - done);
    done = to;
  };
  for (; e; e = nextEscape(text, done)) {
    copyTo(e->Start);
    char32_t cp = e->Unit;
    done = e->End;
    if (isHighSurrogate(cp)) {
      // The escape right after starts after a hex digit, so it is never escaped itself.
      auto low = readEscape(text, done);
      if (low && isLowSurrogate(low->Unit)) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low->Unit - 0xDC00);
        done = low->End;
      }
    }
    if (cp == '\n' || cp == '\r') {
      out.Text.push_back('\n');
      out.Line.push_back(line);
    } else {
      AppendCodePoint(out.Text, cp);
    }
    out.Shifts.push_back({out.Text.size(), done});
  }
  copyTo(text.size());
  return out;
}

}  // namespace corvantis::lexer
