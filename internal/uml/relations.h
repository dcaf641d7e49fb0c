// Derives UML relations between types from their declarations alone: type
// texts are cleaned, never resolved, so a relation may point at a library type
// or at a name the project does not declare. A name that is a type parameter
// where it is written (T, or Item in Box<Item>) denotes no type and makes no
// relation, even when the project declares a class of that name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "internal/ast/model.h"

namespace corvantis::uml {

struct RelationOptions {
  /// Keep the relations to types the project does not declare (List,
  /// Supplier, Throwable...); without them the diagrams show the project's
  /// own types only.
  bool LibraryTypes = true;
};

/// The relations of every top-level type (and the supertypes of its direct
/// nested types), in the order made. Reads the project and changes nothing.
std::vector<ast::Relation> BuildRelations(const ast::Project& project, RelationOptions options = {});

/// Text before the first "<", less one trailing "[]", after its last ".".
std::string cleanType(std::string_view text);
/// Text before the first "<", otherwise unchanged.
std::string resolveType(std::string_view text);
/// The cleaned type arguments of a generic type text; nesting is not followed,
/// but a piece split from a nested list loses its closing brackets
/// (Map<K,Map<A,B>> gives K, Map and B).
std::vector<std::string> extractGenericTypes(std::string_view text);
/// The name a type parameter declaration declares: "T extends Comparable<T>"
/// and "@NonNull T" give "T".
std::string_view typeParamName(std::string_view declared);
/// "aggregation", "composition" or "association".
ast::RelationKind inferFieldRelation(const ast::Field& field);

/// Finds the project type that a relation's target denotes. Relations keep
/// the names as written, so a diagram that joins edges to declared types has
/// to look them up the way Java scopes a name written inside the source type:
/// member types of the type and its enclosing types, single-type imports, the
/// own package, on-demand imports, java.lang, and last the name as a fully
/// qualified one; then, for a simple name, the one nested type of that name
/// whose outermost type is visible (cleaned targets lose "Order." of
/// Order.Line). Inherited member types are not followed.
class TypeResolver {
 public:
  /// The project must outlive the resolver.
  explicit TypeResolver(const ast::Project& project);

  /// The qualified name of the project type that `target`, written inside the
  /// type qualified `from`, denotes; nothing for a type outside the project.
  std::optional<std::string> Resolve(std::string_view from, std::string_view target) const;

 private:
  struct Member {
    std::string name;       // qualified
    std::string outermost;  // qualified name of its top-level type
    std::string package;
  };
  // A unit's imports, indexed so that a look-up costs the same however many
  // imports the file has.
  struct Imports {
    std::unordered_map<std::string_view, std::vector<std::string_view>> single;  // paths by last name
    std::unordered_set<std::string_view> singlePaths;
    std::vector<std::string_view> stars;             // those that name a project package or type, in order
    std::unordered_set<std::string_view> starPaths;  // every one, without ".*"
  };

  void add(const ast::TypeDecl& type, const ast::CompilationUnit& unit);
  Imports indexImports(const ast::CompilationUnit& unit) const;
  std::optional<std::string> visibleMember(const ast::CompilationUnit& unit, const Imports& imports,
                                           std::string_view name) const;

  std::unordered_set<std::string> types_;  // every depth, so deep nested targets resolve too
  std::unordered_set<std::string_view> packages_;
  std::unordered_map<std::string, const ast::CompilationUnit*> unitOf_;
  std::unordered_map<const ast::CompilationUnit*, Imports> imports_;
  std::unordered_map<std::string, std::vector<Member>> members_;  // nested types by simple name
};

/// Exact-match look-up in the fixed collection names.
bool isCollection(std::string_view name);

}  // namespace corvantis::uml
