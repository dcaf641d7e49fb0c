// Single-threaded front-end throughput over the JDK sources (bench/jdk.sh):
// ParseSource, the path the engine takes per file (tokenize, parse without
// the comments, mark the bodies). Rates are per CPU second of the benchmark
// thread, so a busy machine does not skew them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/jdk_corpus.h"
#include "internal/parser/source.h"

namespace corvantis::bench {
namespace {

void BM_ParseSource(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  int64_t types = 0, errors = 0;
  for (auto _ : state) {
    for (const auto& f : c.files) {
      parser::ParsedSource out = parser::ParseSource(f.text, f.path);
      types += static_cast<int64_t>(out.Unit->Types.size());
      errors += out.Errors.empty() ? 0 : 1;
      benchmark::DoNotOptimize(out.Unit.get());
    }
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations() * c.files.size()),
                                                 benchmark::Counter::kIsRate);
  state.counters["files_with_errors"] = static_cast<double>(errors) / static_cast<double>(state.iterations());
  state.counters["types"] = static_cast<double>(types) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ParseSource)->Unit(benchmark::kMillisecond);

// Generated and minified sources put a whole class on one line, with methods
// nesting lambdas in anonymous classes; the time must grow with the length.
void BM_OneLineClass(benchmark::State& state) {
  std::string text = "class Gen { Item seed;";
  for (int64_t i = 0; i < state.range(0); ++i) {
    std::string n = std::to_string(i);
    text += " void m" + n + "(Item p) { Item a" + n +
            " = seed; run(() -> new Runnable() { public void run() { log(a" + n + ", " + n + "); } }); }";
  }
  text += " }";
  for (auto _ : state) {
    parser::ParsedSource out = parser::ParseSource(text, "Gen.java");
    benchmark::DoNotOptimize(out.Unit.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_OneLineClass)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
