// Parsed Java fixtures: relations checked against the "relation:" comments
// beside the code, and the diagrams of the same project rendered by Graphviz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"
#include "internal/uml/graphviz.h"
#include "internal/uml/relations.h"
#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

namespace fs = std::filesystem;

struct Fixture {
  ast::Project project;
  std::string expected;  // one "From | To | Kind" line per relation: comment
};

Fixture loadFixture() {
  Fixture f;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(std::string(CORVANTIS_TESTDATA) + "/fixture"))
    files.push_back(e.path());
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
  for (const auto& path : files) {  // Order.java first, then Main.java and Box.java
    const std::string file = path.string();
    std::string text = lexer::DecodeUTF8(testing::readFile(file));
    auto out = parser::ParseSource(text, file);
    EXPECT_TRUE(out.Errors.empty()) << path << ": " << (out.Errors.empty() ? "" : out.Errors.front());
    f.project.AddUnit(std::move(out.Unit));
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (auto at = line.find("// relation: "); at != std::string::npos)
        f.expected += line.substr(at + 13) + "\n";
    }
  }
  return f;
}

TEST(Fixture, RelationsMatchTheComments) {
  Fixture f = loadFixture();
  std::string got;
  for (const auto& r : BuildRelations(f.project))
    got += r.From + " | " + r.To + " | " + std::string(ToString(r.Kind)) + "\n";
  EXPECT_EQ(got, f.expected);
}

// Graphviz reads every edge as joining two declared, labelled nodes: the
// project's own boxes and «library» ones. No node stands for a type parameter
// (Item is one inside Box, beside the class Item), and keyword names draw.
TEST(Fixture, DotJoinsDeclaredNodesOnly) {
  if (!testing::haveDot()) GTEST_SKIP() << "Graphviz dot is not installed";
  Fixture f = loadFixture();
  const auto g = testing::drawWithDot(GenerateDOT(f.project, BuildRelations(f.project)), "uml_fixture");
  ASSERT_TRUE(g.error.empty()) << g.error;
  std::set<std::string> fromBox;
  for (const auto& [tail, head] : g.edges) {
    EXPECT_TRUE(g.declared(tail) && g.declared(head)) << tail << " -> " << head;
    if (tail.starts_with("com_shop_Box")) fromBox.insert(tail + " -> " + head);
  }
  EXPECT_EQ(fromBox,
            (std::set<std::string>{"com_shop_Box -> Iterable", "com_shop_Box -> List", "com_shop_Box -> Map",
                                   "com_shop_Box -> com_shop_Order", "com_shop_Box -> Function",
                                   "com_shop_Box -> Optional", "com_shop_Box_Cell -> ArrayList",
                                   "com_shop_Box_Cell -> Comparable"}));
  for (const char* node : {"com_shop_node", "com_shop_Edge", "com_shop_Subgraph", "com_shop_STRICT",
                           "com_shop_digraph", "com_shop_graph", "com_shop_end", "com_shop_style"})
    EXPECT_TRUE(g.declared(node)) << node;
  EXPECT_EQ(g.labels.at("note"), "«library»\\nnote");
  for (const char* param : {"Item", "K", "R", "C"}) EXPECT_FALSE(g.labels.contains(param)) << param;
}

}  // namespace
}  // namespace corvantis::uml
