// Pictures of the views as a person sees them: the main frame's splitter
// row with "All Objects" expanded beside the chart of a recorded track
// (state lines, a call arrow, icons, the grid), and the line-style combo
// box opened.
#include <gtest/gtest.h>

#include "gdi/raster.h"
#include "mfc/ctlbar.h"
#include "mfc/print.h"
#include "res/res.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "timeline/linecontrols.h"
#include "timeline/mainframe.h"
#include "timeline/trackobjview.h"
#include "timeline/trackview.h"
#include "ui/snapshot.h"
#include "ui/zui.h"
#include "viewfixture.h"

namespace timeline::test {
namespace {

// Pixel output is switched on and the program's resource DLL put in place for each picture. The
// DLL handle is static, so it is loaded on the first test and shared by the later ones.
class Snapshots : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    zgdi::SetRasterEnabled(true);
    // The program's resources: the tool bar's images among them.
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
    ASSERT_TRUE(resources);
    // Saved before the next line replaces it. TearDown puts it back only after the base tear-down,
    // which therefore still runs with the program's resources.
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    ViewTest::TearDown();
    AfxSetResourceHandle(oldResources);
  }
  HINSTANCE oldResources{};
};

// A task switching between two others, a semaphore call, an interrupt.
std::vector<std::string> PictureTrack() {
  // Four tests draw this track and three of them compare with stored pictures, so a changed entry
  // changes splitter_row.png, chart_cursor_marks.png and preview_page.png together.
  return {"6 0 1 0 0 1000",   "1 1 -49 4 0 1100", "5 3 0 0 0 1150",  "6 1 2 0 0 1200",
          "1 2 -49 4 0 1300", "6 2 1 0 0 1400",   "11 2 0 0 0 1500", "6 1 2 0 0 1600",
          "6 2 1 0 0 1700",   "1 1 -49 4 0 1800", "6 1 2 0 0 1900",  "6 2 1 0 0 2000"};
}

TEST_F(Snapshots, ASplitterRowWithAllObjectsBesideTheChart) {
  ASSERT_NE(OpenTrack(PictureTrack(), SmallObjects()), nullptr);
  // At the magnification of 32 chosen below, a grid size of 2 puts a vertical line every 64
  // pixels; a gridY of 1 puts a horizontal one at each row.
  app->options.gridX = 2;
  app->options.gridY = 1;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTrackView);
  context.m_pCurrentDoc = doc.get();
  auto* main = new CMainFrame;
  frame = main;
  ASSERT_TRUE(main->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, nullptr, 0,
                           &context));
  main->InitialUpdateFrame(doc.get(), TRUE);
  auto* tree = static_cast<CTrackObjView*>(main->m_wndSplitter.GetPane(0, 0));
  auto* chart = static_cast<CTrackView*>(main->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(chart, nullptr);
  CComboBox* magnification = main->m_wndScaleBar.Magnifications();
  magnification->SetCurSel(4);  // 32
  // SetCurSel does not notify the parent, so the selection change is sent by hand; without it the
  // chart would keep its old column width.
  main->m_wndScaleBar.SendMessage(WM_COMMAND, MAKEWPARAM(kMagnificationCombo, CBN_SELCHANGE),
                                  static_cast<LPARAM>(magnification->m_hWnd.v));
  // Making a fixed node's first child visible expands the node. The loop then steps to the next
  // visible row, which is that child, so nested fixed folders open in the same pass. Nodes that
  // are not fixed are left as they are.
  for (TreeNode* i = tree->GetRootItem(); i; i = tree->GetNextVisibleItem(i, TRUE))
    if (tree->NodeOf(i)->m_bFixed) tree->EnsureVisible(tree->GetChildItem(i) ? tree->GetChildItem(i) : i);
  // EnsureVisible may have scrolled the tree, so both the scroll position and the selection are
  // set again for a repeatable picture.
  tree->ScrollTo(CPoint(0, 0));
  tree->SelectItem(tree->GetRootItem());
  zt::PumpUntilIdle();
  EXPECT_EQ(chart->m_nColumnWidth, 32);
  zgdi::Image image;
  main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);  // the bars as the idle time leaves them
  // The command update can change how the bars look, so the queue is emptied once more before the
  // picture is taken.
  zt::PumpUntilIdle();
  ASSERT_TRUE(zui::SnapshotWindow(main->m_hWnd, &image));
  EXPECT_TRUE(zt::MatchesGolden(image, TIMELINE_GOLDEN, "splitter_row.png", 24, 40));
}

