// The output pane: the jump command and F1 on the kinds of lines, a pane
// that cannot be typed into, copying the caret line, recolouring, and the
// oldest lines making room past the text limit.
#include <algorithm>
#include <string>

#include "logpane_fixture.h"
#include "shell/clipboard.h"
#include "ui/zui.h"
#include "win/globalmem.h"

namespace logpanetest {
namespace {

using logpane::NOTIFY_OUTPUT_CHANGED;
using logpane::NOTIFY_OUTPUT_HELP;
using logpane::NOTIFY_OUTPUT_JUMP;
using logpane::NOTIFY_OUTPUT_OWNER_JUMP;

class PaneTest : public LogPaneTest {
 protected:
  // The base SetUp has to run first, because AddTab needs the service and tab window it prepares.
  void SetUp() override {
    LogPaneTest::SetUp();
    ASSERT_EQ(AddTab("Build"), S_OK);
    pane = Pane("Build");
  }
  void Caret(int line) { pane->GoToLine(line, 0, FALSE); }
  logpane::SECEditCtrlCustom* pane = nullptr;
};

// The owner is found without regard to case: the second message names compilerunner, yet the jump
// carries the spelling registered first, CompileRunner. The jump goes to that module through the
// frame, so the host's list stays empty.
TEST_F(PaneTest, DoubleClickOnAMessageLineGoesToItsOwnerAlone) {
  Message("Build", 0x40080201, "bad", "CompileRunner");
  Message("Build", 0x40080202, "worse", "compilerunner");  // the module index is reused
  Caret(2);
  // Adding the tab and its lines may already have notified the host, so the list is emptied just
  // before the action under test.
  host_->sent.clear();
  pane->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_TRUE(host_->sent.empty());
  ASSERT_EQ(frame_->named.size(), 1u);
  EXPECT_EQ(frame_->named[0].id, NOTIFY_OUTPUT_OWNER_JUMP);
  EXPECT_EQ(frame_->named[0].module, "CompileRunner");
  EXPECT_EQ(frame_->named[0].line, 2);
  EXPECT_EQ(Marked("Build"), 2);
}

// A line tagged with a file is announced to the host with its line number as the value, and it
// becomes the marked line. An untagged line reaches neither the host nor an owner.
TEST_F(PaneTest, JumpCommandOnFileLinesAndUntaggedLines) {
  Line("Build", "C:\\w\\a.c", 4, 16, "a.c 4: bad");
  Line("Build", "", 0, 0, "plain");
  Caret(1);
  host_->sent.clear();
  pane->SendMessage(WM_COMMAND, logpane::ID_OUTPUT_JUMP, 0);
  ASSERT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_JUMP});
  EXPECT_EQ(host_->sent[0].value, 1);
  EXPECT_EQ(Marked("Build"), 1);
  Caret(2);
  host_->sent.clear();
  pane->SendMessage(WM_COMMAND, logpane::ID_OUTPUT_JUMP, 0);
  EXPECT_TRUE(host_->sent.empty());
  EXPECT_TRUE(frame_->named.empty());
}

TEST_F(PaneTest, JumpOnAnEmptyPaneBeeps) {
  const auto beeps = zui::BeepCount();
  pane->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(zui::BeepCount(), beeps + 1);
  EXPECT_TRUE(host_->sent.empty());
}

// F1 splits the same way as a jump: a file line asks the host for help, a coded message asks the
// module that wrote it.
TEST_F(PaneTest, HelpGoesToTheSourceEditorOrTheOwner) {
  Line("Build", "a.c", 4, 16, "a.c 4: bad");
  Message("Build", 0x40080201, "bad", "CompileRunner");
  Caret(1);
  host_->sent.clear();
  pane->SendMessage(WM_HELP, 0, 0);
  ASSERT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_HELP});
  EXPECT_EQ(host_->sent[0].value, 1);
  Caret(2);
  pane->SendMessage(WM_HELP, 0, 0);
  ASSERT_EQ(frame_->named.size(), 1u);
  EXPECT_EQ(frame_->named[0].id, NOTIFY_OUTPUT_HELP);
  EXPECT_EQ(frame_->named[0].module, "CompileRunner");
}

