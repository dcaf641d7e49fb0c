#include "cmd/commands.h"

namespace corvantis::cmd {

Result<config::Config> loadConfig(const Options& opts) {
  config::Config cfg = config::Default();
  if (!opts.config.empty()) {
    auto loaded = config::Load(opts.config);
    if (!loaded) return std::unexpected(Wrap("loading config", loaded.error()));
    cfg = std::move(*loaded);
  }
  if (!opts.profile.empty()) config::ApplyProfile(cfg, opts.profile);
  // The option defaults to "out", so it wins over the file on every run unless emptied.
  if (!opts.outputDir.empty()) cfg.Output.OutputDir = opts.outputDir;
  return cfg;
}

}  // namespace corvantis::cmd
