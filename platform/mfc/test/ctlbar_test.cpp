// Control bars: layout around the client area, docking and floating, tool
// bar buttons and command updates, status-bar panes and the SB_ messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mfc/ctlbar.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

constexpr UINT ID_CMD_HANDLED = 40001;
constexpr UINT ID_CMD_CHECKED = 40002;
constexpr UINT ID_CMD_NONE = 40003;
constexpr UINT ID_PANE_A = 40010;
constexpr UINT ID_PANE_MISSING = 40011;
constexpr UINT ID_BAR_COMBO = 40020;

bool TestStrings(HINSTANCE, UINT id, std::string& text) {
  static const std::map<UINT, std::string> strings = {{ID_INDICATOR_CAPS, "CAP"},
                                                      {ID_INDICATOR_NUM, "NUM"},
                                                      {ID_PANE_A, "Line 0000"},
                                                      {ID_CMD_HANDLED, "Does the handled thing\nHandled"},
                                                      {ID_CMD_CHECKED, "Checks it"}};
  auto it = strings.find(id);
  if (it == strings.end()) return false;
  text = it->second;
  return true;
}

// The text of the thread's shown tool tip for the bar's button of that id
// (empty while none shows).
std::string ShownTip(HWND bar, UINT id) {
  std::vector<HWND> tops;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&tops));
  for (HWND h : tops) {
    char cls[64] = {};
    ::GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) != TOOLTIPS_CLASSA || !::IsWindowVisible(h)) continue;
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = bar;
    ti.uId = id;
    char text[80] = {};
    ti.lpszText = text;
    ::SendMessageA(h, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return text;
  }
  return std::string();
}

class CBarFrame : public CFrameWnd {
 public:
  afx_msg void OnHandled() {}
  afx_msg void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  afx_msg void OnUpdatePaneA(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  afx_msg void OnComboChange() { ++comboChanges; }
  afx_msg void OnChecked() { ++checkedClicks; }
  // The tool tips of the bars: "Tip <id>".
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (info->hdr.code != static_cast<UINT>(TTN_NEEDTEXTA)) return CFrameWnd::OnNotify(wParam, lParam, pResult);
    std::snprintf(info->szText, sizeof info->szText, "Tip %u", static_cast<unsigned>(info->hdr.idFrom));
    return TRUE;
  }
  int comboChanges = 0;
  int checkedClicks = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
ON_COMMAND(ID_CMD_HANDLED, OnHandled)
ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_PANE_A, OnUpdatePaneA)
ON_CBN_SELCHANGE(ID_BAR_COMBO, OnComboChange)
ON_COMMAND(ID_CMD_CHECKED, OnChecked)
END_MESSAGE_MAP()

class MfcCtlBar : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zmfc::SetStringLoader(TestStrings);
    frame = new CBarFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    hwnd = frame->m_hWnd;
    // The view pane.
    ASSERT_TRUE(pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
  CRect PaneRect() {
    CRect rc;
    pane.GetWindowRect(&rc);
    frame->ScreenToClient(&rc);
    return rc;
  }
  CRect RectIn(CWnd& w, CWnd* in) {
    CRect rc;
    w.GetWindowRect(&rc);
    in->ScreenToClient(&rc);
    return rc;
  }

  CBarFrame* frame = nullptr;
  HWND hwnd;
  CWnd pane;
};

TEST_F(MfcCtlBar, BarsTakeTheSidesAndThePaneGetsTheRest) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  const UINT buttons[] = {ID_CMD_HANDLED, 0, ID_CMD_CHECKED};
  tools.SetButtons(buttons, 3);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  tools.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&tools);
  EXPECT_EQ(tools.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));

  CRect client;
  frame->GetClientRect(&client);
  const int toolH = tools.CalcFixedLayout(FALSE, TRUE).cy;
  EXPECT_EQ(PaneRect(), CRect(0, toolH, client.right, client.bottom - zmfc::kStatusBarHeight));
  EXPECT_EQ(frame->m_rectClientLayout, PaneRect());
  EXPECT_EQ(RectIn(status, frame), CRect(0, client.bottom - zmfc::kStatusBarHeight, client.right, client.bottom));

  // The framework's show/hide commands find the bars by id.
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_FALSE(tools.IsVisible());
  EXPECT_EQ(PaneRect().top, 0);
  frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  EXPECT_EQ(PaneRect(), client);
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_TRUE(tools.IsVisible());
  EXPECT_EQ(PaneRect().top, toolH);

  CRect query;
  frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CFrameWnd::reposQuery, &query);
  EXPECT_EQ(query, PaneRect());
}

