/*
 * Turns parsed models into text for comparison with expected dumps, and feeds the parser very
 * deep, very large and broken input. Corpus cases come from the files under CORVANTIS_TESTDATA:
 * each source goes through parse() and dump(), and the result is compared as one string, so a
 * change to the dump format also changes what those files must hold. The robustness tests build
 * their inputs in code and look at the model directly.
 */
#include "internal/parser/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "internal/lexer/lexer.h"
#include "internal/parser/source.h"

namespace corvantis::parser {
namespace {

// ---- A compact, readable dump of the model: defaults are left out. ----

std::string list(const std::vector<std::string>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
  return s + "]";
}

// Each entry brings its own leading space, so the result can be appended to any line and an empty
// list adds nothing.
std::string annotations(const std::vector<ast::AnnotationUsage>& as) {
  std::string s;
  for (const auto& a : as) s += " @" + a.Name + ":" + std::to_string(a.Line);
  return s;
}

// A local's Used flag is not printed, so corpus cases cannot pin it; the test of nested lambdas
// checks it on the model.
void dumpBody(std::ostringstream& out, const std::string& ind, const ast::MethodBody& b) {
  out << ind << "body lines=" << b.Lines << "\n";
  if (!b.Statements.empty()) {
    out << ind << "  stmts:";
    for (const auto& s : b.Statements) out << " " << ToString(s.Kind) << ":" << s.Line;
    out << "\n";
  }
  if (!b.LocalVars.empty()) {
    out << ind << "  locals:";
    for (const auto& v : b.LocalVars) out << " " << v.Type << " " << v.Name << ":" << v.Line;
    out << "\n";
  }
  if (!b.ReferencedFields.empty()) out << ind << "  fields: " << list(b.ReferencedFields) << "\n";
  if (!b.TypeRefs.empty()) out << ind << "  types: " << list(b.TypeRefs) << "\n";
}

// Members come out grouped by kind, not in source order: an inner type declared before a field is
// still printed after the methods. Each nesting level indents by two more spaces.
void dumpType(std::ostringstream& out, const std::string& ind, const ast::TypeDecl& t) {
  out << ind << ToString(t.Kind) << " " << t.Name << " " << ToString(t.Visibility)
      << (t.IsStatic ? " static" : "") << (t.IsFinal ? " final" : "") << (t.IsAbstract ? " abstract" : "")
      << " :" << t.Line << "-" << t.EndLine;
  if (!t.TypeParams.empty()) out << " params " << list(t.TypeParams);
  if (!t.SuperClass.empty()) out << " extends " << t.SuperClass;
  if (!t.Interfaces.empty()) out << " implements " << list(t.Interfaces);
  out << annotations(t.Annotations) << "\n";
  std::string in = ind + "  ";
  if (!t.EnumConstants.empty()) out << in << "constants " << list(t.EnumConstants) << "\n";
  for (const auto& f : t.Fields) {
    out << in << "field " << f.TypeName << " " << f.Name << " " << ToString(f.Visibility)
        << (f.IsStatic ? " static" : "") << (f.IsFinal ? " final" : "") << (f.IsVolatile ? " volatile" : "")
        << (f.IsTransient ? " transient" : "") << " :" << f.Line << annotations(f.Annotations) << "\n";
  }
  for (const auto& m : t.Methods) {
    out << in << "method " << (m.ReturnType.empty() ? "" : m.ReturnType + " ") << m.Name << "(";
    for (size_t i = 0; i < m.Params.size(); ++i) {
      const auto& p = m.Params[i];
      // A vararg parameter prints as "String... args"; one without a name prints its type alone.
      out << (i ? ", " : "") << p.TypeName << (p.IsVararg ? "..." : "")
          << (p.Name.empty() ? "" : " " + p.Name);
    }
    out << ") " << ToString(m.Visibility) << (m.IsStatic ? " static" : "") << (m.IsFinal ? " final" : "")
        << (m.IsAbstract ? " abstract" : "") << (m.IsDefault ? " default" : "") << " :" << m.Line << "-"
        << m.EndLine;
    if (!m.Throws.empty()) out << " throws " << list(m.Throws);
    out << annotations(m.Annotations) << "\n";
    // A null Body prints nothing, while an empty one still prints its "body lines=" line, so the
    // dump tells the two apart.
    if (m.Body) dumpBody(out, in + "  ", *m.Body);
  }
  for (const auto& inner : t.InnerTypes) dumpType(out, in, *inner);
}

std::string dump(const ParsedSource& p) {
  std::ostringstream out;
  if (!p.Unit->Package.empty()) out << "package " << p.Unit->Package << "\n";
  for (const auto& i : p.Unit->Imports)
    out << "import " << i.Path << (i.IsStatic ? " static" : "") << (i.IsStar ? " star" : "") << " :" << i.Line
        << "\n";
  for (const auto& t : p.Unit->Types) dumpType(out, "", *t);
  // Messages go last and in recorded order, so a corpus case can expect both the model and the
  // errors of the same broken source.
  for (const auto& e : p.Errors) out << "error: " << e << "\n";
  return out.str();
}

// The returned tokens may view src. After a call with a temporary string, read only Unit and
// Errors, which own their text.
ParsedSource parse(const std::string& src) { return ParseSource(src, "T.java"); }

// ---- Corpus files: "=== title", Java source, "---", expected dump. ----

struct CorpusCase {
  std::string file, title, source, want;
};

std::vector<CorpusCase> readCorpus() {
  std::vector<CorpusCase> cases;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(CORVANTIS_TESTDATA))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  // Directory iteration has no specified order; sorting keeps the order of cases the same from run
  // to run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string line;
    // Starts null for each file, so lines before the first title are dropped instead of joining
    // the last case of the previous file.
    CorpusCase* c = nullptr;
    bool inWant = false;
    while (std::getline(in, line)) {
      if (line.rfind("=== ", 0) == 0) {
        cases.push_back({path.filename().string(), line.substr(4), "", ""});
        // The push_back may move the vector's elements, so the pointer is taken again after each
        // one and holds until the next title.
        c = &cases.back();
        inWant = false;
      } else if (c != nullptr && !inWant && line == "---") {
        // Only the first "---" after a title switches sides; a later one becomes part of the
        // expected dump.
        inWant = true;
      } else if (c != nullptr) {
        (inWant ? c->want : c->source) += line + "\n";
      }
    }
  }
  // Blank lines that separate cases would otherwise count as expected output: "class A\n\n\n" is
  // cut back to "class A\n".
  for (auto& c : cases)
    while (c.want.size() >= 2 && c.want.substr(c.want.size() - 2) == "\n\n") c.want.pop_back();
  return cases;
}

