// Typing, the movement and selection commands, Tab and Back Tab, paste,
// insert-file, and the edits at the caret: insert, delete, cut, copy,
// line cut, new lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/editview.h"
#include "engine/search.h"
#include "engine/startup.h"
#include "engine/strings.h"
#include "mfc/file.h"
#include "shell/clipboard.h"
#include "ui/input.h"
#include "ui/window.h"
#include "win/filesys.h"
#include "win/globalmem.h"
#include "view_util.h"

namespace {

using scribe_view::UndoGroupScope;

// Either a CR or an LF alone counts as a break. The answer picks the insertion path: text without
// one stays on the caret's line, text with one goes to InsertBlock or InsertStream. The text must
// not be null.
bool TextHasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// GetAsyncKeyState reports the physical buttons, so when the user has swapped them the primary
// button is the physical right one.
bool PrimaryButtonDown() {
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // The high bit says the button is down at this moment; the other bits are ignored.
  return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

// The clipboard's text, copied; empty when there is none.  false when the
// clipboard could not be opened or holds no text.
bool ReadClipboardText(HWND owner, std::string& out) {
  // From here on each way out must call CloseClipboard, because no other program can open the
  // clipboard while this one holds it.
  if (!OpenClipboard(owner)) return false;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    CloseClipboard();
    return false;
  }
  HGLOBAL block = HGLOBAL(static_cast<std::uint32_t>(data));
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (p != nullptr) {
    const size_t size = GlobalSize(block);
    // The clipboard owns the block, so its text is copied before the unlock. The block may be
    // larger than the text or lack a terminator; strnlen stops at whichever comes first, the zero
    // byte or the block's end.
    out.assign(p, strnlen(p, size));
    GlobalUnlock(block);
  }
  CloseClipboard();
  // An empty text still counts as success; only a block that cannot be locked gives false here,
  // and out is then left as it was.
  return p != nullptr;
}

// The start of a paste at the caret: the clipboard's text, then the selection
// deleted in the paste's undo group, which lasts while group does.  0, or
// why nothing is pasted.
int StartPaste(SECEditCoreImpl& core, BOOL undo, std::string& text, std::optional<UndoGroupScope>& group) {
  SECEdit* edit = core.GetEdit();
  if (edit == nullptr || core.m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  // The clipboard is read before the group opens and before anything is deleted, so a paste that
  // has no text leaves the selection in place.
  if (!ReadClipboardText(core.EditWnd()->GetSafeHwnd(), text)) return IDS_SEC_CLIPBOARD_EMPTY;
  group.emplace(edit);
  // The result is not checked: with nothing selected, the usual case, DeleteSelection answers
  // IDS_SEC_NO_TEXT and the paste must still go on.
  core.DeleteSelection(FALSE, undo);
  return 0;
}

}  // namespace

// -------------------------------------------------------------- helpers

void SECEditCoreImpl::RepaintNow(BOOL erase) {
  CWnd* wnd = EditWnd();
  if (!wnd->GetSafeHwnd()) return;
  wnd->Invalidate(erase);
  wnd->UpdateWindow();
}

// For insertions that can add lines: everything below the caret may have shifted, so the lines are
// renumbered and the whole window is repainted, not just the caret's row.
void SECEditCoreImpl::RepaintAfterInsert() {
  RenumberView();
  EnsureCaretVisible();
  RepaintNow(FALSE);
  OnEditUpdate(this, 0, nullptr);
}

// With m_chroma on, a quote or a comment delimiter can change how the text after it is coloured,
// on later rows too, so repainting the caret's row is not enough. With it off, the row always
// suffices.
BOOL SECEditCoreImpl::RepaintsWholeWindow(char ch) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || !edit->m_chroma) return FALSE;
  if (ch == '"' || ch == '\'') return TRUE;
  return IsCommentDelimiterChar(edit, ch);
}

void SECEditCoreImpl::InvalidateCaretRow(BOOL whole) {
  CWnd* wnd = EditWnd();
  if (!wnd->GetSafeHwnd()) return;
  if (whole) {
    wnd->Invalidate(FALSE);
    return;
  }
  const int top = (m_nCaretLine - m_nTopLine) * m_nLineHeight;
  RECT row{m_rcText.left, top, m_rcText.right, top + m_nLineHeight};
  wnd->InvalidateRect(&row, FALSE);
}

// -------------------------------------------------------------- typing

