#include "internal/uml/graphviz.h"

#include <algorithm>
#include <array>

#include "internal/base/strings.h"
#include "internal/uml/helpers.h"
#include "internal/uml/relations.h"

namespace corvantis::uml {
namespace {

constexpr std::string_view kHeader =
    "digraph ClassDiagram {\n"
    "  rankdir=TB;\n"
    "  node [shape=record, fontname=\"Helvetica\", fontsize=10];\n"
    "  edge [fontname=\"Helvetica\", fontsize=8];\n"
    "\n";

std::string_view edgeAttributes(ast::RelationKind kind) {
  switch (kind) {
    case ast::RelationKind::Extends:
      return " [arrowhead=empty];\n";
    case ast::RelationKind::Implements:
      return " [arrowhead=empty, style=dashed];\n";
    case ast::RelationKind::Association:
      return " [arrowhead=open];\n";
    case ast::RelationKind::Aggregation:
      return " [arrowhead=open, arrowtail=odiamond, dir=both];\n";
    case ast::RelationKind::Composition:
      return " [arrowhead=open, arrowtail=diamond, dir=both];\n";
    case ast::RelationKind::Uses:
      return " [arrowhead=open, style=dashed];\n";
  }
  return {};
}

// The record label's first line; the kind decides before the abstract flag.
std::string_view kindWord(const ast::TypeDecl& type) {
  if (type.Kind != ast::TypeKind::Class) return ToString(type.Kind);
  return type.IsAbstract ? "abstract" : "";
}

// A bare DOT ID is a letter or "_" (or any byte of a multi-byte character)
// followed by those and digits, and none of the language's keywords.
bool isBareID(std::string_view id) {
  if (id.empty() || (id[0] >= '0' && id[0] <= '9')) return false;
  for (unsigned char c : id) {
    if (!isWordByte(c) && c < 0x80) return false;
  }
  static constexpr std::array<std::string_view, 6> kKeywords = {"node",    "edge",     "graph",
                                                                "digraph", "subgraph", "strict"};
  return std::find(kKeywords.begin(), kKeywords.end(), base::ToLowerASCII(id)) == kKeywords.end();
}

}  // namespace

std::string nodeID(std::string_view name) {
  std::string id = replaceChars(name, ".-", '_');
  if (isBareID(id)) return id;
  // Names such as int[], Outer$Inner or Node are kept whole inside quotes.
  std::string quoted = "\"";
  for (char c : id) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A double quote would end the label's string, so it is escaped as well.
    if (c == '<' || c == '>' || c == '{' || c == '}' || c == '|' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string GraphvizGenerator::Generate() const {
  std::string out(kHeader);
  for (const auto& unit : project_.Units) {
    for (const auto& type : unit->Types) writeNode(out, *type);
  }
  out += "\n";
  const TypeResolver resolver(project_);
  for (const auto& relation : relations_) writeEdge(out, relation, resolver);
  out += "}\n";
  return out;
}

void GraphvizGenerator::writeNode(std::string& out, const ast::TypeDecl& type) const {
  out += "  ";
  out += nodeID(type.QualifiedName());
  out += " [label=\"{";
  if (std::string_view word = kindWord(type); !word.empty()) {
    out += "\\<\\<";
    out += word;
    out += "\\>\\>\\n";
  }
  // Escaping the name changes nothing for a Java identifier, but keeps the
  // record well-formed for names recovered from broken source.
  out += escape(type.Name);
  out += "|";
  for (const auto& field : type.Fields) {
    out += visSymbol(field.Visibility);
    out += " ";
    out += escape(field.Name);
    out += " : ";
    out += escape(field.TypeName);
    out += "\\l";
  }
  out += "|";
  for (const auto& method : type.Methods) {
    out += visSymbol(method.Visibility);
    out += " ";
    out += escape(method.Name);
    out += "(";
    for (size_t i = 0; i < method.Params.size(); ++i) {
      if (i > 0) out += ", ";
      out += escape(method.Params[i].TypeName);
    }
    out += ")";
    if (!method.ReturnType.empty() && method.ReturnType != "void") {
      out += " : ";
      out += escape(method.ReturnType);
    }
    out += "\\l";
  }
  out += "}\"];\n";
  for (const auto& inner : type.InnerTypes) writeNode(out, *inner);
}

void GraphvizGenerator::writeEdge(std::string& out, const ast::Relation& relation,
                                  const TypeResolver& resolver) const {
  std::string_view attributes = edgeAttributes(relation.Kind);
  // A relation to an empty name (an unreadable supertype) has nothing to point at.
  if (attributes.empty() || relation.From.empty() || relation.To.empty()) return;
  out += "  ";
  out += nodeID(relation.From);
  out += " -> ";
  // Targets are kept as written; pointing at the bare name would give Graphviz
  // a second, empty box beside the declared one.
  const std::optional<std::string> target = resolver.Resolve(relation.From, relation.To);
  out += nodeID(target ? *target : relation.To);
  out += attributes;
}

GraphvizGenerator NewGraphvizGenerator(const ast::Project& project,
                                       const std::vector<ast::Relation>& relations) {
  return GraphvizGenerator(project, relations);
}

std::string GenerateDOT(const ast::Project& project, const std::vector<ast::Relation>& relations) {
  return GraphvizGenerator(project, relations).Generate();
}

}  // namespace corvantis::uml
