// The edit window's state after construction and reset, its key table and
// key pre-filter, and the command-update rules.
#include <gtest/gtest.h>

#include "engine/strings.h"
#include "mfc/resids.h"
#include "ui/menu.h"
#include "testkit/ui.h"
#include "view_support.h"

namespace scribe_test {
BEGIN_MESSAGE_MAP(RecordingEditCtrl, SECEditCtrl)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()
}  // namespace scribe_test

namespace {

using scribe_test::EditViewTest;

// A command-update object that remembers what the handler set.
class ProbeCmdUI : public CCmdUI {
 public:
  ProbeCmdUI() { m_nID = 0; }
  void Enable(BOOL on = TRUE) override { enabled = on; }
  void SetText(LPCSTR text) override { this->text = text; }
  BOOL enabled = -1;
  std::string text = "(unset)";
};

TEST(EditViewConstruction, FieldsStartAsDocumented) {
  SECEditCtrl ctrl;
  EXPECT_EQ(ctrl.m_nTopLine, 1);
  EXPECT_EQ(ctrl.m_nLineHeight, 15);
  EXPECT_EQ(ctrl.m_bRedraw, TRUE);
  EXPECT_EQ(ctrl.m_nTypingState, -1);
  EXPECT_EQ(ctrl.m_nRightMarginCol, 80);
  EXPECT_EQ(ctrl.m_nRightMarginWidth, 1);
  EXPECT_EQ(ctrl.m_crRightMargin, RGB(192, 192, 192));
  EXPECT_EQ(ctrl.m_bDragDrop, TRUE);
  EXPECT_FALSE(ctrl.m_hAccel);
  EXPECT_NE(ctrl.m_hIMC, nullptr);
  ASSERT_EQ(ctrl.m_menuTexts.GetSize(), 6);
  EXPECT_STREQ(ctrl.m_menuTexts[0], "&Undo");
  EXPECT_STREQ(ctrl.m_menuTexts[5], "Toggle &Bookmark");
  EXPECT_EQ(ctrl.m_pTopLine, nullptr);
  EXPECT_EQ(ctrl.m_nLineCount, 0);
}

TEST(EditViewConstruction, AViewWithoutBufferAnswersWithoutTouchingMemory) {
  SECEditCtrl ctrl;  // no window: the view form below has no buffer at all
  class NoBufferView : public SECEditView {};
  NoBufferView* v = new NoBufferView;
  EXPECT_EQ(v->GetEdit(), nullptr);
  EXPECT_EQ(v->CaretDown(TRUE), static_cast<int>(IDS_SEC_NO_TEXT));
  EXPECT_EQ(v->ScrollLineDown(TRUE), static_cast<int>(IDS_SEC_END_OF_FILE));
  EXPECT_EQ(v->PointToCaret(10, 10), static_cast<int>(IDS_SEC_NO_TEXT));
  EXPECT_EQ(v->DeleteSelection(TRUE, TRUE), static_cast<int>(IDS_SEC_NO_TEXT));
  v->ResetView();
  v->OnToggleBookmark();
  EXPECT_EQ(v->m_pCaretLine, nullptr);
  delete v;
}

TEST_F(EditViewTest, ResetPutsCaretAndTopOnLineOneWithoutSelection) {
  Load("one\r\ntwo\r\nthree");
  view().m_nSelMode = 2;
  view().m_bSelection = TRUE;
  view().m_nLeftCol = 7;
  view().m_nStickySelect = 1;
  view().ResetView();
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 0);
  EXPECT_EQ(view().m_nTopLine, 1);
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(1));
  EXPECT_EQ(view().m_pCaretLine, edit().GetLine(1));
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_EQ(view().m_nSelMode, 1);
  EXPECT_EQ(view().m_nLeftCol, 0);
  EXPECT_EQ(view().m_nStickySelect, 0);
  EXPECT_TRUE(view().m_hAccel);
  EXPECT_TRUE(view().m_brush.GetSafeHandle());
  int lo = -1;
  int hi = -1;
  view().GetScrollRangeEx(SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  for (int i = 0; i <= kMaxLineColumns; i += 4096) EXPECT_EQ(view().m_charDx[i], view().m_nCharWidth);
}