// Fly-by help: the pointer on a button shows its prompt (its string up to
// the line break) in the status bar's message pane, also for a bar of a
// child frame, whose texts are its own; the pointer gone, the pane shows
// its text again.  A bar without CBRS_FLYBY says nothing.
TEST_F(MfcCtlBar, TheButtonUnderThePointerPromptsInTheStatusBar) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  const UINT panes[] = {0};  // the message pane
  ASSERT_TRUE(status.SetIndicators(panes, 1));
  status.SetPaneText(0, "Ready");
  struct ChildFrame : CFrameWnd {
    void GetMessageString(UINT nID, CString& rMessage) const override {
      rMessage = nID == ID_CMD_NONE ? "The child's own" : "";
    }
  } child;
  ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), frame));
  CToolBar tools, quiet, childTools;
  const UINT buttons[] = {ID_CMD_HANDLED, 0, ID_CMD_CHECKED};
  ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY, AFX_IDW_TOOLBAR));
  tools.SetButtons(buttons, 3);
  ASSERT_TRUE(quiet.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 1));
  quiet.SetButtons(buttons, 3);
  const UINT own[] = {ID_CMD_NONE};
  ASSERT_TRUE(childTools.Create(&child, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY, AFX_IDW_TOOLBAR + 2));
  childTools.SetButtons(own, 1);
  const auto over = [](CToolBar& bar, int index) {
    CRect rc;
    bar.GetItemRect(index, &rc);
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
  };
  const auto shown = [&] { return std::string(status.GetPaneText(0).GetString()); };
  over(tools, 0);
  EXPECT_EQ("Does the handled thing", shown());
  over(tools, 2);
  EXPECT_EQ("Checks it", shown());
  tools.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ("Ready", shown());
  over(quiet, 0);
  EXPECT_EQ("Ready", shown());
  over(childTools, 0);
  EXPECT_EQ("The child's own", shown());
  childTools.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ("Ready", shown());
}

// A frame answers its bars' tips by the command's string after the line
// break (a child frame by its own strings), the whole string without one;
// no string gives no tip.
TEST_F(MfcCtlBar, AFramesBarsTipsAreTheirCommandsStringsAfterTheLineBreak) {
  struct ChildFrame : CFrameWnd {
    void GetCommandString(UINT nID, CString& rText) const override {
      rText = nID == ID_CMD_NONE ? "The prompt\nThe tip" : nID == ID_CMD_CHECKED ? "Only a prompt" : "";
    }
  } child;
  ASSERT_TRUE(child.Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), frame));
  CToolBar tools;
  ASSERT_TRUE(tools.Create(&child, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR));
  const UINT buttons[] = {ID_CMD_NONE, ID_CMD_CHECKED, ID_CMD_HANDLED};
  tools.SetButtons(buttons, 3);
  const auto tip = [](CToolBar& bar, UINT id) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = bar.m_hWnd;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_NEEDTEXTA;
    bar.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
    return std::string(info.lpszText ? info.lpszText : info.szText);
  };
  EXPECT_EQ("The tip", tip(tools, ID_CMD_NONE));
  EXPECT_EQ("Only a prompt", tip(tools, ID_CMD_CHECKED));
  EXPECT_EQ("", tip(tools, ID_CMD_HANDLED));
  // A frame's own strings: the part after the break of "Does the handled
  // thing\nHandled".
  CFrameWnd plain;
  ASSERT_TRUE(plain.Create(nullptr, "Plain", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 100), frame));
  CToolBar plainTools;
  ASSERT_TRUE(plainTools.Create(&plain, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR));
  plainTools.SetButtons(buttons, 3);
  EXPECT_EQ("Handled", tip(plainTools, ID_CMD_HANDLED));
}

TEST_F(MfcCtlBar, ChildNotificationsReachTheOwnerFrame) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &tools, ID_BAR_COMBO));
  combo.AddString("one");
  combo.AddString("two");
  zui::SimulateUserSelect(combo.m_hWnd, 1);
  EXPECT_EQ(frame->comboChanges, 1);
  // A command the bar does not handle goes on to the frame as well.
  tools.SendMessage(WM_COMMAND, MAKEWPARAM(ID_BAR_COMBO, CBN_SELCHANGE), static_cast<LPARAM>(combo.m_hWnd.v));
  EXPECT_EQ(frame->comboChanges, 2);
}

