// The light, declaration-level model of Java code that every analysis reads.
// It keeps declarations, flat statement markers and referenced names, never
// expressions. Ownership is a tree: project, units, types, members, bodies;
// the type index only points into it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvantis::ast {

// Kinds are strings with fixed values: their text goes into reports unchanged.
using TypeKind = std::string;       // "class", "interface", "enum", "record", "annotation"
using Visibility = std::string;     // "public", "private", "protected", "package"
using StatementKind = std::string;  // "block", "return", "if", ... "and", "or"
using RelationKind = std::string;   // "extends", "implements", "association", ...

struct AnnotationUsage {
  std::string Name;
  int64_t Line = 0;
};

struct Import {
  std::string Path;
  bool IsStatic = false;
  bool IsStar = false;
  int64_t Line = 0;
};

struct Param {
  std::string Name;
  std::string TypeName;
  bool IsVararg = false;
};

struct Statement {
  ast::StatementKind Kind;
  int64_t Line = 0;
  std::vector<Statement> Children;  // always empty: statements form a flat list
};

struct LocalVar {
  std::string Name;
  std::string Type;
  int64_t Line = 0;
  bool Used = false;
};

/// One occurrence of a literal token inside a method's lines, gathered for the
/// hard-coded literal check.
struct LiteralUse {
  std::string Text;
  int64_t Line = 0;
};

struct MethodBody {
  int64_t Lines = 0;
  std::vector<Statement> Statements;
  std::vector<LocalVar> LocalVars;
  std::vector<std::string> ReferencedFields;
  std::vector<std::string> TypeRefs;
  std::vector<LiteralUse> Literals;  // filled by the marking pass, not the parser
};

struct Field {
  std::string Name;
  std::string TypeName;
  ast::Visibility Visibility = "package";
  bool IsStatic = false;
  bool IsFinal = false;
  bool IsVolatile = false;
  bool IsTransient = false;
  std::vector<AnnotationUsage> Annotations;
  int64_t Line = 0;
};

struct Method {
  std::string Name;
  std::string ReturnType;
  ast::Visibility Visibility = "package";
  bool IsStatic = false;
  bool IsFinal = false;
  bool IsAbstract = false;
  bool IsDefault = false;
  std::vector<Param> Params;
  std::vector<std::string> Throws;
  std::vector<AnnotationUsage> Annotations;
  std::optional<MethodBody> Body;
  int64_t Line = 0;
  int64_t EndLine = 0;
};

struct TypeDecl {
  std::string File;
  std::string Package;
  ast::TypeKind Kind = "class";
  std::string Name;
  ast::Visibility Visibility = "package";
  bool IsStatic = false;
  bool IsFinal = false;
  bool IsAbstract = false;
  std::string SuperClass;
  std::vector<std::string> Interfaces;
  std::vector<std::string> TypeParams;
  std::vector<Field> Fields;
  std::vector<Method> Methods;
  std::vector<std::string> EnumConstants;
  std::vector<std::unique_ptr<TypeDecl>> InnerTypes;
  std::vector<AnnotationUsage> Annotations;
  int64_t Line = 0;
  int64_t EndLine = 0;

  /// Package, ".", and the simple name; the bare name without a package.
  /// Enclosing type names are never part of it.
  std::string QualifiedName() const;
};

struct Relation {
  std::string From;
  std::string To;
  ast::RelationKind Kind;
};

struct CompilationUnit {
  std::string File;
  std::string Package;
  std::vector<Import> Imports;
  std::vector<std::unique_ptr<TypeDecl>> Types;
};

struct Project {
  std::vector<std::unique_ptr<CompilationUnit>> Units;
  /// Types by qualified name (direct nested types as Outer.Inner); non-owning.
  std::map<std::string, TypeDecl*> TypeIndex;
  std::vector<Relation> Relations;

  /// Appends the unit, stamps its top-level and direct nested types with the
  /// unit's file and package, and indexes them; a later key replaces an earlier one.
  void AddUnit(std::unique_ptr<CompilationUnit> unit);
};

std::unique_ptr<Project> NewProject();

}  // namespace corvantis::ast