void SECEditCoreImpl::HandleChar(UINT ch, UINT, UINT) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return;
  // Typing is ignored while the primary mouse button is held, so the text does not change during a
  // drag.
  if (PrimaryButtonDown()) return;
  if (edit->IsReadOnly()) return;
  if (ch == 13) {
    // The group holds both the cut and the new line, so one undo takes back the two together.
    UndoGroupScope group(edit);
    if (m_bSelection) OnEditCut();
    InsertNewLine(TRUE, TRUE);
    return;
  }
  if (ch == 27) {
    if (m_bSelection) ClearSelection(m_bRedraw);
    return;
  }
  // Control codes are dropped here; Tab and Backspace have their own commands, OnTab and
  // OnBackspace. Codes from 128 up pass, which lets the bytes of double-byte characters through
  // one at a time.
  if (ch < 32 || ch == 127) return;
  // This outer group also covers the smart indent below, so a typed character and the indent it
  // causes belong to one undo step.
  UndoGroupScope group(edit);
  const int result = InsertCharAtCaret(static_cast<char>(ch), m_bRedraw, TRUE);
  if (result != 0) {
    MessageBoxText(static_cast<UINT>(result), m_bRedraw);
    return;
  }
  if (edit->m_smartIndent == 1) {
    SmartIndentChar(static_cast<char>(ch), TRUE);
    if (m_bRedraw) {
      InvalidateCaretRow(FALSE);
      EnsureCaretVisible();
    }
  }
}

// A double-byte character arrives as two calls. After its lead byte the caret stays put and
// m_nTypingState keeps the caret's column; the next call finds the two equal, inserts one byte
// further on, and only then moves the caret past the pair. In the other cases m_nTypingState goes
// back to -1.
int SECEditCoreImpl::InsertCharAtCaret(char ch, BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  UndoGroupScope group(edit);
  // The line's width is measured in columns, tabs expanded, and before the selection is deleted,
  // so a refused character leaves the text untouched.
  if (edit->OffsetToColumn(m_pCaretLine, m_pCaretLine->m_length) >= kMaxLineColumns) return IDS_SEC_LINE_TOO_LONG;
  DeleteSelection(redraw, undo);
  // Compared only after DeleteSelection, which may have moved the caret. A caret that has left the
  // column of the pending lead byte makes this an ordinary character.
  const bool trail = m_nTypingState == m_nCaretCol && m_nTypingState >= 0;
  // With a lead byte just put at offset 4, the caret is still at 4 and the second byte goes to 5.
  int offset = CaretOffset() + (trail ? 1 : 0);
  TextPos pos{m_pCaretLine, offset};
  const int result = edit->InsertChar(pos, ch, edit->m_insertMode, undo, 0);
  if (result != 0) return result;
  if (redraw) {
    InvalidateCaretRow(RepaintsWholeWindow(ch));
    if (EditWnd()->GetSafeHwnd()) EditWnd()->UpdateWindow();
    OnEditUpdate(this, 0, nullptr);
  }
  // GetMBCharType giving 1 marks a lead byte. The trail test comes first, since a second byte can
  // have a value that would be a lead byte by itself.
  if (!trail && m_pCaretLine->m_pText != nullptr && GetMBCharType(m_pCaretLine->m_pText, offset) == 1) {
    m_nTypingState = m_nCaretCol;
  } else {
    CaretRight(redraw);
    m_nTypingState = -1;
  }
  return 0;
}

// Replaces the selection, if there is one, and leaves the caret after the text. A null text is no
// error: it returns 0 and keeps the selection. An empty text still deletes the selection, which is
// how a replacement by nothing works.
int SECEditCoreImpl::InsertStringAtCaret(const char* text, BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (text == nullptr) return 0;
  UndoGroupScope group(edit);
  const int width = edit->OffsetToColumn(m_pCaretLine, m_pCaretLine->m_length);
  // Tested before the selection is deleted, so a text that is refused as too long costs the user
  // nothing. The width still counts the selected part of the line.
  if (width + static_cast<int>(std::strlen(text)) >= kMaxLineColumns) return IDS_SEC_LINE_TOO_LONG;
  DeleteSelection(FALSE, undo);
  TextPos pos{m_pCaretLine, CaretOffset()};
  const int result = edit->InsertString(pos, text, 1, undo);
  if (result != 0) return result;
  // A tab size of zero or less would break the division below, so it counts as 1.
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  // The column follows the text one character at a time, with a tab going to the next tab stop.
  // With tab size 4 and the caret at column 5, "a\tb" gives 6, then (6 / 4 + 1) * 4 = 8, then 9.
  for (const char* p = text; *p != '\0'; ++p)
    m_nCaretCol = *p == '\t' ? (m_nCaretCol / tab + 1) * tab : m_nCaretCol + 1;
  if (redraw) {
    InvalidateCaretRow(FALSE);
    if (EditWnd()->GetSafeHwnd()) EditWnd()->UpdateWindow();
    EnsureCaretVisible();
    OnEditUpdate(this, 0, nullptr);
  }
  return 0;
}

