// Typing rows: assembly, errors, the rows that follow a changed length,
// Esc, undo.
#include "instrview_support.h"

namespace awtest {
namespace {

using AssembleWindowEditing = AssembleWindowTest;
using Lines = std::vector<std::string>;

TEST_F(AssembleWindowEditing, EnterAssemblesTheRowAndEditsTheNextOne) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  ASSERT_TRUE(view_->Editing());
  Type("  LD   XWA,5 ");
  const auto& row = view_->m_doc.rows[0];
  EXPECT_EQ("LD      XWA,5", row.text);
  EXPECT_EQ("e8 ad", row.code);
  ASSERT_EQ(2, view_->m_doc.Count());
  EXPECT_EQ(1, view_->m_doc.currentRow);
  EXPECT_EQ(0x1002u, view_->m_doc.rows[1].address);
  EXPECT_TRUE(view_->Editing());
  // The new row shows what memory holds there.
  EXPECT_EQ("NOP", view_->EditText());
  // Nothing reaches memory before the write command.
  EXPECT_TRUE(target_->writes.empty());
}

TEST_F(AssembleWindowEditing, ARefusedLineIsShownAndKeptSelectedWithTheRowUnchanged) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  const auto before = view_->m_doc.rows[0];
  Type("JP (XIX)");
  ASSERT_EQ(1u, target_->errors.size());
  EXPECT_EQ(0xE1056400u, target_->errors[0].code);
  EXPECT_EQ("0x00001000", target_->errors[0].text);
  EXPECT_EQ("JP (XIX)", view_->EditText());
  int from = -1, to = -1;
  view_->m_edit.GetSel(from, to);
  EXPECT_EQ(0, from);
  EXPECT_EQ(8, to);
  EXPECT_TRUE(view_->Editing());
  EXPECT_EQ(before, view_->m_doc.rows[0]);
  EXPECT_EQ(1, view_->m_doc.Count());
}

// The row's editor starts with its line selected: a first click on it keeps
// the line selected (what is typed replaces it), a second puts the caret.
TEST_F(AssembleWindowEditing, TheFirstClickOnAStartedEditorKeepsItsLineSelected) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  ASSERT_TRUE(view_->Editing());
  const int length = view_->m_edit.GetWindowTextLength();
  ASSERT_GT(length, 2);
  int from = -1, to = -1;
  const auto click = [&] {
    view_->m_edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    view_->m_edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    view_->m_edit.GetSel(from, to);
  };
  click();
  EXPECT_EQ(0, from);
  EXPECT_EQ(length, to);
  click();
  EXPECT_EQ(from, to) << "the second click puts the caret";
}

// Rows JP 0x12345 (4 bytes) at 0x1000 and LD XWA,5 at 0x1004, typed with
// the option off; then the first row is edited again.
class AssembleWindowLengths : public AssembleWindowTest {
 protected:
  void Build(const std::vector<std::string>& lines) {
    ASSERT_NE(nullptr, Open());
    view_->StartListAt(0x1000);
    for (std::size_t i = 0; i < lines.size(); ++i) Type(lines[i], i + 1 == lines.size());
    view_->m_doc.currentRow = 0;
    view_->EditRow();
  }
};

TEST_F(AssembleWindowLengths, AShorterInstructionLeavesNopsWhenTheOptionKeepsPlaces) {
  Build({"JP 0x12345", "LD XWA,5"});
  checkLength_ = true;
  Type("NOP");
  EXPECT_EQ((Lines{"1000 NOP / 00", "1001 NOP / 00", "1002 NOP / 00", "1003 NOP / 00", "1004 LD      XWA,5 / e8 ad"}),
            Rows());
  EXPECT_FALSE(view_->Editing());
}

TEST_F(AssembleWindowLengths, WithoutTheOptionTheFollowingRowsMoveAndAreAssembledAgain) {
  Build({"JP 0x12345", "LD XWA,5"});
  Type("NOP");
  EXPECT_EQ((Lines{"1000 NOP / 00", "1001 LD      XWA,5 / e8 ad"}), Rows());
  EXPECT_FALSE(view_->Editing());
}

TEST_F(AssembleWindowLengths, ALongerInstructionTakesTheRowsItCoversAndFillsTheRestWithNops) {
  Build({"NOP", "NOP", "LD XWA,8", "NOP"});
  const Lines built = Rows();
  ASSERT_EQ(4u, built.size());
  ASSERT_EQ("1007 NOP / 00", built[3]);  // LD XWA,8 takes five bytes
  checkLength_ = true;
  Type("JP 0x12345");
  const Lines rows = Rows();
  ASSERT_EQ(5u, rows.size());
  EXPECT_EQ("1000 JP      0x12345", rows[0].substr(0, 20));
  EXPECT_EQ("1004 NOP / 00", rows[1]);
  EXPECT_EQ("1005 NOP / 00", rows[2]);
  EXPECT_EQ("1006 NOP / 00", rows[3]);
  EXPECT_EQ("1007 NOP / 00", rows[4]);
}

