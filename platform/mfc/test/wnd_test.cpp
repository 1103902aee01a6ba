// CWnd: creation through the framework's window procedure, message maps
// and their argument unpacking, handle maps, subclassing, notifications,
// splitters and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "ui/zui.h"

namespace {

UINT g_registered = 0;
std::vector<std::string>* g_events = nullptr;
void Event(const std::string& s) {
  if (g_events) g_events->push_back(s);
}

class CProbeWnd : public CWnd {
 public:
  ~CProbeWnd() override { Event("dtor"); }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    Event(std::string("create:") + (cs->lpszName ? cs->lpszName : ""));
    return CWnd::OnCreate(cs);
  }
  afx_msg void OnDestroy() {
    Event("destroy");
    CWnd::OnDestroy();
  }
  afx_msg void OnSize(UINT type, int cx, int cy) {
    Event("size:" + std::to_string(type) + "," + std::to_string(cx) + "," + std::to_string(cy));
  }
  afx_msg void OnLButtonDown(UINT flags, CPoint pt) {
    Event("lbutton:" + std::to_string(flags) + "," + std::to_string(pt.x) + "," + std::to_string(pt.y));
  }
  afx_msg void OnTimer(UINT_PTR id) { Event("timer:" + std::to_string(id)); }
  afx_msg LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  afx_msg LRESULT OnRegistered(WPARAM w, LPARAM) { return static_cast<LRESULT>(w * 2); }
  afx_msg void OnClicked() { Event("clicked"); }
  afx_msg void OnNotifyCode(NMHDR* hdr, LRESULT* result) {
    Event("notify:" + std::to_string(hdr->idFrom));
    *result = 99;
  }
  afx_msg BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* cds) {
    Event("copydata:" + std::to_string(cds->dwData) + ":" + std::string(static_cast<char*>(cds->lpData), cds->cbData) +
          (from ? ":from" : ":none"));
    return TRUE;
  }
  void PostNcDestroy() override {
    Event("postncdestroy");
    if (deleteSelf) delete this;
  }
  bool deleteSelf = false;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_TIMER()
ON_WM_COPYDATA()
ON_MESSAGE(WM_USER + 1, OnUser)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_BN_CLICKED(77, OnClicked)
ON_NOTIFY(-2, 78, OnNotifyCode)
END_MESSAGE_MAP()

class MfcWnd : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    g_events = &events;
    g_registered = RegisterWindowMessageA("ZmfcTestMessage");
  }
  void TearDown() override {
    g_events = nullptr;
    CWnd::DeleteTempMap();
    zt::SandboxTest::TearDown();
  }
  std::vector<std::string> events;
};

TEST_F(MfcWnd, CreationMessagesAndDestruction) {
  auto* w = new CProbeWnd;
  w->deleteSelf = true;
  ASSERT_TRUE(w->CreateEx(0, nullptr, "probe", WS_OVERLAPPED, 0, 0, 100, 50, HWND(), HMENU()));
  HWND h = w->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(h), w);
  EXPECT_EQ(CWnd::FromHandle(h), w);
  char cls[64];
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, AFX_WND_CLASS);
  EXPECT_EQ(events.front(), "create:probe");

  events.clear();
  w->MoveWindow(0, 0, 300, 200);
  ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 40));  // signed coordinates
  EXPECT_EQ(w->SendMessage(WM_USER + 1, 2, 3), 5);
  EXPECT_EQ(w->SendMessage(g_registered, 21), 42);
  EXPECT_EQ(events, (std::vector<std::string>{"size:0,300,200", "lbutton:1,-3,40"}));

  // Text goes through the default handling.
  w->SetWindowText("renamed");
  CString text;
  w->GetWindowText(text);
  EXPECT_EQ(text, CString("renamed"));

  events.clear();
  w->DestroyWindow();  // deletes itself after WM_NCDESTROY
  EXPECT_EQ(events, (std::vector<std::string>{"destroy", "postncdestroy", "dtor"}));
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST_F(MfcWnd, ObjectDestroyedFirstDestroysItsWindow) {
  HWND h;
  {
    CProbeWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "stack", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU()));
    h = w.m_hWnd;
    events.clear();
  }
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(events.front(), "dtor");
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