TEST(ParserTest, Corpus) {
  auto cases = readCorpus();
  // Without this, a directory with no cases would let the test pass having compared nothing.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) EXPECT_EQ(c.want, dump(parse(c.source))) << c.file << ": " << c.title;
}

// ---- Robustness: every input yields a unit, whatever its shape. ----

TEST(ParserTest, DeepNestingIsBounded) {
  const int n = 5000;
  std::string classes, braces, generics;
  for (int i = 0; i < n; ++i) classes += "class C" + std::to_string(i) + " {\n";
  classes += "int x;";
  for (int i = 0; i < n; ++i) classes += " }";
  auto p = parse(classes);
  // Code went unread: said once, at the first type cut short (the 257th, on line 257).
  EXPECT_EQ(std::vector<std::string>{"types nested deeper than 256 at line 257: their members are skipped"},
            p.Errors);
  // Follows the first inner type down from the outermost class, counting the levels that reached
  // the model.
  int depth = 0;
  for (const ast::TypeDecl* t = p.Unit->Types.at(0).get(); t != nullptr;
       t = t->InnerTypes.empty() ? nullptr : t->InnerTypes[0].get())
    ++depth;
  EXPECT_GE(depth, 200);  // ordinary depths are read in full
  EXPECT_LT(depth, n);

  // Each nested block counts as one statement in a flat list, hence n of them. Finding the field y
  // afterwards shows that the method's closing brace was matched correctly.
  braces = "class A { void f() { " + std::string(n, '{') + std::string(n, '}') + " } int y; }";
  p = parse(braces);
  ASSERT_EQ(1u, p.Unit->Types.size());
  EXPECT_EQ(1u, p.Unit->Types[0]->Fields.size());
  EXPECT_EQ(static_cast<size_t>(n), p.Unit->Types[0]->Methods.at(0).Body->Statements.size());

  // Past the levels a body keeps track of, the rest are counted and still close.
  const size_t deep = 70000;
  // The parentheses sit inside the innermost block and add no statements, so the count expected is
  // still deep.
  braces = "class A { void f() { " + std::string(deep, '{') + std::string(deep, '(') +
           std::string(deep, ')') + std::string(deep, '}') + " } int y; }";
  p = parse(braces);
  ASSERT_EQ(1u, p.Unit->Types.size());
  EXPECT_EQ(1u, p.Unit->Types[0]->Fields.size());
  EXPECT_EQ(deep, p.Unit->Types[0]->Methods.at(0).Body->Statements.size());

  generics = "class A { Map<";
  for (int i = 0; i < n; ++i) generics += "L<";
  // "Map<" opens one level and the loop n more, so n + 1 closers are needed: 5001 for n = 5000.
  generics += "X" + std::string(n + 1, '>') + " m; }";
  p = parse(generics);
  ASSERT_EQ(1u, p.Unit->Types[0]->Fields.size());
  EXPECT_EQ("m", p.Unit->Types[0]->Fields[0].Name);
}

