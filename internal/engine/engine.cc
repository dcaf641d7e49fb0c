#include "internal/engine/engine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unordered_map>

#include <fmt/format.h>

#include "internal/base/fs.h"
#include "internal/engine/ai_step.h"
#include "internal/engine/suppress.h"
#include "internal/lexer/encoding.h"
#include "internal/lexer/lexer.h"
#include "internal/metrics/analyzer.h"
#include "internal/metrics/duplicate.h"
#include "internal/parser/source.h"
#include "internal/scanner/scanner.h"
#include "internal/uml/mermaid.h"
#include "internal/uml/relations.h"

namespace corvantis::engine {
namespace {

// What a worker hands to the collector for one file.
struct parseResult {
  std::unique_ptr<ast::CompilationUnit> unit;  // null when the file could not be read
  std::vector<std::string> errors;
  std::string text;                // the decoded text, kept only for the AI review
  metrics::DuplicateLines lines;   // hashed here, off the collecting thread
  model::AnalysisResult analysis;  // this file's findings and class statistics
  Suppressions suppressions;       // the file's own, with what they silenced so far
  std::vector<std::string> warnings;
  std::string skipped;  // why the file was not read as code; empty when it was
};

constexpr char kBinaryFile[] = "binary content, not Java source (NUL bytes that are not UTF-16)";

// Method bodies serve only the checks; once they have run, dropping them
// keeps the whole project's model small.
void dropBodies(ast::TypeDecl& type) {
  for (ast::Method& m : type.Methods) m.Body.reset();
  for (auto& inner : type.InnerTypes) dropBodies(*inner);
}

// The configuration's per-rule path exclusions, compiled once per run.
using ExcludedPaths = std::array<scanner::PathPatterns, model::kCheckCount>;

ExcludedPaths compileExclusions(const config::Exclusions& exclude) {
  ExcludedPaths out;
  for (size_t i = 0; i < exclude.size(); ++i) out[i] = scanner::PathPatterns(exclude[i]);
  return out;
}

// Drops the findings of rules whose exclusions match their file.
void dropExcluded(std::vector<model::Violation>& findings, const ExcludedPaths& excluded) {
  std::erase_if(findings, [&](const model::Violation& v) {
    return excluded[static_cast<size_t>(v.Check)].Matches(v.File);
  });
}

// Everything that needs only the file itself happens here, on a worker.
// duplicateWindow is the duplicate detector's window, 0 when it is off;
// checks is null when only parsing was asked for.
parseResult parseFile(const std::string& path, bool keepText, int64_t duplicateWindow,
                      const config::Config* checks, size_t maxBytes, const ExcludedPaths& excluded) {
  parseResult r;
  // Each worker reads into the same memory file after file.
  thread_local std::string buffer;
  if (auto st = base::ReadFileInto(path, buffer, maxBytes); !st) {
    r.errors.push_back(std::move(st.error().message));
    return r;
  }
  std::optional<std::string> decoded = lexer::DecodeSource(std::move(buffer));
  if (!decoded) {
    r.skipped = kBinaryFile;
    return r;
  }
  std::string text = std::move(*decoded);
  lexer::NormalizeLineEnds(text);
  if (duplicateWindow > 0) {
    const bool tokens =
        checks != nullptr && checks->Thresholds.Count(model::Threshold::DuplicateMinTokens) > 0;
    r.lines = metrics::HashLines(text, duplicateWindow, tokens);
  }
  {
    // The tokens view text and path, so they go before the text may move;
    // their memory stays with the worker for its next file.
    thread_local parser::Spare spare;
    parser::ParsedSource parsed = parser::ParseSource(text, path, &spare);
    r.unit = std::move(parsed.Unit);
    r.errors = std::move(parsed.Errors);
    spare.Reclaim(parsed);
  }
  // A file of generated types only has no lines of the team's to duplicate.
  if (checks != nullptr && checks->Filters.SkipGenerated && !r.unit->Types.empty() &&
      std::ranges::all_of(r.unit->Types, [](const auto& t) { return metrics::isGenerated(*t); })) {
    r.lines = {};
  }
  if (checks != nullptr) {
    ast::StampTypes(*r.unit);
    metrics::Analyzer analyzer = metrics::NewAnalyzer(*checks);
    analyzer.AnalyzeUnit(*r.unit, text);
    r.analysis = std::move(analyzer.Result());
    dropExcluded(r.analysis.Violations, excluded);
    if (!r.unit->Suppressions.empty()) {
      r.suppressions = Suppressions(path, std::move(r.unit->Suppressions), r.warnings);
      r.unit->Suppressions.clear();
      r.suppressions.Apply(r.analysis.Violations, r.analysis.Suppressed);
    }
  }
  for (auto& type : r.unit->Types) dropBodies(*type);
  if (keepText) {
    r.text = std::move(text);
  } else {
    buffer = std::move(text);
  }
  return r;
}

// Joins one file's findings and statistics to the run's, in file order. A
// class's count of findings covers every file that declared its name so far,
// as if the files had been analysed one after the other.
void joinAnalysis(model::AnalysisResult& run, model::AnalysisResult&& file,
                  std::unordered_map<std::string, int64_t>& perClass) {
  for (model::Violation& v : file.Violations) {
    ++perClass[v.Class];
    run.Violations.push_back(std::move(v));
  }
  for (model::Violation& v : file.Suppressed) run.Suppressed.push_back(std::move(v));
  for (auto& [key, stats] : file.ClassStats) {
    auto it = perClass.find(key);
    stats.Violations = it == perClass.end() ? 0 : it->second;
    run.ClassStats.insert_or_assign(key, std::move(stats));
  }
}

std::string qualifiedName(const ast::CompilationUnit& unit, const ast::TypeDecl& type) {
  return unit.Package.empty() ? type.Name : unit.Package + "." + type.Name;
}

int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// One run's phases and what they hand each other, in the order AnalyzeFiles
// calls them: each file on a worker, its join on the calling thread, then the
// whole-project steps.
class pipeline {
 public:
  pipeline(const config::Config& config, bool parseOnly, engine::Result& result)
      : config_(config),
        checks_(parseOnly ? nullptr : &config),
        duplicates_(config.Rules[model::Check::DuplicateCode] && !parseOnly),
        // The AI review quotes the analysed text, so it is kept when a review may run.
        keepTexts_(config.AI.Enabled && !parseOnly),
        excluded_(compileExclusions(config.Exclude)),
        detector_(
            metrics::NewDuplicateDetector(config.Thresholds.Count(model::Threshold::MinDuplicateLines))),
        result_(result) {
    detector_.RequireTokens(config.Thresholds.Count(model::Threshold::DuplicateMinTokens));
  }

