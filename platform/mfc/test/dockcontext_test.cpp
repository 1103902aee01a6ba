// A person's drags and double clicks on docking bars (CDockContext), the
// rows a bar is put into, and the bar state with its places: saved and
// loaded again, and a damaged one made usable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/ctlbar.h"
#include "mfc/dockcontext.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"

namespace {

// A bar that stretches along its side and keeps a depth for each kind of
// side and a floating size, as the docking windows do.
class CDepthBar : public CControlBar {
 public:
  int horz = 100, vert = 120;
  CSize floatSize{200, 150};
  CSize CalcFixedLayout(BOOL, BOOL bHorz) override {
    if (IsFloating()) return floatSize;
    return bHorz ? CSize(32767, horz) : CSize(vert, 32767);
  }
  int GetDepthFor(BOOL bHorz) override { return bHorz ? horz : vert; }
  void SetDepthFor(BOOL bHorz, int nDepth) override { (bHorz ? horz : vert) = nDepth; }
  CSize GetFloatingSize() override { return floatSize; }
  void SetFloatingSize(CSize size) override { floatSize = size; }
  float share = 1.0f;
  float GetRowShare() const override { return share; }
  void SetRowShare(float fShare) override { share = fShare; }
};

constexpr UINT kA = 0xE821, kB = 0xE822, kC = 0xE823, kD = 0xE824;

class MfcDocking : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    ASSERT_TRUE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  CDepthBar* Make(UINT id, DWORD align, CFrameWnd* in = nullptr) {
    auto* bar = new CDepthBar;
    bar->m_bAutoDelete = TRUE;
    bar->m_dwStyle = align;
    EXPECT_TRUE(bar->CWnd::Create(nullptr, "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), in ? in : frame, id));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    return bar;
  }
  // Bottom: A and B share a row (A left of B); top: C alone.
  void ThreeBars() {
    a = Make(kA, CBRS_BOTTOM);
    b = Make(kB, CBRS_BOTTOM);
    c = Make(kC, CBRS_TOP);
    frame->DockControlBar(a, AFX_IDW_DOCKBAR_BOTTOM);
    frame->DockControlBar(b, AFX_IDW_DOCKBAR_BOTTOM);
    frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM)->InsertControlBar(b, 0, -1, FALSE);
    frame->DockControlBar(c, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
  }
  static CRect Screen(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  // The middle's rectangle on the screen.
  CRect Middle() { return Screen(&pane); }
  std::vector<std::vector<UINT>> Rows(UINT side) {
    std::vector<std::vector<UINT>> out;
    for (const auto& row : frame->GetDockBar(side)->m_rows) {
      out.emplace_back();
      for (CControlBar* bar : row) out.back().push_back(static_cast<UINT>(bar->GetDlgCtrlID()));
    }
    return out;
  }
  // Posts a mouse message to the bar at a screen point.
  static void Post(CWnd* bar, UINT message, CPoint screen, WPARAM keys = 0) {
    CPoint at = screen;
    bar->ScreenToClient(&at);
    bar->PostMessage(message, keys, MAKELPARAM(at.x, at.y));
  }
  static void Pump() {
    MSG m;
    while (::PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) ::DispatchMessageA(&m);
  }

  CFrameWnd* frame = nullptr;
  CWnd pane;
  CDepthBar *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(MfcDocking, ThePointerSaysWhereTheDraggedBarGoes) {
  ThreeBars();
  const CRect middle = Middle(), ra = Screen(a), rb = Screen(b), rc = Screen(c);
  ASSERT_EQ(ra.top, rb.top);
  ASSERT_EQ(ra.right + CDockBar::kSplitBarSize, rb.left);
  const CPoint grab(10, 10);
  struct Case {
    const char* what;
    CPoint at;
    BOOL noDock;
    UINT dock;  // AFX_IDW_DOCKBAR_FLOAT: floating
    int row, col;
    BOOL newRow;
  };
  const Case cases[] = {
      {"B's right half: after B", CPoint(rb.right - 10, rb.CenterPoint().y), FALSE, AFX_IDW_DOCKBAR_BOTTOM, 0, 2,
       FALSE},
      {"A's left half: before A", CPoint(ra.left + 10, ra.CenterPoint().y), FALSE, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, FALSE},
      {"A's right half: between A and B", CPoint(ra.right - 10, ra.CenterPoint().y), FALSE, AFX_IDW_DOCKBAR_BOTTOM, 0,
       1, FALSE},
      {"just above the bottom bars: a new row", CPoint(middle.CenterPoint().x, middle.bottom - 5), FALSE,
       AFX_IDW_DOCKBAR_BOTTOM, -1, -1, TRUE},
      {"at the right edge: the right side", CPoint(middle.right - 5, middle.CenterPoint().y), FALSE,
       AFX_IDW_DOCKBAR_RIGHT, -1, -1, TRUE},
      {"at the left edge: the left side", CPoint(middle.left + 5, middle.CenterPoint().y), FALSE, AFX_IDW_DOCKBAR_LEFT,
       -1, -1, TRUE},
      {"in the middle: floating", middle.CenterPoint(), FALSE, AFX_IDW_DOCKBAR_FLOAT, -1, -1, FALSE},
      {"Ctrl held at the right edge: floating", CPoint(middle.right - 5, middle.CenterPoint().y), TRUE,
       AFX_IDW_DOCKBAR_FLOAT, -1, -1, FALSE},
      {"over itself: where it is", rc.CenterPoint(), FALSE, AFX_IDW_DOCKBAR_TOP, 0, -1, TRUE},
  };
  for (const Case& k : cases) {
    CRect shown;
    const zmfc::BarPlace place = c->m_pDockContext->PlaceAt(k.at, grab, k.noDock, &shown);
    EXPECT_EQ(k.dock, place.dockBarID) << k.what;
    EXPECT_FALSE(shown.IsRectEmpty()) << k.what;
    if (k.dock == AFX_IDW_DOCKBAR_FLOAT) {
      EXPECT_EQ(place.floatRect.TopLeft(), CPoint(k.at.x - grab.x, k.at.y - grab.y)) << k.what;
      EXPECT_EQ(place.floatRect, shown) << k.what;
      continue;
    }
    EXPECT_EQ(k.row, place.row) << k.what;
    EXPECT_EQ(k.col, place.col) << k.what;
    EXPECT_EQ(k.newRow, place.newRow) << k.what;
  }
  // Half of B is the frame shown for a place beside it; a new row at the
  // right is as wide as the bar's depth for that side.
  CRect shown;
  c->m_pDockContext->PlaceAt(CPoint(rb.right - 10, rb.CenterPoint().y), grab, FALSE, &shown);
  EXPECT_EQ(CRect(rb.CenterPoint().x, rb.top, rb.right, rb.bottom), shown);
  c->m_pDockContext->PlaceAt(CPoint(middle.right - 5, middle.CenterPoint().y), grab, FALSE, &shown);
  EXPECT_EQ(c->vert, shown.Width());
  // A side the bar may not dock at is floating.
  c->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM | CBRS_ALIGN_LEFT);
  EXPECT_EQ(
      static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT),
      c->m_pDockContext->PlaceAt(CPoint(middle.right - 5, middle.CenterPoint().y), grab, FALSE, nullptr).dockBarID);
}

TEST_F(MfcDocking, ADockedBarTakesItsRowsDepthAndADoubleClickGoesBackAndForth) {
  ThreeBars();
  // Beside A and B: C comes between them, as deep as their row.
  zmfc::BarPlace beside;
  beside.dockBarID = AFX_IDW_DOCKBAR_BOTTOM;
  beside.row = 0;
  beside.col = 1;
  c->horz = 40;
  c->m_pDockContext->Apply(beside);
  EXPECT_EQ((std::vector<std::vector<UINT>>{{kA, kC, kB}}), Rows(AFX_IDW_DOCKBAR_BOTTOM));
  EXPECT_EQ(100, c->horz);
  EXPECT_TRUE(frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->m_rows.empty());

  // A new row at the right: its own depth, no more than half the frame.
  zmfc::BarPlace right;
  right.dockBarID = AFX_IDW_DOCKBAR_RIGHT;
  right.newRow = TRUE;
  c->vert = 700;
  c->m_pDockContext->Apply(right);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID());
  EXPECT_EQ(400, c->vert);
  EXPECT_EQ(Screen(c).right, Screen(frame).right);

