#include "internal/uml/relations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_set>

#include "internal/ast/type_text.h"
#include "internal/base/strings.h"
#include "internal/uml/helpers.h"

namespace corvantis::uml {
namespace {

// Fixed at compile time and only ever read.
constexpr std::array<std::string_view, 17> kCollections = {
    "List",          "ArrayList", "LinkedList", "Set",     "HashSet",       "TreeSet",
    "LinkedHashSet", "Map",       "HashMap",    "TreeMap", "LinkedHashMap", "Collection",
    "Queue",         "Deque",     "Vector",     "Stack",   "PriorityQueue",
};

// A type argument as a relation target. Arguments are split at every comma,
// so the last piece of a nested list keeps its closing brackets: "Line>".
std::string cleanArgument(std::string_view piece) {
  while (piece.ends_with('>') && piece.find('<') == std::string_view::npos) piece.remove_suffix(1);
  return cleanType(piece);
}

// The names declared as type parameters where a type text is written: the
// type's own, its enclosing types' and the method's. A handful at most, so a list.
using TypeParams = std::vector<std::string_view>;

void addParams(TypeParams& scope, const std::vector<std::string>& declared) {
  for (const std::string& d : declared) {
    if (std::string_view name = typeParamName(d); !name.empty()) scope.push_back(name);
  }
}

// Whether the type text is a type parameter in scope, or an array of one.
// A qualified name never is; a piece split from a nested argument list may
// still carry its closing brackets ("V>").
bool namesParam(std::string_view text, const TypeParams& scope) {
  if (scope.empty()) return false;
  std::string_view name = ast::BaseTypeName(ast::SkipTypeAnnotations(text));
  for (bool cut = true; cut;) {
    name = base::TrimSpace(name);
    cut = name.ends_with('>') || name.ends_with("[]") || name.ends_with("...");
    if (name.ends_with('>')) name.remove_suffix(1);
    if (name.ends_with("[]")) name.remove_suffix(2);
    if (name.ends_with("...")) name.remove_suffix(3);
  }
  if (name.empty() || name.find('.') != std::string_view::npos) return false;
  return std::find(scope.begin(), scope.end(), name) != scope.end();
}

// One call's relations and the keys already made.
class Builder {
 public:
  std::vector<ast::Relation> relations;

  /// With a resolver, relations to types outside the project are not made.
  explicit Builder(const TypeResolver* projectOnly) : projectOnly_(projectOnly) {}

  void add(const std::string& from, ast::RelationKind kind, std::string_view keyTarget, std::string to) {
    if (outside(from, to)) return;
    std::string key = from;
    key += "->";
    key += ToString(kind);
    key += "->";
    key += keyTarget;
    if (!seen_.insert(std::move(key)).second) return;
    relations.push_back(ast::Relation{from, std::move(to), kind});
  }

  void addType(const ast::TypeDecl& type) {
    const std::string from = type.QualifiedName();
    const std::string_view self = type.Name;
    TypeParams params;
    addParams(params, type.TypeParams);
    auto skipped = [&](std::string_view name) {
      return name.empty() || ast::IsCoreType(name) || name == self;
    };

    if (!type.SuperClass.empty() && !namesParam(type.SuperClass, params))
      add(from, ast::RelationKind::Extends, type.SuperClass, resolveType(type.SuperClass));
    for (const auto& iface : type.Interfaces) {
      if (!namesParam(iface, params)) add(from, ast::RelationKind::Implements, iface, resolveType(iface));
    }

    for (const auto& field : type.Fields) {
      std::string target = cleanType(field.TypeName);
      if (skipped(target) || namesParam(field.TypeName, params)) continue;
      add(from, inferFieldRelation(field), target, target);
      for (std::string_view piece : ast::TypeArguments(field.TypeName)) {
        std::string arg = cleanArgument(piece);
        if (arg.empty() || arg == self || ast::IsCoreType(arg) || namesParam(piece, params)) continue;
        add(from, ast::RelationKind::Association, arg, arg);
      }
    }

    TypeParams inMethod;
    for (const auto& method : type.Methods) {
      inMethod = params;
      addParams(inMethod, method.TypeParams);
      auto use = [&](const std::string& text) {
        std::string target = cleanType(text);
        if (!skipped(target) && !namesParam(text, inMethod))
          add(from, ast::RelationKind::Uses, target, target);
      };
      for (const auto& param : method.Params) use(param.TypeName);
      use(method.ReturnType);
    }

    // Direct nested types contribute their supertypes only, and repeats are kept.
    TypeParams inNested;
    for (const auto& inner : type.InnerTypes) {
      inNested = params;
      addParams(inNested, inner->TypeParams);
      std::string innerFrom = from + "." + inner->Name;
      auto supertype = [&](const std::string& text, ast::RelationKind kind) {
        std::string to = resolveType(text);
        if (namesParam(text, inNested) || outside(innerFrom, to)) return;
        relations.push_back(ast::Relation{innerFrom, std::move(to), kind});
      };
      if (!inner->SuperClass.empty()) supertype(inner->SuperClass, ast::RelationKind::Extends);
      for (const auto& iface : inner->Interfaces) supertype(iface, ast::RelationKind::Implements);
    }
  }

