#include "internal/uml/graphviz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "internal/uml/relations.h"
#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

using testing::Field;
using testing::Method;
using testing::ProjectBuilder;
using testing::Type;

constexpr std::string_view kHeader =
    "digraph ClassDiagram {\n  rankdir=TB;\n  node [shape=record, fontname=\"Helvetica\", fontsize=10];\n"
    "  edge [fontname=\"Helvetica\", fontsize=8];\n\n";

std::string dotOf(ProjectBuilder& b) {
  ast::Project& p = b.get();
  return GenerateDOT(p, BuildRelations(p));
}

// The node lines of one type (and its nested types), without header and edges.
std::string nodesOf(Type type, const std::string& package = "p") {
  ProjectBuilder b;
  b.unit(package, std::move(type));
  std::vector<ast::Relation> none;
  std::string dot = GenerateDOT(b.get(), none);
  return dot.substr(kHeader.size(), dot.size() - kHeader.size() - std::string_view("\n}\n").size());
}

TEST(Graphviz, PaymentExample) {
  ProjectBuilder b;
  testing::addPaymentUnit(b);
  EXPECT_EQ(dotOf(b), testing::readTestdata("payment_gateway.dot"));
}

TEST(Graphviz, EmptyProject) {
  ast::Project p;
  EXPECT_EQ(GenerateDOT(p, {}), std::string(kHeader) + "\n}\n");
}

TEST(Graphviz, Nodes) {
  struct Case {
    const char* name;
    Type type;
    std::string want;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"no members gives two empty sections", Type("class", "Empty"), "  p_Empty [label=\"{Empty||}\"];\n"});
  cases.push_back({"an enum is labelled enum; constants are not listed",
                   Type("enum", "Color").constant("RED"),
                   "  p_Color [label=\"{\\<\\<enum\\>\\>\\nColor||}\"];\n"});
  cases.push_back({"abstract class, record and annotation labels", Type("class", "Base", "abstract"),
                   "  p_Base [label=\"{\\<\\<abstract\\>\\>\\nBase||}\"];\n"});
  cases.push_back({"record", Type("record", "Pt"), "  p_Pt [label=\"{\\<\\<record\\>\\>\\nPt||}\"];\n"});
  cases.push_back(
      {"annotation", Type("annotation", "Tag"), "  p_Tag [label=\"{\\<\\<annotation\\>\\>\\nTag||}\"];\n"});
  cases.push_back({"generic texts are escaped; void and constructors show no result",
                   Type("class", "Box")
                       .field(Field("private static", "List<Order>", "items"))
                       .method(Method("public", "", "Box", {{"Map<K,V>", "m"}, {"int[]", "xs"}}))
                       .method(Method("protected", "void", "clear"))
                       .method(Method("", "Optional<Order>", "first")),
                   "  p_Box [label=\"{Box|- items : List\\<Order\\>\\l|+ Box(Map\\<K,V\\>, int[])\\l"
                   "# clear()\\l~ first() : Optional\\<Order\\>\\l}\"];\n"});
  cases.push_back({"nested types follow their enclosing type, named with its name at any depth",
                   Type("class", "Order").nested(Type("class", "Line").nested(Type("interface", "Deep"))),
                   "  p_Order [label=\"{Order||}\"];\n  p_Order_Line [label=\"{Line||}\"];\n"
                   "  p_Order_Line_Deep [label=\"{\\<\\<interface\\>\\>\\nDeep||}\"];\n"});
  for (auto& c : cases) EXPECT_EQ(nodesOf(std::move(c.type)), c.want) << c.name;
}

TEST(Graphviz, Edges) {
  std::vector<ast::Relation> relations = {
      {"a.B", "C", ast::RelationKind::Extends},           {"a.B", "I", ast::RelationKind::Implements},
      {"a.B", "D", ast::RelationKind::Association},       {"a.B", "E", ast::RelationKind::Aggregation},
      {"a.B", "F", ast::RelationKind::Composition},       {"a.B", "G", ast::RelationKind::Uses},
      {"a.Order.Line", "a-b.X", ast::RelationKind::Uses}, {"a.B", "", ast::RelationKind::Implements},
  };
  ast::Project p;
  EXPECT_EQ(GenerateDOT(p, relations), std::string(kHeader) +
                                           "\n"
                                           "  a_B -> C [arrowhead=empty];\n"
                                           "  a_B -> I [arrowhead=empty, style=dashed];\n"
                                           "  a_B -> D [arrowhead=open];\n"
                                           "  a_B -> E [arrowhead=open, arrowtail=odiamond, dir=both];\n"
                                           "  a_B -> F [arrowhead=open, arrowtail=diamond, dir=both];\n"
                                           "  a_B -> G [arrowhead=open, style=dashed];\n"
                                           "  a_Order_Line -> a_b_X [arrowhead=open, style=dashed];\n"
                                           "}\n");
}

TEST(Graphviz, NodeIDsThatDotWouldReject) {
  struct {
    const char* name;
    const char* id;
  } cases[] = {
      {"com.shop.Order", "com_shop_Order"},
      {"my-app.Ünï", "my_app_Ünï"},
      {"_x1", "_x1"},
      {"int[]", "\"int[]\""},
      {"Outer$Inner", "\"Outer$Inner\""},
      {"Node", "\"Node\""},
      {"link.Node", "link_Node"},
      {"EDGE", "\"EDGE\""},
      {"Order>", "\"Order>\""},
      {"@P(r=\"x\")S", "\"@P(r=\\\"x\\\")S\""},
      {"", "\"\""},
      {"1a", "\"1a\""},
  };
  for (const auto& c : cases) EXPECT_EQ(nodeID(c.name), c.id) << c.name;
}

