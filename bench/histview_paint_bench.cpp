// The trace view over a trace of 1,000,000 records: each run pages from the
// first line to the last, painting every screen (header, cells fitted to
// the columns, colour fills).  For scale the same lines are formatted
// into a string, cell by cell at the same column widths.  Reports lines
// painted per second and the ratio to the formatting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "../windows/histview/src/addin.h"
#include "../windows/histview/src/tracedoc.h"
#include "../windows/histview/src/traceview.h"
#include "debuggerfakes/faketrace.h"
#include "histview_bench_trace.h"
#include "gdi/gdi.h"
#include "mfc/wnd.h"
#include "testkit/sandbox.h"

namespace {

constexpr LONG kPaintRecords = 1000000;

// The lines formatted as the view lays them out: every cell padded to its column.
double FormatSeconds(histview::CTraceDoc* doc, int lines, std::size_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  std::string out;
  std::string text;
  for (int line = 0; line < lines; ++line) {
    out.clear();
    doc->GetRowText(line, text);
    std::size_t at = 0;
    for (int column = 0; column < 3; ++column) {
      const std::size_t tab = text.find('\t', at);
      std::string cell = text.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
      cell.resize(12, ' ');
      out += cell;
      at = tab == std::string::npos ? text.size() : tab + 1;
    }
    bytes += out.size();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TracePaint(benchmark::State& state) {
  zt::Sandbox sandbox;
  auto trace = hvbench::BenchTrace(kPaintRecords);

  hvbench::BenchView made("paint", 640, 480);
  if (!made.Create()) {
    state.SkipWithError("the view cannot be made");
    return;
  }
  histview::CTraceDoc* doc = made.doc;
  histview::CTraceView* view = made.view;

  const int lines = view->m_lineCount;
  const int page = std::max(1, view->VisibleLines());
  std::size_t bytes = 0;
  const double format = FormatSeconds(doc, lines, bytes);
  double paint = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int top = 0; top < lines; top += page) {
      view->ScrollToPosition(0, top * view->m_lineHeight);
      view->m_topLine = top;
      view->UpdateWindow();
      zgdi::ClearWindowRecording(view->GetSafeHwnd());
    }
    paint += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perRun = paint / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["ratio_to_format"] = format > 0 ? perRun / format : 0;
  std::printf("painted %d lines in %.3f s (%.0f lines/s), formatting %.3f s (%zu bytes), ratio %.1f\n", lines, perRun,
              perRun > 0 ? lines / perRun : 0.0, format, bytes, format > 0 ? perRun / format : 0.0);
}
BENCHMARK(BM_TracePaint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
