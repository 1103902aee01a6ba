/*
 * Copies one scroll view's sizes and position to its neighbours in the same splitter: with how
 * equal to 1 the panes of its row take its vertical values, otherwise the panes of its column take
 * its horizontal ones.
 */
#include "timeline/panes.h"

#include "mfc/splitter.h"

namespace timeline {

void SyncPaneScrollSizes(int how, CScrollView* view) {
  if (!view || !view->m_hWnd) return;
  CWnd* parent = view->GetParent();
  if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd))) return;
  auto* splitter = static_cast<CSplitterWnd*>(parent);
  int row = 0, col = 0;
  if (!splitter->IsChildPane(view, &row, &col)) return;
  int mode = 0;
  SIZE total{}, page{}, line{};
  view->GetDeviceScrollSizes(mode, total, page, line);
  const CPoint at = view->GetScrollPosition();
  const int count = how == 1 ? splitter->GetColumnCount() : splitter->GetRowCount();
  for (int i = 0; i < count; ++i) {
    CWnd* wnd = how == 1 ? splitter->GetPane(row, i) : splitter->GetPane(i, col);
    if (!wnd || wnd == view || !wnd->IsKindOf(RUNTIME_CLASS(CScrollView))) continue;
    auto* pane = static_cast<CScrollView*>(wnd);
    int m = 0;
    SIZE t{}, p{}, l{};
    pane->GetDeviceScrollSizes(m, t, p, l);
    SIZE nt = t, np = p, nl = l;
    if (how == 1) {
      nt.cy = total.cy;
      np.cy = page.cy;
      nl.cy = line.cy;
    } else {
      nt.cx = total.cx;
      np.cx = page.cx;
      nl.cx = line.cx;
    }
    // Comparing first keeps a pane that already matches from having its sizes set again. A source
    // mode of 0 falls back to MM_TEXT.
    if (m != mode || nt.cx != t.cx || nt.cy != t.cy || np.cx != p.cx || np.cy != p.cy || nl.cx != l.cx || nl.cy != l.cy)
      pane->SetScrollSizes(mode ? mode : MM_TEXT, nt, np, nl);
    const CPoint here = pane->GetScrollPosition();
    // The pane keeps its own offset on the other axis.
    const CPoint want = how == 1 ? CPoint(here.x, at.y) : CPoint(at.x, here.y);
    if (want != here) pane->ScrollToPosition(want);
  }
}

}  // namespace timeline