// Unlike InsertStringAtCaret, this neither deletes the selection nor moves the caret or repaints;
// that is left to the caller. The insertion is always recorded for undo.
int SECEditCoreImpl::InsertAtCaret(const char* text, int option) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr || text == nullptr) return IDS_SEC_NO_TEXT;
  TextPos pos{m_pCaretLine, CaretOffset()};
  if (!TextHasLineBreak(text)) return edit->InsertString(pos, text, 1, 1);
  if (GetColumnDragFlag()) return edit->InsertBlock(pos, text, option, 1);
  return edit->InsertStream(pos, text, option, 1, nullptr);
}

// -------------------------------------------------------------- deleting

int SECEditCoreImpl::DeleteSelection(BOOL redraw, BOOL undo) {
  // The test looks at the selection's ends, not at m_bSelection: a missing end, or two equal ones,
  // means there is nothing to delete. Callers that delete "if anything is selected" ignore the
  // IDS_SEC_NO_TEXT this returns.
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr ||
      (m_pSelStartLine == m_pSelEndLine && m_nSelStartCol == m_nSelEndCol))
    return IDS_SEC_NO_TEXT;
  // In mode 2 the selection is a column box, which is not one continuous range and has its own
  // deletion.
  if (m_nSelMode == 2) return DeleteBoxSelection(redraw, undo);
  // The selection is kept in columns, the buffer works in byte offsets, and the two differ once a
  // line holds a tab. Both ends are converted while the lines still have their old text.
  TextPos a{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
  TextPos b{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  const bool manyLines = m_pSelStartLine != m_pSelEndLine;
  const int result = edit->DeleteRange(a, b, undo);
  if (result != 0) return result;
  // The start line survives the deletion and takes what is left of the end line, so the caret goes
  // there. The end line may be gone by now and must not be used.
  EditLine* start = m_pSelStartLine;
  const int startOffset = a.offset;
  const bool lineChanged = m_pCaretLine != start;
  m_pCaretLine = start;
  m_nCaretCol = edit->OffsetToColumn(start, startOffset);
  // Within a single line the caret's line number stays right; it is looked up again only when the
  // caret changed lines or lines were removed.
  if (lineChanged || manyLines) m_nCaretLine = edit->GetLineNumber(start);
  ClearSelection(FALSE);
  CWnd* wnd = EditWnd();
  if (redraw && wnd->GetSafeHwnd() && m_bCaretCreated) wnd->ShowCaret();
  // The line on top of the window may have been among those deleted, so the top line is repaired
  // before anything is drawn.
  if (manyLines) {
    RepairTopLine(m_pCaretLine);
    RenumberView();
  }
  if (redraw) {
    SECEditHint hint(m_pCaretLine);
    OnEditUpdate(this, kSecHintDeleteLine, &hint);
    RenumberView();
    EnsureCaretVisible();
    if (wnd->GetSafeHwnd()) {
      wnd->Invalidate(FALSE);
      wnd->UpdateWindow();
    }
  }
  return 0;
}

int SECEditCoreImpl::DeleteCharAtCaret(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  // A selection takes precedence: it is deleted whole and the character at the caret stays.
  if (m_bSelection) return DeleteSelection(redraw, undo);
  if (redraw) EnsureCaretVisible();
  const int offset = CaretOffset();
  TextPos pos{m_pCaretLine, offset};
  // Read before the deletion, since afterwards this offset holds the next character. The repaint
  // needs it: deleting a quote can recolour more than this row. Past the line's end it is 0.
  const char deleted =
      m_pCaretLine->m_pText != nullptr && offset < m_pCaretLine->m_length ? m_pCaretLine->m_pText[offset] : 0;
  const bool lead = m_pCaretLine->m_pText != nullptr && offset < m_pCaretLine->m_length &&
                    GetMBCharType(m_pCaretLine->m_pText, offset) == 1;
  int result = edit->DeleteChar(pos, undo);
  // The rest of the line has moved left, so the same position now holds the trail byte, and a
  // second deletion there completes the pair.
  if (result == 0 && lead) result = edit->DeleteChar(pos, undo);
  // This code is no failure: the caret stands at the end of its line, and deleting there means
  // pulling the next line up.
  if (result == IDS_SEC_JOIN_LINE) {
    result = JoinWithNextLine(redraw, undo);
    // Delete at the very end of the text has nothing to join. That counts as success, so the user
    // gets no message.
    return result == IDS_SEC_END_OF_FILE ? 0 : result;
  }
  if (result != 0) return result;
  if (redraw) {
    EnsureCaretVisible();
    InvalidateCaretRow(RepaintsWholeWindow(deleted));
    UpdateCaretPos();
    SECEditHint hint(m_pCaretLine);
    OnEditUpdate(this, kSecHintDeleteLine, &hint);
  }
  return 0;
}

int SECEditCoreImpl::DeleteCharBeforeCaret(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_bSelection) return DeleteSelection(redraw, undo);
  // Backspace at the start of a line joins it to the one above: the caret goes to that line's end
  // and the next line is joined there. When CaretUp cannot move, the caret is on the first line
  // and nothing happens.
  auto joinUp = [&]() -> int {
    if (CaretUp(redraw) != 0) return 0;
    CaretEnd(redraw);
    return JoinWithNextLine(redraw, undo);
  };
  if (m_nCaretCol == 0) return joinUp();
  const int offset = CaretOffset();
  // The caret may stand to the right of the text's end. There is no character before it there, so
  // it only moves left and nothing is deleted.
  if (offset > edit->VisibleLength(m_pCaretLine)) return CaretLeft(redraw);
  const char* t = m_pCaretLine->m_pText;
  // The two bytes before the caret form one character when the first of them is a lead byte.
  const bool doubleByte = t != nullptr && offset >= 2 && GetMBCharType(t, offset - 2) == 1;
  // The position names the character to be deleted, not the caret. For a pair it names the lead
  // byte, and the deletion runs twice at that same place.
  TextPos pos{m_pCaretLine, offset - (doubleByte ? 2 : 1)};
  const char deleted = t != nullptr && pos.offset >= 0 ? t[pos.offset] : 0;
  int result = edit->DeleteCharBack(pos, undo);
  if (result == 0 && doubleByte) result = edit->DeleteCharBack(pos, undo);
  if (result == IDS_SEC_JOIN_LINE) return joinUp();
  if (result != 0) return result;
  // The column is worked out anew because one character can span several. With tab size 4 and
  // "a\tb", the caret after the tab is at column 4; deleting the tab puts it back to column 1.
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, pos.offset);
  if (redraw) {
    InvalidateCaretRow(doubleByte ? FALSE : RepaintsWholeWindow(deleted));
    if (EditWnd()->GetSafeHwnd()) EditWnd()->UpdateWindow();
    EnsureCaretVisible();
    OnEditUpdate(this, 0, nullptr);
  }
  return 0;
}

