// The analysis pipeline: files are read, tokenized, parsed, marked and
// checked on a small pool of workers, then gathered into one Project on the
// calling thread, which runs the duplicate detector, the relation builder and
// the optional AI review. Method bodies do not outlive the checks.
//
// Workers finish in any order, but results are gathered by the file's position
// in the input list, so the same input always gives the same units, type
// index, findings and file errors.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "internal/ai/validator.h"
#include "internal/ast/model.h"
#include "internal/base/error.h"
#include "internal/config/config.h"
#include "internal/engine/ordered_pool.h"
#include "internal/model/finding.h"

namespace corvantis::engine {

/// A file that could not be read, or that the parser complained about.
struct FileError {
  std::string File;                 // the path as the engine received it
  std::vector<std::string> Errors;  // the read error, or the parser's messages in order
};

struct Result {
  std::unique_ptr<ast::Project> Project;  // its Relations are the run's relations
  model::AnalysisResult Analysis;
  std::vector<FileError> Errors;
  /// The directory analysed; empty when files were named one by one.
  std::string Root;
  /// What the walk of Root passed over: FIFOs, devices, links out of the
  /// tree, files over the size bound, unreadable entries, a file reached
  /// again; then the files read as binary. A named file that cannot be read
  /// is among Errors.
  std::vector<FileError> Skipped;
  /// Suppressions in the code that could not be read or name unknown rules,
  /// one line each with the file and line.
  std::vector<std::string> Warnings;
  /// Why the AI review was skipped after it had been asked for; empty when it
  /// ran or was not asked for. The unreviewed findings stay in Analysis.
  std::string AIWarning;
  /// When the AI review ran: how many findings it judged, and how many there
  /// were before it. Both 0 otherwise.
  size_t AIReviewed = 0;
  size_t AIFindings = 0;
  /// What the model said of the findings it judged.
  ai::Verdicts AIVerdicts;

  /// The whole-project Mermaid class diagram of this result, built on first
  /// use so that every report and diagram writer of a run shares one.
  const std::string& ClassDiagram() const;

  /// The files that were read and parsed, with or without problems.
  std::unordered_set<std::string_view> ParsedFiles() const;

 private:
  mutable std::optional<std::string> classDiagram_;
};

class Engine {
 public:
  /// config is borrowed and must outlive the engine.
  explicit Engine(const config::Config& config);

  /// Walks root with the configured filters and analyses what it finds.
  corvantis::Result<engine::Result> AnalyzeDir(const std::string& root) const;

  /// Analyses files in any order; unreadable files become FileErrors.
  engine::Result AnalyzeFiles(const std::vector<std::string>& files) const;

  /// Number of parse workers, clamped to 1..kMaxInFlight (the most files
  /// parsed at the same time); 0 (the default) means one per available core.
  void SetWorkers(int workers) { workers_ = workers; }

  /// Only read and parse: no checks, duplicates, relations or AI review.
  void SetParseOnly(bool parseOnly) { parseOnly_ = parseOnly; }

  /// Called on the collecting thread after each file, with the files done
  /// and the files in all.
  void SetProgress(std::function<void(size_t done, size_t total)> progress) {
    progress_ = std::move(progress);
  }

  /// Test hook: runs on the worker for every file, before it is read.
  void SetWorkerHook(std::function<void(const std::string& file)> hook) { hook_ = std::move(hook); }

 private:
  int workerCount(size_t files) const;

  const config::Config& config_;
  int workers_ = 0;
  bool parseOnly_ = false;
  std::function<void(const std::string&)> hook_;
  std::function<void(size_t, size_t)> progress_;
};

Engine New(const config::Config& config);

/// Keeps a finished run's results until the process ends: freeing a large
/// project's model piece by piece takes longer than the exit that frees it
/// at once.
void ReleaseWithProcess(Result&& result);

}  // namespace corvantis::engine
