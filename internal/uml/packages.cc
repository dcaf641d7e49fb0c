#include "internal/uml/packages.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <fmt/format.h>
#include <utf8proc.h>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/helpers.h"
#include "internal/uml/mermaid.h"
#include "internal/uml/relations.h"

namespace corvantis::uml {
namespace {

// Relation sources name nested types through their enclosing types
// (p.Outer.Inner), as QualifiedName does, so every depth is indexed.
void indexTypes(const ast::TypeDecl& type, std::unordered_map<std::string, std::string>& packageOf,
                std::map<std::string, int64_t>& classes) {
  packageOf.emplace(type.QualifiedName(), type.Package);
  ++classes[type.Package];
  for (const auto& inner : type.InnerTypes) indexTypes(*inner, packageOf, classes);
}

// A name from broken or hostile source can be any length; Graphviz refuses a
// label of some 16 KB.
std::string displayName(const PackageNode& node) {
  constexpr size_t kMaxName = 200;
  return node.Name.empty() ? std::string(kUnnamedPackage) : base::CutWithHash(node.Name, kMaxName);
}

std::string classCount(int64_t n) { return base::Itoa(n) + (n == 1 ? " class" : " classes"); }

// A letter or digit past ASCII; bidirectional and other format controls,
// separators and symbols are not, so a name cannot look other than it is.
bool isNameRune(char32_t rune) {
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(rune));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_NO;
}

uint32_t fnv1a(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

}  // namespace

std::string PackageFileName(std::string_view package, std::string_view extension) {
  if (package.empty()) return "default" + std::string(extension);
  // Most file systems take 255 bytes a name; room is left for the hash and the extension.
  constexpr size_t kMaxStem = 200;
  std::string stem;
  stem.reserve(package.size());
  bool changed = false;
  for (size_t i = 0; i < package.size();) {
    const auto c = static_cast<unsigned char>(package[i]);
    if (c < 0x80) {
      const bool keep = isWordByte(c) || (c == '.' && i > 0);
      stem += keep ? static_cast<char>(c) : '_';
      changed |= !keep;
      ++i;
      continue;
    }
    const base::Rune r = base::DecodeRune(package.data() + i, package.data() + package.size());
    const size_t n = r.Len == 0 ? 1 : static_cast<size_t>(r.Len);
    if (r.Len > 0 && isNameRune(r.CodePoint)) {
      stem.append(package, i, n);
    } else {
      stem += '_';
      changed = true;
    }
    i += n;
  }
  if (!changed && stem.size() <= kMaxStem) return stem + std::string(extension);
  size_t cut = std::min(stem.size(), kMaxStem);
  while (cut > 0 && base::IsContinuationByte(static_cast<unsigned char>(stem[cut]))) --cut;
  return fmt::format("{}-{:08x}{}", std::string_view(stem).substr(0, cut), fnv1a(package), extension);
}

PackageGraph BuildPackageGraph(const ast::Project& project, const std::vector<ast::Relation>& relations) {
  std::unordered_map<std::string, std::string> packageOf;
  std::map<std::string, int64_t> classes;  // ordered: the unnamed package, "", sorts first
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) indexTypes(*type, packageOf, classes);
  }
  PackageGraph graph;
  std::unordered_map<std::string_view, size_t> index;
  for (const auto& [name, count] : classes) {
    index.emplace(name, graph.Packages.size());
    graph.Packages.push_back({name, count});
  }
  const TypeResolver resolver(project);
  std::map<std::pair<size_t, size_t>, int64_t> counts;
  for (const auto& relation : relations) {
    auto from = packageOf.find(relation.From);
    if (from == packageOf.end()) continue;
    const std::optional<std::string> target = resolver.Resolve(relation.From, relation.To);
    if (!target) continue;
    auto to = packageOf.find(*target);
    if (to == packageOf.end() || to->second == from->second) continue;
    ++counts[{index.at(from->second), index.at(to->second)}];
  }
  for (const auto& [ends, n] : counts) graph.Dependencies.push_back({ends.first, ends.second, n});
  return graph;
}

std::string PackageMermaid(const PackageGraph& graph) {
  // Packages are numbered and named in a label: a large project's diagram
  // repeats both names on each of a thousand edges, and with the names as
  // identifiers it ran past the length Mermaid draws. The numbers also keep
  // two names apart that escaping would make one.
  std::string out = "classDiagram\n  direction TB\n\n";
  for (size_t i = 0; i < graph.Packages.size(); ++i) {
    out += "  class P";
    base::AppendInt(out, static_cast<int64_t>(i));
    out += "[\"";
    out += mermaidLabel(displayName(graph.Packages[i]));
    out += "\"] {\n    <<package>>\n    ";
    out += classCount(graph.Packages[i].Classes);
    out += "\n  }\n";
  }
  if (!graph.Dependencies.empty()) out += "\n";
  for (const auto& edge : graph.Dependencies) {
    out += "  P";
    base::AppendInt(out, static_cast<int64_t>(edge.From));
    out += " ..> P";
    base::AppendInt(out, static_cast<int64_t>(edge.To));
    out += " : ";
    base::AppendInt(out, edge.Relations);
    out += "\n";
  }
  return out;
}

std::string PackageDOT(const PackageGraph& graph) {
  std::string out =
      "digraph PackageDiagram {\n"
      "  rankdir=TB;\n"
      "  nslimit=4;\n"
      "  mclimit=0.5;\n"
      "  node [shape=tab, fontname=\"Helvetica\", fontsize=10];\n"
      "  edge [fontname=\"Helvetica\", fontsize=8, style=dashed, arrowhead=open];\n"
      "\n";
  // Nodes are numbered: a package name is only ever label text, escaped as
  // the class diagram escapes its labels, and two names cannot share a node.
  // The counts are external labels and the layout passes are bounded: with
  // plain edge labels, which dot lays out as nodes of their own, the 1,114
  // edges of the JDK's java.base took 757 s; like this, 8 s.
  for (size_t i = 0; i < graph.Packages.size(); ++i) {
    out += "  p";
    base::AppendInt(out, static_cast<int64_t>(i));
    out += " [label=\"";
    appendDOTText(out, displayName(graph.Packages[i]), false);
    out += "\\n";
    out += classCount(graph.Packages[i].Classes);
    out += "\"];\n";
  }
  out += "\n";
  for (const auto& edge : graph.Dependencies) {
    out += "  p";
    base::AppendInt(out, static_cast<int64_t>(edge.From));
    out += " -> p";
    base::AppendInt(out, static_cast<int64_t>(edge.To));
    out += " [xlabel=\"";
    base::AppendInt(out, edge.Relations);
    out += "\"];\n";
  }
  out += "}\n";
  return out;
}

}  // namespace corvantis::uml