 private:
  bool outside(std::string_view from, std::string_view to) const {
    return projectOnly_ != nullptr && !projectOnly_->Resolve(from, to);
  }

  const TypeResolver* projectOnly_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

bool isCollection(std::string_view name) {
  return std::find(kCollections.begin(), kCollections.end(), name) != kCollections.end();
}

std::string cleanType(std::string_view text) {
  return std::string(shortName(ast::DropArraySuffix(ast::BaseTypeName(text))));
}

std::string resolveType(std::string_view text) { return std::string(ast::BaseTypeName(text)); }

std::vector<std::string> extractGenericTypes(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view arg : ast::TypeArguments(text)) out.push_back(cleanArgument(arg));
  return out;
}

std::string_view typeParamName(std::string_view declared) {
  // The parser writes a declaration's tokens apart: "@ NonNull T extends Comparable<T>".
  size_t i = 0;
  auto blanks = [&] {
    while (i < declared.size() && std::isspace(static_cast<unsigned char>(declared[i]))) ++i;
  };
  auto name = [&] {
    const size_t start = i;
    while (i < declared.size() &&
           (isWordByte(declared[i]) || declared[i] == '$' || static_cast<unsigned char>(declared[i]) >= 0x80))
      ++i;
    return declared.substr(start, i - start);
  };
  blanks();
  while (i < declared.size() && declared[i] == '@') {
    ++i;
    blanks();
    name();
    blanks();
    while (i < declared.size() && declared[i] == '.') {
      ++i;
      blanks();
      name();
      blanks();
    }
    if (i < declared.size() && declared[i] == '(') {
      char quote = 0;
      for (int depth = 0; i < declared.size(); ++i) {
        const char c = declared[i];
        if (quote != 0) {
          if (c == '\\') ++i;
          if (c == quote) quote = 0;
          continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) {
          ++i;
          break;
        }
      }
    }
    blanks();
  }
  return name();
}

ast::RelationKind inferFieldRelation(const ast::Field& field) {
  if (isCollection(cleanType(field.TypeName)) || field.TypeName.ends_with("[]"))
    return ast::RelationKind::Aggregation;
  if (field.IsFinal && !field.IsStatic) return ast::RelationKind::Composition;
  return ast::RelationKind::Association;
}

TypeResolver::TypeResolver(const ast::Project& project) {
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) add(*type, *unit);
  }
  // After every type is known: an on-demand import of a package the project
  // does not have can find nothing, and is not tried.
  for (const auto& unit : project.Units) imports_.emplace(unit.get(), indexImports(*unit));
}

void TypeResolver::add(const ast::TypeDecl& type, const ast::CompilationUnit& unit) {
  std::string name = type.QualifiedName();
  unitOf_[name] = &unit;
  // Each of its prefixes too: an on-demand import's path is joined to the
  // whole target, so "import a.*" with the target b.C finds a.b.C.
  for (std::string_view package = type.Package; packages_.insert(package).second;)
    package = package.substr(0, package.rfind('.') == std::string_view::npos ? 0 : package.rfind('.'));
  if (!type.Enclosing.empty()) {
    std::string outermost = type.Enclosing.substr(0, type.Enclosing.find('.'));
    if (!type.Package.empty()) outermost = type.Package + "." + outermost;
    members_[type.Name].push_back(Member{name, std::move(outermost), type.Package});
  }
  types_.insert(std::move(name));
  for (const auto& inner : type.InnerTypes) add(*inner, unit);
}

