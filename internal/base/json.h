// JSON text for files and request bodies. nlohmann-json holds the values and
// keeps the key order; this layer writes the text because the output must
// carry reals in shortest round-trip form without a fraction when integral,
// escape "<", ">" and "&", and survive invalid UTF-8 instead of throwing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "internal/base/error.h"

namespace corvantis::base {

/// The JSON text of value: indent 0 gives the compact form, otherwise one
/// member per line indented by that many spaces per level, with no trailing
/// newline. A number that is not finite fails and nothing is returned.
Result<std::string> EncodeJSON(const nlohmann::ordered_json& value, int indent = 0);

/// A real in shortest round-trip form: 12 for 12.0, 0.6, 1e-7, 1e+21.
Result<std::string> FormatJSONNumber(double value);

/// text as a quoted JSON string: control characters, quotes, backslashes and
/// "<", ">", "&" escaped, each invalid UTF-8 byte written as U+FFFD.
void AppendJSONString(std::string& out, std::string_view text);

}  // namespace corvantis::base
