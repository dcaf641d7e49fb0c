// Unicode escapes (\uXXXX) are translated before anything is tokenized, as
// Java does: an escape can close a comment, spell a keyword or end a line.
// Most files have none and are lexed where they lie, after one search for
// "\u"; a file with one is lexed from a translated copy. The copy keeps a map
// from its lines to the lines as written, because the user reads the file as
// written: an escaped line feed ends a line for the lexer, and for nobody else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/lexer/token.h"

namespace corvantis::lexer {

struct Unescaped {
  /// Escapes side by side: where they begin and end, in Text and as written.
  struct Run {
    size_t TranslatedBegin, TranslatedEnd;
    size_t WrittenBegin, WrittenEnd;
  };

  std::string Text;
  /// Line[l] is the line as written that line l of Text lies on (Line[0] is unused).
  std::vector<int32_t> Line;
  std::vector<Run> Runs;  // in order, text as written between them

  /// Gives each token lexed from Text the line it has in the text as written.
  void RestoreLines(std::span<Token> tokens) const;

  /// Points each string and character literal lexed from Text that holds an
  /// escape at its spelling in written, the text Text was translated from:
  /// a literal is quoted and compared as written, as one without escapes is
  /// (but for one that begins or ends between two escapes side by side).
  /// Such tokens no longer view Text, so this comes after anything that
  /// orders tokens by where they lie. tokens must be in the order lexed.
  void RestoreSpelling(std::span<Token> tokens, std::string_view written) const;
};

/// text with its Unicode escapes translated; nothing when it has none. The
/// translation is built in the memory of *reuse, when given, which it takes
/// only then. A
/// backslash starts an escape only after an even number of backslashes, and
/// "u" may repeat; a malformed escape stays as written. An escaped surrogate
/// pair becomes one character and an unpaired surrogate U+FFFD; an escaped
/// carriage return becomes a line feed, the one line end the lexer counts.
std::optional<Unescaped> TranslateEscapes(std::string_view text, std::string* reuse = nullptr);

}  // namespace corvantis::lexer