TEST_F(MfcCtlBar, DockingPicksTheSideAndTheRow) {
  frame->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
  EXPECT_NE(frame->GetDockBar(AFX_IDW_DOCKBAR_TOP), nullptr);
  EXPECT_NE(frame->GetDockBar(AFX_IDW_DOCKBAR_LEFT), nullptr);
  EXPECT_EQ(frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM), nullptr);

  struct Case {
    DWORD barAlign;   // the bar's own alignment
    DWORD dockStyle;  // the sides it may dock on
    UINT asked;       // dock bar asked for (0: choose)
    UINT expected;    // dock bar it lands in (0: none)
  };
  const Case cases[] = {
      {CBRS_ALIGN_LEFT, CBRS_ALIGN_ANY, 0, AFX_IDW_DOCKBAR_LEFT},   // its own side first
      {CBRS_ALIGN_BOTTOM, CBRS_ALIGN_ANY, 0, AFX_IDW_DOCKBAR_TOP},  // no bottom dock bar: first allowed
      {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, 0, AFX_IDW_DOCKBAR_LEFT},   // only the left side allowed
      {CBRS_ALIGN_TOP, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT},
      {CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, 0, 0},  // nowhere to go
  };
  UINT id = 0xE820;
  for (const Case& c : cases) {
    auto* bar = new CToolBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, WS_CHILD | WS_VISIBLE | c.barAlign, id++));
    bar->EnableDocking(c.dockStyle);
    frame->DockControlBar(bar, c.asked);
    EXPECT_EQ(bar->GetDockBarID(), c.expected) << "case " << (id - 0xE820);
    if (c.expected) {
      EXPECT_EQ(::GetParent(bar->m_hWnd), frame->GetDockBar(c.expected)->m_hWnd);
    }
    EXPECT_EQ(frame->GetControlBar(id - 1), bar);
  }

  // A rectangle whose corner lies in a docked bar joins that bar's row.
  CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  CControlBar* first = top->m_rows.at(0).at(0);
  CRect rc;
  first->GetWindowRect(&rc);
  rc.OffsetRect(1, 0);
  auto* next = new CToolBar;
  next->m_bAutoDelete = TRUE;
  ASSERT_TRUE(next->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE830));
  next->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(next, AFX_IDW_DOCKBAR_TOP, &rc);
  ASSERT_EQ(top->m_rows.size(), 1u);
  EXPECT_EQ(top->m_rows[0].size(), 2u);
  EXPECT_EQ(top->m_rows[0][1], next);
  // Without one it opens a new row.
  frame->DockControlBar(first, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(top->m_rows.size(), 2u);

  // A destroyed bar leaves its dock bar and the frame's list.
  next->DestroyWindow();
  EXPECT_FALSE(top->FindBar(next));
  EXPECT_EQ(frame->GetControlBar(0xE830), nullptr);
}

