#include <algorithm>
#include <ostream>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {

Result<config::Config> loadConfig(const Options& opts, std::ostream* warnings) {
  // Bad values fail before any work, naming what would have been valid.
  if (!opts.profile.empty() &&
      std::ranges::find(config::ProfileNames(), opts.profile) == config::ProfileNames().end()) {
    return Fail(fmt::format("unknown profile \"{}\": valid profiles are {}", opts.profile,
                            fmt::join(config::ProfileNames(), ", ")));
  }
  config::Config cfg = config::Default();
  if (!opts.config.empty()) {
    std::vector<std::string> unknown;
    auto loaded = config::Load(opts.config, &unknown);
    if (!loaded) return std::unexpected(Wrap("loading config", loaded.error()));
    cfg = std::move(*loaded);
    if (warnings != nullptr) {
      for (const std::string& w : unknown) *warnings << cli::Warning(opts.config + ": " + w) << '\n';
    }
  }
  if (!opts.profile.empty()) config::ApplyProfile(cfg, opts.profile);
  if (auto s = config::CheckValues(cfg); !s) return std::unexpected(Wrap("loading config", s.error()));
  // The option defaults to "out", so it wins over the file on every run unless emptied.
  if (!opts.outputDir.empty()) cfg.Output.OutputDir = opts.outputDir;
  return cfg;
}

Status checkChoice(std::string_view option, std::string_view value, std::span<const std::string_view> valid) {
  const std::string lower = base::ToLowerASCII(value);
  if (std::ranges::find(valid, std::string_view(lower)) != valid.end()) return {};
  return Fail(fmt::format("unknown {} \"{}\": valid values are {}", option, value, fmt::join(valid, ", ")));
}

}  // namespace corvantis::cmd
