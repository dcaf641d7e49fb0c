// Renders the project as Mermaid classDiagram text: one diagram of the whole
// project with a namespace block per package, or one diagram per package.
// A type outside the project that a relation reaches is a class marked
// <<library>>.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "internal/ast/model.h"
#include "internal/model/finding.h"

namespace corvantis::uml {

class TypeResolver;

class MermaidGenerator {
 public:
  /// All arguments must outlive the generator. Classes with findings in
  /// `stats` get a note; an empty map draws no notes.
  MermaidGenerator(const ast::Project& project, const std::vector<ast::Relation>& relations,
                   const std::map<std::string, model::ClassStats>& stats, bool splitPackages)
      : project_(project), relations_(relations), stats_(&stats), split_(splitPackages) {}

  /// Without class statistics: no notes.
  MermaidGenerator(const ast::Project& project, const std::vector<ast::Relation>& relations,
                   bool splitPackages)
      : project_(project), relations_(relations), stats_(nullptr), split_(splitPackages) {}

  /// Diagram name -> text: "classes" alone, or one entry per package
  /// ("default" for types without a package) when split.
  std::map<std::string, std::string> Generate() const;

 private:
  std::string generateAll() const;
  std::map<std::string, std::string> generateByPackage() const;
  void writeType(std::string& out, const ast::TypeDecl& type, std::string* deferredLabels) const;
  void writeNoteForType(std::string& out, const ast::TypeDecl& type) const;
  void writeLibraryTypes(std::string& out, const std::vector<const ast::Relation*>& relations,
                         const TypeResolver& resolver, std::unordered_set<std::string>& drawn) const;

  const ast::Project& project_;
  const std::vector<ast::Relation>& relations_;
  const std::map<std::string, model::ClassStats>* stats_;
  bool split_;
};

MermaidGenerator NewMermaidGenerator(const ast::Project& project, const std::vector<ast::Relation>& relations,
                                     const std::map<std::string, model::ClassStats>& stats,
                                     bool splitPackages);

/// A class name as Mermaid reads it: "-" as "_"; names Mermaid would not take
/// bare (keywords, "$", brackets) are prefixed or put in backticks.
std::string mermaidID(std::string_view name);
/// The package with "." as "_", made safe like a class name.
std::string mermaidNS(std::string_view package);
/// Text for a quoted label (class P["label"]): the quote, angle brackets,
/// braces, "#" and the second "%" of "%%" as Mermaid's entity codes, so the
/// label shows the text as it is; control characters as blanks.
std::string mermaidLabel(std::string_view text);
/// Generic brackets as "~": Map<String,Long> is written Map~String,Long~.
std::string mermaidType(std::string_view text);

/// Writes "  From <arrow> To\n" for a known kind, nothing otherwise.
void writeMermaidRelation(std::string& out, const ast::Relation& relation);

}  // namespace corvantis::uml
