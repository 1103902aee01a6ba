// Editing registers in place, undo and redo, and the tooltips.
#include "cpustateview_support.h"
#include "testkit/ui.h"
#include "ui/messages.h"

namespace rwtest {
namespace {

class RegisterWindowEdit : public OpenRegisterWindowTest {
 protected:
  std::uint32_t Value(int i) const { return target_->registerGroups[0][static_cast<std::size_t>(i)].value; }
};

TEST_F(RegisterWindowEdit, TwoUndosRestoreTheFirstValueAndRedoWritesTheFirstNewOne) {
  ASSERT_TRUE(view_->WriteRegister(0, 0, "0x20", FALSE));
  ASSERT_TRUE(view_->WriteRegister(0, 0, "0x30", FALSE));
  EXPECT_EQ(0x30u, Value(0));
  EXPECT_FALSE(view_->CanRedo());
  view_->Undo();
  EXPECT_EQ(0x20u, Value(0));
  view_->Undo();
  EXPECT_EQ(0x10u, Value(0));
  EXPECT_FALSE(view_->CanUndo());
  view_->Redo();
  EXPECT_EQ(0x20u, Value(0));
  // A new write drops what could be redone.
  ASSERT_TRUE(view_->WriteRegister(0, 0, "0x40", FALSE));
  EXPECT_FALSE(view_->CanRedo());
  view_->Undo();
  EXPECT_EQ(0x20u, Value(0));
  // The stop of the target empties the list.
  Notify(0x2011);
  EXPECT_FALSE(view_->CanUndo());
}

TEST_F(RegisterWindowEdit, ARefusedWriteIsShownWithTheNameAndLeavesTheUndoList) {
  ASSERT_TRUE(view_->WriteRegister(0, 0, "0x20", FALSE));
  target_->registerWriteFailure = static_cast<HRESULT>(0x80046700);
  EXPECT_FALSE(view_->WriteRegister(0, 0, "0x99", FALSE));
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE10E6700u, target_->errors[0].code);
  EXPECT_EQ("XWA", target_->errors[0].text);
  EXPECT_EQ(1u, view_->m_undoNames.size());
  // Other numbers are shown without a name.
  target_->registerWriteFailure = static_cast<HRESULT>(0x80042800);
  EXPECT_FALSE(view_->WriteRegister(0, 0, "0x99", FALSE));
  ASSERT_EQ(2u, target_->errors.size());
  EXPECT_EQ(0xE10E2800u, target_->errors[1].code);
  EXPECT_EQ("(null)", target_->errors[1].text);
}

TEST_F(RegisterWindowEdit, TypingOverwritesAndTheLastColumnCommits) {
  const CPoint at = CellPoint(1);
  ASSERT_GE(at.x, 0);
  view_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_EQ(4, view_->m_wndEdit.m_nChars);  // "0x" and two digits
  view_->m_wndEdit.SetSel(2, 2);
  view_->m_wndEdit.SendMessage(WM_CHAR, 'A');
  EXPECT_TRUE(view_->m_wndEdit.IsWindowVisible());
  view_->m_wndEdit.SendMessage(WM_CHAR, 'B');
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_EQ(0xABu, Value(1));
  EXPECT_EQ(1, target_->Count("SetRegisterValueText 0 0 B 0xAB"));
  // In signed decimal a 32-bit register takes 11 characters.
  view_->SetFormat(1);
  const CPoint wide = CellPoint(0);
  view_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(wide.x, wide.y));
  EXPECT_EQ(11, view_->m_wndEdit.m_nChars);
  // Escape leaves without writing.
  view_->m_wndEdit.SendMessage(WM_CHAR, '7');
  view_->m_wndEdit.SendMessage(WM_CHAR, VK_ESCAPE);
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_EQ(0x10u, Value(0));
}

