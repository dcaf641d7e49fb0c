#include "internal/parser/parser.h"

namespace corvantis::parser {

ParseOutput Parse(std::span<const lexer::Token>, std::string_view file) {
  ParseOutput out{std::make_unique<ast::CompilationUnit>(), {}};
  out.Unit->File = std::string(file);
  return out;
}

}  // namespace corvantis::parser
