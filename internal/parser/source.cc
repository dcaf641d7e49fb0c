/*
 * Carries one file's text through escape translation, tokenizing, suppression collection, parsing
 * and body marking, and gathers the results in a ParsedSource. The token list links the steps: a
 * parsed body holds indexes into it, by which its tokens are found again for marking. A Spare
 * passes buffers from one call to the next.
 */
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
    // Both indexes are inclusive, so tokens 10 to 14 make a span of 5. An index outside the list
    // must be skipped, as subspan has undefined behaviour there.
    if (b.FirstToken >= tokens.size() || b.LastToken >= tokens.size()) continue;
    auto own = tokens.subspan(b.FirstToken, b.LastToken - b.FirstToken + 1);
    MarkUsedVars(&b, own);
    CollectLiterals(&b, own);
  }
  for (auto& inner : type.InnerTypes) markType(*inner, tokens);
}

}  // namespace

void Spare::Reclaim(ParsedSource& parsed) {
  Tokens = std::move(parsed.Tokens);
  if (parsed.Translated) Translated = std::move(parsed.Translated->Text);
}

ParsedSource ParseSource(std::string_view text, std::string_view file, Spare* spare) {
  ParsedSource out;
  if (std::optional<lexer::Unescaped> u =
          lexer::TranslateEscapes(text, spare != nullptr ? &spare->Translated : nullptr)) {
    // Moved to the heap before tokenizing because the tokens view its Text; moving the
    // ParsedSource later then moves only the pointer.
    out.Translated = std::make_unique<lexer::Unescaped>(std::move(*u));
  }
  const lexer::Unescaped* unescaped = out.Translated.get();
  out.Tokens = lexer::Tokenize(unescaped ? std::string_view(unescaped->Text) : text,
                               spare != nullptr ? std::move(spare->Tokens) : std::vector<lexer::Token>{},
                               &out.Comments);
  // Suppressions find a comment's place among the tokens by where they lie,
  // so they are read before literals go back to their spelling as written.
  std::vector<ast::Suppression> suppressions;
  if (unescaped) {
    unescaped->RestoreLines(out.Tokens);
    unescaped->RestoreLines(out.Comments);
    suppressions = CollectSuppressions(out.Tokens, out.Comments);
    unescaped->RestoreSpelling(out.Tokens, text);
  } else {
    suppressions = CollectSuppressions(out.Tokens, out.Comments);
  }
  ParseOutput parsed = Parse(out.Tokens, file);
  // Must get the same list Parse read, since the bodies' token indexes refer to it.
  for (auto& type : parsed.Unit->Types) markType(*type, out.Tokens);
  parsed.Unit->Suppressions = std::move(suppressions);
  out.Unit = std::move(parsed.Unit);
  out.Errors = std::move(parsed.Errors);
  return out;
}

}  // namespace corvantis::parser
