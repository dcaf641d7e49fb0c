// Small text helpers shared by the relation builder and both diagram writers.
#pragma once

#include <string>
#include <string_view>

#include "internal/ast/model.h"

namespace corvantis::uml {

/// "+", "-", "#" for public, private, protected; "~" for package visibility.
std::string_view visSymbol(ast::Visibility visibility);

/// The part after the last ".", or the whole text without one.
std::string_view shortName(std::string_view name);

/// Copy of text with every character of `from` replaced by `to`.
std::string replaceChars(std::string_view text, std::string_view from, char to);

/// True for an ASCII letter, digit or underscore.
bool isWordByte(unsigned char c);

}  // namespace corvantis::uml
