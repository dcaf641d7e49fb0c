#include "internal/report/html.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <kainjow/mustache.hpp>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include "internal/model/rules.h"
#include "internal/report/diagram_script.h"
#include "internal/report/mermaid.h"
#include "internal/report/report_script.h"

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

std::string render(const model::AnalysisResult& r, std::string_view diagram = "", HTMLOptions options = {}) {
  auto page = RenderHTML(r, diagram, options);
  EXPECT_TRUE(page.has_value()) << page.error().message;
  return page.value_or("");
}

// Position of needle in page, failing the test when it is missing.
size_t at(const std::string& page, std::string_view needle) {
  size_t pos = page.find(needle);
  EXPECT_NE(pos, std::string::npos) << "missing: " << needle;
  return pos;
}

constexpr std::string_view kDataOpen = "<template id=\"reportData\">";

// The data block's text, as the browser's HTML parser ends it: at the first
// "</template" after it opens, whatever the findings held.
std::string dataBlock(const std::string& page) {
  size_t open = at(page, kDataOpen);
  if (open == std::string::npos) return "";
  size_t from = open + kDataOpen.size();
  std::string lower = page.substr(from);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return page.substr(from, lower.find("</template"));
}

// The text a packed block holds: its base64 decoded, then inflated.
std::string unpack(std::string_view block) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : block) {
    if (c == '=') break;
    const size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) {
      ADD_FAILURE() << "not base64: " << static_cast<int>(static_cast<unsigned char>(c));
      return "";
    }
    bits = bits << 6 | static_cast<uint32_t>(value);
    if ((count += 6) >= 8) bytes += static_cast<char>(bits >> (count -= 8));
  }
  z_stream stream{};
  EXPECT_EQ(inflateInit(&stream), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  int rc = Z_OK;
  while (rc == Z_OK) {
    char chunk[1 << 16];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = inflate(&stream, Z_NO_FLUSH);
    text.append(chunk, sizeof chunk - stream.avail_out);
  }
  EXPECT_EQ(rc, Z_STREAM_END) << "the block ends before its deflate stream does";
  EXPECT_EQ(stream.avail_in, 0u) << "bytes after the deflate stream";
  inflateEnd(&stream);
  return text;
}

// The findings and classes in the block, with every text looked up: a finding
// as {severity, file, line, type, rule, message, class, method, metric,
// {detail: value}}, a class as {name, qualified name, file, methods, fields,
// CBO, findings}.
struct Data {
  std::vector<nlohmann::json> findings;
  std::vector<nlohmann::json> classes;
};

