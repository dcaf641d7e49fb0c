// Single-threaded throughput of the passes over every file's text: the
// tokenizer, the decoder and the bidirectional-control scan, over the JDK
// sources (bench/jdk.sh). Rates are per CPU second of the benchmark thread,
// so a busy machine does not skew them.
#include <benchmark/benchmark.h>

#include "bench/jdk_corpus.h"
#include "internal/lexer/lexer.h"
#include "internal/metrics/analyzer.h"

namespace corvantis::bench {
namespace {

void setRates(benchmark::State& state, const Corpus& c) {
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(state.iterations() * c.files.size()),
                                                 benchmark::Counter::kIsRate);
}

void BM_Tokenize(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  int64_t tokens = 0;
  for (auto _ : state) {
    for (const auto& f : c.files) {
      auto toks = lexer::Tokenize(f.text);
      tokens += static_cast<int64_t>(toks.size());
      benchmark::DoNotOptimize(toks.data());
    }
  }
  setRates(state, c);
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

void BM_DecodeUTF8(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  for (auto _ : state) {
    for (const auto& f : c.files) {
      std::string text = lexer::DecodeUTF8(f.text);
      benchmark::DoNotOptimize(text.data());
    }
  }
  setRates(state, c);
}

// Runs on every file the checks see: it must stay a small fraction of BM_Tokenize.
void BM_FindBidiControls(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  for (auto _ : state) {
    for (const auto& f : c.files) benchmark::DoNotOptimize(metrics::findBidiControls(f.text));
  }
  setRates(state, c);
}

BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeUTF8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindBidiControls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
