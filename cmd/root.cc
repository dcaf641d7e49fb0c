// The command tree. CLI11 parses the arguments; the help and usage texts, the
// completion scripts and the error reports are built from one registry of
// commands and flags, so the three can never disagree with what is accepted.
// This file is the registry, the dispatch and the one place where an error
// becomes an exit status.
#include "cmd/root.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <expected>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/completion.h"
#include "cmd/formats.h"
#include "cmd/help.h"
#include "cmd/tree.h"
#include "internal/ai/client.h"
#include "internal/base/settings.h"
#include "internal/base/strings.h"
#include "internal/base/version.h"
#include "internal/cli/plain.h"

namespace corvantis::cmd {
namespace {

// Building a Tree registers each command twice, with the CLI11 parser and as a Command record, and
// binds the flags straight to the fields of one shared Options. Tree::parse() lets CLI11 fill
// those fields, then works out which command was chosen or what went wrong. Tree::run() picks
// plain or coloured streams, deals with errors, --version and help, and otherwise calls the
// command's run function, whose result becomes the exit status. Run() wraps this for a process's
// arguments, while parseOptions() stops after parsing.
std::string versionLine() { return fmt::format("corvantis version {}\n", base::Version()); }

// Holds only what the caller knows: values is a space-separated list of completion words. The kind
// and the shown default are filled in later by addString, addList or addBool, which also see the
// bound field.
Flag flag(std::string name, std::string help, std::string values = {}, Complete complete = Complete::None) {
  Flag f;
  f.name = std::move(name);
  f.help = std::move(help);
  f.values = std::move(values);
  f.complete = complete;
  return f;
}

// Joins the word that the styled short text highlights to the rest of the sentence, without
// styling. The result goes to CLI11 and to Command::plainShort.
std::string plain(std::string_view highlighted, std::string_view rest) {
  return std::string(highlighted) + std::string(rest);
}

// Completion words: the names, space separated.
template <typename Names>
std::string words(const Names& names) {
  return fmt::format("{}", fmt::join(names, " "));
}

using Handler = Outcome (*)(const Options&, const std::vector<std::string>&, const Streams&);

// Where parsing stopped short of a command to run: the command whose --help
// the hint names, and the parser's message.
struct ParseFailure {
  // Points into the Tree's own commands, so it must not be used after the Tree is gone.
  const Command* command;
  std::string message;
};

// Both start false, so a stream counts as a terminal only when the caller says so.
struct Terminals {
  bool out = false, err = false;
};

struct Parsed {
  Command* command;
  bool help;  // --help was given: show the command's help instead of running it
};

// Not copyable, because its parts point at each other: CLI11 holds references to fields of
// options_ and to each command's args, the run functions capture this, and byApp_ maps to
// addresses inside commands_.
class Tree {
 public:
  Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  /// args without the program's name.
  std::expected<Parsed, ParseFailure> parse(std::vector<std::string> args);
  int run(std::vector<std::string> args, const Streams& io, Terminals terminals);
  const Options& options() const { return options_; }

  // An app that was never registered falls back to the root, so callers need no null check once
  // the constructor has set root_.
  const Command* find(const CLI::App* app) const {
    auto it = byApp_.find(app);
    return it == byApp_.end() ? root_ : it->second;
  }

 private:
  Command& add(Command& parent, std::string name, std::string use, std::string shortText,
               std::string plainShort, std::string longText);
  void addString(Command& c, Flag f, std::string& target);
  void addList(Command& c, Flag f, std::vector<std::string>& target);
  void addBool(Command& c, Flag f, bool& target);
  std::function<Outcome(const Command&, const Streams&)> handle(Handler handler) const;

  Command& selected() const;

