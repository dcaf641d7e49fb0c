#include "internal/uml/mermaid.h"

#include <utf8proc.h>

#include <array>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/uml/helpers.h"
#include "internal/uml/relations.h"

namespace corvantis::uml {
namespace {

constexpr std::string_view kHead = "classDiagram\n  direction TB\n\n";

std::string_view arrowFor(ast::RelationKind kind) {
  switch (kind) {
    case ast::RelationKind::Extends:
      return " --|> ";
    case ast::RelationKind::Implements:
      return " ..|> ";
    case ast::RelationKind::Association:
      return " --> ";
    case ast::RelationKind::Aggregation:
      return " o-- ";
    case ast::RelationKind::Composition:
      return " *-- ";
    case ast::RelationKind::Uses:
      return " ..> ";
  }
  return {};
}

// Words Mermaid's class-diagram lexer takes as keywords wherever a name may
// stand, even inside backticks; "o" is the aggregation end.
constexpr std::array<std::string_view, 17> kKeywords = {
    "classDiagram", "classDef", "class", "call",  "style",  "namespace", "cssClass", "callback", "link",
    "click",        "note",     "href",  "_self", "_blank", "_parent",   "_top",     "o",
};

bool startsWithKeyword(std::string_view s) {
  for (std::string_view k : kKeywords) {
    if (s.starts_with(k) && (s.size() == k.size() || !isWordByte(s[k.size()]))) return true;
  }
  return false;
}

// ASCII word characters and letters of the Basic Multilingual Plane, the
// characters Mermaid accepts in a bare name.
bool isBareName(std::string_view s) {
  // Mermaid's "direction TB" statement is matched across a line break, so a
  // line ending in "direction" would swallow a following line that starts
  // with TB, BT, RL or LR.
  if (s.ends_with("direction")) return false;
  for (size_t i = 0; i < s.size();) {
    if (isWordByte(s[i])) {
      ++i;
      continue;
    }
    base::Rune r = base::DecodeRune(s.data() + i, s.data() + s.size());
    if (r.Len == 0 || r.CodePoint < 0x80 || r.CodePoint > 0xFFFF) return false;
    i += static_cast<size_t>(r.Len);
    auto category = utf8proc_category(static_cast<utf8proc_int32_t>(r.CodePoint));
    if (category < UTF8PROC_CATEGORY_LU || category > UTF8PROC_CATEGORY_LO) return false;
  }
  return true;
}

std::string safeName(std::string name) {
  if (name.empty() || startsWithKeyword(name)) name.insert(0, "_");
  if (isBareName(name)) return name;
  for (size_t i = 0; i < name.size(); ++i) {
    // A C1 control (U+0080 to U+009F) is no more a name's than a C0 one.
    if (name[i] == '`') {
      name[i] = '_';
    } else if (const size_t n = base::ControlLength(name, i)) {
      name.replace(i, n, "_");
    }
  }
  // "%%{...}%%" anywhere in the text is a directive to Mermaid, backticks or not.
  for (size_t at = name.find("%%"); at != std::string::npos; at = name.find("%%", at + 2)) name[at + 1] = '_';
  // These openings are still read as tokens of their own inside backticks.
  if (name.starts_with('"') || name.starts_with("<<") || name.starts_with(">>") || name.starts_with('~')) {
    name.insert(0, "_");
  }
  return "`" + name + "`";
}

// A member line ends at a newline and a brace opens or closes the class body,
// so such characters (possible only in text recovered from broken source or
// an annotation's string) are replaced. Mermaid reads "%%{...}%%" anywhere in
// the text as a directive that reconfigures the whole diagram, so "%%" is
// broken up; control bytes have no business in a label.
std::string memberLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '{') {
      line += '(';
    } else if (c == '}') {
      line += ')';
    } else if (const size_t n = base::ControlLength(text, i)) {
      line += ' ';
      i += n - 1;
    } else if (c == '%' && !line.empty() && line.back() == '%') {
      line += " %";
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

// The label word; the kind decides before the abstract flag.
std::string_view annotationLabel(const ast::TypeDecl& type) {
  if (type.Kind == ast::TypeKind::Enum) return "enumeration";
  if (type.Kind != ast::TypeKind::Class) return ToString(type.Kind);
  return type.IsAbstract ? "abstract" : "";
}

const ast::AnnotationUsage* springStereotype(const ast::TypeDecl& type) {
  static const std::set<std::string, std::less<>> kNames = {"service",   "repository", "controller",
                                                            "component", "entity",     "configuration"};
  for (const auto& a : type.Annotations) {
    if (kNames.contains(base::ToLowerASCII(a.Name))) return &a;
  }
  return nullptr;
}

// The diagram names of the type and of its nested types, which are drawn too.
void addIDs(const ast::TypeDecl& type, std::unordered_set<std::string>& ids) {
  ids.insert(mermaidID(type.Name));
  for (const auto& inner : type.InnerTypes) addIDs(*inner, ids);
}

// Top-level types grouped by package, packages in order of first appearance.
std::vector<std::pair<std::string, std::vector<const ast::TypeDecl*>>> groupByPackage(
    const ast::Project& project) {
  std::vector<std::pair<std::string, std::vector<const ast::TypeDecl*>>> groups;
  std::map<std::string, size_t> index;
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) {
      auto [it, added] = index.try_emplace(type->Package, groups.size());
      if (added) groups.push_back({type->Package, {}});
      groups[it->second].second.push_back(type.get());
    }
  }
  return groups;
}

}  // namespace