Data decode(const std::string& page) {
  nlohmann::json block = nlohmann::json::parse(unpack(dataBlock(page)));
  auto& strings = block["strings"];
  for (auto& entry : strings) {
    if (entry.is_array())
      entry = strings[entry[0].get<size_t>()].get<std::string>() + entry[1].get<std::string>();
  }
  auto text = [&](const nlohmann::json& x) { return x.is_number() ? strings[x.get<size_t>()] : x; };
  Data data;
  for (const auto& f : block["findings"]) {
    nlohmann::json details = nlohmann::json::object();
    for (size_t k = 0; k + 1 < f[9].size(); k += 2)
      details[text(f[9][k]).get<std::string>()] = text(f[9][k + 1]);
    data.findings.push_back({model::Label(static_cast<model::Severity>(f[0].get<int>())), text(f[1]), f[2],
                             block["types"][f[3].get<size_t>()], block["rules"][f[4].get<size_t>()][0], f[5],
                             text(f[6]), text(f[7]), f[8], details});
  }
  for (const auto& c : block["classes"]) {
    data.classes.push_back({c[0], text(c[1]), text(c[2]), c[3], c[4], c[5], c[6]});
  }
  return data;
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
       {"GRASP Pattern Violations", "<table id=\"violTable\"", "<table id=\"classTable\"",
        "AI Design Pattern Suggestions", "UML Class Diagram", "AI Validated", "<script src="}},
      {"empty analysis with a diagram keeps the diagram section",
       {},
       "classDiagram\n  Animal <|-- Dog\n  Shop *-- Order",
       {"UML Class Diagram",
        "<pre class=\"mermaid\" data-diagram=\"classes\">classDiagram\n  Animal &lt;|-- Dog\n  Shop *-- "
        "Order</pre>",
        "mermaid@11.", "integrity=\"sha384-", "crossorigin=\"anonymous\""},
       {"<table id=\"violTable\"", "<table id=\"classTable\""}},
      {"classes without findings still get the class table",
       classesOnly,
       "",
       {"Class Statistics", "id=\"classFilter\"", "placeholder=\"Search classes…\"",
        "<table id=\"classTable\"", "<th scope=\"col\">Class</th><th scope=\"col\">File</th>",
        ">Methods</th>", ">Fields</th>", ">CBO</th>", ">Violations</th>",
        "Classes Analyzed</div><div class=\"stat-value\">1</div>"},
       {"<table id=\"violTable\"", "GRASP Pattern Violations"}},
      {"findings get the searchable table with its facets and pager",
       withFindings({finding("A.java", 1, "A", "Controller", "m", "critical"),
                     finding("A.java", 2, "A", "Controller", "m", "warning"),
                     finding("A.java", 3, "A", "Controller", "m", "info")}),
       "",
       {"All Violations", "id=\"violFilter\"", "placeholder=\"Search violations…\"",
        "<th scope=\"col\">Severity</th><th scope=\"col\">File</th><th scope=\"col\" "
        "class=\"num\">Line</th><th scope=\"col\">Violated GRASP Pattern</th><th "
        "scope=\"col\">Message</th>",
        "id=\"violFacets\"", "data-pager-for=\"violTable\"",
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
  // The page with its data unpacked, as the texts in the data would stand in the page.
  const std::string seen = page + unpack(dataBlock(page));

  for (std::string_view s :
       {"Map\\u003cString, List\\u003cFoo\\u003e\\u003e \\u0026 more",
        "\"\\\"\\u003e\\u003cimg src=x onerror=alert(1)\\u003e.java\"",
        "\\u003c/td\\u003e\\u003cscript\\u003ealert('t')\\u003c/script\\u003e {{TotalViolations}} "
        "{{{UMLContent}}}",
        "\"Repo\\u003cT\\u003e\"", "\"Repo\\\" onmouseover=\\\"x\"",
        "AI Validated — &lt;b&gt;model&lt;/b&gt;", "<h3>&lt;i&gt;P&lt;/i&gt;</h3>",
        "Base &lt;|-- Box : &quot;&lt;/pre&gt;&lt;script&gt;x()&lt;/script&gt;&quot;</pre>"}) {
    EXPECT_NE(seen.find(s), std::string::npos) << "missing: " << s;
  }
  for (std::string_view s : {"<img", "<script>alert", "<script>x()", "<b>model", "<i>P", "Map<String"}) {
    EXPECT_EQ(seen.find(s), std::string::npos) << "unescaped: " << s;
  }
  Data data = decode(page);
  ASSERT_EQ(data.findings.size(), 2u);
  EXPECT_EQ(data.findings[0][1], "src/\"><img src=x onerror=alert(1)>.java");
  EXPECT_EQ(data.findings[1][5], "</td><script>alert('t')</script> {{TotalViolations}} {{{UMLContent}}}");
  ASSERT_EQ(data.classes.size(), 1u);
  EXPECT_EQ(data.classes[0][0], "Repo<T>");
  EXPECT_EQ(data.classes[0][1], "p.Repo\" onmouseover=\"x");
}

// Texts that try to leave the data block: its end tag and a script's, a
// comment opener (which changes how an HTML parser reads what follows), the
// separators older script parsers end lines at, bytes that are not UTF-8, a
// megabyte of text. The block must end where the page ends it, be base64,
// hold JSON with no "<" or "&" and no byte past ASCII (were it ever put in
// the page unpacked), and give every text back.
TEST(HTML, DataBlockCannotBeLeft) {
  const std::string hostile =
      "</template></script><script>alert(1)</script><!--<script>--!> &lt; \xE2\x80\xA8|\xE2\x80\xA9"
      " \xF0\x9F\x90\x9B bad:\xFF\xFE\xC3(";
  const std::string megabyte(size_t{1} << 20, 'm');
  model::AnalysisResult r =
      withFindings({finding(hostile + ".java", 1, hostile, "Controller", hostile, "warning"),
                    finding("B.java", 2, "B", "Controller", megabyte, "info")});
  r.Violations[0].Details["duplicate_snippet"] = hostile;
  r.Violations[0].Method = hostile;
  r.ClassStats[hostile] = stats(hostile, hostile, 1);
  std::string page = render(r);

  std::string block = dataBlock(page);
  EXPECT_EQ(page.substr(page.find(kDataOpen) + kDataOpen.size() + block.size(), 12), "</template>\n");
  const std::string json = unpack(block);
  for (char c : json) {
    EXPECT_TRUE(c != '<' && c != '&' && static_cast<unsigned char>(c) >= 0x20 &&
                static_cast<unsigned char>(c) < 0x80)
        << "byte " << static_cast<int>(static_cast<unsigned char>(c));
  }
  EXPECT_NE(json.find("\\u2028|\\u2029 \\ud83d\\udc1b"), std::string::npos);

  const std::string decoded =
      "</template></script><script>alert(1)</script><!--<script>--!> &lt; \u2028|\u2029 \U0001F41B "
      "bad:\uFFFD\uFFFD\uFFFD(";
  Data data = decode(page);
  ASSERT_EQ(data.findings.size(), 2u);
  EXPECT_EQ(data.findings[0][1], decoded + ".java");
  for (size_t field : {5, 6, 7}) EXPECT_EQ(data.findings[0][field], decoded) << "field " << field;
  EXPECT_EQ(data.findings[0][9]["duplicate_snippet"], decoded);
  EXPECT_EQ(data.findings[1][5], megabyte);
  ASSERT_EQ(data.classes.size(), 1u);
  for (size_t field : {0, 1, 2}) EXPECT_EQ(data.classes[0][field], decoded) << "field " << field;
}

// A class diagram past Mermaid's limit: with the project, the page carries
// the package diagram and each package's class diagram, in the chooser's
// order, in a block no package or class name can leave; without it, the
// class diagram as it is (the page's script then names it instead of
// drawing it). Under the limit nothing changes.
TEST(HTML, PackageViewOfALongClassDiagram) {
  const std::string hostile = "</template><script>alert(1)</script><!--";
  ast::Project project;
  auto unit = [&](std::string package, std::string type) {
    auto u = std::make_unique<ast::CompilationUnit>();
    u->Package = std::move(package);
    auto t = std::make_unique<ast::TypeDecl>();
    t->Name = std::move(type);
    u->Types.push_back(std::move(t));
    project.AddUnit(std::move(u));
  };
  unit("com.shop", "Order");
  unit(hostile, "Evil" + hostile);
  unit("", "Main");
  std::vector<ast::Relation> relations;
  const model::AnalysisResult r = withFindings({});
  const std::string longDiagram = "classDiagram\n" + std::string(kMaxDiagramText, 'x');
  const HTMLOptions withProject{.Project = &project, .Relations = &relations};

  constexpr std::string_view kOpen = "<template id=\"packageDiagrams\">";
  EXPECT_EQ(render(r, "classDiagram\n  class A\n", withProject).find(kOpen), std::string::npos);
  const std::string plain = render(r, longDiagram);
  EXPECT_NE(plain.find(longDiagram), std::string::npos);
  EXPECT_EQ(plain.find(kOpen), std::string::npos);

  const std::string page = render(r, longDiagram, withProject);
  EXPECT_EQ(page.find(longDiagram), std::string::npos);
  at(page, "<pre class=\"mermaid\" data-diagram=\"packages\">classDiagram\n  direction TB\n");
  at(page, "The class diagram is 50,013 characters long, more than the page draws (50,000).");
  // The chooser: the unnamed package first, then by name ("<" before "c").
  const size_t main = at(page, "<option value=\"0\">(default package) (1)</option>");
  const size_t evil = at(
      page, "<option value=\"1\">&lt;/template&gt;&lt;script&gt;alert(1)&lt;/script&gt;&lt;!-- (1)</option>");
  const size_t shop = at(page, "<option value=\"2\">com.shop (1)</option>");
  EXPECT_TRUE(main < evil && evil < shop);

  const size_t from = at(page, kOpen) + kOpen.size();
  const std::string block = page.substr(from, page.find("</template", from) - from);
  const auto diagrams = nlohmann::json::parse(unpack(block));
  ASSERT_EQ(diagrams.size(), 3u);
  EXPECT_NE(diagrams[0].get<std::string>().find("class Main"), std::string::npos);
  EXPECT_NE(diagrams[1].get<std::string>().find("Evil</template><script>"), std::string::npos);
  EXPECT_NE(diagrams[2].get<std::string>().find("class Order"), std::string::npos);
  // Page script and diagram script only.
  size_t scripts = 0;
  for (size_t at = page.find("<script"); at != std::string::npos; at = page.find("<script", at + 1))
    ++scripts;
  EXPECT_EQ(scripts, 3u);  // the report's, the library's holder, the diagram's
}

// The page's own scripts are inlined whole and admitted by hash; text in them
// that ends or re-opens a script element would cut them short.
TEST(HTML, ScriptsAreSafeToInline) {
  for (std::string_view script : {kReportScript, kDiagramScript}) {
    std::string lower(script);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("</script"), std::string::npos);
    EXPECT_EQ(lower.find("<script"), std::string::npos);
  }
  std::string page =
      render(withFindings({finding("A.java", 1, "A", "Controller", "m", "info")}), "classDiagram");
  at(page, "script-src '" + std::string(kReportScriptHash) + "' '" + std::string(kDiagramScriptHash) + "' ");
  at(page, "<script>" + std::string(kReportScript) + "</script>");
  at(page, "<script>" + std::string(kDiagramScript) + "</script>");
}