  // Double clicks: floating near its place, docked at the right again,
  // floating where it floated before.
  c->m_pDockContext->ToggleDocking();
  ASSERT_TRUE(c->IsFloating());
  const CRect floated = Screen(c->m_pDockBar->GetParent());
  c->m_pDockContext->ToggleDocking();
  EXPECT_FALSE(c->IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID());
  c->m_pDockContext->ToggleDocking();
  ASSERT_TRUE(c->IsFloating());
  EXPECT_EQ(floated, Screen(c->m_pDockBar->GetParent()));
  // Its floating frame holds the bar at its floating size; a frame the
  // person sizes gives the bar that size.
  CWnd* mini = c->m_pDockBar->GetParent();
  CRect client;
  mini->GetClientRect(&client);
  EXPECT_EQ(c->floatSize, client.Size());
  mini->SetWindowPos(nullptr, 0, 0, 260, 180, SWP_NOMOVE | SWP_NOZORDER);
  mini->GetClientRect(&client);
  EXPECT_EQ(client.Size(), c->floatSize);
  EXPECT_EQ(client.Size(), Screen(c).Size());
  // A double click on the floating frame's caption docks it.
  mini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID());
}

TEST_F(MfcDocking, ADragFollowsThePointerAndCtrlKeepsTheBarFloating) {
  ThreeBars();
  const CRect middle = Middle();
  const CPoint start = Screen(c).CenterPoint();
  const CPoint right(middle.right - 5, middle.CenterPoint().y);
  // Pointer moves and the release wait in the queue, as a person's drag.
  Post(c, WM_MOUSEMOVE, right, MK_LBUTTON);
  Post(c, WM_LBUTTONUP, right);
  c->m_pDockContext->StartDrag(start);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID());
  EXPECT_NE(::GetCapture(), c->m_hWnd);

  // A press let go where it was made changes nothing.
  const CPoint now = Screen(c).CenterPoint();
  Post(c, WM_MOUSEMOVE, CPoint(now.x + 2, now.y + 1), MK_LBUTTON);
  Post(c, WM_LBUTTONUP, CPoint(now.x + 2, now.y + 1));
  c->m_pDockContext->StartDrag(now);
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID());

  // Escape leaves it where it was.
  Post(c, WM_MOUSEMOVE, middle.CenterPoint(), MK_LBUTTON);
  c->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  Post(c, WM_LBUTTONUP, middle.CenterPoint());
  c->m_pDockContext->StartDrag(now);
  Pump();
  EXPECT_FALSE(c->IsFloating());

  // Over the bottom bars with Ctrl held: floating where it was let go.
  const CPoint over = Screen(a).CenterPoint();
  Post(c, WM_MOUSEMOVE, over, MK_LBUTTON | MK_CONTROL);
  Post(c, WM_LBUTTONUP, over, MK_CONTROL);
  c->m_pDockContext->StartDrag(now);
  ASSERT_TRUE(c->IsFloating());
  const CRect mini = Screen(c->m_pDockBar->GetParent());
  EXPECT_TRUE(mini.PtInRect(over));
  EXPECT_EQ((std::vector<std::vector<UINT>>{{kA, kB}}), Rows(AFX_IDW_DOCKBAR_BOTTOM));
}

