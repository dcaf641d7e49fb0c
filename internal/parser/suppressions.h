// In-source suppressions: the corvantis strings of a @SuppressWarnings with
// the lines of the declaration it stands on, and "// corvantis:ignore"
// comments with the line each covers. Rule names are kept as written; which
// rules they stand for is for the caller to decide.
#pragma once

#include <span>
#include <vector>

#include "internal/ast/model.h"
#include "internal/lexer/token.h"

namespace corvantis::parser {

/// Every suppression of one file in source order, from its code tokens and
/// its comments (each in source order).
std::vector<ast::Suppression> CollectSuppressions(std::span<const lexer::Token> tokens,
                                                  std::span<const lexer::Token> comments);

}  // namespace corvantis::parser
