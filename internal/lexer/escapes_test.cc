#include "internal/lexer/escapes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "internal/lexer/lexer.h"

namespace corvantis::lexer {
namespace {

TEST(TranslateEscapesTest, WhatIsAnEscape) {
  struct Case {
    std::string src;
    std::optional<std::string> want;  // nothing: no escape, no copy
  };
  const Case cases[] = {
      {"class A {}", std::nullopt},
      {R"(class \u0056isible {})", "class Visible {}"},
      {R"(/* \u002a\u002f class HiddenA {} */)", "/* */ class HiddenA {} */"},
      {R"(\uuuu0041)", "A"},
      {R"("\\u0041")", std::nullopt},  // the backslash is escaped itself
      {R"(\\\u0041)", R"(\\A)"},
      {R"(\u005cu0041)", R"(\u0041)"},                  // what an escape gives starts none
      {R"(\u12G4 \u0042 \u004)", R"(\u12G4 B \u004)"},  // malformed ones stay
      {R"(\u)", std::nullopt},
      {R"(\uD83D\uDE00)", "\U0001F600"},
      {R"(\uD83D x \uDE00 \uD83D\u0041)", "\uFFFD x \uFFFD \uFFFDA"},
      {R"(a\u000db)", "a\nb"},
      {R"(\uFEFF\u00e9)", "\uFEFF\u00e9"},
  };
  for (const Case& c : cases) {
    std::optional<Unescaped> got = TranslateEscapes(c.src);
    EXPECT_EQ(c.want, got ? std::optional(got->Text) : std::nullopt) << c.src;
  }
}

// An escaped line feed ends a line for the lexer, but every token keeps the
// line it has in the file as written.
TEST(TranslateEscapesTest, LinesStayAsWritten) {
  const std::string src = "a //\\u000a b\nc \\u000d\\u000a d\ne";
  std::optional<Unescaped> u = TranslateEscapes(src);
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ("a //\n b\nc \n\n d\ne", u->Text);
  EXPECT_EQ((std::vector<int32_t>{0, 1, 1, 2, 2, 2, 3}), u->Line);

  std::vector<Token> comments;
  std::vector<Token> tokens = Tokenize(u->Text, {}, &comments);
  u->RestoreLines(tokens);
  u->RestoreLines(comments);
  std::string got;
  for (const Token& t : tokens) got += std::string(t.Value()) + "@" + std::to_string(t.Line) + " ";
  EXPECT_EQ("a@1 b@1 c@2 d@2 e@3 @3 ", got);
  ASSERT_EQ(1u, comments.size());
  EXPECT_EQ(1, comments[0].Line);
}

// Code is read as translated, but a literal holding an escape keeps its
// spelling as written, as the hard-coded literal check quotes it; one that
// opens between two escapes side by side is left translated.
TEST(TranslateEscapesTest, LiteralsKeepTheirSpelling) {
  const std::string src =
      R"(c = '\u0041'; s = "x\u0022 + \u0079 + \u0022\u00e9\u00e9"; t = "plain\uuu00e9\t";)";
  std::optional<Unescaped> u = TranslateEscapes(src);
  ASSERT_TRUE(u.has_value());
  std::vector<Token> tokens = Tokenize(u->Text);
  u->RestoreSpelling(tokens, src);
  std::string got;
  for (const Token& t : tokens) got += "[" + std::string(t.Value()) + "]";
  EXPECT_EQ("[c][=][\\u0041][;][s][=][x][+][y][+][\u00e9\u00e9][;][t][=][plain\\uuu00e9\\t][;][]", got);
}

}  // namespace
}  // namespace corvantis::lexer
