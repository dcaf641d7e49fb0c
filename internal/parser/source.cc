#include "internal/parser/source.h"

#include "internal/lexer/lexer.h"
#include "internal/parser/marking.h"
#include "internal/parser/parser.h"

namespace corvantis::parser {
namespace {

void markType(ast::TypeDecl& type, std::span<const lexer::Token> tokens) {
  for (ast::Method& m : type.Methods) {
    if (!m.Body) continue;
    MarkUsedVars(&*m.Body, tokens, m.Line, m.EndLine);
    CollectLiterals(&*m.Body, tokens, m.Line, m.EndLine);
  }
  for (auto& inner : type.InnerTypes) markType(*inner, tokens);
}

}  // namespace

ParsedSource ParseSource(std::string_view text, std::string_view file) {
  ParsedSource out;
  out.Tokens = lexer::Tokenize(text, file);
  ParseOutput parsed;
  {
    std::vector<lexer::Token> code;
    code.reserve(out.Tokens.size());
    for (const lexer::Token& t : out.Tokens) {
      if (!lexer::IsComment(t)) code.push_back(t);
    }
    parsed = Parse(code, file);
  }
  for (auto& type : parsed.Unit->Types) markType(*type, out.Tokens);
  out.Unit = std::move(parsed.Unit);
  out.Errors = std::move(parsed.Errors);
  return out;
}

}  // namespace corvantis::parser
