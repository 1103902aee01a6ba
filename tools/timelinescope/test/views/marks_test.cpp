// The chart's cursor and marks: mark commands and their enabling, the
// cursor keys, dragging a mark's handle, the tool tip and status texts.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "mfc/cmdtarget.h"
#include "ui/zui.h"

namespace timeline::test {
namespace {

class Marks : public Chart {
 protected:
  // A document whose numbers run 0 to count - 1, task A running from 10 to 20.
  void Open(int count) {
    fake = std::make_unique<FakeDoc>();
    TrackObject* a = fake->Object(0, 1, "A");
    fake->Event(a, 10, kEvTaskStatus, {1, 1});
    fake->Event(a, 20, kEvTaskStatus, {1, 2});
    fake->Event(nullptr, count - 1, kEvOther, {5});
    node = fake->Ref(fake->Group(fake->All(), "Tasks", TRUE), 0, 1);
    fake->Relate();
    ASSERT_NE(MakeFrame(fake.get()), nullptr);
    ShowAll();
  }
  BOOL Enabled(UINT id) {
    zmfc::TestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(chart, TRUE);
    return ui.m_bEnabled;
  }
  void Command(UINT id) { chart->SendMessage(WM_COMMAND, id); }
  void Key(UINT key) { chart->SendMessage(WM_KEYDOWN, key, 1); }
  CString Status() { return main->m_wndStatusBar.GetPaneText(0); }
  CTrackObj* node = nullptr;
};

TEST_F(Marks, NextAndPreviousMarkAndTheCommandsEnabling) {
  Open(100);
  chart->SetMark(0, 80);
  chart->SetMark(1, 30);
  chart->SetMark(3, 60);
  chart->MoveCursor(40);
  EXPECT_FALSE(Enabled(kCmdGotoMark0 + 2));
  EXPECT_FALSE(Enabled(kCmdClearMark0 + 2));
  EXPECT_TRUE(Enabled(kCmdGotoMark0 + 3));
  EXPECT_TRUE(Enabled(kCmdSetMark0 + 2));
  for (UINT id : {kCmdPrint, kCmdPrintDirect, kCmdPrintPreview}) EXPECT_TRUE(Enabled(id)) << id;
  Command(kCmdPrevMark);
  EXPECT_EQ(chart->m_nCursor, 30);
  EXPECT_EQ(Status(), "Mark 1");
  chart->MoveCursor(40);
  EXPECT_EQ(Status(), "For Help, press F1");
  Command(kCmdNextMark);
  EXPECT_EQ(chart->m_nCursor, 60);
  // A mark at the cursor: Set Mark is disabled and a second mark there beeps.
  EXPECT_FALSE(Enabled(kCmdSetMark0 + 2));
  const unsigned beeps = zui::BeepCount();
  chart->SetMark(2, 80);
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  EXPECT_EQ(chart->m_nMarks[2], -1);
  EXPECT_EQ(chart->m_nMarks[0], 80);
  Command(kCmdNextMark);
  EXPECT_EQ(chart->m_nCursor, 80);
  EXPECT_FALSE(Enabled(kCmdNextMark));
  Command(kCmdClearMark0 + 1);
  EXPECT_EQ(chart->m_nMarks[1], -1);
  chart->MoveCursor(5);
  EXPECT_FALSE(Enabled(kCmdPrevMark));
  Command(kCmdGotoMark0 + 3);
  EXPECT_EQ(chart->m_nCursor, 60);
  // Shift+Right goes to the next mark.
  BYTE keys[256] = {};
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  Key(VK_RIGHT);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(chart->m_nCursor, 80);
}

TEST_F(Marks, CursorKeysPageByTheClientWidthAndEndChangesTheRange) {
  Open(1000);
  CRect window, client;
  chart->GetWindowRect(&window);
  chart->GetClientRect(&client);
  chart->MoveWindow(0, 0, 400 + window.Width() - client.Width(), window.Height());
  chart->GetClientRect(&client);
  ASSERT_EQ(client.Width(), 400);
  ASSERT_EQ(chart->m_nColumnWidth, 8);
  ASSERT_EQ(chart->m_nLast, 799);
  chart->MoveCursor(100);
  Key(VK_NEXT);
  EXPECT_EQ(chart->m_nCursor, 148);
  chart->MoveCursor(100);
  Key(VK_PRIOR);
  EXPECT_EQ(chart->m_nCursor, 52);
  chart->MoveCursor(1);
  Key(VK_PRIOR);
  EXPECT_EQ(chart->m_nCursor, 0);
  Key(VK_LEFT);
  EXPECT_EQ(chart->m_nCursor, 0);
  Key(VK_RIGHT);
  EXPECT_EQ(chart->m_nCursor, 1);
  Key(VK_END);
  EXPECT_EQ(chart->m_nFirst, 400);
  EXPECT_EQ(chart->m_nLast, 999);
  EXPECT_EQ(chart->m_nCursor, 999);
  // The cursor column is brought into the window.
  const int x = chart->X(999) - chart->GetScrollPosition().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, client.right);
  Key(VK_HOME);
  EXPECT_EQ(chart->m_nFirst, 0);
  EXPECT_EQ(chart->m_nCursor, 0);
  EXPECT_EQ(chart->GetScrollPosition().x, 0);
}

TEST_F(Marks, DraggingAMarkPastTheRangeSetsTheLastNumberAndEscapeKeepsIt) {
  Open(40);
  chart->SetMark(1, 5);
  CRect client;
  chart->GetClientRect(&client);
  ASSERT_LT(chart->X(39), client.right);
  const int x = chart->X(5);
  EXPECT_EQ(chart->m_markTrackers[1].GetLineX(), x);
  chart->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 100, 40));
  chart->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 40));
  EXPECT_EQ(chart->m_nMarks[1], 5);
  EXPECT_EQ(chart->m_markTrackers[1].GetLineX(), x);
  const int cursor = chart->m_nCursor;
  chart->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right - 1, 40));
  chart->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.right - 1, 40));
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x + 1, 40));
  EXPECT_EQ(chart->m_nMarks[1], 39);
  EXPECT_EQ(chart->m_nCursor, cursor);  // the handle took the click
  // A click away from the handles moves the cursor to the nearest column.
  chart->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(chart->X(12) + 3, 40));
  chart->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(chart->X(12) + 3, 40));
  EXPECT_EQ(chart->m_nCursor, 12);
}

