/*
 * Checks the Mermaid class diagram text character by character, so spacing, blank lines and
 * statement order are all part of what is tested. Most tests build a small project with
 * ProjectBuilder and pass it through diagrams(), which derives the relations and runs
 * MermaidGenerator, or through bodyOf(), which draws one type without relations. Generate()
 * returns a map from diagram name to text, and the tests look up "classes" for the whole project
 * or a package name when split. mermaidID, mermaidNS and writeMermaidRelation are also called
 * directly, and larger models are compared with files from testdata.
 */
#include "internal/uml/mermaid.h"

#include <gtest/gtest.h>

#include "internal/uml/relations.h"
#include "internal/uml/test_model.h"

namespace corvantis::uml {
namespace {

using testing::Field;
using testing::Method;
using testing::ProjectBuilder;
using testing::Type;

using Stats = std::map<std::string, model::ClassStats>;

constexpr std::string_view kHead = "classDiagram\n  direction TB\n\n";

// Four neighbouring arguments share one type, so a swapped pair still compiles. stat(12, 4, 3, 2)
// is the note "CBO=12 Methods=4 Fields=3" with "Violations: 2".
model::ClassStats stat(int64_t cbo, int64_t methods, int64_t fields, int64_t violations) {
  model::ClassStats s;
  s.CBO = cbo;
  s.Methods = methods;
  s.Fields = fields;
  s.Violations = violations;
  return s;
}

// A null stats selects the constructor without statistics, which is a different case from passing
// an empty map. The generator keeps references to the project, relations and stats, so all three
// must live until Generate() returns.
std::map<std::string, std::string> diagrams(ProjectBuilder& b, bool split, const Stats* stats = nullptr) {
  ast::Project& p = b.get();
  auto relations = BuildRelations(p);
  if (stats == nullptr) return MermaidGenerator(p, relations, split).Generate();
  return MermaidGenerator(p, relations, *stats, split).Generate();
}

// The text after the diagram head for one type in the default package, no relations.
std::string bodyOf(Type type) {
  ProjectBuilder b;
  b.unit("", std::move(type));
  // With no relations, a field type such as Point brings in neither an arrow nor a <<library>>
  // class, and the result is the type's own text.
  std::vector<ast::Relation> none;
  // The map is a temporary and operator[] returns a reference into it, so the text must be copied
  // here; a reference would dangle after this statement.
  std::string text = MermaidGenerator(b.get(), none, false).Generate()["classes"];
  EXPECT_TRUE(text.starts_with(kHead));
  return text.substr(kHead.size());
}

TEST(Mermaid, PaymentExampleWholeProject) {
  ProjectBuilder b;
  testing::addPaymentUnit(b);
  auto out = diagrams(b, false);
  // A missing key would make operator[] below insert an empty text, so the count is checked first
  // and stops the test.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out["classes"], testing::readTestdata("payment_gateway.mmd"));
}

TEST(Mermaid, PaymentExamplePerPackage) {
  ProjectBuilder b;
  testing::addPaymentUnit(b);
  auto out = diagrams(b, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out["com.shop"], testing::readTestdata("payment_gateway_split.mmd"));
}

TEST(Mermaid, Types) {
  struct Case {
    const char* name;
    Type type;
    std::string want;
  };
  std::vector<Case> cases;
  cases.push_back({"an empty interface is its class line and its label line", Type("interface", "Marker"),
                   "  class Marker\n  <<interface>> Marker\n\n"});
  cases.push_back({"a plain empty class has no label", Type("class", "Plain"), "  class Plain\n\n"});
  // Public is "+", protected "#" and no modifier "~"; "*" marks abstract, "$" static, and a method
  // that is both ends in "*$". A void return type is left out, as is a constructor's empty one.
  // Each angle bracket becomes one "~", so the ">>" closing List<Map<String,Point>> is written
  // "~~".
  cases.push_back({"void, constructors, static and abstract markers",
                   Type("class", "Shape", "public abstract")
                       .field(Field("public static final", "int", "SIDES"))
                       .field(Field("protected", "List<Map<String,Point>>", "paths"))
                       .method(Method("public", "", "Shape", {{"String", "name"}, {"int[]", "xs"}}))
                       .method(Method("public", "void", "draw"))
                       .method(Method("public static abstract", "Shape", "make", {{"Map<K,V>", "m"}}))
                       .method(Method("abstract", "double", "area")),
                   "  class Shape {\n    <<abstract>>\n    +int SIDES$\n    #List~Map~String,Point~~ paths\n"
                   "    +Shape(String name, int[] xs)\n    +draw()\n    +make(Map~K,V~ m) Shape*$\n"
                   "    ~area() double*\n  }\n\n"});
  cases.push_back(
      {"an enum lists its constants before its fields",
       Type("enum", "Color").constant("RED").constant("GREEN").field(Field("private final", "int", "rgb")),
       "  class Color {\n    <<enumeration>>\n    RED\n    GREEN\n    -int rgb\n  }\n\n"});
  // Deprecated and the qualified org.x.Service give no label, repository matches in spite of its
  // lower case, and Entity comes too late because one framework label has already been found.
  cases.push_back({"framework annotations: first match by lower-cased name, written as written",
                   Type("class", "Repo")
                       .annotation("Deprecated")
                       .annotation("org.x.Service")
                       .annotation("repository")
                       .annotation("Entity"),
                   "  class Repo\n  <<repository>> Repo\n\n"});
  cases.push_back({"an annotation type with a framework label has both lines",
                   Type("annotation", "Audit").annotation("Component"),
                   "  class Audit\n  <<annotation>> Audit\n  <<Component>> Audit\n\n"});
  // Nesting is flattened in depth-first order: Order, then Line, then Deep, each as a class of its
  // own.
  cases.push_back(
      {"nested types are drawn next to their enclosing type",
       Type("class", "Order")
           .field(Field("private", "long", "id"))
           .nested(Type("record", "Line")
                       .field(Field("private final", "int", "qty"))
                       .nested(Type("interface", "Deep"))),
       "  class Order {\n    -long id\n  }\n\n  class Line {\n    <<record>>\n    -int qty\n  }\n\n"
       "  class Deep\n  <<interface>> Deep\n\n"});
  // Braces become parentheses, "%%" is split by a blank, and newlines and the escape byte become
  // blanks. Left as they are, the "}" would close the class body and the text after the newline
  // would be read as a click statement.
  cases.push_back(
      {"a directive, braces and control bytes in an annotation string stay text",
       Type("class", "Form")
           .field(Field("private", "List<@A(\"%%{init: {'theme':'dark'}}%%\")T>", "a"))
           .field(Field("private", "List<@A(\"x\n}\nclick Form href 'https://x.test'\x1b\")T>", "b")),
       "  class Form {\n    -List~@A(\"% %(init: ('theme':'dark'))% %\")T~ a\n"
       "    -List~@A(\"x ) click Form href 'https://x.test' \")T~ b\n  }\n\n"});
  for (auto& c : cases) EXPECT_EQ(bodyOf(std::move(c.type)), c.want) << c.name;
}

// The two a.b units share one namespace block even though the unit without a package lies between
// them. Labels of types in the block follow its closing brace in the order of the types, so Svc
// has its field inside and <<Service>> outside. Main gets no block.
TEST(Mermaid, NamespacesAndLabelsInWholeProject) {
  ProjectBuilder b;
  b.unit("a.b", Type("interface", "Marker").annotation("Component"),
         Type("class", "Svc")
             .annotation("Service")
             .field(Field("private", "Dao", "dao"))
             .nested(Type("enum", "Mode")));
  b.unit("", Type("class", "Main"));
  b.unit("a.b", Type("class", "Dao"));
  EXPECT_EQ(diagrams(b, false)["classes"], std::string(kHead) +
                                               "  namespace a_b {\n"
                                               "    class Marker\n\n"
                                               "    class Svc {\n      -Dao dao\n    }\n\n"
                                               "    class Mode\n\n"
                                               "    class Dao\n\n"
                                               "  }\n"
                                               "  <<interface>> Marker\n"
                                               "  <<Component>> Marker\n"
                                               "  <<Service>> Svc\n"
                                               "  <<enumeration>> Mode\n"
                                               "\n"
                                               "  class Main\n\n"
                                               "  Svc --> Dao\n");
}

// Both ends lose everything up to the last dot before being made safe, so a-b.F-G is drawn as F_G.
// The relation with an empty target writes nothing, which is why seven relations give six lines.
TEST(Mermaid, Relations) {
  std::vector<ast::Relation> relations = {
      {"a.B", "C", ast::RelationKind::Extends},         {"a.B", "x.y.I", ast::RelationKind::Implements},
      {"a.B", "D", ast::RelationKind::Association},     {"a.B", "E", ast::RelationKind::Aggregation},
      {"a-b.F-G", "F", ast::RelationKind::Composition}, {"B", "G", ast::RelationKind::Uses},
      {"a.B", "", ast::RelationKind::Implements},
  };
  std::string out;
  for (const auto& r : relations) writeMermaidRelation(out, r);
  EXPECT_EQ(out, "  B --|> C\n  B ..|> I\n  B --> D\n  B o-- E\n  F_G *-- F\n  B ..> G\n");
}

// A note needs an entry with at least one violation: Clean has an entry with none, Unseen has no
// entry, and the key p.Line gives the nested Line no note. Notes come after the classes. The "\\n"
// is a backslash and an "n" in the output, which keeps each note on one line.
TEST(Mermaid, Notes) {
  ProjectBuilder b;
  b.unit("p", Type("class", "Order").nested(Type("class", "Line")), Type("class", "Clean"),
         Type("class", "Unseen"));
  b.unit("", Type("class", "Main"));
  Stats stats = {{"p.Order", stat(12, 4, 3, 2)},
                 {"p.Clean", stat(1, 1, 1, 0)},
                 {"p.Line", stat(1, 1, 1, 5)},
                 {"Main", stat(0, 1, 0, 1)}};
  const std::string notes =
      "  note for Order \"CBO=12 Methods=4 Fields=3\\nViolations: 2\"\n"
      "  note for Main \"CBO=0 Methods=1 Fields=0\\nViolations: 1\"\n";
  std::string whole = diagrams(b, false, &stats)["classes"];
  EXPECT_TRUE(whole.ends_with("  class Main\n\n" + notes)) << whole;
  EXPECT_EQ(diagrams(b, false)["classes"].find("note"), std::string::npos);

  auto split = diagrams(b, true, &stats);
  EXPECT_TRUE(split["p"].ends_with(
      "  class Unseen\n\n  note for Order \"CBO=12 Methods=4 Fields=3\\nViolations: 2\"\n"))
      << split["p"];
  EXPECT_TRUE(split["default"].ends_with("  note for Main \"CBO=0 Methods=1 Fields=0\\nViolations: 1\"\n"));
}

// The shop diagram also shows the arrow arriving from crm.Customer, whose target is written in
// full as shop.Order. The crm diagram lacks Order --> Customer, whose target is a simple name
// found through an import. Classes of another project package are not drawn as <<library>>;
// Runnable, which the project does not declare, is.
TEST(Mermaid, PerPackageDrawsRelationsByQualifiedEnds) {
  ProjectBuilder b;
  b.unit("shop", Type("class", "Order")
                     .field(Field("private", "Customer", "c"))
                     .nested(Type("class", "Line").implements("Comparable<Line>")))
      .imports({"crm.Customer"});
  b.unit("crm", Type("class", "Customer").extends("shop.Order"));
  b.unit("", Type("class", "App").implements("Runnable"));
  auto out = diagrams(b, true);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out["shop"], std::string(kHead) +
                             "  class Order {\n    -Customer c\n  }\n\n  class Line\n\n"
                             "  Order --> Customer\n  Customer --|> Order\n");
  EXPECT_EQ(out["crm"], std::string(kHead) + "  class Customer\n\n  Customer --|> Order\n");
  EXPECT_EQ(out["default"],
            std::string(kHead) +
                "  class App\n\n  class Runnable\n  <<library>> Runnable\n\n  App ..|> Runnable\n");
}

// Keywords match by case, so note is prefixed and Note is not. A name can need both measures, as
// click$ does. Inside backticks a backtick or control character becomes "_", and the two bytes C2
// 8D are one character and give one "_". In "%%%" the second sign is replaced and the third then
// stands alone, giving "%_%".
TEST(Mermaid, NamesMermaidWouldReject) {
  struct {
    const char* name;
    const char* id;
  } cases[] = {
      {"Order", "Order"},
      {"my-type", "my_type"},
      {"Ünïcode", "Ünïcode"},
      {"日本", "日本"},
      {"Note", "Note"},
      {"note", "_note"},
      {"link", "_link"},
      {"o", "_o"},
      {"callbackX", "callbackX"},
      {"click$", "`_click$`"},
      {"int[]", "`int[]`"},
      {"Outer$Inner", "`Outer$Inner`"},
      {"Tag>", "`Tag>`"},
      {"\"s\"", "`_\"s\"`"},
      {"<<x", "`_<<x`"},
      {"a`b\nc", "`a_b_c`"},
      {"", "_"},
      {"€uro", "`€uro`"},
      {"Redirection", "`Redirection`"},
      {"@A(%%{init: {}}%%%)X", "`@A(%_{init: {}}%_%)X`"},
      {"\" A\xC2\x8D", "`_\" A_`"},
  };
  for (const auto& c : cases) EXPECT_EQ(mermaidID(c.name), c.id) << c.name;
  EXPECT_EQ(mermaidNS("com.shop"), "com_shop");
  EXPECT_EQ(mermaidNS("link"), "_link");
}

// The rich model, whole project with notes; testdata/rich.mmd is also the
// fixture the browser tests render.
TEST(Mermaid, RichProject) {
  ProjectBuilder b;
  testing::addRichUnits(b);
  // Keys are names as the source spells them, such as com.shop.note, not the identifiers mermaidID
  // makes of them.
  Stats stats = {{"com.shop.Order", stat(12, 4, 9, 3)}, {"com.shop.CardGateway", stat(2, 1, 1, 0)},
                 {"com.shop.Line", stat(1, 0, 1, 2)},   {"com.shop.Legacy$Impl", stat(2, 1, 0, 1)},
                 {"com.shop.note", stat(0, 0, 1, 1)},   {"Main", stat(0, 1, 0, 1)}};
  EXPECT_EQ(diagrams(b, false, &stats)["classes"], testing::readTestdata("rich.mmd"));
  auto split = diagrams(b, true, &stats);
  std::vector<std::string> names;
  for (const auto& [name, text] : split) names.push_back(name);
  // The map iterates in key order, so no sort is needed and "default" falls between the package
  // names. Keys are raw package names: link stays link, though mermaidNS writes it as _link. The
  // outer parentheses keep the macro from splitting its arguments at the commas in the braces.
  EXPECT_EQ(names, (std::vector<std::string>{"com.shop", "com.shop.repo", "com.shop.web", "com.shop.words",
                                             "default", "link"}));
}

}  // namespace
}  // namespace corvantis::uml