// -------------------------------------------------------------- commands

void SECEditCoreImpl::OnEditCopy() {
  if (!m_bSelection) return;
  const int result = CopySelection(m_bRedraw, 1);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

// In a read-only text Cut still copies, and leaves the text alone.
void SECEditCoreImpl::OnEditCut() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  if (edit->IsReadOnly()) {
    OnEditCopy();
    return;
  }
  if (!m_bSelection) return;
  int result = CopySelection(m_bRedraw, 1);
  // The text is deleted only once the copy has succeeded, so a failed copy does not lose it.
  if (result == 0) result = DeleteSelection(m_bRedraw, 1);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

void SECEditCoreImpl::OnEditClear() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->IsReadOnly()) return;
  const int result = DeleteCharAtCaret(m_bRedraw, 1);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

void SECEditCoreImpl::OnBackspace() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->IsReadOnly()) return;
  const int result = DeleteCharBeforeCaret(m_bRedraw, 1);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

// Works by making, or widening, a selection until it covers whole lines, then copying and deleting
// it like any other.
void SECEditCoreImpl::OnLineCut() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return;
  if (!m_bSelection) {
    m_pSelStartLine = m_pCaretLine;
    m_nSelEndCol = 0;
    m_nSelStartCol = 0;
    // Ending at column 0 of the next line takes the line's break along, so no empty line remains.
    // The last line has no next one, so the selection ends at its length.
    if (m_pCaretLine->m_pNext != nullptr) {
      m_pSelEndLine = m_pCaretLine->m_pNext;
    } else {
      m_pSelEndLine = m_pCaretLine;
      m_nSelEndCol = edit->OffsetToColumn(m_pCaretLine, m_pCaretLine->m_length);
    }
    m_nSelMode = 1;
    m_bSelection = TRUE;
  } else {
    m_nSelStartCol = 0;
    if (m_pSelEndLine->m_pNext != nullptr) {
      m_pSelEndLine = m_pSelEndLine->m_pNext;
      m_nSelEndCol = 0;
    } else {
      m_nSelEndCol = edit->OffsetToColumn(m_pSelEndLine, m_pSelEndLine->m_length);
    }
  }
  if (CopySelection(TRUE, TRUE) == 0) DeleteSelection(TRUE, TRUE);
  // Reset whatever happened above, so that a failed copy does not leave the widened selection
  // behind.
  m_bSelection = FALSE;
  m_pSelStartLine = m_pSelEndLine = nullptr;
  m_nSelStartCol = m_nSelEndCol = 0;
}

