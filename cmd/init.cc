// `init`: a project's first configuration, and optionally its first baseline,
// so that adopting the analyzer on existing code starts from a clean gate.
#include <filesystem>
#include <ostream>
#include <system_error>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "cmd/formats.h"
#include "internal/ai/client.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/report/baseline.h"

namespace corvantis::cmd {
namespace {

namespace fs = std::filesystem;

// Init refuses first and writes last: the arguments, the directory and a configuration file
// already there are checked before any work. With baselineNow it runs the analyzer on the settings
// the new file will hold, writes the findings as the baseline, and only then writes the
// configuration that names it. An error from the run or from either write is returned at once, so
// the later steps and the success messages do not happen.
constexpr std::string_view kConfigFile = "corvantis.yaml";
constexpr std::string_view kBaselineFile = "corvantis-baseline.json";

}  // namespace

std::string initShort() { return cli::Highlight("Create") + " a configuration file for a project"; }

std::string initLong() {
  return cli::SectionHeader("🧭", "Project Set-up") +
         "\n\n  Write corvantis.yaml into the project directory (default: the current one),\n"
         "  every key explained, at its default or, for a few, at the value recommended\n"
         "  for reviews. Runs from anywhere in the project find it.\n"
         "  With --baseline-now, today's findings are accepted as a baseline\n"
         "  (corvantis-baseline.json) and later runs report and gate on new findings only.\n\n" +
         cli::SubHeader("Examples") + "\n  " + cli::Code("corvantis init") + "\n  " +
         cli::Code("corvantis init ./my-service --baseline-now") + "\n";
}

Outcome runInit(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  if (args.size() > 1) return Fail("init takes one project directory");
  const fs::path dir = args.empty() ? fs::path(".") : fs::path(args.front());
  std::error_code ec;
  // False for a missing path and for one that cannot be examined, so both end here; init does not
  // create the directory.
  if (!fs::is_directory(dir, ec))
    return Fail(fmt::format("{} is not a directory", base::Quoted(dir.string())));
  // Never overwrite a team's settings by accident, whichever name they use.
  if (auto existing = configFileIn(dir.string()); existing && !opts.force) {
    // The file found may be .corvantis.yaml or corvantis.json, so the message quotes its real name
    // rather than the one init would write.
    return Fail(fmt::format("{} already exists; edit it, or use --force to write a new corvantis.yaml",
                            base::Quoted(*existing)));
  }

  // With --force the new file takes this name even beside an old .corvantis.yaml. configIn tries
  // corvantis.yaml first, so the new file is the one later runs find.
  const std::string configPath = (dir / kConfigFile).string();
  const std::string baselinePath = (dir / kBaselineFile).string();
  size_t accepted = 0;
  if (opts.baselineNow) {
    // The baseline is of the settings the new file writes, whatever file was there.
    Options run = opts;
    run.dir = dir.string();
    // A --files list on the command line must not narrow the baseline, which stands for the whole
    // directory.
    run.files.clear();
    config::Config written = config::Default();
    config::ApplyRecommended(written);
    auto result = runEngine(run, written, {}, io);
    if (!result) return std::unexpected(result.error());
    if (auto s = report::WriteBaseline(baselinePath, result->Analysis, dir.string()); !s) {
      return std::unexpected(s.error());
    }
    // Counted before the next statement moves the result away.
    accepted = result->Analysis.Violations.size();
    engine::ReleaseWithProcess(std::move(*result));
  }
  // The baseline's name goes in only when this run has just written that file.
  const std::string text = config::StarterFile(opts.baselineNow ? kBaselineFile : "",
                                               {.Formats = formatNames(), .Providers = ai::ProviderNames()});
  if (auto s = base::WriteFile(configPath, text); !s)
    return std::unexpected(Wrap("writing configuration", s.error()));

  io.out << cli::Success("Configuration written to " + base::InertText(configPath)) << '\n';
  if (opts.baselineNow) {
    io.out << cli::Success(fmt::format("Baseline of {} finding(s) written to {}", accepted,
                                       base::InertText(baselinePath)))
           << '\n'
           << cli::Muted("Runs now report only new findings. Commit both files.") << '\n';
  } else {
    // The suggested command carries --force because the configuration just written would otherwise
    // make a second init stop.
    io.out << cli::Muted("To accept today's findings and report only new ones from now on, run:") << '\n'
           << "  "
           << cli::Code(
                  fmt::format("corvantis init {} --baseline-now --force", base::InertText(dir.string())))
           << '\n';
  }
  return 0;
}

}  // namespace corvantis::cmd
