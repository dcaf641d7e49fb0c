// Renders the whole project as a Graphviz DOT class diagram: one record node
// per type and one edge per relation, styled by kind. Every edge ends at a
// declared node: a type outside the project is a quieter «library» box.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "internal/ast/model.h"

namespace corvantis::uml {

class TypeResolver;

/// How Graphviz is asked to lay a diagram out.
enum class DOTLayout {
  Ranked,  // dot's layered drawing, which reads best
  Spring,  // sfdp's force-directed one, which Graphviz finishes on a large diagram
};

/// The most relations a diagram is drawn Ranked with. dot's time depends on
/// the graph as much as on its size: 1,601 relations took it 3 s, 1,373 with
/// wide boxes 30 s and 1,910 28 s, while the first 1,000 of those 1,373 took
/// 7 s (bench/dot_bench.sh, Graphviz 2.43 on 2 busy cores).
inline constexpr size_t kMaxRankedRelations = 1000;

/// The layout for a diagram of that many relations.
DOTLayout LayoutFor(size_t relations);

/// The attributes a Spring diagram adds to the graph, as the one line that
/// names the choice quotes them.
std::string SpringAttributes();

class GraphvizGenerator {
 public:
  /// Both arguments must outlive the generator.
  GraphvizGenerator(const ast::Project& project, const std::vector<ast::Relation>& relations)
      : project_(project), relations_(relations) {}

  /// The DOT text of the whole project.
  std::string Generate() const;

  /// Package name -> the DOT text of that package's types and the relations
  /// they are the source of ("" for the unnamed package). Types of other
  /// packages they point at are drawn as plain boxes named in full; a
  /// package's diagram is laid out by the size of its own relations.
  std::map<std::string, std::string> GenerateByPackage() const;

 private:
  void writeNode(std::string& out, const ast::TypeDecl& type,
                 std::unordered_set<std::string>& declared) const;
  static void writeOtherNode(std::string& out, std::string_view id, std::string_view name, bool library);
  std::string generate(const std::vector<const ast::TypeDecl*>& types,
                       const std::vector<const ast::Relation*>& relations, const TypeResolver& resolver,
                       DOTLayout layout) const;

  const ast::Project& project_;
  const std::vector<ast::Relation>& relations_;
};

GraphvizGenerator NewGraphvizGenerator(const ast::Project& project,
                                       const std::vector<ast::Relation>& relations);

/// Shorthand for NewGraphvizGenerator(project, relations).Generate().
std::string GenerateDOT(const ast::Project& project, const std::vector<ast::Relation>& relations);

/// The name with "." and "-" as "_"; quoted when DOT would not take it bare.
std::string nodeID(std::string_view name);

/// Text for a double-quoted DOT string: backslash and double quote escaped,
/// and with `record` also the record-label specials < > { } |; control bytes,
/// C1 controls and broken UTF-8 become U+FFFD.
void appendDOTText(std::string& out, std::string_view text, bool record);

/// appendDOTText of a record label's text, as a new string.
std::string escape(std::string_view text);

}  // namespace corvantis::uml