int SECEditCoreImpl::PasteText(BOOL redraw, BOOL undo) {
  std::string text;
  std::optional<UndoGroupScope> group;
  if (const int error = StartPaste(*this, undo, text, group)) return error;
  // The selection is already gone, so InsertStringAtCaret finds nothing more to delete; its own
  // undo group nests in the one opened by StartPaste.
  if (!TextHasLineBreak(text.c_str())) return InsertStringAtCaret(text.c_str(), redraw, undo);
  TextPos pos{m_pCaretLine, CaretOffset()};
  const int result = GetEdit()->InsertBlock(pos, text.c_str(), static_cast<int>(text.size()), undo);
  if (result != 0) return result;
  if (redraw) RepaintAfterInsert();
  return 0;
}

int SECEditCoreImpl::PasteClipboard(BOOL redraw, BOOL undo) {
  // A column clipboard pastes its text as a block.
  if (GetColumnClipboardFlag()) return PasteText(redraw, undo);
  std::string text;
  std::optional<UndoGroupScope> group;
  if (const int error = StartPaste(*this, undo, text, group)) return error;
  if (!TextHasLineBreak(text.c_str())) return InsertStringAtCaret(text.c_str(), redraw, undo);
  SECEdit* edit = GetEdit();
  const int startOffset = CaretOffset();
  TextPos pos{m_pCaretLine, startOffset};
  int inserted = 0;
  // The buffer reports in inserted how many bytes it put in, and the caret is placed from that
  // count, not from the clipboard text's size.
  const int result = edit->InsertStream(pos, text.c_str(), static_cast<int>(text.size()), undo, &inserted);
  if (result == 0) {
    // Walk to the end of the inserted text.
    EditLine* line = m_pCaretLine;
    int remaining = inserted;
    int offset = startOffset;
    // m_length includes the line break. Pasting "X\r\nYZ" (5 bytes) at offset 2 of "abcd" makes
    // the first line "abX\r\n", 5 long: 5 is more than 5 - 2, so 2 bytes remain for the next line
    // and the caret ends after "YZ".
    while (line != nullptr && remaining > line->m_length - offset && line->m_pNext != nullptr) {
      remaining -= line->m_length - offset;
      line = line->m_pNext;
      offset = 0;
    }
    offset += remaining;
    const int eol = edit->m_lineEndLength;
    const bool endsWithEol =
        text.size() >= static_cast<size_t>(eol) && eol > 0 && (text.back() == '\n' || text.back() == '\r');
    if (endsWithEol && line != nullptr && offset >= line->m_length && line->m_pNext != nullptr) {
      line = line->m_pNext;
      offset = 0;
    }
    RenumberView();
    m_pCaretLine = line;
    m_nCaretLine = edit->GetLineNumber(line);
    m_nCaretCol = edit->OffsetToColumn(line, offset);
    const int rows = GetVisibleLines();
    if (rows > 0 && m_nCaretLine > m_nTopLine + rows - 1) {
      m_nTopLine = m_nCaretLine - (rows - 1);
      m_pTopLine = edit->GetLine(m_nTopLine);
    }
  }
  // Also done after a failed insertion, because StartPaste has deleted the selection without
  // repainting.
  if (redraw) RepaintAfterInsert();
  return result;
}