TEST_F(AssembleWindowLengths, CodeLongerThanTheRowsThatFollowInsertsNoNops) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("NOP");
  checkLength_ = true;
  // The row being typed is the last one: only the empty appended row follows.
  Type("JP 0x12345");
  const Lines rows = Rows();
  ASSERT_EQ(3u, rows.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ("1001 JP      0x12345", rows[1].substr(0, 20));
  EXPECT_EQ(0x1005u, view_->m_doc.rows[2].address);
  EXPECT_EQ(2, view_->m_doc.currentRow);
  EXPECT_TRUE(view_->Editing());
}

TEST_F(AssembleWindowEditing, EscOnAnInsertedRowThatWasNeverCommittedRemovesIt) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP", true);
  const Lines before = Rows();
  view_->m_doc.currentRow = 1;
  view_->RunCommand(39424);
  ASSERT_EQ(before.size() + 1, Rows().size());
  EXPECT_TRUE(view_->Editing());
  view_->EscapeEdit();  // the memory text is shown unchanged: the row goes
  EXPECT_EQ(before, Rows());
  EXPECT_FALSE(view_->Editing());
  EXPECT_EQ(0xFFFFu, view_->m_commandMask);
}

TEST_F(AssembleWindowEditing, ACommittedInsertedRowMovesTheFollowingRowsBehindItsCode) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("NOP");
  Type("LD XWA,5", true);
  view_->m_doc.currentRow = 1;
  view_->RunCommand(39424);
  Type("LD XWA,6", true);
  EXPECT_EQ((Lines{"1000 NOP / 00", "1001 LD      XWA,6 / e8 ae", "1003 LD      XWA,5 / e8 ad"}), Rows());
  EXPECT_EQ(0, view_->m_insertedRow);
}

TEST_F(AssembleWindowEditing, EscPutsBackTheStoredTextFirst) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  view_->SetEditText("LD XWA");
  view_->EscapeEdit();
  EXPECT_EQ("NOP", view_->EditText());
  EXPECT_TRUE(view_->Editing());
}

TEST_F(AssembleWindowEditing, AnUnchangedCommitAddsNoUndoStepAndUndoRestoresTheList) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP", true);
  const Lines typed = Rows();
  const int steps = view_->m_undo.Size();
  view_->EditRow();
  Type("NOP", true);
  EXPECT_EQ(steps, view_->m_undo.Size());
  Type("", true);  // nothing typed commits nothing
  view_->m_doc.currentRow = 0;
  view_->EditRow();
  Type("LD XWA,6", true);
  EXPECT_LT(steps, view_->m_undo.Size());
  ASSERT_TRUE(view_->CommandEnabled(57643));
  view_->RunCommand(57643);
  EXPECT_EQ(typed, Rows());
  view_->RunCommand(57644);
  EXPECT_EQ("1000 LD      XWA,6 / e8 ae", Rows()[0]);
}

// Clearing the list is an undo step: Undo brings the rows back, Redo
// clears them again.
TEST_F(AssembleWindowEditing, UndoBringsBackAClearedList) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP", true);
  const Lines typed = Rows();
  ASSERT_EQ(2u, typed.size());
  view_->RunCommand(39434);
  ASSERT_EQ(0, view_->m_doc.Count());
  ASSERT_TRUE(view_->CommandEnabled(57643));
  view_->RunCommand(57643);
  EXPECT_EQ(typed, Rows());
  ASSERT_TRUE(view_->CommandEnabled(57644));
  view_->RunCommand(57644);
  EXPECT_EQ(0, view_->m_doc.Count());
}

TEST_F(AssembleWindowEditing, DeletingARowMovesTheFollowingRowsUp) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("LD XWA,5");
  Type("NOP");
  Type("NOP", true);
  view_->m_doc.currentRow = 0;
  view_->RunCommand(39433);
  EXPECT_EQ((Lines{"1000 NOP / 00", "1001 NOP / 00"}), Rows());
}

// A relative jump that no longer reaches its target after the rows before
// it moved: the failing row is reported, made current and opened.
TEST_F(AssembleWindowEditing, AFollowingRowThatNoLongerAssemblesIsOpenedForEditing) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("JP 0x12345");
  Type("JR 0x1083");
  Type("NOP", true);
  ASSERT_EQ(3, view_->m_doc.Count()) << ::testing::PrintToString(Rows());
  ASSERT_TRUE(target_->errors.empty());
  view_->m_doc.currentRow = 0;
  view_->RunCommand(39433);
  ASSERT_EQ(1u, target_->errors.size()) << ::testing::PrintToString(Rows());
  EXPECT_EQ("0x00001000", target_->errors[0].text);
  EXPECT_EQ(0, view_->m_doc.currentRow);
  EXPECT_TRUE(view_->Editing());
  EXPECT_EQ("JR      0x1083", view_->EditText());
}

TEST_F(AssembleWindowEditing, ABlockedLinkDisablesTheCommands) {
  ASSERT_NE(nullptr, Open());
  view_->StartListAt(0x1000);
  Type("NOP", true);
  EXPECT_TRUE(view_->CommandEnabled(39425));
  Notify(0x2400, I4(6));
  EXPECT_FALSE(view_->CommandEnabled(39425));
  EXPECT_FALSE(view_->CommandEnabled(39426));
  Notify(0x2400, I4(7));
  EXPECT_TRUE(view_->CommandEnabled(39425));
  // Without memory from the target the row commands are off.
  fromTarget_ = false;
  EXPECT_FALSE(view_->CommandEnabled(39426));
}

}  // namespace
}  // namespace awtest
