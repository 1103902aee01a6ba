// SECMDIFrameWnd with docking bars, the tool-bar manager and its custom
// tool bars with window buttons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "mfc/app.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "toolkit/mdiframe.h"
#include "toolkit/tbmgr.h"
#include "res/res.h"
#include "ui/snapshot.h"
#include "win/module.h"
#include "win/syscolor.h"

namespace {

constexpr UINT ID_PROJECT_LIST = 54016;
constexpr UINT ID_PROJECT_COMBO = 13341;
constexpr UINT ID_FIND = 54033;
constexpr UINT ID_FIND_COMBO = 13364;
// Combo-box styles.
constexpr DWORD kDropDown = 0x0002;
constexpr DWORD kDropDownList = 0x0003;
constexpr DWORD kAutoHScroll = 0x0040;

struct Notice {
  UINT ctrlId;
  UINT code;
  HWND wnd;
};

class CTestMainFrame : public SECMDIFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == ztk::ToolBarWndNotifyMessage()) {
      notices.push_back({LOWORD(wParam), HIWORD(wParam), HWND(static_cast<std::uint32_t>(lParam))});
      return 0;
    }
    return SECMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Notice> notices;
};

class ToolkitFrame : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    frame = new CTestMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
    hwnd = frame->m_hWnd;
    ASSERT_TRUE(frame->m_hWndMDIClient);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    manager = std::make_unique<SECToolBarManager>(frame);
    frame->SetControlBarManager(manager.get());
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    manager.reset();
    zt::SandboxTest::TearDown();
  }
  CRect ClientArea() {
    CRect rc;
    ::GetWindowRect(frame->m_hWndMDIClient, &rc);
    frame->ScreenToClient(&rc);
    return rc;
  }
  void DefineHostBars() {
    static const SECBtnMapEntry map[] = {
        COMBO_BUTTON(ID_PROJECT_LIST, ID_PROJECT_COMBO, SECBTN_WND_STYLE, kDropDownList | WS_VSCROLL, 100, 70, 80),
        COMBO_BUTTON(ID_FIND, ID_FIND_COMBO, SECBTN_WND_STYLE, kDropDown | kAutoHScroll | WS_VSCROLL, 180, 70, 120),
        BUTTON_MAP_END};
    manager->SetButtonMap(map);
    const UINT standard[] = {57600, 57601, 0, ID_PROJECT_LIST, 0, ID_FIND, 57667};
    const UINT window[] = {57650, 57651};
    manager->DefineDefaultToolBar(0xE800, "Standard", 7, standard);
    manager->DefineDefaultToolBar(0xE805, "Window", 2, window, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0xE800);
  }

  // A frame and manager in place of the present ones (gone first).
  void NewFrameAndManager() {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    manager.reset();
    frame = new CTestMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
    hwnd = frame->m_hWnd;
    frame->EnableDocking(CBRS_ALIGN_ANY);
    manager = std::make_unique<SECToolBarManager>(frame);
    frame->SetControlBarManager(manager.get());
  }

  // Docking bars as the add-ins make them (caption, close box), ids from 0xE821.
  std::vector<SECControlBar*> DockingBars(int count) {
    std::vector<SECControlBar*> bars;
    for (UINT id = 0xE821; id < 0xE821 + static_cast<UINT>(count); ++id) {
      auto* bar = new SECControlBar;
      bar->m_bAutoDelete = TRUE;
      if (!bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, id)) return bars;
      bar->EnableDocking(CBRS_ALIGN_ANY);
      bars.push_back(bar);
    }
    return bars;
  }

  CTestMainFrame* frame = nullptr;
  HWND hwnd;
  std::unique_ptr<SECToolBarManager> manager;
};