// With nothing selected this simply inserts at the caret. asBlock matters only for text with a
// line break; a single line goes in the same way either way.
BOOL SECEditCoreImpl::ReplaceSelection(const char* text, BOOL asBlock, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr || text == nullptr) return FALSE;
  DeleteSelection(FALSE, undo);
  int result;
  if (TextHasLineBreak(text)) {
    TextPos pos{m_pCaretLine, CaretOffset()};
    const int length = static_cast<int>(std::strlen(text));
    result =
        asBlock ? edit->InsertBlock(pos, text, length, undo) : edit->InsertStream(pos, text, length, undo, nullptr);
  } else {
    result = InsertStringAtCaret(text, FALSE, undo);
  }
  RenumberView();
  OnEditUpdate(this, 0, nullptr);
  if (EditWnd()->GetSafeHwnd()) Refresh();
  return result == 0;
}

// The file's text replaces the selection, if there is one. Only a path that does not exist brings
// up a message; an exception while opening or reading ends the command with the document
// unchanged.
void SECEditCoreImpl::InsertFile(const char* path) {
  if (path == nullptr) return;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxNumber(IDS_SEC_FILE_NOT_FOUND, reinterpret_cast<INT_PTR>(path), TRUE);
    return;
  }
  std::string text;
  try {
    CFile file(path, CFile::modeRead | CFile::shareDenyNone);
    const ULONGLONG size = file.GetLength();
    text.resize(static_cast<size_t>(size));
    if (size > 0) file.Read(text.data(), static_cast<UINT>(size));
  } catch (CException* e) {
    // The exception is caught by pointer and belongs to this handler, which has to release it with
    // Delete.
    e->Delete();
    return;
  }
  ReplaceSelection(text.c_str(), FALSE, TRUE);
}

namespace {

// The selection's text in the other case, and whether it is a block.
bool SelectionInCase(SECEditCoreImpl& view, bool upper, CString& out, BOOL& block) {
  char* text = view.GetSelectedText(&block);
  if (text == nullptr) return false;
  out = text;
  // GetSelectedText hands over a malloc buffer that the caller must free; out has its own copy by
  // now.
  std::free(text);
  if (upper)
    out.MakeUpper();
  else
    out.MakeLower();
  return true;
}

}  // namespace

// The block flag travels from the selection to the insertion, so a column box comes back as a box.
// Without selected text nothing is changed.
void SECEditCoreImpl::UpperCaseSelection() {
  CString text;
  BOOL block = FALSE;
  if (SelectionInCase(*this, true, text, block)) ReplaceSelection(text, block, TRUE);
}

void SECEditCoreImpl::LowerCaseSelection() {
  CString text;
  BOOL block = FALSE;
  if (SelectionInCase(*this, false, text, block)) ReplaceSelection(text, block, TRUE);
}

// ------------------------------------------------------ movement commands

namespace {

// Ties a movement command to the command that makes the same move while extending the selection.
struct MoveSelectPair {
  UINT move;
  UINT select;
};
// Used only while sticky selection is on. A movement command missing here does nothing in that
// mode, so a new one needs an entry as well as a case in both switches below.
constexpr MoveSelectPair kMoveToSelect[] = {
    {ID_SEC_DOWN, ID_SEC_SELECT_DOWN},           {ID_SEC_UP, ID_SEC_SELECT_UP},
    {ID_SEC_LEFT, ID_SEC_SELECT_LEFT},           {ID_SEC_RIGHT, ID_SEC_SELECT_RIGHT},
    {ID_SEC_PAGE_UP, ID_SEC_SELECT_PAGE_UP},     {ID_SEC_PAGE_DOWN, ID_SEC_SELECT_PAGE_DOWN},
    {ID_SEC_HOME, ID_SEC_SELECT_HOME},           {ID_SEC_END, ID_SEC_SELECT_END},
    {ID_SEC_TOP_OF_FILE, ID_SEC_SELECT_TO_TOP},  {ID_SEC_BOTTOM_OF_FILE, ID_SEC_SELECT_TO_BOTTOM},
    {ID_SEC_WORD_LEFT, ID_SEC_SELECT_WORD_LEFT}, {ID_SEC_WORD_RIGHT, ID_SEC_SELECT_WORD_RIGHT},
};

}  // namespace

