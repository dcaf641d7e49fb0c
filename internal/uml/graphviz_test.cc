/*
 * Checks the DOT text that a project and its relations turn into, and how Graphviz reads that text
 * back. Text cases build a small project, derive its relations and compare the output with exact
 * strings, so even a changed space or attribute order fails them. Drawing cases hand the text to
 * the installed dot program, inspect the edges, labels or SVG that come out, and are skipped where
 * dot is absent. The last case scans a generated diagram of 100,000 relations line by line instead
 * of drawing it.
 */
#include "internal/uml/graphviz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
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

// Matches only diagrams small enough for the Ranked layout. A Spring diagram has a layout line
// right after rankdir, so its text departs from this constant there.
constexpr std::string_view kHeader =
    "digraph ClassDiagram {\n  rankdir=TB;\n  node [shape=record, fontname=\"Helvetica\", fontsize=10];\n"
    "  edge [fontname=\"Helvetica\", fontsize=8];\n\n";

// The relations are derived from the same project object that is then drawn, so both describe the
// same types.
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
  // With no relations, only "\n}\n" follows the node lines, so cutting the header and those three
  // characters leaves the nodes alone. A header that changes length shifts the cut and fails the
  // callers.
  return dot.substr(kHeader.size(), dot.size() - kHeader.size() - std::string_view("\n}\n").size());
}

TEST(Graphviz, PaymentExample) {
  ProjectBuilder b;
  testing::addPaymentUnit(b);
  EXPECT_EQ(dotOf(b), testing::readTestdata("payment_gateway.dot"));
}

// The blank line between nodes and edges is written even when both are missing, so the header's
// own empty line is followed by another.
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
  // Only the visibility part of "private static" reaches the label, as "-", and missing modifiers
  // give "~". Parameters show their types without names. Both "void" and an empty return type drop
  // the " : " part, and "\l" ends each member as a left-aligned line.
  cases.push_back({"generic texts are escaped; void and constructors show no result",
                   Type("class", "Box")
                       .field(Field("private static", "List<Order>", "items"))
                       .method(Method("public", "", "Box", {{"Map<K,V>", "m"}, {"int[]", "xs"}}))
                       .method(Method("protected", "void", "clear"))
                       .method(Method("", "Optional<Order>", "first")),
                   "  p_Box [label=\"{Box|- items : List\\<Order\\>\\l|+ Box(Map\\<K,V\\>, int[])\\l"
                   "# clear()\\l~ first() : Optional\\<Order\\>\\l}\"];\n"});
  // The identifier carries the whole path while the label keeps the last name: Deep inside Line
  // inside Order becomes p_Order_Line_Deep, labelled Deep. This keeps nested types of the same
  // name apart.
  cases.push_back({"nested types follow their enclosing type, named with its name at any depth",
                   Type("class", "Order").nested(Type("class", "Line").nested(Type("interface", "Deep"))),
                   "  p_Order [label=\"{Order||}\"];\n  p_Order_Line [label=\"{Line||}\"];\n"
                   "  p_Order_Line_Deep [label=\"{\\<\\<interface\\>\\>\\nDeep||}\"];\n"});
  for (auto& c : cases) EXPECT_EQ(nodesOf(std::move(c.type)), c.want) << c.name;
}

// A library node's line, as declared before the edges.
std::string library(const std::string& id, const std::string& name) {
  // The "\\n" is DOT's two-character line break, not a newline byte, so the declaration stays on
  // one line. Both arguments go in unescaped; callers quote the id themselves where DOT needs it.
  return "  " + id + " [label=\"«library»\\n" + name +
         "\", shape=box, style=dashed, color=gray55, fontcolor=gray35];\n";
}