TEST_F(ToolkitFrame, DefaultToolBarsAreMadeDockedWithTheirComboBoxes) {
  DefineHostBars();
  EXPECT_EQ(manager->FindToolBar(0xE800), nullptr);
  manager->SetDefaultDockState();
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  SECCustomToolBar* window = manager->FindToolBar(0xE805);
  ASSERT_NE(standard, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(frame->GetControlBar(0xE800), standard);
  CString title;
  standard->GetWindowText(title);
  EXPECT_EQ(title, "Standard");
  EXPECT_EQ(standard->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
  // Docked next to the standard bar: the same row, after it.
  CDockBar* top = frame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
  ASSERT_EQ(top->m_rows.size(), 1u);
  ASSERT_EQ(top->m_rows[0].size(), 2u);
  EXPECT_EQ(top->m_rows[0][1], window);
  EXPECT_GT(ClientArea().top, 0);
  EXPECT_EQ(standard->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC),
            static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC));

  // The button map's buttons are combo boxes; the frame heard of each.
  int index = standard->CommandToIndex(ID_PROJECT_LIST);
  ASSERT_EQ(index, 3);
  CWnd* combo = standard->GetButtonWnd(index);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetDlgCtrlID(), static_cast<int>(ID_PROJECT_COMBO));
  EXPECT_EQ(combo->GetParent(), standard);
  EXPECT_TRUE((combo->GetStyle() & 3) == kDropDownList);
  char cls[32] = {};
  ::GetClassNameA(combo->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboBox");
  CRect slot, box;
  standard->GetItemRect(index, &slot);
  EXPECT_EQ(slot.Width(), 100);
  // Made with its list's height, shown one field tall.
  combo->GetWindowRect(&box);
  EXPECT_LE(box.Height(), slot.Height());
  ::SendMessageA(combo->m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&box)));
  EXPECT_EQ(box.Height(), slot.Height() + 80);
  EXPECT_EQ(standard->GetButtonWnd(0), nullptr);
  ASSERT_EQ(frame->notices.size(), 2u);
  EXPECT_EQ(frame->notices[0].ctrlId, ID_PROJECT_COMBO);
  EXPECT_EQ(frame->notices[0].code, static_cast<UINT>(SECWNDBTN_CREATED));
  EXPECT_EQ(frame->notices[0].wnd, combo->m_hWnd);
  EXPECT_EQ(frame->notices[1].ctrlId, ID_FIND_COMBO);

  // Enter in a box tells the frame.
  MSG msg = {};
  msg.hwnd = standard->GetButtonWnd(standard->CommandToIndex(ID_FIND))->m_hWnd;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_RETURN;
  EXPECT_TRUE(standard->PreTranslateMessage(&msg));
  ASSERT_EQ(frame->notices.size(), 3u);
  EXPECT_EQ(frame->notices[2].code, static_cast<UINT>(SECWNDBTN_ENTER));
  EXPECT_EQ(frame->notices[2].ctrlId, ID_FIND_COMBO);

  // Removing the button takes its box along.
  HWND boxHwnd = combo->m_hWnd;
  EXPECT_TRUE(standard->RemoveButton(index));
  EXPECT_FALSE(::IsWindow(boxHwnd));
  EXPECT_EQ(standard->CommandToIndex(ID_PROJECT_LIST), -1);
  // Adding it again makes a new one, placed where asked.
  EXPECT_EQ(standard->AddButton(1, ID_PROJECT_LIST), 1);
  ASSERT_NE(standard->GetButtonWnd(1), nullptr);
  const int appended = standard->AddButton(-1, 57603);
  EXPECT_EQ(appended, standard->GetCount() - 1);
  EXPECT_EQ(standard->GetItemID(appended), 57603u);
}