// The bar state goes to the profile and comes back into a new frame: the
// dock side and whether each bar shows; a value that does not parse, or a
// side the bar may not take, changes nothing.
TEST_F(MfcCtlBar, BarStateComesBackFromTheProfile) {
  CWinApp app("Bars");
  app.SetRegistryKey("Zelt Tests");
  constexpr UINT kTools = 0xE820;
  struct Bars {
    CFrameWnd* frame = nullptr;
    CToolBar tools;
    CStatusBar status;
  };
  // A frame with a tool bar docked at the top (it may dock top or left)
  // and a shown status bar.
  auto make = [&](Bars& b) {
    b.frame = new CFrameWnd;
    ASSERT_TRUE(b.frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    b.frame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(b.tools.Create(b.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kTools));
    b.tools.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
    b.frame->DockControlBar(&b.tools);
    ASSERT_TRUE(b.status.Create(b.frame));
  };
  {
    Bars saved;
    make(saved);
    saved.frame->DockControlBar(&saved.tools, AFX_IDW_DOCKBAR_LEFT);
    saved.frame->ShowControlBar(&saved.status, FALSE, FALSE);
    saved.frame->SaveBarState("BarSettings");
    saved.frame->DestroyWindow();
  }
  EXPECT_EQ(app.GetProfileString("BarSettings", "Bar59424", ""), "1 59420");
  EXPECT_EQ(app.GetProfileString("BarSettings", "Bar59393", ""), "0 0");  // hidden, not in a dock bar
  {
    Bars loaded;
    make(loaded);
    loaded.frame->LoadBarState("BarSettings");
    EXPECT_EQ(loaded.tools.GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(loaded.status.GetStyle() & WS_VISIBLE);
    loaded.frame->DestroyWindow();
  }
  struct Case {
    const char* value;
    UINT dock;
    bool shown;
  };
  const Case cases[] = {
      {"0 59420", AFX_IDW_DOCKBAR_LEFT, false},
      {"1 59421", AFX_IDW_DOCKBAR_TOP, true},    // the right side is not the bar's
      {"0 59420 x", AFX_IDW_DOCKBAR_TOP, true},  // garbled
      {"2 59420", AFX_IDW_DOCKBAR_TOP, true},
      {"", AFX_IDW_DOCKBAR_TOP, true},
  };
  for (const Case& c : cases) {
    app.WriteProfileString("BarSettings", "Bar59424", c.value);
    Bars b;
    make(b);
    b.frame->LoadBarState("BarSettings");
    EXPECT_EQ(b.tools.GetDockBarID(), c.dock) << "\"" << c.value << "\"";
    EXPECT_EQ((b.tools.GetStyle() & WS_VISIBLE) != 0, c.shown) << "\"" << c.value << "\"";
    b.frame->DestroyWindow();
  }
}

TEST_F(MfcCtlBar, FloatingBarsLiveInAFrameOfTheirOwn) {
  frame->EnableDocking(CBRS_ALIGN_ANY);
  auto* bar = new CToolBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE821));
  const UINT buttons[] = {ID_CMD_HANDLED, ID_CMD_CHECKED};
  bar->SetButtons(buttons, 2);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(bar);
  const int dockedTop = PaneRect().top;
  EXPECT_GT(dockedTop, 0);

  frame->FloatControlBar(bar, CPoint(300, 200));
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT));
  CWnd* mini = bar->m_pDockBar->GetParent();
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
  EXPECT_EQ(mini->GetOwner(), frame);
  EXPECT_EQ(bar->GetDockingFrame(), mini);
  // The frame's idle update reaches the floating bar; its buttons follow
  // the frame's handlers.
  bar->SetButtonStyle(0, TBBS_DISABLED);
  frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(bar->GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_TRUE(bar->GetButtonStyle(1) & TBBS_CHECKED);
  EXPECT_EQ(frame->GetControlBar(0xE821), bar);
  EXPECT_EQ(PaneRect().top, 0);  // the top side is empty now
  CRect rc;
  mini->GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(300, 200));

  // Hiding the only bar hides the floating frame.
  frame->ShowControlBar(bar, FALSE, FALSE);
  EXPECT_FALSE(mini->GetStyle() & WS_VISIBLE);
  frame->ShowControlBar(bar, TRUE, FALSE);
  EXPECT_TRUE(mini->GetStyle() & WS_VISIBLE);

  HWND miniHwnd = mini->m_hWnd;
  frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_FALSE(::IsWindow(miniHwnd));  // an empty floating frame goes
  EXPECT_EQ(PaneRect().top, dockedTop);
}

TEST_F(MfcCtlBar, ToolBarButtonsFollowTheirUpdateHandlers) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame));
  const UINT buttons[] = {ID_CMD_HANDLED, 0, ID_CMD_CHECKED, ID_CMD_NONE};
  tools.SetButtons(buttons, 4);
  EXPECT_EQ(tools.GetCount(), 4);
  EXPECT_EQ(tools.CommandToIndex(ID_CMD_CHECKED), 2);
  EXPECT_EQ(tools.GetButtonStyle(1), static_cast<UINT>(TBBS_SEPARATOR));

  // What the idle update does.
  tools.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(tools.GetButtonStyle(0) & TBBS_DISABLED);  // a handler exists
  EXPECT_TRUE(tools.GetButtonStyle(2) & TBBS_CHECKED);
  EXPECT_TRUE(tools.GetButtonStyle(3) & TBBS_DISABLED);  // no handler anywhere

  // Rectangles follow the buttons; a separator is its width.
  CRect r0, r1, r2;
  tools.GetItemRect(0, &r0);
  tools.GetItemRect(1, &r1);
  tools.GetItemRect(2, &r2);
  EXPECT_EQ(r1.left, r0.right);
  EXPECT_EQ(r2.left, r1.right);
  tools.SetButtonInfo(1, 0, TBBS_SEPARATOR, 50);
  tools.GetItemRect(2, &r2);
  EXPECT_EQ(r2.left, r0.right + 50);

  tools.InsertButton(0, ID_CMD_NONE);
  EXPECT_EQ(tools.GetItemID(0), ID_CMD_NONE);
  tools.InsertButton(99, ID_CMD_HANDLED);  // past the end appends
  EXPECT_EQ(tools.GetItemID(tools.GetCount() - 1), ID_CMD_HANDLED);
  EXPECT_TRUE(tools.DeleteButton(0));
  EXPECT_FALSE(tools.DeleteButton(99));
}