class CRefuse : public CWnd {
 public:
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  void PostNcDestroy() override { Event("postncdestroy"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRefuse, CWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(MfcWnd, FailedCreationCallsPostNcDestroy) {
  CRefuse w;
  EXPECT_FALSE(w.CreateEx(0, nullptr, "x", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU()));
  EXPECT_EQ(w.m_hWnd, HWND());
  EXPECT_EQ(events, (std::vector<std::string>{"postncdestroy"}));
  CProbeWnd bad;
  EXPECT_FALSE(bad.CreateEx(0, "NoSuchClass", "x", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU()));
  EXPECT_EQ(events.back(), "postncdestroy");
}

TEST_F(MfcWnd, ControlNotificationsAndCopyData) {
  CProbeWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED, 0, 0, 100, 100, HWND(), HMENU()));
  HWND button =
      CreateWindowExA(0, "Button", "OK", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, HMENU(77u), HINSTANCE(), nullptr);
  ASSERT_TRUE(button);
  events.clear();
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), static_cast<LPARAM>(button.v));
  parent.SendMessage(WM_COMMAND, MAKEWPARAM(77, BN_DOUBLECLICKED), static_cast<LPARAM>(button.v));  // no entry
  NMHDR hdr{button, 78, static_cast<UINT>(-2)};
  ::SetWindowLongA(button, GWL_ID, 78);
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 78, reinterpret_cast<LPARAM>(&hdr)), 99);
  char data[] = "payload";
  COPYDATASTRUCT cds{4168, 7, data};
  EXPECT_EQ(parent.SendMessage(WM_COPYDATA, button.v, reinterpret_cast<LPARAM>(&cds)), TRUE);
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "notify:78", "copydata:4168:payload:from"}));
}

TEST_F(MfcWnd, TimersFollowTheTestClock) {
  CProbeWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "timer", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU()));
  events.clear();
  EXPECT_EQ(w.SetTimer(5, 100), 5u);
  zt::PumpUntilIdle();
  EXPECT_TRUE(events.empty());
  sandbox().clock().advance(250);  // two expiries, one WM_TIMER
  zt::PumpUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"timer:5"}));
  EXPECT_TRUE(w.KillTimer(5));
}

TEST_F(MfcWnd, AttachSubclassAndTemporaries) {
  zt::MessageRecorder rec;
  HWND raw = rec.create("raw");
  ASSERT_TRUE(raw);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(CWnd::FromHandle(raw), temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  CString text;
  temp->GetWindowText(text);
  EXPECT_EQ(text, CString("raw"));
  CWnd::DeleteTempMap();
  EXPECT_TRUE(::IsWindow(raw));  // temporaries never destroy windows

  // A subclassed window: the map first, then its old procedure.
  CProbeWnd sub;
  ASSERT_TRUE(sub.SubclassWindow(raw));
  rec.clear();
  events.clear();
  EXPECT_EQ(sub.SendMessage(WM_USER + 1, 1, 1), 2);  // answered by the map
  ::SendMessageA(raw, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("via old proc"));
  EXPECT_EQ(rec.count(WM_SETTEXT), 1u);
  EXPECT_EQ(rec.count(WM_USER + 1), 0u);
  EXPECT_EQ(sub.UnsubclassWindow(), raw);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
  ::SendMessageA(raw, WM_USER + 1, 1, 1);
  EXPECT_EQ(rec.count(WM_USER + 1), 1u);  // the old procedure is back

  CWnd attached;
  EXPECT_TRUE(attached.Attach(raw));
  CWnd other;
  EXPECT_FALSE(other.Attach(raw));  // a window has one permanent object
  EXPECT_EQ(attached.Detach(), raw);
  ::DestroyWindow(raw);
}

TEST_F(MfcWnd, TemporariesAreOfTheirControlClass) {
  zt::MessageRecorder rec;
  HWND parent = rec.create("parent");
  ASSERT_TRUE(parent);
  struct Case {
    const char* windowClass;
    CRuntimeClass* expected;
  };
  const Case cases[] = {
      {"Button", RUNTIME_CLASS(CButton)},
      {"edit", RUNTIME_CLASS(CEdit)},
      {"Static", RUNTIME_CLASS(CStatic)},
      {"ListBox", RUNTIME_CLASS(CListBox)},
      {"ComboBox", RUNTIME_CLASS(CComboBox)},
      {"ScrollBar", RUNTIME_CLASS(CScrollBar)},
      {WC_LISTVIEWA, RUNTIME_CLASS(CListCtrl)},
      {WC_TREEVIEWA, RUNTIME_CLASS(CTreeCtrl)},
      {UPDOWN_CLASSA, RUNTIME_CLASS(CSpinButtonCtrl)},
      {PROGRESS_CLASSA, RUNTIME_CLASS(CProgressCtrl)},
      {WC_TABCONTROLA, RUNTIME_CLASS(CTabCtrl)},
      {HOTKEY_CLASSA, RUNTIME_CLASS(CHotKeyCtrl)},
  };
  CWnd* host = CWnd::FromHandle(parent);
  int id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowClass);
    HWND item = ::CreateWindowExA(0, c.windowClass, "", WS_CHILD, 0, 0, 50, 20, parent,
                                  HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
    ASSERT_TRUE(item);
    CWnd* temp = host->GetDlgItem(id++);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->m_hWnd, item);
    EXPECT_EQ(temp->GetRuntimeClass(), c.expected);
  }
  // The temporary works as the class it is.
  auto* combo = static_cast<CComboBox*>(host->GetDlgItem(100 + 4));
  EXPECT_EQ(combo->AddString("one"), 0);
  EXPECT_EQ(combo->GetCount(), 1);
  // A window of another class stays a plain CWnd.
  EXPECT_EQ(host->GetRuntimeClass(), RUNTIME_CLASS(CWnd));
  CWnd::DeleteTempMap();
  ::DestroyWindow(parent);
}