TEST_F(ToolkitFrame, DefinitionsSayVisibleAndDocked) {
  const UINT ids[] = {57600};
  manager->DefineDefaultToolBar(0xE801 + 1, "Hidden", 1, ids, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_LEFT, 0, TRUE, FALSE);
  manager->DefineDefaultToolBar(0xE803, "Floating", 1, ids, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, 0, FALSE, TRUE);
  manager->SetDefaultDockState();
  SECCustomToolBar* hidden = manager->FindToolBar(0xE802);
  SECCustomToolBar* floating = manager->FindToolBar(0xE803);
  ASSERT_NE(hidden, nullptr);
  ASSERT_NE(floating, nullptr);
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_EQ(hidden->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_TRUE(floating->IsFloating());
  EXPECT_EQ(ClientArea(), [&] {
    CRect rc;
    frame->GetClientRect(&rc);
    return rc;
  }());

  // Dropping a definition and destroying its bar.
  EXPECT_TRUE(manager->DropDefaultToolBar(0xE802));
  EXPECT_FALSE(manager->DropDefaultToolBar(0xE802));
  EXPECT_TRUE(manager->DestroyToolBar(0xE802));
  EXPECT_EQ(manager->FindToolBar(0xE802), nullptr);
  EXPECT_EQ(frame->GetControlBar(0xE802), nullptr);
}

TEST_F(ToolkitFrame, SettingsReachEveryBarAndNewOnes) {
  DefineHostBars();
  manager->SetDefaultDockState();
  manager->EnableCoolLook(TRUE, 0x300);
  EXPECT_TRUE(manager->CoolLookEnabled());
  EXPECT_EQ(manager->FindToolBar(0xE800)->GetExBarStyle(), 0x300u);
  EXPECT_TRUE(manager->FindToolBar(0xE805)->IsCoolLook());

  SECCustomToolBar* mine = manager->CreateUserToolBar("Mine", FALSE);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->GetDlgCtrlID(), 0xE820);
  EXPECT_EQ(mine->GetExBarStyle(), 0x300u);
  EXPECT_FALSE(mine->IsVisible());
  SECCustomToolBar* second = manager->CreateUserToolBar("Second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetDlgCtrlID(), 0xE821);
  EXPECT_TRUE(second->IsVisible());

  const int smallHeight = manager->FindToolBar(0xE800)->CalcFixedLayout(FALSE, TRUE).cy;
  manager->EnableLargeBtns(TRUE);
  EXPECT_GT(manager->FindToolBar(0xE800)->CalcFixedLayout(FALSE, TRUE).cy, smallHeight);
  manager->EnableToolTips(FALSE);
  EXPECT_FALSE(manager->FindToolBar(0xE800)->GetBarStyle() & CBRS_TOOLTIPS);
  EXPECT_EQ(manager->GetDefaultBarStyle(), 0x50002804u);
  manager->EnableFlyByHelp(TRUE);
  EXPECT_EQ(manager->GetDefaultBarStyle(), 0x50002824u);

  int image = -1;
  const UINT images[] = {57600, 57601, 57603};
  manager->SetButtonImages(images, 3);
  EXPECT_TRUE(manager->GetButtonImage(57603, image));
  EXPECT_EQ(image, 2);
  EXPECT_FALSE(manager->GetButtonImage(12345, image));
}

// The settings the user chose come back with the next manager of the
// application: each change is written to the application's profile once
// the settings were loaded, and the frame's close writes them all.
TEST_F(ToolkitFrame, SettingsComeBackWithTheNextManager) {
  CWinApp app("Zelt");
  app.SetRegistryKey("Vendor");
  auto stored = [&](LPCSTR entry) { return static_cast<int>(app.GetProfileInt("ToolBarManager", entry, -1)); };
  // The program's own start: its choice of look is not the user's and is
  // not written; nothing stored changes nothing.
  auto start = [&] {
    DefineHostBars();
    manager->EnableCoolLook(TRUE, 0x300);
    manager->SetDefaultDockState();
  };
  start();
  EXPECT_TRUE(manager->CoolLookEnabled());
  EXPECT_FALSE(manager->LargeBtnsEnabled());
  for (LPCSTR entry : {"ToolTips", "FlyBy", "CoolLook", "LargeButtons"}) EXPECT_EQ(stored(entry), -1) << entry;
  const int smallHeight = manager->FindToolBar(0xE800)->CalcFixedLayout(FALSE, TRUE).cy;

  manager->EnableLargeBtns(TRUE);
  manager->EnableToolTips(FALSE);
  manager->EnableCoolLook(FALSE, 0x300);
  EXPECT_EQ(stored("LargeButtons"), 1);
  EXPECT_EQ(stored("ToolTips"), 0);
  EXPECT_EQ(stored("CoolLook"), 0);
  EXPECT_EQ(stored("FlyBy"), -1);
  // Any value other than 0 is on.
  app.WriteProfileInt("ToolBarManager", "FlyBy", -1);

  NewFrameAndManager();
  start();
  EXPECT_TRUE(manager->LargeBtnsEnabled());
  EXPECT_FALSE(manager->ToolTipsEnabled());
  EXPECT_FALSE(manager->CoolLookEnabled());
  EXPECT_TRUE(manager->FlyByEnabled());
  // The bars are made so.
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  ASSERT_NE(standard, nullptr);
  EXPECT_GT(standard->CalcFixedLayout(FALSE, TRUE).cy, smallHeight);
  EXPECT_EQ(standard->GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY), static_cast<DWORD>(CBRS_FLYBY));
  EXPECT_EQ(standard->GetExBarStyle(), 0u);
  // Switching the look back on later uses the program's extended style.
  manager->EnableCoolLook(TRUE, manager->m_dwCoolExStyle);
  EXPECT_EQ(standard->GetExBarStyle(), 0x300u);

  // The frame's close writes every setting, whatever the profile held.
  app.WriteProfileInt("ToolBarManager", "LargeButtons", 0);
  app.WriteProfileString("ToolBarManager", "ToolTips", nullptr);
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(stored("LargeButtons"), 1);
  EXPECT_EQ(stored("ToolTips"), 0);
  EXPECT_EQ(stored("CoolLook"), 1);
  EXPECT_EQ(stored("FlyBy"), 1);
  manager.reset();
}

