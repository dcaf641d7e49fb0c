// Plain-text templates in the mustache style, for texts where every line
// break counts (the AI prompts). The HTML report's engine keeps a blank line
// wherever a section that is left out stood on lines of its own, and escapes
// for HTML; neither suits plain text, hence this small one.
//
// {{name}} inserts a string or an integer found under name, looked up from the
// innermost section outwards. {{#name}}...{{/name}} renders its body once per
// element of an array, once for true, an object or a non-empty string, and
// not at all for false, null, "", [] or a missing name. A line that holds
// nothing but one section tag goes away with its line break. Nothing is
// escaped, and inserted text is never read as a template.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvantis::base {

std::string RenderText(std::string_view tmpl, const nlohmann::json& data);

}  // namespace corvantis::base