// A call's tool tip: on its line between the caller's and the target's
// rows near the call's column, and on the target's row at that column.
TEST_F(Marks, TheToolTipNamesACallOnItsLineAndOnItsTargetsRow) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* a = fake->Object(0, 1, "A");
  fake->Object(7, 4, "Lock");
  fake->Event(a, 30, kEvSystemCall, {1, -49, 4, 0, 7});  // CRE_SEM on semaphore 4
  fake->Event(nullptr, 99, kEvOther, {5});
  CTrackObj* ra = fake->Ref(fake->Group(fake->All(), "Tasks", TRUE), 0, 1);
  CTrackObj* rs = fake->Ref(fake->Group(fake->All(), "Semaphores", TRUE), 7, 4);
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  ShowAll();
  const int yA = RowY(ra), yS = RowY(rs);
  ASSERT_GT(yS, yA + 16);
  CRect row;
  tree->GetItemRect(tree->FindNode(ra), &row, 0);
  const int below = (yA + row.bottom) / 2 + 2;  // the caller row's bottom quarter: no row
  ASSERT_LT(below, row.bottom);
  const CString summary = "Systemcall CRE_SEM (Lock) by A";
  const int x = chart->X(30), w = chart->m_nColumnWidth;
  struct Case {
    int x, y;
    const char* tip;
  } cases[] = {
      {x, yA, summary},              // the caller's own event
      {x, below, summary},           // on the line, at the column
      {x + w / 4, below, summary},   // near it
      {x + w / 4 + 1, below, ""},    // too far from the column
      {x + w / 4 + 1, yS, summary},  // on the target's row, anywhere in the column
      {chart->X(31), yS, ""},        // the next column
      {x, yS + (yS - yA), ""},       // below the target: off the line
  };
  for (const Case& c : cases) EXPECT_EQ(chart->GetTipText(CPoint(c.x, c.y)), CString(c.tip)) << c.x - x << " " << c.y;
}

TEST_F(Marks, TheToolTipNamesTheRowsStateOrTheMark) {
  Open(100);
  const int y = RowY(node);
  CRect row;
  tree->GetItemRect(tree->FindNode(node), &row, 0);
  // Between the task's events, on the middle half of its row.
  EXPECT_EQ(chart->GetTipText(CPoint(chart->X(12), y)), "A (Run)");
  // The top quarter of the row answers nothing.
  EXPECT_EQ(chart->GetTipText(CPoint(chart->X(12), row.top + 1)), "");
  chart->SetMark(2, 12);
  EXPECT_EQ(chart->GetTipText(CPoint(chart->X(12), row.top + 1)), "Mark2");
  EXPECT_EQ(chart->GetTipText(CPoint(chart->X(12), y)), "A (Run)");
  chart->MoveCursor(12);
  EXPECT_EQ(Status(), "Mark 2");
  // Outside the range: nothing.
  EXPECT_EQ(chart->GetTipText(CPoint(chart->X(100) + 4, row.top + 1)), "");
  // The mouse moving over the chart gives the tool tip its text, and an
  // empty text leaves it inactive.
  const auto tipAt = [&](CPoint p) {
    chart->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x - chart->GetScrollPosition().x, p.y));
    char text[80] = {};
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = ::GetParent(chart->m_hWnd);
    ti.uId = static_cast<UINT_PTR>(chart->m_hWnd.v);
    ti.lpszText = text;
    chart->m_toolTip.SendMessage(TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return std::string(text);
  };
  EXPECT_EQ(tipAt(CPoint(chart->X(14), y)), "A (Run)");
  EXPECT_EQ(chart->m_strTip, "A (Run)");
  EXPECT_EQ(tipAt(CPoint(chart->X(12), row.top + 1)), "Mark2");
  EXPECT_EQ(tipAt(CPoint(chart->X(40), row.top + 1)), "");
}