TEST_F(MfcDocking, ABarGoesIntoTheRowsAsTheyAreWithoutIt) {
  ThreeBars();
  CDepthBar* d = Make(kD, CBRS_BOTTOM);
  frame->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM);
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  struct Case {
    const char* what;
    CDockBar* dock;
    CControlBar* bar;
    int row, col;
    BOOL newRow;
    std::vector<std::vector<UINT>> bottomRows;
  };
  // The bottom starts as [[A, B], [D]].
  const Case cases[] = {
      {"into a row at a position", bottom, d, 0, 1, FALSE, {{kA, kD, kB}}},
      {"a new row, innermost (first at the bottom)", bottom, d, -1, -1, TRUE, {{kD}, {kA, kB}}},
      {"a new row at an index", bottom, d, 1, -1, TRUE, {{kA, kB}, {kD}}},
      {"a row past the end: a new row there", bottom, d, 5, 0, FALSE, {{kA, kB}, {kD}}},
      {"to the end of its own row", bottom, a, 0, -1, FALSE, {{kB, kA}, {kD}}},
      {"out to the top: the innermost row is the last there", top, d, -1, -1, TRUE, {{kA, kB}}},
  };
  for (const Case& k : cases) {
    bottom->m_rows = {{a, b}, {d}};
    top->m_rows = {{c}};
    k.dock->InsertControlBar(k.bar, k.row, k.col, k.newRow);
    if (k.dock != bottom) bottom->RemoveControlBar(k.bar);
    EXPECT_EQ(k.bottomRows, Rows(AFX_IDW_DOCKBAR_BOTTOM)) << k.what;
  }
  EXPECT_EQ((std::vector<std::vector<UINT>>{{kC}, {kD}}), Rows(AFX_IDW_DOCKBAR_TOP));
  bottom->m_rows = {{a, b}, {d}};
  top->m_rows = {{c}};
}

