// TimelineBrowse's views in its frame: a data file's path selects its
// folder, profile and list in the tree and marks its row; the Date column
// sorts up, then down; a profile row opens its lists.
#include "browseviews.h"

#include <gtest/gtest.h>

#include "mfc/app.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"

namespace timelinebrowse {
namespace {

class BrowseViews : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("TimelineBrowse");
    sandbox().writeFile("s/p.zxp",
                        "Zelt:OsmoQuor:1.0\nComment=set one\nObjectFileName=prog.abs\nZxlBaseName=a\n"
                        "DataDirectory=C:\\s\\data\nZxhFileName=reserved\nLastListNumber=1\n[ZxlList]\n"
                        "0=a00000.zxl,d00000_,2\n");
    sandbox().writeFile("s/data/a00000.zxl",
                        "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
                        "Comment=list zero\nProject=C:\\s\\p.zxp\n[Objects]\n0 1 0 Main\n");
    const char* dates[] = {"2026,12,29,9,0,0,0", "2026,12,28,9,0,0,0"};
    for (int i = 0; i < 2; ++i)
      sandbox().writeFile("s/data/d00000_0000" + std::to_string(i) + ".zxk",
                          std::string("Zelt:OsmoQuor:1.0\nSessionCode=S\nDate=") + dates[i] + "\nComment=c" +
                              std::to_string(i) + "\nTaskList=a00000.zxl\nFootmarkNumber=0\n[Tracks]\n6 0 1 0 0\n");
    doc = new CTimelineBrowseDoc;
    doc->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CDriveView);
    context.m_pCurrentDoc = doc;
    frame = new CBrowseFrame;
    ASSERT_TRUE(frame->Create(nullptr, "TimelineBrowse", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500), nullptr, nullptr,
                              0, &context));
    frame->InitialUpdateFrame(doc, TRUE);
    tree = static_cast<CDriveView*>(frame->m_wndSplitter.GetPane(0, 0));
    list = static_cast<CFileView*>(frame->m_wndSplitter.GetPane(0, 1));
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    delete doc;
    app.reset();
    zt::SandboxTest::TearDown();
  }
  void Show(const char* path) {
    doc->OnOpenDocument(path);
    doc->UpdateAllViews(nullptr, kHintLocation, nullptr);
  }
  std::vector<CString> Names() {
    std::vector<CString> out;
    for (const FileItem& f : list->m_items) out.push_back(f.name);
    return out;
  }
  std::unique_ptr<CWinApp> app;
  CTimelineBrowseDoc* doc = nullptr;
  CBrowseFrame* frame = nullptr;
  CDriveView* tree = nullptr;
  CFileView* list = nullptr;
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
  Show("C:\\s\\data\\a00000.zxl");
  list->SortByColumn(2);
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00001.zxk", "d00000_00000.zxk"}));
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

}  // namespace
}  // namespace timelinebrowse
