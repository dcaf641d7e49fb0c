/*
 * Reads Java type texts by scanning characters, and sorts simple names into tiers of built-in
 * types. The scanners return views into the text they are given, so that text must outlive the
 * results. TypeArguments and SkipTypeAnnotations share one parenthesis scanner, which lets them
 * step over annotation arguments that hold commas or brackets. The tier checks are independent of
 * the scanners: they look up a name exactly as passed, so a caller strips arrays and type
 * arguments first.
 */
#include "internal/ast/type_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "internal/base/strings.h"

namespace corvantis::ast {
namespace {

// The order carries meaning: inTier compares with <=, so a tier takes in those declared before it.
enum class Tier : uint8_t { kPrimitive, kCore, kBuiltIn };

// One row of the table; name views a string literal, which lives as long as the program.
struct BuiltInName {
  std::string_view name;
  Tier tier;
};

// Compared exactly and case-sensitively, so "string" or "java.lang.String"
// count as ordinary names.
constexpr BuiltInName kBuiltIns[] = {
    {"int", Tier::kPrimitive},
    {"long", Tier::kPrimitive},
    {"void", Tier::kPrimitive},
    {"byte", Tier::kPrimitive},
    {"char", Tier::kPrimitive},
    {"float", Tier::kPrimitive},
    {"short", Tier::kPrimitive},
    {"double", Tier::kPrimitive},
    {"boolean", Tier::kPrimitive},
    {"Byte", Tier::kCore},
    {"Long", Tier::kCore},
    {"Void", Tier::kCore},
    {"Float", Tier::kCore},
    {"Short", Tier::kCore},
    {"Double", Tier::kCore},
    {"Object", Tier::kCore},
    {"String", Tier::kCore},
    {"Number", Tier::kCore},
    {"Boolean", Tier::kCore},
    {"Integer", Tier::kCore},
    {"Character", Tier::kCore},
    // The rest of java.lang: interfaces, classes, annotations, exceptions, errors.
    {"Appendable", Tier::kBuiltIn},
    {"AutoCloseable", Tier::kBuiltIn},
    {"CharSequence", Tier::kBuiltIn},
    {"Cloneable", Tier::kBuiltIn},
    {"Comparable", Tier::kBuiltIn},
    {"Iterable", Tier::kBuiltIn},
    {"Readable", Tier::kBuiltIn},
    {"Runnable", Tier::kBuiltIn},
    {"ProcessHandle", Tier::kBuiltIn},
    {"Class", Tier::kBuiltIn},
    {"ClassLoader", Tier::kBuiltIn},
    {"ClassValue", Tier::kBuiltIn},
    {"Compiler", Tier::kBuiltIn},
    {"Enum", Tier::kBuiltIn},
    {"InheritableThreadLocal", Tier::kBuiltIn},
    {"Math", Tier::kBuiltIn},
    {"Module", Tier::kBuiltIn},
    {"ModuleLayer", Tier::kBuiltIn},
    {"Package", Tier::kBuiltIn},
    {"Process", Tier::kBuiltIn},
    {"ProcessBuilder", Tier::kBuiltIn},
    {"Record", Tier::kBuiltIn},
    {"Runtime", Tier::kBuiltIn},
    {"RuntimePermission", Tier::kBuiltIn},
    {"SecurityManager", Tier::kBuiltIn},
    {"StackTraceElement", Tier::kBuiltIn},
    {"StackWalker", Tier::kBuiltIn},
    {"StrictMath", Tier::kBuiltIn},
    {"StringBuffer", Tier::kBuiltIn},
    {"StringBuilder", Tier::kBuiltIn},
    {"System", Tier::kBuiltIn},
    {"Thread", Tier::kBuiltIn},
    {"ThreadGroup", Tier::kBuiltIn},
    {"ThreadLocal", Tier::kBuiltIn},
    {"Throwable", Tier::kBuiltIn},
    {"Deprecated", Tier::kBuiltIn},
    {"FunctionalInterface", Tier::kBuiltIn},
    {"Override", Tier::kBuiltIn},
    {"SafeVarargs", Tier::kBuiltIn},
    {"SuppressWarnings", Tier::kBuiltIn},
    {"ArithmeticException", Tier::kBuiltIn},
    {"ArrayIndexOutOfBoundsException", Tier::kBuiltIn},
    {"ArrayStoreException", Tier::kBuiltIn},
    {"ClassCastException", Tier::kBuiltIn},
    {"ClassNotFoundException", Tier::kBuiltIn},
    {"CloneNotSupportedException", Tier::kBuiltIn},
    {"EnumConstantNotPresentException", Tier::kBuiltIn},
    {"Exception", Tier::kBuiltIn},
    {"IllegalAccessException", Tier::kBuiltIn},
    {"IllegalArgumentException", Tier::kBuiltIn},
    {"IllegalCallerException", Tier::kBuiltIn},
    {"IllegalMonitorStateException", Tier::kBuiltIn},
    {"IllegalStateException", Tier::kBuiltIn},
    {"IllegalThreadStateException", Tier::kBuiltIn},
    {"IndexOutOfBoundsException", Tier::kBuiltIn},
    {"InstantiationException", Tier::kBuiltIn},
    {"InterruptedException", Tier::kBuiltIn},
    {"LayerInstantiationException", Tier::kBuiltIn},
    {"NegativeArraySizeException", Tier::kBuiltIn},
    {"NoSuchFieldException", Tier::kBuiltIn},
    {"NoSuchMethodException", Tier::kBuiltIn},
    {"NullPointerException", Tier::kBuiltIn},
    {"NumberFormatException", Tier::kBuiltIn},
    {"ReflectiveOperationException", Tier::kBuiltIn},
    {"RuntimeException", Tier::kBuiltIn},
    {"SecurityException", Tier::kBuiltIn},
    {"StringIndexOutOfBoundsException", Tier::kBuiltIn},
    {"TypeNotPresentException", Tier::kBuiltIn},
    {"UnsupportedOperationException", Tier::kBuiltIn},
    {"AbstractMethodError", Tier::kBuiltIn},
    {"AssertionError", Tier::kBuiltIn},
    {"BootstrapMethodError", Tier::kBuiltIn},
    {"ClassCircularityError", Tier::kBuiltIn},
    {"ClassFormatError", Tier::kBuiltIn},
    {"Error", Tier::kBuiltIn},
    {"ExceptionInInitializerError", Tier::kBuiltIn},
    {"IllegalAccessError", Tier::kBuiltIn},
    {"IncompatibleClassChangeError", Tier::kBuiltIn},
    {"InstantiationError", Tier::kBuiltIn},
    {"InternalError", Tier::kBuiltIn},
    {"LinkageError", Tier::kBuiltIn},
    {"NoClassDefFoundError", Tier::kBuiltIn},
    {"NoSuchFieldError", Tier::kBuiltIn},
    {"NoSuchMethodError", Tier::kBuiltIn},
    {"OutOfMemoryError", Tier::kBuiltIn},
    {"StackOverflowError", Tier::kBuiltIn},
    {"ThreadDeath", Tier::kBuiltIn},
    {"UnknownError", Tier::kBuiltIn},
    {"UnsatisfiedLinkError", Tier::kBuiltIn},
    {"UnsupportedClassVersionError", Tier::kBuiltIn},
    {"VerifyError", Tier::kBuiltIn},
    {"VirtualMachineError", Tier::kBuiltIn},
};

bool inTier(std::string_view name, Tier tier) {
  // Looked up for every name of every signature and body, so by hash.
  static const std::unordered_map<std::string_view, Tier> kByName = [] {
    // Filled once, on the first lookup, and only read afterwards. The keys view the table's
    // literals, so no text is copied.
    std::unordered_map<std::string_view, Tier> m;
    for (const BuiltInName& b : kBuiltIns) m.emplace(b.name, b.tier);
    return m;
  }();
  auto it = kByName.find(name);
  // "Integer" is kCore (1), so it passes when asked for kCore or kBuiltIn (2) and fails for
  // kPrimitive (0). A name that is not in the table fails for every tier.
  return it != kByName.end() && it->second <= tier;
}

// The dot keeps a qualified name such as java.util.List in one piece, and bytes from 0x80 up keep
// non-ASCII UTF-8 letters whole. The cast matters where char is signed, since those bytes would be
// negative there.
bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// Without a "<", find gives npos and substr then keeps the whole text.
std::string_view BaseTypeName(std::string_view text) { return text.substr(0, text.find('<')); }

std::string_view DropArraySuffix(std::string_view text) {
  if (text.ends_with("[]")) text.remove_suffix(2);
  return text;
}

namespace {

// The position just past the parenthesis that closes the one at open, or the
// end of text. An annotation's string may hold any bracket, so quoted text is
// passed over whole.
size_t pastParens(std::string_view text, size_t open) {
  // The scan starts on the opening parenthesis itself, which raises depth to 1; the matching one
  // brings it back to 0.
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      // The character after a backslash is passed over, so an escaped quote does not end the
      // string.
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return i + 1;
  }
  // Never closed: everything left counts as the argument, and a caller continuing from here is at
  // the end of its text.
  return text.size();
}

}  // namespace

std::string_view SkipTypeAnnotations(std::string_view text) {
  // Takes off one annotation per pass. "@A @B(1) Order" becomes "@B(1) Order", then "Order". Each
  // pass drops at least the "@", so the loop ends.
  while (text.starts_with('@')) {
    size_t i = 1;
    while (i < text.size() && isNameByte(text[i])) ++i;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && text[i] == '(') i = pastParens(text, i);
    text = base::TrimSpace(text.substr(std::min(i, text.size())));
  }
  // A text that did not begin with "@" comes back untouched, leading blanks included.
  return text;
}

