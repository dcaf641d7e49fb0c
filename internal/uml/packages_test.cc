#include "internal/uml/packages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "internal/uml/relations.h"
#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

using testing::Field;
using testing::Method;
using testing::ProjectBuilder;
using testing::Type;

// Three packages and the unnamed one. Counted: Invoice's three relations to
// com.shop (an import, a field, a parameter), Order.Line's supertype in util
// (from a nested type), Main's supertype, com.shop.Customer written in full. Not
// counted: relations inside com.shop, to List and String, to a name the
// project does not declare.
void addShop(ProjectBuilder& b) {
  b.unit("com.shop",
         Type("class", "Order")
             .field(Field("private final", "Customer", "customer"))
             .field(Field("private", "List<Line>", "lines"))
             .field(Field("private", "Unknown", "unknown"))
             .nested(Type("class", "Line", "static").extends("util.Base")),
         Type("class", "Customer").method(Method("public", "Order", "latest", {{"String", "id"}})),
         Type("interface", "Priced"));
  b.unit("com.shop.billing", Type("class", "Invoice")
                                 .implements("Priced")
                                 .field(Field("private", "Order", "order"))
                                 .method(Method("public", "void", "bill", {{"Customer", "c"}})))
      .imports({"com.shop.*"});
  b.unit("util", Type("class", "Base", "public abstract"));
  b.unit("", Type("class", "Main").extends("com.shop.Customer"));
}

TEST(Packages, ShopExample) {
  ProjectBuilder b;
  addShop(b);
  const auto graph = BuildPackageGraph(b.get(), BuildRelations(b.get()));
  EXPECT_EQ(PackageMermaid(graph), testing::readTestdata("packages.mmd"));
  EXPECT_EQ(PackageDOT(graph), testing::readTestdata("packages.dot"));
}

TEST(Packages, OrderDoesNotDependOnTheInput) {
  ProjectBuilder forward, backward;
  addShop(forward);
  addShop(backward);
  auto& units = backward.get().Units;
  std::reverse(units.begin(), units.end());
  auto relations = BuildRelations(backward.get());
  std::reverse(relations.begin(), relations.end());
  const auto a = BuildPackageGraph(forward.get(), BuildRelations(forward.get()));
  const auto b = BuildPackageGraph(backward.get(), relations);
  EXPECT_EQ(PackageMermaid(a), PackageMermaid(b));
  EXPECT_EQ(PackageDOT(a), PackageDOT(b));
}

TEST(Packages, EmptyProject) {
  ast::Project p;
  const auto graph = BuildPackageGraph(p, {});
  EXPECT_EQ(PackageMermaid(graph), "classDiagram\n  direction TB\n\n");
  EXPECT_EQ(PackageDOT(graph).find("->"), std::string::npos);
}

// Package names recovered from broken or template sources: each must stay
// one node whose name is text, in both formats.
const std::vector<std::string> kHostile = {
    "${package}",
    "a`b",
    "%%{init: {\"securityLevel\": \"loose\"}}%%",
    "x\ny",
    "q\"];evil [URL=\"https://x.test\" label=\"x",
    "q\"#lt;\"]",
    "back\\slash",
    "a.b",
    "a_b",
    std::string(3000, 'w'),
};

TEST(Packages, HostileNamesStayNames) {
  ProjectBuilder b;
  for (const auto& name : kHostile) b.unit(name, Type("class", "A"));
  const auto graph = BuildPackageGraph(b.get(), {});
  ASSERT_EQ(graph.Packages.size(), kHostile.size());

  const std::string mmd = PackageMermaid(graph);
  // Each a numbered class whose label holds no quote of its own to end it.
  static const std::regex kClass(R"(  class P\d+\["[^"\n]*"\] \{)");
  size_t classes = 0;
  std::istringstream lines(mmd);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  class ")) {
      EXPECT_TRUE(std::regex_match(line, kClass)) << line;
      ++classes;
    }
    EXPECT_EQ(line.find("%%{"), std::string::npos) << line;
  }
  EXPECT_EQ(classes, kHostile.size()) << mmd;
  EXPECT_NE(mmd.find("[\"q#quot;#35;lt;#quot;]\"]"), std::string::npos) << "text shown as written";

  const std::string dot = PackageDOT(graph);
  EXPECT_EQ(dot.find("q\"]"), std::string::npos);  // the quote stays escaped
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  const std::string path = ::testing::TempDir() + "uml_packages.dot";
  std::ofstream(path, std::ios::binary) << dot;
  const std::string cmd = "dot -Tsvg " + path + " -o " + path + ".svg 2>" + path + ".err";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");
  const std::string svg = testing::readFile(path + ".svg");
  EXPECT_EQ(svg.find("<a "), std::string::npos);
  EXPECT_NE(svg.find("${package}"), std::string::npos);
}

TEST(Packages, FileNames) {
  const std::string hashed = "-[0-9a-f]{8}";
  struct Case {
    std::string package;
    std::string want;  // a pattern
  } cases[] = {
      {"com.shop.order", "com\\.shop\\.order\\.mmd"},
      {"", "default\\.mmd"},
      {"caf\xC3\xA9", "caf\xC3\xA9\\.mmd"},  // a letter past ASCII is kept
      {"$", "_" + hashed + "\\.mmd"},
      {"${package}", "__package_" + hashed + "\\.mmd"},
      {"a/b\\c", "a_b_c" + hashed + "\\.mmd"},
      {"..", "_\\." + hashed + "\\.mmd"},
      {".hidden", "_hidden" + hashed + "\\.mmd"},
      {"tab\tnew\nline\x7F", "tab_new_line_" + hashed + "\\.mmd"},
      {"x\xE2\x80\xAEy", "x_y" + hashed + "\\.mmd"},  // a bidirectional override is no letter
      {"bad\xFF", "bad_" + hashed + "\\.mmd"},
      {"a-b", "a_b" + hashed + "\\.mmd"},
      {std::string(300, 'p'), std::string(200, 'p') + hashed + "\\.mmd"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::regex_match(PackageFileName(c.package, ".mmd"), std::regex(c.want)))
        << c.package << " -> " << PackageFileName(c.package, ".mmd");
  }
  // Names alike up to the changed characters or the cut stay apart.
  std::set<std::string> names;
  for (const std::string p : {"a_b", "a-b", "a$b", "a{b", "a/b", "a\\b"})
    names.insert(PackageFileName(p, ".dot"));
  names.insert(PackageFileName(std::string(300, 'p') + "1", ".dot"));
  names.insert(PackageFileName(std::string(300, 'p') + "2", ".dot"));
  EXPECT_EQ(names.size(), 8u);
}

}  // namespace
}  // namespace corvantis::uml