TEST_F(PaneTest, TheSharedScrollBarScrollsTheSelectedPane) {
  for (int i = 0; i < 60; ++i) Line("Build", "", 0, 0, "line " + std::to_string(i));
  // Ten lines of height for sixty lines of text leave room to scroll; in a pane that showed
  // everything the top line could not move.
  pane->MoveWindow(0, 0, 400, 10 * pane->m_nLineHeight);
  pane->GoToLine(1, 0, FALSE);
  CScrollBar* bar = tabs_->GetScrollBarCtrl(SB_VERT);
  tabs_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), static_cast<LPARAM>(bar->GetSafeHwnd().v));
  tabs_->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), static_cast<LPARAM>(bar->GetSafeHwnd().v));
  EXPECT_EQ(pane->m_nTopLine, 3);
  EXPECT_EQ(bar->GetScrollPos(), 2);
  int low = 0, high = 0;
  bar->GetScrollRange(&low, &high);
  EXPECT_EQ(high, Count("Build"));
}

// Keys arrive both as WM_KEYDOWN and as WM_CHAR, and either could edit the text, so both forms are
// sent as well as the edit commands.
TEST_F(PaneTest, TypingPastingAndBackspaceChangeNothing) {
  Line("Build", "", 0, 0, "text");
  Caret(1);
  pane->SendMessage(WM_CHAR, 'x', 0);
  pane->SendMessage(WM_KEYDOWN, VK_BACK, 0);
  pane->SendMessage(WM_CHAR, VK_BACK, 0);
  pane->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  pane->SendMessage(WM_CHAR, '\r', 0);
  for (UINT id : {UINT(ID_EDIT_PASTE), UINT(ID_EDIT_CUT), UINT(ID_EDIT_CLEAR), UINT(ID_SEC_LINE_CUT)})
    pane->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(Text("Build", 1), "text");
  EXPECT_EQ(Count("Build"), 2);
}

TEST_F(PaneTest, CopyWithoutASelectionTakesTheCaretLine) {
  Line("Build", "", 0, 0, "first line");
  Line("Build", "", 0, 0, "second line");
  Caret(2);
  pane->SendMessage(WM_COMMAND, ID_EDIT_COPY, 0);
  ASSERT_TRUE(OpenClipboard(HWND()));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(data != nullptr);
  // The text is copied into a string while the block is locked, because EmptyClipboard frees the
  // clipboard's memory.
  std::string text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(data)));
  GlobalUnlock(static_cast<HGLOBAL>(data));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(text, "second line");
}

TEST_F(PaneTest, DraggingTheMouseSelectsText) {
  Line("Build", "", 0, 0, "first line");
  Line("Build", "", 0, 0, "second line");
  pane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 2));
  EXPECT_EQ(GetFocus(), pane->GetSafeHwnd());
  // The point lies far below the two lines, so the drag leaves the first line and the selection
  // has to end on another.
  pane->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 1000));
  pane->SendMessage(WM_TIMER, kSecAutoScrollTimer, 0);  // the drag-scroll timer reaches the engine
  pane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(400, 1000));
  TextPos start{}, end{};
  BOOL block = TRUE;
  ASSERT_TRUE(pane->GetSelection(&start, &end, &block));
  EXPECT_FALSE(block);
  EXPECT_NE(start.line, end.line);
}

TEST_F(PaneTest, ARightClickPlacesTheCaretByTheEnginesHitTest) {
  Line("Build", "", 0, 0, "0123456789");
  Line("Build", "", 0, 0, "ab");
  pane->MoveWindow(0, 0, 400, 10 * pane->m_nLineHeight);
  // The hook answers 0, no command chosen, in place of a real popup menu, which would wait for a
  // user.
  zui::SetTrackPopupMenuHook([](HMENU, UINT, int, int, HWND) -> UINT { return 0; });
  // Text starts to the right of the gutter and of any line number shift. A negative shift counts
  // as 0, so the click columns are measured from the first character.
  const int left = pane->m_nGutterWidth + std::max<LONG>(0, pane->GetEdit()->m_lineNumberShift);
  struct Case {
    int column;  // display column clicked
    int line;
    int caretColumn;
  };
  // Past a line's end the engine answers column -10: two characters before the
  // end, or the start of a line shorter than three characters.
  for (const Case& c : {Case{3, 1, 3}, Case{30, 1, 8}, Case{30, 2, 0}, Case{1, 2, 1}}) {
    CPoint point(left + c.column * pane->m_nCharWidth, (c.line - 1) * pane->m_nLineHeight + 1);
    pane->ClientToScreen(&point);
    pane->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(point.x, point.y));
    EXPECT_EQ(pane->CaretLine(), c.line) << c.column << "," << c.line;
    EXPECT_EQ(pane->m_nCaretCol, c.caretColumn) << c.column << "," << c.line;
  }
  zui::SetTrackPopupMenuHook(nullptr);
}