std::vector<std::string_view> TypeArguments(std::string_view text) {
  std::vector<std::string_view> out;
  size_t open = text.find('<');
  if (open == std::string_view::npos) return out;
  std::string_view args = text.substr(open + 1);
  // Cutting at the last ">" also drops an array suffix: "List<A>[]" leaves "A". With no ">", as in
  // "Map<Order", the rest is kept as it is.
  if (size_t close = args.rfind('>'); close != std::string_view::npos) args = args.substr(0, close);
  while (true) {
    // Arguments are split at every comma, nesting aside, except inside an
    // annotation's parentheses: List<@Size(min = 1, max = 9) String> has one.
    size_t comma = 0;
    while (comma < args.size() && args[comma] != ',') {
      // Jumps over a parenthesised part in one step, so comma may land exactly on args.size() but
      // not beyond it.
      comma = args[comma] == '(' ? pastParens(args, comma) : comma + 1;
    }
    // No comma left: npos makes substr take the whole rest and ends the loop after this piece.
    if (comma == args.size()) comma = std::string_view::npos;
    std::string_view piece = base::TrimSpace(args.substr(0, comma));
    // An annotated argument is still its type: List<@NotNull Order> holds Orders.
    piece = SkipTypeAnnotations(piece);
    // The lengths match the prefixes, 10 characters for "? extends " and 8 for "? super ". The
    // blank is part of the match, so a lone "?" stays and is dropped below.
    if (piece.starts_with("? extends ")) piece.remove_prefix(10);
    if (piece.starts_with("? super ")) piece.remove_prefix(8);
    // Needed a second time because an annotation may follow the bound: "? extends @NotNull Shape"
    // shows its "@" only once the prefix is gone.
    piece = SkipTypeAnnotations(piece);
    if (!piece.empty() && piece != "?") out.push_back(piece);
    if (comma == std::string_view::npos) break;
    // Goes on behind the comma. For "Map<K,Map<A,B>>" the pieces are "K", "Map<A" and "B>", since
    // nesting is not followed.
    args.remove_prefix(comma + 1);
  }
  return out;
}

