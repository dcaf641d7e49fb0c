// Type texts are type references as the parser wrote them, their tokens joined
// without blanks: "Map<String,List<Integer>>", "String[]", "java.util.List<T>".
// The coupling check and the relation builder read them with these helpers,
// which follow the text only and never resolve a name against the project.
#pragma once

#include <string_view>
#include <vector>

namespace corvantis::ast {

/// The text before the first "<": "com.shop.Base<T>" gives "com.shop.Base".
std::string_view BaseTypeName(std::string_view text);

/// The text without one trailing "[]": "int[][]" gives "int[]".
std::string_view DropArraySuffix(std::string_view text);

/// The arguments of a generic type text: what follows the first "<", cut
/// before the last ">" when there is one, split at every "," without regard
/// to nesting. Each piece is trimmed and loses a leading "? extends " or
/// "? super "; empty pieces and "?" are left out. A nested argument therefore
/// stays whole: "Map<String,List<Integer>>" gives "String" and "List<Integer>".
/// A text without "<" has no arguments.
std::vector<std::string_view> TypeArguments(std::string_view text);

/// The text after its leading type annotations: "@NotNull @Size(max = 3) Order"
/// gives "Order".
std::string_view SkipTypeAnnotations(std::string_view text);

/// Every type name a type text mentions, outermost first, with respect to
/// generic nesting: "Map<String,List<Order>>" gives Map, String, List and
/// Order; "java.util.List<T>[]" gives java.util.List and T. Wildcards, bounds'
/// keywords and annotations (with their arguments) are passed over, and an
/// unbalanced text gives the names it has, never a piece holding "<" or ">".
std::vector<std::string_view> TypeNames(std::string_view text);

// Names that stand for no dependency worth showing. One table in three tiers,
// each taking in the ones before it.

/// The nine primitive type words, "void" included.
bool IsPrimitive(std::string_view name);
/// A primitive word or a java.lang type that values are made of: the
/// wrappers, Object, String, Number and Void. Diagrams leave these out.
bool IsCoreType(std::string_view name);
/// A core type or any other type of java.lang (Math, System, Class, Enum,
/// Override, Runnable, StringBuilder, the exceptions and errors...), which
/// code reaches for without designing a dependency. The coupling count leaves
/// these out.
bool IsBuiltIn(std::string_view name);

}  // namespace corvantis::ast
