// The lexer walks the UTF-8 bytes directly instead of a code-point array: every
// byte of an ASCII delimiter stands for itself in UTF-8, so comments, strings
// and text blocks are scanned bytewise and their values are plain views into
// the text.
#include "internal/lexer/lexer.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "internal/base/utf8.h"
#include "internal/lexer/keywords.h"

namespace corvantis::lexer {

namespace {

using T = TokenType;

// Bits, so that one table lookup can test several classes at once. kHex overlaps the others: 'a'
// is kLetter|kHex, '7' is kDigit|kHex, 'g' is kLetter alone.
enum : uint8_t { kLetter = 1, kDigit = 2, kUnderscore = 4, kDollar = 8, kHex = 16 };

constexpr std::array<uint8_t, 256> buildClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kLetter;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kLetter;
  // The hex loops add their bit with |= and so must run after the letter loops, whose plain
  // assignment would wipe it out.
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= kHex;
  for (int c = 'A'; c <= 'F'; ++c) t[c] |= kHex;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit | kHex;
  t['_'] = kUnderscore;
  t['$'] = kDollar;
  return t;
}

constexpr auto kClass = buildClasses();

// The cast keeps a byte such as 0xC3 from indexing with a negative number where char is signed.
// Bytes from 0x80 up have no class at all, so callers must decode them.
inline uint8_t classOf(char c) { return kClass[static_cast<unsigned char>(c)]; }
using base::DecodeRune;
using base::Rune;

// The categories LU to LO are consecutive in utf8proc: upper, lower, title case, modifier and
// other letters. Marks and letter-like numbers lie outside the range, so a combining mark ends an
// identifier.
bool isUnicodeLetter(char32_t cp) {
  auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO;
}

// Latin-1 has no decimal digits besides 0-9, so only code points above it are looked up.
bool isUnicodeDigit(char32_t cp) {
  return cp > 0xFF && utf8proc_category(static_cast<utf8proc_int32_t>(cp)) == UTF8PROC_CATEGORY_ND;
}

// Lexes a text in one pass. Run looks at the byte at p_ and hands over to a read method, which
// finds it at the first byte of its token, moves it past the last and emits the token with the
// line it began on. Run moves the list out at the end, so an object serves for one run. Without a
// comment list comments_ points into the object itself, which therefore must not be copied or
// moved.
class Lexer {
 public:
  Lexer(std::string_view text, std::vector<Token>&& into, std::vector<Token>* comments)
      : p_(text.data()),
        end_(text.data() + text.size()),
        toks_(std::move(into)),
        comments_(comments != nullptr ? comments : &discarded_) {
    // Tokens from an earlier use are dropped, but the capacity of both lists stays.
    toks_.clear();
    comments_->clear();
    // Every token but EOF takes at least one byte, so this is room for the
    // densest file. Untouched room costs address space only, while growing
    // would copy every token of a huge file and hold both lists at once.
    toks_.reserve(text.size() + 1);
  }

  // Each branch must consume at least one byte, or the loop would not end. A case that has dealt
  // with its input continues; one that breaks, such as a '/' that opens no comment, goes on to the
  // choice by character class below.
  std::vector<Token> Run() {
    while (p_ < end_) {
      char c = *p_;
      switch (c) {
        case ' ':
        case '\t':
        // A carriage return is a blank and counts no line, so "\r\n" counts once, at its line
        // feed.
        case '\r':
          ++p_;
          continue;
        case '\n':
          newline();
          continue;
        case '/':
          if (p_ + 1 < end_ && p_[1] == '/') {
            readLineComment();
            continue;
          }
          if (p_ + 1 < end_ && p_[1] == '*') {
            readBlockComment();
            continue;
          }
          break;
        case '@':
          readAnnotation();
          continue;
        case '"':
          readString();
          continue;
        case '\'':
          readChar();
          continue;
        case '.':
          // ".5" is a number, while the dots of "a.b" and "..." fall through to readSymbol.
          if (digitAt(p_ + 1) > 0) {
            readNumber();
            continue;
          }
          break;
        default:
          break;
      }
      uint8_t cls = classOf(c);
      if (cls & kDigit) {
        readNumber();
      } else if (cls & (kLetter | kUnderscore | kDollar)) {
        readIdentOrKeyword();
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        readNonAscii();
      } else {
        readSymbol();
      }
    }
    // The closing token is an empty view at the end of the text, so even an empty text gives a
    // list of one.
    toks_.emplace_back(T::EOF_, std::string_view(end_, 0), line());
    return std::move(toks_);
  }

