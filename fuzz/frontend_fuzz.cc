// Tokenizes and parses arbitrary bytes, both decoded (as the engine does) and
// raw, and checks the invariants the rest of the program relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/lexer/lexer.h"
#include "internal/parser/parser.h"

namespace {

using namespace corvantis;

void check(bool ok) {
  if (!ok) std::abort();
}

void run(const std::string& text) {
  std::vector<lexer::Token> tokens = lexer::Tokenize(text, "fuzz.java");
  check(!tokens.empty() && tokens.back().Type == lexer::TokenType::EOF_);
  int32_t line = 1, col = 0;
  std::vector<lexer::Token> code;
  code.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& t = tokens[i];
    check((t.Type == lexer::TokenType::EOF_) == (i + 1 == tokens.size()));
    check(t.Value.data() >= text.data() && t.Value.data() + t.Value.size() <= text.data() + text.size());
    // Positions move forward.
    check(t.Line > line || (t.Line == line && t.Col > col) || (t.Type == lexer::TokenType::EOF_ && t.Line == line && t.Col >= col));
    line = t.Line;
    col = t.Col;
    if (!lexer::IsComment(t)) code.push_back(t);
  }
  parser::ParseOutput out = parser::Parse(code, "fuzz.java");
  check(out.Unit != nullptr && out.Unit->File == "fuzz.java");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::string decoded = lexer::DecodeUTF8(raw);
  check(lexer::DecodeUTF8(decoded) == decoded);
  run(decoded);
  run(raw);
  return 0;
}
