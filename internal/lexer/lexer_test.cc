/*
 * Checks the tokenizer, the token helpers and the two text-preparing functions, mostly through
 * tables of source text and expected output. For the token tables, lex runs Tokenize, merges the
 * code tokens and comments back into source order and has render print each one, so a whole token
 * stream is compared as a single string. The remaining tests read the tokens directly where size,
 * piece count, memory or list handling matters. Fixed kind numbers are checked against kFixedText,
 * which has to stay in step with the enumeration.
 */
#include "internal/lexer/lexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "internal/lexer/token.h"

namespace corvantis::lexer {
namespace {

// The text every operator and keyword kind stands for, in kind order from 9.
const std::vector<std::string> kFixedText = {
    "(",         ")",          "{",        "}",         "[",
    "]",         ";",          ",",        ".",         "...",
    "@",         "::",         "=",        "+",         "-",
    "*",         "/",          "%",        "&",         "|",
    "^",         "~",          "!",        "<",         ">",
    "?",         ":",          "->",       "==",        "!=",
    "<=",        ">=",         "&&",       "||",        "<<",
    ">>",        ">>>",        "+=",       "-=",        "*=",
    "/=",        "%=",         "&=",       "|=",        "^=",
    "<<=",       ">>=",        ">>>=",     "++",        "--",
    "package",   "import",     "class",    "interface", "enum",
    "extends",   "implements", "public",   "private",   "protected",
    "static",    "final",      "abstract", "native",    "synchronized",
    "transient", "volatile",   "strictfp", "default",   "new",
    "this",      "super",      "return",   "if",        "else",
    "for",       "while",      "do",       "switch",    "case",
    "break",     "continue",   "throw",    "throws",    "try",
    "catch",     "finally",    "void",     "boolean",   "byte",
    "short",     "int",        "long",     "float",     "double",
    "char",      "instanceof", "assert",   "record",    "sealed",
    "permits",   "",           "yield",    "var"};

// Prints one token as its fixed text, as "EOF", or as a kind name with the value in parentheses,
// such as "IDENT(x)". It also checks the value of fixed-text and EOF tokens on the way, so a kind
// paired with the wrong text fails even if the printed string looks right.
std::string render(std::string_view src, const Token& t, bool withPos) {
  int k = static_cast<int>(t.Type);
  std::string s;
  // Kinds 9 (LPAREN) to 112 (VAR) are the 104 entries of kFixedText, so k - 9 stays within 0 to
  // 103. Index 101 is kind 110, which the enumeration does not use; its empty entry only keeps the
  // later ones aligned.
  if (k >= 9 && k <= 112) {
    // Fixed-text kinds print as their text; the kind must match it.
    EXPECT_EQ(kFixedText[k - 9], t.Value()) << "kind " << k;
    s = std::string(t.Value());
  } else if (t.Type == TokenType::EOF_) {
    // EOF has an empty value, but its pointer still marks the end of the text, which is what gives
    // it a column.
    EXPECT_EQ("", t.Value());
    s = "EOF";
  } else {
    // String answers "UNKNOWN" for both comment kinds, so their names are spelled out here.
    std::string name = t.Type == TokenType::LINE_COMMENT    ? "LINE_COMMENT"
                       : t.Type == TokenType::BLOCK_COMMENT ? "BLOCK_COMMENT"
                                                            : std::string(String(t.Type));
    s = name + "(" + std::string(t.Value()) + ")";
  }
  // Line is stored in the token, while the column is worked out from src, so src must be the very
  // text the token was lexed from.
  if (withPos) s += "@" + std::to_string(t.Line) + ":" + std::to_string(Column(src, t));
  return s;
}

// The code tokens and the comments merged back into source order.
std::string lex(std::string_view src, bool withPos = false) {
  // Passing a list keeps the comments; without it Tokenize would drop them and the expected
  // strings could not show them.
  std::vector<Token> comments;
  std::vector<Token> all = Tokenize(src, {}, &comments);
  all.insert(all.end(), comments.begin(), comments.end());
  // Every value views src, so ordering by data pointer is ordering by source offset. For the
  // source "//" both the comment's empty value and EOF sit at offset 2; false sorts before true,
  // so the comment comes first and EOF stays last.
  std::stable_sort(all.begin(), all.end(), [](const Token& a, const Token& b) {
    // An empty comment at the very end views the same place as EOF.
    auto key = [](const Token& t) { return std::pair(t.Value().data(), t.Type == TokenType::EOF_); };
    return key(a) < key(b);
  });
  std::string out;
  for (const Token& t : all) {
    if (!out.empty()) out += " ";
    out += render(src, t, withPos);
  }
  return out;
}

// One table row: the input and the text expected from it. Both are std::string rather than C
// strings because some rows hold a NUL byte and must carry an explicit length.
struct Case {
  std::string src;
  std::string want;
};

// Operators take the longest match, so the ">>" closing two generic lists stays one token. Broken
// input still yields tokens: an unclosed string runs to the end of the source, line breaks
// included, and in "'ab'" the character literal stops after a, b becomes an identifier, and the
// last quote opens a new, empty literal.
TEST(LexerTest, Kinds) {
  // Values are shown without their delimiters and with escapes left undecoded. The row with a NUL
  // byte passes lengths by hand: 3 bytes of source and 32 of expected text, counting the NUL as
  // one. A wrong length there would cut the text short or read past the literal.
  const Case cases[] = {
      {"x>>=y", "IDENT(x) >>= IDENT(y) EOF"},
      {"List<List<String>>", "IDENT(List) < IDENT(List) < IDENT(String) >> EOF"},
      {"a>>>b>>>=c<<=d<<e", "IDENT(a) >>> IDENT(b) >>>= IDENT(c) <<= IDENT(d) << IDENT(e) EOF"},
      {"a->b::c...d..e", "IDENT(a) -> IDENT(b) :: IDENT(c) ... IDENT(d) . . IDENT(e) EOF"},
      {"!= ! %= % && &= & *= * ++ += + -- -= - /= / == = ^= ^ || |= | <= < >= > ? ~ :",
       "!= ! %= % && &= & *= * ++ += + -- -= - /= / == = ^= ^ || |= | <= < >= > ? ~ : EOF"},
      {"({[;,]})", "( { [ ; , ] } ) EOF"},
      // Annotations: the name after "@" is never a keyword and keeps its dots.
      {"@interface", "@ IDENT(interface) EOF"},
      {"@java.lang.Override", "@ IDENT(java.lang.Override) EOF"},
      {"@A$B", "@ IDENT(A) IDENT($B) EOF"},
      {"@/*c*/Override", "@ BLOCK_COMMENT(c) IDENT(Override) EOF"},
      {"@1x", "@ IDENT(1x) EOF"},
      // Numbers.
      {".5", "FLOAT_LIT(.5) EOF"},
      {"1. ", "INT_LIT(1) . EOF"},
      {"1e10 1.0f 3D 1e 2E+ 5e-3d",
       "FLOAT_LIT(1e10) FLOAT_LIT(1.0f) FLOAT_LIT(3D) FLOAT_LIT(1e) FLOAT_LIT(2E+) FLOAT_LIT(5e-3d) EOF"},
      {"0xFFL 1_000 10L 0777 0x1Fd 0XaF",
       "INT_LIT(0xFFL) INT_LIT(1_000) INT_LIT(10L) INT_LIT(0777) INT_LIT(0x1Fd) INT_LIT(0XaF) EOF"},
      // Hex floating point: one token with its fraction, binary exponent and
      // suffix; without an exponent a hex literal stays an integer.
      {"0x1.8p3 0x1p-3f 0X.8P+2D 0x1_0.Fp1 0xAp0d",
       "FLOAT_LIT(0x1.8p3) FLOAT_LIT(0x1p-3f) FLOAT_LIT(0X.8P+2D) FLOAT_LIT(0x1_0.Fp1) FLOAT_LIT(0xAp0d) "
       "EOF"},
      {"0x1.f 0x1.toString", "INT_LIT(0x1) . IDENT(f) INT_LIT(0x1) . IDENT(toString) EOF"},
      {"0b1010L 0B1_1 0b102", "INT_LIT(0b1010L) INT_LIT(0B1_1) INT_LIT(0b10) INT_LIT(2) EOF"},
      {"1e_1", "FLOAT_LIT(1e) IDENT(_1) EOF"},
      {"1Lx", "INT_LIT(1L) IDENT(x) EOF"},
      {"\u0663\u0664+x\u0663", "INT_LIT(\u0663\u0664) + IDENT(x\u0663) EOF"},
      // Words.
      {"true false null True", "BOOL_LIT(true) BOOL_LIT(false) NULL_LIT(null) IDENT(True) EOF"},
      {"int record; var yield sealed permits goto const module",
       "int record ; var yield sealed permits IDENT(goto) IDENT(const) IDENT(module) EOF"},
      {"$x_1 _ caf\u00e9 \u540d\u5b57", "IDENT($x_1) IDENT(_) IDENT(caf\u00e9) IDENT(\u540d\u5b57) EOF"},
      // Strings, characters and text blocks keep their escapes as written.
      {R"("a\"b")", R"(STRING_LIT(a\"b) EOF)"},
      {R"("a\\" x)", R"(STRING_LIT(a\\) IDENT(x) EOF)"},
      {"\"ab\ncd", "STRING_LIT(ab\ncd) EOF"},
      {"\"ab\\", "STRING_LIT(ab\\) EOF"},
      {"\"\"", "STRING_LIT() EOF"},
      {"\"\" x", "STRING_LIT() IDENT(x) EOF"},
      {"\"\"\"\n  hi \\\"\"\"\n  \"\"\";", "STRING_LIT(\n  hi \\) STRING_LIT(;) EOF"},
      {"\"\"\"\n  a\"b\n  \"\"\"x", "STRING_LIT(\n  a\"b\n  ) IDENT(x) EOF"},
      {"\"\"\"abc", "STRING_LIT(abc) EOF"},
      {"'a' '\\n' '\\'' '\\\\' '", R"(CHAR_LIT(a) CHAR_LIT(\n) CHAR_LIT(\') CHAR_LIT(\\) CHAR_LIT() EOF)"},
      // A Unicode or octal escape stays one literal.
      {R"('\u0000' x '\uuu00e9' '\07' '\377';)",
       R"(CHAR_LIT(\u0000) IDENT(x) CHAR_LIT(\uuu00e9) CHAR_LIT(\07) CHAR_LIT(\377) ; EOF)"},
      {"'\u00e9'x", "CHAR_LIT(\u00e9) IDENT(x) EOF"},
      {"'ab'", "CHAR_LIT(a) IDENT(b) CHAR_LIT() EOF"},
      // Comments.
      {"// hi\r\nx", "LINE_COMMENT( hi\r) IDENT(x) EOF"},
      {"/** doc */x", "BLOCK_COMMENT(* doc ) IDENT(x) EOF"},
      {"/*/ x", "BLOCK_COMMENT(/ x) EOF"},
      {"/* open", "BLOCK_COMMENT( open) EOF"},
      {"//", "LINE_COMMENT() EOF"},
      {"a/b/=c", "IDENT(a) / IDENT(b) /= IDENT(c) EOF"},
      // Anything else is ILLEGAL, one character each.
      {"#`\\", "ILLEGAL(#) ILLEGAL(`) ILLEGAL(\\) EOF"},
      {std::string("a\0b", 3), std::string("IDENT(a) ILLEGAL(\0) IDENT(b) EOF", 32)},
      {"\fx\u00a0y", "ILLEGAL(\f) IDENT(x) ILLEGAL(\u00a0) IDENT(y) EOF"},
      // A byte-order mark is a blank wherever it stands, two at the start too.
      {"\xEF\xBB\xBF\xEF\xBB\xBFpackage a\xEF\xBB\xBF;b", "package IDENT(a) ; IDENT(b) EOF"},
      {"\xEF\xBF\xBD\xF0\x9F\x98\x80", "ILLEGAL(\xEF\xBF\xBD) ILLEGAL(\xF0\x9F\x98\x80) EOF"},
      // Bytes that were not decoded first still lex, one byte at a time.
      {"a\xFF\xC3", "IDENT(a) ILLEGAL(\xFF) ILLEGAL(\xC3) EOF"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the source is
  // printed to tell which row failed.
  for (const auto& c : cases) EXPECT_EQ(c.want, lex(c.src)) << "source: " << c.src;
}

// Lines and columns count from 1, and a column is that of the opening delimiter, not of the value
// behind it. A tab and a byte-order mark each take one column. A token spanning several lines
// reports the line it starts on, while whatever follows it continues on the line where it ended.
TEST(LexerTest, Positions) {
  // Worked example for the row with two accented letters: the first letter is column 1, "=" 3, the
  // opening quote 5, the letter inside 6, the closing quote 7, ";" 8 and x 10. Counting bytes
  // would put "=" at 4 and shift everything after it further.
  const Case cases[] = {
      {"", "EOF@1:1"},
      {"a\r\nb", "IDENT(a)@1:1 IDENT(b)@2:1 EOF@2:2"},
      {"a\n", "IDENT(a)@1:1 EOF@2:1"},
      {"\tx", "IDENT(x)@1:2 EOF@1:3"},
      {"@Override", "@@1:1 IDENT(Override)@1:2 EOF@1:10"},
      {"@ Override", "@@1:1 IDENT(Override)@1:3 EOF@1:11"},
      // Columns count code points, not bytes.
      {"\u00e9 = \"\u00fc\"; x",
       "IDENT(\u00e9)@1:1 =@1:3 STRING_LIT(\u00fc)@1:5 ;@1:8 IDENT(x)@1:10 EOF@1:11"},
      {"\xF0\x9F\x98\x80x", "ILLEGAL(\xF0\x9F\x98\x80)@1:1 IDENT(x)@1:2 EOF@1:3"},
      {"/*\u00fc*/x", "BLOCK_COMMENT(\u00fc)@1:1 IDENT(x)@1:6 EOF@1:7"},
      {"/*\u00fc\n\u00fc*/x", "BLOCK_COMMENT(\u00fc\n\u00fc)@1:1 IDENT(x)@2:4 EOF@2:5"},
      {"// \u540d\nx", "LINE_COMMENT( \u540d)@1:1 IDENT(x)@2:1 EOF@2:2"},
      {"\"\u00e9\n\u00e9\" x", "STRING_LIT(\u00e9\n\u00e9)@1:1 IDENT(x)@2:4 EOF@2:5"},
      {"x \"\"\"\n \u00e9\"\"\" y", "IDENT(x)@1:1 STRING_LIT(\n \u00e9)@1:3 IDENT(y)@2:7 EOF@2:8"},
      {"'\u00e9' '\\u00e9'", "CHAR_LIT(\u00e9)@1:1 CHAR_LIT(\\u00e9)@1:5 EOF@1:13"},
      {"@caf\u00e9 x", "@@1:1 IDENT(caf\u00e9)@1:2 IDENT(x)@1:7 EOF@1:8"},
      {"\xEF\xBB\xBFpackage", "package@1:2 EOF@1:9"},
      {"a\n\n  b", "IDENT(a)@1:1 IDENT(b)@3:3 EOF@3:4"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, lex(c.src, true)) << "source: " << c.src;
}

// Eight MiB is 8,388,608 bytes, below Token::kMaxBytes (16,777,215), so each unclosed literal or
// comment must arrive whole. A larger n could exceed that limit and be split, as the next test
// shows.
TEST(LexerTest, HugeUnterminatedLiteralsAreOneToken) {
  const size_t n = 8 << 20;
  const std::string body(n, 'x');
  for (std::string_view open : {"/*", "\"", "\"\"\"", "//"}) {
    std::string src = "a " + std::string(open) + body;
    std::vector<Token> comments;
    auto toks = Tokenize(src, {}, &comments);
    // Both comment openings start with a slash, and neither quote opening does.
    const bool comment = open[0] == '/';
    // A comment leaves only a and EOF among the code tokens; a string literal adds a third token
    // between them.
    ASSERT_EQ(comment ? 2u : 3u, toks.size()) << open;
    ASSERT_EQ(comment ? 1u : 0u, comments.size()) << open;
    EXPECT_EQ(n, (comment ? comments[0] : toks[1]).Value().size()) << open;
    // EOF stands one column past the last character: 2 for "a ", then the opening, then n, then 1.
    EXPECT_EQ(static_cast<int32_t>(2 + open.size() + n + 1), Column(src, toks.back())) << open;
  }
  // A comment of a million lines, each a two-byte letter and a line feed, checks that line
  // counting goes on inside comments.
  std::string lines;
  for (int i = 0; i < 1000000; ++i) lines += "\u00e9\n";
  std::string src = "/*" + lines + "*/x";
  // No comment list is passed here, so the comment is dropped, yet its lines must still count.
  auto toks = Tokenize(src);
  ASSERT_EQ(2u, toks.size());
  EXPECT_EQ(1000001, toks[0].Line);
  EXPECT_EQ(3, Column(src, toks[0]));
}

// A token holds at most Token::kMaxBytes; a longer lexeme is split, nothing of it lost.
TEST(LexerTest, LexemesBeyondTheTokenLimitComeInPieces) {
  // Ten bytes over the limit gives one full piece of 16,777,215 bytes and a second one of 10.
  const size_t n = Token::kMaxBytes + 10;
  std::string src = "\"" + std::string(n, 'x') + "\" y";
  auto toks = Tokenize(src);
  // Two string pieces, y and EOF. The quotes belong to neither piece, so the two sizes add up to n
  // exactly.
  ASSERT_EQ(4u, toks.size());
  EXPECT_EQ(TokenType::STRING_LIT, toks[0].Type);
  EXPECT_EQ(TokenType::STRING_LIT, toks[1].Type);
  EXPECT_EQ(Token::kMaxBytes, toks[0].Value().size());
  EXPECT_EQ(10u, toks[1].Value().size());
  EXPECT_EQ("y", toks[2].Value());
}

// Each value must lie inside src, which a token pointing at a copied string would fail. The upper
// bound is inclusive because the empty EOF value may point just past the last character.
TEST(LexerTest, ValuesViewTheText) {
  std::string src = "class A { String s = \"x\"; } // c";
  std::vector<Token> comments;
  auto toks = Tokenize(src, {}, &comments);
  // The comments are joined on so that the loop covers both lists.
  toks.insert(toks.end(), comments.begin(), comments.end());
  for (const Token& t : toks) {
    EXPECT_GE(t.Value().data(), src.data());
    EXPECT_LE(t.Value().data() + t.Value().size(), src.data() + src.size());
  }
}

// Samples both sides of the named ranges: 42 is the last operator with a display name, 59 to 71
// and 78 to 96 are the named keywords, and the kinds between and after them give "UNKNOWN", even
// where they have a fixed text.
TEST(TokenTest, DisplayNames) {
  const std::map<int, std::string> want = {
      {0, "EOF"},       {1, "ILLEGAL"},   {2, "IDENT"},     {6, "STRING_LIT"}, {8, "NULL_LIT"},
      {9, "("},         {18, "..."},      {36, "->"},       {42, "||"},        {43, "UNKNOWN"},
      {58, "UNKNOWN"},  {59, "package"},  {71, "abstract"}, {72, "UNKNOWN"},   {77, "UNKNOWN"},
      {78, "new"},      {96, "void"},     {97, "UNKNOWN"},  {109, "UNKNOWN"},  {110, "UNKNOWN"},
      {113, "UNKNOWN"}, {114, "UNKNOWN"}, {500, "UNKNOWN"}, {-1, "UNKNOWN"}};
  // TokenType is stored in eight bits, so the cast turns 500 into 244 and -1 into 255. Both lie
  // beyond the name table and must not index it.
  for (const auto& [kind, name] : want) EXPECT_EQ(name, String(static_cast<TokenType>(kind))) << kind;
}

// The 56 entries are the 51 keywords from 59 to 109, then yield and var, and the three words true,
// false and null. A new keyword changes this count as well as kFixedText.
TEST(TokenTest, KeywordTable) {
  EXPECT_EQ(56u, KeywordCount());
  for (size_t i = 0; i < kFixedText.size(); ++i) {
    int kind = static_cast<int>(i) + 9;
    if (kFixedText[i].empty()) continue;  // 110 is unused
    auto got = LookupKeyword(kFixedText[i]);
    // Kinds below 59 are separators and operators, which must not be found as words.
    if (kind >= 59) {
      // ASSERT, because the next line dereferences the result and an empty optional must not get
      // that far.
      ASSERT_TRUE(got.has_value()) << kFixedText[i];
      EXPECT_EQ(kind, static_cast<int>(*got));
    } else {
      EXPECT_FALSE(got.has_value()) << kFixedText[i];
    }
  }
  EXPECT_EQ(TokenType::BOOL_LIT, LookupKeyword("true"));
  EXPECT_EQ(TokenType::BOOL_LIT, LookupKeyword("false"));
  EXPECT_EQ(TokenType::NULL_LIT, LookupKeyword("null"));
  // Near misses: a wrong capital, reserved words the lexer treats as identifiers, a keyword with
  // letters added or missing, and the empty word.
  for (std::string_view w : {"Class", "goto", "const", "module", "classes", "clas", "", "i", "n", "nul"})
    EXPECT_FALSE(LookupKeyword(w).has_value()) << w;
}

// Replacement goes byte by byte, not once per broken sequence: a truncated three-byte character
// with two bytes left becomes two U+FFFD, and a surrogate's three bytes become three.
TEST(DecodeTest, InvalidBytesBecomeReplacementCharacters) {
  // One expected text is 4 bytes long because U+FFFD takes three bytes in UTF-8 and follows a NUL.
  // The source ending in 89 is written as two adjacent literals, since a hex escape would
  // otherwise swallow those digits as well.
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\u00e9 \u540d \xF0\x9F\x98\x80", "caf\u00e9 \u540d \xF0\x9F\x98\x80"},
      {"a\xFFz", "a\uFFFDz"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong
      {"\xE2\x82", "\uFFFD\uFFFD"},                      // truncated
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"0123456\x80"
       "89",
       "0123456\uFFFD89"},
      {std::string("\0\x80", 2), std::string("\0\uFFFD", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.want, DecodeUTF8(c.src)) << c.src;
}

// Only a CR without a following LF changes. In "a\r\r\nb\r" the first and last become LF, while
// the second belongs to a CRLF and stays.
TEST(DecodeTest, LoneCarriageReturnsEndLines) {
  const Case cases[] = {
      {"a\rb", "a\nb"}, {"a\r\nb", "a\r\nb"}, {"a\r\r\nb\r", "a\n\r\nb\n"}, {"\r", "\n"}, {"", ""},
  };
  for (const auto& c : cases) {
    // NormalizeLineEnds rewrites its argument, so each row works on a copy and c.src is still
    // there for the message.
    std::string text = c.src;
    NormalizeLineEnds(text);
    EXPECT_EQ(c.want, text) << c.src;
  }
}

TEST(LexerTest, CommentsGoToTheirOwnListOrAway) {
  // The leftover token must be gone afterwards; if Tokenize appended instead of clearing, the list
  // would hold three entries.
  std::vector<Token> comments{Token(TokenType::IDENT, "stale", 9)};
  auto toks = Tokenize("a // b\n/* c */", {}, &comments);
  ASSERT_EQ(2u, toks.size());
  EXPECT_EQ("a", toks[0].Value());
  EXPECT_EQ(TokenType::EOF_, toks[1].Type);
  ASSERT_EQ(2u, comments.size());
  EXPECT_EQ(" b", comments[0].Value());
  EXPECT_EQ(2, comments[1].Line);
  // Without a list the code tokens are the same two, a and EOF.
  EXPECT_EQ(2u, Tokenize("a // b\n/* c */").size());
}

}  // namespace
}  // namespace corvantis::lexer