 private:
  int32_t line() const { return static_cast<int32_t>(line_); }
  void newline() {
    ++p_;
    ++line_;
  }

  /// Moves p_ to `to`, counting the lines in between.
  void skipTo(const char* to) {
    // line_ changes here, so a reader has to save line() before it calls this, or a token spanning
    // lines would get the line it ends on.
    line_ += std::count(p_, to, '\n');
    p_ = to;
  }

  /// Consumes one multi-byte code point of length len.
  void consumeWide(int len) { p_ += len; }

  void emit(T type, const char* vb, const char* ve, int32_t line) {
    std::vector<Token>& into = type == T::LINE_COMMENT || type == T::BLOCK_COMMENT ? *comments_ : toks_;
    // Compares addresses: when the caller wants no comments, they are dropped here and discarded_
    // stays empty.
    if (&into == &discarded_) return;
    auto size = static_cast<size_t>(ve - vb);
    // A value too long for one token is cut into several of the same type and line: 2 * kMaxBytes
    // + 5 bytes give two full tokens and one of 5. The last piece is added after the loop, so an
    // empty value, as from "", still gives one token.
    while (size > Token::kMaxBytes) {
      into.emplace_back(type, std::string_view(vb, Token::kMaxBytes), line);
      vb += Token::kMaxBytes;
      size -= Token::kMaxBytes;
    }
    into.emplace_back(type, std::string_view(vb, size), line);
  }

  /// Byte length of the decimal digit at q, or 0.
  int digitAt(const char* q) const {
    if (q >= end_) return 0;
    if (classOf(*q) & kDigit) return 1;
    if (static_cast<unsigned char>(*q) < 0x80) return 0;
    Rune r = DecodeRune(q, end_);
    return r.Len > 0 && isUnicodeDigit(r.CodePoint) ? r.Len : 0;
  }

  // The value starts after the slashes and stops before the line feed, which is left for Run to
  // count. In a text with "\r\n" line ends the carriage return stays in the value.
  void readLineComment() {
    int32_t l = line();
    const char* vb = p_ + 2;
    auto* nl = static_cast<const char*>(memchr(vb, '\n', end_ - vb));
    const char* ve = nl != nullptr ? nl : end_;
    skipTo(ve);
    emit(T::LINE_COMMENT, vb, ve, l);
  }

  void readBlockComment() {
    int32_t l = line();
    const char* vb = p_ + 2;
    const char* ve = end_;
    const char* stop = end_;
    for (const char* q = vb; q < end_;) {
      auto* star = static_cast<const char*>(memchr(q, '*', end_ - q));
      if (star == nullptr) break;
      if (star + 1 < end_ && star[1] == '/') {
        ve = star;
        stop = star + 2;
        break;
      }
      q = star + 1;
    }
    skipTo(stop);
    emit(T::BLOCK_COMMENT, vb, ve, l);
  }

  // Gives AT and then the name right behind it as one IDENT, dots included: "@a.b.C(" gives AT and
  // "a.b.C". The name is not looked up as a keyword, so "@interface" gives AT and an IDENT
  // "interface".
  void readAnnotation() {
    int32_t l = line();
    emit(T::AT, p_, p_ + 1, l);
    ++p_;
    const char* vb = p_;
    while (p_ < end_) {
      uint8_t cls = classOf(*p_);
      if ((cls & (kLetter | kDigit | kUnderscore)) || *p_ == '.') {
        ++p_;
        continue;
      }
      if (static_cast<unsigned char>(*p_) < 0x80) break;
      Rune r = DecodeRune(p_, end_);
      if (r.Len == 0 || !(isUnicodeLetter(r.CodePoint) || isUnicodeDigit(r.CodePoint))) break;
      consumeWide(r.Len);
    }
    // With a blank after the '@' there is no name to emit here; Run then reads the next word as an
    // ordinary identifier or keyword.
    if (p_ > vb) emit(T::IDENT, vb, p_, l);
  }

