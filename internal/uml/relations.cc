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

std::vector<ast::Relation> BuildRelations(const ast::Project& project) {
  Builder builder;
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) builder.addType(*type);
  }
  return std::move(builder.relations);
}

}  // namespace corvantis::uml
