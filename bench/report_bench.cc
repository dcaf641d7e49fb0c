// The report writers over a synthetic result shaped like a large project's:
// findings with long paths, messages that need escaping and a few details
// each, and a class for every fifth finding. BM_JSONTree is the document-tree
// encoding report.json was written with before it was streamed, kept for
// comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "internal/report/html.h"
#include "internal/report/json.h"
#include "internal/report/test_fixtures.h"
#include "internal/report/txt.h"

namespace corvantis::bench {
namespace {

double peakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

model::AnalysisResult synthetic(int64_t findings) {
  model::AnalysisResult r;
  r.Violations.reserve(static_cast<size_t>(findings));
  for (int64_t i = 0; i < findings; ++i) {
    std::string pkg = "org/example/module" + std::to_string(i % 97) + "/internal/impl";
    std::string cls = "org.example.module" + std::to_string(i % 97) + ".Service" + std::to_string(i / 5);
    model::Violation v =
        model::NewViolation(model::Check::Coupling, "/src/" + pkg + "/Service.java", i % 3000, cls);
    v.Method = i % 2 ? "handleRequest" : "";
    v.Message = "class 'Service' violates Low Coupling (GRASP): CBO=" + std::to_string(i % 40) +
                " (threshold: 10) — depends on Map<String, List<Item>> & more";
    v.Severity = static_cast<model::Severity>(i % 3);
    v.Metric = static_cast<double>(i % 40) / 3.0;
    v.Details = {{"cbo", std::to_string(i % 40)},
                 {"coupling_breakdown", "Item (via field); Map (via param); List (via return)"},
                 {"grasp_remediation", "Depend on interfaces rather than concrete classes"}};
    if (i % 5 == 0) r.ClassStats[cls] = {"Service", v.File, pkg, 12, 4, i % 40, 0.5, 300, 5};
    r.Violations.push_back(std::move(v));
  }
  return r;
}

// A fresh directory under TMPDIR (or /tmp) for the file writers' output.
std::string outputDir() {
  static const std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr ? base : "/tmp") + "/report-bench-XXXXXX";
    return std::string(::mkdtemp(tmpl.data()));
  }();
  return dir;
}

template <typename Render>
void run(benchmark::State& state, Render render) {
  model::AnalysisResult r = synthetic(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = render(r);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_MiB"] = peakMiB();
}

void BM_JSON(benchmark::State& state) {
  run(state, [](const model::AnalysisResult& r) { return report::RenderJSON(r).value(); });
}

void BM_JSONTree(benchmark::State& state) {
  run(state, [](const model::AnalysisResult& r) { return report::testing::TreeJSON(r).value(); });
}

// The file writers as analyze runs them, streaming through their buffer.
template <typename Write>
void runFile(benchmark::State& state, const char* name, Write write) {
  model::AnalysisResult r = synthetic(state.range(0));
  std::string dir = outputDir();
  for (auto _ : state) {
    if (auto s = write(dir, r); !s) state.SkipWithError(s.error().message.c_str());
  }
  auto size = static_cast<int64_t>(std::filesystem::file_size(dir + "/" + name));
  std::filesystem::remove(dir + "/" + name);
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["MB"] = static_cast<double>(size) / 1e6;
  state.counters["peak_MiB"] = peakMiB();
}

void BM_JSONFile(benchmark::State& state) { runFile(state, "report.json", report::WriteJSON); }
void BM_TXTFile(benchmark::State& state) { runFile(state, "report.txt", report::WriteTXT); }
void BM_HTMLFile(benchmark::State& state) {
  runFile(state, "report.html", [](const std::string& dir, const model::AnalysisResult& r) {
    return report::WriteHTML(dir, r, "");
  });
}

// Each in a separate run (--benchmark_filter) for a meaningful peak_MiB: the
// peak is the process's, so it only ever grows within one run.
BENCHMARK(BM_JSON)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONTree)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONFile)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TXTFile)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HTMLFile)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvantis::bench

BENCHMARK_MAIN();
