#include "internal/uml/relations.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "internal/ast/type_text.h"
#include "internal/uml/helpers.h"

namespace corvantis::uml {
namespace {

// Fixed at compile time and only ever read.
constexpr std::array<std::string_view, 17> kCollections = {
    "List",          "ArrayList", "LinkedList", "Set",     "HashSet",       "TreeSet",
    "LinkedHashSet", "Map",       "HashMap",    "TreeMap", "LinkedHashMap", "Collection",
    "Queue",         "Deque",     "Vector",     "Stack",   "PriorityQueue",
};

// One call's relations and the keys already made.
class Builder {
 public:
  std::vector<ast::Relation> relations;

  void add(const std::string& from, ast::RelationKind kind, std::string_view keyTarget, std::string to) {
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
    auto skipped = [&](std::string_view name) {
      return name.empty() || ast::IsCoreType(name) || name == self;
    };

    if (!type.SuperClass.empty())
      add(from, ast::RelationKind::Extends, type.SuperClass, resolveType(type.SuperClass));
    for (const auto& iface : type.Interfaces)
      add(from, ast::RelationKind::Implements, iface, resolveType(iface));

    for (const auto& field : type.Fields) {
      std::string target = cleanType(field.TypeName);
      if (skipped(target)) continue;
      add(from, inferFieldRelation(field), target, target);
      for (auto& arg : extractGenericTypes(field.TypeName)) {
        if (arg == self || ast::IsCoreType(arg)) continue;
        add(from, ast::RelationKind::Association, arg, arg);
      }
    }

    for (const auto& method : type.Methods) {
      for (const auto& param : method.Params) {
        std::string target = cleanType(param.TypeName);
        if (!skipped(target)) add(from, ast::RelationKind::Uses, target, target);
      }
      std::string target = cleanType(method.ReturnType);
      if (!skipped(target)) add(from, ast::RelationKind::Uses, target, target);
    }

    // Direct nested types contribute their supertypes only, and repeats are kept.
    for (const auto& inner : type.InnerTypes) {
      std::string innerFrom = from + "." + inner->Name;
      if (!inner->SuperClass.empty()) {
        relations.push_back(
            ast::Relation{innerFrom, resolveType(inner->SuperClass), ast::RelationKind::Extends});
      }
      for (const auto& iface : inner->Interfaces) {
        relations.push_back(ast::Relation{innerFrom, resolveType(iface), ast::RelationKind::Implements});
      }
    }
  }

 private:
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
  for (std::string_view arg : ast::TypeArguments(text)) out.push_back(cleanType(arg));
  return out;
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
}

void TypeResolver::add(const ast::TypeDecl& type, const ast::CompilationUnit& unit) {
  std::string name = type.QualifiedName();
  unitOf_[name] = &unit;
  if (!type.Enclosing.empty()) {
    std::string outermost = type.Enclosing.substr(0, type.Enclosing.find('.'));
    if (!type.Package.empty()) outermost = type.Package + "." + outermost;
    members_[type.Name].push_back(Member{name, std::move(outermost), type.Package});
  }
  types_.insert(std::move(name));
  for (const auto& inner : type.InnerTypes) add(*inner, unit);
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
  if (unit != unitOf_.end()) {
    const ast::CompilationUnit& u = *unit->second;
    for (const auto& import : u.Imports) {
      const std::string_view path = import.Path;
      if (import.IsStar || shortName(path) != first) continue;
      if (auto found = known(path, rest)) return found;
    }
    if (auto found = known(u.Package, target)) return found;
    for (const auto& import : u.Imports) {
      std::string_view path = import.Path;
      if (!import.IsStar || !path.ends_with(".*")) continue;
      path.remove_suffix(2);
      if (auto found = known(path, target)) return found;
    }
  }
  if (auto found = known("java.lang", target)) return found;
  if (auto found = known("", target)) return found;
  if (unit == unitOf_.end() || !rest.empty()) return std::nullopt;
  return visibleMember(*unit->second, target);
}

// Field and signature targets are cleaned to their last name, so Order.Line
// arrives as Line, which Java would not find in scope. A nested type of that
// name is taken when its outermost type is visible from the unit and no other
// such type would be.
std::optional<std::string> TypeResolver::visibleMember(const ast::CompilationUnit& unit,
                                                       std::string_view name) const {
  auto candidates = members_.find(std::string(name));
  if (candidates == members_.end()) return std::nullopt;
  auto visible = [&](const Member& m) {
    if (m.package == unit.Package || m.package == "java.lang") return true;
    for (const auto& import : unit.Imports) {
      std::string_view path = import.Path;
      if (!import.IsStar) {
        if (path == m.outermost) return true;
        continue;
      }
      if (path.ends_with(".*")) path.remove_suffix(2);
      if (path == m.package || path == m.outermost) return true;
    }
    return false;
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

std::vector<ast::Relation> BuildRelations(const ast::Project& project) {
  Builder builder;
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) builder.addType(*type);
  }
  return std::move(builder.relations);
}

}  // namespace corvantis::uml
