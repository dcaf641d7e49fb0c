// The token passes that complete a parsed method body. The parser keeps no
// expressions, so whether a local variable is ever read and which literals a
// body writes are taken from the file's code tokens afterwards.
#pragma once

#include <span>

#include "internal/ast/model.h"
#include "internal/lexer/token.h"

namespace corvantis::parser {

/// Sets Used on the local variables of body whose name occurs in tokens (the
/// body's own code tokens) other than
/// at a declaration of that name. A null body is ignored.
void MarkUsedVars(ast::MethodBody* body, std::span<const lexer::Token> tokens);

/// Appends to body->Literals every literal text in tokens (the body's own)
/// once, with its first line and its count: strings and characters keep their
/// quotes, and a number after a unary minus is taken with the sign ("-1").
void CollectLiterals(ast::MethodBody* body, std::span<const lexer::Token> tokens);

}  // namespace corvantis::parser
