// The trace window over a trace of 10^6 records (and 10^7) as a person
// waits on it: opened (document uploaded, first screen painted), scrolled
// to its end by the scroll bar (SB_BOTTOM, the last screen painted), and a
// find from the top for the last record's number (every row read, the hit
// made visible and painted).  The view and document are the add-in's own
// in a window of the layer; the records are made on demand by the trace
// double; each step ends with the window having drawn what it shows.
// Each figure is the median of three rounds with their minimum
// and maximum; the growth rows give the time at 10^7 over the time at 10^6.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../windows/histview/src/addin.h"
#include "../windows/histview/src/tracedoc.h"
#include "../windows/histview/src/traceframe.h"
#include "../windows/histview/src/traceview.h"
#include "debuggerfakes/editjump.h"
#include "debuggerfakes/faketrace.h"
#include "gdi/gdi.h"
#include "histview_bench_trace.h"
#include "mfc/wnd.h"
#include "paired.h"
#include "testkit/sandbox.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Times {
  zbench::Rounds open, end, find;
};

// Whether the window drew the text since its record was last cleared
// (any text for an empty one), and the record cleared.
bool Painted(HWND hwnd, const std::string& text) {
  bool drawn = false;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(hwnd))
    drawn |= op.kind == zgdi::DrawOp::Text && !op.text.empty() && op.text.find(text) != std::string::npos;
  zgdi::ClearWindowRecording(hwnd);
  return drawn;
}

// One round: the window opened on the trace, scrolled to its end, a find
// from the top; false when a step did not do what it should.
bool Round(LONG records, Times& times) {
  auto trace = hvbench::BenchTrace(records);
  hvbench::BenchView made("trace", 800, 600);
  histview::CTraceView* view = made.view;

  Clock::time_point start = Clock::now();
  bool ok = made.Create();
  if (ok) {
    view->UpdateWindow();
    times.open.add(SecondsSince(start));
    ok = view->m_lineCount == records && Painted(view->GetSafeHwnd(), "");
  }
  if (ok) {
    start = Clock::now();
    view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    view->UpdateWindow();
    times.end.add(SecondsSince(start));
    ok = view->m_topLine + view->VisibleLines() >= records && Painted(view->GetSafeHwnd(), std::to_string(records - 1));
  }
  if (ok) {
    view->SendMessage(WM_VSCROLL, SB_TOP, 0);
    view->UpdateWindow();
    view->m_selLine = -1;
    zgdi::ClearWindowRecording(view->GetSafeHwnd());
    auto jump = zc::MakeObject<dbgfake::FakeEditJump>();
    jump->text = std::to_string(records - 1);
    start = Clock::now();
    const LRESULT found =
        view->SendMessage(histview::kPaneMessage, 1, reinterpret_cast<LPARAM>(static_cast<IDispatch*>(jump.Get())));
    view->UpdateWindow();
    times.find.add(SecondsSince(start));
    ok = found == 1 && view->m_selLine == records - 1 && Painted(view->GetSafeHwnd(), std::to_string(records - 1));
  }
  zgdi::ClearWindowRecording(view->GetSafeHwnd());
  return ok;
}

std::map<LONG, Times>& Measured() {
  static std::map<LONG, Times> measured;
  return measured;
}

void Figure(const std::string& what, const zbench::Rounds& seconds) {
  zbench::PrintFigure(what, "-", seconds, "ms", 1000);
}

void Growth(const std::string& what, const zbench::Rounds& large, const zbench::Rounds& small) {
  zbench::PrintGrowth(what, "at 10^6 records", large, small);
}

void BM_TraceWindow(benchmark::State& state) {
  zt::Sandbox sandbox;
  const LONG records = static_cast<LONG>(state.range(0));
  const std::string size = records == 1000000 ? "10^6" : records == 10000000 ? "10^7" : std::to_string(records);
  Times times;
  for (auto _ : state)
    for (int round = 0; round < 3; ++round)
      if (!Round(records, times)) {
        state.SkipWithError("a step of the trace window did not do what it should");
        return;
      }
  Figure("trace window of " + size + " records opened to its first screen", times.open);
  Figure("trace window of " + size + " records scrolled to its end", times.end);
  Figure("trace window of " + size + " records, find of the last record from the top", times.find);
  state.counters["open_ms"] = times.open.median() * 1000;
  state.counters["end_ms"] = times.end.median() * 1000;
  state.counters["find_ms"] = times.find.median() * 1000;
  Measured()[records] = times;
  const auto small = Measured().find(1000000);
  if (records == 10000000 && small != Measured().end()) {
    Growth("trace window opened, at 10^7 records", times.open, small->second.open);
    Growth("trace window scrolled to its end, at 10^7 records", times.end, small->second.end);
    Growth("trace window find of the last record, at 10^7 records", times.find, small->second.find);
  }
}
BENCHMARK(BM_TraceWindow)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
