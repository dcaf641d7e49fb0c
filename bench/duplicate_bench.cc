// Duplicate detection in the engine's two steps: HashLines per file (on the
// parse workers) and FindDuplicates over the stored records (threads given by
// the last argument). Inputs: synthetic code with ordinary copies, degenerate
// shapes that must stay linear, and the JDK sources (bench/jdk.sh) when present.
// peak_MiB is the process's peak so far: run one benchmark per process
// (--benchmark_filter) to read a single case's memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/jdk_corpus.h"
#include "internal/metrics/duplicate.h"

namespace corvantis::bench {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;  // path, text

double peakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// files: ordinary files of 300 lines, every tenth sharing a 12-line block;
// plus one table of `run` identical "null," lines and a few shorter tables.
Files synthetic(int files, int run) {
  Files out;
  std::string shared;
  for (int i = 0; i < 12; ++i) shared += "    total += compute(" + std::to_string(i) + ", rate);\n";
  for (int f = 0; f < files; ++f) {
    std::string text = "package bench;\n\nclass C" + std::to_string(f) + " {\n";
    for (int l = 0; l < 300; ++l) {
      if (f % 10 == 0 && l == 100) text += shared;
      text += "    int v" + std::to_string(l) + " = f" + std::to_string(f) + "(" + std::to_string(l) + ");\n";
    }
    text += "}\n";
    out.emplace_back("src/bench/C" + std::to_string(f) + ".java", std::move(text));
  }
  auto table = [](int n) {
    std::string t = "class Table {\n  static final Object[] T = {\n";
    for (int i = 0; i < n; ++i) t += "    null,\n";
    return t + "  };\n}\n";
  };
  out.emplace_back("src/bench/Table.java", table(run));
  for (int k = 0; k < 5; ++k) out.emplace_back("src/bench/Small" + std::to_string(k) + ".java", table(60));
  return out;
}

// Shapes that would be quadratic if paired naively, n lines in all.
enum Shape : int64_t { kIdenticalLines, kOneLineFiles, kHugeFile };
Files degenerate(Shape shape, int n) {
  Files out;
  switch (shape) {
    case kIdenticalLines: {  // ten files of one line repeated
      std::string t;
      for (int i = 0; i < n / 10; ++i) t += "    \"\",\n";
      for (int i = 0; i < 10; ++i) out.emplace_back("t/Same" + std::to_string(i) + ".java", t);
      break;
    }
    case kOneLineFiles:  // every file the same single line, searched with a window of one
      for (int i = 0; i < n; ++i) out.emplace_back("f/F" + std::to_string(i) + ".java", "int x = 1;\n");
      break;
    case kHugeFile: {  // one file cycling through 1,000 lines: every window has n / 1,000 copies
      std::string t;
      for (int i = 0; i < n; ++i) t += "    x" + std::to_string(i % 1000) + " = y;\n";
      out.emplace_back("Huge.java", std::move(t));
      break;
    }
  }
  return out;
}

std::vector<metrics::DuplicateLines> hashAll(const Files& files, int64_t window) {
  std::vector<metrics::DuplicateLines> out;
  out.reserve(files.size());
  for (const auto& f : files) out.push_back(metrics::HashLines(f.second, window));
  return out;
}

// Times FindDuplicates only, on state.range(2) threads; snippets come from the
// in-memory texts.
void find(benchmark::State& state, const Files& files, int64_t window) {
  const int threads = static_cast<int>(state.range(2));
  std::vector<metrics::DuplicateLines> hashed = hashAll(files, window);
  std::unordered_map<std::string, const std::string*> texts;
  for (const auto& [path, text] : files) texts.emplace(path, &text);
  metrics::TextSource source = [&](const std::string& path) -> std::optional<std::string> {
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return *it->second;
  };
  metrics::DuplicateDetector d(window, metrics::kMaxWindowCopies, source);
  for (size_t i = 0; i < files.size(); ++i) d.Add(files[i].first, files[i].first, std::move(hashed[i]));
  size_t findings = 0;
  for (auto _ : state) findings = d.FindDuplicates(threads).size();
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_MiB"] = peakMiB();
}

void BM_HashLinesSynthetic(benchmark::State& state) {
  const Files files = synthetic(static_cast<int>(state.range(0)), 8000);
  int64_t bytes = 0;
  for (const auto& f : files) bytes += static_cast<int64_t>(f.second.size());
  for (auto _ : state) benchmark::DoNotOptimize(hashAll(files, 6));
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_HashLinesSynthetic)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_FindSynthetic(benchmark::State& state) {
  find(state, synthetic(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), 6);
}
BENCHMARK(BM_FindSynthetic)
    ->Args({1000, 8000, 1})
    ->Args({4000, 8000, 1})
    ->Args({4000, 8000, 2})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Time per line should stay flat as n grows.
void BM_FindDegenerate(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(1));
  const auto shape = static_cast<Shape>(state.range(0));
  find(state, degenerate(shape, n), shape == kOneLineFiles ? 1 : 6);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FindDegenerate)
    ->ArgsProduct({{kIdenticalLines, kOneLineFiles, kHugeFile}, {50'000, 200'000, 800'000}, {2}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_HashLinesJDK(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  for (auto _ : state) {
    for (const auto& f : c.files) benchmark::DoNotOptimize(metrics::HashLines(f.text, 6));
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_HashLinesJDK)->Unit(benchmark::kMillisecond)->Iterations(1);

// Snippets are read back from disk, as in a real run.
void BM_FindJDK(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  metrics::DuplicateDetector d = metrics::NewDuplicateDetector(6);
  for (const auto& f : c.files) d.Add(f.path, f.path, metrics::HashLines(f.text, 6));
  size_t findings = 0;
  for (auto _ : state) findings = d.FindDuplicates(static_cast<int>(state.range(0))).size();
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_FindJDK)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
