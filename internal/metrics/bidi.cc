// Bidirectional controls ("Trojan Source", CVE-2021-42574): the Unicode
// characters that set the direction of the text after them are invisible,
// and an editor or a code review shows the code reordered while the
// compiler reads it in file order. A comment can seem to close before code
// that is really inside it, a string seem to end where it does not. Java
// gives them no purpose outside text meant for people, so one anywhere is
// reported, once per file, at the first.
//
// The scan sees the file's text, not its tokens: it runs on every file, and
// finding the two bytes every control's UTF-8 form starts with (0xE2 for
// U+200E to U+2069, 0xD8 for U+061C) is a memchr at memory speed.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "internal/base/utf8.h"
#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kBidiMessage[] =
    "violates Protected Variations (GRASP): bidirectional control U+{:04X} {} ({} in the file) — the code "
    "shown is not the order the compiler reads; remove it";

std::string_view controlName(char32_t cp) {
  switch (cp) {
    case 0x061C:
      return "ARABIC LETTER MARK";
    case 0x200E:
      return "LEFT-TO-RIGHT MARK";
    case 0x200F:
      return "RIGHT-TO-LEFT MARK";
    case 0x202A:
      return "LEFT-TO-RIGHT EMBEDDING";
    case 0x202B:
      return "RIGHT-TO-LEFT EMBEDDING";
    case 0x202C:
      return "POP DIRECTIONAL FORMATTING";
    case 0x202D:
      return "LEFT-TO-RIGHT OVERRIDE";
    case 0x202E:
      return "RIGHT-TO-LEFT OVERRIDE";
    case 0x2066:
      return "LEFT-TO-RIGHT ISOLATE";
    case 0x2067:
      return "RIGHT-TO-LEFT ISOLATE";
    case 0x2068:
      return "FIRST STRONG ISOLATE";
    case 0x2069:
      return "POP DIRECTIONAL ISOLATE";
  }
  return "";
}

}  // namespace

BidiControls findBidiControls(std::string_view text) {
  BidiControls found;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char lead : {'\xE2', '\xD8'}) {
    for (const char* p = begin; p < end; ++p) {
      p = static_cast<const char*>(std::memchr(p, lead, static_cast<size_t>(end - p)));
      if (p == nullptr) break;
      const base::Rune rune = base::DecodeRune(p, end);
      if (!base::IsBidiControl(rune.CodePoint)) continue;
      const auto at = static_cast<size_t>(p - begin);
      if (found.Count++ == 0 || at < found.First) {
        found.First = at;
        found.CodePoint = rune.CodePoint;
      }
    }
  }
  return found;
}

void checkBidiControls(const ast::CompilationUnit& unit, std::string_view text, std::vector<Violation>& out) {
  const BidiControls found = findBidiControls(text);
  if (found.Count == 0) return;
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(found.First), '\n');
  const ast::TypeDecl* type = ast::TypeAt(unit, line);
  Violation v = model::NewViolation(model::Check::BidiControl, unit.File, line,
                                    type == nullptr ? std::string() : type->QualifiedName());
  v.Message = fmt::format(kBidiMessage, static_cast<uint32_t>(found.CodePoint), controlName(found.CodePoint),
                          found.Count);
  v.Severity = Severity::Warning;
  v.Metric = static_cast<double>(found.Count);
  out.push_back(std::move(v));
}

}  // namespace corvantis::metrics
