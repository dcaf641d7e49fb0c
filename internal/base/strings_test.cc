#include "internal/base/strings.h"

#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

namespace corvantis::base {
namespace {

TEST(Ftoa, TruncatesToTwoDecimals) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    const char* want;
  } cases[] = {
      {0, "0.00"},
      {1.0, "1.00"},
      {2.0, "2.00"},
      {12, "12.00"},
      {0.5, "0.50"},
      {0.6, "0.60"},
      {0.05, "0.05"},
      {0.29, "0.28"},  // 0.29 is stored just below itself
      {0.666, "0.66"},
      {2.0 / 3.0, "0.66"},
      {0.999, "0.99"},
      {12.345, "12.34"},
      {-1.25, "-1.25"},
      {-0.5, "0.50"},  // a whole part of zero carries no sign
      {9.2e18, "9200000000000000000.00"},
      // Past the int64 range, where a plain conversion is undefined.
      {1e20, "100000000000000000000.00"},
      {-1e20, "-100000000000000000000.00"},
      {std::numeric_limits<double>::max(), nullptr},
      {std::nan(""), "NaN"},
      {kInf, "+Inf"},
      {-kInf, "-Inf"},
  };
  for (const auto& c : cases) {
    std::string got = Ftoa(c.x);
    if (c.want == nullptr) {
      EXPECT_EQ(got.size(), 312u) << got;  // 309 digits and ".00"
    } else {
      EXPECT_EQ(got, c.want) << c.x;
    }
  }
}

