// Hard-coded literals: the same literal written again and again in one type's
// methods is a point of instability that belongs behind a named constant or
// configuration. The front end (parser/marking) gathered each method's
// literals with their source text, so "1" and 1 differ and -1 keeps its sign.
// Everyday literals such as 0, 1, "" or null never count.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "internal/metrics/checks.h"

namespace corvantis::metrics {
namespace {

constexpr char kHardcodedMessage[] =
    "violates Protected Variations (GRASP): literal '{}' appears {} times (threshold: {}) — extract "
    "to constant";
// The empty text stands for the empty string literal, which is keyed with its quotes.
constexpr std::array<std::string_view, 13> kCommonLiterals{"",   "\"\"", "0",   "1",    "2",    "-1",   "0L",
                                                           "1L", "0.0",  "1.0", "null", "true", "false"};

struct literalUses {
  std::string_view text;
  int64_t firstLine = 0;
  int64_t count = 0;
};

// The characters a string literal holds: an escape is one, and so is each
// code point. Any other literal has no length here.
int64_t stringLength(std::string_view text) {
  if (text.size() < 2 || !text.starts_with('"')) return -1;
  text = text.substr(1, text.size() - 2);
  int64_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      ++i;
    } else if ((c & 0xC0) == 0x80) {
      continue;
    }
    ++n;
  }
  return n;
}

}  // namespace

bool isCommonLiteral(std::string_view text) {
  return std::find(kCommonLiterals.begin(), kCommonLiterals.end(), text) != kCommonLiterals.end();
}

void checkHardcoded(Checking& checking, const ast::TypeDecl& type) {
  // Keyed by source text and kept in order of first occurrence, so that the
  // findings come in a stable order.
  std::vector<literalUses> table;
  std::unordered_map<std::string_view, size_t> index;
  for (const auto& m : type.Methods) {
    if (!m.Body) continue;
    for (const auto& lit : m.Body->Literals) {
      auto [it, fresh] = index.try_emplace(lit.Text, table.size());
      if (fresh) table.push_back({lit.Text, lit.Line, 0});
      table[it->second].count += lit.Count;
    }
  }

  const int64_t threshold = checking.Count(model::Threshold::MagicNumberThreshold);
  const int64_t minLength = checking.Count(model::Threshold::LiteralMinLength);
  for (const auto& [text, firstLine, count] : table) {
    if (count < threshold || isCommonLiteral(text)) continue;
    // Short keys and separators (",", "id") read as well as a constant's name.
    if (minLength > 0 && stringLength(text) >= 0 && stringLength(text) < minLength) continue;

    Violation v = newFinding(model::Check::HardcodedValues, type, firstLine);
    v.Message = fmt::format(kHardcodedMessage, text, count, threshold);
    v.Severity = Severity::Info;
    v.Metric = static_cast<double>(count);
    checking.Report(std::move(v));
  }
}

}  // namespace corvantis::metrics