  // The value is what stands between the quotes, escapes left as spelled. Two quotes without a
  // third are an empty string, so the text block test has to come first.
  void readString() {
    if (end_ - p_ >= 3 && p_[1] == '"' && p_[2] == '"') {
      readTextBlock();
      return;
    }
    int32_t l = line();
    const char* vb = p_ + 1;
    const char* q = vb;
    // In "x\"y" the backslash carries q over the inner quote. A backslash that is the last byte of
    // the text steps by one only, so q never passes end_.
    while (q < end_ && *q != '"') {
      // The escaped character may be the start of a multi-byte sequence; its
      // continuation bytes are never a quote or a backslash, so stepping one
      // byte is enough.
      q += (*q == '\\' && q + 1 < end_) ? 2 : 1;
    }
    const char* ve = q;
    skipTo(q < end_ ? q + 1 : q);
    emit(T::STRING_LIT, vb, ve, l);
  }

  // The value begins directly after the opening quotes, so it includes the line feed there, and
  // indentation is kept. A block that is not closed runs to the end of the text.
  void readTextBlock() {
    int32_t l = line();
    const char* vb = p_ + 3;
    const char* ve = end_;
    const char* stop = end_;
    for (const char* q = vb; q < end_;) {
      auto* quote = static_cast<const char*>(memchr(q, '"', end_ - q));
      if (quote == nullptr) break;
      if (end_ - quote >= 3 && quote[1] == '"' && quote[2] == '"') {
        ve = quote;
        stop = quote + 3;
        break;
      }
      // One or two quotes in a row are content, so the search resumes one byte further on.
      q = quote + 1;
    }
    skipTo(stop);
    emit(T::STRING_LIT, vb, ve, l);
  }

  /// Length of the code point at q (1 for a byte that starts no valid sequence).
  int runeLen(const char* q) const {
    if (static_cast<unsigned char>(*q) < 0x80) return 1;
    int n = DecodeRune(q, end_).Len;
    return n > 0 ? n : 1;
  }

  // Takes one character or one escape. In '\'' the backslash is skipped first, the quote after it
  // is then the character, and the next quote closes the literal.
  void readChar() {
    int32_t l = line();
    const char* vb = p_ + 1;
    const char* q = vb;
    bool escaped = q < end_ && *q == '\\';
    if (escaped) ++q;
    if (q < end_) {
      char first = *q;
      q += runeLen(q);
      // A Unicode or octal escape spans several characters; take all of them so
      // the closing quote is not read as the start of another literal.
      if (escaped && first == 'u') {
        while (q < end_ && *q == 'u') ++q;
        for (int i = 0; i < 4 && q < end_ && (classOf(*q) & kHex); ++i) ++q;
      } else if (escaped && first >= '0' && first <= '7') {
        // The first octal digit is already taken, so two more make the longest form, as in '\377'.
        // In '\47' the loop stops at the closing quote.
        for (int i = 0; i < 2 && q < end_ && *q >= '0' && *q <= '7'; ++i) ++q;
      }
    }
    const char* ve = q;
    // When the closing quote is not there, the token ends after its one character or escape and
    // lexing goes on from that point.
    if (q < end_ && *q == '\'') ++q;
    skipTo(q);
    emit(T::CHAR_LIT, vb, ve, l);
  }

  // May consume nothing: for ".5" readNumber calls this while p_ is still at the dot. Digits of
  // other scripts count too, and take more than one byte each.
  void consumeDigitRun(bool underscores) {
    for (;;) {
      if (p_ < end_ && underscores && *p_ == '_') {
        ++p_;
        continue;
      }
      int n = digitAt(p_);
      if (n == 0) return;
      if (n == 1) {
        ++p_;
      } else {
        consumeWide(n);
      }
    }
  }

