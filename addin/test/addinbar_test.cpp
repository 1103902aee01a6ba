// The add-in docking bar and its child tool bar in a toolkit frame.
#include "addin/addinbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "mfc/app.h"
#include "mfc/ctrl.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

class TestBar : public CAddinBar {
 public:
  explicit TestBar(bool withToolBar) {
    m_pChildWnd = new CWnd;
    if (withToolBar) m_pChildToolBar = new CChildToolBar;
  }
  // What a derived bar does when its window exists.
  BOOL Build(CFrameWnd* frame, UINT id) {
    if (!Create(frame, id)) return FALSE;
    CRect r(0, 0, 100, 100);
    if (!m_pChildWnd->CreateEx(0, "Static", "view", WS_CHILD | WS_VISIBLE, r, this, 0xE900)) return FALSE;
    if (m_pChildToolBar) {
      if (!m_pChildToolBar->CreateEx(0, this, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE820)) return FALSE;
      static const UINT kButtons[] = {1, 2, 3, 4};
      m_pChildToolBar->SetButtons(kButtons, 4);
    }
    return TRUE;
  }
};

class AddinBar : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    frame = new SECMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame"));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  SECMDIFrameWnd* frame = nullptr;
};

TEST_F(AddinBar, ASecondBarWithTheSameIdIsRefused) {
  TestBar first(false), second(false);
  ASSERT_TRUE(first.Build(frame, 0xE840));
  EXPECT_FALSE(second.Create(frame, 0xE840));
  EXPECT_EQ(&first, frame->GetControlBar(0xE840));
  EXPECT_TRUE(first.GetBarStyle() & CBRS_ALIGN_BOTTOM);
  EXPECT_EQ(0x0F30u, first.GetExBarStyle());
  first.DestroyWindow();
}