// A press holds a button down while the pointer stays on it; the release
// there runs its command (a check button toggles first); moving off and
// letting go elsewhere does nothing, nor does a press on a disabled button.
TEST_F(MfcCtlBar, ToolBarButtonsTakeTheMouse) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
  const UINT buttons[] = {ID_CMD_HANDLED, 0, ID_CMD_CHECKED, ID_CMD_NONE};
  tools.SetButtons(buttons, 4);
  tools.SetButtonStyle(2, TBBS_CHECKBOX);
  frame->EnableDocking(CBRS_ALIGN_ANY);
  tools.EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBar(&tools);
  frame->ShowWindow(SW_SHOW);
  tools.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  ASSERT_TRUE(tools.GetButtonStyle(3) & TBBS_DISABLED);
  auto centre = [&](int i) {
    CRect rc;
    tools.GetItemRect(i, &rc);
    CPoint p = rc.CenterPoint();
    tools.ClientToScreen(&p);
    return POINT{p.x, p.y};
  };
  zt::MessageRecorder rec;
  rec.attach(hwnd);
  auto commands = [&] {
    int handled = 0;
    for (const auto& m : rec.of(WM_COMMAND))
      if (LOWORD(m.wParam) == ID_CMD_HANDLED) ++handled;
    return handled;
  };
  auto pointer = [&](POINT at, UINT msg, WPARAM keys) {
    zui::SimulatePointer(hwnd, at, msg, keys);
    zt::PumpUntilIdle();
  };
  const POINT off{centre(0).x, centre(0).y + 200};
  pointer(centre(0), WM_LBUTTONDOWN, MK_LBUTTON);
  EXPECT_TRUE(tools.GetButtonStyle(0) & TBBS_PRESSED);
  EXPECT_EQ(::GetCapture(), tools.m_hWnd);
  pointer(off, WM_MOUSEMOVE, MK_LBUTTON);
  EXPECT_FALSE(tools.GetButtonStyle(0) & TBBS_PRESSED) << "moved off";
  pointer(centre(0), WM_MOUSEMOVE, MK_LBUTTON);
  EXPECT_TRUE(tools.GetButtonStyle(0) & TBBS_PRESSED) << "back on it";
  EXPECT_EQ(commands(), 0) << "nothing before the release";
  pointer(centre(0), WM_LBUTTONUP, 0);
  EXPECT_FALSE(tools.GetButtonStyle(0) & TBBS_PRESSED);
  EXPECT_FALSE(::GetCapture());
  EXPECT_EQ(commands(), 1);

  pointer(centre(0), WM_LBUTTONDOWN, MK_LBUTTON);
  pointer(off, WM_MOUSEMOVE, MK_LBUTTON);
  pointer(off, WM_LBUTTONUP, 0);
  EXPECT_EQ(commands(), 1) << "let go elsewhere";
  EXPECT_FALSE(::GetCapture());

  pointer(centre(3), WM_LBUTTONDOWN, MK_LBUTTON);
  EXPECT_FALSE(tools.GetButtonStyle(3) & TBBS_PRESSED) << "disabled";
  EXPECT_FALSE(::GetCapture());
  pointer(centre(3), WM_LBUTTONUP, 0);

  const bool wasChecked = (tools.GetButtonStyle(2) & TBBS_CHECKED) != 0;
  pointer(centre(2), WM_LBUTTONDOWN, MK_LBUTTON);
  pointer(centre(2), WM_LBUTTONUP, 0);
  EXPECT_NE((tools.GetButtonStyle(2) & TBBS_CHECKED) != 0, wasChecked);
  EXPECT_EQ(frame->checkedClicks, 1);

  // Resting on a button shows its tip (from the frame) when the tip's
  // timer fires on the layer's clock; leaving the bar hides it.
  auto tipShown = [&] { return ShownTip(tools.m_hWnd, ID_CMD_HANDLED); };
  pointer(centre(0), WM_MOUSEMOVE, 0);
  EXPECT_EQ(tipShown(), "");
  sandbox().clock().advance(600);
  zt::PumpUntilIdle();
  EXPECT_EQ(tipShown(), "Tip 40001");
  pointer(off, WM_MOUSEMOVE, 0);
  EXPECT_EQ(tipShown(), "");
  // A pointer that leaves before the delay shows nothing.
  pointer(centre(0), WM_MOUSEMOVE, 0);
  pointer(off, WM_MOUSEMOVE, 0);
  sandbox().clock().advance(600);
  zt::PumpUntilIdle();
  EXPECT_EQ(tipShown(), "");
  // Back on the button, the tip shows again.
  pointer(centre(0), WM_MOUSEMOVE, 0);
  sandbox().clock().advance(600);
  zt::PumpUntilIdle();
  EXPECT_EQ(tipShown(), "Tip 40001");
}