  // The values held here before parsing are the defaults: addString and addList read them for the
  // help, and CLI11 overwrites them in place when an option is given.
  Options options_;
  CLI::App app_{"", "corvantis"};
  // A deque, because emplace_back leaves references to its existing elements valid. Parents,
  // children, byApp_ and CLI11 all keep such addresses while more commands are added; a growing
  // vector would move the elements.
  std::deque<Command> commands_;
  std::map<const CLI::App*, Command*> byApp_;
  Command* root_ = nullptr;
};

// Makes CLI11 render help through help(), from the same records that Tree::run() prints. The
// reference stays good because the formatter is held by the Tree's own app_.
class Formatter : public CLI::FormatterBase {
 public:
  explicit Formatter(const Tree& tree) : tree_(tree) {}
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    return help(*tree_.find(app));
  }

 private:
  const Tree& tree_;
};

// Creates the record and its CLI11 subcommand together and links them both ways. The parent must
// have its app set already, which is why the root is built first. The returned reference stays
// valid while further commands are added.
Command& Tree::add(Command& parent, std::string name, std::string use, std::string shortText,
                   std::string plainShort, std::string longText) {
  Command& c = commands_.emplace_back();
  // Must come before the moves below, which empty name and plainShort.
  c.app = parent.app->add_subcommand(name, plainShort);
  c.parent = &parent;
  c.name = std::move(name);
  c.use = std::move(use);
  c.shortText = std::move(shortText);
  c.plainShort = std::move(plainShort);
  c.longText = std::move(longText);
  // Reads c.name, not name, which has been moved from by now.
  c.app->set_help_flag("-h,--help", "help for " + c.name);
  // Options a subcommand does not know go up to its parent: persistent options work after the name.
  c.app->fallthrough();
  parent.children.push_back(&c);
  byApp_[c.app] = &c;
  return c;
}

// Binds a text option to target. Whatever target holds now is taken as the default, so a field
// holding out is shown as "out" in quotes, and an empty one shows no default.
void Tree::addString(Command& c, Flag f, std::string& target) {
  if (!target.empty()) f.shownDefault = fmt::format("\"{}\"", target);
  // Given twice, the later value wins, as scripts that append options expect.
  c.app->add_option("--" + f.name, target, f.help)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Moved last, since the name and help are still read for CLI11 above.
  c.flags.push_back(std::move(f));
}

// Binds a list option to target. Given --format a,b --format c, the target ends up as a, b, c.
// Since an occurrence takes one word only, in --files A.java src the word src is left over as the
// command's path argument.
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

// Binds a switch to target. No default is recorded for the help, unlike in the other two.
void Tree::addBool(Command& c, Flag f, bool& target) {
  f.kind = Kind::Bool;
  c.app->add_flag("--" + f.name, target, f.help);
  c.flags.push_back(std::move(f));
}

Tree::Tree() {
  const HelpTexts h = buildHelpTexts();
  Options& o = options_;

  Command& root = commands_.emplace_back();
  // Filled in by hand instead of through add(), because the root has no parent and its app is app_
  // itself. It gets no run function, which Tree::run() takes as a request for help.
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
  // CLI11 subcommands copy the formatter, the extras setting and the subcommand limit from their
  // parent when they are created, so these calls have to stay ahead of the first add().
  app_.formatter(std::make_shared<Formatter>(*this));
  // Unknown words and flags are reported by parse() in our own words.
  app_.allow_extras();
  // Once a subcommand is chosen, further words are its arguments, never a second command.
  app_.require_subcommand(0, 1);

  Command& analyze = add(root, "analyze", "analyze [path]", h.analyzeShort,
                         plain("Analyze", " Java source code for quality metrics"), h.analyzeLong);
  addString(analyze, flag("metrics", "metrics to run: all, basic, custom", "all basic custom"), o.metrics);
  // The help text and the completion words both come from kSeverityNames, so a new severity shows
  // up in both without an edit here.
  addString(analyze,
            flag("fail-on",
                 fmt::format("exit with status 4 when a finding at or above this severity remains: {}",
                             fmt::join(model::kSeverityNames, ", ")),
                 words(model::kSeverityNames)),
            o.failOn);
  addBool(analyze, flag("quiet", "print only the summary and the top classes, not every finding"), o.quiet);
  addBool(analyze, flag("show-suppressed", "also list the findings that suppressions in the code silenced"),
          o.showSuppressed);
  addBool(analyze,
          flag("html-offline",
               "make report.html work without a network: the diagram library inside the page, system fonts"),
          o.htmlOffline);
  // Bound as text, so the parser accepts any value here and does not check that it is a number.
  addString(analyze, flag("max-findings", "exit with status 4 when more than this many findings remain"),
            o.maxFindings);
  addString(analyze, flag("baseline", "report only findings not in this baseline file", "", Complete::File),
            o.baseline);
  addString(analyze,
            flag("write-baseline", "write the findings to this file as a baseline", "", Complete::File),
            o.writeBaseline);
  addString(analyze, flag("api-url", "Corvantis API base URL — pushes results to your profile"), o.apiURL);
  addString(analyze,
            flag("api-token",
                 fmt::format("API token ({}...) for authenticating with the API", settings::kTokenPrefix)),
            o.apiToken);
  // The target is a list, so CLI11 accepts more than one word here; a limit is left to the
  // handler, as runInit does by refusing a second one.
  analyze.app->add_option("path", analyze.args);
  analyze.takesArgs = true;
  analyze.run = handle(&runAnalyze);

  Command& catalog = add(root, "catalog-patterns", "catalog-patterns", h.catalogShort,
                         plain("Catalog", " of 23 GoF Design Patterns"), h.catalogLong);
  // Needed in both places: CLI11 matches the aliases when parsing, while the help command below
  // searches this list itself.
  catalog.aliases = {"catalog", "patterns"};
  for (const auto& alias : catalog.aliases) catalog.app->alias(alias);
  catalog.app->add_option("args", catalog.args);
  catalog.takesArgs = true;
  catalog.run = handle(&runCatalog);

  Command& diagram = add(root, "diagram", "diagram [path]", h.diagramShort,
                         plain("Generate", " UML class diagrams from Java source"), h.diagramLong);
  addString(diagram, flag("diagram-format", "diagram format: mermaid, dot", "mermaid dot"), o.diagramFormat);
  addString(
      diagram,
      flag("level", "diagram level: class, or package (packages and their dependencies)", "class package"),
      o.diagramLevel);
  addBool(diagram, flag("split-packages", "generate separate diagrams per package"), o.splitPackages);
  diagram.app->add_option("path", diagram.args);
  diagram.takesArgs = true;
  diagram.run = handle(&runDiagram);

  // These belong to the root but may follow a command's name: analyze --dir x is passed up and
  // fills the same field as --dir x analyze.
  addString(root, flag("config", "configuration file (YAML or JSON)", "", Complete::File), o.config);
  addBool(root,
          flag("no-config", "use the defaults: read neither the project's configuration file nor your own"),
          o.noConfig);
  addString(root, flag("profile", "analysis profile (mvp, strict, legacy)", "mvp strict legacy"), o.profile);
  addString(root, flag("dir", "root directory of Java project", "", Complete::Dir), o.dir);
  addList(root, flag("files", "specific .java files to analyze", "", Complete::File), o.files);
  // The field's value cannot show whether the user typed the option or left the default, so
  // parse() records that separately in outputDirGiven.
  addString(root, flag("output-dir", "output directory for reports", "", Complete::Dir), o.outputDir);
  addList(root, flag("format", formatHelp(), words(formatNames())), o.format);
  addString(root, flag("filter", "filter by package (e.g. pkg:com.example)"), o.filter);
  addString(root, flag("include", "include pattern for file names"), o.include);
  addString(root, flag("exclude", "exclude pattern for file names"), o.exclude);
  addString(root, flag("ai-provider", providerHelp(), words(ai::ProviderNames())), o.aiProvider);
  addString(root, flag("ai-model", "AI model name (e.g., deepseek-chat, claude-sonnet-4-20250514)"),
            o.aiModel);
  addString(root, flag("ai-key", "API key for AI provider (or use AI_API_KEY env var)"), o.aiKey);
  addString(root,
            flag("ai-base-url", "send AI requests here (scheme and host) instead of the provider's own API"),
            o.aiBaseURL);
  // Acted on in Tree::run() before any command is started, so analyze --version prints the version
  // and analyses nothing.
  addBool(root, flag("version", "version for corvantis"), o.version);
  // Any text passes the parser; Tree::run() checks it against the three words.
  addString(root,
            flag("color", "colour the output: always, auto (terminals only), never", "always auto never"),
            o.color);

  Command& init = add(root, "init", "init [path]", initShort(),
                      plain("Create", " a configuration file for a project"), initLong());
  addBool(
      init,
      flag("baseline-now", "accept the current findings as a baseline, so that runs report new ones only"),
      o.baselineNow);
  addBool(init, flag("force", "write corvantis.yaml even where a configuration file exists"), o.force);
  init.app->add_option("path", init.args);
  init.takesArgs = true;
  init.run = handle(&runInit);

  Command& validate = add(root, "validate", "validate [path]", h.validateShort,
                          plain("Validate", " Java source files can be parsed"), h.validateLong);
  validate.app->add_option("path", validate.args);
  validate.takesArgs = true;
  validate.run = handle(&runValidate);

  // The parser's own commands: help on any command, and shell completion scripts.
  Command& helpCmd = add(root, "help", "help [command]", "Help about any command", "Help about any command",
                         "Help provides help for any command in the application.\n"
                         "Simply type corvantis help [path to command] for full details.\n");
  helpCmd.app->add_option("command", helpCmd.args);
  helpCmd.takesArgs = true;
  // Walks down from the root one word at a time, matching names and aliases: help completion bash
  // goes from the root to completion to bash. Without words it shows the root's help. An unknown
  // word fails the command, which then goes through fail() like other errors.
  helpCmd.run = [this](const Command& c, const Streams& io) -> Outcome {
    const Command* target = root_;
    for (const auto& word : c.args) {
      const Command* next = nullptr;
      for (const Command* child : target->children) {
        if (child->name == word || std::ranges::find(child->aliases, word) != child->aliases.end())
          next = child;
      }
      if (!next) return Fail(fmt::format("unknown help topic \"{}\"", word));
      target = next;
    }
    io.out << help(*target);
    return 0;
  };

  Command& version = add(root, "version", "version", "Print the version", "Print the version",
                         "Print the version of corvantis: the release, and the commit it was built from.\n");
  version.run = [](const Command&, const Streams& io) -> Outcome {
    io.out << versionLine();
    return 0;
  };

  const std::string completionShort = "Generate the autocompletion script for the specified shell";
  Command& completion = add(root, "completion", "completion", completionShort, completionShort,
                            "Generate the autocompletion script for corvantis for the specified shell.\n"
                            "See each sub-command's help for details on how to use the generated script.\n");
  completion.app->require_subcommand(0, 1);
  // One row per shell: its name, the line that loads the script, and the function that builds the
  // script from the root command.
  struct Shell {
    const char* name;
    const char* load;
    std::string (*script)(const Command& root);
  };
  for (const Shell& shell : {Shell{"bash", "source <(corvantis completion bash)", &bashScript},
                             Shell{"fish", "corvantis completion fish | source", &fishScript},
                             Shell{"zsh", "source <(corvantis completion zsh)", &zshScript}}) {
    std::string text = fmt::format("Generate the autocompletion script for {}", shell.name);
    Command& c = add(completion, shell.name, shell.name, text, text,
                     fmt::format("Generate the autocompletion script for the {} shell.\n\n"
                                 "To load completions in your current shell session:\n\n\t{}\n",
                                 shell.name, shell.load));
    // The function pointer is copied into the lambda because the Shell row lives only as long as
    // this loop. The script is built when the command runs, by which time the whole registry
    // exists.
    c.run = [this, script = shell.script](const Command&, const Streams& io) -> Outcome {
      io.out << script(*root_);
      return 0;
    };
  }
}

// Adapts a handler to the signature of Command::run. It captures this rather than a copy of
// options_, since it is called while the tree is being built and the handler must see the values
// parsed later.
std::function<Outcome(const Command&, const Streams&)> Tree::handle(Handler handler) const {
  return [this, handler](const Command& c, const Streams& io) { return handler(options_, c.args, io); };
}

// Follows the chosen subcommands down to the deepest one, as in app_, completion, bash. Taking the
// front is enough because at most one is accepted per level. It also works after a failed parse,
// giving the command reached so far, and the root if none was.
Command& Tree::selected() const {
  const CLI::App* app = &app_;
  while (!app->get_subcommands().empty()) app = app->get_subcommands().front();
  // The cast only undoes the const that find() adds; the records in commands_ are not const.
  return *const_cast<Command*>(find(app));
}

// Fills options_ and names the chosen command, or says why it cannot. It runs nothing and prints
// nothing, so parseOptions() can use it too. Words left over after CLI11 has finished count as
// failures, although CLI11 itself accepted them.
std::expected<Parsed, ParseFailure> Tree::parse(std::vector<std::string> args) {
  // CLI11 reads "--name=" as a missing value; here it is an explicit empty one.
  for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    const std::string& a = args[i];
    // The length test leaves a bare --= alone, as it has no name to split off.
    if (a.size() > 3 && a.starts_with("--") && a.back() == '=') {
      args[i].pop_back();
      // --output-dir= becomes the two words --output-dir and an empty one. The increment here
      // steps onto the inserted word and the loop's own steps past it. Inserting may move the
      // strings, so a must not be used after this.
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(++i), "");
    }
  }
  std::ranges::reverse(args);  // CLI11 takes the last word first
  try {
    app_.parse(args);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first or --help would be
    // reported as an error.
    return Parsed{&selected(), true};
  } catch (const CLI::ParseError& e) {
    return std::unexpected(ParseFailure{&selected(), e.what()});
  }
  Command& c = selected();
  // Asked of app_ because the option belongs to the root, wherever on the line it was written.
  options_.formatGiven = app_.get_option("--format")->count() > 0;
  // checkOutputDir reads this: a directory the user named is accepted wherever it leads, while one
  // from a configuration file has to pass the test there.
  options_.outputDirGiven = app_.get_option("--output-dir")->count() > 0;
  // Subcommands pass up what they do not know, so leftovers collect at the root and asking app_
  // alone is enough. Only the first is reported.
  if (auto extras = app_.remaining(); !extras.empty()) {
    std::string first = extras.front();
    if (first.starts_with("-")) {
      // Cut at the equals sign, so --foo=1 is reported as --foo; without one, the whole word is
      // kept.
      return std::unexpected(ParseFailure{&c, "unknown flag: " + first.substr(0, first.find('='))});
    }
    // A command that takes arguments would have taken the word, so it came before the command's name.
    const Command& owner = c.takesArgs ? *root_ : c;
    // For foo analyze the stray word is blamed on the root, since analyze would have accepted it
    // as its path. For version foo it is blamed on version, which takes no arguments.
    return std::unexpected(
        ParseFailure{&owner, fmt::format("unknown command \"{}\" for \"{}\"", first, commandPath(owner))});
  }
  return Parsed{&c, false};
}

