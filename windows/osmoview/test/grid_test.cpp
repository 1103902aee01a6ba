// The grid list of the RTOS pages: its cells, lines, current cell and
// shortened texts as drawn, the column under a click, the row scrolling,
// and an RTOS frame holding one as a person sees it.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "debuggerfakes/mdihost.h"
#include "framework.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "gridctrl.h"
#include "mfc/gdi.h"
#include "mfc/resscope.h"
#include "shell.h"
#include "support.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "ui/snapshot.h"
#include "win/syscolor.h"

namespace ovtest {
namespace {

// A view of the task-list form holding a grid, as the pages will.
class GridView : public ACBaseView {
  // The document template builds the view from its runtime class, which needs this macro and a
  // constructor without arguments.
  DECLARE_DYNCREATE(GridView)
 public:
  GridView() : ACBaseView(14005) {}
  CUGridCtrl grid;
  void OnInitialUpdate() override {
    ACBaseView::OnInitialUpdate();
    // A repeated initial update must not create the grid a second time on the same object.
    if (grid.m_hWnd) return;
    // The form's tab control would share the client area with the grid.
    if (CWnd* tabs = GetDlgItem(14064)) tabs->ShowWindow(SW_HIDE);
    CRect client;
    GetClientRect(&client);
    grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                CRect(4, 4, client.right - 4, client.bottom - 4), this, 14065);
    grid.InsertColumn(0, "ID", LVCFMT_LEFT, 40);
    grid.InsertColumn(1, "Name", LVCFMT_LEFT, 90);
    // At 48 pixels the column is too narrow for "0x00401000" but holds "0x00", so the drawing test
    // sees both a shortened and a whole text in it.
    grid.InsertColumn(2, "Start address", LVCFMT_RIGHT, 48);
    const char* names[] = {"main_task", "idle", "a_task_with_a_long_name"};
    for (int i = 0; i < 3; ++i) {
      char id[8];
      std::snprintf(id, sizeof id, "%d", i + 1);
      grid.InsertItem(i, id);
      grid.SetItemText(i, 1, names[i]);
      grid.SetItemText(i, 2, i == 1 ? "0x00" : "0x00401000");
    }
    // Column 1 and the selected row 1 together make the "idle" cell the current one.
    grid.currentColumn = 1;
    grid.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
};
IMPLEMENT_DYNCREATE(GridView, ACBaseView)

class GridTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);
    ASSERT_TRUE(AttachResources());
    ASSERT_TRUE(mdi_.Create("OsmoViewGrid"));
    // Starts from a fresh shell state, so nothing an earlier test set carries over.
    osmo::Shell() = osmo::ShellState();
    // The dialog template 14005 comes from the add-in's resources, so the scope must last until
    // the document and its view are open.
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    tmpl_ =
        new ACBaseDocTemplate(14005, RUNTIME_CLASS(ACBaseDoc), RUNTIME_CLASS(ACTaskListFrame), RUNTIME_CLASS(GridView));
    AfxGetApp()->AddDocTemplate(tmpl_);
    CDocument* doc = tmpl_->OpenOrActivate();
    ASSERT_TRUE(doc);
    POSITION pos = doc->GetFirstViewPosition();
    view_ = dynamic_cast<GridView*>(doc->GetNextView(pos));
    ASSERT_TRUE(view_);
    frame_ = view_->GetParentFrame();
    // Fixed sizes for frame, grid and scroll area keep the column cut-offs and the golden image
    // independent of default window placement.
    frame_->SetWindowPos(nullptr, 0, 0, 360, 260, SWP_NOMOVE | SWP_NOZORDER);
    view_->grid.SetWindowPos(nullptr, 4, 4, 200, 90, SWP_NOZORDER);
    view_->SetScrollSizes(MM_TEXT, CSize(210, 100));
    zt::PumpUntilIdle();
  }
  void TearDown() override {
    tmpl_->CloseAndDeleteDocuments();
    // The document manager lists the template since AddDocTemplate, so the entry goes before the
    // delete, or the list would keep a dangling pointer. The documents are closed first because
    // they refer to their template.
    CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
    if (POSITION at = list.Find(tmpl_)) list.RemoveAt(at);
    delete tmpl_;
    mdi_.Destroy();
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  dbgfake::MdiHost mdi_;
  ACBaseDocTemplate* tmpl_ = nullptr;
  GridView* view_ = nullptr;
  CFrameWnd* frame_ = nullptr;
};