  /// Takes at most one of the suffix letters; reports whether one was taken.
  char consumeNumSuffix() {
    if (p_ < end_) {
      char c = *p_;
      if (c == 'D' || c == 'F' || c == 'L' || c == 'd' || c == 'f' || c == 'l') {
        ++p_;
        return c;
      }
    }
    // The letter itself is returned, 0 for none, because readNumber tells 1f from 1L by it.
    return 0;
  }

  /// After the digits of a hex literal: a fraction and the binary exponent
  /// that make it a hex floating-point literal (0x1.8p3, 0x.8P-2f). Without
  /// the exponent nothing is consumed, so 0x1 stays an integer.
  bool readHexFloatTail() {
    // Looks ahead with q and moves p_ only once the 'p' is found. For 0x1.8p3 p_ stands at the
    // dot, q passes ".8" and meets the 'p'; for 0x1.8 without one, p_ stays at the dot.
    const char* q = p_;
    if (q < end_ && *q == '.') {
      ++q;
      while (q < end_ && (classOf(*q) & kHex || *q == '_')) ++q;
    }
    if (q >= end_ || (*q != 'p' && *q != 'P')) return false;
    ++q;
    if (q < end_ && (*q == '+' || *q == '-')) ++q;
    p_ = q;
    consumeDigitRun(false);
    // Does not use consumeNumSuffix, which would also take an 'L', and that is no suffix of a
    // floating-point literal.
    char suffix = p_ < end_ ? *p_ : 0;
    if (suffix == 'f' || suffix == 'F' || suffix == 'd' || suffix == 'D') ++p_;
    return true;
  }

  // The 0x and 0b forms are tested first, since the decimal path would stop after the 0 and leave
  // "x1F" to be read as an identifier.
  void readNumber() {
    int32_t l = line();
    const char* start = p_;
    if (*p_ == '0' && p_ + 1 < end_ && (p_[1] == 'x' || p_[1] == 'X')) {
      p_ += 2;
      for (;;) {
        if (p_ < end_ && (classOf(*p_) & kHex || *p_ == '_')) {
          ++p_;
          continue;
        }
        int n = digitAt(p_);
        if (n == 0) break;
        consumeWide(n);
      }
      if (readHexFloatTail()) {
        emit(T::FLOAT_LIT, start, p_, l);
        return;
      }
      // Only an 'L' can be left to take: D and F are hex digits and went into the run above, which
      // is why 0x1F is an integer.
      consumeNumSuffix();
      emit(T::INT_LIT, start, p_, l);
      return;
    }
    if (*p_ == '0' && p_ + 1 < end_ && (p_[1] == 'b' || p_[1] == 'B')) {
      p_ += 2;
      while (p_ < end_ && (*p_ == '0' || *p_ == '1' || *p_ == '_')) ++p_;
      // The long suffix belongs to the literal, as for any other integer.
      consumeNumSuffix();
      emit(T::INT_LIT, start, p_, l);
      return;
    }
    bool isFloat = false;
    consumeDigitRun(true);
    // The dot is taken only with a digit behind it. For ".5" the run above consumed nothing and
    // the literal's first byte is taken here.
    if (p_ < end_ && *p_ == '.' && digitAt(p_ + 1) > 0) {
      ++p_;
      consumeDigitRun(true);
      isFloat = true;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      consumeDigitRun(false);
      isFloat = true;
    }
    char suffix = consumeNumSuffix();
    if (suffix == 'f' || suffix == 'F' || suffix == 'd' || suffix == 'D') isFloat = true;
    emit(isFloat ? T::FLOAT_LIT : T::INT_LIT, start, p_, l);
  }

  // Also entered from readNonAscii for a word that starts with a letter outside ASCII. Invalid
  // UTF-8 ends the word, and Run then meets the bad byte as the start of its own token.
  void readIdentOrKeyword() {
    int32_t l = line();
    const char* start = p_;
    bool ascii = true;
    while (p_ < end_) {
      if (classOf(*p_) & (kLetter | kDigit | kUnderscore | kDollar)) {
        ++p_;
        continue;
      }
      if (static_cast<unsigned char>(*p_) < 0x80) break;
      Rune r = DecodeRune(p_, end_);
      if (r.Len == 0 || !(isUnicodeLetter(r.CodePoint) || isUnicodeDigit(r.CodePoint))) break;
      consumeWide(r.Len);
      ascii = false;
    }
    std::string_view word(start, static_cast<size_t>(p_ - start));
    T type = T::IDENT;
    // All keywords are ASCII, so other words skip the lookup. The lookup knows no context: record,
    // var and yield get their keyword types even where the program uses them as names.
    if (ascii) {
      if (auto kw = detail::kKeywordTable.Find(word)) type = *kw;
    }
    emit(type, start, p_, l);
  }

