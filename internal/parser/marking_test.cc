// The token passes that complete each method body, on real lexer and parser
// output: ParseSource runs them, as it does for every file the engine reads.

#include "internal/parser/marking.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"

namespace corvantis::parser {
namespace {

// Wraps the body text in a class and a method starting on line 2, followed by
// a second method with a variable of its own.
struct Parsed {
  std::string text;
  ParsedSource source;
  ast::MethodBody& body() { return *source.Unit->Types.at(0)->Methods.at(0).Body; }
};

std::unique_ptr<Parsed> ParseBody(const std::string& body) {
  auto p = std::make_unique<Parsed>();
  p->text = "class C {\n  void m() {\n" + body + "\n  }\n  void other() { Item spare = null; spare(); }\n}\n";
  p->source = ParseSource(p->text, "C.java");
  return p;
}

// "name:used" for each local variable of the first method.
std::vector<std::string> Marks(const std::string& body) {
  auto p = ParseBody(body);
  std::vector<std::string> out;
  for (const auto& v : p->body().LocalVars) out.push_back(v.Name + (v.Used ? ":used" : ":unused"));
  return out;
}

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
           // A namesake inside an anonymous class once took over the uses after it.
           Case{
               "String result = run(new Task() { public String get() { String result = a(); return result; } "
               "});\nreturn result;",
               {"result:used", "result:used"}},
           Case{"{ Item block = a(); }\nlog(block);", {"block:unused"}},
           Case{"log(late);\nItem late = a();", {"late:unused"}},  // a field of that name, read earlier
       }) {
    EXPECT_EQ(Marks(c.body), c.want) << c.body;
  }
}

TEST(MarkUsedVars, ToleratesMissingInput) {
  MarkUsedVars(nullptr, {});
  ast::MethodBody body;
  body.LocalVars.push_back({"name", "String", 3});
  MarkUsedVars(&body, {});
  EXPECT_FALSE(body.LocalVars[0].Used);
}

std::vector<std::string> Literals(const std::string& body) {
  auto p = ParseBody(body);
  std::vector<std::string> out;
  for (const auto& l : p->body().Literals) out.push_back(l.Text + "@" + std::to_string(l.Line));
  return out;
}

TEST(CollectLiterals, SourceTextPerOccurrence) {
  struct Case {
    const char* body;
    std::vector<std::string> want;
  };
  for (const Case& c : {
           Case{"return 42;", {"42@3"}}, Case{"return -1;", {"-1@3"}},
           Case{"f(-2.5f, - 3, x - 4, (y) - 5, a[0] -6);", {"-2.5f@3", "-3@3", "4@3", "5@3", "0@3", "6@3"}},
           Case{"int k = /* c */ -0x1FL;", {"-0x1FL@3"}},
           Case{"s = \"a\\\"b\" + 'c' + '\\n';", {"\"a\\\"b\"@3", "'c'@3", "'\\n'@3"}},
           Case{"o = null; b = true;\nb = false;", {"null@3", "true@3", "false@4"}},
           Case{"t = \"\"\"\n  text\n  \"\"\"; u = \"\";", {"\"\"@5"}},  // text blocks are left out
       }) {
    EXPECT_EQ(Literals(c.body), c.want) << c.body;
  }
}

// Generated sources put whole classes on one line; each method is marked from
// its own tokens, not from the lines it shares with its neighbours.
TEST(ParseSource, MethodsOnOneLineAreMarkedApart) {
  const int n = 10000;
  std::string text = "class Big {";
  for (int i = 0; i < n; ++i)
    text += " void f" + std::to_string(i) + "() { Item a1 = make(); f(" + std::to_string(i) + "); }";
  text += " void last() { use(a1); } }";
  ParsedSource s = ParseSource(text, "Big.java");
  const auto& methods = s.Unit->Types.at(0)->Methods;
  ASSERT_EQ(static_cast<size_t>(n + 1), methods.size());
  for (int i = 0; i < n; ++i) {
    const ast::MethodBody& b = *methods[i].Body;
    ASSERT_EQ(1u, b.LocalVars.size());
    EXPECT_FALSE(b.LocalVars[0].Used) << i;
    ASSERT_EQ(1u, b.Literals.size());
    EXPECT_EQ(std::to_string(i), b.Literals[0].Text);
  }
}

TEST(ParseSource, MarksEveryBodyAndKeepsTheCommentsApart) {
  const std::string text =
      "class Outer {  // header\n"
      "  class Inner {\n"
      "    void f() { Item a = load(); use(a); n = 7; n = 7; }\n"
      "    class Deep { void g() { Item b = load(); } }\n"
      "  }\n"
      "  void h( {\n"
      "}\n";
  ParsedSource s = ParseSource(text, "Outer.java");
  ASSERT_EQ(s.Unit->File, "Outer.java");
  EXPECT_FALSE(s.Errors.empty());  // the broken parameter list of h
  EXPECT_EQ(std::count_if(s.Tokens.begin(), s.Tokens.end(),
                          [](const lexer::Token& t) { return t.Type == lexer::TokenType::LINE_COMMENT; }),
            0);
  ASSERT_EQ(s.Comments.size(), 1u);
  EXPECT_EQ(s.Comments[0].Value(), " header");
  EXPECT_EQ(s.Tokens.back().Type, lexer::TokenType::EOF_);

  const ast::TypeDecl& inner = *s.Unit->Types.at(0)->InnerTypes.at(0);
  const ast::MethodBody& f = *inner.Methods.at(0).Body;
  ASSERT_EQ(f.LocalVars.size(), 1u);
  EXPECT_TRUE(f.LocalVars[0].Used);
  ASSERT_EQ(f.Literals.size(), 1u);  // one entry per text
  EXPECT_EQ(f.Literals[0].Text, "7");
  EXPECT_EQ(f.Literals[0].Count, 2);
  const ast::MethodBody& g = *inner.InnerTypes.at(0)->Methods.at(0).Body;
  ASSERT_EQ(g.LocalVars.size(), 1u);
  EXPECT_FALSE(g.LocalVars[0].Used);
}

}  // namespace
}  // namespace corvantis::parser