// Offline, the page names no other host: the library is inline, packed, and
// admitted by the same hash the online page gives the CDN once unpacked; the
// fonts are the system's.
TEST(HTML, OfflinePage) {
  if (MermaidBundle().empty()) GTEST_SKIP() << "built with CORVANTIS_HTML_OFFLINE=OFF";
  ASSERT_FALSE(PackedMermaidBundle().empty());
  model::AnalysisResult r = withFindings({finding("A.java", 1, "A", "Controller", "m", "info")});
  const std::string online = render(r, "classDiagram\n  A <|-- B");
  const std::string offline = render(r, "classDiagram\n  A <|-- B", {.Offline = true});

  at(online, "<script type=\"text/plain\" id=\"diagramLibrary\" src=\"https://cdn.jsdelivr.net/npm/mermaid@" +
                 std::string(kMermaidVersion) + "/dist/mermaid.min.js\" integrity=\"" +
                 std::string(kMermaidIntegrity) + "\" crossorigin=\"anonymous\"></script>");
  constexpr std::string_view kLibraryOpen = "<script type=\"text/plain\" id=\"diagramLibrary\">";
  const size_t from = at(offline, kLibraryOpen) + kLibraryOpen.size();
  const size_t to = offline.find("</script>", from);
  EXPECT_TRUE(unpack(std::string_view(offline).substr(from, to - from)) == MermaidBundle())
      << "the library unpacks to the pinned build byte for byte";
  at(offline, "script-src '" + std::string(kReportScriptHash) + "' '" + std::string(kDiagramScriptHash) +
                  "' '" + std::string(kMermaidIntegrity) + "'; style-src 'unsafe-inline'; img-src data:;");
  // Outside the library, the one address left is the footer's link, followed only when clicked.
  std::string rest = offline;
  rest.erase(from, to - from);
  for (std::string_view s :
       {"fonts.googleapis", "fonts.gstatic", "cdn.jsdelivr", "\"DM Sans\"", "<link rel=\"stylesheet"}) {
    EXPECT_EQ(rest.find(s), std::string::npos) << s;
  }
  EXPECT_EQ(rest.find("https://"), rest.rfind("https://"));
  at(rest, "href=\"https://corvantis.dev\"");
  // Without a diagram there is nothing to inline.
  EXPECT_EQ(render(r, "", {.Offline = true}).find("diagramLibrary"), std::string::npos);
}

