// Memory writes of the view: the undo list, byte order of undone values,
// refused writes, and the undo and redo commands.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "mfc/cmdtarget.h"
#include "testkit/dialogs.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/msgbox.h"

namespace dvtest {
namespace {

class WriteTest : public ViewTest {
 protected:
  // A ready view at top whose rows are read.
  void Show(DWORD top, int unit = 0) {
    MakeView(77, 4);
    view_->SetUnitWidth(unit);
    view_->SetTopAddress(top, TRUE);
    target_->ClearCalls();
  }
  // What the server's change notice makes the view do after a write.
  void Reread(DWORD address) { view_->RefreshRange(FALSE, address, address); }
  std::vector<DWORD> Addresses() const {
    std::vector<DWORD> out;
    for (INT_PTR i = 0; i < view_->m_aUndoAddresses.GetSize(); ++i) out.push_back(view_->m_aUndoAddresses[i]);
    return out;
  }
};

TEST_F(WriteTest, ANewEditAfterAnUndoDropsTheRedoPart) {
  target_->Poke(0x1000, {0x11, 0x22, 0x33});
  Show(0x1000);
  ASSERT_TRUE(view_->WriteValue(0x1000, 0xA1, FALSE, FALSE));
  Reread(0x1000);
  ASSERT_TRUE(view_->WriteValue(0x1001, 0xA2, FALSE, FALSE));
  Reread(0x1001);
  EXPECT_EQ(0x11u, view_->m_aUndoValues[0]);
  EXPECT_EQ(0x22u, view_->m_aUndoValues[1]);
  ASSERT_TRUE(view_->CanUndo());
  EXPECT_FALSE(view_->CanRedo());

  view_->SendMessage(WM_COMMAND, 0xE12B, 0);  // undo takes the second edit
  EXPECT_EQ(0x22, target_->Byte(0x1001));
  EXPECT_EQ(1, view_->m_nUndoIndex);
  EXPECT_EQ(0xA2u, view_->m_aUndoValues[1]);  // the entry now holds what redo writes
  EXPECT_TRUE(view_->CanRedo());
  Reread(0x1001);

  ASSERT_TRUE(view_->WriteValue(0x1002, 0xA3, FALSE, FALSE));
  EXPECT_EQ((std::vector<DWORD>{0x1000, 0x1002}), Addresses());
  EXPECT_EQ(0, view_->m_nUndoIndex);
  EXPECT_FALSE(view_->CanRedo());
}

TEST_F(WriteTest, RedoWritesTheUndoneValueAgain) {
  Show(0x1000);
  ASSERT_TRUE(view_->WriteValue(0x1004, 0x5A, FALSE, FALSE));
  Reread(0x1004);
  ASSERT_TRUE(view_->UndoRedo(FALSE));
  EXPECT_EQ(0x00, target_->Byte(0x1004));
  Reread(0x1004);
  ASSERT_TRUE(view_->UndoRedo(TRUE));
  EXPECT_EQ(0x5A, target_->Byte(0x1004));
  EXPECT_EQ(0, view_->m_nUndoIndex);
  EXPECT_TRUE(view_->CanUndo());
}

TEST_F(WriteTest, UndoOfAWideUnitKeepsTheTargetsByteOrder) {
  target_->bigEndian = true;
  target_->Poke(0x2000, {0x12, 0x34, 0x56, 0x78});
  Show(0x2000, 2);
  ASSERT_FALSE(view_->m_bLittleEndian);
  ASSERT_TRUE(view_->WriteValue(0x2000, 0xCAFEBABE, FALSE, FALSE));
  EXPECT_EQ(0x12345678u, view_->m_aUndoValues[0]);
  EXPECT_EQ(0xCA, target_->Byte(0x2000));
  Reread(0x2000);
  ASSERT_TRUE(view_->UndoRedo(FALSE));
  EXPECT_EQ(0x12, target_->Byte(0x2000));
  EXPECT_EQ(0x34, target_->Byte(0x2001));
  EXPECT_EQ(0x78, target_->Byte(0x2003));
  EXPECT_EQ(0xCAFEBABEu, view_->m_aUndoValues[0]);
}

TEST_F(WriteTest, AnUndoOutsideTheReadBytesReadsThemFirst) {
  Show(0x1000);
  ASSERT_TRUE(view_->WriteValue(0x1000, 0x77, FALSE, FALSE));
  view_->SetTopAddress(0x8000, TRUE);
  target_->ClearCalls();
  ASSERT_TRUE(view_->UndoRedo(FALSE));
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx 0x1000"));
  EXPECT_EQ(0x77u, view_->m_aUndoValues[0]);
  // The undone address is brought into view.
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
}

TEST_F(WriteTest, AProtectedWriteShowsTheDialogThenTheDebuggerMessage) {
  Show(0x1000);
  std::vector<std::string> order;
  zt::ModalHookScope hook([&](HWND dialog) {
    order.push_back("dialog");
    ::EndDialog(dialog, IDOK);
  });
  target_->writeArrayFailure = static_cast<HRESULT>(0x80042805);
  const std::vector<BYTE> before = view_->m_pData;
  EXPECT_FALSE(view_->WriteValue(0x1000, 0x99, FALSE, FALSE));
  ASSERT_EQ(1u, order.size());
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE10C2805u, target_->errors[0].code);
  EXPECT_EQ("00001000", target_->errors[0].text);
  EXPECT_EQ(0, view_->m_aUndoAddresses.GetSize());
  EXPECT_EQ(before, view_->m_pData);
  EXPECT_FALSE(view_->CanUndo());
}

TEST_F(WriteTest, OtherRefusalsGoToTheSystemMessageBox) {
  Show(0x1000);
  zt::AnswerMessageBoxes({IDOK});
  target_->writeArrayFailure = static_cast<HRESULT>(0x80040105);
  EXPECT_FALSE(view_->WriteValue(0x1000, 0x99, FALSE, FALSE));
  EXPECT_TRUE(target_->errors.empty());
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
}

TEST_F(WriteTest, UndoIsOffWhileTheTargetRunsUnlessItReadsWhileRunning) {
  Show(0x1000);
  ASSERT_TRUE(view_->WriteValue(0x1000, 1, FALSE, FALSE));
  target_->running = true;
  EXPECT_FALSE(view_->CanUndo());
  target_->targetInfoWord0 = 2;
  EXPECT_TRUE(view_->CanUndo());
  dumpview::Addin().targetBusy = true;
  EXPECT_FALSE(view_->CanUndo());
}

TEST_F(WriteTest, AUnitChangeDropsAnOpenEditWithoutWriting) {
  Show(0x1000);
  view_->StartInPlaceEdit(TRUE, '7');
  ASSERT_TRUE(view_->m_wndEdit.IsWindowVisible());
  view_->SetUnitWidth(1);
  EXPECT_FALSE(view_->m_wndEdit.IsWindowVisible());
  EXPECT_EQ(0, target_->Count("WriteMemoryArray"));
}

}  // namespace
}  // namespace dvtest