TEST_F(Snapshots, TheChartWithItsCursorAndTwoMarks) {
  ASSERT_NE(OpenTrack(PictureTrack(), SmallObjects()), nullptr);
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTrackView);
  context.m_pCurrentDoc = doc.get();
  auto* main = new CMainFrame;
  frame = main;
  ASSERT_TRUE(main->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, nullptr, 0,
                           &context));
  main->InitialUpdateFrame(doc.get(), TRUE);
  auto* chart = static_cast<CTrackView*>(main->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(chart, nullptr);
  main->SetActiveView(chart);
  // Marks 0 and 2 are set and 1 is left out, so the text "Mark 2" must come from the mark's own
  // index and not from a count of the marks.
  chart->SetMark(0, 3);
  chart->SetMark(2, 9);
  chart->MoveCursor(9);  // on mark 2: the status bar names it
  zt::PumpUntilIdle();
  EXPECT_EQ(main->m_wndStatusBar.GetPaneText(0), "Mark 2");
  zgdi::Image image;
  main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);  // the bars as the idle time leaves them
  zt::PumpUntilIdle();
  ASSERT_TRUE(zui::SnapshotWindow(main->m_hWnd, &image));
  EXPECT_TRUE(zt::MatchesGolden(image, TIMELINE_GOLDEN, "chart_cursor_marks.png", 24, 40));
}

// Part of the chart drawn again (where a menu or another window lay) keeps
// the cursor and the marks as they were: nothing lost, nothing inverted twice.
TEST_F(Snapshots, APartlyRepaintedChartKeepsItsCursorAndMarks) {
  ASSERT_NE(OpenTrack(PictureTrack(), SmallObjects()), nullptr);
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTrackView);
  context.m_pCurrentDoc = doc.get();
  auto* main = new CMainFrame;
  frame = main;
  ASSERT_TRUE(main->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, nullptr, 0,
                           &context));
  main->InitialUpdateFrame(doc.get(), TRUE);
  auto* chart = static_cast<CTrackView*>(main->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(chart, nullptr);
  main->SetActiveView(chart);
  chart->MoveCursor(5);
  chart->SetMark(0, 5);  // the mark on the cursor's column
  chart->SetMark(1, 8);
  zt::PumpUntilIdle();
  main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
  zt::PumpUntilIdle();
  // The picture as the moves drew it, with no repaint of the whole.
  zgdi::Image whole;
  // This is the reference for each repaint below. It is composed from what the cursor and mark
  // calls drew, so it also shows whether those calls and a later paint agree.
  ASSERT_TRUE(zui::ComposeWindow(main->m_hWnd, &whole));
  const int cursor = chart->X(5), mark = chart->X(8);
  CRect client;
  chart->GetWindowRect(&client);
  main->ScreenToClient(&client);
  CRect frameRect;
  main->GetWindowRect(&frameRect);
  CPoint origin(0, 0);
  main->ClientToScreen(&origin);
  // Gives the chart's corner inside the composed picture, which starts at the frame's outer corner
  // and not at its client area. With the frame at 100, its client area at 104 and the chart at 360
  // on the screen, client.left is 256 and left becomes 256 + 104 - 100 = 260.
  const int left = client.left + origin.x - frameRect.left, top = client.top + origin.y - frameRect.top;
  // Without this check, a cursor missing from both pictures would let all the comparisons below
  // succeed.
  EXPECT_EQ(whole.colorAt(left + cursor + 1, top + 150), ::GetSysColor(COLOR_HIGHLIGHT)) << "no cursor drawn";
  // Areas whose edge cuts the cursor's pen or holds a mark, and one band across both.
  const RECT areas[] = {{cursor, 40, cursor + 120, 170},
                        {cursor - 1, 10, cursor + 2, 60},
                        {cursor - 60, 100, cursor, 200},
                        {mark, 0, mark + 1, 90},
                        {0, 120, 600, 150}};
  // The areas are in the chart's client coordinates, with right and bottom exclusive: the third
  // ends just before the cursor's column and the fourth is one pixel wide. UpdateWindow paints at
  // once, so the next picture already holds the repaint. The areas are not reset between passes,
  // so damage from one would show in the next as well.
  for (const RECT& area : areas) {
    ::InvalidateRect(chart->m_hWnd, &area, TRUE);
    ::UpdateWindow(chart->m_hWnd);
    zgdi::Image again;
    ASSERT_TRUE(zui::ComposeWindow(main->m_hWnd, &again));
    EXPECT_EQ(zgdi::CountDifferentPixels(again, whole, 0), 0)
        << "repainting " << area.left << "," << area.top << "-" << area.right << "," << area.bottom;
  }
}