TEST_F(ToolkitFrame, DockingBarDocksFloatsAsMDIChildAndComesBack) {
  auto* bar = new SECControlBar;
  bar->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar->Create(frame, "Output", WS_CHILD | WS_VISIBLE | 0x8214, 0x0F30, 0xE821));
  EXPECT_EQ(bar->GetBarStyle(), 0x8214u);
  EXPECT_EQ(bar->GetExBarStyle(), 0x0F30u);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  frame->DockControlBarEx(bar, 0, 0, 0, 1.0f, 150);
  EXPECT_EQ(bar->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));  // its own side
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(ClientArea().bottom, client.bottom - 150);
  CRect barRect;
  bar->GetClientRect(&barRect);
  EXPECT_EQ(barRect.Height(), 150);
  EXPECT_EQ(barRect.Width(), client.Width());

  // Borders, splitter and caption only while docked; the caption along the top.
  CRect inside(0, 0, 200, 100);
  bar->CalcInsideRect(inside, TRUE);
  EXPECT_EQ(inside.left, bar->m_cxLeftBorder);
  EXPECT_EQ(inside.top, SECControlBar::kSizerSize + bar->m_cyTopBorder + SECControlBar::kCaptionSize);

  ASSERT_TRUE(frame->FloatControlBarInMDIChild(bar, CPoint(10, 10)));
  ASSERT_TRUE(bar->IsMDIChild());
  SECControlBarMDIChildWnd* child = bar->GetMDIChildFrame();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetControlBar(), bar);
  EXPECT_EQ(::GetParent(child->m_hWnd), frame->m_hWndMDIClient);
  EXPECT_EQ(bar->GetParent(), child);
  EXPECT_EQ(ClientArea().bottom, client.bottom);  // nothing docked at the bottom now
  EXPECT_EQ(frame->GetControlBar(0xE821), bar);
  CRect childClient, barNow;
  child->GetClientRect(&childClient);
  bar->GetClientRect(&barNow);
  EXPECT_EQ(barNow.Size(), childClient.Size());
  CRect in2(0, 0, 200, 100);
  bar->CalcInsideRect(in2, TRUE);
  EXPECT_EQ(in2, CRect(0, 0, 200, 100));

  // Hiding the bar hides its frame; closing the frame hides, not destroys.
  frame->ShowControlBar(bar, FALSE, FALSE);
  EXPECT_FALSE(child->GetStyle() & WS_VISIBLE);
  frame->ShowControlBar(bar, TRUE, FALSE);
  EXPECT_TRUE(child->GetStyle() & WS_VISIBLE);
  child->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(child->m_hWnd));
  EXPECT_FALSE(bar->IsVisible());

  HWND childHwnd = child->m_hWnd;
  frame->ShowControlBar(bar, TRUE, FALSE);
  frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
  EXPECT_FALSE(bar->IsMDIChild());
  EXPECT_FALSE(::IsWindow(childHwnd));
  EXPECT_EQ(bar->GetDockBarID(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(ClientArea().left, 120);
}

TEST_F(ToolkitFrame, ABarDeletedInItsMDIChildLeavesTheFrameWithoutIt) {
  auto* bar = new SECControlBar;
  ASSERT_TRUE(bar->Create(frame, "Memory", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0, 0xE821));
  bar->EnableDocking(CBRS_ALIGN_ANY);
  ASSERT_TRUE(frame->FloatControlBarInMDIChild(bar, CPoint(10, 10)));
  SECControlBarMDIChildWnd* child = bar->GetMDIChildFrame();
  ASSERT_NE(child, nullptr);
  HWND childHwnd = child->m_hWnd;
  delete bar;
  EXPECT_EQ(child->GetControlBar(), nullptr);
  child->RecalcLayout();
  child->MDIDestroy();
  EXPECT_FALSE(::IsWindow(childHwnd));
}

TEST_F(ToolkitFrame, DockControlBarExPutsTheBarInTheRowAsked) {
  std::vector<SECControlBar*> bars;
  for (UINT id = 0xE821; id < 0xE824; ++id) {
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CBRS_EX_STDCONTEXTMENU, id));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bars.push_back(bar);
  }
  frame->DockControlBarEx(bars[0], AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 100);
  frame->DockControlBarEx(bars[1], AFX_IDW_DOCKBAR_BOTTOM, 0, 5, 1.0f, 50);  // past the end: last
  frame->DockControlBarEx(bars[2], AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 30);  // first row
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(bottom->m_rows.size(), 3u);
  EXPECT_EQ(bottom->m_rows[0][0], bars[2]);
  EXPECT_EQ(bottom->m_rows[1][0], bars[0]);
  EXPECT_EQ(bottom->m_rows[2][0], bars[1]);
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(ClientArea().bottom, client.bottom - 180);
}

