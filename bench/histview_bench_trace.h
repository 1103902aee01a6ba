// The trace of the trace window's benchmarks: records 0 .. count-1 made
// on demand under the header "Frame\tData\tStatus", held as the add-in's
// trace command.
#pragma once

#include <cstdio>

#include "../windows/histview/src/addin.h"
#include "../windows/histview/src/tracedoc.h"
#include "../windows/histview/src/traceview.h"
#include "debuggerfakes/faketrace.h"
#include "mfc/wnd.h"

namespace hvbench {

// "<index>\t<data>\t<status>", every seventh record "WR ERR".
inline dbgfake::FakeTraceRecord BenchLine(LONG i) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld\t%06lX\t%s", static_cast<long>(i), static_cast<long>(i * 3) & 0xFFFFFF,
                i % 7 == 0 ? "WR ERR" : "RD");
  dbgfake::FakeTraceRecord r;
  r.text = text;
  return r;
}

inline zc::ComPtr<zc::ComObject<dbgfake::FakeTraceCommand>> BenchTrace(LONG count) {
  auto trace = zc::MakeObject<dbgfake::FakeTraceCommand>();
  trace->capacity = count;
  trace->header = "Frame\tData\tStatus";
  trace->make = BenchLine;
  trace->hasTrace = true;
  trace->first = 0;
  trace->last = count - 1;
  histview::Addin() = histview::AddinState();
  histview::Addin().trace = trace.Get();
  return trace;
}

// A trace view in a plain parent window, over a document of its own that
// outlives the view; the view's window is made by Create, which callers may
// time apart.
struct BenchView {
  CWnd parent;
  histview::CTraceDoc* doc = new histview::CTraceDoc;
  histview::CTraceView* view = new histview::CTraceView;
  int width, height;

  BenchView(const char* title, int w, int h) : width(w), height(h) {
    doc->m_bAutoDelete = FALSE;  // kept past its view
    parent.CreateEx(0, nullptr, title, WS_OVERLAPPED | WS_VISIBLE, 0, 0, w, h, HWND(), HMENU());
  }
  ~BenchView() {
    parent.DestroyWindow();
    delete doc;
    histview::Addin() = histview::AddinState();
  }
  BenchView(const BenchView&) = delete;
  BenchView& operator=(const BenchView&) = delete;

  // The view's window made and its first update given; false when it
  // cannot be made.
  bool Create() {
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    if (!parent.m_hWnd || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                        CRect(0, 0, width, height), &parent, 1, &context))
      return false;
    view->OnInitialUpdate();
    doc->OnUploadOrStop();
    doc->OnTraceChanged();
    return true;
  }
};

}  // namespace hvbench
