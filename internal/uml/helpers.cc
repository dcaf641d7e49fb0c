/*
 * Byte-wise and stateless text rules that the diagram code builds its member signs, names and
 * identifiers from.
 */
#include "internal/uml/helpers.h"

namespace corvantis::uml {

std::string_view visSymbol(ast::Visibility visibility) {
  switch (visibility) {
    case ast::Visibility::Public:
      return "+";
    case ast::Visibility::Private:
      return "-";
    case ast::Visibility::Protected:
      return "#";
    case ast::Visibility::Package:
      break;
  }
  // Package visibility and out-of-range values both end here.
  return "~";
}

// The result views name's own characters, so it must not outlive them; "a.b.C" gives "C".
std::string_view shortName(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

std::string replaceChars(std::string_view text, std::string_view from, char to) {
  std::string out(text);
  for (char& c : out) {
    if (from.find(c) != std::string_view::npos) c = to;
  }
  return out;
}

bool isWordByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace corvantis::uml
