// The package diagram: one node per package with the number of types it
// declares, and one edge per pair of packages whose types are related, with
// the number of those relations. A project of thousands of classes draws as
// a few hundred boxes, where the class diagram is past what Graphviz or the
// report page can lay out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/ast/model.h"

namespace corvantis::uml {

struct PackageNode {
  std::string Name;     // "" for the unnamed package
  int64_t Classes = 0;  // types declared in it, nested ones included
};

struct PackageEdge {
  size_t From = 0, To = 0;  // indexes into PackageGraph::Packages
  int64_t Relations = 0;
};

struct PackageGraph {
  std::vector<PackageNode> Packages;      // by name, the unnamed package first
  std::vector<PackageEdge> Dependencies;  // by source, then target; never from a package to itself
};

/// Relations count between two packages when both ends are types of the
/// project (targets looked up as Java scopes them); relations to library
/// types and within one package are left out.
PackageGraph BuildPackageGraph(const ast::Project& project, const std::vector<ast::Relation>& relations);

/// The graph as a Mermaid class diagram: a numbered <<package>> class per
/// package, labelled with its name and class count, and a dependency arrow
/// labelled with its count per edge.
std::string PackageMermaid(const PackageGraph& graph);

/// The graph in DOT: a tab-shaped node per package, a dashed labelled edge
/// per dependency.
std::string PackageDOT(const PackageGraph& graph);

/// The file name of one package's diagram: letters, digits, "." and "_" are
/// kept; any other character (among them "$", braces, slashes, "-", controls)
/// becomes "_", and a changed or over-long name is cut to at most 200 bytes
/// and gets "-" and a hash of the whole name, so it cannot meet a name that
/// was kept. A leading "." is changed too. "default" for the unnamed package.
std::string PackageFileName(std::string_view package, std::string_view extension);

/// How the unnamed package is shown in a diagram.
inline constexpr std::string_view kUnnamedPackage = "(default package)";

}  // namespace corvantis::uml
