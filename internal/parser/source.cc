#include "internal/parser/source.h"

#include <cstdint>
#include <span>
#include <vector>

#include "internal/lexer/lexer.h"
#include "internal/parser/marking.h"
#include "internal/parser/parser.h"

namespace corvantis::parser {
namespace {

// The parser saw the tokens without comments; fullIndex takes a position in
// that list to the same token in the full one.
void markType(ast::TypeDecl& type, std::span<const lexer::Token> tokens,
              const std::vector<uint32_t>& fullIndex) {
  for (ast::Method& m : type.Methods) {
    if (!m.Body) continue;
    ast::MethodBody& b = *m.Body;
    if (b.FirstToken >= fullIndex.size() || b.LastToken >= fullIndex.size()) continue;
    b.FirstToken = fullIndex[b.FirstToken];
    b.LastToken = fullIndex[b.LastToken];
    auto own = tokens.subspan(b.FirstToken, b.LastToken - b.FirstToken + 1);
    MarkUsedVars(&b, own);
    CollectLiterals(&b, own);
  }
  for (auto& inner : type.InnerTypes) markType(*inner, tokens, fullIndex);
}

}  // namespace

ParsedSource ParseSource(std::string_view text, std::string_view file, std::vector<lexer::Token> reuse) {
  ParsedSource out;
  out.Tokens = lexer::Tokenize(text, std::move(reuse));
  std::vector<uint32_t> fullIndex;
  fullIndex.reserve(out.Tokens.size());
  for (size_t i = 0; i < out.Tokens.size(); ++i) {
    if (!lexer::IsComment(out.Tokens[i])) fullIndex.push_back(static_cast<uint32_t>(i));
  }
  ParseOutput parsed = Parse(out.Tokens, fullIndex, file);
  for (auto& type : parsed.Unit->Types) markType(*type, out.Tokens, fullIndex);
  out.Unit = std::move(parsed.Unit);
  out.Errors = std::move(parsed.Errors);
  return out;
}

}  // namespace corvantis::parser
