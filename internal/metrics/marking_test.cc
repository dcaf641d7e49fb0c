// The token passes the engine runs per method body before the checks:
// MarkUsedVars and CollectLiterals, on real lexer and parser output.

#include <gtest/gtest.h>

#include <algorithm>

#include "internal/lexer/lexer.h"
#include "internal/metrics/analyzer.h"
#include "internal/parser/parser.h"

namespace corvantis::metrics {
namespace {

// Keeps one snippet's text, its full token list and its syntax tree together, so that a token pass
// can be run on a method body with the tokens of the same source.
struct Parsed {
  std::string text;
  std::vector<lexer::Token> tokens;
  std::unique_ptr<ast::CompilationUnit> unit;
  // The method under test is the first one, m. at() throws when the parse gave no type or method,
  // so a snippet that fails to parse ends the test instead of reading out of range.
  ast::Method& method() { return unit->Types.at(0)->Methods.at(0); }
};

// Wraps the body text in a class and a method starting on line 2.
std::unique_ptr<Parsed> ParseBody(const std::string& body) {
  auto p = std::make_unique<Parsed>();
  p->text = "class C {\n  void m() {\n" + body + "\n  }\n  void other() { Item spare = null; spare(); }\n}\n";
  p->tokens = lexer::Tokenize(p->text, "C.java");
  std::vector<lexer::Token> code;
  // The parser gets the tokens without comments, while p->tokens keeps them: the passes under test
  // receive the full list and have to cope with comments between other tokens.
  std::copy_if(p->tokens.begin(), p->tokens.end(), std::back_inserter(code),
               [](const lexer::Token& t) { return !lexer::IsComment(t); });
  p->unit = parser::Parse(code, "C.java").Unit;
  return p;
}

// "name:used" for each local variable of the first method after marking.
std::vector<std::string> Marks(const std::string& body) {
  auto p = ParseBody(body);
  ast::Method& m = p->method();
  // The tokens cover the whole source, so the method's first and last line are what confine the
  // marking to its own body.
  MarkUsedVars(&*m.Body, p->tokens, m.Line, m.EndLine);
  std::vector<std::string> out;
  for (const auto& v : m.Body->LocalVars) out.push_back(v.Name + (v.Used ? ":used" : ":unused"));
  return out;
}

// Each case lists its variables in order of declaration. An assignment after the declaration
// counts as a use, but a member name after a dot, as in this.total, does not, nor does a name
// inside a comment or string. A comment between type and name must not turn the declaration itself
// into a use. Variables of the same name in separate loops are judged one by one.
TEST(MarkUsedVars, Cases) {
  struct Case {
    const char* body;
    std::vector<std::string> want;
  };
  for (const Case& c : {
           Case{"String name = load();", {"name:unused"}},
           Case{"String name = load(); log(name);", {"name:used"}},
           Case{"Foo foo = new Foo();\nfoo = null;", {"foo:used"}},
           Case{"Counter total = load();\nthis.total = 1;\norder.total = 2;", {"total:unused"}},
           Case{"Item quoted = null; // quoted\nlog(\"quoted\"); /* quoted */", {"quoted:unused"}},
           Case{"Foo /* note */ foo = x;", {"foo:unused"}},
           Case{"Foo /* note */ foo = x;\nuse(foo);", {"foo:used"}},
           // The fault this marking mends: the earlier of two same-named
           // variables was reported even when used.
           Case{"for (Item item : items) { item.check(); }\nfor (Item item : items) {\n  item.check();\n}",
                {"item:used", "item:used"}},
           Case{"for (Item item : items) { item.check(); }\nfor (Item item : items) { }",
                {"item:used", "item:unused"}},
           Case{"for (Item item : items) { }\nfor (Item item : items) { item.check(); }",
                {"item:unused", "item:used"}},
           Case{"Item spare = null;", {"spare:unused"}},  // the next method's spare is not counted
       }) {
    EXPECT_EQ(Marks(c.body), c.want) << c.body;
  }
}

// A null body must be accepted without a crash, and with no tokens to search a variable keeps its
// initial state, unused.
TEST(MarkUsedVars, ToleratesMissingInput) {
  MarkUsedVars(nullptr, {}, 1, 10);
  ast::MethodBody body;
  body.LocalVars.push_back({"name", "String", 3});
  MarkUsedVars(&body, {}, 1, 10);
  EXPECT_FALSE(body.LocalVars[0].Used);
}

// Gives "text@line" for each literal collected from the first method, in the order the pass stored
// them, so the cases check order as well as content.
std::vector<std::string> Literals(const std::string& body) {
  auto p = ParseBody(body);
  ast::Method& m = p->method();
  CollectLiterals(&*m.Body, p->tokens, m.Line, m.EndLine);
  std::vector<std::string> out;
  for (const auto& l : m.Body->Literals) out.push_back(l.Text + "@" + std::to_string(l.Line));
  return out;
}

// A minus belongs to the literal only where it is a sign: after return, an opening parenthesis, a
// comma or an equals sign, even with a space or comment around it, so "- 3" gives -3. After a name
// or a closing parenthesis or bracket it is a subtraction, so "x - 4" gives 4. Quotes and escapes
// stay as written. null, true and false are collected too, since common literals are dropped only
// later, by the check.
TEST(CollectLiterals, SourceTextPerOccurrence) {
  struct Case {
    const char* body;
    std::vector<std::string> want;
  };
  for (const Case& c : {
           Case{"return 42;", {"42@3"}},
           Case{"return -1;", {"-1@3"}},
           Case{"f(-2.5f, - 3, x - 4, (y) - 5, a[0] -6);", {"-2.5f@3", "-3@3", "4@3", "5@3", "0@3", "6@3"}},
           Case{"int k = /* c */ -0x1FL;", {"-0x1FL@3"}},
           Case{"s = \"a\\\"b\" + 'c' + '\\n';", {"\"a\\\"b\"@3", "'c'@3", "'\\n'@3"}},
           Case{"o = null; b = true;\nb = false;", {"null@3", "true@3", "false@4"}},
           Case{"t = \"\"\"\n  text\n  \"\"\"; u = \"\";", {"\"\"@5"}},  // text blocks are left out
       }) {
    EXPECT_EQ(Literals(c.body), c.want) << c.body;
  }
}

TEST(Hardcoded, FindingAndCommonLiterals) {
  config::Config c;
  c.Rules = config::Rules::None();
  c.Rules.HardcodedValues = true;
  // "host" has 4 characters, so it is reported only while the minimum literal length, left at its
  // default here, is no more than 4.
  c.Thresholds.MagicNumberThreshold = 2;
  ast::Project project;
  auto unit = std::make_unique<ast::CompilationUnit>();
  auto type = std::make_unique<ast::TypeDecl>();
  type->Name = "Client";
  type->Package = "net";
  type->File = "net/Client.java";
  ast::Method a;
  a.Name = "a";
  a.Body = ast::MethodBody{};
  a.Body->Literals = {{"\"host\"", 7}, {"0", 7}, {"\"\"", 8}, {"-1", 8}, {"1.0", 8}, {"null", 8}, {"8080", 9}};
  ast::Method b = a;
  b.Name = "b";
  b.Body->Literals = {{"8080", 12}, {"\"host\"", 13}, {"0", 13}, {"\"\"", 13}, {"-1", 14}, {"1.0", 14}, {"null", 14}};
  type->Methods = {a, b};
  unit->Types.push_back(std::move(type));
  project.Units.push_back(std::move(unit));

  Analyzer analyzer = NewAnalyzer(c);
  analyzer.Analyze(project);
  const auto& found = analyzer.Result().Violations;
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Message,
            "violates Protected Variations (GRASP): literal '\"host\"' appears 2 times (threshold: 2) — "
            "extract to constant");
  EXPECT_EQ(found[0].Line, 7);
  EXPECT_EQ(found[1].Message,
            "violates Protected Variations (GRASP): literal '8080' appears 2 times (threshold: 2) — "
            "extract to constant");
  EXPECT_EQ(found[1].Line, 9);
  for (const auto& v : found) {
    EXPECT_EQ(v.File, "net/Client.java");
    EXPECT_EQ(v.Class, "net.Client");
    EXPECT_EQ(v.Method, "");
    EXPECT_EQ(ToString(v.Type), "Protected Variations");
    EXPECT_EQ(ToString(v.Severity), "info");
    EXPECT_EQ(v.Metric, 2);
    EXPECT_EQ(v.Details, (std::map<std::string, std::string>{
                             {"grasp_remediation", "Apply Protected Variations — isolate instability "
                                                   "points behind constants or configuration"}}));
  }
}

// Of the five variables in m only spare is reported: i, _, ignored and unused are names the check
// passes over even when nothing uses them.
TEST(Unused, FindingAndIgnoredNames) {
  config::Config c;
  c.Rules = config::Rules::None();
  c.Rules.UnusedVariables = true;
  auto p = ParseBody("Item i = a; Item _ = b; Item ignored = c; Item unused = d; Item spare = e;");
  ast::Project project;
  // The wrapped source has no package declaration, so the package is set by hand to get the
  // qualified class name app.C. It has to happen before the unit is moved into the project, as
  // p->unit is empty afterwards.
  for (auto& t : p->unit->Types) t->Package = "app";
  project.Units.push_back(std::move(p->unit));
  Analyzer analyzer = NewAnalyzer(c);
  analyzer.Analyze(project);
  const auto& found = analyzer.Result().Violations;
  ASSERT_EQ(found.size(), 2u);  // nothing was marked: both spares are reported
  const Violation& v = found[0];
  EXPECT_EQ(v.Message,
            "variable 'spare' (Item) unused in method 'm' — violates Information Expert (GRASP): "
            "class acquires knowledge it does not use");
  EXPECT_EQ(v.Line, 3);
  EXPECT_EQ(v.Class, "app.C");
  EXPECT_EQ(v.Method, "m");
  EXPECT_EQ(ToString(v.Type), "Information Expert");
  EXPECT_EQ(ToString(v.Severity), "info");
  EXPECT_EQ(v.Metric, 0);
  EXPECT_EQ(v.Details, (std::map<std::string, std::string>{
                           {"grasp_remediation",
                            "Reassess responsibility assignment — remove or use acquired information"},
                           {"variable_name", "spare"},
                           {"variable_type", "Item"},
                           {"method", "m"}}));
  // The call to spare() in this method would be a use, but MarkUsedVars was not run here, so its
  // variable still counts as unused.
  EXPECT_EQ(found[1].Method, "other");
}

}  // namespace
}  // namespace corvantis::metrics