TypeResolver::Imports TypeResolver::indexImports(const ast::CompilationUnit& unit) const {
  Imports imports;
  for (const auto& import : unit.Imports) {
    std::string_view path = import.Path;
    if (!import.IsStar) {
      imports.single[shortName(path)].push_back(path);
      imports.singlePaths.insert(path);
      continue;
    }
    const bool dotStar = path.ends_with(".*");
    if (dotStar) path.remove_suffix(2);
    imports.starPaths.insert(path);
    if (dotStar && (packages_.contains(path) || types_.contains(std::string(path))))
      imports.stars.push_back(path);
  }
  return imports;
}

std::optional<std::string> TypeResolver::Resolve(std::string_view from, std::string_view target) const {
  if (target.empty()) return std::nullopt;
  // In "Outer.Inner" only the first name is looked up in scope; the rest is
  // a member of what it found.
  const std::string_view first = target.substr(0, target.find('.'));
  const std::string_view rest = target.substr(first.size());
  auto known = [&](std::string_view prefix, std::string_view tail) -> std::optional<std::string> {
    std::string name(prefix);
    if (!name.empty() && !tail.empty() && !tail.starts_with('.')) name += '.';
    name += tail;
    if (types_.contains(name)) return name;
    return std::nullopt;
  };

  // The source type and every type enclosing it, innermost first: their
  // members, and their own names.
  for (std::string_view scope = from; types_.contains(std::string(scope));) {
    if (auto found = known(scope, target)) return found;
    const size_t last = scope.rfind('.');
    const std::string_view own = last == std::string_view::npos ? scope : scope.substr(last + 1);
    if (own == first) {
      if (auto found = known(scope, rest)) return found;
    }
    if (last == std::string_view::npos) break;
    scope = scope.substr(0, last);
  }

  const auto unit = unitOf_.find(std::string(from));
  const Imports* imports = nullptr;
  if (unit != unitOf_.end()) {
    imports = &imports_.at(unit->second);
    if (auto single = imports->single.find(first); single != imports->single.end()) {
      for (std::string_view path : single->second) {
        if (auto found = known(path, rest)) return found;
      }
    }
    if (auto found = known(unit->second->Package, target)) return found;
    for (std::string_view path : imports->stars) {
      if (auto found = known(path, target)) return found;
    }
  }
  if (auto found = known("java.lang", target)) return found;
  if (auto found = known("", target)) return found;
  if (imports == nullptr || !rest.empty()) return std::nullopt;
  return visibleMember(*unit->second, *imports, target);
}

// Field and signature targets are cleaned to their last name, so Order.Line
// arrives as Line, which Java would not find in scope. A nested type of that
// name is taken when its outermost type is visible from the unit and no other
// such type would be.
std::optional<std::string> TypeResolver::visibleMember(const ast::CompilationUnit& unit,
                                                       const Imports& imports, std::string_view name) const {
  auto candidates = members_.find(std::string(name));
  if (candidates == members_.end()) return std::nullopt;
  auto visible = [&](const Member& m) {
    return m.package == unit.Package || m.package == "java.lang" ||
           imports.singlePaths.contains(m.outermost) || imports.starPaths.contains(m.package) ||
           imports.starPaths.contains(m.outermost);
  };
  const Member* found = nullptr;
  for (const Member& m : candidates->second) {
    if (!visible(m)) continue;
    if (found != nullptr) return std::nullopt;
    found = &m;
  }
  if (found == nullptr) return std::nullopt;
  return found->name;
}

std::vector<ast::Relation> BuildRelations(const ast::Project& project, RelationOptions options) {
  std::optional<TypeResolver> resolver;
  if (!options.LibraryTypes) resolver.emplace(project);
  Builder builder(resolver ? &*resolver : nullptr);
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) builder.addType(*type);
  }
  return std::move(builder.relations);
}

}  // namespace corvantis::uml
