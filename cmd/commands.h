// The parsed options and the command handlers. A handler gets everything it
// reads as parameters and writes only to the streams it is given, so a test
// can run any command in-process.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "internal/base/settings.h"
#include "internal/config/config.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

/// One value per command-line option, filled by the parser before a handler runs.
struct Options {
  // Persistent options.
  std::string config;
  std::string profile;
  std::string dir;
  std::vector<std::string> files;
  std::string outputDir = "out";
  bool outputDirGiven = false;  // --output-dir was given: the user's choice, written wherever it leads
  std::vector<std::string> format{"console"};
  bool formatGiven = false;  // --format was given; otherwise the configuration's output.formats count
  std::string filter;
  std::string include;
  std::string exclude;
  std::string aiProvider;
  std::string aiModel;
  std::string aiKey;
  std::string aiBaseURL;
  bool version = false;
  bool noConfig = false;         // the defaults, whatever configuration files exist
  std::string color = "always";  // always, auto (a terminal only) or never
  // analyze
  std::string metrics = "all";
  std::string failOn;           // a severity; empty: findings never fail the run
  std::string maxFindings;      // a count; empty: no limit
  bool quiet = false;           // the console report without the list of findings
  bool showSuppressed = false;  // the console report lists what suppressions in the code silenced
  bool htmlOffline = false;     // report.html with its diagram library inline and system fonts
  std::string baseline;         // a baseline file: report only findings not in it
  std::string writeBaseline;    // write the run's findings as a baseline here
  std::string apiURL{settings::kResultsServiceURL};
  std::string apiToken;
  // init
  bool baselineNow = false;  // accept today's findings as the project's baseline
  bool force = false;        // write the configuration even where one exists
  // diagram
  std::string diagramFormat = "mermaid";
  std::string diagramLevel = "class";  // or "package"
  bool splitPackages = false;
};

/// The exit status of an analysis that ran but whose findings did not pass
/// the --fail-on or --max-findings gate; 1 stays for a run that broke.
inline constexpr int kExitFindings = 4;

/// Where a command writes: its standard output and standard error.
struct Streams {
  std::ostream& out;
  std::ostream& err;
  bool errTerminal = false;  // err is a terminal: a progress line may be drawn there
};

/// A handler's outcome: the exit status of a command that ran to its end, or
/// the error that stopped it, which the command tree reports with status 1.
using Outcome = Result<int>;

Outcome runAnalyze(const Options& opts, const std::vector<std::string>& args, const Streams& io);
Outcome runDiagram(const Options& opts, const std::vector<std::string>& args, const Streams& io);
Outcome runValidate(const Options& opts, const std::vector<std::string>& args, const Streams& io);
Outcome runCatalog(const Options& opts, const std::vector<std::string>& args, const Streams& io);
Outcome runInit(const Options& opts, const std::vector<std::string>& args, const Streams& io);

/// The help texts of init.
std::string initShort();
std::string initLong();

/// The help texts of catalog-patterns, which keeps its card and its help together.
std::string catalogShort();
std::string catalogLong();

/// Defaults, then the user's own configuration (userConfigPath), the
/// --config file, the --profile and --output-dir. --no-config reads neither
/// file.
Result<config::Config> loadConfig(const Options& opts, std::ostream* warnings = nullptr);
/// loadConfig after finding the configuration when none is named: the first
/// of corvantis.yaml, .corvantis.yaml and corvantis.json in the current
/// directory, then in the analysed directory and its parents up to the
/// repository's root. The file used is named on warnings. A found file is
/// the project's (config::Trust::Project), and is refused when it leads
/// outside its repository.
Result<config::Config> loadConfig(const Options& opts, const std::vector<std::string>& args,
                                  std::ostream* warnings);
/// $XDG_CONFIG_HOME/corvantis/config.yaml, else ~/.config/corvantis/config.yaml;
/// empty when neither variable names a place.
std::string userConfigPath();
/// The first configuration file by name in dir, if any.
std::optional<std::string> configFileIn(const std::string& dir);
/// The configuration file that loadConfig would find, if any.
std::optional<std::string> discoverConfig(const Options& opts, const std::vector<std::string>& args);

/// Fails when dir, the output directory, came from a file or the default and
/// is a link that leads outside the directory it is resolved from (the
/// current one, or its parent when absolute): a repository could plant "out"
/// to have reports written anywhere. --output-dir is the user's choice.
Status checkOutputDir(const Options& opts, const std::string& dir);

/// Fails unless value, in lower case, is one of valid: "unknown <option>
/// "<value>": valid values are <valid, comma separated>".
Status checkChoice(std::string_view option, std::string_view value, std::span<const std::string_view> valid);

/// Appends --filter pkg:..., --include and --exclude to the config's filters.
void applyFilters(config::Config& config, const Options& opts);

/// How far runEngine goes: the whole analysis, or reading and parsing only.
enum class EngineRun { Full, ParseOnly };

/// Runs the engine on --dir, else --files, else the positional arguments: a
/// directory is walked (later arguments ignored), a file makes every argument
/// a file to analyse. An AI review that could not run is reported on io.err;
/// on a terminal, a run longer than a second shows its progress there.
Result<engine::Result> runEngine(const Options& opts, const config::Config& config,
                                 const std::vector<std::string>& args, const Streams& io,
                                 EngineRun run = EngineRun::Full);

}  // namespace corvantis::cmd
