// The command tree. CLI11 parses the arguments; the help and usage texts, the
// completion scripts and the error reports are built here from one registry of
// commands and flags, so the three can never disagree with what is accepted.
#include "cmd/root.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cmd/commands.h"
#include "internal/base/settings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {
namespace {

// ---- Help texts, built once before any argument is read ----

struct HelpTexts {
  std::string rootShort, rootLong;
  std::string analyzeShort, analyzeLong;
  std::string diagramShort, diagramLong;
  std::string validateShort, validateLong;
  std::string catalogShort, catalogLong;
};

// An example line: the command, then its note starting `column` columns in.
std::string example(std::string_view command, std::string_view note = {}, size_t column = 0) {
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

HelpTexts buildHelpTexts() {
  HelpTexts h;
  h.rootShort = cli::Highlight("Corvantis") + " — AI-Powered Static Analysis for Java";
  h.rootLong = cli::Logo() + "\n" +
               cli::Muted("Corvantis analyzes Java source code for quality metrics, GRASP violations,") + "\n" +
               cli::Muted("code smells, and generates UML class diagrams with AI-powered suggestions.") + "\n\n" +
               cli::SubHeader("Features") +
               bullets({"Detect code smells and GRASP pattern violations", "AI-powered design pattern suggestions",
                        "Generate UML class diagrams (Mermaid/DOT)", "Multiple output formats (JSON, HTML, TXT)",
                        "Push results to your Corvantis dashboard"}) +
               "\n\n" + cli::SubHeader("Quick Start") +
               example("corvantis analyze ./src", "Analyze a directory", 29) +
               example("corvantis diagram ./src", "Generate UML diagrams", 29) +
               example("corvantis validate ./src", "Validate Java files parse correctly", 29) +
               example("corvantis catalog", "View 23 GoF design patterns catalog", 29) + "\n\n" +
               cli::SubHeader("Documentation") + "\n  " + cli::Info("Website:") + "  " +
               std::string(settings::kWebsiteURL) + "\n  " + cli::Info("GitHub:") + "   " +
               std::string(settings::kRepositoryURL) + "\n";

  h.analyzeShort = cli::Highlight("Analyze") + " Java source code for quality metrics";
  h.analyzeLong =
      cli::SectionHeader("📊", "Code Analysis") +
      "\n\n  Analyze Java source files for code smells, GRASP violations, and quality metrics.\n"
      "  Optionally use AI to validate findings and suggest design patterns.\n\n" +
      cli::SubHeader("Examples") + example("corvantis analyze ./src") +
      example("corvantis analyze ./src --format json,html") +
      example("corvantis analyze ./src --ai-provider deepseek --ai-key $API_KEY") +
      example(fmt::format("corvantis analyze ./src --api-token {}xxx", settings::kTokenPrefix)) + "\n\n" +
      cli::SubHeader("Metrics Analyzed") +
      bullets({"Cyclomatic complexity", "Coupling Between Objects (CBO)", "Lack of Cohesion of Methods (LCOM)",
               "Duplicate code detection", "God class / large class detection", "Unused variables and parameters"}) +
      "\n";

  h.diagramShort = cli::Highlight("Generate") + " UML class diagrams from Java source";
  h.diagramLong =
      cli::SectionHeader("📐", "UML Diagram Generation") +
      "\n\n  Generate UML class diagrams from Java source files in Mermaid or DOT format.\n"
      "  Use the output with diagram rendering tools or embed in documentation.\n\n" +
      cli::SubHeader("Examples") + example("corvantis diagram ./src", "Mermaid format", 49) +
      example("corvantis diagram ./src --diagram-format dot", "DOT/Graphviz", 49) +
      example("corvantis diagram ./src --split-packages", "One diagram per package", 49) + "\n\n" +
      cli::SubHeader("Output Formats") +
      bullets({fmt::format("mermaid  — Render with Mermaid.js, GitHub, or {}", settings::kMermaidEditorHost),
               "dot      — Render with Graphviz (dot -Tpng classes.dot -o diagram.png)"}) +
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

// ---- The registry ----

enum class Kind { String, List, Bool };
enum class Complete { None, File, Dir };

struct Flag {
  std::string name;  // without the leading dashes
  Kind kind = Kind::String;
  std::string help;
  std::string shownDefault;  // as the help shows it; empty: none shown
  std::string values;        // completion words, space separated
  Complete complete = Complete::None;
};

Flag flag(std::string name, std::string help, std::string values = {}, Complete complete = Complete::None) {
  Flag f;
  f.name = std::move(name);
  f.help = std::move(help);
  f.values = std::move(values);
  f.complete = complete;
  return f;
}

struct Command {
  CLI::App* app = nullptr;
  Command* parent = nullptr;
  std::string name;
  std::string use;  // the use line, e.g. "analyze [path]"
  std::vector<std::string> aliases;
  std::string shortText;   // styled, for command lists
  std::string plainShort;  // for completion scripts
  std::string longText;
  std::vector<Flag> flags;  // local flags; the root's are persistent
  std::vector<Command*> children;
  std::vector<std::string> args;  // positional arguments
  bool takesArgs = false;
  std::function<Status(Command&)> run;
};

std::string plain(std::string_view highlighted, std::string_view rest) {
  return std::string(highlighted) + std::string(rest);
}

class Tree {
 public:
  Tree();
  int run(int argc, char** argv);

  const Command* find(const CLI::App* app) const {
    auto it = byApp_.find(app);
    return it == byApp_.end() ? root_ : it->second;
  }
  std::string help(const Command& c) const { return c.longText + "\n" + usage(c); }

 private:
  Command& add(Command& parent, std::string name, std::string use, std::string shortText, std::string plainShort,
               std::string longText);
  void addString(Command& c, Flag f, std::string& target);
  void addList(Command& c, Flag f, std::vector<std::string>& target);
  void addBool(Command& c, Flag f, bool& target);

  std::string path(const Command& c) const {
    return c.parent ? path(*c.parent) + " " + c.name : c.name;
  }
  Command& selected() const;
  std::string usage(const Command& c) const;
  std::string flagTable(const std::vector<Flag>& flags, const Command* withHelp) const;
  std::vector<const Command*> allCommands() const;

  int parseFailure(const Command& c, const std::string& message) const;
  int commandFailure(const Command& c, const std::string& message) const;
  Status showHelpFor(const Command& c) const;

  std::string bashScript() const;
  std::string zshScript() const;
  std::string fishScript() const;

  CLI::App app_{"", "corvantis"};
  std::deque<Command> commands_;
  std::map<const CLI::App*, Command*> byApp_;
  Command* root_ = nullptr;
};

class Formatter : public CLI::FormatterBase {
 public:
  explicit Formatter(const Tree& tree) : tree_(tree) {}
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    return tree_.help(*tree_.find(app));
  }

 private:
  const Tree& tree_;
};

Command& Tree::add(Command& parent, std::string name, std::string use, std::string shortText, std::string plainShort,
                   std::string longText) {
  Command& c = commands_.emplace_back();
  c.app = parent.app->add_subcommand(name, plainShort);
  c.parent = &parent;
  c.name = std::move(name);
  c.use = std::move(use);
  c.shortText = std::move(shortText);
  c.plainShort = std::move(plainShort);
  c.longText = std::move(longText);
  c.app->set_help_flag("-h,--help", "help for " + c.name);
  // Options a subcommand does not know go up to its parent: persistent options work after the name.
  c.app->fallthrough();
  parent.children.push_back(&c);
  byApp_[c.app] = &c;
  return c;
}

void Tree::addString(Command& c, Flag f, std::string& target) {
  if (!target.empty()) f.shownDefault = fmt::format("\"{}\"", target);
  c.app->add_option("--" + f.name, target, f.help);
  c.flags.push_back(std::move(f));
}

void Tree::addList(Command& c, Flag f, std::vector<std::string>& target) {
  if (!target.empty()) f.shownDefault = fmt::format("[{}]", fmt::join(target, ","));
  f.kind = Kind::List;
  // One value per occurrence, split at commas; all occurrences together replace the default.
  c.app->add_option("--" + f.name, target, f.help)
      ->delimiter(',')
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  c.flags.push_back(std::move(f));
}

void Tree::addBool(Command& c, Flag f, bool& target) {
  f.kind = Kind::Bool;
  c.app->add_flag("--" + f.name, target, f.help);
  c.flags.push_back(std::move(f));
}

Tree::Tree() {
  const HelpTexts h = buildHelpTexts();
  Options& o = options();

  Command& root = commands_.emplace_back();
  root_ = &root;
  root.app = &app_;
  root.name = "corvantis";
  root.use = "corvantis";
  root.shortText = h.rootShort;
  root.plainShort = "Corvantis — AI-Powered Static Analysis for Java";
  root.longText = h.rootLong;
  byApp_[&app_] = &root;
  app_.description(root.plainShort);
  app_.set_help_flag("-h,--help", "help for corvantis");
  app_.formatter(std::make_shared<Formatter>(*this));
  // Unknown words and flags are reported by run() in our own words.
  app_.allow_extras();
  // Once a subcommand is chosen, further words are its arguments, never a second command.
  app_.require_subcommand(0, 1);

  auto runWith = [](Status (*handler)(const std::vector<std::string>&)) {
    return [handler](Command& c) { return handler(c.args); };
  };

  Command& analyze = add(root, "analyze", "analyze [path]", h.analyzeShort,
                         plain("Analyze", " Java source code for quality metrics"), h.analyzeLong);
  addString(analyze, flag("metrics", "metrics to run: all, basic, custom", "all basic custom"),
            o.metrics);
  addString(analyze, flag("api-url", "Corvantis API base URL — pushes results to your profile"), o.apiURL);
  addString(analyze,
            flag("api-token", fmt::format("API token ({}...) for authenticating with the API", settings::kTokenPrefix)),
            o.apiToken);
  analyze.app->add_option("path", analyze.args);
  analyze.takesArgs = true;
  analyze.run = runWith(&runAnalyze);

  Command& catalog = add(root, "catalog-patterns", "catalog-patterns", h.catalogShort,
                         plain("Catalog", " of 23 GoF Design Patterns"), h.catalogLong);
  catalog.aliases = {"catalog", "patterns"};
  for (const auto& alias : catalog.aliases) catalog.app->alias(alias);
  catalog.app->add_option("args", catalog.args);
  catalog.takesArgs = true;
  catalog.run = [](Command&) -> Status {
    runCatalog();
    return {};
  };

  Command& diagram = add(root, "diagram", "diagram [path]", h.diagramShort,
                         plain("Generate", " UML class diagrams from Java source"), h.diagramLong);
  addString(diagram, flag("diagram-format", "diagram format: mermaid, dot", "mermaid dot"),
            o.diagramFormat);
  addBool(diagram, flag("split-packages", "generate separate diagrams per package"), o.splitPackages);
  diagram.app->add_option("path", diagram.args);
  diagram.takesArgs = true;
  diagram.run = runWith(&runDiagram);

  addString(root, flag("config", "configuration file (YAML or JSON)", "", Complete::File),
            o.config);
  addString(root, flag("profile", "analysis profile (mvp, strict, legacy)", "mvp strict legacy"),
            o.profile);
  addString(root, flag("dir", "root directory of Java project", "", Complete::Dir), o.dir);
  addList(root, flag("files", "specific .java files to analyze", "", Complete::File), o.files);
  addString(root, flag("output-dir", "output directory for reports", "", Complete::Dir),
            o.outputDir);
  addList(root,
          flag("format", "output formats: json, txt, html, mermaid, dot", "console json txt html mermaid dot"),
          o.format);
  addString(root, flag("filter", "filter by package (e.g. pkg:com.example)"), o.filter);
  addString(root, flag("include", "include pattern for file names"), o.include);
  addString(root, flag("exclude", "exclude pattern for file names"), o.exclude);
  addString(root, flag("ai-provider", "AI provider for validation (deepseek, claude)"), o.aiProvider);
  addString(root, flag("ai-model", "AI model name (e.g., deepseek-chat, claude-sonnet-4-20250514)"),
            o.aiModel);
  addString(root, flag("ai-key", "API key for AI provider (or use AI_API_KEY env var)"), o.aiKey);

  Command& validate = add(root, "validate", "validate [path]", h.validateShort,
                          plain("Validate", " Java source files can be parsed"), h.validateLong);
  validate.app->add_option("path", validate.args);
  validate.takesArgs = true;
  validate.run = runWith(&runValidate);

  // The parser's own commands: help on any command, and shell completion scripts.
  Command& helpCmd = add(root, "help", "help [command]", "Help about any command", "Help about any command",
                         "Help provides help for any command in the application.\n"
                         "Simply type corvantis help [path to command] for full details.\n");
  helpCmd.app->add_option("command", helpCmd.args);
  helpCmd.takesArgs = true;
  helpCmd.run = [this](Command& c) -> Status {
    const Command* target = root_;
    for (const auto& word : c.args) {
      const Command* next = nullptr;
      for (const Command* child : target->children) {
        if (child->name == word || std::ranges::find(child->aliases, word) != child->aliases.end()) next = child;
      }
      if (!next) return Fail(fmt::format("unknown help topic \"{}\"", word));
      target = next;
    }
    return showHelpFor(*target);
  };

  const std::string completionShort = "Generate the autocompletion script for the specified shell";
  Command& completion = add(root, "completion", "completion", completionShort, completionShort,
                            "Generate the autocompletion script for corvantis for the specified shell.\n"
                            "See each sub-command's help for details on how to use the generated script.\n");
  completion.app->require_subcommand(0, 1);
  struct Shell {
    const char* name;
    const char* load;
    std::string (Tree::*script)() const;
  };
  for (const Shell& shell : {Shell{"bash", "source <(corvantis completion bash)", &Tree::bashScript},
                             Shell{"fish", "corvantis completion fish | source", &Tree::fishScript},
                             Shell{"zsh", "source <(corvantis completion zsh)", &Tree::zshScript}}) {
    std::string text = fmt::format("Generate the autocompletion script for {}", shell.name);
    Command& c = add(completion, shell.name, shell.name, text, text,
                     fmt::format("Generate the autocompletion script for the {} shell.\n\n"
                                 "To load completions in your current shell session:\n\n\t{}\n",
                                 shell.name, shell.load));
    c.run = [this, script = shell.script](Command&) -> Status {
      std::cout << (this->*script)();
      return {};
    };
  }
}

Command& Tree::selected() const {
  const CLI::App* app = &app_;
  while (!app->get_subcommands().empty()) app = app->get_subcommands().front();
  return *const_cast<Command*>(find(app));
}

std::string Tree::flagTable(const std::vector<Flag>& flags, const Command* withHelp) const {
  struct Row {
    std::string left, right;
  };
  std::vector<const Flag*> sorted;
  for (const auto& f : flags) sorted.push_back(&f);
  Flag helpFlag = flag("help", withHelp ? "help for " + withHelp->name : "");
  helpFlag.kind = Kind::Bool;
  if (withHelp) sorted.push_back(&helpFlag);
  std::ranges::sort(sorted, {}, &Flag::name);
  std::vector<Row> rows;
  size_t width = 0;
  for (const Flag* f : sorted) {
    Row r;
    r.left = f == &helpFlag ? "  -h, --help" : "      --" + f->name;
    if (f->kind == Kind::String) r.left += " string";
    if (f->kind == Kind::List) r.left += " strings";
    r.right = f->help;
    if (!f->shownDefault.empty()) r.right += " (default " + f->shownDefault + ")";
    width = std::max(width, r.left.size());
    rows.push_back(std::move(r));
  }
  std::string out;
  for (const auto& r : rows) out += r.left + std::string(width - r.left.size() + 3, ' ') + r.right + "\n";
  return out;
}

std::string Tree::usage(const Command& c) const {
  const std::string p = path(c);
  std::string out = "Usage:\n";
  if (c.run) {
    std::string line = c.parent ? path(*c.parent) + " " + c.use : c.use;
    out += "  " + line + " [flags]\n";
  }
  if (!c.children.empty()) out += "  " + p + " [command]\n";
  if (!c.aliases.empty()) out += "\nAliases:\n  " + c.name + ", " + fmt::format("{}", fmt::join(c.aliases, ", ")) + "\n";
  if (!c.children.empty()) {
    std::vector<const Command*> kids(c.children.begin(), c.children.end());
    std::ranges::sort(kids, {}, &Command::name);
    size_t width = 11;
    for (const Command* k : kids) width = std::max(width, k->name.size() + 1);
    out += "\nAvailable Commands:\n";
    for (const Command* k : kids) out += "  " + k->name + std::string(width - k->name.size(), ' ') + k->shortText + "\n";
  }
  out += "\nFlags:\n" + flagTable(c.flags, &c);
  if (c.parent) out += "\nGlobal Flags:\n" + flagTable(root_->flags, nullptr);
  if (!c.children.empty()) {
    out += fmt::format("\nUse \"{} [command] --help\" for more information about a command.\n", p);
  }
  return out;
}

int Tree::parseFailure(const Command& c, const std::string& message) const {
  std::cerr << "Error: " << message << "\n"
            << "Run '" << path(c) << " --help' for usage.\n"
            << message << "\n";
  return 1;
}

int Tree::commandFailure(const Command& c, const std::string& message) const {
  std::cerr << "Error: " << message << "\n" << usage(c) << "\n" << message << "\n";
  return 1;
}

Status Tree::showHelpFor(const Command& c) const {
  std::cout << help(c);
  return {};
}

int Tree::run(int argc, char** argv) {
  // CLI11 reads "--name=" as a missing value; here it is an explicit empty one.
  std::vector<std::string> args;
  for (int i = argc - 1; i >= 1; --i) args.emplace_back(argv[i]);
  for (size_t i = args.size(); i-- > 0;) {
    const std::string& a = args[i];
    if (a == "--") break;
    if (a.size() > 3 && a.starts_with("--") && a.back() == '=') {
      std::string name = a.substr(0, a.size() - 1);
      args[i] = "";
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, name);
    }
  }
  try {
    app_.parse(args);
  } catch (const CLI::CallForHelp&) {
    std::cout << help(selected());
    return 0;
  } catch (const CLI::ParseError& e) {
    return parseFailure(selected(), e.what());
  }
  Command& c = selected();
  if (auto extras = app_.remaining(); !extras.empty()) {
    std::string first = extras.front();
    if (first.starts_with("-")) {
      return parseFailure(c, "unknown flag: " + first.substr(0, first.find('=')));
    }
    // A command that takes arguments would have taken the word, so it came before the command's name.
    const Command& owner = c.takesArgs ? *root_ : c;
    return parseFailure(owner, fmt::format("unknown command \"{}\" for \"{}\"", first, path(owner)));
  }
  if (!c.run) {
    std::cout << help(c);
    return 0;
  }
  if (auto status = c.run(c); !status) return commandFailure(c, status.error().message);
  return 0;
}

// ---- Completion scripts ----

std::vector<const Command*> Tree::allCommands() const {
  std::vector<const Command*> out;
  for (const auto& c : commands_) {
    if (c.parent == root_) out.push_back(&c);
  }
  std::ranges::sort(out, {}, &Command::name);
  return out;
}

std::string names(const Command& c, std::string_view sep) {
  std::string out = c.name;
  for (const auto& a : c.aliases) out += std::string(sep) + a;
  return out;
}

std::string childNames(const Command& c) {
  std::vector<std::string> n;
  for (const Command* k : c.children) n.push_back(k->name);
  std::ranges::sort(n);
  return fmt::format("{}", fmt::join(n, " "));
}

std::string longFlags(const std::vector<Flag>& flags) {
  std::string out;
  for (const auto& f : flags) out += (out.empty() ? "--" : " --") + f.name;
  return out;
}

std::string Tree::bashScript() const {
  std::string valueFlags, files, dirs, words;
  for (const Command& c : commands_) {
    for (const Flag& f : c.flags) {
      if (f.kind == Kind::Bool) continue;
      valueFlags += (valueFlags.empty() ? "--" : "|--") + f.name;
      if (f.complete == Complete::File) files += (files.empty() ? "--" : "|--") + f.name;
      if (f.complete == Complete::Dir) dirs += (dirs.empty() ? "--" : "|--") + f.name;
      if (!f.values.empty()) words += fmt::format("    --{}) words=\"{}\" ;;\n", f.name, f.values);
    }
  }
  std::string commandNames, opts;
  for (const Command* c : allCommands()) {
    commandNames += (commandNames.empty() ? "" : "|") + names(*c, "|");
    opts += fmt::format("    {}) opts=\"{}\" ;;\n", names(*c, "|"), longFlags(c->flags));
  }
  std::string out = "# bash completion for corvantis\n# Load it with: source <(corvantis completion bash)\n\n";
  out += "_corvantis() {\n";
  out += "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" cmd=\"\" sub=\"\" words=\"\" opts=\"\" i w\n";
  out += "  (( COMP_CWORD > 0 )) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  out += "  for (( i = 1; i < COMP_CWORD; i++ )); do\n";
  out += "    w=\"${COMP_WORDS[i]}\"\n";
  out += "    case \"$w\" in\n";
  out += fmt::format("      {}) (( i++ )); continue ;;\n", valueFlags);
  out += "      -*) continue ;;\n";
  out += "    esac\n";
  out += "    if [[ -z $cmd ]]; then\n";
  out += fmt::format("      case \"$w\" in {}) cmd=\"$w\" ;; esac\n", commandNames);
  out += "    elif [[ -z $sub ]]; then\n";
  out += "      sub=\"$w\"\n";
  out += "    fi\n";
  out += "  done\n";
  out += "  case \"$prev\" in\n";
  if (!files.empty()) out += fmt::format("    {}) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n", files);
  if (!dirs.empty()) out += fmt::format("    {}) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n", dirs);
  out += words;
  out += fmt::format("    {}) COMPREPLY=(); return ;;\n", valueFlags);
  out += "  esac\n";
  out += "  if [[ -z $words ]]; then\n";
  out += "    case \"$cmd\" in\n";
  out += opts;
  out += "    esac\n";
  out += fmt::format("    opts=\"$opts {} --help\"\n", longFlags(root_->flags));
  out += "    if [[ $cur == -* ]]; then\n";
  out += "      words=\"$opts\"\n";
  out += "    else\n";
  out += "      case \"$cmd\" in\n";
  out += fmt::format("        \"\") words=\"{}\" ;;\n", childNames(*root_));
  out += fmt::format("        help) [[ -z $sub ]] && words=\"{}\" ;;\n", childNames(*root_));
  for (const Command* c : allCommands()) {
    if (!c->children.empty()) {
      out += fmt::format("        {}) [[ -z $sub ]] && words=\"{}\" ;;\n", names(*c, "|"), childNames(*c));
    }
  }
  out += "        *) return ;;\n";  // paths: the shell's own file completion (-o default)
  out += "      esac\n";
  out += "    fi\n";
  out += "  fi\n";
  out += "  mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n";
  out += "}\n\n";
  out += "complete -o default -F _corvantis corvantis\n";
  return out;
}

// Inside a single-quoted zsh word, and inside an _arguments description.
std::string zshDescription(std::string_view s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\'') out += "'\\''";
    else if (ch == '[' || ch == ']' || ch == ':' || ch == '\\') out += std::string("\\") + ch;
    else out += ch;
  }
  return out;
}

