#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "cmd/formats.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/report/baseline.h"
#include "internal/upload/upload.h"

namespace corvantis::cmd {

namespace {

constexpr std::string_view kMetrics[] = {"all", "basic", "custom"};

// Every value that names a choice is checked before any work.
Status checkOptions(const Options& opts) {
  for (const std::string& f : opts.format) {
    if (auto s = checkChoice("format", f, formatNames()); !s) return s;
  }
  if (auto s = checkChoice("metrics", opts.metrics, kMetrics); !s) return s;
  if (!opts.failOn.empty()) {
    if (auto s = checkChoice("--fail-on severity", opts.failOn, model::kSeverityNames); !s) return s;
  }
  return {};
}

// The gate: how many findings stop the pipeline, and why; nothing when the
// run passes or no gate was asked for.
std::optional<std::string> gate(const Options& opts, int64_t maxFindings,
                                const std::vector<model::Violation>& found) {
  if (!opts.failOn.empty()) {
    const model::Severity floor = *model::ParseSeverity(base::ToLowerASCII(opts.failOn));
    const auto at =
        std::ranges::count_if(found, [&](const model::Violation& v) { return v.Severity >= floor; });
    if (at > 0) return fmt::format("{} finding(s) at or above {} (--fail-on)", at, ToString(floor));
  }
  if (maxFindings >= 0 && std::ssize(found) > maxFindings) {
    return fmt::format("{} findings, more than {} (--max-findings)", found.size(), maxFindings);
  }
  return std::nullopt;
}

// --metrics basic leaves out the checks that are slow or noisy on large code.
void applyMetrics(config::Config& cfg, std::string_view metrics) {
  if (base::ToLowerASCII(metrics) != "basic") return;
  for (model::Check check :
       {model::Check::LargeClass, model::Check::DuplicateCode, model::Check::UnusedVariable}) {
    cfg.Rules[check] = false;
  }
}

void applyAIOptions(config::Config& cfg, const Options& opts) {
  if (!opts.aiProvider.empty()) {
    cfg.AI.Enabled = true;
    cfg.AI.Provider = opts.aiProvider;
  }
  if (!opts.aiModel.empty()) cfg.AI.Model = opts.aiModel;
  if (!opts.aiKey.empty()) cfg.AI.APIKey = opts.aiKey;
  if (!opts.aiBaseURL.empty()) cfg.AI.BaseURL = opts.aiBaseURL;
}

}  // namespace

Outcome runAnalyze(const Options& opts, const std::vector<std::string>& args, const Streams& io) {
  if (auto s = checkOptions(opts); !s) return std::unexpected(s.error());
  int64_t maxFindings = -1;
  if (!opts.maxFindings.empty()) {
    const std::string& text = opts.maxFindings;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), maxFindings);
    if (ec != std::errc() || end != text.data() + text.size() || maxFindings < 0) {
      return Fail(fmt::format("--max-findings: \"{}\" is not a whole number of 0 or more", text));
    }
  }
  auto cfg = loadConfig(opts, args, &io.err);
  if (!cfg) return std::unexpected(cfg.error());
  const std::vector<std::string>& formatList = opts.formatGiven ? opts.format : cfg->Output.Formats;
  if (!opts.formatGiven) {
    for (const std::string& f : formatList) {
      if (auto s = checkChoice("output.formats entry", f, formatNames()); !s)
        return std::unexpected(s.error());
    }
  }
  // Refused before any work, like a bad format.
  const bool writesFiles = std::ranges::any_of(formatList, [](const std::string& entry) {
    return std::ranges::any_of(
        formats(), [&](const Format& f) { return f.file && f.name == base::ToLowerASCII(entry); });
  });
  if (writesFiles) {
    if (auto s = checkOutputDir(opts, cfg->Output.OutputDir); !s) return std::unexpected(s.error());
  }
  applyMetrics(*cfg, opts.metrics);
  applyFilters(*cfg, opts);
  applyAIOptions(*cfg, opts);
  // Read before any work: a missing or broken baseline must never make every
  // finding new. The configuration's baseline stands in for --baseline; a run
  // that writes the first one may name it before it exists.
  std::string baselinePath = opts.baseline;
  if (baselinePath.empty() && !cfg->Baseline.empty()) {
    std::error_code ec;
    if (opts.writeBaseline.empty() || std::filesystem::exists(cfg->Baseline, ec))
      baselinePath = cfg->Baseline;
  }
  report::Baseline baseline;
  if (!baselinePath.empty()) {
    if (auto s = report::ReadBaseline(baselinePath, baseline); !s) return std::unexpected(s.error());
  }
  auto result = runEngine(opts, *cfg, args, io);
  if (!result) return std::unexpected(result.error());
  if (!opts.writeBaseline.empty()) {
    if (auto s = report::WriteBaseline(opts.writeBaseline, result->Analysis,
                                       report::BaselineRoot(opts.writeBaseline));
        !s) {
      return std::unexpected(s.error());
    }
    io.err << cli::Success(fmt::format("Baseline of {} finding(s) written to {}",
                                       result->Analysis.Violations.size(),
                                       base::InertText(opts.writeBaseline)))
           << '\n';
  }
  if (!baselinePath.empty()) {
    report::ApplyBaseline(baseline, result->Analysis, report::BaselineRoot(baselinePath));
  }

  // Files that could not be read were named among the skipped ones.
  const auto parsed = result->ParsedFiles();
  const auto withProblems = std::ranges::count_if(
      result->Errors, [&](const engine::FileError& e) { return parsed.contains(e.File); });
  if (withProblems > 0) {
    io.err << cli::Warning(fmt::format("Parse warnings in {} file(s)", withProblems)) << '\n';
  }

  // Entries are compared in lower case; anything not in the table is ignored.
  // An output that fails does not stop the others, but the run then fails:
  // a pipeline must not take a missing report for a written one.
  bool failed = false;
  const Job job{*result,
                cfg->Output.OutputDir,
                io.out,
                opts.quiet,
                opts.htmlOffline || cfg->Report.HTMLOffline,
                opts.showSuppressed};
  for (const auto& entry : formatList) {
    std::string name = base::ToLowerASCII(entry);
    for (const auto& format : formats()) {
      if (format.name != name) continue;
      if (auto s = format.write(job); !s) {
        io.err << fmt::format("Error writing {}: {}\n", format.label, base::InertText(s.error().message));
        failed = true;
      }
    }
  }

  if (!opts.apiURL.empty() && !opts.apiToken.empty()) {
    // The project is named after --dir only: a positional path does not count.
    if (auto s =
            upload::PushToAPI(result->Analysis, result->ClassDiagram(), opts.dir, opts.apiURL, opts.apiToken);
        !s) {
      io.err << cli::Warning("Failed to push results to API:") << ' '
             << cli::Muted(base::InertText(s.error().message)) << '\n';
      failed = true;
    } else {
      io.err << cli::Success("Results pushed to your Corvantis profile") << '\n';
    }
  }
  // A broken run (1) outranks findings (4), so a pipeline can tell them apart.
  int status = failed ? 1 : 0;
  if (auto why = gate(opts, maxFindings, result->Analysis.Violations); why && !failed) {
    io.err << cli::Warning(fmt::format("Failing the run: {}", *why)) << '\n';
    status = kExitFindings;
  }
  engine::ReleaseWithProcess(std::move(*result));
  return status;
}

}  // namespace corvantis::cmd
