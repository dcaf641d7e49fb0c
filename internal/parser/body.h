// The method body parser: a flat walk over one body that counts braces and
// records statement markers, local variables and referenced names. No
// statement tree is built, so nesting depth costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "internal/ast/model.h"
#include "internal/parser/reader.h"

namespace corvantis::parser {

struct ParsedBody {
  ast::MethodBody Body;
  int64_t EndLine = 0;  // the closing brace, or EOF for an unclosed body
  /// Names the body writes bare that may be fields of the enclosing type: not
  /// after ".", not called, not a parameter or a local whose block is open.
  /// Each once; the declaration parser keeps those that are fields.
  std::vector<std::string> BareNames;
};

/// Reads the body whose "{" is the current token and leaves the position after
/// its closing "}". params are the method's parameters, which hide fields.
ParsedBody parseMethodBody(Reader& r, const std::vector<ast::Param>& params = {});

}  // namespace corvantis::parser
