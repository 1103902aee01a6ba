// The document-view form of the edit window: its buffer comes from the
// derived class, the initial update resets it, and updates reach the other
// views of its document.
#include <gtest/gtest.h>

#include <memory>

#include "shell/oledd.h"
#include "view_support.h"

namespace {

class BufferView : public SECEditView {
 public:
  explicit BufferView(SECEdit* edit) : edit_(edit) {}
  SECEdit* GetEdit() override { return edit_; }

 private:
  SECEdit* edit_;
};

class DocumentViewTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    zui::ClearMessageBoxes();
    edit_.Initialize();
    scribe_test::SetText(edit_, "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6");
    parent_ = std::make_unique<CWnd>();
    ASSERT_TRUE(parent_->CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600),
                                  nullptr, 0));
    doc_ = new CDocument;
    for (int i = 0; i < 2; ++i) {
      views_[i] = new BufferView(&edit_);
      ASSERT_TRUE(views_[i]->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 200 * i, 400, 200 * i + 150),
                                    parent_.get(), 200 + static_cast<UINT>(i)));
      doc_->AddView(views_[i]);
      views_[i]->OnInitialUpdate();
    }
  }
  void TearDown() override {
    // The views go with the parent and delete themselves; the document
    // deletes itself with its last view.
    if (parent_ && parent_->GetSafeHwnd()) parent_->DestroyWindow();
    parent_.reset();
    SandboxTest::TearDown();
  }

  SECEdit edit_;
  std::unique_ptr<CWnd> parent_;
  CDocument* doc_ = nullptr;
  BufferView* views_[2] = {nullptr, nullptr};
};

TEST_F(DocumentViewTest, InitialUpdateResetsTheView) {
  for (BufferView* v : views_) {
    EXPECT_EQ(v->m_pTopLine, edit_.GetLine(1));
    EXPECT_EQ(v->m_nCaretLine, 1);
    EXPECT_TRUE(v->m_hAccel);
    EXPECT_GT(v->m_nLineHeight, 0);
  }
}

TEST_F(DocumentViewTest, DeletedLinesRepairTheOtherViews) {
  views_[1]->GoToLine(5, 0, FALSE);
  views_[1]->SetTopLine(4, FALSE, FALSE);
  views_[0]->GoToLine(3, 0, FALSE);
  // Lines 4 and 5 go through the first view; the second view's records are
  // freed with them.
  views_[0]->SelectPositions(TextPos{edit_.GetLine(3), 2}, TextPos{edit_.GetLine(5), 2}, FALSE);
  ASSERT_EQ(views_[0]->DeleteSelection(TRUE, TRUE), 0);
  EXPECT_EQ(edit_.m_lineCount, 4);
  EXPECT_EQ(views_[1]->m_pCaretLine, edit_.GetLine(4));
  EXPECT_EQ(views_[1]->m_pTopLine, views_[1]->m_pCaretLine);
  EXPECT_EQ(views_[1]->m_nCaretLine, 4);
}

TEST_F(DocumentViewTest, TextDraggedToTheOtherViewMovesWithinTheBuffer) {
  BufferView& from = *views_[0];
  BufferView& to = *views_[1];
  ASSERT_NE(zsh::DropTargetOf(to.GetSafeHwnd()), nullptr);
  from.SelectPositions(TextPos{edit_.GetLine(1), 0}, TextPos{edit_.GetLine(1), 2}, FALSE);
  POINT drop{to.GetLeftOfText() + 2 * to.m_nCharWidth, 3 * to.m_nLineHeight + 1};
  to.ClientToScreen(&drop);
  HWND target = to.GetSafeHwnd();
  zsh::SetDragDropHook([=](IDataObject*, DWORD) {
    zsh::DragPlan plan;
    plan.steps = {zsh::DragStep{target, drop, MK_LBUTTON}};
    return plan;
  });
  const int x = from.GetLeftOfText() + from.m_nCharWidth;
  from.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 1));
  zsh::SetDragDropHook(nullptr);
  EXPECT_EQ(scribe_test::Lines(edit_)[0], "\r\n");
  EXPECT_EQ(scribe_test::Lines(edit_)[3], "l4l1\r\n");
  EXPECT_EQ(to.m_nCaretLine, 4);
  EXPECT_EQ(to.m_nCaretCol, 2);
  EXPECT_FALSE(GetDragState()->m_bDroppedOnSource);
}

}  // namespace
