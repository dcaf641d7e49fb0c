// The method body parser: a flat walk over one body that counts braces and
// records statement markers, local variables and referenced names. No
// statement tree is built, so nesting depth costs nothing.
#pragma once

#include <cstdint>

#include "internal/ast/model.h"
#include "internal/parser/reader.h"

namespace corvantis::parser {

struct ParsedBody {
  ast::MethodBody Body;
  int64_t EndLine = 0;  // the closing brace, or EOF for an unclosed body
};

/// Reads the body whose "{" is the current token and leaves the position after
/// its closing "}".
ParsedBody parseMethodBody(Reader& r);

}  // namespace corvantis::parser