// The diagram is filled in outside the template library, in place of a mark
// in the template; every byte must come out as the library's own escaping
// gives it elsewhere, and a value that spells a mark stays text.
TEST(HTML, LargePartsEscapeAsTheTemplateLibrary) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  model::AnalysisResult r =
      withFindings({finding(every, 1, "A", "Controller", every, "info"),
                    finding("B.java", 2, "B", "Controller", "<!-- report data -->", "info")});
  r.ClassStats[every] = stats(every, "A.java", 1);
  r.AI.Validated = true;
  r.AI.Model = "<!-- class diagram --><!-- diagram library -->";
  std::string page = render(r, every + "<!-- report data -->");
  std::string escaped = kainjow::mustache::html_escape(every);
  at(page, "<pre class=\"mermaid\" data-diagram=\"classes\">" + escaped + "&lt;!-- report data --&gt;</pre>");
  at(page, "AI Validated — &lt;!-- class diagram --&gt;&lt;!-- diagram library --&gt;</span>");
  EXPECT_EQ(page.find("<!--"), std::string::npos);
  Data data = decode(page);
  ASSERT_EQ(data.findings.size(), 2u);
  EXPECT_EQ(data.findings[1][5], "<!-- report data -->");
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
  at(page, "Total Violations</div><div class=\"stat-value primary\">3</div>");
  at(page, "Files with Issues</div><div class=\"stat-value\">2</div>");
  Data data = decode(page);
  // Findings in the result's order, every field in its place.
  ASSERT_EQ(data.findings.size(), 3u);
  EXPECT_EQ(data.findings[0][5], "first finding");
  EXPECT_EQ(data.findings[1][5], "second finding");
  EXPECT_EQ(data.findings[2], nlohmann::json({"INFO", "Cart.java", 12, "Low Coupling",
                                              model::RuleOf(model::Check::LongParams).Id, "third finding",
                                              "Cart", "", 1, nlohmann::json::object()}));
  // Classes by findings, those without any last.
  ASSERT_EQ(data.classes.size(), 3u);
  EXPECT_EQ(data.classes[0], nlohmann::json({"Cart", "b.Cart", "Cart.java", 3, 2, 1, 2}));
  EXPECT_EQ(data.classes[1][1], "c.Shop");
  EXPECT_EQ(data.classes[2][1], "a.Alpha");
}