TEST_F(ToolkitFrame, DockedBarsShareTheirRowAndTheirInnerEdgeSizesThem) {
  std::vector<SECControlBar*> bars;
  for (UINT id = 0xE821; id < 0xE824; ++id) {
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CBRS_EX_STDCONTEXTMENU, id));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    bars.push_back(bar);
  }
  frame->DockControlBarEx(bars[2], AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
  CRect client;
  frame->GetClientRect(&client);
  // Alone in its row a bar takes the whole row, whatever share it asked for.
  frame->DockControlBarEx(bars[0], AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.75f, 100);
  CRect rc;
  bars[0]->GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), client.Width());
  // Two bars of one row share it by their shares.
  frame->DockControlBarEx(bars[1], AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.25f, 100);
  CDockBar* bottom = frame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(bottom->m_rows.size(), 2u);
  bottom->m_rows[1].push_back(bottom->m_rows[0][0]);  // bars[0], then bars[1]
  bottom->m_rows.erase(bottom->m_rows.begin());
  frame->RecalcLayout();
  CRect first, second;
  bars[0]->GetWindowRect(&first);
  bars[1]->GetWindowRect(&second);
  EXPECT_EQ(first.Width() + second.Width() + CDockBar::kSplitBarSize, client.Width());
  EXPECT_NEAR(first.Width(), 3 * second.Width(), 3);
  EXPECT_EQ(first.right + CDockBar::kSplitBarSize, second.left) << "the split bar between them";

  // The splitter: the edge towards the middle, kept out of the inside.
  CRect sizer = bars[0]->GetSizerRect();
  EXPECT_EQ(sizer, CRect(0, 0, first.Width(), SECControlBar::kSizerSize));
  CRect inside(0, 0, first.Width(), 100);
  bars[0]->CalcInsideRect(inside, TRUE);
  EXPECT_EQ(inside.top, SECControlBar::kSizerSize + bars[0]->m_cyTopBorder);
  bars[0]->SetDockDepth(160);
  EXPECT_EQ(ClientArea().bottom, client.bottom - 160) << "the row is as deep as its deepest bar";
  bars[0]->SetDockDepth(2);
  EXPECT_EQ(bars[0]->GetDockDepth(), SECControlBar::kMinDepth);

  // On the left side the splitter is the right edge, and the depth a width.
  CRect left;
  bars[2]->GetClientRect(&left);
  EXPECT_EQ(bars[2]->GetSizerRect(), CRect(left.right - SECControlBar::kSizerSize, 0, left.right, left.bottom));
  bars[2]->SetDockDepth(200);
  EXPECT_EQ(ClientArea().left, 200);
  // Floating, there is no splitter.
  frame->FloatControlBarInMDIChild(bars[2], CPoint(10, 10));
  EXPECT_TRUE(bars[2]->GetSizerRect().IsRectEmpty());
}

