// The chart tests' fixture: a main frame over a document with its tree,
// chart and scale bar, and a memory context to draw into.
#pragma once

#include <memory>

#include "fakedoc.h"
#include "gdi/gdi.h"
#include "timeline/mainframe.h"
#include "timeline/scalebar.h"
#include "timeline/trackobjview.h"
#include "timeline/trackview.h"
#include "viewfixture.h"

namespace timeline::test {

// A memory context to draw into and read back.
struct Canvas {
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  explicit Canvas(int w = 1400, int h = 600) {
    CClientDC screen(nullptr);
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, w, h);
    old = dc.SelectObject(&bitmap);
  }
  ~Canvas() { dc.SelectObject(old); }
  std::vector<zgdi::DrawOp> ops() const { return zgdi::Recording(dc.GetSafeHdc()); }
};

class Chart : public ViewTest {
 protected:
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    frame = nullptr;
    fake.reset();
    ViewTest::TearDown();
  }
  CMainFrame* MakeFrame(CDocument* d, CRuntimeClass* chartClass = RUNTIME_CLASS(CTrackView),
                        CRect rect = CRect(0, 0, 900, 500)) {
    CCreateContext context;
    context.m_pNewViewClass = chartClass;
    context.m_pCurrentDoc = d;
    main = new CMainFrame;
    frame = main;
    if (!main->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, rect, nullptr, nullptr, 0, &context))
      return nullptr;
    main->InitialUpdateFrame(d, TRUE);
    tree = static_cast<CTrackObjView*>(main->m_wndSplitter.GetPane(0, 0));
    chart = static_cast<CTrackView*>(main->m_wndSplitter.GetPane(0, 1));
    bar = &main->m_wndScaleBar;
    return main;
  }
  // The user's choice in a combo box of the bar.
  void Choose(UINT id, int index) {
    CComboBox* box = static_cast<CComboBox*>(bar->GetDlgItem(id));
    box->SetCurSel(index);
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), static_cast<LPARAM>(box->m_hWnd.v));
  }
  void ShowAll() {
    for (TreeNode* i = tree->GetRootItem(); i; i = tree->GetNextVisibleItem(i, TRUE)) tree->EnsureVisible(i);
    tree->ScrollTo(CPoint(0, 0));
  }
  int RowY(CTrackObj* node) {
    CRect r;
    tree->GetItemRect(tree->FindNode(node), &r, 0);
    return (r.top + r.bottom) / 2;
  }
  std::unique_ptr<FakeDoc> fake;
  CMainFrame* main = nullptr;
  CTrackObjView* tree = nullptr;
  CTrackView* chart = nullptr;
  CScaleBar* bar = nullptr;
};

}  // namespace timeline::test
