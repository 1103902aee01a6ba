// TimelineBrowse's views in its frame: a data file's path selects its
// folder, profile and list in the tree and marks its row; the Date column
// sorts up, then down; a profile row opens its lists.
#include "browsefixture.h"

namespace timelinebrowse {
namespace {

class BrowseViews : public BrowseFrameTest {};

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