// A docked bar with the gripper style has a caption along its top on
// every side, with a close box at its right end; a floating bar or one
// living as an MDI child has none.  A click on the close box hides the
// bar; a double click on the caption floats it and one on the floating
// frame's caption docks it where it was.
TEST_F(ToolkitFrame, TheCaptionOfADockedBarClosesFloatsAndDocksIt) {
  const std::vector<SECControlBar*> bars = DockingBars(2);
  ASSERT_EQ(bars.size(), 2u);
  frame->DockControlBarEx(bars[0], AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 150);
  frame->DockControlBarEx(bars[1], AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 150);
  for (SECControlBar* bar : bars) {
    CRect client, inside;
    bar->GetClientRect(&client);
    inside = client;
    bar->CalcInsideRect(inside, TRUE);
    const CRect cap = bar->GetCaptionRect(), close = bar->GetCloseRect();
    EXPECT_EQ(SECControlBar::kCaptionSize, cap.Height());
    EXPECT_EQ(inside.top, cap.bottom) << "the contents start under the caption";
    EXPECT_EQ(inside.left, cap.left);
    EXPECT_EQ(inside.right, cap.right);
    EXPECT_TRUE(cap.PtInRect(close.TopLeft()) && close.right < cap.right && close.right > cap.right - 20);
    EXPECT_FALSE(bar->GetSizerRect().IntersectRect(bar->GetSizerRect(), cap)) << "the splitter stays outside";
  }
  SECControlBar* bar = bars[0];
  const CRect close = bar->GetCloseRect();
  // The release waits in the queue, as a person's click.
  bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(close.CenterPoint().x, close.CenterPoint().y));
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(close.CenterPoint().x, close.CenterPoint().y));
  EXPECT_FALSE(bar->IsVisible());
  frame->ShowControlBar(bar, TRUE, FALSE);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), bar->GetDockBarID()) << "back where it was";

  const CPoint grip(bar->GetCaptionRect().left + 30, bar->GetCaptionRect().CenterPoint().y);
  bar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->GetCaptionRect().IsRectEmpty());
  EXPECT_TRUE(bar->GetCloseRect().IsRectEmpty());
  CWnd* mini = bar->m_pDockBar->GetParent();
  ASSERT_TRUE(mini && mini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
  CString title;
  mini->GetWindowText(title);
  EXPECT_STREQ("Bar", static_cast<LPCSTR>(title)) << "the floating frame's caption names the bar";
  mini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM), bar->GetDockBarID());
  EXPECT_EQ(150, bar->GetDockDepth());

  ASSERT_TRUE(frame->FloatControlBarInMDIChild(bars[1], CPoint(10, 10)));
  EXPECT_TRUE(bars[1]->GetCaptionRect().IsRectEmpty());
}