// A finding keeps its rule, method, metric and details for the row's details;
// the types a coupling breakdown names again with their reasons are not
// carried twice.
TEST(HTML, FindingDetails) {
  model::Violation v = model::NewViolation(model::Check::Coupling, "src/A.java", 4, "p.A");
  v.Message = "class 'A' violates Low Coupling";
  v.Method = "run";
  v.Metric = 0.75;
  v.Details["coupled_types"] = "B, C";
  v.Details["coupling_breakdown"] = "B (via field); C (via param)";
  model::Violation plain = finding("src/B.java", 5, "p.B", "Controller", "m", "info");
  plain.Metric = std::nan("");
  Data data = decode(render(withFindings({v, plain})));
  ASSERT_EQ(data.findings.size(), 2u);
  EXPECT_EQ(data.findings[0][4], "CV002");
  EXPECT_EQ(data.findings[0][7], "run");
  EXPECT_EQ(data.findings[0][8], 0.75);
  EXPECT_EQ(data.findings[0][9],
            nlohmann::json(
                {{"coupling_breakdown", "B (via field); C (via param)"},
                 {"grasp_remediation", std::string(model::RuleOf(model::Check::Coupling).Remediation)}}));
  EXPECT_TRUE(data.findings[1][8].is_null()) << "a metric that is not a number";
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