TEST_F(AddinBar, ToggleCommandFollowsTheChildToolBar) {
  TestBar bar(true);
  ASSERT_TRUE(bar.Build(frame, 0xE841));
  CChildToolBar* tb = bar.GetChildToolBar();
  ASSERT_TRUE(tb->GetStyle() & WS_VISIBLE);
  zmfc::TestCmdUI ui;
  ui.m_nID = 39170;
  bar.OnCmdMsg(39170, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(tb->GetStyle() & WS_VISIBLE);
  bar.OnCmdMsg(39170, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(tb->GetStyle() & WS_VISIBLE);

  // Without a tool bar the command does nothing and its item gets no state.
  TestBar plain(false);
  ASSERT_TRUE(plain.Build(frame, 0xE842));
  zmfc::TestCmdUI probe;
  probe.m_nID = 39170;
  plain.OnCmdMsg(39170, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  EXPECT_FALSE(probe.m_bEnableChanged);
  plain.ToggleChildToolBar();
  bar.DestroyWindow();
  plain.DestroyWindow();
}

TEST_F(AddinBar, AComboBoxIsAChildOfTheToolBarWhateverItsStyle) {
  TestBar bar(true);
  ASSERT_TRUE(bar.Build(frame, 0xE843));
  CChildToolBar* tb = bar.GetChildToolBar();
  CWnd* combo = tb->InsertComboBox(1, 5002, WS_VISIBLE | CBS_DROPDOWNLIST, 8, 5, FALSE);
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(tb->GetSafeHwnd(), ::GetParent(combo->GetSafeHwnd()));
  EXPECT_TRUE(combo->GetStyle() & WS_CHILD);
  EXPECT_EQ(5002, combo->GetDlgCtrlID());
  EXPECT_TRUE(combo->IsKindOf(RUNTIME_CLASS(CComboBox)));
  bar.DestroyWindow();
}

TEST_F(AddinBar, LabelsAndComboBoxesSitInTheSlots) {
  TestBar bar(true);
  ASSERT_TRUE(bar.Build(frame, 0xE843));
  CChildToolBar* tb = bar.GetChildToolBar();
  EXPECT_EQ(0, tb->InsertLabel(0, "&Address"));
  CWnd* combo = tb->InsertComboBox(1, 5001, WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 5, TRUE);
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(0, tb->InsertLabel(2, "&Size"));
  EXPECT_EQ(5001u, tb->GetStretchID());
  EXPECT_EQ(5001, combo->GetDlgCtrlID());
  EXPECT_EQ(0xFFFF, tb->GetLabel(0)->GetDlgCtrlID());
  EXPECT_EQ(static_cast<UINT>(TBBS_SEPARATOR), tb->GetButtonStyle(1));

  // Alt+A focuses the box after the label; Alt+S (the last label) is
  // consumed and the focus stays.
  EXPECT_TRUE(tb->FocusByMnemonic('a'));
  EXPECT_EQ(combo, CWnd::GetFocus());
  EXPECT_TRUE(tb->FocusByMnemonic('S'));
  EXPECT_EQ(combo, CWnd::GetFocus());
  EXPECT_FALSE(tb->FocusByMnemonic('Q'));

  // Narrower than the other buttons: the box keeps four character widths.
  CRect narrow(0, 0, 10, 30);
  tb->RecalcStretchControl(narrow);
  CRect slot;
  tb->GetItemRect(1, &slot);
  CRect wide(0, 0, 2000, 30);
  tb->RecalcStretchControl(wide);
  CRect wider;
  tb->GetItemRect(1, &wider);
  EXPECT_GT(slot.Width(), 0);
  EXPECT_GT(wider.Width(), slot.Width());
  CRect boxRect;
  combo->GetWindowRect(&boxRect);
  EXPECT_EQ(wider.Width(), boxRect.Width());
  bar.DestroyWindow();
}

// Docked on first creation along the bottom, 150 high: windows opened
// later share that row (the row of another kind of bar is not theirs);
// the first one is no deeper than leaves the frame's middle half of the
// room the middle shares with the docking windows, nor than half the
// frame, and not less than a usable depth.
TEST_F(AddinBar, OnFirstCreationTheBarsShareOneRowAlongTheBottom) {
  auto* output = new SECControlBar;
  output->m_bAutoDelete = TRUE;
  ASSERT_TRUE(output->Create(frame, "Output", WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, 0xE822));
  output->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBarEx(output, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 200);
  TestBar one(false), two(true), three(false);
  ASSERT_TRUE(one.Build(frame, 9001));
  ASSERT_TRUE(two.Build(frame, 9002));
  ASSERT_TRUE(three.Build(frame, 9003));
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(bottom->m_rows.size(), 2u);
  EXPECT_EQ(bottom->m_rows[0], (std::vector<CControlBar*>{&one, &two, &three})) << "one row, next to the middle";
  EXPECT_EQ(bottom->m_rows[1], (std::vector<CControlBar*>{output}));
  CRect r1, r3;
  one.GetWindowRect(&r1);
  three.GetWindowRect(&r3);
  EXPECT_EQ(150, r1.Height());
  EXPECT_EQ(r1.top, r3.top);
  EXPECT_LT(r1.right, r3.left + 1);
  // A window closed and opened again keeps its place in the row.
  frame->ShowControlBar(&two, FALSE, FALSE);
  frame->ShowControlBar(&two, TRUE, FALSE);
  EXPECT_EQ(bottom->m_rows[0], (std::vector<CControlBar*>{&one, &two, &three}));
  for (TestBar* b : {&one, &two, &three}) b->DestroyWindow();

  struct Case {
    const char* what;
    int height;       // the frame's client height
    int outputDepth;  // the docked row already there (0: none)
    bool shown;       // the frame on the screen
    int depth;
  };
  const Case cases[] = {
      {"room enough", 700, 200, true, 150},
      {"the middle would fall below half the room", 600, 200, true, 100},
      {"little room: a usable depth all the same", 300, 200, true, 60},
      {"a frame not shown yet: half of it bounds the depth", 200, 0, false, 100},
  };
  for (const Case& c : cases) {
    auto* f = new SECMDIFrameWnd;
    ASSERT_TRUE(f->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, c.height)));
    f->EnableDocking(CBRS_ALIGN_ANY);
    if (c.shown) f->ShowWindow(SW_SHOW);
    if (c.outputDepth) {
      auto* o = new SECControlBar;
      o->m_bAutoDelete = TRUE;
      ASSERT_TRUE(o->Create(f, "Output", WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, 0xE822));
      o->EnableDocking(CBRS_ALIGN_ANY);
      f->DockControlBarEx(o, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, c.outputDepth);
    }
    TestBar bar(false);
    ASSERT_TRUE(bar.Build(f, 9001)) << c.what;
    EXPECT_EQ(c.depth, bar.GetDockDepth()) << c.what;
    bar.DestroyWindow();
    f->DestroyWindow();
  }
}

}  // namespace