// The splitter of one bar of a row sizes the whole row.
TEST_F(ToolkitFrame, TheBarsOfARowTakeOneDepth) {
  const std::vector<SECControlBar*> bars = DockingBars(2);
  ASSERT_EQ(bars.size(), 2u);
  frame->DockControlBarEx(bars[0], AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 150);
  frame->DockControlBarEx(bars[1], AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 90);
  frame->GetDockBar(AFX_IDW_DOCKBAR_RIGHT)->InsertControlBar(bars[1], 0, -1, FALSE);
  frame->RecalcLayout();
  CRect first, second;
  bars[0]->GetWindowRect(&first);
  bars[1]->GetWindowRect(&second);
  EXPECT_EQ(first.Width(), 150);
  EXPECT_EQ(second.Width(), 150) << "as deep as the row";
  EXPECT_EQ(first.bottom + CDockBar::kSplitBarSize, second.top);
  bars[1]->SetDockDepth(210);
  bars[0]->GetWindowRect(&first);
  bars[1]->GetWindowRect(&second);
  EXPECT_EQ(first.Width(), 210);
  EXPECT_EQ(second.Width(), 210);
  EXPECT_EQ(210, bars[0]->GetDockDepth());
}

TEST_F(ToolkitFrame, ButtonBitmapsGiveTheBarsTheirImagesByCommand) {
  // ResTest.rsrc's 13109: a strip of three 16 x 15 images (red, green, blue).
  HINSTANCE res = zres::LoadResourceModule(zw::ProgramModule());
  ASSERT_TRUE(zw::ModuleIsData(res));
  DefineHostBars();
  manager->SetDefaultDockState();
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  ASSERT_NE(standard, nullptr);
  EXPECT_FALSE(standard->GetButtonImages());
  EXPECT_EQ(standard->GetButtonImage(0), -1);

  // Two commands of a three-image strip, then one of a second strip; a
  // module without the bitmap adds nothing.
  const UINT first[] = {57601, 57650};
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, first, 2));
  const UINT second[] = {57667, 57600, 57651, 4711};
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, second, 4));
  EXPECT_FALSE(manager->AddButtonBitmap(res, 999, second, 1));
  EXPECT_FALSE(manager->AddButtonBitmap(zw::ProgramModule(), 13109, second, 1));
  EXPECT_EQ(ImageList_GetImageCount(manager->GetButtonImageList()), 5);
  EXPECT_EQ(manager->GetButtonListImage(57601), 0);
  EXPECT_EQ(manager->GetButtonListImage(57650), 1);
  EXPECT_EQ(manager->GetButtonListImage(57667), 2);
  EXPECT_EQ(manager->GetButtonListImage(57600), 3);
  EXPECT_EQ(manager->GetButtonListImage(57651), 4);
  EXPECT_EQ(manager->GetButtonListImage(4711), -1) << "past the strip's end";

  // The bars draw from the manager's list by their buttons' commands, made
  // before the bitmaps came or not.
  EXPECT_EQ(standard->GetButtonImages(), manager->GetButtonImageList());
  EXPECT_EQ(standard->GetButtonImage(standard->CommandToIndex(57600)), 3);
  EXPECT_EQ(standard->GetButtonImage(standard->CommandToIndex(57667)), 2);
  EXPECT_EQ(standard->GetButtonImage(2), -1) << "a separator";
  EXPECT_EQ(standard->GetButtonImage(standard->CommandToIndex(ID_FIND)), -1) << "a window button";
}

