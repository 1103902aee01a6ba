// Mouse selection, the auto-scroll timer and drag and drop of the edit
// window.
#include <gtest/gtest.h>

#include <string>

#include "../src/fileio_paths.h"
#include "engine/startup.h"
#include "shell/oledd.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

class MouseTest : public EditViewTest {
 protected:
  void TearDown() override {
    zsh::SetDragDropHook(nullptr);
    EditViewTest::TearDown();
  }
  // The client point of a cell boundary: row (0-based) and column.
  CPoint Cell(int row, int column) {
    return CPoint(view().GetLeftOfText() + column * view().m_nCharWidth, row * view().m_nLineHeight + 1);
  }
  static LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }
  void Down(CPoint p, UINT flags = MK_LBUTTON) { ctrl_->SendMessage(WM_LBUTTONDOWN, flags, At(p)); }
  void Move(CPoint p) { ctrl_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(p)); }
  void Up(CPoint p) { ctrl_->SendMessage(WM_LBUTTONUP, 0, At(p)); }
  std::string Selected() {
    CString text;
    view().GetSelectedTextString(text, nullptr);
    return std::string(text);
  }
  // Drags end with a drop at a client point of this window.
  void DropAt(CPoint p, DWORD keys = 0, BOOL* columnFlag = nullptr) {
    POINT screen{p.x, p.y};
    ctrl_->ClientToScreen(&screen);
    HWND hwnd = ctrl_->GetSafeHwnd();
    zsh::SetDragDropHook([=](IDataObject*, DWORD) {
      if (columnFlag != nullptr) *columnFlag = GetColumnDragFlag();
      zsh::DragPlan plan;
      plan.steps = {zsh::DragStep{hwnd, screen, MK_LBUTTON | keys}};
      plan.dropKeyState = keys;
      return plan;
    });
  }
};

TEST_F(MouseTest, AClickLeavesNoSelectionAndADragSelects) {
  Load("alpha beta\r\ngamma");
  Down(Cell(0, 2));
  Up(Cell(0, 2));
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_EQ(view().m_nCaretCol, 2);
  Down(Cell(0, 1));
  Move(Cell(1, 3));
  Up(Cell(1, 3));
  EXPECT_EQ(Selected(), "lpha beta\r\ngam");
  // Shift+click extends it without capturing the mouse.
  Down(Cell(1, 5), MK_LBUTTON | MK_SHIFT);
  EXPECT_FALSE(view().m_bCapture);
  EXPECT_EQ(Selected(), "lpha beta\r\ngamma");
}

// A click on a row of a file as read puts the caret on that row's line
// and typing goes there, however the lines were made (records made when
// first looked at, all at once, or each through the text-to-line
// conversion); so again after the file is read anew under the open window
// (as a reload from disk does: read, top line, caret line kept).
TEST_F(MouseTest, AClickOnARowOfAFileAsReadPutsTheCaretOnItsLine) {
  std::string text;
  for (int i = 1; i <= 6000; ++i) text += "line " + std::to_string(i) + "\r\n";
  sandbox().writeFile("read.c", text);
  const std::string path = sandbox().native("read.c");
  const struct {
    const char* what;
    scribe_fileio::LoadPaths paths;
  } cases[] = {
      {"records on first touch", {false, true}}, {"records at once", {false, false}}, {"general path", {true, false}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first read" : "read anew under the window");
      ASSERT_EQ(scribe_fileio::ReadFileBy(edit(), path.c_str(), c.paths), 0);
      if (round == 0) {
        ctrl_->MoveWindow(0, 0, 400, 10 * view().m_nLineHeight);
        view().ResetView();
      }
      // Near the top, then far down where the lines were not looked at
      // yet (the top line closes a run of 512 records).
      for (const int top : {1, 4096}) {
        view().SetTopLine(top, FALSE, FALSE);
        for (const int row : {0, 3, 7}) {
          const int line = top + row;
          SCOPED_TRACE(testing::Message() << "line " << line);
          Down(Cell(row, 2));
          Up(Cell(row, 2));
          EXPECT_EQ(view().m_nCaretLine, line);
          EXPECT_EQ(view().m_pCaretLine, edit().GetLine(line));
          EXPECT_EQ(LineText(line), "line " + std::to_string(line));
        }
      }
      Down(Cell(5, 4));
      Up(Cell(5, 4));
      Type("+");
      EXPECT_EQ(LineText(4101), "line+ 4101");
      EXPECT_EQ(view().m_pCaretLine, edit().GetLine(4101));
    }
  }
}