void SECEditCoreImpl::OnMoveCommand(UINT id) {
  if (GetEdit() == nullptr || m_pCaretLine == nullptr) return;
  // With sticky selection on, the plain movement keys extend the selection, so the command is
  // handed on as its selecting counterpart.
  if (m_nStickySelect != 0) {
    for (const MoveSelectPair& p : kMoveToSelect)
      if (p.move == id) OnSelectCommand(p.select);
    return;
  }
  // A plain move ends the selection before the caret moves.
  if (m_bSelection) ClearSelection(m_bRedraw);
  const BOOL r = m_bRedraw;
  switch (id) {
    case ID_SEC_DOWN:
      CaretDown(r);
      break;
    case ID_SEC_UP:
      CaretUp(r);
      break;
    case ID_SEC_LEFT:
      CaretLeft(r);
      break;
    case ID_SEC_RIGHT:
      CaretRight(r);
      break;
    case ID_SEC_PAGE_UP:
      PageUp(r);
      break;
    case ID_SEC_PAGE_DOWN:
      PageDown(r);
      break;
    case ID_SEC_HOME:
      CaretToLineStart(r);
      break;
    case ID_SEC_END:
      CaretEnd(r);
      break;
    case ID_SEC_TOP_OF_FILE:
      GoToTop(r);
      break;
    case ID_SEC_BOTTOM_OF_FILE:
      GoToBottom(r);
      break;
    case ID_SEC_WORD_LEFT:
      WordLeft(r);
      break;
    case ID_SEC_WORD_RIGHT:
      WordRight(r);
      break;
    default:
      break;
  }
}

void SECEditCoreImpl::OnSelectCommand(UINT id) {
  if (GetEdit() == nullptr || m_pCaretLine == nullptr) return;
  // The current mode goes to each selecting move, so a column box stays a box as it grows.
  const int k = m_nSelMode;
  const BOOL r = m_bRedraw;
  switch (id) {
    case ID_SEC_SELECT_UP:
      SelectUp(k, r);
      break;
    case ID_SEC_SELECT_DOWN:
      SelectDown(k, r);
      break;
    case ID_SEC_SELECT_LEFT:
      SelectLeft(k, r);
      break;
    case ID_SEC_SELECT_RIGHT:
      SelectRight(k, r);
      break;
    case ID_SEC_SELECT_HOME:
      SelectLineStart(k, r);
      break;
    case ID_SEC_SELECT_END:
      SelectLineEnd(k, r);
      break;
    case ID_SEC_SELECT_WORD_LEFT:
      SelectWordLeft(k, r);
      break;
    case ID_SEC_SELECT_WORD_RIGHT:
      SelectWordRight(k, r);
      break;
    case ID_SEC_SELECT_PAGE_UP:
      SelectPageUp(k, r);
      break;
    case ID_SEC_SELECT_PAGE_DOWN:
      SelectPageDown(k, r);
      break;
    case ID_SEC_SELECT_TO_TOP:
      SelectToTop(k, r);
      break;
    case ID_SEC_SELECT_TO_BOTTOM:
      SelectToBottom(k, r);
      break;
    default:
      break;
  }
}

void SECEditCoreImpl::OnTab() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->IsReadOnly() || m_pCaretLine == nullptr) return;
  const int result = InsertTab(m_bRedraw, TRUE);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

void SECEditCoreImpl::OnBackTab() {
  if (GetEdit() == nullptr || m_pCaretLine == nullptr) return;
  const int result = BackTab(m_bRedraw, TRUE);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

void SECEditCoreImpl::OnEditPaste() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->IsReadOnly() || m_pCaretLine == nullptr) return;
  const int result = PasteClipboard(m_bRedraw, TRUE);
  if (result != 0) MessageBoxText(static_cast<UINT>(result), m_bRedraw);
}

// Without a selection only the caret moves, back to the previous indent stop, and the text is left
// alone. With one, the selected lines are shifted left.
int SECEditCoreImpl::BackTab(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return 0;
  if (m_bSelection) return ShiftLines(TRUE, redraw, undo);
  if (m_nCaretCol == 0) return 0;
  const int indent = edit->m_indentSize > 0 ? edit->m_indentSize : 1;
  // Subtracting 1 first makes a caret already on a stop go to the one before: with indent 4,
  // column 8 gives 7 / 4 * 4 = 4, column 6 also gives 4, and column 1 gives 0.
  m_nCaretCol = (m_nCaretCol - 1) / indent * indent;
  if (redraw) EnsureCaretVisible();
  return 0;
}