// The one place a failure is reported: the error line, a hint (the usage
// listing, or where to find it), and the error once more; status 1.
// A message may quote a file of the repository or a server's reply, so its
// control bytes are shown rather than sent to the terminal.
int fail(std::ostream& err, const std::string& message, const std::string& hint) {
  const std::string shown = base::InertText(message);
  err << "Error: " << shown << "\n" << hint << "\n" << shown << "\n";
  return 1;
}

// Whether escapes reach a stream: --color, then NO_COLOR, then (for auto)
// whether the stream is a terminal.
bool colours(const std::string& choice, bool explicitChoice, bool terminal) {
  // Compared in lower case, as checkChoice does, so NEVER and never act alike.
  const std::string c = base::ToLowerASCII(choice);
  if (c == "never") return false;
  // Only an always typed on the command line outranks NO_COLOR; one that is merely the field's
  // default does not.
  if (c == "always" && explicitChoice) return true;
  // A NO_COLOR that is set but empty counts as not set.
  if (const char* no = std::getenv("NO_COLOR"); no != nullptr && *no != '\0') return false;
  // Any other word behaves like auto. This matters because the streams are chosen before the value
  // is checked, and the error about a bad value needs a stream too.
  return c == "always" || terminal;
}

// Order matters: parsing fills options_.color, the colour choice builds the streams, and only then
// can anything be printed, a parse error included.
int Tree::run(std::vector<std::string> args, const Streams& given, Terminals terminals) {
  auto parsed = parse(std::move(args));
  // Every path goes through these streams, so without colour no escape
  // reaches the user: help, errors, warnings and reports alike.
  const bool explicitChoice = app_.get_option("--color")->count() > 0;
  // Declared before io, which refers to them, and kept until the function returns, so a command
  // can write through them for its whole run.
  std::optional<cli::PlainStream> plainOut, plainErr;
  // The two streams are decided separately: under auto, with output sent to a file and errors to a
  // terminal, only the output loses its colours.
  if (!colours(options_.color, explicitChoice, terminals.out)) plainOut.emplace(given.out);
  if (!colours(options_.color, explicitChoice, terminals.err)) plainErr.emplace(given.err);
  const Streams io{plainOut ? static_cast<std::ostream&>(*plainOut) : given.out,
                   plainErr ? static_cast<std::ostream&>(*plainErr) : given.err, terminals.err};
  constexpr std::string_view kColors[] = {"always", "auto", "never"};
  // A parse failure takes precedence over a bad colour. Testing parsed here also guards the use of
  // its value on the next line.
  if (auto s = checkChoice("color", options_.color, kColors); parsed && !s) {
    return fail(io.err, s.error().message, "Run '" + commandPath(*parsed->command) + " --help' for usage.");
  }
  if (!parsed) {
    const ParseFailure& f = parsed.error();
    return fail(io.err, f.message, "Run '" + commandPath(*f.command) + " --help' for usage.");
  }
  const Command& c = *parsed->command;
  if (options_.version) {
    io.out << versionLine();
    return 0;
  }
  // The root is not runnable, nor is completion without a shell: they show their help.
  if (parsed->help || !c.run) {
    io.out << help(c);
    return 0;
  }
  auto outcome = c.run(c, io);
  // An error ends with status 1 and the full usage listing, while a returned value is passed on
  // unchanged, such as the 4 that the --fail-on help describes.
  if (!outcome) return fail(io.err, outcome.error().message, usage(c));
  return *outcome;
}

}  // namespace

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
  // Built anew on each call, so no option value carries over from an earlier one.
  Tree tree;
  // Only the process's own standard streams can be terminals.
  const Terminals terminals{&out == &std::cout && ::isatty(STDOUT_FILENO) == 1,
                            &err == &std::cerr && ::isatty(STDERR_FILENO) == 1};
  // With argc at 0 there is no program name to skip; the minimum keeps the start from passing the
  // end and gives an empty list.
  int status =
      tree.run(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), Streams{out, err}, terminals);
  out.flush();
  err.flush();
  return status;
}

// Gives the options without running a command. They are copied out before the tree is destroyed,
// and from a failure only the message is used, not its command pointer. A --help among the
// arguments counts as success here, and the colour value is not checked.
Result<Options> parseOptions(std::vector<std::string> args) {
  Tree tree;
  if (auto parsed = tree.parse(std::move(args)); !parsed) return Fail(parsed.error().message);
  return tree.options();
}

}  // namespace corvantis::cmd
