#include <algorithm>
#include <array>
#include <cstdlib>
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

// The first configuration file by name in dir, or nothing. A FIFO, a device
// or a broken link of that name is taken too, to be refused when read
// rather than passed over in silence.
std::optional<fs::path> configIn(const fs::path& dir) {
  for (std::string_view name : kConfigNames) {
    std::error_code ec;
    fs::path candidate = dir / name;
    if (fs::exists(fs::symlink_status(candidate, ec)) && !fs::is_directory(candidate, ec)) return candidate;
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

// Where a found file's project ends: the repository's root above dir, or
// dir itself outside a repository.
fs::path projectRoot(const fs::path& dir) {
  std::error_code ec;
  for (fs::path d = dir; !d.empty(); d = d.parent_path()) {
    if (fs::exists(d / ".git", ec)) return d;
    if (d == d.parent_path()) break;
  }
  return dir;
}

bool within(const fs::path& path, const fs::path& dir) {
  const fs::path rel = path.lexically_relative(dir);
  return !rel.empty() && *rel.begin() != "..";
}

// A found file is read only when it lies in its project: a repository must
// not make the run read /proc/self/environ or ~/.ssh through a link, and
// show pieces of it in an error.
Status checkFoundFile(const std::string& path) {
  std::error_code fileError, rootError;
  const fs::path file = fs::absolute(path, fileError).lexically_normal();
  const fs::path real = fs::weakly_canonical(file, fileError);
  const fs::path root = fs::weakly_canonical(projectRoot(file.parent_path()), rootError);
  if (fileError || rootError || !within(real, root)) {
    return Fail(
        fmt::format("{} leads outside the project, so it was not read; name it with --config to use it",
                    base::Quoted(path)));
  }
  return {};
}

// Where path (absolute) leads: its links followed one part at a time, so
// that a link to a directory not made yet counts where it points.
fs::path leadsTo(const fs::path& path, int& hops) {
  fs::path at = path.root_path();
  for (const fs::path& part : path.relative_path()) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    fs::path next = at / part;
    std::error_code ec;
    // As the system does, a chain of links ends after 40.
    if (hops < 40 && fs::is_symlink(fs::symlink_status(next, ec))) {
      fs::path target = fs::read_symlink(next, ec);
      if (!ec) {
        ++hops;
        next = leadsTo((target.is_absolute() ? target : at / target).lexically_normal(), hops);
      }
    }
    at = std::move(next);
  }
  return at;
}

void warnAll(std::ostream* warnings, const std::string& path, const std::vector<std::string>& found) {
  if (warnings == nullptr) return;
  for (const std::string& w : found)
    *warnings << cli::Warning(base::InertText(path) + ": " + base::InertText(w)) << '\n';
}

// Defaults, the user's file, then the project's (trusted as given), the
// profile and --output-dir.
Result<config::Config> resolve(const Options& opts, const std::string& projectFile, config::Trust trust,
                               std::ostream* warnings) {
  // Bad values fail before any work, naming what would have been valid.
  if (!opts.profile.empty() &&
      std::ranges::find(config::ProfileNames(), opts.profile) == config::ProfileNames().end()) {
    return Fail(fmt::format("unknown profile \"{}\": valid profiles are {}", opts.profile,
                            fmt::join(config::ProfileNames(), ", ")));
  }
  config::Config cfg = config::Default();
  std::vector<std::string> found;
  if (const std::string user = opts.noConfig ? "" : userConfigPath(); !user.empty()) {
    std::error_code ec;
    if (fs::exists(user, ec)) {
      auto loaded = config::Load(user, cfg, config::Trust::User, &found);
      if (!loaded) return std::unexpected(Wrap("loading config", loaded.error()));
      cfg = std::move(*loaded);
      warnAll(warnings, user, found);
    }
  }
  if (!projectFile.empty()) {
    auto loaded = config::Load(projectFile, cfg, trust, &found);
    if (!loaded) return std::unexpected(Wrap("loading config", loaded.error()));
    cfg = std::move(*loaded);
    warnAll(warnings, projectFile, found);
  }
  if (!opts.profile.empty()) config::ApplyProfile(cfg, opts.profile);
  if (auto s = config::CheckValues(cfg); !s) return std::unexpected(Wrap("loading config", s.error()));
  // The option defaults to "out", so it wins over the file on every run unless emptied.
  if (!opts.outputDir.empty()) cfg.Output.OutputDir = opts.outputDir;
  return cfg;
}

}  // namespace

// Read under every project's file and trusted as the user's word.
std::string userConfigPath() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg) + "/corvantis/config.yaml";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.config/corvantis/config.yaml";
  }
  return "";
}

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
  auto path = discoverConfig(opts, args);
  if (!path) return resolve(opts, "", config::Trust::Project, warnings);
  if (warnings != nullptr) *warnings << cli::Muted("Using configuration " + base::InertText(*path)) << '\n';
  if (auto s = checkFoundFile(*path); !s) return std::unexpected(Wrap("loading config", s.error()));
  return resolve(opts, *path, config::Trust::Project, warnings);
}

Result<config::Config> loadConfig(const Options& opts, std::ostream* warnings) {
  return resolve(opts, opts.config, config::Trust::User, warnings);
}

Status checkOutputDir(const Options& opts, const std::string& dir) {
  if (opts.outputDirGiven || dir.empty()) return {};
  std::error_code ec;
  fs::path path = fs::absolute(dir, ec).lexically_normal();
  if (ec) return {};
  if (!path.has_filename()) path = path.parent_path();
  // Resolved from the current directory, or from its parent when absolute.
  const fs::path from = fs::path(dir).is_absolute() ? path.parent_path() : fs::current_path(ec);
  int hops = 0;
  const fs::path base = leadsTo(from, hops);
  const fs::path lands = leadsTo(path, hops);
  if (lands == (base / path.lexically_relative(from)).lexically_normal() || within(lands, base)) return {};
  return Fail(fmt::format(
      "the output directory {} leads to {}, outside {}: not writing there; name it with --output-dir to "
      "write there all the same",
      base::Quoted(dir), base::Quoted(lands.string()), base::Quoted(base.string())));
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