TEST_F(EditViewTest, ResetRecountsTheBookmarks) {
  Load("a\r\nb\r\nc");
  edit().GetLine(1)->m_flags |= LINE_BOOKMARK;
  edit().GetLine(3)->m_flags |= LINE_BOOKMARK | LINE_BOOKMARK2;
  edit().m_bookmarkCount = 99;
  view().ResetView();
  EXPECT_EQ(edit().m_bookmarkCount, 2);
  EXPECT_EQ(edit().m_bookmarkCount2, 1);
}

// The window keeps one key table: a reset gives back the one it loaded
// before, and the window's end gives back the last.
TEST_F(EditViewTest, TheKeyTableOfAResetReplacesTheOldOneAndGoesWithTheWindow) {
  Load("x");
  const HACCEL first = view().m_hAccel;
  view().ResetView();
  const HACCEL second = view().m_hAccel;
  EXPECT_EQ(0, CopyAcceleratorTableA(first, nullptr, 0)) << "the table loaded before stayed";
  EXPECT_EQ(54, CopyAcceleratorTableA(second, nullptr, 0));
  ctrl_->DestroyWindow();
  ctrl_.reset();
  EXPECT_EQ(0, CopyAcceleratorTableA(second, nullptr, 0)) << "the window's table stayed";
}