std::string zshFlag(const Flag& f) {
  std::string spec = f.kind == Kind::List ? "'*--" : "'--";
  spec += f.name;
  if (f.kind != Kind::Bool) spec += "=";
  spec += "[" + zshDescription(f.help) + "]";
  if (f.kind != Kind::Bool) {
    spec += ":" + f.name + ":";
    if (f.complete == Complete::File) spec += "_files";
    else if (f.complete == Complete::Dir) spec += "_files -/";
    else if (!f.values.empty()) spec += "(" + f.values + ")";
    else spec += " ";
  }
  return spec + "'";
}

std::string Tree::zshScript() const {
  std::string out = "#compdef corvantis\n# zsh completion for corvantis\n# Load it with: source <(corvantis completion zsh)\n\n";
  out += "_corvantis() {\n";
  out += "  local -a globals commands\n";
  out += "  globals=(\n";
  for (const Flag& f : root_->flags) out += "    " + zshFlag(f) + "\n";
  out += "    '(- *)'{-h,--help}'[help for corvantis]'\n";
  out += "  )\n";
  out += "  commands=(\n";
  for (const Command* c : allCommands()) {
    out += fmt::format("    '{}:{}'\n", c->name, zshDescription(c->plainShort));
    for (const auto& a : c->aliases) out += fmt::format("    '{}:{}'\n", a, zshDescription(c->plainShort));
  }
  out += "  )\n";
  out += "  local curcontext=\"$curcontext\" state line\n";
  out += "  typeset -A opt_args\n";
  out += "  _arguments -C $globals '1: :->command' '*:: :->args' && return\n";
  out += "  case $state in\n";
  out += "    command) _describe -t commands 'corvantis command' commands ;;\n";
  out += "    args)\n";
  out += "      case $line[1] in\n";
  for (const Command* c : allCommands()) {
    out += fmt::format("        {})\n          _arguments $globals", names(*c, "|"));
    for (const Flag& f : c->flags) out += " \\\n            " + zshFlag(f);
    if (c->name == "help") {
      out += fmt::format(" \\\n            '1:command:({})'", childNames(*root_));
    } else if (!c->children.empty()) {
      out += fmt::format(" \\\n            '1:shell:({})'", childNames(*c));
    } else if (c->use.find("[path]") != std::string::npos) {
      out += " \\\n            '*:path:_files'";
    }
    out += "\n          ;;\n";
  }
  out += "      esac\n";
  out += "      ;;\n";
  out += "  esac\n";
  out += "}\n\n";
  out += "if [[ \"${funcstack[1]}\" == _corvantis ]]; then\n  _corvantis \"$@\"\nelse\n  compdef _corvantis corvantis\nfi\n";
  return out;
}

