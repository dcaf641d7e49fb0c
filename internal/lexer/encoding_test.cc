/*
 * Checks DecodeSource with a table of byte strings and the text each must give, or nothing for
 * binary input, and then checks that plain UTF-8 keeps its buffer. The two helpers spell out code
 * units as bytes in a chosen order, so the expected text does not depend on the machine's byte
 * order.
 */
#include "internal/lexer/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvantis::lexer {
namespace {

// UTF-16 code units as bytes, in either order.
std::string utf16(std::u16string_view units, bool big) {
  std::string out;
  for (char16_t u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // The braces make a string of exactly two bytes, so a zero byte is kept.
    out += big ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

std::string utf32(std::u32string_view units, bool big) {
  std::string out;
  for (char32_t u : units) {
    // k counts the bytes written: big-endian starts with a shift of 24, little-endian with 0.
    for (int k = 0; k < 4; ++k) out += static_cast<char>(u >> (8 * (big ? 3 - k : k)));
  }
  return out;
}

TEST(DecodeSourceTest, EncodingsAndTheirFlaws) {
  const std::string le = "\xFF\xFE", be = "\xFE\xFF";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> want;
  };
  // Literals holding NULs are given with their length, as they would otherwise end at the first
  // one. The class file has three NULs at even offsets and three at odd ones, so neither order of
  // UTF-16 fits. In the case past U+10FFFF, the four bytes make 0x110000 and the two left over are
  // a partial unit, hence two replacement characters.
  const Case cases[] = {
      {"UTF-16LE with its mark", le + utf16(u"class A {}", false), "class A {}"},
      {"UTF-16BE with its mark", be + utf16(u"class A {}", true), "class A {}"},
      {"UTF-16LE without a mark", utf16(u"package p;\nclass A {}", false), "package p;\nclass A {}"},
      {"UTF-16BE without a mark", utf16(u"package p;\nclass A {}", true), "package p;\nclass A {}"},
      {"a pair and a BMP letter", le + utf16(u"// \u00e9 \U0001F600\nclass A {}", false),
       "// \u00e9 \U0001F600\nclass A {}"},
      {"a second mark stays, for the lexer", le + utf16(u"\uFEFFclass A {}", false), "\uFEFFclass A {}"},
      {"odd length", le + utf16(u"class A {}", false) + "x", "class A {}\uFFFD"},
      {"one byte after the mark", le + "x", "\uFFFD"},
      {"unpaired high surrogate", le + utf16(u"a", false) + "\x3D\xD8" + utf16(u"b", false), "a\uFFFDb"},
      {"unpaired low surrogate", be + std::string("\xDE\0", 2) + utf16(u"b", true), "\uFFFDb"},
      {"high surrogate at the end", be + utf16(u"b", true) + "\xD8\x3D", "b\uFFFD"},
      {"UTF-32LE with its mark", utf32(U"\uFEFFclass \U0001F600 {}", false), "class \U0001F600 {}"},
      {"UTF-32BE with its mark", utf32(U"\uFEFFclass A {}", true), "class A {}"},
      {"UTF-32 past U+10FFFF and short", utf32(U"\uFEFF", false) + std::string("\0\0\x11\0", 4) + "ab",
       "\uFFFD\uFFFD"},
      {"UTF-8 keeps its mark",
       "\xEF\xBB\xBF"
       "class A {}",
       "\xEF\xBB\xBF"
       "class A {}"},
      {"invalid UTF-8 as before", "a\xFFz", "a\uFFFDz"},
      {"a class file is binary", std::string("\xCA\xFE\xBA\xBE\0\0\0\x3D\0\x1F\x0A\0\x02\0\x03\x07", 16),
       std::nullopt},
      {"a NUL in UTF-8 text is binary", std::string("class A {}\0", 11), std::nullopt},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, DecodeSource(c.bytes)) << c.name;
}

TEST(DecodeSourceTest, UTF8IsNotCopied) {
  // Long enough to live on the heap, where a move hands over the buffer; a short string may be
  // stored inside the object and change address when moved.
  std::string bytes(100000, 'a');
  const char* at = bytes.data();
  std::optional<std::string> text = DecodeSource(std::move(bytes));
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(at, text->data());
}

}  // namespace
}  // namespace corvantis::lexer