TEST_F(EditViewTest, KeyTableMapsTheDocumentedKeys) {
  Load("x");
  const int n = CopyAcceleratorTableA(view().m_hAccel, nullptr, 0);
  ASSERT_EQ(n, 54);
  std::vector<ACCEL> table(static_cast<size_t>(n));
  CopyAcceleratorTableA(view().m_hAccel, table.data(), n);
  auto command = [&](BYTE virt, WORD key) -> int {
    for (const ACCEL& a : table)
      if (a.key == key && (a.fVirt & (FVIRTKEY | FCONTROL | FSHIFT | FALT)) == virt) return a.cmd;
    return -1;
  };
  struct Row {
    BYTE virt;
    WORD key;
    int cmd;
  };
  const Row rows[] = {
      {FVIRTKEY | FCONTROL, 'E', 45035},
      {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
      {FVIRTKEY | FCONTROL | FSHIFT, VK_END, 45100},
      {FVIRTKEY, VK_INSERT, 59140},
      {FVIRTKEY | FCONTROL | FSHIFT, 0xDD, 45036},
      {0, 0x1D, 45035},
      {FVIRTKEY | FCONTROL, VK_DOWN, 45102},
      {FVIRTKEY | FSHIFT, VK_TAB, 45025},
      {FVIRTKEY | FCONTROL | FSHIFT, 'Z', ID_EDIT_REDO},
  };
  for (const Row& r : rows) EXPECT_EQ(command(r.virt, r.key), r.cmd) << std::hex << r.key;
}

TEST_F(EditViewTest, AMatchingKeyIsACommandBeforeAnyKeyDownHandler) {
  Load("abc");
  ctrl_->commands.clear();
  Key('E', {VK_CONTROL});
  EXPECT_EQ(ctrl_->commands, std::vector<UINT>{45035});
  EXPECT_TRUE(ctrl_->keyDowns.empty());
  Key(VK_INSERT);
  EXPECT_FALSE(edit().GetInsertMode());
  Key('Q');  // no entry: the normal way
  EXPECT_EQ(ctrl_->keyDowns, std::vector<UINT>{'Q'});
}

TEST_F(EditViewTest, BeforeResetKeysGoTheNormalWay) {
  scribe_test::RecordingEditCtrl* probe = ctrl_.get();
  probe->m_hAccel = HACCEL();
  probe->commands.clear();
  Key('E', {VK_CONTROL});
  EXPECT_TRUE(probe->commands.empty());
  EXPECT_EQ(probe->keyDowns, std::vector<UINT>{'E'});
}

TEST_F(EditViewTest, OverwriteIndicatorReadsOvrOnlyInOverwriteMode) {
  Load("abc");
  ProbeCmdUI ui;
  edit().SetInsertMode(TRUE);
  view().OnUpdateInsertIndicator(&ui);
  EXPECT_EQ(ui.text, "");
  Command(ID_INDICATOR_OVR);
  view().OnUpdateInsertIndicator(&ui);
  EXPECT_EQ(ui.text, "OVR");
}

TEST_F(EditViewTest, UpdateRulesFollowSelectionUndoClipboardAndMarks) {
  Load("abc\r\ndef");
  ProbeCmdUI copy, cut, paste, undo, redo, nav, clear;
  view().OnUpdateEditCopy(&copy);
  EXPECT_FALSE(copy.enabled);
  view().m_bSelection = TRUE;
  view().OnUpdateEditCopy(&copy);
  EXPECT_TRUE(copy.enabled);
  view().m_bCapture = TRUE;  // during a mouse drag the state at mouse-down counts
  view().m_bSelAtMouseDown = FALSE;
  view().OnUpdateEditCopy(&copy);
  EXPECT_FALSE(copy.enabled);
  view().m_bCapture = FALSE;
  edit().SetReadOnly(TRUE);
  view().OnUpdateEditCut(&cut);
  EXPECT_FALSE(cut.enabled);
  SetClipboardText("x");
  view().OnUpdateEditPaste(&paste);
  EXPECT_FALSE(paste.enabled);
  edit().SetReadOnly(FALSE);
  view().OnUpdateEditPaste(&paste);
  EXPECT_TRUE(paste.enabled);
  // Another window holding the clipboard open disables Paste.
  ASSERT_TRUE(OpenClipboard(parent_->GetSafeHwnd()));
  view().OnUpdateEditPaste(&paste);
  EXPECT_FALSE(paste.enabled);
  CloseClipboard();
  view().OnUpdateEditUndo(&undo);
  EXPECT_FALSE(undo.enabled);
  view().m_bSelection = FALSE;
  Type("z");
  view().OnUpdateEditUndo(&undo);
  EXPECT_TRUE(undo.enabled);
  view().OnUpdateEditRedo(&redo);
  EXPECT_FALSE(redo.enabled);
  Command(ID_EDIT_UNDO);
  view().OnUpdateEditRedo(&redo);
  EXPECT_TRUE(redo.enabled);
  view().OnUpdateBookmarkNav(&nav);
  EXPECT_FALSE(nav.enabled);
  edit().GetLine(2)->m_flags |= LINE_BOOKMARK2;
  view().OnUpdateBookmarkNav(&nav);
  EXPECT_TRUE(nav.enabled);
  view().OnUpdateClearBookmarks(&clear);
  EXPECT_FALSE(clear.enabled);
}

TEST_F(EditViewTest, UndoAndRedoPlaceTheCaretAfterTheCharacter) {
  Load("abc");
  EXPECT_FALSE(view().OnEditUndo());  // nothing to undo
  view().m_nCaretCol = 3;
  Type("x");
  EXPECT_EQ(LineText(1), "abcx");
  edit().m_undoState.savedPosition = 0;
  edit().SetModified(TRUE);
  EXPECT_TRUE(view().OnEditUndo());
  EXPECT_EQ(LineText(1), "abc");
  EXPECT_EQ(view().m_nCaretCol, 3);
  EXPECT_FALSE(edit().IsModified());  // back at the saved position
  EXPECT_TRUE(view().OnEditRedo());
  EXPECT_EQ(LineText(1), "abcx");
  EXPECT_EQ(view().m_nCaretCol, 4);
  EXPECT_FALSE(view().OnEditRedo());
}

TEST_F(EditViewTest, MessageBoxesShowTheEngineTextOnlyWhenAsked) {
  Load("x");
  EXPECT_EQ(view().MessageBoxText(IDS_SEC_END_OF_FILE, FALSE), IDS_SEC_END_OF_FILE);
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(view().MessageBoxNumber(IDS_SEC_NOT_FOUND, reinterpret_cast<INT_PTR>("abc"), TRUE), IDS_SEC_NOT_FOUND);
  const std::vector<zui::MessageBoxRecord> shown = zui::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The string 'abc' was not found.");
  // A long text is cut to the message buffer.
  zt::AnswerMessageBoxes({IDOK});
  const std::string longText(1000, 'q');
  view().MessageBoxNumber(IDS_SEC_NOT_FOUND, reinterpret_cast<INT_PTR>(longText.c_str()), TRUE);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text.size(), 387u);
}

