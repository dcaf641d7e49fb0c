#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "cmd/commands.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/base/utf8.h"
#include "internal/cli/style.h"

namespace corvantis::cmd {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the byte starts none.
size_t utf8Length(std::string_view s, size_t i) { return base::RuneLength(s, i); }

}  // namespace

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        ++i;
        continue;
      case '\\':
        out += "\\\\";
        ++i;
        continue;
      case '\a':
        out += "\\a";
        ++i;
        continue;
      case '\b':
        out += "\\b";
        ++i;
        continue;
      case '\f':
        out += "\\f";
        ++i;
        continue;
      case '\n':
        out += "\\n";
        ++i;
        continue;
      case '\r':
        out += "\\r";
        ++i;
        continue;
      case '\t':
        out += "\\t";
        ++i;
        continue;
      case '\v':
        out += "\\v";
        ++i;
        continue;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
      ++i;
      continue;
    }
    size_t n = utf8Length(s, i);
    if (n == 0) {
      out += fmt::format("\\x{:02x}", c);
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      // C1 control characters.
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(s[i + 1]));
      i += 2;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  out += '"';
  return out;
}

void applyFilters(config::Config& config, const Options& o) {
  if (o.filter.starts_with("pkg:")) config.Filters.IncludePackages.push_back(o.filter.substr(4));
  if (!o.include.empty()) config.Filters.IncludePatterns.push_back(o.include);
  if (!o.exclude.empty()) config.Filters.ExcludePatterns.push_back(o.exclude);
}

namespace {

std::mutex& keptMutex() {
  static std::mutex mu;
  return mu;
}

// A one-line count of the files analysed, drawn over itself on a terminal
// once the run has taken a second, and wiped when the run is over.
class Progress {
 public:
  explicit Progress(std::ostream& err) : err_(err), start_(Clock::now()) {}
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() {
    if (width_ > 0) err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  }

  void operator()(size_t done, size_t total) {
    using namespace std::chrono_literals;
    const auto now = Clock::now();
    if (now - start_ < 1s || (now - shown_ < 100ms && done != total)) return;
    shown_ = now;
    const std::string text = fmt::format("  Analyzing: {}/{} files", done, total);
    width_ = std::max(width_, text.size());
    err_ << '\r' << text << std::flush;
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  Clock::time_point start_, shown_;
  size_t width_ = 0;
};

Result<engine::Result> pickAndRun(const Options& o, const config::Config& config,
                                  const std::vector<std::string>& args, EngineRun run, const Streams& io) {
  engine::Engine eng = engine::New(config);
  eng.SetParseOnly(run == EngineRun::ParseOnly);
  std::optional<Progress> progress;
  if (io.errTerminal) {
    progress.emplace(io.err);
    eng.SetProgress([&progress](size_t done, size_t total) { (*progress)(done, total); });
  }
  if (!o.dir.empty()) return eng.AnalyzeDir(o.dir);
  if (!o.files.empty()) return eng.AnalyzeFiles(o.files);
  if (args.empty()) return Fail("specify a path, --dir, or --files");
  const std::string& path = args.front();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    int err = errno;
    return Fail(fmt::format("cannot access {}: stat {}: {}", quote(path), path, base::SystemMessage(err)));
  }
  if (S_ISDIR(st.st_mode)) return eng.AnalyzeDir(path);
  return eng.AnalyzeFiles(args);
}

}  // namespace

std::unordered_set<std::string_view> parsedFiles(const engine::Result& result) {
  std::unordered_set<std::string_view> files;
  for (const auto& unit : result.Project->Units) files.insert(unit->File);
  return files;
}

void releaseWithProcess(engine::Result&& result) {
  // Reachable through a static until exit, so it is neither freed nor a leak.
  static auto* kept = new std::vector<engine::Result>();
  std::lock_guard lock(keptMutex());
  kept->push_back(std::move(result));
}

Result<engine::Result> runEngine(const Options& opts, const config::Config& config,
                                 const std::vector<std::string>& args, const Streams& io, EngineRun run) {
  auto result = pickAndRun(opts, config, args, run, io);
  // Files passed over, by the walk or because they could not be read, are
  // named once, together, so none goes unnoticed. validate lists unread
  // files in its own report.
  if (result) {
    std::vector<const engine::FileError*> skipped;
    for (const engine::FileError& s : result->Skipped) skipped.push_back(&s);
    if (run != EngineRun::ParseOnly) {
      const auto parsed = parsedFiles(*result);
      for (const engine::FileError& e : result->Errors) {
        if (!parsed.contains(e.File)) skipped.push_back(&e);
      }
    }
    if (!skipped.empty()) {
      io.err << cli::Warning(fmt::format("Skipped {} path(s):", skipped.size())) << '\n';
      for (const engine::FileError* s : skipped) {
        io.err << "  " << quote(s->File) << ": "
               << base::InertText(s->Errors.empty() ? "" : s->Errors.front()) << '\n';
      }
    }
  }
  if (result && !result->Warnings.empty()) {
    io.err << cli::Warning(fmt::format("{} suppression(s) not understood:", result->Warnings.size())) << '\n';
    for (const std::string& w : result->Warnings) io.err << "  " << base::InertText(w) << '\n';
  }
  if (result && !result->AIWarning.empty()) {
    io.err << fmt::format("AI validation warning: {}\n", base::InertText(result->AIWarning));
  }
  // Findings past ai.max_findings stay in every report unjudged; this line is
  // where the user learns how many the model actually saw, and what became
  // of them: a reply that confirms some drops those it does not mention.
  if (result && result->AIFindings > 0) {
    const ai::Verdicts& v = result->AIVerdicts;
    std::string fate;
    if (v.Unmentioned > 0) {
      const size_t dropped = v.Unmentioned - v.UnmentionedKept;
      fate = dropped == 0             ? " (kept)"
             : v.UnmentionedKept == 0 ? " (dropped)"
                                      : fmt::format(" ({} dropped, {} kept)", dropped, v.UnmentionedKept);
    }
    io.err << fmt::format("AI reviewed {} of {} findings: {} confirmed, {} rejected, {} not mentioned{}\n",
                          result->AIReviewed, result->AIFindings, v.Confirmed, v.Rejected, v.Unmentioned,
                          fate);
  }
  return result;
}

}  // namespace corvantis::cmd
