/*
 * Gives the Java model its words, its type names and its index. Each kind enumeration becomes a
 * word through a ToString switch, and the parse functions search those same words, so every
 * spelling is written once. AddUnit stamps a unit's types first, then builds the index keys from
 * the stamped names through QualifiedName, and at last takes the unit over. TypeAt works from line
 * ranges alone and needs no stamping.
 */
#include "internal/ast/model.h"

#include <utility>

namespace corvantis::ast {

namespace {

// Enumerators run from 0 to last without gaps.
template <typename Kind>
std::optional<Kind> parseKind(std::string_view s, Kind last) {
  // Tries the kinds in order and compares ToString's word exactly, case included: for TypeKind,
  // "enum" matches at i = 2.
  for (int i = 0; i <= static_cast<int>(last); ++i) {
    if (ToString(static_cast<Kind>(i)) == s) return static_cast<Kind>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string_view ToString(TypeKind kind) {
  switch (kind) {
    case TypeKind::Class:
      return "class";
    case TypeKind::Interface:
      return "interface";
    case TypeKind::Enum:
      return "enum";
    case TypeKind::Record:
      return "record";
    case TypeKind::Annotation:
      return "annotation";
  }
  // Reached only by a value outside the enumeration, such as a cast from a stray integer. The
  // switch has no default label, so compilers can still warn about an unhandled kind.
  return "class";
}

std::string_view ToString(Visibility visibility) {
  switch (visibility) {
    case Visibility::Package:
      return "package";
    case Visibility::Public:
      return "public";
    case Visibility::Private:
      return "private";
    case Visibility::Protected:
      return "protected";
  }
  return "package";
}

std::string_view ToString(StatementKind kind) {
  switch (kind) {
    case StatementKind::Block:
      return "block";
    case StatementKind::Return:
      return "return";
    case StatementKind::If:
      return "if";
    case StatementKind::Else:
      return "else";
    case StatementKind::For:
      return "for";
    case StatementKind::While:
      return "while";
    case StatementKind::Do:
      return "do";
    case StatementKind::Switch:
      return "switch";
    case StatementKind::Case:
      return "case";
    case StatementKind::Throw:
      return "throw";
    case StatementKind::Try:
      return "try";
    case StatementKind::Catch:
      return "catch";
    case StatementKind::And:
      return "and";
    case StatementKind::Or:
      return "or";
    case StatementKind::Ternary:
      return "ternary";
  }
  return "block";
}

std::string_view ToString(RelationKind kind) {
  switch (kind) {
    case RelationKind::Extends:
      return "extends";
    case RelationKind::Implements:
      return "implements";
    case RelationKind::Association:
      return "association";
    case RelationKind::Aggregation:
      return "aggregation";
    case RelationKind::Composition:
      return "composition";
    case RelationKind::Uses:
      return "uses";
  }
  return "uses";
}

std::string TypeDecl::QualifiedName() const {
  std::string name = Package;
  // The dot goes in only when a package came first: "p" and "Outer.Mid" give "p.Outer.Mid", while
  // an empty package gives just "Outer.Mid".
  if (!Enclosing.empty()) name += name.empty() ? Enclosing : "." + Enclosing;
  if (name.empty()) return Name;
  return name + "." + Name;
}

// The second argument must be the enumeration's last enumerator; a kind appended after it would
// print but not parse until this bound is moved.
std::optional<TypeKind> ParseTypeKind(std::string_view s) { return parseKind(s, TypeKind::Annotation); }
std::optional<Visibility> ParseVisibility(std::string_view s) { return parseKind(s, Visibility::Protected); }
std::optional<StatementKind> ParseStatementKind(std::string_view s) {
  return parseKind(s, StatementKind::Ternary);
}
std::optional<RelationKind> ParseRelationKind(std::string_view s) { return parseKind(s, RelationKind::Uses); }

namespace {

// A finding about a type at any depth must point at its file.
void stamp(TypeDecl& type, const CompilationUnit& unit, std::string enclosing) {
  type.File = unit.File;
  type.Package = unit.Package;
  type.Enclosing = std::move(enclosing);
  // The prefix for the next level down: Enclosing "Outer" and Name "Mid" give "Outer.Mid". It
  // reads the field, because the parameter has been moved from.
  const std::string inner = type.Enclosing.empty() ? type.Name : type.Enclosing + "." + type.Name;
  for (auto& nested : type.InnerTypes) stamp(*nested, unit, inner);
}

}  // namespace

void StampTypes(CompilationUnit& unit) {
  for (auto& type : unit.Types) stamp(*type, unit, "");
}

void Project::AddUnit(std::unique_ptr<CompilationUnit> unit) {
  // Must run before the loop, since QualifiedName reads the Package and Enclosing set here. The
  // unit must not be null.
  StampTypes(*unit);
  for (auto& type : unit->Types) {
    TypeIndex[type->QualifiedName()] = type.get();
    // Deeper types are left out: the index holds what the relation builder names.
    for (auto& inner : type->InnerTypes) TypeIndex[inner->QualifiedName()] = inner.get();
  }
  // Moves only the owning pointer, so the TypeDecl addresses just indexed stay valid.
  Units.push_back(std::move(unit));
}

const TypeDecl* TypeAt(const CompilationUnit& unit, int64_t line) {
  const TypeDecl* best = nullptr;
  auto visit = [&](auto& self, const TypeDecl& t) -> void {
    // Both end lines count as inside. A type that misses the line is left without visiting its
    // nested types.
    if (t.Line > line || t.EndLine < line) return;
    best = &t;
    for (const auto& inner : t.InnerTypes) self(self, *inner);
  };
  for (const auto& t : unit.Types) visit(visit, *t);
  if (best == nullptr && !unit.Types.empty()) best = unit.Types.front().get();
  return best;
}

std::unique_ptr<Project> NewProject() { return std::make_unique<Project>(); }

}  // namespace corvantis::ast
