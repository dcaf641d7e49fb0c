/*
 * Builds the text that the help output prints: fixed descriptions for each command, one-line help
 * for two options, and the usage block computed from the command tree. The parts that change with
 * the program, such as rules, formats, providers and flags, are read from their own tables when
 * the text is built. A command's full help is its long text followed by its usage, and the usage
 * of a subcommand also lists the root's flags.
 */
#include "cmd/help.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "cmd/formats.h"
#include "internal/ai/client.h"
#include "internal/base/settings.h"
#include "internal/cli/style.h"
#include "internal/model/rules.h"

namespace corvantis::cmd {
namespace {

// An example line: the command, then its note starting `column` columns in.
std::string example(std::string_view command, std::string_view note = {}, size_t column = 0) {
  // The padding is measured on the bare command, not on the styled text. "corvantis analyze ./src"
  // has 23 characters, so column 29 puts 6 spaces before the note; a command that reaches the
  // column or passes it still gets one space.
  std::string line = "\n  " + cli::Code(command);
  if (!note.empty()) {
    line += std::string(column > command.size() ? column - command.size() : 1, ' ');
    line += cli::Muted(note);
  }
  return line;
}

std::string bullets(std::initializer_list<std::string_view> items) {
  std::string out;
  for (auto item : items) out += "\n  " + cli::Bullet(item, 0);
  return out;
}

// One line per rule, in the registry's order: its id, name and summary.
std::string ruleLines() {
  // A first pass finds the longest name, so that the summaries line up in the second.
  size_t width = 0;
  for (const model::Rule& r : model::Rules()) width = std::max(width, r.Name.size());
  std::string out;
  for (const model::Rule& r : model::Rules()) {
    // The nested braces take their width from the argument after r.Name, so the order of the
    // arguments matters.
    out += fmt::format("\n  {}  {:<{}}  {}", cli::Code(r.Id), r.Name, width, r.Summary);
  }
  return out;
}

}  // namespace

// Fills in the short and long text of each command. The catalog's two texts come from its own
// functions, and the rule list under analyze is generated, so neither has to be kept up to date
// here.
HelpTexts buildHelpTexts() {
  HelpTexts h;
  h.rootShort = cli::Highlight("Corvantis") + " — AI-Powered Static Analysis for Java";
  h.rootLong =
      cli::Logo() + "\n" +
      cli::Muted("Corvantis analyzes Java source code for quality metrics, GRASP violations,") + "\n" +
      cli::Muted("code smells, and generates UML class diagrams with AI-powered suggestions.") + "\n\n" +
      cli::SubHeader("Features") +
      bullets({"Detect code smells and GRASP pattern violations", "AI-powered design pattern suggestions",
               "Generate UML class diagrams (Mermaid/DOT)", "Multiple output formats (JSON, HTML, TXT)",
               "Push results to your Corvantis dashboard"}) +
      "\n\n" + cli::SubHeader("Quick Start") + example("corvantis analyze ./src", "Analyze a directory", 29) +
      example("corvantis diagram ./src", "Generate UML diagrams", 29) +
      example("corvantis validate ./src", "Validate Java files parse correctly", 29) +
      example("corvantis catalog", "View 23 GoF design patterns catalog", 29) + "\n\n" +
      cli::SubHeader("Documentation") + "\n  " + cli::Info("Website:") + "  " +
      std::string(settings::kWebsiteURL) + "\n  " + cli::Info("GitHub:") + "   " +
      std::string(settings::kRepositoryURL) + "\n";

  h.analyzeShort = cli::Highlight("Analyze") + " Java source code for quality metrics";
  h.analyzeLong = cli::SectionHeader("📊", "Code Analysis") +
                  "\n\n  Analyze Java source files for code smells, GRASP violations, and quality metrics.\n"
                  "  Optionally use AI to validate findings and suggest design patterns.\n\n" +
                  cli::SubHeader("Examples") + example("corvantis analyze ./src") +
                  example("corvantis analyze ./src --format json,html") +
                  example("corvantis analyze ./src --ai-provider deepseek --ai-key $API_KEY") +
                  example(fmt::format("corvantis analyze ./src --api-token {}xxx", settings::kTokenPrefix)) +
                  "\n\n" + cli::SubHeader("Metrics Analyzed") +
                  bullets({"Cyclomatic complexity", "Coupling Between Objects (CBO)",
                           "Lack of Cohesion of Methods (LCOM)", "Duplicate code detection",
                           "God class / large class detection", "Unused variables and parameters"}) +
                  "\n\n" + cli::SubHeader("Rules") + ruleLines() + "\n";

  h.diagramShort = cli::Highlight("Generate") + " UML class diagrams from Java source";
  // Column 49 leaves room for the longest command of this block: the one with --diagram-format dot
  // has 44 characters and gets 5 spaces.
  h.diagramLong =
      cli::SectionHeader("📐", "UML Diagram Generation") +
      "\n\n  Generate UML class diagrams from Java source files in Mermaid or DOT format.\n"
      "  Use the output with diagram rendering tools or embed in documentation.\n\n" +
      cli::SubHeader("Examples") + example("corvantis diagram ./src", "Mermaid format", 49) +
      example("corvantis diagram ./src --diagram-format dot", "DOT/Graphviz", 49) +
      example("corvantis diagram ./src --split-packages", "One diagram per package", 49) +
      example("corvantis diagram ./src --level package", "Packages and their dependencies", 49) + "\n\n" +
      cli::SubHeader("Output Formats") +
      bullets({fmt::format("mermaid  — Render with Mermaid.js, GitHub, or {}", settings::kMermaidEditorHost),
               "dot      — Render with Graphviz (dot -Tpng classes.dot -o diagram.png)"}) +
      "\n\n" + cli::SubHeader("Levels") +
      bullets({"class    — every type with its members and relations (classes.mmd, classes.dot)",
               "package  — packages with their class counts and dependencies (packages.mmd, packages.dot)"}) +
      "\n";

  h.validateShort = cli::Highlight("Validate") + " Java source files can be parsed";
  h.validateLong = cli::SectionHeader("✅", "File Validation") +
                   "\n\n  Validate that Java source files can be parsed correctly by the Corvantis parser.\n"
                   "  Useful for checking syntax errors before running full analysis.\n\n" +
                   cli::SubHeader("Examples") + example("corvantis validate ./src") +
                   example("corvantis validate ./src/Main.java") + "\n";

  h.catalogShort = catalogShort();
  h.catalogLong = catalogLong();
  return h;
}

// Lists the rows that write files, in table order; console has file set to false and is left out.
std::string formatHelp() {
  std::vector<std::string_view> names;
  for (const Format& f : formats()) {
    if (f.file) names.push_back(f.name);
  }
  return fmt::format("output formats: {}", fmt::join(names, ", "));
}

std::string providerHelp() {
  return fmt::format("AI provider for validation ({})", fmt::join(ai::ProviderNames(), ", "));
}

namespace {

// The flags sorted by name, each with its kind and help in aligned columns;
// withHelp adds that command's own -h, --help row.
std::string flagTable(const std::vector<Flag>& flags, const Command* withHelp) {
  struct Row {
    std::string left, right;
  };
  std::vector<const Flag*> sorted;
  for (const auto& f : flags) sorted.push_back(&f);
  // Declared outside the if because sorted keeps its address until the rows are built.
  Flag helpFlag;
  helpFlag.name = "help";
  helpFlag.kind = Kind::Bool;
  if (withHelp) {
    helpFlag.help = "help for " + withHelp->name;
    sorted.push_back(&helpFlag);
  }
  // Sorted after the help row has joined, so that it takes its alphabetical place among the
  // others.
  std::ranges::sort(sorted, {}, &Flag::name);
  std::vector<Row> rows;
  size_t width = 0;
  for (const Flag* f : sorted) {
    Row r;
    // The help row is recognised by its address, not its name. Both prefixes put the two dashes in
    // the seventh column, so the long names align with or without a short form.
    r.left = f == &helpFlag ? "  -h, --help" : "      --" + f->name;
    if (f->kind == Kind::String) r.left += " string";
    if (f->kind == Kind::List) r.left += " strings";
    r.right = f->help;
    if (!f->shownDefault.empty()) r.right += " (default " + f->shownDefault + ")";
    // Taken after the kind has been added, as the help column must clear the whole left part.
    width = std::max(width, r.left.size());
    rows.push_back(std::move(r));
  }
  std::string out;
  // The widest row gets three spaces before its help, and a row four characters shorter gets
  // seven. width is at least as large as each left part, so the subtraction cannot wrap around.
  for (const auto& r : rows) out += r.left + std::string(width - r.left.size() + 3, ' ') + r.right + "\n";
  return out;
}

}  // namespace

// Puts the sections together from what the command has: a usage line of its own needs a handler,
// while the [command] line and the command list need children. A command with both gets two usage
// lines.
std::string usage(const Command& c) {
  const std::string p = commandPath(c);
  std::string out = "Usage:\n";
  if (c.run) {
    // c.use has to begin with the command's own name, since just the parent's path is put in front
    // of it.
    std::string line = c.parent ? commandPath(*c.parent) + " " + c.use : c.use;
    out += "  " + line + " [flags]\n";
  }
  if (!c.children.empty()) out += "  " + p + " [command]\n";
  if (!c.aliases.empty())
    out += "\nAliases:\n  " + c.name + ", " + fmt::format("{}", fmt::join(c.aliases, ", ")) + "\n";
  if (!c.children.empty()) {
    std::vector<const Command*> kids(c.children.begin(), c.children.end());
    std::ranges::sort(kids, {}, &Command::name);
    // The column is at least 11 wide and otherwise one more than the longest name, so there is
    // always a space before the description: a 16-character name makes it 17, and a 7-character
    // name beside it gets 10 spaces.
    size_t width = 11;
    for (const Command* k : kids) width = std::max(width, k->name.size() + 1);
    out += "\nAvailable Commands:\n";
    for (const Command* k : kids)
      out += "  " + k->name + std::string(width - k->name.size(), ' ') + k->shortText + "\n";
  }
  out += "\nFlags:\n" + flagTable(c.flags, &c);
  // The root skips this section, as its flags are already listed under Flags. For a subcommand the
  // null argument avoids a second help row.
  if (c.parent) out += "\nGlobal Flags:\n" + flagTable(rootOf(c).flags, nullptr);
  if (!c.children.empty()) {
    out += fmt::format("\nUse \"{} [command] --help\" for more information about a command.\n", p);
  }
  return out;
}

std::string help(const Command& c) { return c.longText + "\n" + usage(c); }

}  // namespace corvantis::cmd
