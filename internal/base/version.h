// The program's version as the build stamped it.
#pragma once

#include <string_view>

namespace corvantis::base {

/// The project version, followed by "+g<commit>" when built from a git checkout.
std::string_view Version();

}  // namespace corvantis::base
