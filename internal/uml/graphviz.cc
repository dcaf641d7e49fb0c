#include "internal/uml/graphviz.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"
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

// Past kMaxRankedRelations dot's layering runs from half a minute to many
// (6,449 relations took 114 s; java.base's 17,803 did not finish in 120 s,
// nor with its network-simplex and crossing limits cut). sfdp places
// java.base in about 20 s: prism removes the overlaps it leaves, straight
// edges spare the spline router (curved ones alone took 110 s on 1,910
// relations), and edges drawn first pass under the boxes. Measured with
// Graphviz 2.43 on 2 cores by bench/dot_bench.sh.
constexpr std::pair<std::string_view, std::string_view> kSpringAttributes[] = {
    {"layout", "sfdp"}, {"overlap", "prism"}, {"splines", "false"}, {"outputorder", "edgesfirst"}};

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

// Graphviz fails on a label run of some 16 KB, and a box that wide says
// nothing anyway: a line longer than this many code points is cut.
constexpr size_t kMaxLabelLine = 200;

// One line of a label, a record's unless said otherwise: escaped, and cut
// with an ellipsis when long.
void appendLabelLine(std::string& out, std::string_view line, bool record = true) {
  size_t runes = 0, cut = 0;
  for (; cut < line.size(); ++cut) {
    if (base::IsContinuationByte(static_cast<unsigned char>(line[cut]))) continue;
    if (++runes > kMaxLabelLine) break;
  }
  appendDOTText(out, line.substr(0, cut), record);
  if (cut < line.size()) out += "…";
}

// A type the project does not declare is drawn, quieter than the project's
// own, so that every edge ends at a box that says what it is.
constexpr std::string_view kLibraryNode = "shape=box, style=dashed, color=gray55, fontcolor=gray35";
// A project type of another package, in a one-package diagram.
constexpr std::string_view kForeignNode = "shape=box";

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

constexpr std::string_view kReplacement = "\uFFFD";

}  // namespace

DOTLayout LayoutFor(size_t relations) {
  return relations > kMaxRankedRelations ? DOTLayout::Spring : DOTLayout::Ranked;
}

std::string SpringAttributes() {
  std::string out;
  for (const auto& [key, value] : kSpringAttributes)
    out += fmt::format("{}{}={}", out.empty() ? "" : ", ", key, value);
  return out;
}

std::string nodeID(std::string_view name) {
  // Graphviz refuses a quoted string of 16 KB; a type text from broken or
  // hostile source can be that long. The hash keeps the cut names apart.
  constexpr size_t kMaxID = 200;
  std::string id = base::CutWithHash(replaceChars(name, ".-", '_'), kMaxID);
  if (isBareID(id)) return id;
  // Names such as int[], Outer$Inner or Node are kept whole inside quotes.
  std::string quoted = "\"";
  appendDOTText(quoted, id, false);
  quoted += '"';
  return quoted;
}

void appendDOTText(std::string& out, std::string_view text, bool record) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // Graphviz reads UTF-8; a broken sequence or a C1 control becomes U+FFFD.
      const size_t n = base::RuneLength(text, i);
      const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
      if (n == 0 || c1) {
        out += kReplacement;
        i += n == 0 ? 1 : n;
      } else {
        out.append(text, i, n);
        i += n;
      }
      continue;
    }
    ++i;
    if (c < 0x20 || c == 0x7F) {
      // A NUL ends Graphviz's input; other controls have no business in a box.
      out += kReplacement;
      continue;
    }
    // A backslash would start an escape of Graphviz's own (\N, \G, \l);
    // a double quote would end the string.
    const bool special =
        c == '\\' || c == '"' || (record && (c == '<' || c == '>' || c == '{' || c == '}' || c == '|'));
    if (special) out += '\\';
    out += static_cast<char>(c);
  }
}

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendDOTText(out, text, true);
  return out;
}

std::string GraphvizGenerator::Generate() const {
  std::vector<const ast::TypeDecl*> types;
  for (const auto& unit : project_.Units) {
    for (const auto& type : unit->Types) types.push_back(type.get());
  }
  std::vector<const ast::Relation*> relations;
  for (const auto& relation : relations_) relations.push_back(&relation);
  return generate(types, relations, TypeResolver(project_), LayoutFor(relations.size()));
}

std::map<std::string, std::string> GraphvizGenerator::GenerateByPackage() const {
  std::map<std::string, std::vector<const ast::TypeDecl*>> types;
  std::map<std::string, std::string, std::less<>>
      packageOf;  // relation sources: top-level and direct nested types
  for (const auto& unit : project_.Units) {
    for (const auto& type : unit->Types) {
      types[type->Package].push_back(type.get());
      packageOf.emplace(type->QualifiedName(), type->Package);
      for (const auto& inner : type->InnerTypes) packageOf.emplace(inner->QualifiedName(), type->Package);
    }
  }
  std::map<std::string, std::vector<const ast::Relation*>> relations;
  for (const auto& relation : relations_) {
    if (auto it = packageOf.find(relation.From); it != packageOf.end())
      relations[it->second].push_back(&relation);
  }
  const TypeResolver resolver(project_);
  std::map<std::string, std::string> diagrams;
  for (const auto& [package, members] : types) {
    const auto& own = relations[package];
    diagrams[package] = generate(members, own, resolver, LayoutFor(own.size()));
  }
  return diagrams;
}