// The project is empty, so each named target is drawn as a library node, in the order first
// reached. C is the target of two relations, yet gets one node and two edges. The relation to an
// empty name yields neither node nor edge.
TEST(Graphviz, Edges) {
  std::vector<ast::Relation> relations = {
      {"a.B", "C", ast::RelationKind::Extends},
      {"a.B", "I", ast::RelationKind::Implements},
      {"a.B", "D", ast::RelationKind::Association},
      {"a.B", "E", ast::RelationKind::Aggregation},
      {"a.B", "F", ast::RelationKind::Composition},
      {"a.B", "G", ast::RelationKind::Uses},
      {"a.Order.Line", "a-b.X", ast::RelationKind::Uses},
      {"a.B", "", ast::RelationKind::Implements},
      {"a.B", "C", ast::RelationKind::Uses},
  };
  ast::Project p;
  // Graphviz draws only the head of a directed edge by default, so the diamonds set as arrowtail
  // would not show without dir=both.
  EXPECT_EQ(GenerateDOT(p, relations), std::string(kHeader) + "\n" + library("C", "C") + library("I", "I") +
                                           library("D", "D") + library("E", "E") + library("F", "F") +
                                           library("G", "G") + library("a_b_X", "a-b.X") +
                                           "\n"
                                           "  a_B -> C [arrowhead=empty];\n"
                                           "  a_B -> I [arrowhead=empty, style=dashed];\n"
                                           "  a_B -> D [arrowhead=open];\n"
                                           "  a_B -> E [arrowhead=open, arrowtail=odiamond, dir=both];\n"
                                           "  a_B -> F [arrowhead=open, arrowtail=diamond, dir=both];\n"
                                           "  a_B -> G [arrowhead=open, style=dashed];\n"
                                           "  a_Order_Line -> a_b_X [arrowhead=open, style=dashed];\n"
                                           "  a_B -> C [arrowhead=open, style=dashed];\n"
                                           "}\n");
}

// A library name spelt like a project node gets a node of its own; a name
// DOT reads as a keyword is quoted and still declared.
TEST(Graphviz, LibraryNodesKeepApart) {
  // Identifiers are given out in relation order, and a taken one gets a suffix. The project's a.B
  // holds a_B, so the library type a_B becomes a_B_2, which in turn pushes the library type a_B_2
  // to a_B_2_2. Likewise x.Y comes first and takes x_Y, leaving x_Y_2 for the type spelt x_Y.
  ProjectBuilder b;
  b.unit("a", Type("class", "B")
                  .implements("x.Y")
                  .field(Field("private", "a_B", "twin"))
                  .field(Field("private", "a_B_2", "third"))
                  .field(Field("private", "Subgraph", "keyword"))
                  .field(Field("private", "x_Y", "spelt")));
  const std::string dot = dotOf(b);
  EXPECT_NE(dot.find(library("a_B_2", "a_B")), std::string::npos) << dot;
  EXPECT_NE(dot.find(library("a_B_2_2", "a_B_2")), std::string::npos) << dot;
  EXPECT_NE(dot.find(library("\"Subgraph\"", "Subgraph")), std::string::npos) << dot;
  EXPECT_NE(dot.find(library("x_Y", "x.Y")), std::string::npos) << dot;
  EXPECT_NE(dot.find(library("x_Y_2", "x_Y")), std::string::npos) << dot;
  // The edge has to use the suffixed identifier too; with the plain one it would turn into a loop
  // from a_B to itself.
  EXPECT_NE(dot.find("  a_B -> a_B_2 [arrowhead=open];"), std::string::npos) << dot;
}

// Graphviz's own reading of the text: every edge of a project with generic,
// library, nested and keyword-named types ends at a declared, labelled node,
// and a large diagram asks for the layout Graphviz finishes.
TEST(Graphviz, EveryEdgeEndsAtADeclaredNode) {
  if (!testing::haveDot()) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  testing::addRichUnits(b);
  b.unit("", Type("class", "{").implements(""));  // names recovered from broken source
  // The first pass draws the whole project as one text under an empty key; the second replaces
  // that with one text per package, so both writers face the same types.
  for (bool split : {false, true}) {
    ast::Project& p = b.get();
    // The generator below keeps a reference to this vector, so it needs a name that lives through
    // the loop body.
    const auto relations = BuildRelations(p);
    std::map<std::string, std::string> texts = {{"", GenerateDOT(p, relations)}};
    if (split) texts = GraphvizGenerator(p, relations).GenerateByPackage();
    for (const auto& [package, text] : texts) {
      const auto g = testing::drawWithDot(text, "uml_declared");
      ASSERT_TRUE(g.error.empty()) << g.error;
      for (const auto& [tail, head] : g.edges)
        EXPECT_TRUE(g.declared(tail) && g.declared(head)) << package << ": " << tail << " -> " << head;
    }
  }
}

// Only the finished identifier decides on quoting. DOT's keywords ignore case, so Node and EDGE
// are quoted, while link.Node has become link_Node and stays bare. A leading digit, an empty name
// or a character such as "$" also forces quotes, and a quote inside is then escaped.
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