  // On a worker: read, decode, parse and the checks that need only the file.
  parseResult analyzeFile(const std::string& file) const {
    try {
      return parseFile(
          file, keepTexts_, duplicates_ ? config_.Thresholds.Count(model::Threshold::MinDuplicateLines) : 0,
          checks_, static_cast<size_t>(std::max<int64_t>(config_.Filters.MaxFileBytes, 0)), excluded_);
    } catch (const std::exception& e) {
      // Nothing below should throw; if it does (memory), the file is lost, not the run.
      parseResult r;
      r.errors.push_back(fmt::format("parse {}: {}", file, e.what()));
      return r;
    }
  }

  // On the calling thread, in file order, so that units, the type index and
  // the file errors never depend on which worker finished first.
  void join(const std::string& file, parseResult&& r) {
    joinAnalysis(result_.Analysis, std::move(r.analysis), perClass_);
    for (std::string& w : r.warnings) result_.Warnings.push_back(std::move(w));
    if (r.unit) {
      ast::CompilationUnit* unit = r.unit.get();
      if (!r.suppressions.empty()) suppressions_[file] = {std::move(r.suppressions), unit};
      result_.Project->AddUnit(std::move(r.unit));
      if (duplicates_ && !unit->Types.empty()) {
        detector_.Add(file, qualifiedName(*unit, *unit->Types.front()), std::move(r.lines));
      }
      if (keepTexts_) texts_[file] = std::move(r.text);
    }
    if (!r.errors.empty()) result_.Errors.push_back(FileError{file, std::move(r.errors)});
    if (!r.skipped.empty()) result_.Skipped.push_back(FileError{file, {std::move(r.skipped)}});
  }

  // The duplicate search and the relation builder only read the model, so
  // with more than one thread they run side by side; their results are
  // combined in the fixed order all the same.
  void findDuplicatesAndRelations(int threads) {
    std::vector<model::Violation> copies;
    std::vector<ast::Relation> relations;
    std::vector<std::thread> aside;
    auto run = [&](auto fn) {
      if (threads > 1) {
        aside.emplace_back(fn);
      } else {
        fn();
      }
    };
    if (duplicates_) run([&] { copies = detector_.FindDuplicates(threads); });
    run([&] {
      relations = uml::BuildRelations(*result_.Project, {.LibraryTypes = config_.Diagrams.LibraryTypes});
    });
    for (auto& t : aside) t.join();
    dropExcluded(copies, excluded_);
    if (!suppressions_.empty()) {
      ApplyToDuplicates(copies, result_.Analysis.Suppressed, [&](const std::string& file) -> Suppressions* {
        auto it = suppressions_.find(file);
        return it == suppressions_.end() ? nullptr : &it->second.first;
      });
    }
    for (model::Violation& v : copies) result_.Analysis.Violations.push_back(std::move(v));
    result_.Project->Relations = std::move(relations);
  }

