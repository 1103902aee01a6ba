// The trace window's text export over a trace of 1,000,000 records: each
// run saves the rows as comma text (the texts cached by the first run),
// and `tr '\t' ','` turns the same tab text into comma text for scale.
// Reports rows written per second and the ratio to tr.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "../windows/histview/src/addin.h"
#include "../windows/histview/src/tracedoc.h"
#include "debuggerfakes/faketrace.h"
#include "histview_bench_trace.h"
#include "testkit/sandbox.h"

namespace {

constexpr LONG kRecords = 1000000;

double TrSeconds(const std::string& in, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  const std::string command = "tr '\\t' ',' < '" + in + "' > '" + out + "'";
  if (std::system(command.c_str()) != 0) return 0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TraceExport(benchmark::State& state) {
  zt::Sandbox sandbox;
  auto trace = hvbench::BenchTrace(kRecords);

  auto* doc = new histview::CTraceDoc;
  doc->OnUploadOrStop();
  doc->OnTraceChanged();

  const std::string tabs = sandbox.tempDir() + "/trace.txt";
  {
    std::ofstream out(tabs);
    for (LONG i = 0; i < kRecords; ++i) out << hvbench::BenchLine(i).text << "\r\n";
  }
  const double tr = TrSeconds(tabs, sandbox.tempDir() + "/tr.csv");
  const std::string csv = sandbox.tempDir() + "/trace.csv";
  double save = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!doc->SaveText(csv.c_str(), FALSE)) state.SkipWithError("the export failed");
    save += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  const double perRun = save / static_cast<double>(state.iterations());
  state.counters["ratio_to_tr"] = tr > 0 ? perRun / tr : 0;
  std::printf("SaveText %.3f s per run, tr %.3f s, ratio %.1f\n", perRun, tr, tr > 0 ? perRun / tr : 0.0);
  delete doc;
  histview::Addin() = histview::AddinState();
}
BENCHMARK(BM_TraceExport)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
