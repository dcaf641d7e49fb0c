#include "internal/lexer/encoding.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "internal/base/utf8.h"
#include "internal/lexer/lexer.h"

namespace corvantis::lexer {
namespace {

enum class Form { UTF8, UTF16LE, UTF16BE, UTF32LE, UTF32BE, Binary };

// ASCII in UTF-16 leaves a NUL in every unit's high byte: at odd offsets in
// little-endian, at even ones in big-endian. Real code has enough ASCII for
// that to show in a quarter of the units at least; binary data spreads its
// NULs over both offsets alike.
Form nulPattern(std::string_view probe) {
  size_t even = 0, odd = 0;
  for (size_t i = 0; i + 1 < probe.size(); i += 2) {
    even += probe[i] == '\0';
    odd += probe[i + 1] == '\0';
  }
  const size_t units = probe.size() / 2;
  if (odd * 4 > units && odd > even * 8) return Form::UTF16LE;
  if (even * 4 > units && even > odd * 8) return Form::UTF16BE;
  return Form::Binary;
}

// The form of bytes, and the length of the byte-order mark that says so.
Form sniff(std::string_view b, size_t& mark) {
  mark = 0;
  if (b.starts_with(std::string_view("\xFF\xFE\0\0", 4))) {
    mark = 4;
    return Form::UTF32LE;
  }
  if (b.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    mark = 4;
    return Form::UTF32BE;
  }
  if (b.starts_with("\xFF\xFE")) {
    mark = 2;
    return Form::UTF16LE;
  }
  if (b.starts_with("\xFE\xFF")) {
    mark = 2;
    return Form::UTF16BE;
  }
  const std::string_view probe = b.substr(0, kBinaryProbe);
  if (std::memchr(probe.data(), '\0', probe.size()) == nullptr) return Form::UTF8;
  return nulPattern(probe);
}

char32_t unit16(std::string_view b, size_t i, bool big) {
  const auto lo = static_cast<unsigned char>(b[i + (big ? 1 : 0)]);
  const auto hi = static_cast<unsigned char>(b[i + (big ? 0 : 1)]);
  return static_cast<char32_t>(hi << 8 | lo);
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

std::string decodeUTF16(std::string_view b, bool big) {
  std::string out;
  // Mostly ASCII: about half the bytes come out.
  out.reserve(b.size() / 2 + 16);
  size_t i = 0;
  for (; i + 1 < b.size(); i += 2) {
    char32_t u = unit16(b, i, big);
    if (isHighSurrogate(u) && i + 3 < b.size() && isLowSurrogate(unit16(b, i + 2, big))) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit16(b, i + 2, big) - 0xDC00);
      i += 2;
    }
    // A surrogate left here is unpaired; AppendCodePoint replaces it.
    AppendCodePoint(out, u);
  }
  if (i < b.size()) out.append(base::kReplacementChar);
  return out;
}

std::string decodeUTF32(std::string_view b, bool big) {
  std::string out;
  out.reserve(b.size() / 4 + 16);
  size_t i = 0;
  for (; i + 3 < b.size(); i += 4) {
    char32_t cp = 0;
    for (size_t k = 0; k < 4; ++k) {
      const auto byte = static_cast<unsigned char>(b[i + (big ? k : 3 - k)]);
      cp = cp << 8 | byte;
    }
    AppendCodePoint(out, cp);
  }
  if (i < b.size()) out.append(base::kReplacementChar);
  return out;
}

}  // namespace

void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  const auto value = static_cast<utf8proc_int32_t>(cp);
  if (cp > 0x10FFFF || !utf8proc_codepoint_valid(value)) {
    out.append(base::kReplacementChar);
    return;
  }
  utf8proc_uint8_t buf[4];
  const auto n = utf8proc_encode_char(value, buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

std::optional<std::string> DecodeSource(std::string bytes) {
  size_t mark = 0;
  const std::string_view b = bytes;
  switch (sniff(b, mark)) {
    case Form::UTF8:
      return DecodeUTF8(std::move(bytes));
    case Form::UTF16LE:
      return decodeUTF16(b.substr(mark), false);
    case Form::UTF16BE:
      return decodeUTF16(b.substr(mark), true);
    case Form::UTF32LE:
      return decodeUTF32(b.substr(mark), false);
    case Form::UTF32BE:
      return decodeUTF32(b.substr(mark), true);
    case Form::Binary:
      break;
  }
  return std::nullopt;
}

}  // namespace corvantis::lexer