// One pass from left to right, treating everything that cannot belong to a name as a separator.
// Brackets are not matched, which is why unbalanced text does no harm. Repeated names are kept: "T
// extends Comparable<T>" gives T, Comparable and T.
std::vector<std::string_view> TypeNames(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '@') {
      // An annotation: its name, then its arguments if any.
      ++i;
      while (i < text.size() && isNameByte(text[i])) ++i;
      if (i < text.size() && text[i] == '(') {
        int depth = 0;
        for (; i < text.size(); ++i) {
          if (text[i] == '(') ++depth;
          if (text[i] == ')' && --depth == 0) {
            ++i;
            break;
          }
        }
      }
      continue;
    }
    // Steps over brackets, commas, blanks and "?", as well as a dot with no name before it. A dot
    // inside a name is taken by the scan below.
    if (!isNameByte(c) || c == '.') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && isNameByte(text[i])) ++i;
    std::string_view name = text.substr(start, i - start);
    while (name.ends_with('.')) name.remove_suffix(1);  // varargs "..."
    // Drops the keywords of bounds and anything starting with a digit, which no Java name can do.
    if (name.empty() || name == "extends" || name == "super" || (name[0] >= '0' && name[0] <= '9')) continue;
    out.push_back(name);
  }
  return out;
}

bool IsPrimitive(std::string_view name) { return inTier(name, Tier::kPrimitive); }
bool IsCoreType(std::string_view name) { return inTier(name, Tier::kCore); }
bool IsBuiltIn(std::string_view name) { return inTier(name, Tier::kBuiltIn); }

}  // namespace corvantis::ast
