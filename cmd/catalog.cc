// The pattern catalog: a fixed reference card of the 23 GoF patterns, in the
// same order and numbering that the AI prompts offer the model.
#include <fmt/format.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "cmd/commands.h"
#include "internal/ai/gof.h"
#include "internal/base/settings.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {
namespace {

using namespace cli;

// Shared by the first entry of kBooks and by catalogLong, so the resources section and the help
// text quote the same title.
constexpr std::string_view kBookTitle = "Design Patterns: Elements of Reusable Object-Oriented Software";
constexpr std::string_view kBookAuthors = "Erich Gamma, Richard Helm, Ralph Johnson, John Vlissides";
// The title box's credit line; 53 columns, padded to the box's 76.
constexpr std::string_view kCredit = "\"Design Patterns\" by Gamma, Helm, Johnson & Vlissides";
// Set by hand, so it must change together with kCredit. titleBox pads with 76 - 2 - 53 = 21
// spaces; a value above 74 would wrap the unsigned subtraction and ask std::string for an enormous
// length.
constexpr size_t kCreditColumns = 53;

struct Book {
  std::string_view title, authors;
};
// Order matters: printResources attaches the "(GoF, 1994)" note to whichever book is at index 0.
// The outer braces are for std::array, the inner ones for the array it wraps.
constexpr std::array<Book, 3> kBooks = {{
    {kBookTitle, kBookAuthors},
    {"Head First Design Patterns", "Eric Freeman, Elisabeth Robson"},
    {"Refactoring: Improving the Design of Existing Code", "Martin Fowler"},
}};

struct Site {
  std::string_view name, url;
};
constexpr std::array<Site, 3> kSites = {{
    {"Refactoring.Guru", "https://refactoring.guru/design-patterns"},
    {"SourceMaking", "https://sourcemaking.com/design_patterns"},
    {"Wikipedia", "https://en.wikipedia.org/wiki/Software_design_pattern"},
}};

constexpr std::string_view kTeacher = "Prof. Elena Marchetti";

// Takes a string rather than a char because the box and rule glyphs are several bytes long in
// UTF-8, which the std::string(n, c) constructor cannot repeat. Zero or a negative n gives an
// empty string.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Resets the style after the bar, so the text that follows has to set its own colour and blue bold
// does not leak into it.
std::string boxSide() { return fmt::format("{}{}│{}", Blue, Bold, Reset); }

std::string titleBox() {
  // 76 is the inner width in columns, not bytes: each glyph takes three bytes, so this string
  // holds 228. Both text rows below must fill the same 76 columns.
  const std::string edge = repeat("─", 76);
  std::string out = "\n";
  out += fmt::format("{}{}╭{}╮{}\n", Blue, Bold, edge, Reset);
  // 7 spaces, 30 characters of title and 39 spaces make 76. Colour codes take up no columns and
  // are left out of the sum. The 23 is literal text, so a change to the title needs new padding.
  out += fmt::format("{}{}{}{}23 GoF Design Patterns Catalog{}{}{}\n", boxSide(), std::string(7, ' '), White,
                     Bold, Reset, std::string(39, ' '), boxSide());
  out += fmt::format("{}  {}{}{}{}{}\n", boxSide(), Gray, kCredit, Reset,
                     std::string(76 - 2 - kCreditColumns, ' '), boxSide());
  out += fmt::format("{}{}╰{}╯{}\n\n", Blue, Bold, edge, Reset);
  return out;
}

void printPatternSection(std::ostream& w, std::string_view icon, std::string_view title,
                         std::string_view count, std::string_view description) {
  const std::string rule = Divider();
  w << "\n"
    << rule << "\n"
    << fmt::format("  {}  {}{}{} ({}) — {}{}{}\n", icon, White, Bold, title, count, Gray, description, Reset)
    << rule << "\n";
}

// Builds the whole entry in one string and writes it once. The views are read only during the
// call, so callers may pass temporaries such as a freshly formatted link.
void printPattern(std::ostream& w, int number, std::string_view name, std::string_view icon,
                  std::string_view complexity, std::string_view intent, std::string_view useWhen,
                  std::string_view examples, std::string_view link) {
  std::string out = "\n";
  // The number is right-aligned to two columns, so the dots after 1 to 9 line up with those after
  // 10 to 23.
  out += fmt::format("  {}{}{:>2}.{} {} {}{}{}  {}\n", Blue, Bold, number, Reset, icon, White, name, Reset,
                     ComplexityBadge(complexity));
  out += fmt::format("      {}{}{}\n", Gray, intent, Reset);
  out += fmt::format("      {}{}{}\n", DarkGray, repeat("┄", 58), Reset);
  out += fmt::format("      {}{}Use when:{} {}\n", LightBlue, Bold, Reset, useWhen);
  out += fmt::format("      {}{}Examples:{} {}{}{}\n", Cyan, Bold, Reset, Gray, examples, Reset);
  out += fmt::format("      {}📖 {}{}\n", DarkGray, link, Reset);
  w << out;
}

void printSummary(std::ostream& w) {
  const std::string rule = Divider();
  std::string out = "\n" + rule + "\n";
  out += fmt::format("  📊  {}{}SUMMARY{}\n", White, Bold, Reset);
  out += rule + "\n\n";
  out += fmt::format("  {}{}Total: {} patterns{}", White, Bold, ai::kGoFPatterns.size(), Reset);
  // Continues the "Total" line, which has no newline yet; each category adds its own separator and
  // count, and the blank line comes after the loop.
  for (const ai::GoFCategory& c : ai::kGoFCategories) {
    out += fmt::format("  │  {} {}{} {}{}", c.Icon, LightBlue,
                       ai::CountGoF(&ai::GoFPattern::Category, c.Name), c.Name, Reset);
  }
  out += "\n\n";
  // The names are listed by hand: the lines break where they read well.
  out += fmt::format("  {}🟢 Low complexity ({}){}   : Iterator, Strategy, Adapter, Facade, Singleton\n",
                     Green, ai::CountGoF(&ai::GoFPattern::Complexity, "low"), Reset);
  // The count comes from the pattern table but the names do not, so moving a pattern to another
  // complexity means editing these lists too. As written they hold 5 low, 13 medium and 5 high
  // names, 23 together.
  out +=
      fmt::format("  {}🟡 Medium complexity ({}){}: Chain of Responsibility, Command, Mediator, Memento,\n",
                  Yellow, ai::CountGoF(&ai::GoFPattern::Complexity, "medium"), Reset);
  out += std::string(28, ' ') + "Observer, State, Template Method, Builder, Factory Method,\n";
  out += std::string(28, ' ') + "Prototype, Composite, Decorator, Proxy\n";
  out += fmt::format(
      "  {}🔴 High complexity ({}){}  : Interpreter, Visitor, Abstract Factory, Bridge, Flyweight\n", Red,
      ai::CountGoF(&ai::GoFPattern::Complexity, "high"), Reset);
  w << out;
}

void printResources(std::ostream& w) {
  const std::string rule = Divider();
  std::string out = "\n" + rule + "\n";
  out += fmt::format("  📚  {}{}RESOURCES{}\n", White, Bold, Reset);
  out += rule + "\n\n";
  out += fmt::format("  {}{}📖 Books{}\n", LightBlue, Bold, Reset);
  for (size_t i = 0; i < kBooks.size(); ++i) {
    out += fmt::format("     {}•{} \"{}\" by {}", Blue, Reset, kBooks[i].title, kBooks[i].authors);
    if (i == 0) out += fmt::format(" {}(GoF, 1994){}", Gray, Reset);
    out += "\n";
  }
  out += "\n";
  out += fmt::format("  {}{}🌐 Online{}\n", LightBlue, Bold, Reset);
  for (const Site& site : kSites) {
    // Names are padded to 18 columns to align the arrows; the longest, at 16 characters, still
    // leaves two spaces before its arrow.
    out += fmt::format("     {}•{} {:<18}{}→{} {}{}{}\n", Blue, Reset, site.name, DarkGray, Reset, Cyan,
                       site.url, Reset);
  }
  out += "\n";
  out += fmt::format("  {}{}🙏 Acknowledgments{}\n", LightBlue, Bold, Reset);
  out += fmt::format("     Special thanks to {}{}{} my teacher for Design Patterns subject.\n", White,
                     kTeacher, Reset);
  w << out;
}

}  // namespace