TEST_F(Snapshots, APreviewPageOfTheChart) {
  ASSERT_NE(OpenTrack(PictureTrack(), SmallObjects()), nullptr);
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CTrackView);
  context.m_pCurrentDoc = doc.get();
  auto* main = new CMainFrame;
  frame = main;
  ASSERT_TRUE(main->Create(nullptr, "TimelineScope", WS_OVERLAPPEDWINDOW, CRect(0, 0, 760, 420), nullptr, nullptr, 0,
                           &context));
  main->InitialUpdateFrame(doc.get(), TRUE);
  auto* chart = static_cast<CTrackView*>(main->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(chart, nullptr);
  chart->SetMark(1, 5);
  chart->SendMessage(WM_COMMAND, kCmdPrintPreview);
  zt::PumpUntilIdle();
  // The preview is a top-level window of its own, found by its title; a picture of the main frame
  // would not show the page.
  HWND preview = ::FindWindowA(nullptr, "Print Preview");
  ASSERT_TRUE(preview);
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(preview, &image));
  EXPECT_TRUE(zt::MatchesGolden(image, TIMELINE_GOLDEN, "preview_page.png", 24, 40));
  ::SendMessageA(preview, WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
  // Lets the close command finish before the fixture takes the frame and the document down.
  zt::PumpUntilIdle();
}

TEST_F(Snapshots, TheLineStyleComboOpened) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Line Style", WS_POPUP | WS_VISIBLE, 0, 0, 180, 170, HWND(), HMENU()));
  CMiscLineComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                           CRect(10, 10, 150, 160), &parent, 1010));
  combo.FillStyles();
  // One row's style is chosen while the sample below gets style 6 in blue, so the closed picture
  // covers both controls before the list hides the sample.
  combo.SetCurSel(3);
  CMiscLineSampleButton sample;  // below the list: hidden while it is open
  ASSERT_TRUE(sample.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 40, 90, 120), &parent, 1013));
  sample.SetLine(RGB(0, 0, 255), 6);
  zgdi::Image closed;
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &closed));
  EXPECT_TRUE(zt::MatchesGolden(closed, TIMELINE_GOLDEN, "line_sample.png", 24, 20));
  combo.ShowDropDown(TRUE);
  zt::PumpUntilIdle();
  EXPECT_TRUE(combo.GetDroppedState());
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &image));
  zgdi::Image drop;
  // Windows shows a combo box's list in a separate window of class ComboLBox. It gets its own
  // picture, and that comparison is left out when no such window is found.
  HWND list = ::FindWindowA("ComboLBox", nullptr);
  if (list) zui::SnapshotWindow(list, &drop);
  EXPECT_TRUE(zt::MatchesGolden(image, TIMELINE_GOLDEN, "line_combo.png", 24, 20));
  if (list) {
    EXPECT_TRUE(zt::MatchesGolden(drop, TIMELINE_GOLDEN, "line_combo_list.png", 24, 20));
  }
  combo.ShowDropDown(FALSE);
  // The windows are destroyed while their C++ objects still exist, the two children before their
  // parent.
  sample.DestroyWindow();
  combo.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
}  // namespace timeline::test
