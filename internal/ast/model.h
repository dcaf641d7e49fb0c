// The light, declaration-level model of Java code that every analysis reads.
// It keeps declarations, flat statement markers and referenced names, never
// expressions. Ownership is a tree: project, units, types, members, bodies;
// the type index only points into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvantis::ast {

// Kinds are enumerations, so a misspelt kind does not compile; ToString gives
// the Java word (or the relation's name) that reports and diagrams show.
enum class TypeKind : uint8_t { Class, Interface, Enum, Record, Annotation };
enum class Visibility : uint8_t { Package, Public, Private, Protected };
/// A flat statement marker: one per statement keyword, opening brace,
/// conditional operator and short-circuit operator.
enum class StatementKind : uint8_t {
  Block,
  Return,
  If,
  Else,
  For,
  While,
  Do,
  Switch,
  Case,
  Throw,
  Try,
  Catch,
  And,
  Or,
  Ternary,
};
enum class RelationKind : uint8_t { Extends, Implements, Association, Aggregation, Composition, Uses };

std::string_view ToString(TypeKind kind);
std::string_view ToString(Visibility visibility);
std::string_view ToString(StatementKind kind);
std::string_view ToString(RelationKind kind);

/// The kind whose ToString is s; nothing for any other text.
std::optional<TypeKind> ParseTypeKind(std::string_view s);
std::optional<Visibility> ParseVisibility(std::string_view s);
std::optional<StatementKind> ParseStatementKind(std::string_view s);
std::optional<RelationKind> ParseRelationKind(std::string_view s);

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

/// One marker per decision keyword, operator or brace: a body of dense code
/// holds millions, so the record is one word. Statements form a flat list.
struct Statement {
  ast::StatementKind Kind = ast::StatementKind::Block;
  int32_t Line = 0;
};

struct LocalVar {
  std::string Name;
  std::string Type;
  int64_t Line = 0;
  bool Used = false;
  /// Where the name is declared: its index in the file's token list.
  size_t Token = 0;
};

/// The occurrences of one literal text inside a method's lines, gathered for
/// the hard-coded literal check: the first one's line and how many there are.
struct LiteralUse {
  std::string Text;
  int64_t Line = 0;
  int64_t Count = 1;
};

struct MethodBody {
  int64_t Lines = 0;
  std::vector<Statement> Statements;
  std::vector<LocalVar> LocalVars;
  std::vector<std::string> ReferencedFields;
  std::vector<std::string> TypeRefs;
  /// The methods called bare or through `this.`, by name, once each.
  std::vector<std::string> Calls;
  std::vector<LiteralUse> Literals;  // one per text, in order of first use; filled by the marking pass
  /// The body's braces (or EOF) as indices into the file's code tokens, so
  /// one-line code splits between methods correctly.
  size_t FirstToken = 0;
  size_t LastToken = 0;
};

/// A method body held on the heap that copies along with its method. Most of
/// a run keeps its methods long after their bodies are gone, so a method
/// should not carry a body's room inline.
class BodyBox : public std::unique_ptr<MethodBody> {
 public:
  BodyBox() = default;
  BodyBox(std::unique_ptr<MethodBody> body) : std::unique_ptr<MethodBody>(std::move(body)) {}
  BodyBox(const BodyBox& other)
      : std::unique_ptr<MethodBody>(other ? std::make_unique<MethodBody>(*other) : nullptr) {}
  BodyBox& operator=(const BodyBox& other) {
    if (this != &other) reset(other ? new MethodBody(*other) : nullptr);
    return *this;
  }
  BodyBox(BodyBox&&) noexcept = default;
  BodyBox& operator=(BodyBox&&) noexcept = default;
};

struct Field {
  std::string Name;
  std::string TypeName;
  ast::Visibility Visibility = ast::Visibility::Package;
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
  ast::Visibility Visibility = ast::Visibility::Package;
  bool IsStatic = false;
  bool IsFinal = false;
  bool IsAbstract = false;
  bool IsDefault = false;
  std::vector<std::string> TypeParams;  // as declared: "T extends Comparable<T>"
  std::vector<Param> Params;
  std::vector<std::string> Throws;
  std::vector<AnnotationUsage> Annotations;
  BodyBox Body;
  int64_t Line = 0;
  int64_t EndLine = 0;
};

struct TypeDecl {
  std::string File;
  std::string Package;
  ast::TypeKind Kind = ast::TypeKind::Class;
  std::string Name;
  ast::Visibility Visibility = ast::Visibility::Package;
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
  /// The enclosing types' simple names joined by ".", outermost first; empty
  /// for a top-level type. Like File and Package, AddUnit sets it.
  std::string Enclosing;

  /// Package, enclosing types and the simple name, joined by "." (p.Outer.Inner),
  /// the one key by which findings, statistics and diagrams name the type:
  /// without the enclosing names every nested Builder of a project would merge.
  std::string QualifiedName() const;
};

struct Relation {
  std::string From;
  std::string To;
  ast::RelationKind Kind = ast::RelationKind::Uses;
};

/// A finding silencer written in the source: @SuppressWarnings("corvantis")
/// or "corvantis:<rule>" on a declaration, or a "// corvantis:ignore" comment.
struct Suppression {
  int64_t Line = 0;  // where it is written
  /// The lines whose findings it silences: the declaration's, or one line
  /// for a comment.
  int64_t FirstLine = 0;
  int64_t LastLine = 0;
  /// The rules as written; empty for every rule. An empty entry stands for a
  /// rule left out ("corvantis:").
  std::vector<std::string> Rules;
  std::string Text;    // the annotation string or comment, for messages
  std::string Reason;  // after " -- " in a comment
  /// Why it cannot be read, for a warning; such a one silences nothing.
  std::string Problem;
};

struct CompilationUnit {
  std::string File;
  std::string Package;
  std::vector<Import> Imports;
  std::vector<std::unique_ptr<TypeDecl>> Types;
  std::vector<Suppression> Suppressions;  // in source order
};

struct Project {
  std::vector<std::unique_ptr<CompilationUnit>> Units;
  /// Types by qualified name (direct nested types as Outer.Inner); non-owning.
  std::map<std::string, TypeDecl*> TypeIndex;
  std::vector<Relation> Relations;

  /// Appends the unit, stamps its types at every depth with the unit's file,
  /// package and their enclosing names, and indexes the top-level and direct
  /// nested ones; a later key replaces an earlier one.
  void AddUnit(std::unique_ptr<CompilationUnit> unit);
};

std::unique_ptr<Project> NewProject();

/// Stamps the unit's types at every depth with its file, package and their
/// enclosing names, which findings and keys are made of.
void StampTypes(CompilationUnit& unit);

/// The innermost type of the unit whose lines hold line; the unit's first
/// type when none does, and null when it declares none. For a finding about
/// a place in the file rather than a declaration.
const TypeDecl* TypeAt(const CompilationUnit& unit, int64_t line);

}  // namespace corvantis::ast
