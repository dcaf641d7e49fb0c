#include <algorithm>
#include <array>
#include <filesystem>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kConfigNames = {"corvantis.yaml", ".corvantis.yaml",
                                                          "corvantis.json"};

// The first configuration file by name in dir, or nothing.
std::optional<fs::path> configIn(const fs::path& dir) {
  for (std::string_view name : kConfigNames) {
    std::error_code ec;
    fs::path candidate = dir / name;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// The directory the run analyses: --dir, the first path argument (its parent
// when it is a file), or the parent of the first --files entry.
fs::path analysedRoot(const Options& opts, const std::vector<std::string>& args) {
  std::string path = !opts.dir.empty() ? opts.dir : !args.empty() ? args.front() : "";
  if (path.empty() && !opts.files.empty()) path = opts.files.front();
  std::error_code ec;
  if (path.empty()) return fs::current_path(ec);
  fs::path p = fs::absolute(path, ec);
  if (ec) return ".";
  if (!fs::is_directory(p, ec)) p = p.parent_path();
  return p;
}

}  // namespace

std::optional<std::string> configFileIn(const std::string& dir) {
  auto found = configIn(dir);
  return found ? std::optional(found->string()) : std::nullopt;
}

std::optional<std::string> discoverConfig(const Options& opts, const std::vector<std::string>& args) {
  if (auto here = configIn(".")) return here->lexically_normal().string();
  std::error_code ec;
  // Up from the analysed directory, stopping at the repository's root: a
  // file above it belongs to some other project.
  for (fs::path dir = analysedRoot(opts, args).lexically_normal();; dir = dir.parent_path()) {
    if (auto found = configIn(dir)) return found->string();
    if (fs::exists(dir / ".git", ec) || dir == dir.parent_path() || dir.empty()) break;
  }
  return std::nullopt;
}

Result<config::Config> loadConfig(const Options& opts, const std::vector<std::string>& args,
                                  std::ostream* warnings) {
  if (opts.noConfig && !opts.config.empty()) return Fail("--config and --no-config cannot be used together");
  if (opts.noConfig || !opts.config.empty()) return loadConfig(opts, warnings);
  Options found = opts;
  if (auto path = discoverConfig(opts, args)) {
    found.config = *path;
    if (warnings != nullptr) *warnings << cli::Muted("Using configuration " + base::InertText(*path)) << '\n';
  }
  return loadConfig(found, warnings);
}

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

void applyFilters(config::Config& config, const Options& o) {
  if (o.filter.starts_with("pkg:")) config.Filters.IncludePackages.push_back(o.filter.substr(4));
  if (!o.include.empty()) config.Filters.IncludePatterns.push_back(o.include);
  if (!o.exclude.empty()) config.Filters.ExcludePatterns.push_back(o.exclude);
}

Status checkChoice(std::string_view option, std::string_view value, std::span<const std::string_view> valid) {
  const std::string lower = base::ToLowerASCII(value);
  if (std::ranges::find(valid, std::string_view(lower)) != valid.end()) return {};
  return Fail(fmt::format("unknown {} \"{}\": valid values are {}", option, value, fmt::join(valid, ", ")));
}

}  // namespace corvantis::cmd
