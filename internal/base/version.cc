/*
 * Returns the text that the CORVANTIS_VERSION macro holds at compile time.
 */
#include "internal/base/version.h"

namespace corvantis::base {

std::string_view Version() { return CORVANTIS_VERSION; }

}  // namespace corvantis::base