// The bar state keeps each bar's side, row and place in it, its depth and
// its floating frame; a place that is damaged (a depth of nothing or past
// the frame, a floating frame off the screen or of no size) comes back
// visible at a usable size.
TEST_F(MfcDocking, TheBarStateKeepsThePlacesAndRepairsDamagedOnes) {
  CWinApp app("Docking");
  app.SetRegistryKey("Zelt Tests");
  ThreeBars();
  CDepthBar* d = Make(kD, CBRS_BOTTOM);
  // Saved: C and D share a row at the right, D above C; B floats.
  c->vert = 180;
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_RIGHT);
  frame->DockControlBar(d, AFX_IDW_DOCKBAR_RIGHT);
  frame->GetDockBar(AFX_IDW_DOCKBAR_RIGHT)->InsertControlBar(d, 0, 0, FALSE);
  frame->FloatControlBar(b, CPoint(300, 200));
  frame->RecalcLayout();
  const CRect floated = Screen(b->m_pDockBar->GetParent());
  frame->SaveBarState("BarSettings");

  // Loaded into a frame whose bars lie elsewhere.
  frame->DockControlBar(c, AFX_IDW_DOCKBAR_TOP);
  frame->DockControlBar(d, AFX_IDW_DOCKBAR_BOTTOM);
  frame->DockControlBar(b, AFX_IDW_DOCKBAR_BOTTOM);
  c->vert = 120;
  frame->LoadBarState("BarSettings");
  EXPECT_EQ((std::vector<std::vector<UINT>>{{kD, kC}}), Rows(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(180, c->vert);
  ASSERT_TRUE(b->IsFloating());
  EXPECT_EQ(floated, Screen(b->m_pDockBar->GetParent()));

  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const CRect area(work);
  CRect client;
  frame->GetClientRect(&client);
  struct Case {
    const char* what;
    const char* bar;    // Bar<id>: shown and dock bar
    const char* place;  // BarPlace<id>: row col depth and floating frame
    bool floats;
    int depth;  // docked: the depth C gets (0: do not look)
  };
  const Case cases[] = {
      {"a depth of nothing: the bar's own", "1 59421", "0 0 0 0 0 0 0", false, 120},
      {"a negative depth", "1 59421", "0 0 -40 0 0 0 0", false, 120},
      {"a depth past the frame: three quarters of it", "1 59421", "0 0 5000 0 0 0 0", false, client.Width() * 3 / 4},
      {"a tiny depth: the least usable", "1 59421", "0 0 3 0 0 0 0", false, zmfc::kLeastUsableDepth},
      {"floating far off the screen: moved onto it", "1 0", "-1 -1 0 -5000 -4000 -4800 -3850", true, 0},
      {"floating in a frame of no size: a usable one", "1 0", "-1 -1 0 300 200 300 200", true, 0},
      {"floating larger than the screen", "1 0", "-1 -1 0 0 0 99999 99999", true, 0},
      {"a place that does not parse: as before", "1 59421", "0 0 x", false, 120},
  };
  for (const Case& k : cases) {
    frame->DockControlBar(c, AFX_IDW_DOCKBAR_TOP);
    c->vert = 120;
    app.WriteProfileString("BarSettings", "Bar59427", k.bar);
    app.WriteProfileString("BarSettings", "BarPlace59427", k.place);
    frame->LoadBarState("BarSettings");
    EXPECT_TRUE(c->IsVisible()) << k.what;
    EXPECT_EQ(k.floats, c->IsFloating() != FALSE) << k.what;
    if (k.floats) {
      const CRect mini = Screen(c->m_pDockBar->GetParent());
      EXPECT_TRUE(mini.left >= area.left && mini.top >= area.top && mini.right <= area.right &&
                  mini.bottom <= area.bottom)
          << k.what;
      EXPECT_GE(mini.Width(), 80) << k.what;
      EXPECT_GE(mini.Height(), 48) << k.what;
    } else {
      EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), c->GetDockBarID()) << k.what;
      if (k.depth) {
        EXPECT_EQ(k.depth, c->vert) << k.what;
      }
    }
  }
}

}  // namespace

