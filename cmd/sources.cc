// What a command analyses: --dir, --files or its arguments, run through the
// engine with the progress line on a terminal, and afterwards what the run
// passed over or could not understand, named on the error stream.
#include <cerrno>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/cli/progress.h"
#include "internal/cli/style.h"
#include "internal/scanner/scanner.h"

namespace corvantis::cmd {
namespace {

// The sources named on the command line: a directory to walk, or files.
struct Sources {
  std::string dir;
  std::vector<std::string> files;
};

Result<Sources> pickSources(const Options& o, const std::vector<std::string>& args) {
  if (!o.dir.empty()) return Sources{o.dir, {}};
  if (!o.files.empty()) return Sources{{}, o.files};
  if (args.empty()) return Fail("specify a path, --dir, or --files");
  const std::string& path = args.front();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    return Fail(
        fmt::format("cannot access {}: stat {}: {}", base::Quoted(path), path, base::SystemMessage(err)));
  }
  if (S_ISDIR(st.st_mode)) return Sources{path, {}};
  return Sources{{}, args};
}

// Files passed over, by the walk or because they could not be read, are
// named once, together, so none goes unnoticed; validate lists unread files
// in its own report. Then the suppressions not understood and the AI review's
// outcome.
void reportNotices(const engine::Result& result, EngineRun run, std::ostream& err) {
  std::vector<const engine::FileError*> skipped;
  for (const engine::FileError& s : result.Skipped) skipped.push_back(&s);
  if (run != EngineRun::ParseOnly) {
    const auto parsed = result.ParsedFiles();
    for (const engine::FileError& e : result.Errors) {
      if (!parsed.contains(e.File)) skipped.push_back(&e);
    }
  }
  if (!skipped.empty()) {
    err << cli::Warning(fmt::format("Skipped {} path(s):", skipped.size())) << '\n';
    for (const engine::FileError* s : skipped) {
      err << "  " << base::Quoted(s->File) << ": "
          << base::InertText(s->Errors.empty() ? "" : s->Errors.front()) << '\n';
    }
  }
  if (!result.Warnings.empty()) {
    err << cli::Warning(fmt::format("{} suppression(s) not understood:", result.Warnings.size())) << '\n';
    for (const std::string& w : result.Warnings) err << "  " << base::InertText(w) << '\n';
  }
  if (!result.AIWarning.empty()) {
    err << fmt::format("AI validation warning: {}\n", base::InertText(result.AIWarning));
  }
  // Findings past ai.max_findings stay in every report unjudged; this line is
  // where the user learns how many the model actually saw, and what became
  // of them: a reply that confirms some drops those it does not mention.
  if (result.AIFindings > 0) {
    const ai::Verdicts& v = result.AIVerdicts;
    std::string fate;
    if (v.Unmentioned > 0) {
      const size_t dropped = v.Unmentioned - v.UnmentionedKept;
      fate = dropped == 0             ? " (kept)"
             : v.UnmentionedKept == 0 ? " (dropped)"
                                      : fmt::format(" ({} dropped, {} kept)", dropped, v.UnmentionedKept);
    }
    err << fmt::format("AI reviewed {} of {} findings: {} confirmed, {} rejected, {} not mentioned{}\n",
                       result.AIReviewed, result.AIFindings, v.Confirmed, v.Rejected, v.Unmentioned, fate);
  }
}

}  // namespace

Result<engine::Result> runEngine(const Options& opts, const config::Config& config,
                                 const std::vector<std::string>& args, const Streams& io, EngineRun run) {
  engine::Engine eng = engine::New(config);
  eng.SetParseOnly(run == EngineRun::ParseOnly);
  std::optional<cli::Progress> progress;
  if (io.errTerminal) {
    progress.emplace(io.err);
    eng.SetProgress([&progress](size_t done, size_t total) { (*progress)(done, total); });
  }
  auto sources = pickSources(opts, args);
  if (!sources) return std::unexpected(sources.error());
  Result<engine::Result> result;
  if (sources->dir.empty()) {
    // A file named twice, or under two names, would be analysed twice: its
    // findings doubled and its code a duplicate of itself.
    std::vector<scanner::Skipped> repeated;
    result = eng.AnalyzeFiles(scanner::DistinctFiles(std::move(sources->files), &repeated));
    for (scanner::Skipped& s : repeated)
      result->Skipped.push_back({std::move(s.Path), {std::move(s.Reason)}});
  } else {
    result = eng.AnalyzeDir(sources->dir);
  }
  progress.reset();
  if (result) reportNotices(*result, run, io.err);
  return result;
}

}  // namespace corvantis::cmd