TEST_F(MfcWnd, FramesAndViewsFindEachOther) {
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Frame"));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 12));
  CWnd grandchild;
  ASSERT_TRUE(grandchild.Create(nullptr, "gc", WS_CHILD, CRect(0, 0, 5, 5), &child, 13));
  EXPECT_EQ(grandchild.GetParentFrame(), frame);
  EXPECT_EQ(grandchild.GetTopLevelParent(), frame);
  EXPECT_EQ(grandchild.GetTopLevelFrame(), frame);
  EXPECT_EQ(frame->GetDlgItem(12), &child);
  EXPECT_EQ(frame->GetDescendantWindow(13), &grandchild);
  int before = frame->m_nRecalcLayoutCount;
  frame->MoveWindow(0, 0, 640, 480);
  EXPECT_GT(frame->m_nRecalcLayoutCount, before);
  EXPECT_EQ(frame->m_rectClientLayout, CRect(0, 0, 640, 480));
  grandchild.DestroyWindow();
  child.DestroyWindow();
  frame->DestroyWindow();  // the frame deletes itself
}

class CPaneView : public CView {
  DECLARE_DYNCREATE(CPaneView)
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// A view that updates the paste command and counts the updates it takes.
int g_pasteUpdates = 0;
class CPasteView : public CView {
 public:
  afx_msg void OnUpdatePaste(CCmdUI* cmd) {
    ++g_pasteUpdates;
    cmd->Enable(TRUE);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPasteView, CView)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
END_MESSAGE_MAP()

// A frame's active view that went to another frame (as a docking bar's
// pane goes between its floating frame and the main frame) and was
// destroyed there is no longer the frame's: the command updates the frame
// routes reach no destroyed view, and nothing is left of it to route to.
TEST_F(MfcWnd, ACommandUpdateReachesNoDestroyedView) {
  auto* first = new CFrameWnd;
  ASSERT_TRUE(first->Create(nullptr, "First"));
  auto* second = new CFrameWnd;
  ASSERT_TRUE(second->Create(nullptr, "Second"));
  auto* view = new CPasteView;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), first, AFX_IDW_PANE_FIRST));
  first->SetActiveView(view);
  g_pasteUpdates = 0;
  zmfc::TestCmdUI probe;
  probe.m_nID = ID_EDIT_PASTE;
  EXPECT_TRUE(first->OnCmdMsg(ID_EDIT_PASTE, CN_UPDATE_COMMAND_UI, &probe, nullptr));
  EXPECT_EQ(1, g_pasteUpdates);
  // Moved, then destroyed in the other frame.
  view->SetParent(second);
  view->DestroyWindow();
  EXPECT_EQ(nullptr, first->GetActiveView());
  EXPECT_FALSE(first->OnCmdMsg(ID_EDIT_PASTE, CN_UPDATE_COMMAND_UI, &probe, nullptr));
  EXPECT_EQ(1, g_pasteUpdates);
  first->SetFocus();  // the frame's focus goes to no destroyed view either
  first->DestroyWindow();
  second->DestroyWindow();
}

