// Duplicate detection over synthetic code with ordinary copies and degenerate
// runs of identical lines, and over the JDK sources (bench/jdk.sh) when present.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench/jdk_corpus.h"
#include "internal/metrics/duplicate.h"

namespace corvantis::bench {
namespace {

double peakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// files: ordinary files of 300 lines, every tenth sharing a 12-line block;
// plus one table of `run` identical "null," lines and a few shorter tables.
std::vector<std::pair<std::string, std::string>> synthetic(int files, int run) {
  std::vector<std::pair<std::string, std::string>> out;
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

void BM_DuplicateSynthetic(benchmark::State& state) {
  auto files = synthetic(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  size_t findings = 0;
  for (auto _ : state) {
    metrics::DuplicateDetector d = metrics::NewDuplicateDetector(6);
    for (const auto& [path, text] : files) d.AddFile(path, path, text);
    findings = d.FindDuplicates().size();
  }
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_DuplicateSynthetic)->Args({1000, 8000})->Args({4000, 8000})->Unit(benchmark::kMillisecond);

void BM_DuplicateJDK(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  size_t findings = 0;
  for (auto _ : state) {
    metrics::DuplicateDetector d = metrics::NewDuplicateDetector(6);
    for (const auto& f : c.files) d.AddFile(f.path, f.path, f.text);
    findings = d.FindDuplicates().size();
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["findings"] = static_cast<double>(findings);
  state.counters["peak_MiB"] = peakMiB();
}
BENCHMARK(BM_DuplicateJDK)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
