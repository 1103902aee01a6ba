// The trace window's find filter over a trace of 1,000,000 records: each
// run applies "%status% ERR" to every received record (the texts cached by
// the first run), and the same lines are counted by grep -c for scale.
// Reports records filtered per second and the ratio to grep.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "../windows/histview/src/addin.h"
#include "../windows/histview/src/find.h"
#include "../windows/histview/src/tracedoc.h"
#include "debuggerfakes/faketrace.h"
#include "histview_bench_trace.h"
#include "testkit/sandbox.h"

namespace {

constexpr LONG kRecords = 1000000;

double GrepSeconds(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  if (FILE* pipe = popen(("grep -c ERR '" + path + "'").c_str(), "r")) {
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
    }
    pclose(pipe);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TraceFilter(benchmark::State& state) {
  zt::Sandbox sandbox;
  auto trace = hvbench::BenchTrace(kRecords);
  histview::FindEnv().columns = [] { return std::vector<std::string>{"Frame", "Data", "Status"}; };
  histview::FindEnv().text = [](UINT id) { return std::string(id == 39498 ? "%status%" : ""); };

  auto* doc = new histview::CTraceDoc;
  doc->OnUploadOrStop();
  doc->OnTraceChanged();
  if (doc->SetFilter({"%status% ERR"}, 0, 1) != 1) state.SkipWithError("the filter did not parse");

  const std::string path = sandbox.tempDir() + "/trace.txt";
  {
    std::ofstream out(path);
    for (LONG i = 0; i < kRecords; ++i) out << hvbench::BenchLine(i).text << '\n';
  }
  const double grep = GrepSeconds(path);
  double filter = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    doc->ApplyFilter(TRUE);
    filter += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(doc->GetRowCount());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["rows"] = static_cast<double>(doc->GetRowCount());
  const double perRun = filter / static_cast<double>(state.iterations());
  state.counters["ratio_to_grep"] = grep > 0 ? perRun / grep : 0;
  std::printf("filter %.3f s per run, grep -c %.3f s, ratio %.1f\n", perRun, grep, grep > 0 ? perRun / grep : 0.0);
  delete doc;
  histview::Addin() = histview::AddinState();
  histview::FindEnv() = histview::FindEnvironment();
}
BENCHMARK(BM_TraceFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