  void readNonAscii() {
    Rune r = DecodeRune(p_, end_);
    // A byte-order mark is a blank wherever it stands: javac skips one at the
    // start, and one more there, or one pasted mid-file, must not cost the
    // package clause or the code after it.
    if (r.CodePoint == 0xFEFF) {
      consumeWide(r.Len);
      return;
    }
    if (r.Len > 0 && isUnicodeLetter(r.CodePoint)) {
      readIdentOrKeyword();
      return;
    }
    if (r.Len > 0 && isUnicodeDigit(r.CodePoint)) {
      readNumber();
      return;
    }
    // Whatever is left becomes an ILLEGAL token of one code point, or of one byte if the bytes
    // there are no valid sequence, so lexing gets past it either way.
    int32_t l = line();
    const char* start = p_;
    if (r.Len > 0) {
      consumeWide(r.Len);
    } else {
      ++p_;
    }
    emit(T::ILLEGAL, start, p_, l);
  }

  // The length is compared before the byte is read, so looking beyond the end of the text is
  // false.
  bool peek(ptrdiff_t i, char c) const { return end_ - p_ > i && p_[i] == c; }

  // Takes the longest operator that fits, so longer forms are tried within each case before the
  // single character. A byte that matches no case, such as '#', keeps the preset ILLEGAL and
  // length 1.
  void readSymbol() {
    int32_t l = line();
    const char* start = p_;
    T type = T::ILLEGAL;
    int n = 1;
    switch (*p_) {
      case '(':
        type = T::LPAREN;
        break;
      case ')':
        type = T::RPAREN;
        break;
      case '{':
        type = T::LBRACE;
        break;
      case '}':
        type = T::RBRACE;
        break;
      case '[':
        type = T::LBRACKET;
        break;
      case ']':
        type = T::RBRACKET;
        break;
      case ';':
        type = T::SEMICOLON;
        break;
      case ',':
        type = T::COMMA;
        break;
      case '?':
        type = T::QUESTION;
        break;
      case '~':
        type = T::TILDE;
        break;
      case '!':
        if (peek(1, '='))
          type = T::NE, n = 2;
        else
          type = T::BANG;
        break;
      case '%':
        if (peek(1, '='))
          type = T::PERCENT_ASSIGN, n = 2;
        else
          type = T::PERCENT;
        break;
      case '&':
        if (peek(1, '&'))
          type = T::AND, n = 2;
        else if (peek(1, '='))
          type = T::AMP_ASSIGN, n = 2;
        else
          type = T::AMP;
        break;
      case '*':
        if (peek(1, '='))
          type = T::STAR_ASSIGN, n = 2;
        else
          type = T::STAR;
        break;
      case '+':
        if (peek(1, '+'))
          type = T::INC, n = 2;
        else if (peek(1, '='))
          type = T::PLUS_ASSIGN, n = 2;
        else
          type = T::PLUS;
        break;
      case '-':
        if (peek(1, '-'))
          type = T::DEC, n = 2;
        else if (peek(1, '='))
          type = T::MINUS_ASSIGN, n = 2;
        else if (peek(1, '>'))
          type = T::ARROW, n = 2;
        else
          type = T::MINUS;
        break;
      case '.':
        // Both further dots are needed: ".." gives two DOT tokens.
        if (peek(1, '.') && peek(2, '.'))
          type = T::ELLIPSIS, n = 3;
        else
          type = T::DOT;
        break;
      case '/':
        if (peek(1, '='))
          type = T::SLASH_ASSIGN, n = 2;
        else
          type = T::SLASH;
        break;
      case ':':
        if (peek(1, ':'))
          type = T::DOUBLE_COLON, n = 2;
        else
          type = T::COLON;
        break;
      case '<':
        if (peek(1, '='))
          type = T::LE, n = 2;
        else if (peek(1, '<')) {
          if (peek(2, '='))
            type = T::SHL_ASSIGN, n = 3;
          else
            type = T::SHL, n = 2;
        } else {
          type = T::LT;
        }
        break;
      case '=':
        if (peek(1, '='))
          type = T::EQ, n = 2;
        else
          type = T::ASSIGN;
        break;
      // Up to four characters: ">>>=" is one token. Type arguments are not recognised here, so the
      // end of List<List<A>> comes out as one SHR, not as two GT.
      case '>':
        if (peek(1, '='))
          type = T::GE, n = 2;
        else if (peek(1, '>')) {
          if (peek(2, '>')) {
            if (peek(3, '='))
              type = T::USHR_ASSIGN, n = 4;
            else
              type = T::USHR, n = 3;
          } else if (peek(2, '=')) {
            type = T::SHR_ASSIGN, n = 3;
          } else {
            type = T::SHR, n = 2;
          }
        } else {
          type = T::GT;
        }
        break;
      case '^':
        if (peek(1, '='))
          type = T::CARET_ASSIGN, n = 2;
        else
          type = T::CARET;
        break;
      case '|':
        if (peek(1, '|'))
          type = T::OR, n = 2;
        else if (peek(1, '='))
          type = T::PIPE_ASSIGN, n = 2;
        else
          type = T::PIPE;
        break;
      default:
        break;
    }
    // Cannot pass end_, because peek has confirmed each byte beyond the first.
    p_ += n;
    emit(type, start, p_, l);
  }