// -------------------------------------------------------- tab, new line

int SECEditCoreImpl::InsertTab(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (m_bSelection) {
    // A selection inside one line is replaced by a tab character; one that spans lines has those
    // lines indented and keeps its text.
    if (m_pSelStartLine == m_pSelEndLine) return InsertCharAtCaret('\t', redraw, undo);
    return ShiftLines(FALSE, redraw, undo);
  }
  const int indent = edit->m_indentSize > 0 ? edit->m_indentSize : 1;
  const int tab = edit->m_tabSize > 0 ? edit->m_tabSize : 1;
  // A caret to the right of the text has no byte offset of its own in the line, so insertion
  // starts at the text's end.
  int offset = std::min(CaretOffset(), edit->VisibleLength(m_pCaretLine));
  // The next indent stop beyond the caret: with indent 4, column 5 gives 9 / 4 * 4 = 8, and column
  // 8 gives 12.
  const int target = (m_nCaretCol + indent) / indent * indent;
  UndoGroupScope group(edit);
  int result = 0;
  bool first = true;
  // Inserts one character at offset and takes the column from the resulting text. A refusal stays
  // in result, which stops the loops below.
  auto put = [&](char c) {
    TextPos pos{m_pCaretLine, offset};
    result = edit->InsertChar(pos, c, 1, undo, first ? 1 : 0);
    first = false;
    if (result == 0) ++offset;
    m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, offset);
  };
  if (edit->m_keepTabs) {
    if (edit->OffsetToColumn(m_pCaretLine, m_pCaretLine->m_length) + indent >= kMaxLineColumns)
      return IDS_SEC_LINE_TOO_LONG;
    // The spaces before the caret are taken out so that they can be put back as tabs where
    // possible. offset is tested first, so a line without text is not read.
    while (offset > 0 && m_pCaretLine->m_pText[offset - 1] == ' ') {
      TextPos pos{m_pCaretLine, offset - 1};
      if (edit->DeleteCharBack(pos, undo) != 0) break;
      --offset;
    }
    // Tabs follow while a whole one fits before the target, then spaces. With tab 8 and indent 4,
    // a caret behind four spaces has target 8: the spaces go and one tab replaces them. At column
    // 0 the target is 4, a tab would overshoot, and four spaces go in.
    m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, offset);
    while (result == 0 && (m_nCaretCol + tab) / tab * tab <= target) put('\t');
    while (result == 0 && m_nCaretCol + 1 <= target) put(' ');
  } else {
    // At least one space; in virtual space the spaces fill from the text's end.
    do {
      put(' ');
    } while (result == 0 && m_nCaretCol + 1 <= target);
  }
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, offset);
  if (redraw) {
    InvalidateCaretRow(FALSE);
    if (EditWnd()->GetSafeHwnd()) EditWnd()->UpdateWindow();
    EnsureCaretVisible();
    OnEditUpdate(this, 0, nullptr);
  }
  return result;
}

int SECEditCoreImpl::InsertNewLine(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  if (edit->IsReadOnly()) return IDS_SEC_READONLY;
  UndoGroupScope group(edit);
  if (CaretOffset() > edit->VisibleLength(m_pCaretLine)) m_nCaretCol = 0;
  if (redraw) EnsureCaretVisible();
  TextPos pos{m_pCaretLine, CaretOffset()};
  const int result = edit->SplitLine(pos, undo);
  if (result != 0) return result;
  // The caret must be on the new line, at column 0, before the indent calls below, which work on
  // the caret's line.
  CaretDown(redraw);
  m_nCaretCol = 0;
  RenumberView();
  // Smart indent takes precedence; plain auto indent applies only when it is off.
  if (edit->m_smartIndent == 1)
    SmartIndentLine(undo);
  else if (edit->m_autoIndent)
    AutoIndentFromAbove(undo);
  if (redraw) {
    CWnd* wnd = EditWnd();
    if (wnd->GetSafeHwnd()) {
      RECT below{m_rcText.left, (m_nCaretLine - m_nTopLine - 1) * m_nLineHeight, m_rcText.right, m_rcText.bottom};
      wnd->InvalidateRect(&below, FALSE);
      wnd->UpdateWindow();
    }
    RenumberView();
    EnsureCaretVisible();
    OnEditUpdate(this, 0, nullptr);
  }
  return 0;
}
