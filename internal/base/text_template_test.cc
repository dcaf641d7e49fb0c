#include "internal/base/text_template.h"

#include <gtest/gtest.h>

namespace corvantis::base {
namespace {

using nlohmann::json;

TEST(RenderText, Cases) {
  const json data = {
      {"name", "Order"},
      {"count", 3},
      {"empty", ""},
      {"yes", true},
      {"no", false},
      {"none", nullptr},
      {"items", json::array({{{"n", "a"}}, {{"n", "b"}, {"name", "inner"}}})},
      {"nothing", json::array()},
      {"braces", "{{name}}"},
  };
  struct Case {
    std::string_view tmpl, want;
  } cases[] = {
      {"", ""},
      {"plain { text }\n", "plain { text }\n"},
      {"{{name}} x{{count}}", "Order x3"},
      {"[{{missing}}][{{yes}}][{{ name }}]", "[][][Order]"},
      {"{{braces}}", "{{name}}"},  // inserted text is not read again
      {"a {{unclosed", "a {{unclosed"},
      // A section on lines of its own leaves no line behind, shown or not.
      {"a\n{{#items}}\n- {{n}} of {{name}}\n{{/items}}\nb\n", "a\n- a of Order\n- b of inner\nb\n"},
      {"a\n{{#nothing}}\nx\n{{/nothing}}\nb\n", "a\nb\n"},
      {"a\n{{#no}}\nx\n{{/no}}\nb\n", "a\nb\n"},
      {"a\n  {{#none}}\nx\n  {{/none}}\nb\n", "a\nb\n"},
      {"a\n{{#missing}}\nx\n{{/missing}}\nb\n", "a\nb\n"},
      {"a\n{{#empty}}\nx\n{{/empty}}\nb\n", "a\nb\n"},
      {"a\n{{#yes}}\n\nx\n\n{{/yes}}\n\nb", "a\n\nx\n\n\nb"},  // blank lines inside and after stay
      {"a\n{{#name}}\n{{name}}!\n{{/name}}\n", "a\nOrder!\n"},
      {"{{#yes}}in line{{/yes}} and {{#no}}gone{{/no}}.", "in line and ."},
      {"{{#items}}{{#yes}}{{n}}{{/yes}}{{/items}}", "ab"},
      {"{{#items}}{{#items}}.{{/items}}{{/items}}", "...."},  // the inner list is found outside
      {"x{{/stray}}y", "xy"},
      {"{{#yes}}runs to the end", "runs to the end"},
      {"{{#yes}}\n{{#yes}}\n{{/yes}}x", "x"},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderText(c.tmpl, data), c.want) << c.tmpl;
}

}  // namespace
}  // namespace corvantis::base
