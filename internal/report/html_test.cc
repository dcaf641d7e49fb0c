#include "internal/report/html.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <kainjow/mustache.hpp>

namespace corvantis::report {
namespace {

model::Violation finding(std::string file, int64_t line, std::string cls, std::string_view type,
                         std::string message, std::string_view severity) {
  model::Violation v;
  v.File = std::move(file);
  v.Line = line;
  v.Class = std::move(cls);
  v.Type = model::ParseViolationType(type).value();
  v.Message = std::move(message);
  v.Severity = model::ParseSeverity(severity).value();
  v.Metric = 1;
  return v;
}

model::ClassStats stats(std::string name, std::string file, int64_t violations) {
  return {std::move(name), std::move(file), "", 3, 2, 1, 0.5, 40, violations};
}

std::string render(const model::AnalysisResult& r, std::string_view diagram = "") {
  auto page = RenderHTML(r, diagram);
  EXPECT_TRUE(page.has_value()) << page.error().message;
  return page.value_or("");
}

// Position of needle in page, failing the test when it is missing.
size_t at(const std::string& page, std::string_view needle) {
  size_t pos = page.find(needle);
  EXPECT_NE(pos, std::string::npos) << "missing: " << needle;
  return pos;
}

struct PageCase {
  std::string name;
  model::AnalysisResult result;
  std::string diagram;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

model::AnalysisResult withFindings(std::vector<model::Violation> v) {
  model::AnalysisResult r;
  r.Violations = std::move(v);
  return r;
}

TEST(HTML, Sections) {
  model::AnalysisResult classesOnly;
  classesOnly.ClassStats["a.Clean"] = stats("Clean", "a/Clean.java", 0);
  model::AnalysisResult reviewed;
  reviewed.AI.Validated = true;
  reviewed.AI.Model = "Anthropic Claude (claude-x)";
  reviewed.AI.PatternSuggestions.push_back(
      {"Strategy", "Swap the pricing rules", "OrderService", "The branches vary by customer"});

  std::vector<PageCase> cases = {
      {"empty analysis: header and three zero cards only",
       {},
       "",
       {"<html lang=\"en\" class=\"dark\">", "<meta charset=\"utf-8\">", "Content-Security-Policy",
        "<title>Corvantis – GRASP Analysis Report</title>", "rel=\"icon\"", "<button id=\"themeBtn\"",
        ">☀ Light</button>", "GRASP Analysis Report</h1>",
        "Code quality analysis and design pattern compliance",
        "Total Violations</div><div class=\"stat-value primary\">0</div>",
        "Classes Analyzed</div><div class=\"stat-value\">0</div>",
        "Files with Issues</div><div class=\"stat-value\">0</div>", "GRASP-driven static analysis for Java",
        "target=\"_blank\"", "DM+Sans", "JetBrains+Mono"},
       {"GRASP Pattern Violations", "violTable", "classTable", "AI Design Pattern Suggestions",
        "UML Class Diagram", "AI Validated", "<script src="}},
      {"empty analysis with a diagram keeps the diagram section",
       {},
       "classDiagram\n  Animal <|-- Dog\n  Shop *-- Order",
       {"UML Class Diagram",
        "<pre class=\"mermaid\">classDiagram\n  Animal &lt;|-- Dog\n  Shop *-- Order</pre>", "mermaid@11.",
        "integrity=\"sha384-", "crossorigin=\"anonymous\""},
       {"violTable", "classTable"}},
      {"classes without findings still get the class table",
       classesOnly,
       "",
       {"Class Statistics", "id=\"classFilter\"", "placeholder=\"Search classes…\"",
        "<table id=\"classTable\"", "<th scope=\"col\">Class</th><th scope=\"col\">File</th>",
        ">Methods</th>", ">Fields</th>", ">CBO</th>", ">Violations</th>",
        "title=\"a.Clean\">Clean</td><td class=\"mono file\" title=\"a/Clean.java\"><div "
        "class=\"path\"><span "
        "class=\"path-dir\"><span dir=\"ltr\">a/</span></span><span class=\"path-base\">Clean.java</span>",
        "Classes Analyzed</div><div class=\"stat-value\">1</div>"},
       {"violTable", "GRASP Pattern Violations"}},
      {"severities map to their badge style",
       withFindings({finding("A.java", 1, "A", "Controller", "m", "critical"),
                     finding("A.java", 2, "A", "Controller", "m", "warning"),
                     finding("A.java", 3, "A", "Controller", "m", "info")}),
       "",
       {"<span class=\"badge critical\">CRITICAL</span>", "<span class=\"badge warning\">WARNING</span>",
        "<span class=\"badge info\">INFO</span>", "All Violations", "id=\"violFilter\"",
        "placeholder=\"Search violations…\"",
        "<th scope=\"col\">Severity</th><th scope=\"col\">File</th><th scope=\"col\" "
        "class=\"num\">Line</th><th scope=\"col\">Violated GRASP Pattern</th><th "
        "scope=\"col\">Message</th>",
        "Files with Issues</div><div class=\"stat-value\">1</div>"},
       {}},
      {"an AI review shows its badge, note and suggestion cards",
       reviewed,
       "",
       {"AI Validated — Anthropic Claude (claude-x)",
        "Issues shown are AI-confirmed violations only. False positives may still appear in the report.",
        "AI Design Pattern Suggestions", "<h3>Strategy</h3>", "<strong>Applies to: </strong>OrderService",
        "<p>Swap the pricing rules</p>", "<hr>", "<em>The branches vary by customer</em>", "content: \"✦\"",
        "content: \"◆\""},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string page = render(c.result, c.diagram);
    for (const auto& s : c.present) EXPECT_NE(page.find(s), std::string::npos) << "missing: " << s;
    for (const auto& s : c.absent) EXPECT_EQ(page.find(s), std::string::npos) << "unexpected: " << s;
  }
}

// Analysed source must reach the reader as text: nothing it holds may become
// markup, an attribute, script, or a template tag.
TEST(HTML, EscapesEveryValue) {
  model::AnalysisResult r = withFindings(
      {finding("src/\"><img src=x onerror=alert(1)>.java", 7, "p.Repo", "Low Coupling",
               "Field cache is a Map<String, List<Foo>> & more", "warning"),
       finding("B.java", 1, "B", "Controller",
               "</td><script>alert('t')</script> {{TotalViolations}} {{{UMLContent}}}", "warning")});
  r.ClassStats["p.Repo\" onmouseover=\"x"] = stats("Repo<T>", "R.java", 1);
  r.AI.Validated = true;
  r.AI.Model = "<b>model</b>";
  r.AI.PatternSuggestions.push_back({"<i>P</i>", "d & e", "A<B>", "'quoted'"});
  std::string page =
      render(r, "classDiagram\n  class Box~T~\n  Base <|-- Box : \"</pre><script>x()</script>\"");

  for (std::string_view s :
       {"Map&lt;String, List&lt;Foo&gt;&gt; &amp; more",
        "src/&quot;&gt;&lt;img src=x onerror=alert(1)&gt;.java",
        "&lt;/td&gt;&lt;script&gt;alert(&apos;t&apos;)&lt;/script&gt;",
        "{{TotalViolations}} {{{UMLContent}}}",
        "title=\"p.Repo&quot; onmouseover=&quot;x\">Repo&lt;T&gt;</td>",
        "AI Validated — &lt;b&gt;model&lt;/b&gt;", "<h3>&lt;i&gt;P&lt;/i&gt;</h3>",
        "Base &lt;|-- Box : &quot;&lt;/pre&gt;&lt;script&gt;x()&lt;/script&gt;&quot;</pre>"}) {
    EXPECT_NE(page.find(s), std::string::npos) << "missing: " << s;
  }
  for (std::string_view s : {"<img", "<script>alert", "<script>x()", "<b>model", "<i>P", "Map<String"}) {
    EXPECT_EQ(page.find(s), std::string::npos) << "unescaped: " << s;
  }
}

// The tables and the diagram are filled in outside the template library, in
// place of marks in the template; every byte must come out as the library's
// own escaping gives it elsewhere, and a value that spells a mark stays text.
TEST(HTML, LargePartsEscapeAsTheTemplateLibrary) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  model::AnalysisResult r =
      withFindings({finding(every, 1, "A", "Controller", every, "info"),
                    finding("B.java", 2, "B", "Controller", "<!-- class rows -->", "info")});
  r.ClassStats[every] = stats(every, "A.java", 1);
  r.AI.Validated = true;
  r.AI.Model = "<!-- violation rows -->";
  std::string page = render(r, every + "<!-- class diagram -->");
  std::string escaped = kainjow::mustache::html_escape(every);
  at(page, "<td class=\"msg\">" + escaped + "</td>");
  at(page, "<td class=\"mono file\" title=\"" + escaped + "\">");
  at(page, "<td class=\"name\" title=\"" + escaped + "\">" + escaped + "</td>");
  at(page, "<pre class=\"mermaid\">" + escaped + "&lt;!-- class diagram --&gt;</pre>");
  at(page, "<td class=\"msg\">&lt;!-- class rows --&gt;</td>");
  at(page, "AI Validated — &lt;!-- violation rows --&gt;</span>");
  EXPECT_EQ(page.find("<!--"), std::string::npos);
}

TEST(HTML, Orders) {
  model::AnalysisResult r = withFindings({
      finding("Shop.java", 3, "Shop", "High Cohesion", "first finding", "warning"),
      finding("Cart.java", 9, "Cart", "Low Coupling", "second finding", "critical"),
      finding("Cart.java", 12, "Cart", "Low Coupling", "third finding", "info"),
  });
  r.ClassStats["a.Alpha"] = stats("Alpha", "Alpha.java", 0);
  r.ClassStats["b.Cart"] = stats("Cart", "Cart.java", 2);
  r.ClassStats["c.Shop"] = stats("Shop", "Shop.java", 1);
  std::string page = render(r);

  // Types by count, highest first.
  EXPECT_LT(at(page, "<td class=\"strong\">Low Coupling</td>"),
            at(page, "<td class=\"strong\">High Cohesion</td>"));
  // Findings in the result's order.
  EXPECT_LT(at(page, "first finding"), at(page, "second finding"));
  EXPECT_LT(at(page, "second finding"), at(page, "third finding"));
  // Classes by findings, those without any last, shown by simple name.
  EXPECT_LT(at(page, "title=\"b.Cart\">Cart</td>"), at(page, "title=\"c.Shop\">Shop</td>"));
  EXPECT_LT(at(page, "title=\"c.Shop\">Shop</td>"), at(page, "title=\"a.Alpha\">Alpha</td>"));
  at(page, "Total Violations</div><div class=\"stat-value primary\">3</div>");
  at(page, "Files with Issues</div><div class=\"stat-value\">2</div>");
  at(page,
     "<td class=\"mono file\" title=\"Cart.java\"><div class=\"path\"><span class=\"path-dir\"><span "
     "dir=\"ltr\"></span></span><span class=\"path-base\">Cart.java</span></div></td><td class=\"num mono "
     "line\">12</td>");
}

TEST(HTML, WritesIntoNewDirectory) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "html_write" / "a" / "b";
  std::filesystem::remove_all(dir.parent_path().parent_path());
  ::umask(022);
  ASSERT_TRUE(WriteHTML(dir.string(), {}, "classDiagram"));
  std::ifstream in(dir / "report.html");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), render({}, "classDiagram"));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "report.html").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST(HTML, FailsWhenTheDirectoryCannotBeMade) {
  auto file = std::filesystem::path(::testing::TempDir()) / "html_blocker";
  std::ofstream(file) << "x";
  auto status = WriteHTML((file / "out").string(), {}, "");
  EXPECT_FALSE(status.has_value());
}

}  // namespace
}  // namespace corvantis::report