// A tool bar in a child frame that has no tips of its own (its commands
// have no strings) shows the tips the application's frame gives.
TEST_F(MfcCtlBar, AToolBarInAChildFrameShowsTheApplicationsTips) {
  auto* child = new CFrameWnd;
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE, CRect(20, 20, 420, 320), frame));
  CToolBar tools;
  ASSERT_TRUE(tools.Create(child, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
  const UINT buttons[] = {ID_CMD_NONE, ID_CMD_NONE + 6};
  tools.SetButtons(buttons, 2);
  child->RecalcLayout();
  frame->ShowWindow(SW_SHOW);
  ASSERT_EQ(tools.GetOwner(), child);
  for (int i = 0; i < 2; ++i) {
    CRect rc;
    tools.GetItemRect(i, &rc);
    CPoint at = rc.CenterPoint();
    tools.ClientToScreen(&at);
    zui::SimulatePointer(hwnd, POINT{at.x, at.y + 300}, WM_MOUSEMOVE, 0);
    zt::PumpUntilIdle();
    zui::SimulatePointer(hwnd, POINT{at.x, at.y}, WM_MOUSEMOVE, 0);
    zt::PumpUntilIdle();
    sandbox().clock().advance(600);
    zt::PumpUntilIdle();
    EXPECT_EQ(ShownTip(tools.m_hWnd, buttons[i]), "Tip " + std::to_string(buttons[i]));
  }
  tools.DestroyWindow();
  child->DestroyWindow();
}

bool TestToolBars(HINSTANCE, LPCSTR name, std::vector<UINT>& ids, SIZE& image) {
  if (!IS_INTRESOURCE(name) || reinterpret_cast<std::uintptr_t>(name) != 128) return false;
  ids = {ID_CMD_HANDLED, 0, ID_CMD_CHECKED};
  image = {24, 24};
  return true;
}

TEST_F(MfcCtlBar, ToolBarResourcesComeThroughTheLoader) {
  CToolBar tools;
  ASSERT_TRUE(tools.CreateEx(frame, 0x0800 /* flat */));
  EXPECT_EQ(tools.m_dwCtrlStyle, 0x0800u);
  // The resource layer's loader: no module here holds the bar.
  EXPECT_FALSE(tools.LoadToolBar(128));
  EXPECT_EQ(tools.GetCount(), 0);

  zmfc::SetToolBarLoader(TestToolBars);
  EXPECT_TRUE(tools.LoadToolBar(128));
  EXPECT_EQ(tools.GetCount(), 3);
  EXPECT_EQ(tools.GetItemID(2), ID_CMD_CHECKED);
  EXPECT_EQ(tools.m_sizeImage, CSize(24, 24));
  EXPECT_EQ(tools.m_sizeButton, CSize(31, 31));
  EXPECT_FALSE(tools.LoadToolBar(129));  // a resource layer without that bar
  zmfc::SetToolBarLoader(nullptr);
}

TEST_F(MfcCtlBar, StatusBarPanesFromIndicators) {
  CStatusBar status;
  ASSERT_TRUE(status.CreateEx(frame, SBARS_TOOLTIPS));
  EXPECT_TRUE(status.GetStyle() & SBARS_TOOLTIPS);
  const UINT ids[] = {0, ID_PANE_A, ID_INDICATOR_CAPS};
  EXPECT_TRUE(status.SetIndicators(ids, 3));
  ASSERT_EQ(status.GetCount(), 3);
  EXPECT_EQ(status.GetPaneText(1), "Line 0000");
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_CAPS), 2);
  UINT id, style;
  int width;
  status.GetPaneInfo(2, id, style, width);
  EXPECT_EQ(width, zmfc::BarTextWidth("CAP"));
  EXPECT_EQ(status.GetPaneStyle(0), static_cast<UINT>(SBPS_NOBORDERS | SBPS_STRETCH));

  // The control got one part per pane with the texts.
  char text[64] = {};
  EXPECT_EQ(LOWORD(status.SendMessage(SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text))), 3);
  EXPECT_STREQ(text, "CAP");
  int edges[8] = {};
  EXPECT_EQ(status.SendMessage(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)), 3);
  EXPECT_LT(edges[0], edges[1]);
  EXPECT_LT(edges[1], edges[2]);

  // A missing string fails but the pane is made.
  const UINT bad[] = {0, ID_PANE_MISSING};
  EXPECT_FALSE(status.SetIndicators(bad, 2));
  EXPECT_EQ(status.GetCount(), 2);
  EXPECT_EQ(status.GetItemID(1), ID_PANE_MISSING);

  // Update handlers disable panes; panes without handlers keep their state.
  const UINT again[] = {0, ID_PANE_A, ID_INDICATOR_NUM};
  status.SetIndicators(again, 3);
  status.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(status.GetPaneStyle(1) & SBPS_DISABLED);
  EXPECT_FALSE(status.GetPaneStyle(2) & SBPS_DISABLED);
}