class CSplitFrame : public CFrameWnd {
 public:
  CSplitterWnd splitter;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return splitter.Create(this, 2, 2, CSize(10, 10), pContext);
  }
};

// A frame whose dynamic splitter shows pane views; it deletes itself.
CSplitFrame* MakeSplitFrame() {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
  auto* frame = new CSplitFrame;
  if (!frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context))
    return nullptr;
  return frame;
}

TEST_F(MfcWnd, DynamicSplitterKeepsPanesAsState) {
  CSplitFrame* frame = MakeSplitFrame();
  ASSERT_NE(frame, nullptr);
  CSplitterWnd& s = frame->splitter;
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 1);
  CWnd* first = s.GetPane(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CPaneView)));
  EXPECT_EQ(first->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(frame->GetActiveView(), first);
  s.MoveWindow(0, 0, 400, 300);
  EXPECT_TRUE(s.SplitRow(100));
  EXPECT_FALSE(s.SplitRow(50));  // at most two rows
  EXPECT_TRUE(s.SplitColumn(150));
  EXPECT_EQ(s.GetRowCount(), 2);
  EXPECT_EQ(s.GetColumnCount(), 2);
  int cur = 0, min = 0;
  s.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 100);
  EXPECT_EQ(min, 10);
  s.GetColumnInfo(1, cur, min);
  EXPECT_EQ(cur, 244);  // the rest beside the split bar
  ASSERT_NE(s.GetPane(1, 1), nullptr);
  EXPECT_EQ(s.GetPane(1, 1)->GetDlgCtrlID(), s.IdFromRowCol(1, 1));
  s.SetActivePane(1, 1);
  EXPECT_EQ(frame->GetActiveView(), s.GetPane(1, 1));
  s.DeleteRow(0);
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_NE(s.GetPane(0, 1), nullptr);  // the lower row moved up
  EXPECT_EQ(s.GetPane(1, 0), nullptr);
  EXPECT_EQ(frame->GetActiveView(), s.GetPane(0, 1));
  s.SetScrollStyle(WS_HSCROLL);
  EXPECT_EQ(s.GetScrollStyle(), static_cast<DWORD>(WS_HSCROLL));
  frame->DestroyWindow();
}

