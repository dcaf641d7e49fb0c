// Runs arbitrary bytes through the front end, both decoded (as the engine
// does) and raw, and checks the invariants the rest of the program relies on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"

namespace {

using namespace corvantis;

void check(bool ok) {
  if (!ok) std::abort();
}

void run(const std::string& text) {
  parser::ParsedSource parsed = parser::ParseSource(text, "fuzz.java");
  const std::vector<lexer::Token>& tokens = parsed.Tokens;
  check(!tokens.empty() && tokens.back().Type == lexer::TokenType::EOF_);
  int32_t line = 1, col = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto& t = tokens[i];
    check((t.Type == lexer::TokenType::EOF_) == (i + 1 == tokens.size()));
    check(t.Value.data() >= text.data() && t.Value.data() + t.Value.size() <= text.data() + text.size());
    // Positions move forward.
    check(t.Line > line || (t.Line == line && t.Col > col) ||
          (t.Type == lexer::TokenType::EOF_ && t.Line == line && t.Col >= col));
    line = t.Line;
    col = t.Col;
  }
  check(parsed.Unit != nullptr && parsed.Unit->File == "fuzz.java");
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