// Unlike BeginOutput without keeping, the clear command leaves the marked number at 1 although
// only the empty last line remains.
TEST_F(PaneTest, ClearCommandEmptiesThePaneAndKeepsTheMarkedNumber) {
  Line("Build", "a.c", 1, 16, "a");
  BSTR tab = B("Build");
  service_->SetMarkedLine(tab, 1);
  SysFreeString(tab);
  host_->sent.clear();
  pane->SendMessage(WM_COMMAND, logpane::ID_OUTPUT_CLEAR, 0);
  EXPECT_EQ(Count("Build"), 1);
  EXPECT_EQ(pane->m_textCounter, 0u);
  EXPECT_EQ(Marked("Build"), 1);
  EXPECT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_CHANGED});
}

TEST_F(PaneTest, ApplyingColoursRecoloursExistingErrorLines) {
  Line("Build", "a.c", 1, 16, "error");
  Line("Build", "a.c", 2, 17, "warning");
  logpane::OutputSettings saved = logpane::OutputWindow::Get().settings;
  logpane::OutputWindow::Get().settings.items[3].text = RGB(1, 2, 3);
  pane->ApplyFontAndColors();
  // The settings are shared by the whole process, so they are put back before the checks, and a
  // failing check cannot leave them changed.
  logpane::OutputWindow::Get().settings = saved;
  EXPECT_EQ(HighlightText(pane, pane->Line(1)), RGB(1, 2, 3));
  EXPECT_EQ(HighlightText(pane, pane->Line(2)), RGB(0, 0, 128));
}

TEST_F(PaneTest, PastTheLimitTheOldestLinesMakeRoom) {
  const std::string chunk(512, 'x');
  pane->m_textLimit = 64 * 1024;
  Line("Build", "a.c", 1, 16, "oldest error");
  BSTR tab = B("Build");
  service_->SetMarkedLine(tab, 1);
  // 65536 / 512 + 2 = 130 lines of 512 characters make 66560, just over the limit, so dropping
  // must happen at least once.
  const int lines = static_cast<int>(pane->m_textLimit / chunk.size()) + 2;
  ASSERT_EQ(AddTab("Other"), S_OK);  // a hidden pane is not painted per line
  host_->sent.clear();
  for (int i = 0; i < lines; ++i) Line("Build", "", 0, 0, chunk);
  Line("Build", "b.c", 2, 16, "newest error");
  SysFreeString(tab);
  EXPECT_LT(pane->m_textCounter, pane->m_textLimit);
  // Dropping has to stop in time: more than a quarter of the limit must survive, so that recent
  // output stays readable.
  EXPECT_GT(pane->m_textCounter, pane->m_textLimit / 4);
  // One notice line takes the place of the dropped text, and the first kept line after it is a
  // whole chunk, not a cut one.
  EXPECT_EQ(Text("Build", 1), "(earlier output was dropped)");
  EXPECT_EQ(Text("Build", 2), chunk);
  EXPECT_EQ(Text("Build", Count("Build") - 1), "newest error");
  EXPECT_EQ(Marked("Build"), 0);  // the marked line went with the dropped ones
  // The host hears of one change for the drop, not one for each line removed.
  EXPECT_EQ(host_->Ids(), std::vector<LONG>{NOTIFY_OUTPUT_CHANGED});
  // The jump lines are still right.
  BSTR name = B("Build");
  service_->ActivateTab(name);
  SysFreeString(name);
  // With the mark gone the search starts afresh, and the newest error is the one jumpable line
  // left. It stands last but one, before the engine's empty last line.
  EXPECT_EQ(service_->GoToNextMessage(), S_OK);
  EXPECT_EQ(Marked(""), Count("Build") - 1);
}

}  // namespace
}  // namespace logpanetest