// Each backslash and each quote is escaped by itself, so the two characters \" grow to four.
// Doubling the backslash in \N and \G stops Graphviz from putting in the node's or graph's name. A
// complete C1 control of two bytes gives one U+FFFD, but a cut-off sequence gives one for each
// byte: \xE2\x82 becomes two.
TEST(Graphviz, LabelTextIsEscaped) {
  struct {
    // A std::string rather than a C string, because one case holds a NUL byte that would otherwise
    // end the text early.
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
  if (!testing::haveDot()) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  b.unit("p", Type("class", "Forms")
                  .field(Field("private", "List<@Pattern(regexp = \"\\\"[a-z]+\\\"\") String>", "tags"))
                  .field(Field("private", std::string("Map<@N(\"a") + '\0' + "b\") String, X>", "nul"))
                  .field(Field("private", "List<@A(\"\\\"];evil [URL=\\\"https://x.test\\\" label=\\\"x\")T>",
                               "link"))
                  .field(Field("private", "List<@A(\"" + std::string(40000, 'w') + "\")T>", "wide")));
  const std::string dot = dotOf(b);
  EXPECT_EQ(dot.find('\0'), std::string::npos);
  // None of the field texts contains an ellipsis, so finding one shows that the writer shortened
  // the 40,000-character type.
  EXPECT_NE(dot.find("…"), std::string::npos);
  std::string path = ::testing::TempDir() + "uml_hostile.dot";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before dot opens it.
  std::ofstream(path, std::ios::binary) << dot;
  std::string cmd = "dot -Tsvg " + path + " -o " + path + ".svg 2>" + path + ".err";
  // Stops the test here on failure, since there would be no SVG worth searching; dot's own
  // messages are shown instead.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::readFile(path + ".err");
  const std::string svg = testing::readFile(path + ".svg");
  EXPECT_EQ(svg.find("https://x.test\"><"), std::string::npos);
  // Graphviz writes a link as an "<a " element and a node's name as its title, so the text has
  // stayed inside its label if neither turns up.
  EXPECT_EQ(svg.find("<a "), std::string::npos);
  EXPECT_EQ(svg.find("<title>evil</title>"), std::string::npos);
}

// An edge between two project types joins their boxes, found as Java
// scopes the name written; every other end is a «library» box.
TEST(Graphviz, EdgesBetweenProjectTypesJoinTheirBoxes) {
  if (!testing::haveDot()) GTEST_SKIP() << "Graphviz dot is not installed";
  ProjectBuilder b;
  // The field List<Line> yields two edges, one to the library type List and one to the nested
  // Order.Line. Order and Customer each nest a Builder, so the extends edge between them shows
  // that the qualified name picks the right one.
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
  // Priced and Order live in another package and are found only through the wildcard import.
  b.unit("com.shop.billing",
         Type("class", "Invoice").implements("Priced").field(Field("private", "Order", "order")))
      .imports({"com.shop.*"});
  const auto g = testing::drawWithDot(dotOf(b), "uml_joined");
  ASSERT_TRUE(g.error.empty()) << g.error;
  std::set<std::string> joined;
  for (const auto& [tail, head] : g.edges) {
    EXPECT_TRUE(g.declared(tail) && g.declared(head)) << tail << " -> " << head;
    joined.insert(tail + " -> " + head);
  }
  // Comparing whole sets also rejects edges that should not exist, while several relations between
  // the same two boxes count once.
  EXPECT_EQ(joined, (std::set<std::string>{
                        "com_shop_Order -> com_shop_BaseEntity",
                        "com_shop_Order -> com_shop_Customer",
                        "com_shop_Order -> List",
                        "com_shop_Order -> com_shop_Order_Line",
                        "com_shop_Order_Line -> com_shop_Priced",
                        "com_shop_Customer_Builder -> com_shop_Order_Builder",
                        "com_shop_BaseEntity -> java_io_Serializable",
                        "com_shop_billing_Invoice -> com_shop_Priced",
                        "com_shop_billing_Invoice -> com_shop_Order",
                    }));
  EXPECT_EQ(g.labels.at("List"), "«library»\\nList");
  EXPECT_EQ(g.labels.at("java_io_Serializable"), "«library»\\njava.io.Serializable");
}

// One package's diagram draws a type of another package it points at as a
// plain box named in full, and a library type as in the whole diagram.
TEST(Graphviz, PerPackageDeclaresEveryEnd) {
  ProjectBuilder b;
  // This unit imports nothing, so its B does not reach b.B and is drawn as a library type. Class C
  // below imports b.B and gets the plain box instead.
  b.unit("a", Type("class", "A").field(Field("private", "B", "b")).field(Field("private", "List<B>", "bs")));
  b.unit("b", Type("class", "B"));
  b.imports({"a.*"});
  b.unit("a", Type("class", "C").field(Field("private", "B", "b")));
  b.imports({"b.B"});
  // The generator only refers to the relations, and the unnamed vector lives until the end of this
  // statement. Keeping the generator in a variable and calling it later would leave that reference
  // dangling.
  auto files = GraphvizGenerator(b.get(), BuildRelations(b.get())).GenerateByPackage();
  EXPECT_EQ(files["a"], std::string(kHeader) + "  a_A [label=\"{A|- b : B\\l- bs : List\\<B\\>\\l|}\"];\n" +
                            "  a_C [label=\"{C|- b : B\\l|}\"];\n\n" + library("B", "B") +
                            library("List", "List") +
                            "  b_B [label=\"b.B\", shape=box];\n\n"
                            "  a_A -> B [arrowhead=open];\n"
                            "  a_A -> List [arrowhead=open, arrowtail=odiamond, dir=both];\n"
                            "  a_C -> b_B [arrowhead=open];\n}\n");
}

// 100,000 relations make a file of 100,000 edges, every end declared once:
// the writer looks each end up in hashed tables, whatever the project's size.
TEST(Graphviz, LargeProjectIsWrittenWhole) {
  ProjectBuilder b;
  for (int u = 0; u < 1000; ++u) {
    Type type("class", "T" + std::to_string(u));
    for (int f = 0; f < 50; ++f) {
      // Starting at u + 1 gives 50 different types and never the type itself; the remainder wraps
      // around, so T999 begins with T0.
      const std::string other = "T" + std::to_string((u + 1 + f) % 1000);
      type.decl->Fields.push_back(Field("private", other, "p" + std::to_string(f)));
      // The number u * 50 + f is used once, from Lib0 to Lib49999, so each of these fields brings
      // a library node of its own.
      type.decl->Fields.push_back(
          Field("private", "Lib" + std::to_string(u * 50 + f), "l" + std::to_string(f)));
    }
    b.unit("p" + std::to_string(u % 10), std::move(type));
    // The types are spread over ten packages, so without all ten imports a T name from another
    // package would not be found and would be drawn as a library type.
    b.imports({"p0.*", "p1.*", "p2.*", "p3.*", "p4.*", "p5.*", "p6.*", "p7.*", "p8.*", "p9.*"});
  }
  ast::Project& p = b.get();
  const auto relations = BuildRelations(p);
  // 1,000 types with 50 project fields and 50 library fields each. The total is far above
  // kMaxRankedRelations, which is why the sfdp line is expected below.
  ASSERT_EQ(relations.size(), 100000u);
  const std::string dot = GenerateDOT(p, relations);
  EXPECT_TRUE(dot.starts_with("digraph ClassDiagram {\n  rankdir=TB;\n  layout=sfdp;")) << dot.substr(0, 200);
  std::set<std::string> nodes;
  size_t edges = 0;
  std::istringstream lines(dot);
  for (std::string line; std::getline(lines, line);) {
    // Node lines must precede the edges, because an edge's ends are looked up among the names
    // collected so far.
    if (auto arrow = line.find(" -> "); arrow != std::string::npos) {
      ++edges;
      const std::string tail = line.substr(2, arrow - 2);
      // In "  p0_T0 -> p1_T1 [" the arrow is at 7, so the tail is 5 characters from 2. The head
      // starts at 11, and with " [" at 16 its length is 16 - 7 - 4 = 5.
      const std::string head = line.substr(arrow + 4, line.find(" [", arrow) - arrow - 4);
      ASSERT_TRUE(nodes.contains(tail) && nodes.contains(head)) << line;
    } else if (auto label = line.find(" [label="); label != std::string::npos) {
      ASSERT_TRUE(nodes.insert(line.substr(2, label - 2)).second) << "declared twice: " << line;
    }
  }
  EXPECT_EQ(edges, relations.size());
  EXPECT_EQ(nodes.size(), 1000u + 50000u);
}

}  // namespace
}  // namespace corvantis::uml
