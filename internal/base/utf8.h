// UTF-8 decoding for the few places that walk bytes themselves. Only
// well-formed sequences count: overlong forms, surrogates and code points
// above U+10FFFF start no sequence, so each byte of them is treated on its own
// (and usually replaced by U+FFFD). Everything is inline because the lexer
// calls it once per non-ASCII character.
#pragma once

#include <cstddef>
#include <string_view>

namespace corvantis::base {

/// U+FFFD, the replacement character, in UTF-8.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

inline constexpr bool IsContinuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }

/// A decoded code point and the byte length of its sequence; Len is 0 when
/// the bytes start no well-formed sequence.
struct Rune {
  char32_t CodePoint = 0;
  int Len = 0;
};

/// Decodes the sequence at p, reading no further than end (p < end).
inline constexpr Rune DecodeRune(const char* p, const char* end) {
  auto b = [&](int i) { return static_cast<unsigned char>(p[i]); };
  const ptrdiff_t n = end - p;
  const unsigned char b0 = b(0);
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xC2) return {};
  if (b0 < 0xE0) {
    if (n < 2 || !IsContinuationByte(b(1))) return {};
    return {static_cast<char32_t>(((b0 & 0x1F) << 6) | (b(1) & 0x3F)), 2};
  }
  if (b0 < 0xF0) {
    if (n < 3) return {};
    // The second byte's range excludes the overlong forms and the surrogates.
    unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    if (b(1) < lo || b(1) > hi || !IsContinuationByte(b(2))) return {};
    return {static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F)), 3};
  }
  if (b0 < 0xF5) {
    if (n < 4) return {};
    unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (b(1) < lo || b(1) > hi || !IsContinuationByte(b(2)) || !IsContinuationByte(b(3))) return {};
    return {static_cast<char32_t>(((b0 & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) |
                                  (b(3) & 0x3F)),
            4};
  }
  return {};
}

/// Byte length of the well-formed sequence at s[i] (i < s.size()), or 0.
inline constexpr size_t RuneLength(std::string_view s, size_t i) {
  return static_cast<size_t>(DecodeRune(s.data() + i, s.data() + s.size()).Len);
}

/// Byte length of the control character at s[i] (i < s.size()): 1 for a C0
/// control or DEL, 2 for a C1 control (U+0080 to U+009F), 0 for anything else.
inline constexpr size_t ControlLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x20 || c == 0x7F) return 1;
  if (c != 0xC2 || i + 1 >= s.size()) return 0;
  const auto next = static_cast<unsigned char>(s[i + 1]);
  return next >= 0x80 && next <= 0x9F ? 2 : 0;
}

/// Whether cp is a bidirectional control: an embedding, override or isolate
/// (U+202A to U+202E, U+2066 to U+2069) or a mark (U+200E, U+200F, U+061C).
/// Each changes the order in which the text after it is shown.
inline constexpr bool IsBidiControl(char32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
         cp == 0x061C;
}

/// Whether s is well-formed UTF-8 throughout.
inline constexpr bool IsValidUTF8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = RuneLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

/// The number of code points of valid UTF-8 text: every byte that is not a
/// continuation byte starts one.
inline constexpr size_t CountRunes(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += !IsContinuationByte(static_cast<unsigned char>(c));
  return n;
}

}  // namespace corvantis::base
