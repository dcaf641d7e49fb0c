// The translation is one pass that writes into a buffer the size of the text
// (an escape is always longer than what it stands for) and handles escapes
// side by side without a search: the string tables of a character-set class
// hold hundreds of thousands of them.
#include "internal/lexer/escapes.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace corvantis::lexer {
namespace {

constexpr std::array<int8_t, 256> kHexValue = [] {
  std::array<int8_t, 256> v{};
  v.fill(-1);
  for (int c = '0'; c <= '9'; ++c) v[c] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) v[c] = static_cast<int8_t>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) v[c] = static_cast<int8_t>(c - 'A' + 10);
  return v;
}();

// The code unit of the escape whose backslash is at i and the position just
// past it; whether that backslash may start one is the caller's to know.
bool readEscape(std::string_view t, size_t i, char32_t& unit, size_t& end) {
  size_t j = i + 1;
  if (j >= t.size() || t[i] != '\\' || t[j] != 'u') return false;
  while (j < t.size() && t[j] == 'u') ++j;
  if (t.size() - j < 4) return false;
  char32_t u = 0;
  for (size_t k = j; k < j + 4; ++k) {
    const int8_t h = kHexValue[static_cast<unsigned char>(t[k])];
    if (h < 0) return false;
    u = u << 4 | static_cast<char32_t>(h);
  }
  unit = u;
  end = j + 4;
  return true;
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// UTF-8 of what an escape or a pair of them stands for (at most U+10FFFF), a
// lone surrogate as U+FFFD; written in place, for this runs once per escape.
char* putCodePoint(char* w, char32_t cp) {
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    *w++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *w++ = static_cast<char>(0xC0 | cp >> 6);
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *w++ = static_cast<char>(0xE0 | cp >> 12);
    *w++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *w++ = static_cast<char>(0xF0 | cp >> 18);
    *w++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    *w++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return w;
}

// The backslash of the first escape at or after from, where t[from - 1] is
// no backslash, with its unit and end; npos when there is none. Of a run of
// backslashes only the last can be followed by "u", and it starts an escape
// when the run before it is even: "\\u0041" is a backslash and u0041.
size_t nextEscape(std::string_view t, size_t from, char32_t& unit, size_t& end) {
  while (from < t.size()) {
    const auto* slash = static_cast<const char*>(std::memchr(t.data() + from, '\\', t.size() - from));
    if (slash == nullptr) return std::string_view::npos;
    const auto run = static_cast<size_t>(slash - t.data());
    size_t last = run;
    while (last + 1 < t.size() && t[last + 1] == '\\') ++last;
    if ((last - run) % 2 == 0 && readEscape(t, last, unit, end)) return last;
    from = last + 1;
  }
  return std::string_view::npos;
}

}  // namespace

void Unescaped::RestoreLines(std::span<Token> tokens) const {
  for (Token& t : tokens) {
    const auto l = static_cast<size_t>(t.Line);
    t.Line = l < Line.size() ? Line[l] : Line.back();
  }
}

void Unescaped::RestoreSpelling(std::span<Token> tokens, std::string_view written) const {
  // Tokens and runs both come in text order, so one pass over each.
  auto next = Runs.begin();
  size_t shift = 0;  // how much longer the text as written is up to here
  // The offset as written of a translated one; npos inside a run, where
  // escapes stand side by side and the offset would take a walk through them.
  auto writtenOffset = [&](size_t translated) {
    for (; next != Runs.end() && next->TranslatedEnd <= translated; ++next)
      shift = next->WrittenEnd - next->TranslatedEnd;
    if (next != Runs.end() && next->TranslatedBegin < translated) return std::string_view::npos;
    return translated + shift;
  };
  for (Token& t : tokens) {
    if (t.Type != TokenType::STRING_LIT && t.Type != TokenType::CHAR_LIT) continue;
    const std::string_view v = t.Value();
    const auto begin = static_cast<size_t>(v.data() - Text.data());
    const size_t from = writtenOffset(begin), to = writtenOffset(begin + v.size());
    // An escape is always longer than what it stands for: same length, no escape.
    if (from == std::string_view::npos || to == std::string_view::npos || to - from == v.size() ||
        to - from > Token::kMaxBytes || to > written.size()) {
      continue;
    }
    t = Token(t.Type, written.substr(from, to - from), t.Line);
  }
}

std::optional<Unescaped> TranslateEscapes(std::string_view text, std::string* reuse) {
  // Most files: one search, no copy.
  if (text.find("\\u") == std::string_view::npos) return std::nullopt;
  char32_t unit = 0;
  size_t end = 0;
  size_t at = nextEscape(text, 0, unit, end);
  if (at == std::string_view::npos) return std::nullopt;

  Unescaped out;
  if (reuse != nullptr) out.Text = std::move(*reuse);
  out.Line = {0, 1};
  out.Text.resize(text.size());
  {
    char* const buf = out.Text.data();
    char* w = buf;
    int32_t line = 1;
    size_t done = 0;  // text as written before this is translated
    // Text as written up to `to`, each line feed starting a line here and there.
    auto copyTo = [&](size_t to) {
      const char* p = text.data() + done;
      const char* stop = text.data() + to;
      while (const auto* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)))) {
        out.Line.push_back(++line);
        p = nl + 1;
      }
      std::memcpy(w, text.data() + done, to - done);
      w += to - done;
      done = to;
    };
    while (at != std::string_view::npos) {
      const bool adjacent = at == done && !out.Runs.empty();
      if (at > done) copyTo(at);
      const auto translatedBegin = static_cast<size_t>(w - buf);
      char32_t cp = unit;
      done = end;
      // The escape right after starts after a hex digit, so it is never escaped itself.
      char32_t low = 0;
      if (isHighSurrogate(cp) && readEscape(text, done, low, end) && isLowSurrogate(low)) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        done = end;
      }
      if (cp == '\n' || cp == '\r') {
        *w++ = '\n';
        out.Line.push_back(line);
      } else {
        w = putCodePoint(w, cp);
      }
      const auto translatedEnd = static_cast<size_t>(w - buf);
      if (adjacent) {
        out.Runs.back().TranslatedEnd = translatedEnd;
        out.Runs.back().WrittenEnd = done;
      } else {
        out.Runs.push_back({translatedBegin, translatedEnd, at, done});
      }
      // Escapes side by side (tables of them fill whole strings) need no search.
      at = readEscape(text, done, unit, end) ? done : nextEscape(text, done, unit, end);
    }
    copyTo(text.size());
    out.Text.resize(static_cast<size_t>(w - buf));
  }
  return out;
}

}  // namespace corvantis::lexer
