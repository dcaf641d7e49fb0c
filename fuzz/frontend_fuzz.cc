// Runs arbitrary bytes through the front end, both decoded (as the engine
// does) and raw, and checks the invariants the rest of the program relies on.
#include <algorithm>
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
  // Tokens view the text in order, and each one's line is the count of line
  // feeds before it plus one.
  for (const std::vector<lexer::Token>* list :
       {&tokens, static_cast<const std::vector<lexer::Token>*>(&parsed.Comments)}) {
    const char* end = text.data();
    int32_t line = 1;
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& t = (*list)[i];
      std::string_view v = t.Value();
      check((t.Type == lexer::TokenType::EOF_) == (list == &tokens && i + 1 == list->size()));
      check(v.data() >= end && v.data() + v.size() <= text.data() + text.size());
      line += static_cast<int32_t>(std::count(end, v.data(), '\n'));
      check(t.Line == line);
      line += static_cast<int32_t>(std::count(v.begin(), v.end(), '\n'));
      end = v.data() + v.size();
    }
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
