#include "internal/base/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace corvantis::base {
namespace {

TEST(UTF8, RuneLengthAcceptsWellFormedSequencesOnly) {
  struct Case {
    std::string_view bytes;
    size_t len;  // of the sequence at the first byte
    char32_t cp;
  } cases[] = {
      {"a", 1, 'a'},
      {"\x7F", 1, 0x7F},
      {"\xC3\xA9", 2, 0xE9},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xE2\x82\xAC", 3, 0x20AC},
      {"\xED\x9F\xBF", 3, 0xD7FF},
      {"\xEF\xBF\xBD", 3, 0xFFFD},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF0\x9F\x98\x80", 4, 0x1F600},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\x80", 0, 0},  // a continuation byte alone
      {"\xBF\x80", 0, 0},
      {"\xC0\x80", 0, 0},          // overlong NUL
      {"\xC1\xBF", 0, 0},          // overlong U+007F
      {"\xE0\x9F\xBF", 0, 0},      // overlong U+07FF
      {"\xF0\x8F\xBF\xBF", 0, 0},  // overlong U+FFFF
      {"\xED\xA0\x80", 0, 0},      // surrogate U+D800
      {"\xED\xBF\xBF", 0, 0},      // surrogate U+DFFF
      {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      {"\xC3", 0, 0},  // cut short by the end
      {"\xE2\x82", 0, 0},
      {"\xF0\x9F\x98", 0, 0},
      {"\xC3(", 0, 0},  // not followed by a continuation byte
      {"\xE2(\xA1", 0, 0},
      {"\xF0\x9F(\x80", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(RuneLength(c.bytes, 0), c.len);
    Rune r = DecodeRune(c.bytes.data(), c.bytes.data() + c.bytes.size());
    EXPECT_EQ(static_cast<size_t>(r.Len), c.len);
    if (c.len > 0) {
      EXPECT_EQ(r.CodePoint, c.cp);
    }
  }
  // A sequence is judged where it starts, within the string.
  EXPECT_EQ(RuneLength("x\xC3\xA9", 1), 2u);
  EXPECT_EQ(RuneLength("x\xC3\xA9", 2), 0u);
}

TEST(UTF8, ControlLength) {
  const struct {
    std::string_view text;
    size_t at, want;
  } cases[] = {
      {"\t", 0, 1},       {"\x1b[", 0, 1}, {"\x7F", 0, 1}, {"a\xC2\x80", 1, 2}, {"\xC2\x9F", 0, 2},
      {"\xC2\xA0", 0, 0}, {"\xC2", 0, 0},  {" ", 0, 0},    {"\xC3\xA9", 0, 0},  {"\x80", 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlLength(c.text, c.at), c.want) << c.text;
}

TEST(UTF8, CountRunes) {
  EXPECT_EQ(CountRunes(""), 0u);
  EXPECT_EQ(CountRunes("ab"), 2u);
  EXPECT_EQ(CountRunes("é€😀"), 3u);
  EXPECT_EQ(CountRunes("_\xC3\xA9"), 2u);
}

}  // namespace
}  // namespace corvantis::base
