#include "internal/ast/type_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "internal/base/strings.h"

namespace corvantis::ast {
namespace {

enum class Tier : uint8_t { kPrimitive, kCore, kBuiltIn };

struct BuiltInName {
  std::string_view name;
  Tier tier;
};

// Compared exactly and case-sensitively, so "string" or "java.lang.String"
// count as ordinary names.
constexpr std::array<BuiltInName, 25> kBuiltIns = {{
    {"int", Tier::kPrimitive},   {"long", Tier::kPrimitive},   {"void", Tier::kPrimitive},
    {"byte", Tier::kPrimitive},  {"char", Tier::kPrimitive},   {"float", Tier::kPrimitive},
    {"short", Tier::kPrimitive}, {"double", Tier::kPrimitive}, {"boolean", Tier::kPrimitive},
    {"Byte", Tier::kCore},       {"Long", Tier::kCore},        {"Void", Tier::kCore},
    {"Float", Tier::kCore},      {"Short", Tier::kCore},       {"Double", Tier::kCore},
    {"Object", Tier::kCore},     {"String", Tier::kCore},      {"Number", Tier::kCore},
    {"Boolean", Tier::kCore},    {"Integer", Tier::kCore},     {"Character", Tier::kCore},
    {"Math", Tier::kBuiltIn},    {"Enum", Tier::kBuiltIn},     {"Class", Tier::kBuiltIn},
    {"System", Tier::kBuiltIn},
}};

bool inTier(std::string_view name, Tier tier) {
  auto it =
      std::find_if(kBuiltIns.begin(), kBuiltIns.end(), [&](const BuiltInName& b) { return b.name == name; });
  return it != kBuiltIns.end() && it->tier <= tier;
}

}  // namespace

std::string_view BaseTypeName(std::string_view text) { return text.substr(0, text.find('<')); }

std::string_view DropArraySuffix(std::string_view text) {
  if (text.ends_with("[]")) text.remove_suffix(2);
  return text;
}

std::vector<std::string_view> TypeArguments(std::string_view text) {
  std::vector<std::string_view> out;
  size_t open = text.find('<');
  if (open == std::string_view::npos) return out;
  std::string_view args = text.substr(open + 1);
  if (size_t close = args.rfind('>'); close != std::string_view::npos) args = args.substr(0, close);
  while (true) {
    size_t comma = args.find(',');
    std::string_view piece = base::TrimSpace(args.substr(0, comma));
    if (piece.starts_with("? extends ")) piece.remove_prefix(10);
    if (piece.starts_with("? super ")) piece.remove_prefix(8);
    if (!piece.empty() && piece != "?") out.push_back(piece);
    if (comma == std::string_view::npos) break;
    args.remove_prefix(comma + 1);
  }
  return out;
}

bool IsPrimitive(std::string_view name) { return inTier(name, Tier::kPrimitive); }
bool IsCoreType(std::string_view name) { return inTier(name, Tier::kCore); }
bool IsBuiltIn(std::string_view name) { return inTier(name, Tier::kBuiltIn); }

}  // namespace corvantis::ast
