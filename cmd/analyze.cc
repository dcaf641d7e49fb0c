#include <ostream>
#include <string_view>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "cmd/formats.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/upload/upload.h"

namespace corvantis::cmd {

namespace {

// --metrics basic leaves out the checks that are slow or noisy on large code.
void applyMetrics(config::Config& cfg, std::string_view metrics) {
  if (metrics != "basic") return;
  cfg.Rules.LargeClass = false;
  cfg.Rules.DuplicateCode = false;
  cfg.Rules.UnusedVariables = false;
}

void applyAIOptions(config::Config& cfg, const Options& opts) {
  if (!opts.aiProvider.empty()) {
    cfg.AI.Enabled = true;
    cfg.AI.Provider = opts.aiProvider;
  }
  if (!opts.aiModel.empty()) cfg.AI.Model = opts.aiModel;
  if (!opts.aiKey.empty()) cfg.AI.APIKey = opts.aiKey;
}

}  // namespace

Outcome runAnalyze(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  auto cfg = loadConfig(opts);
  if (!cfg) return std::unexpected(cfg.error());
  applyMetrics(*cfg, opts.metrics);
  applyFilters(*cfg, opts);
  applyAIOptions(*cfg, opts);
  auto result = runEngine(opts, *cfg, args, io.err);
  if (!result) return std::unexpected(result.error());

  if (!result->Errors.empty()) {
    io.err << cli::Warning(fmt::format("Parse warnings in {} file(s)", result->Errors.size())) << '\n';
  }

  // Entries are compared in lower case; anything not in the table is ignored.
  // An output that fails does not stop the others, but the run then fails:
  // a pipeline must not take a missing report for a written one.
  bool failed = false;
  const Job job{*result, cfg->Output.OutputDir, io.out};
  for (const auto& entry : opts.format) {
    std::string name = base::ToLowerASCII(entry);
    for (const auto& format : formats()) {
      if (format.name != name) continue;
      if (auto s = format.write(job); !s) {
        io.err << fmt::format("Error writing {}: {}\n", format.label, s.error().message);
        failed = true;
      }
    }
  }

  if (!opts.apiURL.empty() && !opts.apiToken.empty()) {
    // The project is named after --dir only: a positional path does not count.
    if (auto s = upload::PushToAPI(*result, opts.dir, opts.apiURL, opts.apiToken); !s) {
      io.err << cli::Warning("Failed to push results to API:") << ' ' << cli::Muted(s.error().message)
             << '\n';
      failed = true;
    } else {
      io.err << cli::Success("Results pushed to your Corvantis profile") << '\n';
    }
  }
  releaseWithProcess(std::move(*result));
  return failed ? 1 : 0;
}

}  // namespace corvantis::cmd
