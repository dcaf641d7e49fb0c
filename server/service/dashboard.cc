/*
 * Turns stored analyses into complete HTML pages and supplies the static assets and the security
 * policy that go with them. Each Render function copies its input into mustache data, mostly as
 * ready-made strings, and passes it to page, which renders the body template first and then places
 * the result in the shared layout. The analysis page is the only one that reads the uploaded JSON
 * body; the others work from summaries. Nothing here keeps state between calls, and a template
 * that does not parse comes back as an error, not as a half-built page.
 */
#include "server/service/dashboard.h"

#include <algorithm>

#include <fmt/format.h>
#include <kainjow/mustache.hpp>
#include <nlohmann/json.hpp>

#include "internal/base/strings.h"
#include "internal/model/finding.h"
#include "internal/report/mermaid.h"
#include "server/service/analysis_template.h"
#include "server/service/clock.h"
#include "server/service/dashboard_css.h"
#include "server/service/dashboard_script.h"
#include "server/service/layout_template.h"
#include "server/service/project_template.h"
#include "server/service/projects_template.h"
#include "server/service/signin_template.h"

namespace corvantis::server {
namespace {

using kainjow::mustache::data;
using kainjow::mustache::mustache;
using nlohmann::json;

// These names are the keys looked up in Counts.ByType and the values offered by the type filter,
// so they have to match the findings' "type" text exactly. A type missing here gets no line in the
// chart and no filter entry. Position matters too: kTypeColours is read with the same index, so a
// new name needs a new colour.
constexpr std::string_view kTypes[] = {"Information Expert", "Low Coupling", "High Cohesion",
                                       "Controller",         "Polymorphism", "Protected Variations",
                                       "Pure Fabrication"};
// One colour per series: the report's severity colours, then a palette that
// stays apart on the dark background.
constexpr std::string_view kSeverityColours[] = {"#f87171", "#facc15", "#60a5fa"};
constexpr std::string_view kTypeColours[] = {"#60a5fa", "#f87171", "#34d399", "#facc15",
                                             "#a78bfa", "#fb923c", "#f472b6"};

std::string date(int64_t millis) { return FormatUTC(millis, "%Y-%m-%d %H:%M UTC"); }

// Handles both quote characters as well as the angle brackets and the ampersand, so the result
// fits an attribute value (aria-label in TrendSVG) as well as element text.
std::string escapeXML(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Result<std::string> render(std::string_view tmplText, const data& values) {
  mustache tmpl{std::string(tmplText)};
  // A syntax error in a template only shows once it is parsed, which happens on each call;
  // checking here turns it into a Result.
  if (!tmpl.is_valid()) return Fail("template: " + tmpl.error_message());
  return tmpl.render(values);
}

Result<std::string> page(std::string_view title, const std::string& profile, std::string_view bodyTemplate,
                         const data& values, bool diagram = false) {
  // Body and layout are rendered from separate data, so a value set for one is not visible to the
  // other. That is why RenderProjects sets Profile itself although the layout gets it too.
  auto content = render(bodyTemplate, values);
  if (!content) return content;
  data layout;
  layout.set("Title", std::string(title));
  // Left unset when empty, as on the sign-in page, where nobody is known yet.
  if (!profile.empty()) layout.set("Profile", profile);
  layout.set("Content", *content);
  // A page asks for the diagram script only if it has a diagram and this build carries the bundle;
  // with an empty bundle the script's route answers 404.
  layout.set("Diagram", diagram && !report::MermaidBundle().empty());
  layout.set("MermaidIntegrity", std::string(report::kMermaidIntegrity));
  return render(kLayoutTemplate, layout);
}

// find gives end() on a value that is not an object, so a stray number or string inside an
// uploaded list reads as having no members instead of throwing. The pointer is into obj and lasts
// only as long as it does.
const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

// A missing key and a value of another type both become "", so an odd upload leaves a blank cell
// instead of failing the page.
std::string text(const json& obj, const char* key) {
  const json* v = member(obj, key);
  return v && v->is_string() ? v->get<std::string>() : "";
}

std::string number(const json& obj, const char* key) {
  const json* v = member(obj, key);
  if (!v || !v->is_number()) return "";
  // Integers are printed from their own type, so large ones keep every digit; only fractions go
  // through double. A number sent as a string, such as "12", gives "".
  if (v->is_number_integer()) return v->dump();
  return base::Ftoa(v->get<double>());
}

// Folds case byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes above 0x7f can be when char is signed.
bool contains(std::string_view hay, std::string_view needle) {
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != hay.end();
}

}  // namespace

std::string PathSegment(std::string_view project) {
  std::string out;
  // Works on bytes, so a multi-byte character becomes one escape per byte: "a/b é" in UTF-8 gives
  // "a%2Fb%20%C3%A9". Escaping the slash keeps a project name within one segment. The unsigned
  // type holds each escape to two hex digits.
  for (unsigned char c : project) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

std::string TrendSVG(const std::vector<AnalysisSummary>& analyses, bool bySeverity) {
  // The right margin is wide because the legend stands in it. The plot is 520 - 40 - 160 = 320
  // wide and 240 - 28 - 28 = 184 high, so it runs from x 40 to 360 and from y 28 to 212.
  constexpr int kWidth = 520, kHeight = 240, kLeft = 40, kRight = 160, kTop = 28, kBottom = 28;
  const int plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  std::span<const std::string_view> names = bySeverity
                                                ? std::span<const std::string_view>(model::kSeverityNames)
                                                : std::span<const std::string_view>(kTypes);
  // Names and colours are read with one index below, so the colour list must be at least as long
  // as the name list.
  std::span<const std::string_view> colours = bySeverity ? std::span<const std::string_view>(kSeverityColours)
                                                         : std::span<const std::string_view>(kTypeColours);
  auto count = [&](const AnalysisSummary& a, std::string_view name) -> int64_t {
    const auto& m = bySeverity ? a.Counts.BySeverity : a.Counts.ByType;
    // A name absent from an analysis counts as 0, so every line has a point for each analysis and
    // the series stay aligned.
    auto it = m.find(std::string(name));
    return it == m.end() ? 0 : it->second;
  };
  // Starts at 1, not 0: with no analyses or no findings the scale would otherwise divide by zero
  // in y.
  int64_t top = 1;
  for (const auto& a : analyses) {
    for (auto n : names) top = std::max(top, count(a, n));
  }
  std::string title = bySeverity ? "Findings by severity" : "Findings by GRASP principle";
  std::string svg = fmt::format(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {} {}" role="img" aria-label="{}" class="trend">)",
      kWidth, kHeight, escapeXML(title));
  svg += fmt::format(R"(<text x="{}" y="16" fill="#f1f3f5" font-size="13" font-weight="600">{}</text>)",
                     kLeft, escapeXML(title));
  // Axes and the top value, so the scale reads without a grid.
  svg += fmt::format(R"(<path d="M{} {}V{}H{}" stroke="#2a2f42" fill="none"/>)", kLeft, kTop, kTop + plotH,
                     kLeft + plotW);
  svg += fmt::format(R"(<text x="{}" y="{}" fill="#808590" font-size="11" text-anchor="end">{}</text>)",
                     kLeft - 6, kTop + 4, top);
  svg += fmt::format(R"(<text x="{}" y="{}" fill="#808590" font-size="11" text-anchor="end">0</text>)",
                     kLeft - 6, kTop + plotH + 4);
  size_t n = analyses.size();
  // Points are spread evenly by position, not by date. Three analyses fall at x 40, 200 and 360; a
  // single one goes to the middle, 200, since n - 1 would be 0.
  auto x = [&](size_t i) {
    return n <= 1 ? kLeft + plotW / 2.0 : kLeft + plotW * static_cast<double>(i) / (n - 1);
  };
  // SVG's y grows downwards, so the value is subtracted from the baseline: with top 10, a count of
  // 10 lies at 28, 5 at 120 and 0 at 212.
  auto y = [&](int64_t v) {
    return kTop + plotH - plotH * static_cast<double>(v) / static_cast<double>(top);
  };
  for (size_t s = 0; s < names.size(); ++s) {
    std::string points;
    for (size_t i = 0; i < n; ++i)
      points += fmt::format("{:.1f},{:.1f} ", x(i), y(count(analyses[i], names[s])));
    // A polyline with one point draws nothing, so a lone analysis is shown as a dot per series;
    // with none, only the axes and the legend remain.
    if (n == 1) {
      svg += fmt::format(R"(<circle cx="{:.1f}" cy="{:.1f}" r="3" fill="{}" class="series"/>)", x(0),
                         y(count(analyses[0], names[s])), colours[s]);
    } else if (n > 1) {
      svg += fmt::format(R"(<polyline points="{}" fill="none" stroke="{}" stroke-width="2" class="series"/>)",
                         points, colours[s]);
    }
    // Legend rows are 18 apart from y 34, so the seventh principle sits at 142, still inside the
    // plot's height. The swatch is placed 9 higher because text is positioned by its baseline.
    int ly = kTop + 6 + static_cast<int>(s) * 18;
    svg += fmt::format(R"(<rect x="{}" y="{}" width="10" height="10" rx="2" fill="{}"/>)", kLeft + plotW + 14,
                       ly - 9, colours[s]);
    svg += fmt::format(R"(<text x="{}" y="{}" fill="#c9ccd3" font-size="11">{}</text>)", kLeft + plotW + 30,
                       ly, escapeXML(names[s]));
  }
  svg += "</svg>";
  return svg;
}

Result<std::string> RenderSignIn(std::string_view error) {
  data values;
  if (!error.empty()) values.set("Error", std::string(error));
  return page("Sign in", "", kSigninTemplate, values);
}

Result<std::string> RenderProjects(const std::string& profile, const std::vector<ProjectSummary>& projects) {
  data list{data::type::list};
  for (const auto& p : projects) {
    data row;
    row.set("Name", p.Name);
    row.set("Link", PathSegment(p.Name));
    row.set("Analyses", std::to_string(p.Analyses));
    row.set("LastSmellCount", std::to_string(p.LastSmellCount));
    // Without analyses LastAt means nothing, and formatting it could show a made-up date.
    row.set("LastAt", p.Analyses ? date(p.LastAt) : "");
    list.push_back(row);
  }
  data values;
  values.set("Profile", profile);
  values.set("HasProjects", !projects.empty());
  values.set("Projects", list);
  return page("Projects", profile, kProjectsTemplate, values);
}

Result<std::string> RenderProject(const std::string& profile, const std::string& project,
                                  const std::vector<AnalysisSummary>& analyses) {
  data list{data::type::list};
  // Newest first in the table; the chart reads left to right, oldest first.
  for (auto it = analyses.rbegin(); it != analyses.rend(); ++it) {
    // Looks the severity up by its name, as the map is keyed by text, and takes a missing entry as
    // 0.
    auto sev = [&](model::Severity severity) {
      auto f = it->Counts.BySeverity.find(std::string(model::ToString(severity)));
      return std::to_string(f == it->Counts.BySeverity.end() ? 0 : f->second);
    };
    data row;
    row.set("ID", std::to_string(it->ID));
    row.set("Date", date(it->CreatedAt));
    row.set("SmellCount", std::to_string(it->Counts.SmellCount));
    row.set("Critical", sev(model::Severity::Critical));
    row.set("Warning", sev(model::Severity::Warning));
    row.set("Info", sev(model::Severity::Info));
    row.set("Classes", std::to_string(it->Counts.ClassesAnalyzed));
    row.set("AIModel", it->Counts.AIModel);
    list.push_back(row);
  }
  data values;
  values.set("Name", project);
  values.set("Count", std::to_string(analyses.size()));
  // Both charts take analyses in the order given, so the caller has to pass them oldest first;
  // only the table above walks it backwards.
  values.set("SeverityChart", TrendSVG(analyses, true));
  values.set("TypeChart", TrendSVG(analyses, false));
  values.set("Analyses", list);
  return page(project, profile, kProjectTemplate, values);
}

Result<std::string> RenderAnalysis(const std::string& profile, const StoredAnalysis& analysis,
                                   const FindingFilter& filter) {
  // The body was checked on the way in; a row that fails to parse now means
  // the database was changed behind the server's back.
  json body = json::parse(analysis.Body, nullptr, false);
  // Parsing was told not to throw, so bad text arrives as a discarded value. The object check lets
  // the member lookups below rely on the top level.
  if (body.is_discarded() || !body.is_object()) return Fail("the stored analysis is not valid JSON");
  const auto& s = analysis.Summary;

  data findings{data::type::list};
  size_t shown = 0;
  // Each section is optional: a missing or wrongly typed one leaves its list empty and the rest of
  // the page still renders.
  if (const json* vs = member(body, "violations"); vs && vs->is_array()) {
    for (const auto& v : *vs) {
      std::string severity = text(v, "severity"), type = text(v, "type");
      std::string cls = text(v, "class"), file = text(v, "file"), message = text(v, "message");
      // Severity and type must match exactly, the query may be in any one of three fields in any
      // case, and a finding has to pass all the filters that are set.
      if (!filter.Severity.empty() && severity != filter.Severity) continue;
      if (!filter.Type.empty() && type != filter.Type) continue;
      if (!filter.Query.empty() && !contains(cls, filter.Query) && !contains(file, filter.Query) &&
          !contains(message, filter.Query)) {
        continue;
      }
      data row;
      row.set("Severity", severity);
      row.set("Type", type);
      row.set("Class", cls);
      if (auto m = text(v, "method"); !m.empty()) row.set("Method", m);
      row.set("File", file);
      row.set("Line", number(v, "line"));
      row.set("Message", message);
      findings.push_back(row);
      // Counts what survived the filters; it goes out as Shown beside the stored SmellCount, so
      // the two differ when a filter is active.
      ++shown;
    }
  }
  data classes{data::type::list};
  if (const json* cs = member(body, "classStats"); cs && cs->is_object()) {
    // json keeps object members sorted by key, so classes are listed in byte order of their names,
    // whatever order the upload had.
    for (const auto& [name, c] : cs->items()) {
      data row;
      row.set("Name", name);
      row.set("File", text(c, "file"));
      row.set("Methods", number(c, "methods"));
      row.set("Fields", number(c, "fields"));
      row.set("CBO", number(c, "cbo"));
      row.set("LCOM", number(c, "lcom"));
      row.set("Lines", number(c, "lines"));
      row.set("Violations", number(c, "violations"));
      classes.push_back(row);
    }
  }
  data suggestions{data::type::list};
  if (const json* ps = member(body, "patternSuggestions"); ps && ps->is_array()) {
    for (const auto& p : *ps) {
      data row;
      row.set("Pattern", text(p, "pattern"));
      row.set("Description", text(p, "description"));
      row.set("AppliesTo", text(p, "appliesTo"));
      row.set("Rationale", text(p, "rationale"));
      suggestions.push_back(row);
    }
  }
  // Builds a filter's menu and marks the entry in force, so the form keeps its choice after a
  // reload. A filter value outside the list marks none.
  auto options = [](std::span<const std::string_view> all, const std::string& selected) {
    data list{data::type::list};
    for (auto v : all) {
      data o;
      o.set("Value", std::string(v));
      o.set("Selected", v == selected);
      list.push_back(o);
    }
    return list;
  };
  std::string diagram = text(body, "classDiagram");

  data values;
  values.set("ID", std::to_string(s.ID));
  values.set("Project", s.Project);
  values.set("ProjectLink", PathSegment(s.Project));
  values.set("Date", date(s.CreatedAt));
  if (!s.Counts.AIModel.empty()) values.set("AIModel", s.Counts.AIModel);
  values.set("SmellCount", std::to_string(s.Counts.SmellCount));
  values.set("ClassesAnalyzed", std::to_string(s.Counts.ClassesAnalyzed));
  values.set("FilesWithIssues", std::to_string(s.Counts.FilesWithIssues));
  values.set("PatternsDetected", std::to_string(s.Counts.PatternsDetected));
  values.set("Shown", std::to_string(shown));
  values.set("Severities", options(model::kSeverityNames, filter.Severity));
  values.set("Types", options(kTypes, filter.Type));
  values.set("Query", filter.Query);
  values.set("Findings", findings);
  values.set("Classes", classes);
  values.set("HasDiagram", !diagram.empty());
  values.set("ClassDiagram", diagram);
  values.set("Suggestions", suggestions);
  // The last argument tells page whether this analysis needs the diagram script.
  return page("Analysis #" + std::to_string(s.ID), profile, kAnalysisTemplate, values, !diagram.empty());
}

std::string_view DashboardCSS() { return kDashboardCSS; }
std::string_view DashboardScript() { return kDashboardScript; }
std::string_view MermaidScript() { return report::MermaidBundle(); }

std::string_view DashboardPolicy() {
  // Scripts only from this server (the pinned Mermaid build and the
  // dashboard's own); Mermaid styles the SVG it draws with a <style>
  // element, which is why inline styles are allowed and inline scripts not.
  return "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
         "font-src 'self'; connect-src 'none'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";
}

}  // namespace corvantis::server
