// The find box: fields and operators inserted at the caret, and the field
// menu pruned to the current trace's fields.
#include "findedit.h"
#include "find.h"
#include "mfc/frame.h"
#include "support.h"
#include "testkit/ui.h"
#include "ui/zui.h"

namespace hvtest {
namespace {

class FindBoxTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Find", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 200)));
    ASSERT_TRUE(
        box_.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 300, 30), frame_, histview::kFindBoxId));
    ASSERT_TRUE(
        button_.Create("...", WS_CHILD | WS_VISIBLE, CRect(310, 10, 340, 30), frame_, histview::kFieldButtonId));
    histview::FindEnv().columns = [] { return std::vector<std::string>{"Frame", "Data", "Status"}; };
  }
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    histview::FindEnv() = histview::FindEnvironment();
    if (frame_) frame_->DestroyWindow();
    HistViewTest::TearDown();
  }
  std::string Text() {
    CString text;
    box_.GetWindowText(text);
    return static_cast<const char*>(text);
  }
  CFrameWnd* frame_ = nullptr;
  histview::CFindStringEdit box_;
  CButton button_;
};

TEST_F(FindBoxTest, FieldsReplaceTheSelectionAndLeaveTheCaretAfterThem) {
  box_.SetWindowText("x 1 y");
  box_.SetSel(2, 3);
  box_.InsertField(39497);
  EXPECT_EQ("x %data% y", Text());
  int start = -1, end = -1;
  box_.GetSel(start, end);
  EXPECT_EQ(8, start);
  EXPECT_EQ(8, end);
  // Commands reach the box as the menu sends them.
  box_.SendMessage(WM_COMMAND, 39541, 0);
  EXPECT_EQ("x %data% &  y", Text());
  EXPECT_EQ(box_.m_hWnd, ::GetFocus());
}

TEST_F(FindBoxTest, TheFieldMenuOffersTheTracesFieldsAndTheOperators) {
  std::vector<UINT> offered;
  POINT at{};
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int x, int y, HWND) -> UINT {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) offered.push_back(GetMenuItemID(menu, i));
    at = {x, y};
    return 39498;
  });
  ASSERT_TRUE(histview::OpenFieldMenu(&button_, &box_));
  EXPECT_EQ((std::vector<UINT>{39493, 39498, 39497, 0, 39541, 39542, 39543, 39544, 39545, 39546}), offered);
  CRect rect;
  button_.GetWindowRect(&rect);
  EXPECT_EQ(rect.right + 2, at.x);
  EXPECT_EQ(rect.top, at.y);
  zt::PumpUntilIdle();
  EXPECT_EQ("%status%", Text());
}

}  // namespace
}  // namespace hvtest
