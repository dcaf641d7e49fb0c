/*
 * Table tests for the type text helpers and the built-in tiers. Each test runs its cases through
 * one loop and prints the input on a failure, so the failing row can be found. The expected values
 * also pin down how malformed and nested texts come out, which callers may see.
 */
#include "internal/ast/type_text.h"

#include <gtest/gtest.h>

#include <string>

namespace corvantis::ast {
namespace {

TEST(TypeText, Arguments) {
  // All views here point at string literals, so the ones TypeArguments returns stay valid; they
  // are compared by content.
  struct Case {
    std::string_view text;
    std::vector<std::string_view> want;
  } cases[] = {
      {"", {}},
      {"Order", {}},
      {"Order[]", {}},
      {"List<Order>", {"Order"}},
      {"Map<String,List<Integer>>", {"String", "List<Integer>"}},  // nesting is not followed
      {"Map<K,Map<A,B>>", {"K", "Map<A", "B>"}},
      {"java.util.List<T>", {"T"}},
      {"List<?>", {}},
      {"List<? extends Shape>", {"Shape"}},
      {"Map<? super Key, Value[]>", {"Key", "Value[]"}},
      {"List<? extends  Shape>", {" Shape"}},  // only the prefix itself goes
      {"Foo< , ?>", {}},
      {"Map<Order", {"Order"}},  // nothing to cut at
      {"List<A>[]", {"A"}},
      {"List<\tA\f>", {"A"}},
      // Type annotations are not the type, and their commas split nothing.
      {"List<@NotNull Order>", {"Order"}},
      {"Map<@Size(min = 1, max = 9) String, @A @B(\")),<\") Order>", {"String", "Order"}},
      {"List<@Pattern(regexp = \"\\\"[a-z]+\\\"\") String>", {"String"}},
      {"List<? extends @NotNull Shape>", {"Shape"}},
      {"List<@Broken(>", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TypeArguments(c.text), c.want) << c.text;
}

// Both helpers get the same text, which shows that they are independent: "List<A>[]" loses its
// arguments and suffix in one, and only the suffix in the other.
TEST(TypeText, BaseAndArraySuffix) {
  struct Case {
    std::string_view text, base, noArray;
  } cases[] = {
      {"com.shop.Base<T>", "com.shop.Base", "com.shop.Base<T>"},
      {"int[][]", "int[][]", "int[]"},
      {"List<A>[]", "List", "List<A>"},
      {"Map<Order", "Map", "Map<Order"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BaseTypeName(c.text), c.base) << c.text;
    EXPECT_EQ(DropArraySuffix(c.text), c.noArray) << c.text;
  }
}

// Every row that is true in one tier is true in the wider ones. The last rows show that case, a
// package prefix or an array suffix makes a name ordinary.
TEST(TypeText, BuiltInTiers) {
  struct Case {
    std::string_view name;
    bool primitive, core, builtIn;
  } cases[] = {
      {"int", true, true, true},
      {"void", true, true, true},
      {"boolean", true, true, true},
      {"Integer", false, true, true},
      {"String", false, true, true},
      {"Object", false, true, true},
      {"Void", false, true, true},
      {"Number", false, true, true},
      {"Character", false, true, true},
      {"Math", false, false, true},
      {"System", false, false, true},
      {"Class", false, false, true},
      {"Enum", false, false, true},
      {"List", false, false, false},
      {"T", false, false, false},
      {"string", false, false, false},
      {"java.lang.String", false, false, false},
      {"int[]", false, false, false},
      {"", false, false, false},
  };
  // Asks all three tiers for each name, so a name filed in the wrong tier fails at least one
  // check.
  for (const auto& c : cases) {
    EXPECT_EQ(IsPrimitive(c.name), c.primitive) << c.name;
    EXPECT_EQ(IsCoreType(c.name), c.core) << c.name;
    EXPECT_EQ(IsBuiltIn(c.name), c.builtIn) << c.name;
  }
}

}  // namespace
}  // namespace corvantis::ast