TEST_F(MouseTest, AMarginClickSelectsTheLine) {
  Load("one\r\ntwo\r\nthree");
  ASSERT_TRUE(view().SetMarginScale(1, FALSE));
  edit().m_showMargin = TRUE;
  view().SetMarginScale(2, FALSE);
  ASSERT_GT(view().m_nGutterWidth, 0);
  const CPoint margin(1, view().m_nLineHeight + 1);
  Down(margin);
  Up(margin);
  EXPECT_EQ(Selected(), "two\r\n");
}

TEST_F(MouseTest, AltDragMakesABoxUntilTheSelectionIsCleared) {
  Load("abcdef\r\nghijkl\r\nmnopqr");
  zui::SetKeyState(VK_MENU, true);
  Down(Cell(0, 1));
  zui::SetKeyState(VK_MENU, false);
  Move(Cell(2, 3));
  Up(Cell(2, 3));
  EXPECT_EQ(view().m_nSelMode, 2);
  EXPECT_EQ(Selected(), "bc\r\nhi\r\nno");
}

TEST_F(MouseTest, TheButtonHeldBelowTheWindowScrollsALinePerTick) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "line" + std::to_string(i) + "\r\n";
  Load(text, 5);
  Down(Cell(4, 2));
  ASSERT_TRUE(view().m_bAutoScrollTimer);
  POINT below{Cell(4, 2).x, view().m_rcText.bottom + 20};
  ctrl_->ClientToScreen(&below);
  SetCursorPos(below.x, below.y);
  ctrl_->SendMessage(WM_TIMER, kSecAutoScrollTimer, 0);  // the first tick is skipped
  EXPECT_EQ(view().m_nCaretLine, 5);
  for (int line : {6, 7, 8}) {
    ctrl_->SendMessage(WM_TIMER, kSecAutoScrollTimer, 0);
    EXPECT_EQ(view().m_nCaretLine, line);
  }
  EXPECT_GT(view().m_nTopLine, 1);
  Up(Cell(4, 2));
  EXPECT_FALSE(view().m_bAutoScrollTimer);
  EXPECT_EQ(view().m_pSelStartLine, edit().GetLine(5));
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(8));
}

TEST_F(MouseTest, DoubleClickPastTheEndSelectsTheLastWord) {
  Load("one two  ");
  Load("one two");
  Down(Cell(0, 12));
  Up(Cell(0, 12));
  ctrl_->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(Cell(0, 12)));
  EXPECT_EQ(Selected(), "two");
}

TEST_F(MouseTest, DraggingTheSelectionMovesItWithOneUndoStep) {
  Load("alpha beta gamma");
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 6}, FALSE);
  BOOL column = TRUE;
  DropAt(Cell(0, 11), 0, &column);
  Down(Cell(0, 2));
  EXPECT_FALSE(column);
  EXPECT_EQ(LineText(1), "beta alpha gamma");
  EXPECT_EQ(view().m_nCaretCol, 5);
  EXPECT_TRUE(GetDragState()->m_pSourceView == nullptr);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(LineText(1), "alpha beta gamma");
}

TEST_F(MouseTest, ACopyDropKeepsTheSourceAndADropOntoTheSelectionDoesNothing) {
  Load("alpha beta gamma");
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 6}, FALSE);
  DropAt(Cell(0, 16), MK_CONTROL);
  Down(Cell(0, 1));
  EXPECT_EQ(LineText(1), "alpha beta gammaalpha ");
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 6}, FALSE);
  EXPECT_FALSE(view().OnDrop(nullptr, DROPEFFECT_MOVE, Cell(0, 3)));
  EXPECT_TRUE(view().OnDrop(nullptr, DROPEFFECT_LINK, Cell(0, 9)));
  EXPECT_EQ(LineText(1), "alpha beta gammaalpha ");
}