TEST_F(EditViewTest, ContextMenuItemsAreAddedAndRemovedById) {
  EXPECT_TRUE(view().AddContextMenuItem(0, "One", 1001));
  EXPECT_TRUE(view().AddContextMenuItem(0, "Two", 1002));
  EXPECT_TRUE(view().RemoveContextMenuItem(1001));
  EXPECT_TRUE(view().RemoveContextMenuItem(4242));
  ASSERT_EQ(view().m_menuItems.GetSize(), 1);
  EXPECT_EQ(static_cast<SECContextMenuItem*>(view().m_menuItems[0])->m_nID, 1002u);
}

TEST_F(EditViewTest, AResetWhileTheWindowHasTheFocusKeepsItsCaret) {
  ctrl_->SetFocus();
  ASSERT_TRUE(view().m_bCaretCreated);
  Load("x = f(a);\r\n");
  EXPECT_TRUE(view().m_bCaretCreated);
  // So the bracket at the caret is highlighted at once.
  edit().m_braceHighlight = TRUE;
  view().m_nCaretCol = 5;
  view().UpdateBraceMatch();
  EXPECT_EQ(edit().m_braceOffset, 5);
  EXPECT_EQ(edit().m_matchOffset, 7);
  // Without the focus there is no caret after a reset.
  parent_->SetFocus();
  view().ResetView();
  EXPECT_FALSE(view().m_bCaretCreated);
}

TEST_F(EditViewTest, ControlAnswersDialogCodesFocusAndEscape) {
  EXPECT_EQ(ctrl_->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
  zt::MessageRecorder recorder;
  recorder.attach(parent_->GetSafeHwnd());
  ctrl_->SetFocus();
  EXPECT_TRUE(view().m_bCaretCreated);
  EXPECT_EQ(edit().m_pActiveView, ctrl_.get());
  parent_->SetFocus();
  EXPECT_FALSE(view().m_bCaretCreated);
  std::vector<UINT> codes;
  for (const zt::RecordedMessage& m : recorder.of(WM_COMMAND))
    if (LOWORD(m.wParam) == 100) codes.push_back(HIWORD(m.wParam));
  EXPECT_EQ(codes, (std::vector<UINT>{EN_SETFOCUS, EN_KILLFOCUS}));
  recorder.clear();
  Key(VK_ESCAPE);
  zt::PumpUntilIdle();
  ASSERT_EQ(recorder.count(WM_KEYDOWN), 1u);
  EXPECT_EQ(recorder.of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
}

TEST_F(EditViewTest, AControlTakesTheDialogItemsPlace) {
  CWnd item;
  ASSERT_TRUE(item.Create(nullptr, "item", WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), parent_.get(), 321));
  const HWND itemHwnd = item.GetSafeHwnd();
  SECEditCtrl placed;
  ASSERT_TRUE(placed.CreateFromDlgItem(321, parent_.get(), WS_EX_CLIENTEDGE));
  EXPECT_FALSE(::IsWindow(itemHwnd));
  EXPECT_EQ(placed.GetDlgCtrlID(), 321);
  CRect rc;
  placed.GetWindowRect(&rc);
  parent_->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(10, 20, 110, 70));
  EXPECT_TRUE(placed.GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(parent_->GetDlgItem(321), &placed);
  placed.DestroyWindow();
}

TEST_F(EditViewTest, FontFaceNameLongerThanTheFieldIsCutOnACharacterBoundary) {
  scribe_test::CodePageScope cp(932);
  // 30 single bytes then a double-byte character: the character would
  // end past 31 bytes and is left out whole.
  std::string face(30, 'F');
  face += "\x82\xA0";
  face += "tail";
  edit().m_fontName = face.c_str();
  LOGFONTA lf;
  std::memset(&lf, 0x7F, sizeof lf);
  view().MakeBufferFont(&lf, nullptr);
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(30, 'F'));
  edit().m_fontName = std::string(40, 'G').c_str();
  view().MakeBufferFont(&lf, nullptr);
  EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'G'));
  edit().m_fontName = "Courier New";
  edit().m_fontSize = 12;
  view().MakeBufferFont(&lf, nullptr);
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfPitchAndFamily, 0x31);
  EXPECT_EQ(lf.lfQuality, 1);
}

}  // namespace
