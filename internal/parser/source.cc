#include "internal/parser/source.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "internal/lexer/escapes.h"
#include "internal/lexer/lexer.h"
#include "internal/parser/marking.h"
#include "internal/parser/parser.h"
#include "internal/parser/suppressions.h"

namespace corvantis::parser {
namespace {

void markType(ast::TypeDecl& type, std::span<const lexer::Token> tokens) {
  for (ast::Method& m : type.Methods) {
    if (!m.Body) continue;
    ast::MethodBody& b = *m.Body;
    if (b.FirstToken >= tokens.size() || b.LastToken >= tokens.size()) continue;
    auto own = tokens.subspan(b.FirstToken, b.LastToken - b.FirstToken + 1);
    MarkUsedVars(&b, own);
    CollectLiterals(&b, own);
  }
  for (auto& inner : type.InnerTypes) markType(*inner, tokens);
}

}  // namespace

ParsedSource ParseSource(std::string_view text, std::string_view file, std::vector<lexer::Token> reuse) {
  ParsedSource out;
  std::optional<lexer::Unescaped> unescaped = lexer::TranslateEscapes(text);
  if (unescaped) out.Translated = std::make_unique<const std::string>(std::move(unescaped->Text));
  out.Tokens = lexer::Tokenize(out.Translated ? std::string_view(*out.Translated) : text, std::move(reuse),
                               &out.Comments);
  if (unescaped) {
    unescaped->RestoreLines(out.Tokens);
    unescaped->RestoreLines(out.Comments);
  }
  ParseOutput parsed = Parse(out.Tokens, file);
  for (auto& type : parsed.Unit->Types) markType(*type, out.Tokens);
  parsed.Unit->Suppressions = CollectSuppressions(out.Tokens, out.Comments);
  out.Unit = std::move(parsed.Unit);
  out.Errors = std::move(parsed.Errors);
  return out;
}

}  // namespace corvantis::parser