  const char* p_;
  const char* end_;
  // The line p_ is on, counted from 1. Only newline and skipTo change it, so a reader that may
  // cross a line feed has to move p_ through skipTo.
  int64_t line_ = 1;
  std::vector<Token> toks_;
  std::vector<Token> discarded_;  // stands for "no comments wanted"; never filled
  std::vector<Token>* comments_;
};

}  // namespace

// Turns each carriage return that stands alone into a line feed, in place, so offsets do not
// change. "\r\n" is kept, as its line feed is counted anyway: "a\rb\r\nc" becomes "a\nb\r\nc".
void NormalizeLineEnds(std::string& text) {
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', cr + 1)) {
    if (cr + 1 == text.size() || text[cr + 1] != '\n') text[cr] = '\n';
  }
}

// Checks first and copies only if it must: valid input is returned as the same string, moved.
// Otherwise the valid beginning is copied whole and each byte that starts no valid sequence is
// replaced, so "a\xFFb" becomes a, the replacement character, b.
std::string DecodeUTF8(std::string bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    if (end - p >= 8) {
      // Tests the high bit of eight bytes at once to run quickly through ASCII. memcpy is used
      // because p need not be aligned for a uint64_t.
      uint64_t w;
      std::memcpy(&w, p, 8);
      if ((w & 0x8080808080808080ULL) == 0) {
        p += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    int n = DecodeRune(p, end).Len;
    if (n == 0) break;
    p += n;
  }
  // The scan stops early only at an invalid byte, so p is now either the end or the first byte to
  // replace.
  if (p == end) return bytes;

  std::string out;
  out.reserve(bytes.size() + 16);
  out.append(bytes.data(), static_cast<size_t>(p - bytes.data()));
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out.push_back(*p++);
      continue;
    }
    int n = DecodeRune(p, end).Len;
    if (n == 0) {
      out.append(base::kReplacementChar);
      // Moves on by a single byte, so a valid character right after a bad byte is still found.
      ++p;
    } else {
      out.append(p, static_cast<size_t>(n));
      p += n;
    }
  }
  return out;
}

// reuse lends only its memory; its tokens are discarded, as is anything already in *comments. The
// tokens returned view text, which has to outlive them.
std::vector<Token> Tokenize(std::string_view text, std::vector<Token> reuse, std::vector<Token>* comments) {
  return Lexer(text, std::move(reuse), comments).Run();
}

}  // namespace corvantis::lexer