TEST(Graphviz, LabelTextIsEscaped) {
  struct {
    std::string text;
    std::string want;
  } cases[] = {
      {"List<@P(r = \"\\\"[a-z]+\\\"\")String>", "List\\<@P(r = \\\"\\\\\\\"[a-z]+\\\\\\\"\\\")String\\>"},
      {"a{b}|c", "a\\{b\\}\\|c"},
      {"\\N \\G", "\\\\N \\\\G"},
      {std::string("nul") + '\0' + "bell\a esc\x1b del\x7f", "nul\uFFFDbell\uFFFD esc\uFFFD del\uFFFD"},
      {"c1 \xC2\x9B and nbsp \xC2\xA0", "c1 \uFFFD and nbsp \xC2\xA0"},
      {"broken \xE2\x82 utf8 \xFF", "broken \uFFFD\uFFFD utf8 \uFFFD"},
      {"Ünï ✓", "Ünï ✓"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape(c.text), c.want) << c.text;
}

// What an attacker puts in an annotation string must neither break dot nor
// add anything to the drawing: a quote and backslash run, a NUL byte, a node
// with a link, and a line long enough to break Graphviz.
TEST(Graphviz, HostileTextsRenderAsText) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  b.unit("p", Type("class", "Forms")
                  .field(Field("private", "List<@Pattern(regexp = \"\\\"[a-z]+\\\"\") String>", "tags"))
                  .field(Field("private", std::string("Map<@N(\"a") + '\0' + "b\") String, X>", "nul"))
                  .field(Field("private", "List<@A(\"\\\"];evil [URL=\\\"https://x.test\\\" label=\\\"x\")T>",
                               "link"))
                  .field(Field("private", "List<@A(\"" + std::string(40000, 'w') + "\")T>", "wide")));
  const std::string dot = dotOf(b);
  EXPECT_EQ(dot.find('\0'), std::string::npos);
  EXPECT_NE(dot.find("…"), std::string::npos);
  std::string path = ::testing::TempDir() + "uml_hostile.dot";
  std::ofstream(path, std::ios::binary) << dot;
  std::string cmd = "dot -Tsvg " + path + " -o " + path + ".svg 2>" + path + ".err";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");
  const std::string svg = testing::readFile(path + ".svg");
  EXPECT_EQ(svg.find("https://x.test\"><"), std::string::npos);
  EXPECT_EQ(svg.find("<a "), std::string::npos);
  EXPECT_EQ(svg.find("<title>evil</title>"), std::string::npos);
}

// Graphviz itself is the judge of the syntax: a rich project must render.
TEST(Graphviz, RichProjectRendersWithDot) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  testing::addRichUnits(b);
  b.unit("", Type("class", "{").implements(""));  // names recovered from broken source
  std::string path = ::testing::TempDir() + "uml_rich.dot";
  std::ofstream(path, std::ios::binary) << dotOf(b);
  std::string cmd = "dot -Tsvg " + path + " -o " + path + ".svg 2>" + path + ".err";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");
}

// Graphviz makes a box of its own for every name an edge mentions that no
// node declared; an edge between two project types must join their boxes.
TEST(Graphviz, EdgesBetweenProjectTypesJoinTheirBoxes) {
  if (std::system("command -v dot >/dev/null 2>&1") != 0) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  b.unit("com.shop",
         Type("class", "Order")
             .extends("BaseEntity")
             .field(Field("private final", "Customer", "customer"))
             .field(Field("private", "List<Line>", "lines"))
             .nested(Type("class", "Line", "static").implements("Priced"))
             .nested(Type("class", "Builder", "static")),
         Type("class", "Customer").nested(Type("class", "Builder", "static").extends("Order.Builder")),
         Type("class", "BaseEntity", "public abstract").implements("java.io.Serializable"),
         Type("interface", "Priced"));
  b.unit("com.shop.billing",
         Type("class", "Invoice").implements("Priced").field(Field("private", "Order", "order")))
      .imports({"com.shop.*"});
  std::string path = ::testing::TempDir() + "uml_joined.dot";
  std::ofstream(path, std::ios::binary) << dotOf(b);
  std::string cmd = "dot -Tjson0 " + path + " -o " + path + ".json 2>" + path + ".err";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");

  auto graph = nlohmann::json::parse(testing::readFile(path + ".json"));
  std::vector<std::pair<std::string, bool>> nodes;  // by _gvid: name, declared with a label
  for (const auto& node : graph.at("objects"))
    nodes.emplace_back(node.at("name").get<std::string>(), node.value("label", "\\N") != "\\N");
  std::set<std::string> bare;
  for (const auto& [name, labelled] : nodes)
    if (!labelled) bare.insert(name);
  std::set<std::string> joined;
  for (const auto& edge : graph.at("edges")) {
    const auto& tail = nodes.at(edge.at("tail").get<size_t>());
    const auto& head = nodes.at(edge.at("head").get<size_t>());
    if (tail.second && head.second) joined.insert(tail.first + " -> " + head.first);
  }
  EXPECT_EQ(joined, (std::set<std::string>{
                        "com_shop_Order -> com_shop_BaseEntity",
                        "com_shop_Order -> com_shop_Customer",
                        "com_shop_Order -> com_shop_Order_Line",
                        "com_shop_Order_Line -> com_shop_Priced",
                        "com_shop_Customer_Builder -> com_shop_Order_Builder",
                        "com_shop_billing_Invoice -> com_shop_Priced",
                        "com_shop_billing_Invoice -> com_shop_Order",
                    }));
  EXPECT_EQ(bare, (std::set<std::string>{"List", "java_io_Serializable"}));  // outside the project
}

}  // namespace
}  // namespace corvantis::uml
