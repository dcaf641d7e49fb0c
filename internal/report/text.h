// Small text helpers shared by the report writers.
#pragma once

#include <string>
#include <string_view>

namespace corvantis::report {

/// ASCII upper case; severities and type names are plain ASCII.
inline std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace corvantis::report
