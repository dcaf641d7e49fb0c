// A tolerant recursive-descent parser for the declaration level of Java. It
// never stops early: a missing token costs one message and parsing goes on at
// the same token, so every input yields a CompilationUnit.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"
#include "internal/lexer/token.h"

namespace corvantis::parser {

struct ParseOutput {
  std::unique_ptr<ast::CompilationUnit> Unit;  // never null
  std::vector<std::string> Errors;             // in the order recorded
};

/// Parses the code tokens of one file (they must end with EOF; a missing EOF
/// is tolerated). The unit's File is set to file.
ParseOutput Parse(std::span<const lexer::Token> tokens, std::string_view file);

}  // namespace corvantis::parser
