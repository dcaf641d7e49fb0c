// Single-threaded tokenize-plus-parse throughput over the JDK sources
// (bench/jdk.sh), done the way the engine does it: comments are dropped
// before parsing. Rates are per CPU second of the benchmark thread, so a busy
// machine does not skew them.
#include <benchmark/benchmark.h>

#include "bench/jdk_corpus.h"
#include "internal/lexer/lexer.h"
#include "internal/parser/parser.h"

namespace corvantis::bench {
namespace {

void BM_TokenizeParse(benchmark::State& state) {
  const Corpus& c = JDK();
  if (c.files.empty()) {
    state.SkipWithError("no JDK sources: run bench/jdk.sh first");
    return;
  }
  int64_t types = 0, errors = 0;
  std::vector<lexer::Token> code;
  for (auto _ : state) {
    for (const auto& f : c.files) {
      auto toks = lexer::Tokenize(f.text, f.path);
      code.clear();
      for (const auto& t : toks)
        if (!lexer::IsComment(t)) code.push_back(t);
      parser::ParseOutput out = parser::Parse(code, f.path);
      types += static_cast<int64_t>(out.Unit->Types.size());
      errors += out.Errors.empty() ? 0 : 1;
      benchmark::DoNotOptimize(out.Unit.get());
    }
  }
  state.SetBytesProcessed(state.iterations() * c.bytes);
  state.counters["files/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * c.files.size()), benchmark::Counter::kIsRate);
  state.counters["files_with_errors"] = static_cast<double>(errors) / static_cast<double>(state.iterations());
  state.counters["types"] = static_cast<double>(types) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_TokenizeParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