// A click on XWA's value (0x00000010) opens the edit with the value
// selected: what is typed replaces it.  A second click on the open edit puts
// the caret on its digit, and the typed digits stand in place of those from
// there on; the edit commits at Enter or when the caret reaches its width.
TEST_F(RegisterWindowEdit, AClickSelectsTheValueForTypingASecondPutsTheCaretOnItsDigit) {
  struct Case {
    int column;
    bool secondClick;
    const char* typed;
    std::uint32_t value;
  } cases[] = {
      {2, false, "1234", 1234u},  // the whole value replaced, read as typed
      {8, false, "0xab", 0xABu},
      {4, true, "77", 0x00770010u},  // overwritten from the digit clicked
      {8, true, "ab", 0x000000ABu},  // the last two: the width commits
      {0, false, "0x5", 0x5u},
      {4, true,
       "\x01"
       "77",
       77u},  // Ctrl+A selects all again: replaced
  };
  for (const Case& c : cases) {
    target_->registerGroups[0][0].value = 0x10;
    view_->Refresh(TRUE, FALSE);
    const CPoint on = CellPoint(0);
    int group = 0, index = 0;
    CRect cell;
    bool onName = false;
    ASSERT_TRUE(view_->HitTest(on.x, on.y, false, group, index, cell, onName));
    const std::string& text = view_->m_groups[0].values[0];
    ASSERT_EQ("0x00000010", text);
    const int cw = view_->m_nCharWidth;
    const CPoint at(cell.left + (view_->m_groups[0].maxValue - static_cast<int>(text.size()) + c.column) * cw + cw / 2,
                    on.y);
    view_->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible()) << c.column;
    if (c.secondClick) {
      CPoint inEdit = at;
      view_->ClientToScreen(&inEdit);
      view_->m_wndEdit.ScreenToClient(&inEdit);
      view_->m_wndEdit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inEdit.x, inEdit.y));
      view_->m_wndEdit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inEdit.x, inEdit.y));
      view_->m_wndEdit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(inEdit.x, inEdit.y));
      view_->m_wndEdit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(inEdit.x, inEdit.y));
    }
    for (const char* k = c.typed; *k; ++k) view_->m_wndEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(*k));
    if (view_->m_wndEdit.IsWindowVisible()) view_->m_wndEdit.SendMessage(WM_CHAR, VK_RETURN);
    EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
    EXPECT_EQ(c.value, Value(0)) << "column " << c.column << " typed " << c.typed;
  }
}

TEST_F(RegisterWindowEdit, NameTipsShowBitFieldsAndValueTipsThePreviousValue) {
  target_->registerGroups[0][0].value = 0x00052001;
  target_->configInts["RegisterFormat.XWA/ToolTipCnt"] = 3;
  target_->configStrings["RegisterFormat.XWA/ToolTip1"] = "IFF,14:12,\"%d\"";
  target_->configStrings["RegisterFormat.XWA/ToolTip2"] = "C,0";
  target_->configStrings["RegisterFormat.XWA/ToolTip3"] = "MAX,18:16,\"B\"";
  const CPoint name = CellPoint(0, true), value = CellPoint(0);
  EXPECT_EQ("IFF:   2 C  : 0x1 MAX:101B", view_->ToolTipText(name.x, name.y));
  EXPECT_EQ("XWA before : --", view_->ToolTipText(value.x, value.y));
  ASSERT_TRUE(view_->WriteRegister(0, 0, "0x7", FALSE));
  EXPECT_EQ("XWA before : 0x00052001", view_->ToolTipText(value.x, value.y));
  // No entries: no name tip.
  target_->configInts["RegisterFormat.XWA/ToolTipCnt"] = 0;
  EXPECT_EQ("", view_->ToolTipText(name.x, name.y));
  EXPECT_EQ("", view_->ToolTipText(-5, -5));
  // The mouse keeps the shown text.
  view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(value.x, value.y));
  EXPECT_EQ("XWA before : 0x00052001", view_->m_strLastTip);
}

}  // namespace
}  // namespace rwtest
