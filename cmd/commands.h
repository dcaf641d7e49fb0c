// The option store and the command handlers. Every option is bound to one
// process-wide value that the parser fills before a handler runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "internal/base/error.h"
#include "internal/base/settings.h"
#include "internal/config/config.h"
#include "internal/engine/engine.h"

namespace corvantis::cmd {

struct Options {
  // Persistent options.
  std::string config;
  std::string profile;
  std::string dir;
  std::vector<std::string> files;
  std::string outputDir = "out";
  std::vector<std::string> format{"console"};
  std::string filter;
  std::string include;
  std::string exclude;
  std::string aiProvider;
  std::string aiModel;
  std::string aiKey;
  // analyze
  std::string metrics = "all";
  std::string apiURL{settings::kResultsServiceURL};
  std::string apiToken;
  // diagram
  std::string diagramFormat = "mermaid";
  bool splitPackages = false;
};

/// The process-wide option store.
Options& options();

Status runAnalyze(const std::vector<std::string>& args);
Status runDiagram(const std::vector<std::string>& args);
Status runValidate(const std::vector<std::string>& args);
void runCatalog();

/// The help texts of catalog-patterns, which keeps its card and its help together.
std::string catalogShort();
std::string catalogLong();

/// Posts the run's summary to the results service at --api-url with --api-token;
/// only a 201 reply is success.
Status pushToAPI(const engine::Result& result);
Status pushToAPI(const engine::Result& result, std::string_view apiURL, std::string_view token);

/// Defaults, then the --config file, the --profile and --output-dir.
Result<config::Config> loadConfig();

/// Appends --filter pkg:..., --include and --exclude to the config's filters.
void applyFilters(config::Config& config);

/// Runs the engine on --dir, else --files, else the positional arguments: a
/// directory is walked (later arguments ignored), a file makes every argument
/// a file to analyse.
Result<engine::Result> runEngine(const config::Config& config, const std::vector<std::string>& args);

/// s in double quotes, with control characters and invalid UTF-8 escaped.
std::string quote(std::string_view s);

}  // namespace corvantis::cmd
