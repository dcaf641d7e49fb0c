// One file through the front end: translate Unicode escapes (escapes.h),
// tokenize, parse the code tokens, then complete each method body from them
// (marking.h). The engine,
// the fuzz target, the benchmarks and the tests all take this one path, so
// they all see the same model.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"
#include "internal/lexer/escapes.h"
#include "internal/lexer/token.h"

namespace corvantis::parser {

struct ParsedSource {
  /// The code tokens and, apart, the comments, with the lines of the text as
  /// written. They view the text given to ParseSource, which must outlive
  /// them, or Translated->Text when it is set (but for literals holding an
  /// escape, which keep their spelling as written); the unit keeps its own strings.
  std::vector<lexer::Token> Tokens;
  std::vector<lexer::Token> Comments;
  std::unique_ptr<ast::CompilationUnit> Unit;  // never null; bodies marked
  std::vector<std::string> Errors;             // the parser's messages, in order
  /// The text with its Unicode escapes translated, which the tokens view;
  /// null when it had none. Held apart so that it never moves.
  std::unique_ptr<lexer::Unescaped> Translated;
};

/// Memory one parse leaves for the next: a worker that hands it back file
/// after file never faults in new pages for the tokens or a translation.
struct Spare {
  std::vector<lexer::Token> Tokens;
  std::string Translated;

  /// Takes back the memory of parsed's tokens and translation, which go dead.
  void Reclaim(ParsedSource& parsed);
};

/// Parses decoded text, building the tokens and any translation in spare's
/// memory when it is given (see lexer::Tokenize).
ParsedSource ParseSource(std::string_view text, std::string_view file, Spare* spare = nullptr);

}  // namespace corvantis::parser