// With Control held the keys scroll the chart (and its tree row through the
// splitter) instead of moving the cursor.
TEST_F(Marks, ControlKeysScrollTheChartAndItsTreeRowAndKeepTheCursor) {
  fake = std::make_unique<FakeDoc>();
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  for (int i = 0; i < 30; ++i) {
    const std::string name = "T" + std::to_string(i);
    TrackObject* t = fake->Object(0, static_cast<std::uint32_t>(i + 1), name.c_str());
    fake->Event(t, i, kEvTaskStatus, {1, 1});
    fake->Ref(tasks, 0, i + 1);
  }
  fake->Event(nullptr, 999, kEvOther, {5});
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get(), RUNTIME_CLASS(CTrackView), CRect(0, 0, 700, 300)), nullptr);
  ShowAll();
  chart->MoveCursor(100);
  ASSERT_EQ(chart->GetScrollPosition(), CPoint(0, 0));
  BYTE keys[256] = {};
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  const int row = tree->GetRowHeight();
  ASSERT_GT(row, 0);
  const struct {
    UINT key;
    CPoint position;  // -1: the far end
  } cases[] = {{VK_DOWN, {0, row}}, {VK_RIGHT, {8, row}}, {VK_UP, {8, 0}},
               {VK_LEFT, {0, 0}},   {VK_END, {-1, 0}},    {VK_HOME, {0, 0}}};
  for (const auto& c : cases) {
    Key(c.key);
    const CPoint at = chart->GetScrollPosition();
    if (c.position.x < 0) {
      CRect client;
      chart->GetClientRect(&client);
      EXPECT_EQ(at.x, chart->GetTotalSize().cx - client.Width()) << c.key;
    } else {
      EXPECT_EQ(at, c.position) << c.key;
    }
    EXPECT_EQ(tree->GetScrollPosition().y, at.y) << c.key;
    EXPECT_EQ(chart->m_nCursor, 100) << c.key;
  }
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
}

// The context menu is the chart menu's first submenu, opened where the
// message says inside the client area (else at the top left corner); its
// commands go through the main window to the chart.
TEST_F(Marks, TheContextMenuOpensInTheClientAreaAndSetsAMarkThroughTheMainWindow) {
  static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
  ASSERT_TRUE(resources);
  const HINSTANCE oldResources = AfxGetResourceHandle();
  AfxSetResourceHandle(resources);
  Open(100);
  app->m_pMainWnd = main;
  main->SetActiveView(chart);  // the right click activates it
  chart->MoveCursor(40);
  CRect client;
  chart->GetClientRect(&client);
  chart->ClientToScreen(&client);
  std::vector<CPoint> at;
  std::vector<UINT> ids;
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT flags, int x, int y, HWND owner) -> UINT {
    at.emplace_back(x, y);
    EXPECT_TRUE(flags & TPM_RIGHTBUTTON);
    EXPECT_EQ(owner, main->m_hWnd);
    ids.clear();
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    return kCmdSetMark0 + 1;
  });
  chart->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(chart->m_hWnd.v),
                     MAKELPARAM(client.left + 20, client.top + 30));
  ::SetCursorPos(client.right + 50, client.bottom + 50);
  chart->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(chart->m_hWnd.v), MAKELPARAM(0xFFFF, 0xFFFF));
  chart->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(tree->m_hWnd.v), MAKELPARAM(client.left, client.top));
  zui::SetTrackPopupMenuHook(nullptr);
  ASSERT_EQ(at.size(), 2u);  // not for another window
  EXPECT_EQ(at[0], CPoint(client.left + 20, client.top + 30));
  EXPECT_EQ(at[1], client.TopLeft());
  // Set Mark, Goto Mark, Clear Mark (submenus), Next Mark, Previous Mark, Property.
  EXPECT_EQ(ids, (std::vector<UINT>{UINT(-1), UINT(-1), UINT(-1), 0, kCmdNextMark, kCmdPrevMark, 0, kCmdProperty}));
  zui::PumpUntilIdle();
  EXPECT_EQ(chart->m_nMarks[1], 40);
  app->m_pMainWnd = nullptr;
  AfxSetResourceHandle(oldResources);
}

}  // namespace
}  // namespace timeline::test