// The split boxes and bars as a person drags them: a drag from the row box
// splits where it is let go, a drag of the bar sizes the rows against each
// other, and one past a pane's minimum removes that row; the same across.
TEST_F(MfcWnd, SplitBoxesSplitAndSplitBarsSizeThePanes) {
  CSplitFrame* frame = MakeSplitFrame();
  ASSERT_NE(frame, nullptr);
  CSplitterWnd& s = frame->splitter;
  s.MoveWindow(0, 0, 400, 300);
  auto press = [&](UINT msg, CPoint p) {
    s.SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y));
  };
  auto drag = [&](CPoint from, CPoint to) {
    press(WM_LBUTTONDOWN, from);
    press(WM_MOUSEMOVE, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    press(WM_MOUSEMOVE, to);
    press(WM_LBUTTONUP, to);
  };
  auto paneRect = [&](int r, int c) {
    CRect rc;
    s.GetPane(r, c)->GetWindowRect(&rc);
    s.ScreenToClient(&rc);
    return rc;
  };
  // One pane, below the row box and right of the column box.
  const CRect rowBox = s.GetRowBoxRect(), colBox = s.GetColumnBoxRect();
  ASSERT_FALSE(rowBox.IsRectEmpty());
  ASSERT_FALSE(colBox.IsRectEmpty());
  EXPECT_EQ(paneRect(0, 0).top, rowBox.bottom);
  EXPECT_EQ(paneRect(0, 0).left, colBox.right);

  struct Step {
    const char* what;
    bool rows;
    int to;         // where the drag ends, down (across) the splitter
    int lines;      // rows (columns) after it
    int firstSize;  // the first one's size (0: not checked)
  };
  const Step steps[] = {
      {"the box dragged to 120", true, 120, 2, 117},
      {"the bar dragged to 200", true, 200, 2, 197},
      {"the bar dragged to 20", true, 20, 2, 17},
      {"the bar dragged past the first pane's minimum", true, 5, 1, 0},
      {"the column box dragged to 150", false, 150, 2, 147},
      {"the column bar dragged past the second pane's minimum", false, 395, 1, 0},
  };
  for (const Step& st : steps) {
    const int lines = st.rows ? s.GetRowCount() : s.GetColumnCount();
    CRect from = lines == 1 ? (st.rows ? s.GetRowBoxRect() : s.GetColumnBoxRect())
                            : (st.rows ? s.GetRowBarRect(0) : s.GetColumnBarRect(0));
    ASSERT_FALSE(from.IsRectEmpty()) << st.what;
    const CPoint start = from.CenterPoint();
    drag(start, st.rows ? CPoint(start.x, st.to) : CPoint(st.to, start.y));
    EXPECT_EQ(st.lines, st.rows ? s.GetRowCount() : s.GetColumnCount()) << st.what;
    if (st.firstSize) {
      int cur = 0, min = 0;
      if (st.rows)
        s.GetRowInfo(0, cur, min);
      else
        s.GetColumnInfo(0, cur, min);
      EXPECT_EQ(st.firstSize, cur) << st.what;
      // The bar lies under the pointer, between the two panes.
      const CRect bar = st.rows ? s.GetRowBarRect(0) : s.GetColumnBarRect(0);
      EXPECT_TRUE(bar.PtInRect(st.rows ? CPoint(start.x, st.to) : CPoint(st.to, start.y))) << st.what;
      if (st.rows) {
        EXPECT_EQ(paneRect(0, 0).bottom, bar.top) << st.what;
        EXPECT_EQ(paneRect(1, 0).top, bar.bottom) << st.what;
      } else {
        EXPECT_EQ(paneRect(0, 0).right, bar.left) << st.what;
        EXPECT_EQ(paneRect(0, 1).left, bar.right) << st.what;
      }
    }
  }
  frame->DestroyWindow();
}

// A pane that scrolls through its splitter's bars and counts the
// horizontal scroll messages it gets.
class CBarPaneView : public CView {
  DECLARE_DYNCREATE(CBarPaneView)
 public:
  int hscrolls = 0;
  CScrollBar* GetScrollBarCtrl(int nBar) const override {
    auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
    return splitter ? splitter->GetPaneScrollBar(const_cast<CBarPaneView*>(this), nBar) : nullptr;
  }
  afx_msg void OnHScroll(UINT, UINT, CScrollBar*) { ++hscrolls; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBarPaneView, CView)
BEGIN_MESSAGE_MAP(CBarPaneView, CView)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

// Panes that take the splitter's bars: the split boxes lie on the bars
// (above the vertical one, at the left end of the horizontal one), not
// along the splitter's edges; a press on the top edge beside the box
// splits nothing; the rows of one column share its horizontal bar, whose
// messages reach both panes; a bar the scroll style leaves out is hidden.
TEST_F(MfcWnd, PanesSharingTheSplittersBarsSplitFromTheBoxesOnTheBars) {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CBarPaneView);
  auto* frame = new CSplitFrame;
  ASSERT_TRUE(
      frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
  CSplitterWnd& s = frame->splitter;
  s.MoveWindow(0, 0, 400, 300);
  auto* first = static_cast<CBarPaneView*>(s.GetPane(0, 0));
  ASSERT_NE(first, nullptr);
  CScrollBar* vbar = first->GetScrollBarCtrl(SB_VERT);
  CScrollBar* hbar = first->GetScrollBarCtrl(SB_HORZ);
  ASSERT_NE(vbar, nullptr);
  ASSERT_NE(hbar, nullptr);
  auto rectOf = [&](CWnd* w) {
    CRect rc;
    w->GetWindowRect(&rc);
    s.ScreenToClient(&rc);
    return rc;
  };
  const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYHSCROLL);
  const CRect pane = rectOf(first), v = rectOf(vbar), h = rectOf(hbar);
  const CRect rowBox = s.GetRowBoxRect(), colBox = s.GetColumnBoxRect();
  EXPECT_EQ(pane, CRect(0, 0, 400 - cx, 300 - cy)) << "the pane reaches the top and left edges";
  EXPECT_EQ(rowBox, CRect(400 - cx, 0, 400, rowBox.bottom));
  EXPECT_EQ(v, CRect(400 - cx, rowBox.bottom, 400, 300 - cy)) << "the vertical bar below the row box";
  EXPECT_EQ(colBox, CRect(0, 300 - cy, colBox.right, 300));
  EXPECT_EQ(h, CRect(colBox.right, 300 - cy, 400 - cx, 300)) << "the horizontal bar right of the column box";