TEST(Itoa, Decimal) {
  EXPECT_EQ(Itoa(-42), "-42");
  EXPECT_EQ(Itoa(0), "0");
  EXPECT_EQ(Itoa(1234567890123), "1234567890123");
  EXPECT_EQ(Itoa(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(Trim, Blanks) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {"  List<T> ", "List<T>"},
      {"\v? extends Shape\f", "? extends Shape"},
      {"a b", "a b"},
      {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // a no-break space is not a blank
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSpace(c.in), c.want) << c.in;
  EXPECT_EQ(Trim("\f x \f", " \t\r\n"), "\f x \f");
  EXPECT_EQ(Trim("--x-", "-"), "x");
}

TEST(InertText, ControlsBecomeVisible) {
  const std::pair<std::string, std::string> cases[] = {
      {"src/Main.java é ✓ 📊", "src/Main.java é ✓ 📊"},
      // A name stays on its line: a file called this cannot print a line of its own.
      {"a\nError: forged.java", "a\\x0aError: forged.java"},
      {"plain\ttext\r\n", "plain\\x09text\\x0d\\x0a"},
      {"\033[31mred", "\\x1b[31mred"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"bell\a del\x7f", "bell\\x07 del\\x7f"},
      {"csi \xC2\x9B"
       "2J and \xC2\xA0",
       "csi \\u009b2J and \xC2\xA0"},  // a C1 control, then a no-break space
      // Every bidirectional control, and neighbours of theirs that are not.
      {"\u202A\u202B\u202C\u202D\u202E \u2066\u2067\u2068\u2069 \u200E\u200F\u061C",
       "\\u202a\\u202b\\u202c\\u202d\\u202e \\u2066\\u2067\\u2068\\u2069 \\u200e\\u200f\\u061c"},
      {"\u2029\u202F \u2065\u206A \u200D\u2010 \u061B\u061D",
       "\u2029\u202F \u2065\u206A \u200D\u2010 \u061B\u061D"},
      // Bytes of no sequence: an 8-bit CSI, one left by a sequence cut short
      // (continuation bytes inside "✓", E2 9C 93, stay), and Latin-1.
      {"\x9B"
       "2J \xE2\x9B! \x85 \xFF caf\xE9 ✓ \xC2",
       "\\x9b2J \\xe2\\x9b! \\x85 \\xff caf\\xe9 ✓ \\xc2"},
      {"\xED\xA0\x80 \xC0\xAF", "\\xed\\xa0\\x80 \\xc0\\xaf"},  // a surrogate, an overlong "/"
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(InertText(in), want) << in;
}

TEST(InertText, ProseAndCodeKeepTheirTabsAndLines) {
  EXPECT_EQ(InertText("a\tb\nc\r\n\u202E\xFF", Keep::TabsAndLines), "a\tb\nc\\x0d\n\\u202e\\xff");
  std::string out = "kept ";
  AppendInert(out, "x\ty", Keep::TabsAndLines);
  AppendInert(out, "\ty");
  EXPECT_EQ(out, "kept x\ty\\x09y");
}

TEST(Quoted, EscapesWhatWouldMisleadOrDriveATerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {"src/Main.java", R"("src/Main.java")"},
      {R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
      {"\a\b\t\n\v\f\r", R"("\a\b\t\n\v\f\r")"},
      {std::string("nul\0 esc\033[2J del\x7f", 17), R"("nul\x00 esc\x1b[2J del\x7f")"},
      {"csi \xC2\x9B and nbsp \xC2\xA0", "\"csi \\u009b and nbsp \xC2\xA0\""},
      {"é ✓ 📊", "\"é ✓ 📊\""},
      {"abc\u202Efed\"\u2066", R"("abc\u202efed\"\u2066")"},
      // Bytes that start no sequence, a cut one at the end, a surrogate.
      {"bad \xFF\xFE \xC0\xAF \xED\xA0\x80 end \xE2\x86",
       R"("bad \xff\xfe \xc0\xaf \xed\xa0\x80 end \xe2\x86")"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Quoted(in), want) << in;
}

TEST(ShownReply, CutOnACharacterAndInert) {
  const std::string plain(kMaxReplyShown, 'x');
  EXPECT_EQ(ShownReply(plain), plain);
  EXPECT_EQ(ShownReply(plain + "y"), plain + "...");
  // The cut falls inside the two bytes of "é" and moves before it.
  EXPECT_EQ(ShownReply(std::string(kMaxReplyShown - 1, 'x') + "\u00e9" + std::string(1000, 'y')),
            std::string(kMaxReplyShown - 1, 'x') + "...");
  // Escapes are counted before they are made visible; a stray continuation
  // byte is a byte of its own, so bytes that are not UTF-8 still show.
  EXPECT_EQ(ShownReply("\033[2J\x9b" + std::string(500, 'z'), 4), "\\x1b[2J...");
  EXPECT_EQ(ShownReply(std::string(500, '\x9b'), 2), "\\x9b\\x9b...");
  EXPECT_EQ(ShownReply("ab\xE2\x9C\x93", 4), "ab...");  // "✓" is not split
}

TEST(CaseASCII, OnlyASCIILettersChange) {
  EXPECT_EQ(ToLowerASCII("JSON, Txt_9 ÉCOLE"), "json, txt_9 École");
  EXPECT_EQ(ToUpperASCII("warning é ß"), "WARNING é ß");
  EXPECT_EQ(ToUpperASCII("\xFF\xE0"), "\xFF\xE0");
  EXPECT_TRUE(EqualFoldASCII("Thresholds", "THRESHOLDS"));
  EXPECT_TRUE(EqualFoldASCII("", ""));
  EXPECT_FALSE(EqualFoldASCII("max_cbo", "max_cbo_"));
  EXPECT_FALSE(EqualFoldASCII("é", "É"));
  EXPECT_FALSE(EqualFoldASCII("a_", "A-"));
}

TEST(BaseName, LastElement) {
  struct Case {
    std::string_view in, want;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"//", "/"},
      {"a", "a"},
      {"a/b", "b"},
      {"a/b/", "b"},
      {"/src/A.java", "A.java"},
      {"./x//", "x"},
      {"a/.git", ".git"},
  };
  for (const auto& c : cases) EXPECT_EQ(BaseName(c.in), c.want) << c.in;
}

// RFC 4648's vectors, every byte value, and the unpadded form.
TEST(Base64, Encodes) {
  using namespace std::literals;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF\x00"sv, "+/8A"},
  };
  for (const auto& [bytes, want] : cases) {
    std::string out = "x";
    AppendBase64(out, bytes);
    EXPECT_EQ(out, "x" + std::string(want)) << bytes;
    out.clear();
    AppendBase64(out, bytes, false);
    EXPECT_EQ(out, std::string(want.substr(0, want.find('=')))) << bytes;
  }
}

}  // namespace
}  // namespace corvantis::base