TEST_F(MfcCtlBar, StatusBarAnswersTheControlMessages) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  int many[SB_MAXPARTS + 1] = {};
  EXPECT_FALSE(status.SendMessage(SB_SETPARTS, SB_MAXPARTS + 1, reinterpret_cast<LPARAM>(many)));
  EXPECT_FALSE(status.SendMessage(SB_SETPARTS, 0, reinterpret_cast<LPARAM>(many)));
  const int edges[] = {100, 150, -1};
  ASSERT_TRUE(status.SendMessage(SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int back[2] = {};
  EXPECT_EQ(status.SendMessage(SB_GETPARTS, 2, reinterpret_cast<LPARAM>(back)), 3);  // count, copies 2
  EXPECT_EQ(back[1], 150);

  EXPECT_TRUE(status.SendMessage(SB_SETTEXTA, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("abc")));
  EXPECT_FALSE(status.SendMessage(SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("x")));  // no such part
  LRESULT len = status.SendMessage(SB_GETTEXTLENGTHA, 1, 0);
  EXPECT_EQ(LOWORD(len), 3);
  EXPECT_EQ(HIWORD(len), SBT_POPOUT);

  status.SendMessage(SB_SETTIPTEXTA, 2, reinterpret_cast<LPARAM>("a long tip"));
  char tip[5] = {};
  status.SendMessage(SB_GETTIPTEXTA, MAKEWPARAM(2, sizeof tip), reinterpret_cast<LPARAM>(tip));
  EXPECT_STREQ(tip, "a lo");  // cut to the buffer

  HICON icon = ::LoadIconA(HINSTANCE(), IDI_APPLICATION);
  EXPECT_TRUE(status.SendMessage(SB_SETICON, 0, static_cast<LPARAM>(static_cast<std::uint32_t>(icon))));
  EXPECT_EQ(HICON(static_cast<std::uint32_t>(status.SendMessage(SB_GETICON, 0, 0))), icon);
  EXPECT_FALSE(status.SendMessage(SB_SETICON, 7, 0));

  CRect client, part;
  status.GetClientRect(&client);
  ASSERT_TRUE(status.SendMessage(SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
  EXPECT_EQ(part, CRect(100, 0, 150, client.bottom));
  ASSERT_TRUE(status.SendMessage(SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
  EXPECT_EQ(part.right, client.right);  // -1 runs to the end
}

}  // namespace