TEST_F(MouseTest, AStreamMovedRightOnItsEndLineLandsOnTheJoinedLine) {
  Load("a1\r\na2\r\na3\r\na4\r\nb5xyz");
  // From line 2 column 1 to line 5 column 2; dropped before "z".
  view().SelectPositions(TextPos{edit().GetLine(2), 1}, TextPos{edit().GetLine(5), 2}, FALSE);
  DropAt(Cell(4, 4));
  Down(Cell(3, 1));
  EXPECT_EQ(LineText(2), "axy2");
  EXPECT_EQ(LineText(5), "b5z");
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 3);
}

TEST_F(MouseTest, ABoxMovedRightInItsOwnLinesLandsWhereItsTextWas) {
  Load("ab12cd\r\nef34gh\r\nijklmn");
  view().SelectPositions(TextPos{edit().GetLine(1), 2}, TextPos{edit().GetLine(2), 4}, TRUE);
  BOOL column = FALSE;
  DropAt(Cell(0, 5), 0, &column);  // on "d", right of the box
  Down(Cell(1, 3));
  EXPECT_TRUE(column);  // byte 1 of the shared flags marks a box drag
  EXPECT_EQ(LineText(1), "abc12d");
  EXPECT_EQ(LineText(2), "efg34h");
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 3);
  // Left of the box the drop point stays.
  Load("ab12cd\r\nef34gh");
  view().SelectPositions(TextPos{edit().GetLine(1), 2}, TextPos{edit().GetLine(2), 4}, TRUE);
  DropAt(Cell(1, 1));
  Down(Cell(0, 3));
  EXPECT_EQ(LineText(1), "abcd");
  EXPECT_EQ(LineText(2), "e12fgh");
  EXPECT_EQ(LineText(3), " 34");
}

TEST_F(MouseTest, DraggingIsOffWithoutTheSwitch) {
  Load("alpha beta");
  view().m_bDragDrop = FALSE;
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 5}, FALSE);
  Down(Cell(0, 2));  // no drag: the selection goes and the caret follows
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_EQ(view().m_nCaretCol, 2);
  EXPECT_EQ(LineText(1), "alpha beta");
}

TEST_F(MouseTest, CursorsOfMarginSelectionAndText) {
  Load("alpha beta");
  edit().m_showMargin = TRUE;
  view().SetMarginScale(2, FALSE);
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 5}, FALSE);
  HCURSOR margin = LoadCursorA(ScribeResourceModule(), MAKEINTRESOURCEA(kSecMarginCursor));
  ASSERT_TRUE(margin);
  HCURSOR arrow = LoadCursorA(HINSTANCE(), IDC_ARROW);
  struct Case {
    CPoint point;
    HCURSOR cursor;
  };
  for (const Case& c : {Case{CPoint(1, 1), margin}, Case{Cell(0, 2), arrow}}) {
    POINT screen{c.point.x, c.point.y};
    ctrl_->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    SetCursor(HCURSOR());
    EXPECT_FALSE(ctrl_->SendMessage(WM_SETCURSOR, static_cast<WPARAM>(static_cast<std::uint32_t>(ctrl_->GetSafeHwnd())),
                                    MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), c.cursor);
  }
}

TEST_F(MouseTest, ScrollCodesDuringADrag) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line\r\n";
  Load(text, 5);
  struct Case {
    UINT codes;
    BOOL can;
  };
  // Low byte horizontal, high byte vertical: 0 line up/left, 1 down/right.
  for (const Case& c :
       {Case{0xFF00u, FALSE}, Case{0x01FFu, TRUE}, Case{0x00FFu, FALSE}, Case{0xFF01u, TRUE}, Case{0xFFFFu, FALSE}})
    EXPECT_EQ(view().OnScroll(c.codes, 0, FALSE), c.can) << std::hex << c.codes;
  EXPECT_TRUE(view().OnScroll(0x01FFu, 0, TRUE));
  EXPECT_EQ(view().m_nTopLine, 2);
  EXPECT_TRUE(view().OnScroll(0x00FFu, 0, FALSE));
}

}  // namespace