// Large buttons draw the large strip's images: with small buttons the bar
// shows the 16 x 15 images, with large ones the 24 x 23 images of the same
// commands; a module without the large strip leaves the small ones alone.
TEST_F(ToolkitFrame, LargeButtonsDrawTheLargeStrip) {
  // ResTest.rsrc: 13109 red, green, blue (16 x 15); 13110 yellow, cyan, magenta (24 x 23).
  HINSTANCE res = zres::LoadResourceModule(zw::ProgramModule());
  zgdi::SetRasterEnabled(true);
  DefineHostBars();
  manager->SetDefaultDockState();
  SECCustomToolBar* standard = manager->FindToolBar(0xE800);
  ASSERT_NE(standard, nullptr);
  const UINT ids[] = {57600, 57601};
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, ids, 2, 13110));
  const UINT more[] = {57667};
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, more, 1, 999));
  frame->ShowWindow(SW_SHOW);
  frame->RecalcLayout();

  // The colour at the centre of a button's image.
  auto centre = [&](UINT id) {
    zgdi::Image bar;
    EXPECT_TRUE(zui::SnapshotWindow(standard->m_hWnd, &bar));
    CRect r;
    standard->GetItemRect(standard->CommandToIndex(id), &r);
    return bar.colorAt(r.CenterPoint().x, r.CenterPoint().y);
  };
  const struct {
    bool large;
    int cx, cy;
    COLORREF first, second;
  } modes[] = {
      {false, 16, 15, RGB(255, 0, 0), RGB(0, 128, 0)},
      {true, 24, 23, RGB(255, 255, 0), RGB(0, 255, 255)},
      {false, 16, 15, RGB(255, 0, 0), RGB(0, 128, 0)},
  };
  for (const auto& m : modes) {
    manager->EnableLargeBtns(m.large);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(standard->GetButtonImages(), &cx, &cy));
    EXPECT_EQ(cx, m.cx);
    EXPECT_EQ(cy, m.cy);
    EXPECT_EQ(centre(57600), m.first) << m.large;
    EXPECT_EQ(centre(57601), m.second) << m.large;
  }
  // 57667 came without a large image: its large button shows the small
  // picture (a red 10 x 9 square inside light grey, which lets the face
  // show) stretched to 24 x 23, the light grey still transparent.
  EXPECT_EQ(manager->GetButtonListImage(57667), 2);
  manager->EnableLargeBtns(TRUE);
  EXPECT_GE(manager->GetButtonListImage(57667), 0);
  zgdi::Image bar;
  ASSERT_TRUE(zui::SnapshotWindow(standard->m_hWnd, &bar));
  CRect button, red(10000, 10000, -1, -1);
  standard->GetItemRect(standard->CommandToIndex(57667), &button);
  int others = 0;
  for (int y = button.top + 2; y < button.bottom - 2; ++y)
    for (int x = button.left + 2; x < button.right - 2; ++x) {
      const COLORREF c = bar.colorAt(x, y);
      if (c == RGB(255, 0, 0))
        red |= CRect(x, y, x + 1, y + 1);
      else if (c != GetSysColor(COLOR_3DFACE))
        ++others;
    }
  EXPECT_EQ(others, 0) << "only the face and the picture";
  EXPECT_EQ(red.Width(), 15);
  EXPECT_EQ(red.Height(), 14);
  EXPECT_EQ(red.CenterPoint().x, button.CenterPoint().x);

  // A later strip without a large bitmap replaces both pictures of its
  // commands; one with a large bitmap keeps the large strip's.
  const UINT again[] = {57601, 57600};
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, again, 2));
  EXPECT_EQ(centre(57601), RGB(255, 0, 0));
  EXPECT_EQ(centre(57600), RGB(0, 128, 0));
  ASSERT_TRUE(manager->AddButtonBitmap(res, 13109, again, 2, 13110));
  EXPECT_EQ(centre(57601), RGB(255, 255, 0));
  zgdi::SetRasterEnabled(false);
}

}  // namespace