namespace {

// A docked tool bar's gripper: the buttons start after it; a press on it
// drags the bar as a docking bar's caption does (here to the right side,
// where the gripper lies across the top); a double click floats the bar,
// whose frame's caption then drags it, and the gripper goes.
TEST_F(MfcDocking, AToolBarIsDraggedByItsGripper) {
  auto* bar = new CToolBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kD));
  const UINT ids[] = {0xE100, 0xE101, 0, 0xE102};
  ASSERT_TRUE(bar->SetButtons(ids, 4));
  EXPECT_TRUE(bar->GetGripperRect().IsRectEmpty()) << "a bar that cannot dock has none";
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  frame->RecalcLayout();
  const CRect grip = bar->GetGripperRect();
  ASSERT_FALSE(grip.IsRectEmpty());
  EXPECT_GT(grip.Height(), grip.Width()) << "across a horizontal bar";
  CRect first;
  bar->GetItemRect(0, &first);
  EXPECT_GE(first.left, grip.right);
  EXPECT_EQ(0, bar->HitTestButton(first.CenterPoint()));
  EXPECT_EQ(-1, bar->HitTestButton(grip.CenterPoint()));

  const CRect middle = Middle();
  const CPoint right(middle.right - 5, middle.CenterPoint().y);
  Post(bar, WM_MOUSEMOVE, right, MK_LBUTTON);
  Post(bar, WM_LBUTTONUP, right);
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.CenterPoint().x, grip.CenterPoint().y));
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT), bar->GetDockBarID());
  const CRect across = bar->GetGripperRect();
  ASSERT_FALSE(across.IsRectEmpty());
  EXPECT_GT(across.Width(), across.Height()) << "along the top of a vertical bar";
  bar->GetItemRect(0, &first);
  EXPECT_GE(first.top, across.bottom);

  bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(across.CenterPoint().x, across.CenterPoint().y));
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->GetGripperRect().IsRectEmpty());
  // Its frame holds one row of its buttons.
  EXPECT_LT(Screen(bar->m_pDockBar->GetParent()).Height(), Screen(bar).Height() + 40);
  bar->GetItemRect(0, &first);
  EXPECT_LT(first.left, grip.right);
}

}  // namespace

namespace {

// Two docking bars side by side in a row: a split bar between them, whose
// drag sizes the two against each other and leaves each a little.
TEST_F(MfcDocking, TwoBarsInARowAreSizedByTheSplitBarBetweenThem) {
  ThreeBars();
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(1u, bottom->GetSplitBars().size());
  EXPECT_TRUE(frame->GetDockBar(AFX_IDW_DOCKBAR_TOP)->GetSplitBars().empty()) << "a bar alone has none";
  auto inDock = [&](CWnd* w) {
    CRect r = Screen(w);
    bottom->ScreenToClient(&r);
    return r;
  };
  const int total = inDock(a).Width() + inDock(b).Width();
  struct Step {
    int by;       // pixels the bar is dragged to the right
    int expectA;  // a's width after (-1: as by says)
  };
  const int start = inDock(a).Width();
  const Step steps[] = {{100, -1}, {-250, -1}, {-10000, 24}, {10000, total - 24}};
  for (const Step& st : steps) {
    const CRect bar = bottom->GetSplitBars()[0].rect;
    EXPECT_EQ(inDock(a).right, bar.left);
    EXPECT_EQ(inDock(b).left, bar.right);
    const int was = inDock(a).Width();
    const CPoint from = bar.CenterPoint();
    const CPoint to(from.x + st.by, from.y);
    bottom->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    bottom->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    bottom->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    const int want = st.expectA >= 0 ? st.expectA : was + st.by;
    EXPECT_NEAR(want, inDock(a).Width(), 1) << st.by;
    EXPECT_EQ(total, inDock(a).Width() + inDock(b).Width()) << st.by;
  }
  EXPECT_NE(start, inDock(a).Width());
  EXPECT_NE(::GetCapture(), bottom->m_hWnd);
}

}  // namespace