  auto drag = [&](CPoint from, CPoint to) {
    s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  };
  // The top and left edges beside the boxes are no boxes.
  drag(CPoint(200, 2), CPoint(200, 120));
  drag(CPoint(2, 150), CPoint(150, 150));
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 1);

  drag(rowBox.CenterPoint(), CPoint(rowBox.CenterPoint().x, 120));
  ASSERT_EQ(s.GetRowCount(), 2);
  auto* second = static_cast<CBarPaneView*>(s.GetPane(1, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetScrollBarCtrl(SB_HORZ), hbar) << "one horizontal bar for the column";
  EXPECT_NE(second->GetScrollBarCtrl(SB_VERT), vbar) << "a vertical bar for each row";
  EXPECT_TRUE(s.GetRowBoxRect().IsRectEmpty());
  EXPECT_EQ(rectOf(vbar).top, 0) << "the first row's bar takes the box's place";
  EXPECT_EQ(rectOf(second->GetScrollBarCtrl(SB_VERT)).top, rectOf(second).top);
  EXPECT_EQ(rectOf(hbar).top, rectOf(second).bottom) << "the horizontal bar under the lower pane";
  s.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), static_cast<LPARAM>(hbar->GetSafeHwnd().v));
  EXPECT_EQ(first->hscrolls, 1);
  EXPECT_EQ(second->hscrolls, 1);

  // Without the horizontal bar in the style: hidden, and no column box.
  s.SetScrollStyle(WS_VSCROLL);
  s.RecalcLayout();
  EXPECT_FALSE(hbar->IsWindowVisible());
  EXPECT_TRUE(s.GetColumnBoxRect().IsRectEmpty());
  EXPECT_EQ(rectOf(second).bottom, 300);
  frame->DestroyWindow();
}

TEST_F(MfcWnd, SplitterActivatesTheNextPaneRowByRow) {
  CSplitFrame* frame = MakeSplitFrame();
  ASSERT_NE(frame, nullptr);
  CSplitterWnd& s = frame->splitter;
  s.MoveWindow(0, 0, 400, 300);
  ASSERT_TRUE(s.SplitRow(100));
  ASSERT_TRUE(s.SplitColumn(150));
  s.SetActivePane(0, 0);
  struct Step {
    BOOL prev;
    int row, col;
  };
  for (const Step& st : {Step{FALSE, 0, 1}, Step{FALSE, 1, 0}, Step{TRUE, 0, 1}, Step{FALSE, 1, 0}, Step{FALSE, 1, 1},
                         Step{FALSE, 0, 0}, Step{TRUE, 1, 1}}) {
    s.ActivateNext(st.prev);
    EXPECT_EQ(frame->GetActiveView(), s.GetPane(st.row, st.col)) << st.row << st.col;
  }
  frame->DestroyWindow();
}

UINT Worker(LPVOID param) {
  static_cast<std::atomic<DWORD>*>(param)->store(GetCurrentThreadId());
  return 3;
}

TEST_F(MfcWnd, WorkerThreadsRunTheirProcedure) {
  std::atomic<DWORD> ran{0};
  CWinThread* t = AfxBeginThread(&Worker, &ran, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  t->m_bAutoDelete = FALSE;
  t->ResumeThread();
  EXPECT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t->m_hThread, &code);
  EXPECT_EQ(code, 3u);
  EXPECT_NE(ran.load(), 0u);
  EXPECT_NE(ran.load(), GetCurrentThreadId());
  delete t;
}

}  // namespace
