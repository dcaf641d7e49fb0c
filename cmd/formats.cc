/*
 * Adapts the report and diagram writers to one signature, so that a caller can pick a row of the
 * table by name and call its function with a Job. The adapters hand over the parts of the Job
 * their writer needs and return its Status; console output goes to the job's stream, the others
 * write into its directory. The list of names is derived from the same table.
 */
#include "cmd/formats.h"

#include <array>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/cli/style.h"
#include "internal/report/console.h"
#include "internal/report/diagram_files.h"
#include "internal/report/html.h"
#include "internal/report/json.h"
#include "internal/report/sarif.h"
#include "internal/report/txt.h"
#include "internal/uml/mermaid.h"

namespace corvantis::cmd {
namespace {

Status writeConsole(const Job& job) {
  report::WriteConsole(job.out, job.result.Analysis, !job.quiet, job.showSuppressed);
  job.out.flush();
  return {};
}

Status writeJSON(const Job& job) { return report::WriteJSON(job.dir, job.result.Analysis); }

Status writeTXT(const Job& job) { return report::WriteTXT(job.dir, job.result.Analysis); }

Status writeSARIF(const Job& job) {
  report::SARIFRun run;
  // An empty root becomes ".", the current directory.
  run.Root = job.result.Root.empty() ? "." : job.result.Root;
  // A skipped file gives one notice with its first error, so its Errors must not be empty.
  for (const engine::FileError& e : job.result.Skipped)
    run.Notices.push_back({e.File, "skipped: " + e.Errors.front()});
  // Here all messages of a file are joined into one notice: "a" and "b" become "a; b".
  for (const engine::FileError& e : job.result.Errors) {
    std::string message;
    for (const std::string& m : e.Errors) message += (message.empty() ? "" : "; ") + m;
    run.Notices.push_back({e.File, std::move(message)});
  }
  if (auto s = report::WriteSARIF(job.dir, job.result.Analysis, run); !s) return s;
  // A code-scanning step needs to know which file to upload.
  job.out << cli::Success(
                 fmt::format("Written: {}", base::InertText(base::JoinPath(job.dir, report::kSARIFFile))))
          << '\n'
          << std::flush;
  return {};
}

Status writeHTML(const Job& job) {
  // Project may be null, so its relations are passed on as null too and not read through it.
  const ast::Project* project = job.result.Project.get();
  return report::WriteHTML(job.dir, job.result.Analysis, job.result.ClassDiagram(),
                           report::HTMLOptions{.Offline = job.htmlOffline,
                                               .Project = project,
                                               .Relations = project ? &project->Relations : nullptr});
}

// Within analyze there is no --split-packages: always the single classes.mmd.
Status writeMermaidFormat(const Job& job) {
  return report::WriteClassMermaid(job.dir, job.result.ClassDiagram(), job.out);
}

Status writeDotFormat(const Job& job) {
  return report::WriteDot(job.dir, *job.result.Project, false, job.out);
}

constexpr Format kFormats[] = {
    {"console", "console", false, writeConsole},
    {"json", "JSON", true, writeJSON},
    {"txt", "TXT", true, writeTXT},
    {"html", "HTML", true, writeHTML},
    {"mermaid", "Mermaid", true, writeMermaidFormat},
    {"dot", "DOT", true, writeDotFormat},
    {"sarif", "SARIF", true, writeSARIF},
};

// Filled at compile time from kFormats, so a new row shows up here without a second edit.
constexpr auto kFormatNames = [] {
  std::array<std::string_view, std::size(kFormats)> names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = kFormats[i].name;
  return names;
}();

}  // namespace

// The span points at a static table, so it stays valid for the whole run.
std::span<const Format> formats() { return kFormats; }

std::span<const std::string_view> formatNames() { return kFormatNames; }

}  // namespace corvantis::cmd