std::string mermaidID(std::string_view name) { return safeName(replaceChars(name, "-", '_')); }

std::string mermaidNS(std::string_view package) { return safeName(replaceChars(package, ".", '_')); }

std::string mermaidType(std::string_view text) { return replaceChars(text, "<>", '~'); }

std::string mermaidLabel(std::string_view text) {
  std::string label;
  label.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string_view entity;
    switch (c) {
      case '#':
        entity = "#35;";
        break;
      case '"':
        entity = "#quot;";
        break;
      case '<':
        entity = "#lt;";
        break;
      case '>':
        entity = "#gt;";
        break;
      case '{':
        entity = "#123;";
        break;
      case '}':
        entity = "#125;";
        break;
      case '%':
        // "%%{...}%%" anywhere in the text is a directive, quotes or not.
        if (!label.empty() && label.back() == '%') entity = "#37;";
        break;
      default:
        break;
    }
    if (!entity.empty()) {
      label += entity;
    } else if (const size_t n = base::ControlLength(text, i)) {
      label += ' ';
      i += n - 1;
    } else {
      label += static_cast<char>(c);
    }
  }
  return label;
}

void writeMermaidRelation(std::string& out, const ast::Relation& relation) {
  std::string_view arrow = arrowFor(relation.Kind);
  // A relation to an empty name (an unreadable supertype) has nothing to point at.
  if (arrow.empty() || relation.From.empty() || relation.To.empty()) return;
  out += "  ";
  out += mermaidID(shortName(relation.From));
  out += arrow;
  out += mermaidID(shortName(relation.To));
  out += "\n";
}

std::map<std::string, std::string> MermaidGenerator::Generate() const {
  if (!split_) return {{"classes", generateAll()}};
  return generateByPackage();
}

std::string MermaidGenerator::generateAll() const {
  std::string out(kHead);
  std::unordered_set<std::string> drawn;
  for (const auto& [package, types] : groupByPackage(project_)) {
    for (const auto* type : types) addIDs(*type, drawn);
    if (package.empty()) {
      for (const auto* type : types) writeType(out, *type, nullptr);
      continue;
    }
    out += "  namespace ";
    out += mermaidNS(package);
    out += " {\n";
    // Mermaid accepts only classes inside a namespace block, so the label
    // lines of its types follow the block.
    std::string labels;
    for (const auto* type : types) writeType(out, *type, &labels);
    out += "  }\n";
    out += labels;
    out += "\n";
  }
  std::vector<const ast::Relation*> relations;
  for (const auto& relation : relations_) relations.push_back(&relation);
  writeLibraryTypes(out, relations, TypeResolver(project_), drawn);
  for (const auto* relation : relations) writeMermaidRelation(out, *relation);
  if (stats_ != nullptr) {
    for (const auto& unit : project_.Units) {
      for (const auto& type : unit->Types) writeNoteForType(out, *type);
    }
  }
  return out;
}

std::map<std::string, std::string> MermaidGenerator::generateByPackage() const {
  const auto groups = groupByPackage(project_);
  // A relation belongs to the diagram of each package whose top-level type
  // one of its ends names; sorted out in one pass over the list.
  std::unordered_map<std::string, size_t> groupOf;
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const auto* type : groups[g].second) groupOf.emplace(type->QualifiedName(), g);
  }
  std::vector<std::vector<const ast::Relation*>> relations(groups.size());
  for (const auto& relation : relations_) {
    const auto from = groupOf.find(relation.From);
    const auto to = groupOf.find(relation.To);
    if (from != groupOf.end()) relations[from->second].push_back(&relation);
    if (to != groupOf.end() && (from == groupOf.end() || to->second != from->second))
      relations[to->second].push_back(&relation);
  }

  std::map<std::string, std::string> diagrams;
  const TypeResolver resolver(project_);
  for (size_t g = 0; g < groups.size(); ++g) {
    const auto& [package, types] = groups[g];
    std::string out(kHead);
    std::unordered_set<std::string> drawn;
    for (const auto* type : types) {
      writeType(out, *type, nullptr);
      addIDs(*type, drawn);
    }
    writeLibraryTypes(out, relations[g], resolver, drawn);
    for (const auto* relation : relations[g]) writeMermaidRelation(out, *relation);
    if (stats_ != nullptr) {
      for (const auto* type : types) writeNoteForType(out, *type);
    }
    diagrams[package.empty() ? "default" : package] = std::move(out);
  }
  return diagrams;
}