std::string GraphvizGenerator::generate(const std::vector<const ast::TypeDecl*>& types,
                                        const std::vector<const ast::Relation*>& relations,
                                        const TypeResolver& resolver, DOTLayout layout) const {
  std::string out(kHeader);
  if (layout == DOTLayout::Spring) {
    std::string graph;
    for (const auto& [key, value] : kSpringAttributes) graph += fmt::format("\n  {}={};", key, value);
    out.insert(out.find("\n  node"), graph);
  }
  std::unordered_set<std::string> declared;
  for (const auto* type : types) writeNode(out, *type, declared);

  // Each edge's far end is a type of this diagram, a project type drawn
  // elsewhere, or a library type; the last two are declared here once each,
  // in the order the edges first reach them, so no edge ends at a bare name.
  std::string others;
  std::unordered_map<std::string, std::string> otherIDs;  // by qualified name or name as written
  std::string edges;
  for (const auto* relation : relations) {
    std::string_view attributes = edgeAttributes(relation->Kind);
    // A relation to an empty name (an unreadable supertype) has nothing to point at.
    if (attributes.empty() || relation->From.empty() || relation->To.empty()) continue;
    const std::optional<std::string> target = resolver.Resolve(relation->From, relation->To);
    std::string id = nodeID(target ? *target : relation->To);
    if (!target || !declared.contains(id)) {
      const std::string& name = target ? *target : relation->To;
      auto [it, fresh] = otherIDs.try_emplace(name);
      if (fresh) {
        // A library name can be spelt like a project type's node (a type
        // named com_shop_Order); it gets a name of its own.
        for (int n = 2; declared.contains(id); ++n) id = nodeID(fmt::format("{}-{}", name, n));
        declared.insert(id);
        it->second = id;
        writeOtherNode(others, id, name, !target);
      }
      id = it->second;
    }
    edges += "  ";
    edges += nodeID(relation->From);
    edges += " -> ";
    edges += id;
    edges += attributes;
  }
  if (!others.empty()) {
    out += "\n";
    out += others;
  }
  out += "\n";
  out += edges;
  out += "}\n";
  return out;
}

void GraphvizGenerator::writeOtherNode(std::string& out, std::string_view id, std::string_view name,
                                       bool library) {
  out += "  ";
  out += id;
  out += " [label=\"";
  if (library) out += "«library»\\n";
  appendLabelLine(out, name, false);
  out += "\", ";
  out += library ? kLibraryNode : kForeignNode;
  out += "];\n";
}

void GraphvizGenerator::writeNode(std::string& out, const ast::TypeDecl& type,
                                  std::unordered_set<std::string>& declared) const {
  std::string id = nodeID(type.QualifiedName());
  out += "  ";
  out += id;
  declared.insert(std::move(id));
  out += " [label=\"{";
  if (std::string_view word = kindWord(type); !word.empty()) {
    out += "\\<\\<";
    out += word;
    out += "\\>\\>\\n";
  }
  // Escaping the name changes nothing for a Java identifier, but keeps the
  // record well-formed for names recovered from broken source.
  appendLabelLine(out, type.Name);
  out += "|";
  std::string line;
  for (const auto& field : type.Fields) {
    line.assign(visSymbol(field.Visibility));
    line += " ";
    line += field.Name;
    line += " : ";
    line += field.TypeName;
    appendLabelLine(out, line);
    out += "\\l";
  }
  out += "|";
  for (const auto& method : type.Methods) {
    line.assign(visSymbol(method.Visibility));
    line += " ";
    line += method.Name;
    line += "(";
    for (size_t i = 0; i < method.Params.size(); ++i) {
      if (i > 0) line += ", ";
      line += method.Params[i].TypeName;
    }
    line += ")";
    if (!method.ReturnType.empty() && method.ReturnType != "void") {
      line += " : ";
      line += method.ReturnType;
    }
    appendLabelLine(out, line);
    out += "\\l";
  }
  out += "}\"];\n";
  for (const auto& inner : type.InnerTypes) writeNode(out, *inner, declared);
}

GraphvizGenerator NewGraphvizGenerator(const ast::Project& project,
                                       const std::vector<ast::Relation>& relations) {
  return GraphvizGenerator(project, relations);
}

std::string GenerateDOT(const ast::Project& project, const std::vector<ast::Relation>& relations) {
  return GraphvizGenerator(project, relations).Generate();
}

}  // namespace corvantis::uml