TEST_F(GridTest, TheSelectedRowsCurrentCellIsHighlightedAndNarrowColumnsShortened) {
  CUGridCtrl& grid = view_->grid;
  // Drops what earlier paints recorded, so that the counts below cover one full repaint.
  zgdi::ClearWindowRecording(grid.m_hWnd);
  grid.Invalidate(TRUE);
  grid.UpdateWindow();
  const std::vector<zgdi::DrawOp> ops = zgdi::WindowRecording(grid.m_hWnd);
  int highlighted = 0, gridLines = 0;
  bool longNameShortened = false, shortAddressWhole = false, longAddressShortened = false;
  for (const zgdi::DrawOp& op : ops) {
    if (op.kind == zgdi::DrawOp::FillRect && op.brushColor == GetSysColor(COLOR_HIGHLIGHT)) ++highlighted;
    if (op.kind == zgdi::DrawOp::Line && op.penColor == 0xC0C0C0) ++gridLines;
    if (op.text == "0x00") shortAddressWhole = true;
    // More than three characters are asked for, so that bare dots without any text do not count as
    // a shortened text.
    if (op.text.size() > 3 && op.text.compare(op.text.size() - 3, 3, "...") == 0) {
      if (op.text.rfind("a_task", 0) == 0) longNameShortened = true;
      if (op.text.rfind("0x", 0) == 0) longAddressShortened = true;
    }
  }
  EXPECT_EQ(1, highlighted);  // one cell: column 1 of the selected row
  EXPECT_EQ(1, grid.currentRow);
  // Three rows with one bottom line and three column lines each make at least 12; further lines
  // are allowed.
  EXPECT_GE(gridLines, 3 * 4);  // per row the bottom line and one per column
  EXPECT_TRUE(longNameShortened);
  EXPECT_TRUE(longAddressShortened);
  EXPECT_TRUE(shortAddressWhole);

  // A click in the third column makes it the current one.
  CRect bounds;
  grid.GetItemRect(0, &bounds, LVIR_BOUNDS);
  // The third column starts 40 + 90 = 130 pixels from the row's left edge, so this point lies 5
  // pixels inside it. Measuring from the item's bounds keeps it right if the list is scrolled
  // sideways.
  grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bounds.left + 40 + 90 + 5, bounds.top + 3));
  grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bounds.left + 40 + 90 + 5, bounds.top + 3));
  EXPECT_EQ(2, grid.currentColumn);
}

TEST_F(GridTest, AColumnNarrowerThanTheDotsKeepsOneCharacterAndScrollingNeedsRows) {
  CClientDC dc(&view_->grid);
  // Three pixels cannot hold even the dots, yet the first character stays in front of them; a text
  // that fits comes back unchanged.
  EXPECT_EQ("a...", osmo::ShortenToFit(&dc, "abcdef", 3));
  EXPECT_EQ("abc", osmo::ShortenToFit(&dc, "abc", 200));
  // Row 1 exists among the three rows and gives 0. A negative row gives -1, and so does row 0 once
  // the list is empty.
  EXPECT_EQ(0, osmo::ScrollListToRow(&view_->grid, 1));
  EXPECT_EQ(-1, osmo::ScrollListToRow(&view_->grid, -1));
  view_->grid.DeleteAllItems();
  EXPECT_EQ(-1, osmo::ScrollListToRow(&view_->grid, 0));
}

TEST_F(GridTest, AnRtosFrameWithItsGrid) {
  // Paints the frame and all its children at once, so the snapshot does not depend on pending
  // paint messages.
  frame_->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame_->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, OSMOVIEW_GOLDEN_DIR, "rtos_grid_frame.png"));
}

}  // namespace
}  // namespace ovtest
