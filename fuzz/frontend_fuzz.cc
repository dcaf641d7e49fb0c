// Runs arbitrary bytes through the front end, both decoded (as the engine
// does) and raw, and checks the invariants the rest of the program relies on.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/base/utf8.h"
#include "internal/lexer/encoding.h"
#include "internal/lexer/escapes.h"
#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"

namespace {

using namespace corvantis;

void check(bool ok) {
  if (!ok) std::abort();
}

int32_t lineCount(std::string_view text) {
  return static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// The translated text has a line of the text as written for each of its own,
// never going back, and the last is the last line as written. Runs of escapes
// come in order with text between them, each shorter translated than written,
// and the text between them is the same in both.
void checkTranslation(const lexer::Unescaped& t, std::string_view text) {
  check(t.Line.size() == static_cast<size_t>(lineCount(t.Text)) + 1);
  check(t.Line[1] == 1 && std::is_sorted(t.Line.begin() + 1, t.Line.end()));
  check(t.Line.back() == lineCount(text));
  size_t translated = 0, written = 0;
  for (const lexer::Unescaped::Run& r : t.Runs) {
    check(r.TranslatedBegin >= translated && r.WrittenBegin - r.TranslatedBegin == written - translated);
    check(r.TranslatedBegin > translated || translated == 0);
    check(t.Text.substr(translated, r.TranslatedBegin - translated) ==
          text.substr(written, r.WrittenBegin - written));
    check(r.TranslatedEnd > r.TranslatedBegin &&
          r.WrittenEnd - r.WrittenBegin > r.TranslatedEnd - r.TranslatedBegin);
    translated = r.TranslatedEnd;
    written = r.WrittenEnd;
  }
  check(t.Text.substr(translated) == text.substr(written));
}

bool within(std::string_view v, std::string_view text) {
  const auto at = reinterpret_cast<uintptr_t>(v.data()), from = reinterpret_cast<uintptr_t>(text.data());
  return at >= from && at + v.size() <= from + text.size();
}

void run(const std::string& text) {
  // As on an engine worker, each parse is built in the memory of the last.
  static parser::Spare spare;
  parser::ParsedSource parsed = parser::ParseSource(text, "fuzz.java", &spare);
  if (parsed.Translated) checkTranslation(*parsed.Translated, text);
  const std::vector<lexer::Token>& tokens = parsed.Tokens;
  check(!tokens.empty() && tokens.back().Type == lexer::TokenType::EOF_);
  // Tokens view the text lexed in order, but for literals holding an escape,
  // which view their spelling in the text as written. Without escapes each
  // token's line is the count of line feeds before it plus one; with them,
  // lines as written never go back and stay within the text.
  const std::string_view lexed = parsed.Translated ? std::string_view(parsed.Translated->Text) : text;
  const int32_t lines = lineCount(text);
  for (const std::vector<lexer::Token>* list :
       {&tokens, static_cast<const std::vector<lexer::Token>*>(&parsed.Comments)}) {
    const char* end = lexed.data();
    int32_t line = 1;
    for (size_t i = 0; i < list->size(); ++i) {
      const auto& t = (*list)[i];
      std::string_view v = t.Value();
      check((t.Type == lexer::TokenType::EOF_) == (list == &tokens && i + 1 == list->size()));
      if (parsed.Translated && !within(v, lexed)) {
        check(within(v, text) &&
              (t.Type == lexer::TokenType::STRING_LIT || t.Type == lexer::TokenType::CHAR_LIT));
        check(t.Line >= line && t.Line <= lines);
        line = t.Line;
        continue;
      }
      check(v.data() >= end && v.data() + v.size() <= lexed.data() + lexed.size());
      if (parsed.Translated) {
        check(t.Line >= line && t.Line <= lines);
        line = t.Line;
      } else {
        line += static_cast<int32_t>(std::count(end, v.data(), '\n'));
        check(t.Line == line);
        line += static_cast<int32_t>(std::count(v.begin(), v.end(), '\n'));
      }
      end = v.data() + v.size();
    }
  }
  check(parsed.Unit != nullptr && parsed.Unit->File == "fuzz.java");
  spare.Reclaim(parsed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string raw(reinterpret_cast<const char*>(data), size);
  std::string decoded = lexer::DecodeUTF8(raw);
  check(lexer::DecodeUTF8(decoded) == decoded);
  // As the engine reads a file: UTF-16 and UTF-32 converted, binary refused.
  if (std::optional<std::string> source = lexer::DecodeSource(raw)) {
    check(base::IsValidUTF8(*source));
    run(*source);
  }
  run(raw);
  return 0;
}