std::string fishQuote(std::string_view s) {
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "'";
}

std::string fishFlag(const Flag& f, const std::string& condition) {
  std::string out = "complete -c corvantis";
  if (!condition.empty()) out += " -n " + fishQuote(condition);
  out += " -l " + f.name;
  if (f.kind != Kind::Bool) {
    if (f.complete == Complete::File) out += " -r -F";
    else if (f.complete == Complete::Dir) out += " -x -a '(__fish_complete_directories)'";
    else if (!f.values.empty()) out += " -x -a " + fishQuote(f.values);
    else out += " -x";
  }
  return out + " -d " + fishQuote(f.help) + "\n";
}

std::string Tree::fishScript() const {
  std::string valueFlags;
  for (const Command& c : commands_) {
    for (const Flag& f : c.flags) {
      if (f.kind != Kind::Bool) valueFlags += " --" + f.name;
    }
  }
  std::string out = "# fish completion for corvantis\n# Load it with: corvantis completion fish | source\n\n";
  // Prints the words after the program name that are neither flags nor flag values.
  out += "function __corvantis_words\n";
  out += "    set -l skip 0\n";
  out += "    for w in (commandline -opc)[2..-1]\n";
  out += "        if test $skip = 1\n            set skip 0\n            continue\n        end\n";
  out += "        switch $w\n";
  out += fmt::format("            case{}\n                set skip 1\n", valueFlags);
  out += "            case '-*'\n";
  out += "            case '*'\n                echo $w\n";
  out += "        end\n";
  out += "    end\n";
  out += "end\n\n";
  out += "function __corvantis_no_command\n";
  out += "    test (count (__corvantis_words)) -eq 0\n";
  out += "end\n\n";
  out += "function __corvantis_using\n";
  out += "    set -l words (__corvantis_words)\n";
  out += "    test (count $words) -gt 0; and contains -- $words[1] $argv\n";
  out += "end\n\n";
  out += "complete -c corvantis -f\n";
  for (const Command* c : allCommands()) {
    out += fmt::format("complete -c corvantis -n __corvantis_no_command -a {} -d {}\n", c->name,
                       fishQuote(c->plainShort));
  }
  out += "complete -c corvantis -s h -l help -d 'help for corvantis'\n";
  for (const Flag& f : root_->flags) out += fishFlag(f, "");
  for (const Command* c : allCommands()) {
    const std::string cond = "__corvantis_using " + names(*c, " ");
    for (const Flag& f : c->flags) out += fishFlag(f, cond);
    if (c->name == "help") {
      out += fmt::format("complete -c corvantis -n {} -a {}\n", fishQuote(cond), fishQuote(childNames(*root_)));
    } else if (!c->children.empty()) {
      out += fmt::format("complete -c corvantis -n {} -a {}\n", fishQuote(cond), fishQuote(childNames(*c)));
    } else if (c->use.find("[path]") != std::string::npos) {
      out += fmt::format("complete -c corvantis -n {} -F\n", fishQuote(cond));
    }
  }
  return out;
}

}  // namespace

int Run(int argc, char** argv) {
  Tree tree;
  return tree.run(argc, argv);
}

void Execute(int argc, char** argv) {
  const int status = Run(argc, argv);
  if (status != 0) {
    std::cout.flush();
    std::cerr.flush();
    std::exit(status);
  }
}

}  // namespace corvantis::cmd