  // Suppressions that silenced nothing, now that the duplicates are known;
  // in file order, so that the same input always lists them the same way.
  void reportUnusedSuppressions(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
      auto it = suppressions_.find(file);
      if (it == suppressions_.end()) continue;
      it->second.first.ReportUnused(*it->second.second, config_.Rules, result_.Analysis.Violations);
    }
  }

  void reviewWithAI() {
    model::AnalysisResult& analysis = result_.Analysis;
    if (!config_.AI.Enabled || analysis.Violations.empty()) return;
    const size_t found = analysis.Violations.size();
    auto reviewed = runAIValidation(config_, *result_.Project, texts_, analysis);
    if (!reviewed) {
      result_.AIWarning = reviewed.error().message;
      return;
    }
    result_.AIReviewed = reviewed->Reviewed;
    result_.AIFindings = found;
    result_.AIVerdicts = reviewed->Judged;
    // Of what is left, the findings the model never saw.
    const size_t kept = analysis.Violations.size();
    analysis.AI.Unreviewed =
        static_cast<int64_t>(std::min(kept, found - std::min(found, reviewed->Reviewed)));
  }

 private:
  const config::Config& config_;
  const config::Config* checks_;  // null when only parsing was asked for
  const bool duplicates_;
  const bool keepTexts_;
  const ExcludedPaths excluded_;
  metrics::DuplicateDetector detector_;
  engine::Result& result_;
  ai::SourceTexts texts_;
  std::unordered_map<std::string, int64_t> perClass_;
  // Kept until the duplicate search has run, which may use them too.
  std::unordered_map<std::string, std::pair<Suppressions, const ast::CompilationUnit*>> suppressions_;
};

}  // namespace

Engine::Engine(const config::Config& config) : config_(config) {}

Engine New(const config::Config& config) { return Engine(config); }

int Engine::workerCount(size_t files) const {
  int n = workers_ > 0 ? workers_ : availableCores();
  n = std::clamp(n, 1, kMaxInFlight);
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), files));
}

corvantis::Result<engine::Result> Engine::AnalyzeDir(const std::string& root) const {
  config::Filters filters = config_.Filters;
  std::vector<scanner::Skipped> skipped;
  auto files = scanner::FindJavaFiles(root, &filters, &skipped);
  if (!files) return std::unexpected(files.error());
  engine::Result result = AnalyzeFiles(*files);
  result.Root = root;
  std::vector<FileError> walked;
  for (scanner::Skipped& s : skipped) walked.push_back({std::move(s.Path), {std::move(s.Reason)}});
  result.Skipped.insert(result.Skipped.begin(), std::make_move_iterator(walked.begin()),
                        std::make_move_iterator(walked.end()));
  return result;
}

engine::Result Engine::AnalyzeFiles(const std::vector<std::string>& files) const {
  engine::Result result;
  result.Project = ast::NewProject();
  pipeline run(config_, parseOnly_, result);
  // Each file through the front end and its own checks on a worker, joined
  // here in file order; then the steps that need the whole project.
  OrderedPool(workerCount(files.size()))
      .Run(
          files.size(),
          [&](size_t i) {
            if (hook_) hook_(files[i]);
            return run.analyzeFile(files[i]);
          },
          [&](size_t i, parseResult&& file) {
            run.join(files[i], std::move(file));
            if (progress_) progress_(i + 1, files.size());
          });
  if (parseOnly_) return result;
  run.findDuplicatesAndRelations(workerCount(SIZE_MAX));
  run.reportUnusedSuppressions(files);
  run.reviewWithAI();
  return result;
}

const std::string& Result::ClassDiagram() const {
  if (!classDiagram_) {
    auto diagrams =
        uml::MermaidGenerator(*Project, Project->Relations, Analysis.ClassStats, false).Generate();
    auto classes = diagrams.find("classes");
    classDiagram_ = classes == diagrams.end() ? std::string() : std::move(classes->second);
  }
  return *classDiagram_;
}

std::unordered_set<std::string_view> Result::ParsedFiles() const {
  std::unordered_set<std::string_view> files;
  for (const auto& unit : Project->Units) files.insert(unit->File);
  return files;
}

void ReleaseWithProcess(Result&& result) {
  // Reachable through a static until exit, so it is neither freed nor a leak.
  static auto* kept = new std::vector<Result>();
  static std::mutex mu;
  std::lock_guard lock(mu);
  kept->push_back(std::move(result));
}

}  // namespace corvantis::engine
