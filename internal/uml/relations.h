// Derives UML relations between types from their declarations alone: type
// texts are cleaned, never resolved, so a relation may point at a library type
// or at a name the project does not declare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"

namespace corvantis::uml {

/// The relations of every top-level type (and the supertypes of its direct
/// nested types), in the order made. Reads the project and changes nothing.
std::vector<ast::Relation> BuildRelations(const ast::Project& project);

/// Text before the first "<", less one trailing "[]", after its last ".".
std::string cleanType(std::string_view text);
/// Text before the first "<", otherwise unchanged.
std::string resolveType(std::string_view text);
/// The cleaned type arguments of a generic type text; nesting is not followed.
std::vector<std::string> extractGenericTypes(std::string_view text);
/// "aggregation", "composition" or "association".
ast::RelationKind inferFieldRelation(const ast::Field& field);

/// Exact-match look-up in the fixed collection names.
bool isCollection(std::string_view name);

}  // namespace corvantis::uml