// Each level runs a lambda that builds an anonymous class whose method holds a
// lambda: one stack entry per bracket and no recursion, however deep.
TEST(ParserTest, NestedAnonymousClassesAndLambdasOnOneLine) {
  const int n = 5000;
  std::string src = "class A { Item seed; void f() { ";
  for (int i = 0; i < n; ++i)
    src += "Item v" + std::to_string(i) + " = seed; run(() -> new Runnable() { public void run() { ";
  // "} });" closes the method, the anonymous class and the run( call. Each v is then read after
  // all deeper levels have closed, so it is marked used only if its scope survived them.
  for (int i = n - 1; i >= 0; --i) src += "} }); log(v" + std::to_string(i) + "); ";
  src += "} }";
  auto p = parse(src);
  EXPECT_TRUE(p.Errors.empty());
  const ast::MethodBody& body = *p.Unit->Types.at(0)->Methods.at(0).Body;
  ASSERT_EQ(static_cast<size_t>(n), body.LocalVars.size());
  EXPECT_TRUE(
      std::all_of(body.LocalVars.begin(), body.LocalVars.end(), [](const auto& v) { return v.Used; }));
  // seed is read once per level, 5000 times in all, yet is listed once.
  EXPECT_EQ(std::vector<std::string>{"seed"}, body.ReferencedFields);

  // Cut off halfway, the same nesting still ends at EOF.
  p = parse(src.substr(0, src.size() / 2));
  ASSERT_EQ(1u, p.Unit->Types.size());
  EXPECT_FALSE(p.Errors.empty());
}

TEST(ParserTest, LargeFile) {
  std::string src = "class Big {\n";
  const int n = 20000;
  for (int i = 0; i < n; ++i)
    src += "  int f" + std::to_string(i) + "(Foo a) { if (a != null) return a.g(); return 0; }\n";
  src += "}\n";
  auto p = parse(src);
  EXPECT_TRUE(p.Errors.empty());
  ASSERT_EQ(1u, p.Unit->Types.size());
  ASSERT_EQ(static_cast<size_t>(n), p.Unit->Types[0]->Methods.size());
  EXPECT_EQ(n + 1, p.Unit->Types[0]->Methods.back().Line);
  EXPECT_EQ(n + 2, p.Unit->Types[0]->EndLine);
}

TEST(ParserTest, BrokenInputStillYieldsAUnit) {
  // The input with a NUL byte is built with its length, 26, because a plain C string would end
  // after the 9 characters before it.
  const std::string inputs[] = {
      "",
      "}}}}",
      "class",
      "class A { void f(",
      "class A { int x = ",
      "class A<T extends",
      "enum E { A(",
      "record R(int",
      "@",
      "@interface",
      "import",
      "package",
      "class A { void f() { \"unterminated",
      "class A { /* unterminated",
      std::string("class A {\0\xFF\xFE void f() {} }", 26),
      "class A { public }",
      "class A { void f(Foo this, Bar b) {} }",
      "interface I { int x() default }",
      "@interface A { String v(@interface B { }",  // once looped for ever in the parameter list
  };
  // Messages are not checked, since some of these inputs, such as the receiver parameter "Foo
  // this", are legal Java.
  for (const auto& src : inputs) {
    auto p = parse(src);
    ASSERT_NE(nullptr, p.Unit) << src;
    EXPECT_EQ("T.java", p.Unit->File);
  }
  // A token list without the closing EOF is tolerated too.
  std::vector<lexer::Token> noEOF = lexer::Tokenize("class A { int x; }");
  // ParseSource does its own tokenizing, so the shortened list has to go to Parse directly.
  noEOF.pop_back();
  auto p = Parse(noEOF, "T.java");
  ASSERT_EQ(1u, p.Unit->Types.size());
  EXPECT_EQ(1u, p.Unit->Types[0]->Fields.size());
}

}  // namespace
}  // namespace corvantis::parser