std::string catalogShort() { return Highlight("Catalog") + " of 23 GoF Design Patterns"; }

std::string catalogLong() {
  std::string out = SectionHeader("📚", "Design Patterns Catalog");
  out += "\n\n  Display the complete catalog of 23 Gang of Four (GoF) design patterns.\n";
  out += "  These patterns are used by Corvantis's AI engine for analysis and suggestions.\n\n";
  out += SubHeader("Categories");
  for (const ai::GoFCategory& c : ai::kGoFCategories) {
    // Name and count are joined first so that the padding below applies to both as one unit. A
    // label over 16 characters is not cut; it pushes the dash to the right.
    std::string label = fmt::format("{} ({})", c.Name, ai::CountGoF(&ai::GoFPattern::Category, c.Name));
    out += "\n  " + Bullet(fmt::format("{} {:<16}— {}", c.Icon, label, c.Tagline), 0);
  }
  out += "\n\n" + SubHeader("Source");
  out += fmt::format("\n  Based on \"{}\"\n  by {} (Gang of Four, 1994)\n", kBookTitle, kBookAuthors);
  return out;
}

// Prints the logo and title box, one section per category, then the summary, resources and footer,
// all to io.out. The options and arguments are unused.
Outcome runCatalog(const Options&, const std::vector<std::string>&, const Streams& io) {
  std::ostream& w = io.out;
  w << Logo() << "\n" << titleBox();
  for (const ai::GoFCategory& category : ai::kGoFCategories) {
    printPatternSection(w, category.Icon, base::ToUpperASCII(category.Name) + " PATTERNS",
                        std::to_string(ai::CountGoF(&ai::GoFPattern::Category, category.Name)),
                        category.Description);
    // Scans the full table for each category, so patterns keep their table order within a section.
    // A pattern whose Category equals no category name would be left out here yet still count in
    // the summary's total.
    for (const ai::GoFPattern& p : ai::kGoFPatterns) {
      if (p.Category != category.Name) continue;
      printPattern(w, p.Number, p.Name, p.Icon, p.Complexity, p.Summary, p.UseWhen, p.Examples,
                   fmt::format("{}/dashboard/patterns/{}", settings::kDashboardURL, p.Slug));
    }
  }
  printSummary(w);
  printResources(w);
  w << Footer();
  w.flush();
  return 0;
}

}  // namespace corvantis::cmd