// Types outside the project that the relations reach, each as a class of its
// own marked «library», in the order first reached; Mermaid would otherwise
// draw them like the project's classes. A name a project class already has
// is that class's box in Mermaid, so it is left as it is.
void MermaidGenerator::writeLibraryTypes(std::string& out, const std::vector<const ast::Relation*>& relations,
                                         const TypeResolver& resolver,
                                         std::unordered_set<std::string>& drawn) const {
  bool any = false;
  for (const auto* relation : relations) {
    if (arrowFor(relation->Kind).empty() || relation->From.empty() || relation->To.empty()) continue;
    if (resolver.Resolve(relation->From, relation->To)) continue;
    std::string id = mermaidID(shortName(relation->To));
    if (!drawn.insert(id).second) continue;
    out += "  class ";
    out += id;
    out += "\n  <<library>> ";
    out += id;
    out += "\n";
    any = true;
  }
  if (any) out += "\n";
}

void MermaidGenerator::writeType(std::string& out, const ast::TypeDecl& type,
                                 std::string* deferredLabels) const {
  const bool inNamespace = deferredLabels != nullptr;
  const std::string_view indent = inNamespace ? "    " : "  ";
  const std::string id = mermaidID(type.Name);
  // A label statement: inside a namespace it waits for the end of the block,
  // where it stands at the top level's indentation.
  auto labelLine = [&](std::string_view label) {
    std::string& target = inNamespace ? *deferredLabels : out;
    target += "  <<";
    target += label;
    target += ">> ";
    target += id;
    target += "\n";
  };

  out += indent;
  out += "class ";
  out += id;
  const std::string_view label = annotationLabel(type);
  if (!type.Fields.empty() || !type.Methods.empty() || !type.EnumConstants.empty()) {
    out += " {\n";
    auto member = [&](const std::string& text) {
      out += indent;
      out += "  ";
      out += memberLine(text);
      out += "\n";
    };
    if (!label.empty()) member("<<" + std::string(label) + ">>");
    for (const auto& constant : type.EnumConstants) member(constant);
    for (const auto& field : type.Fields) {
      std::string line(visSymbol(field.Visibility));
      line += mermaidType(field.TypeName) + " " + field.Name;
      if (field.IsStatic) line += "$";
      member(line);
    }
    for (const auto& method : type.Methods) {
      std::string line(visSymbol(method.Visibility));
      line += method.Name + "(";
      for (size_t i = 0; i < method.Params.size(); ++i) {
        if (i > 0) line += ", ";
        line += mermaidType(method.Params[i].TypeName) + " " + method.Params[i].Name;
      }
      line += ")";
      if (!method.ReturnType.empty() && method.ReturnType != "void")
        line += " " + mermaidType(method.ReturnType);
      if (method.IsAbstract) line += "*";
      if (method.IsStatic) line += "$";
      member(line);
    }
    out += indent;
    out += "}\n";
  } else {
    out += "\n";
    if (!label.empty()) labelLine(label);
  }
  if (const auto* stereotype = springStereotype(type)) labelLine(stereotype->Name);
  out += "\n";
  for (const auto& inner : type.InnerTypes) writeType(out, *inner, deferredLabels);
}

void MermaidGenerator::writeNoteForType(std::string& out, const ast::TypeDecl& type) const {
  auto it = stats_->find(type.QualifiedName());
  if (it == stats_->end() || it->second.Violations == 0) return;
  const model::ClassStats& s = it->second;
  out += "  note for ";
  out += mermaidID(type.Name);
  out += " \"CBO=" + std::to_string(s.CBO) + " Methods=" + std::to_string(s.Methods) +
         " Fields=" + std::to_string(s.Fields) + "\\nViolations: " + std::to_string(s.Violations) + "\"\n";
}

MermaidGenerator NewMermaidGenerator(const ast::Project& project, const std::vector<ast::Relation>& relations,
                                     const std::map<std::string, model::ClassStats>& stats,
                                     bool splitPackages) {
  return MermaidGenerator(project, relations, stats, splitPackages);
}

}  // namespace corvantis::uml
