// TimelineBrowse's views in its frame: a data file's path selects its
// folder, profile and list in the tree and marks its row; the Date column
// sorts up, then down; a profile row opens its lists; Up Folder climbs the
// tree to the drive root; the tree is kept while it holds the location and
// read again on Update view; a deleted last list takes its expand button;
// Enter opens the one selected row and Escape clears the selection; the
// next-pane keys move between tree and list; a double click on a data
// file's row starts TimelineScope on its quoted full path.
#include "browsefixture.h"
#include "shell/winhelp.h"
#include "timeline/framehelp.h"
#include "testkit/dialogs.h"
#include "testkit/wait.h"

#include <cstdlib>

namespace timelinebrowse {
namespace {

class BrowseViews : public BrowseFrameTest {
 protected:
  CString Selected() {
    CTreeCtrl& t = tree->GetTreeCtrl();
    return t.GetSelectedItem() ? t.GetItemText(t.GetSelectedItem()) : CString("(none)");
  }
  void Route(UINT id) { frame->SendMessage(WM_COMMAND, id); }
  CRect client() const {
    CRect r;
    frame->GetClientRect(&r);
    return r;
  }
};

TEST_F(BrowseViews, ADataFilesPathSelectsItsSetAndMarksItsRow) {
  Show("C:\\s\\data\\d00000_00001.zxk");
  CTreeCtrl& t = tree->GetTreeCtrl();
  HTREEITEM selected = t.GetSelectedItem();
  ASSERT_TRUE(selected);
  EXPECT_EQ(t.GetItemText(selected), "a00000.zxl");
  EXPECT_EQ(tree->ItemImage(selected), kImgList);
  EXPECT_EQ(t.GetItemText(t.GetParentItem(selected)), "p.zxp");
  EXPECT_EQ(tree->ItemPath(t.GetParentItem(t.GetParentItem(selected))), "C:\\s");
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00000.zxk", "d00000_00001.zxk"}));
  EXPECT_EQ(list->GetListCtrl().GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
  EXPECT_EQ(list->GetListCtrl().GetItemState(0, LVIS_SELECTED), 0u);
  EXPECT_EQ(list->SelectedNames(), (std::vector<CString>{"d00000_00001.zxk"}));
  EXPECT_EQ(doc->GetTitle(), "s - [p.zxp] - [a00000.zxl]");
}

TEST_F(BrowseViews, DateClickedTwiceSortsUpThenDown) {
  Show("C:\\s\\data\\d00000_00000.zxk");
  list->SortByColumn(2);
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00001.zxk", "d00000_00000.zxk"}));
  // The marked row stays marked in its new place.
  EXPECT_EQ(list->SelectedNames(), (std::vector<CString>{"d00000_00000.zxk"}));
  EXPECT_EQ(list->GetListCtrl().GetNextItem(-1, LVNI_FOCUSED), 1);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "1  Selected");
  list->SortByColumn(2);
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00000.zxk", "d00000_00001.zxk"}));
  list->SortByColumn(3);
  EXPECT_TRUE(list->m_bAscending);
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00000.zxk", "d00000_00001.zxk"}));
}

TEST_F(BrowseViews, AProfileRowOpensItsLists) {
  Show("C:\\s");
  ASSERT_EQ(Names(), (std::vector<CString>{"p.zxp"}));
  EXPECT_EQ(list->GetListCtrl().GetItemText(0, 0), "");  // profiles have no number
  list->OpenRow(0);
  EXPECT_EQ(doc->m_nLevel, 1);
  EXPECT_EQ(Names(), (std::vector<CString>{"a00000.zxl"}));
  EXPECT_EQ(list->GetListCtrl().GetItemText(0, 0), "0");
  EXPECT_EQ(tree->GetTreeCtrl().GetItemText(tree->GetTreeCtrl().GetSelectedItem()), "p.zxp");
}

TEST_F(BrowseViews, UpFolderClimbsTheTreeAndStopsAtTheDriveRoot) {
  Show("C:\\s\\data\\d00000_00001.zxk");
  struct Step {
    const char* selected;
    int level;
    std::vector<CString> rows;
  };
  const Step steps[] = {{"p.zxp", 1, {"a00000.zxl"}}, {"s", 0, {"p.zxp"}}, {"C:\\", 0, {}}};
  for (const Step& step : steps) {
    Route(kCmdUpFolder);
    EXPECT_EQ(Selected(), step.selected);
    EXPECT_EQ(doc->m_nLevel, step.level);
    if (!step.rows.empty()) {
      EXPECT_EQ(Names(), step.rows) << step.selected;
    }
  }
  zt::AnswerMessageBoxes({IDOK});
  Route(kCmdUpFolder);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Can not move up.");
  EXPECT_EQ(Selected(), "C:\\");
  EXPECT_EQ(doc->m_strFolder, "C:\\");
}

TEST_F(BrowseViews, TheTreeIsKeptWhileItHoldsTheLocationAndReadAgainOnUpdate) {
  Show("C:\\s\\data\\a00000.zxl");
  CTreeCtrl& t = tree->GetTreeCtrl();
  const HTREEITEM profile = t.GetParentItem(t.GetSelectedItem());
  sandbox().writeFile("s/q.zxp",
                      "Zelt:OsmoQuor:1.0\nComment=set two\nObjectFileName=q.abs\nZxlBaseName=b\n"
                      "DataDirectory=C:\\s\\qdata\nZxhFileName=reserved\nLastListNumber=0\n[ZxlList]\n");
  Show("C:\\s");
  EXPECT_EQ(t.GetSelectedItem(), t.GetParentItem(profile));  // the same items
  EXPECT_FALSE(tree->FindChild(t.GetSelectedItem(), "q.zxp"));
  EXPECT_EQ(Names(), (std::vector<CString>{"p.zxp", "q.zxp"}));  // the list reads the disk every time
  Route(kCmdUpdateView);
  EXPECT_EQ(Selected(), "s");
  EXPECT_TRUE(tree->FindChild(t.GetSelectedItem(), "q.zxp", kImgProfile));
  EXPECT_TRUE(tree->FindChild(t.GetSelectedItem(), "p.zxp", kImgProfile));
}

// A location the tree does not hold rebuilds it and brings the deepest
// item found to the top of the pane; Update view only makes it visible.
TEST_F(BrowseViews, ARebuiltTreeBringsTheLocationToTheTop) {
  for (int i = 0; i < 40; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    sandbox().writeFile("a" + n + "/x/keep", "");  // folders before the set's, each with a subfolder
    sandbox().writeFile("t" + n + "/x/keep", "");  // and after it
  }
  Show("C:\\s\\data\\a00000.zxl");
  CTreeCtrl& t = tree->GetTreeCtrl();
  const HTREEITEM selected = t.GetSelectedItem();
  ASSERT_TRUE(selected);
  EXPECT_EQ(t.GetItemText(selected), "a00000.zxl");
  EXPECT_EQ(t.GetFirstVisibleItem(), selected);
  // Update view rebuilds the tree and only makes the item visible: it is
  // not at the top unless the pane could show it nowhere else.
  t.SelectSetFirstVisible(t.GetRootItem());
  Route(kCmdUpdateView);
  const HTREEITEM again = t.GetSelectedItem();
  ASSERT_TRUE(again);
  EXPECT_EQ(t.GetItemText(again), "a00000.zxl");
  CRect r;
  ASSERT_TRUE(t.GetItemRect(again, &r, FALSE));
  CRect client;
  t.GetClientRect(&client);
  EXPECT_GT(r.top, client.top);
  EXPECT_LE(r.bottom, client.bottom);
}

// The user's collapse empties the item but for its expand button; the
// next expansion reads the disk again.
TEST_F(BrowseViews, CollapsingAndExpandingAFolderReadsItAgain) {
  Show("C:\\s");
  CTreeCtrl& t = tree->GetTreeCtrl();
  const HTREEITEM folder = t.GetSelectedItem();
  ASSERT_TRUE(tree->FindChild(folder, "p.zxp", kImgProfile));
  sandbox().writeFile("s/q.zxp",
                      "Zelt:OsmoQuor:1.0\nComment=set two\nObjectFileName=q.abs\nZxlBaseName=b\n"
                      "DataDirectory=C:\\s\\qdata\nZxhFileName=reserved\nLastListNumber=0\n[ZxlList]\n");
  t.SendMessage(WM_KEYDOWN, VK_LEFT);
  EXPECT_FALSE(t.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_FALSE(tree->FindChild(folder, "p.zxp"));
  EXPECT_TRUE(t.ItemHasChildren(folder)) << "the expand button stays";
  t.SendMessage(WM_KEYDOWN, VK_RIGHT);
  EXPECT_TRUE(t.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_TRUE(tree->FindChild(folder, "p.zxp", kImgProfile));
  EXPECT_TRUE(tree->FindChild(folder, "q.zxp", kImgProfile));
  EXPECT_FALSE(tree->FindChild(folder, "")) << "no dummy left";
}

TEST_F(BrowseViews, DeletingTheLastListEmptiesItsProfileInTheTree) {
  Show("C:\\s\\p.zxp");
  CTreeCtrl& t = tree->GetTreeCtrl();
  const HTREEITEM profile = t.GetSelectedItem();
  ASSERT_TRUE(tree->FindChild(profile, "a00000.zxl", kImgList));
  Select({0});
  zt::AnswerMessageBoxes({IDOK});
  Command(kCmdDelete);
  EXPECT_TRUE(Names().empty());
  EXPECT_FALSE(t.GetChildItem(profile));
  EXPECT_EQ(Selected(), "p.zxp");
}

TEST_F(BrowseViews, EnterOpensTheOneSelectedRowAndEscapeClearsTheSelection) {
  Show("C:\\s\\p.zxp");
  HWND l = list->GetListCtrl().m_hWnd;
  ::SetFocus(l);
  Select({0});
  ::SendMessageA(l, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(doc->m_nLevel, 2);
  EXPECT_EQ(Selected(), "a00000.zxl");
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00000.zxk", "d00000_00001.zxk"}));
  Select({0, 1});
  ::SendMessageA(l, WM_KEYDOWN, VK_RETURN, 0);  // two rows: nothing opens
  ::SendMessageA(l, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(list->GetListCtrl().GetSelectedCount(), 0u);
  EXPECT_EQ(doc->m_nLevel, 2);
}

// Without a saved width the tree pane takes a quarter of the frame's client
// width, also in a frame of the default size.
TEST_F(BrowseViews, TheTreePaneStartsAtAQuarterOfTheClientWidth) {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CDriveView);
  context.m_pCurrentDoc = doc;
  auto* byDefault = new CBrowseFrame;
  ASSERT_TRUE(byDefault->Create(nullptr, "TimelineBrowse", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr,
                                nullptr, 0, &context));
  for (CBrowseFrame* f : {frame, byDefault}) {
    CRect client;
    f->GetClientRect(&client);
    int current = 0, minimum = 0;
    f->m_wndSplitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(client.Width() / 4, current) << client.Width();
  }
  byDefault->DestroyWindow();
}

// The framework's help commands open the program's help file: Help Topics
// the finder, Help the frame's topic, default help the index; context help
// waits for a click, and Escape leaves it without help.
TEST_F(BrowseViews, TheHelpCommandsOpenTheProgramsHelpFile) {
  app->m_pszHelpFilePath = "C:\\Help\\TimelineBrowse.hlp>gui";
  const struct {
    UINT id, command;
    ULONG_PTR data;
  } cases[] = {{ID_HELP_FINDER, HELP_FINDER, 0},
               {ID_HELP, HELP_CONTEXT, timeline::kFrameHelpContext},
               {ID_DEFAULT_HELP, HELP_INDEX, 0}};
  for (const auto& c : cases) {
    zsh::ClearWinHelpLog();
    Route(c.id);
    const auto log = zsh::WinHelpLog();
    ASSERT_EQ(log.size(), 1u) << c.id;
    EXPECT_EQ(log[0].command, c.command) << c.id;
    EXPECT_EQ(log[0].data, c.data) << c.id;
    EXPECT_EQ(log[0].file, "C:\\Help\\TimelineBrowse.hlp>gui") << c.id;
  }
  zsh::ClearWinHelpLog();
  CPoint p(client().CenterPoint());
  frame->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  Route(ID_CONTEXT_HELP);
  ASSERT_EQ(zsh::WinHelpLog().size(), 1u);
  EXPECT_EQ(zsh::WinHelpLog()[0].command, static_cast<UINT>(HELP_CONTEXT));
  EXPECT_NE(::GetCapture(), frame->m_hWnd);
  zsh::ClearWinHelpLog();
  frame->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  Route(ID_CONTEXT_HELP);
  EXPECT_TRUE(zsh::WinHelpLog().empty());
  EXPECT_NE(::GetCapture(), frame->m_hWnd);
  app->m_pszHelpFilePath = nullptr;
}

TEST_F(BrowseViews, TheNextPaneKeysTakeTheFocusToTheOtherPane) {
  Show("C:\\s\\p.zxp");
  frame->SetActiveView(tree);
  for (UINT id : {static_cast<UINT>(ID_NEXT_PANE), static_cast<UINT>(ID_PREV_PANE)}) {
    Route(id);
    EXPECT_EQ(frame->GetActiveView(), list) << id;
    EXPECT_EQ(::GetFocus(), list->m_hWnd) << id;
    Route(id);
    EXPECT_EQ(frame->GetActiveView(), tree) << id;
  }
}

TEST_F(BrowseViews, DoubleClickingADataFileRowStartsTimelineScopeOnIt) {
  const char* path = std::getenv("PATH");
  sandbox().setEnv("PATH", std::string(TIMELINE_STANDINS) + (path ? ":" + std::string(path) : std::string()));
  sandbox().setEnv("TIMELINESTUB_LOG", sandbox().native("timeline.log"));
  Show("C:\\s\\data\\a00000.zxl");
  CRect row;
  ASSERT_TRUE(list->GetListCtrl().GetItemRect(1, &row, LVIR_BOUNDS));
  const LPARAM at = MAKELPARAM(row.left + 60, row.top + row.Height() / 2);
  HWND l = list->GetListCtrl().m_hWnd;
  for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
    ::SendMessageA(l, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, at);
  EXPECT_TRUE(
      zt::WaitUntil([&] { return sandbox().exists("timeline.log") && !sandbox().readFile("timeline.log").empty(); }));
  EXPECT_EQ(sandbox().exists("timeline.log") ? sandbox().readFile("timeline.log") : std::string(),
            "TimelineScope\tC:\\s\\data\\d00000_00001.zxk\n");
}

}  // namespace
}  // namespace timelinebrowse
