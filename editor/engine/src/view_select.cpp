// Selection state, its per-line marks, reading the selection and the whole
// text, and copying to the clipboard.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/editview.h"
#include "engine/startup.h"
#include "engine/strings.h"
#include "shell/clipboard.h"
#include "ui/input.h"
#include "win/globalmem.h"

BOOL SECEditCoreImpl::PositionNotAfter(const TextPos* a, const TextPos* b) {
  if (a == nullptr || b == nullptr || a->line == nullptr || b->line == nullptr) return TRUE;
  if (a->line == b->line) return a->offset <= b->offset;
  for (EditLine* l = a->line->m_pNext; l != nullptr; l = l->m_pNext)
    if (l == b->line) return TRUE;
  return FALSE;
}

int SECEditCoreImpl::BeginSelection(int mode, int) {
  if (!m_bReplaceOpen) ClearLineSelMarks();
  m_pSelStartLine = m_pSelEndLine = m_pAnchorLine = m_pCaretLine;
  m_nSelStartCol = m_nSelEndCol = m_nAnchorCol = m_nCaretCol;
  m_nSelMode = mode;
  m_bSelection = TRUE;
  return 0;
}

int SECEditCoreImpl::CollapseIfEmpty() {
  if (m_pSelStartLine == m_pSelEndLine && m_nSelStartCol == m_nSelEndCol) m_bSelection = FALSE;
  return 0;
}

int SECEditCoreImpl::ClearLineSelMarks() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->m_pFirstLine == nullptr) return 0;
  for (EditLine* l = edit->GetFirstLine(edit->m_pFirstLine); l != nullptr; l = l->m_pNext) {
    l->m_flags &= ~static_cast<DWORD>(LINE_SELSTART | LINE_SELEND);
    l->m_selStartCol = 0;
    l->m_selEndCol = 0;
  }
  return 0;
}

void SECEditCoreImpl::ClearSelMarksRun(TextPos* p) {
  if (p == nullptr) return;
  for (EditLine* l = p->line; l != nullptr; l = l->m_pNext) {
    l->m_flags &= ~static_cast<DWORD>(LINE_SELSTART);
    l->m_selStartCol = 0;
    if (l->m_flags & LINE_SELEND) {
      l->m_flags &= ~static_cast<DWORD>(LINE_SELEND);
      l->m_selEndCol = 0;
      break;
    }
  }
}

void SECEditCoreImpl::GetSelFromLineMarks(TextPos* start, TextPos* end) {
  *start = TextPos{nullptr, 0};
  *end = TextPos{nullptr, 0};
  auto scan = [&](EditLine* l, bool forward) {
    for (; l != nullptr; l = forward ? l->m_pNext : l->m_pPrev) {
      if ((l->m_flags & LINE_SELSTART) && start->line == nullptr) *start = TextPos{l, l->m_selStartCol};
      if ((l->m_flags & LINE_SELEND) && end->line == nullptr) *end = TextPos{l, l->m_selEndCol};
      if (start->line != nullptr && end->line != nullptr) return true;
    }
    return false;
  };
  if (!scan(m_pTopLine, true)) scan(m_pTopLine, false);
}

BOOL SECEditCoreImpl::GetSelSpanInLine(EditLine* line, int e, SECSelSpan* out) {
  if (m_pSelStartLine == nullptr || m_pSelEndLine == nullptr || line == nullptr) return FALSE;
  if (m_nSelMode == 2) {
    const SECSelSpan span{std::min(m_nSelStartCol, m_nSelEndCol), std::abs(m_nSelEndCol - m_nSelStartCol)};
    if (line == m_pSelStartLine || line == m_pSelEndLine) {
      *out = span;
      return TRUE;
    }
    // Inside when exactly one end lies above (a one-line block has both
    // ends on the same line).
    int met = 0;
    for (EditLine* l = line->m_pPrev; l != nullptr; l = l->m_pPrev) {
      if (l == m_pSelStartLine) ++met;
      if (l == m_pSelEndLine) ++met;
    }
    if (met != 1) return FALSE;
    *out = span;
    return TRUE;
  }
  if (line == m_pSelStartLine) {
    const int f = std::min(m_nSelStartCol, e);
    const int s = line == m_pSelEndLine ? std::min(m_nSelEndCol, e) : e;
    *out = SECSelSpan{f, s - f};
    return TRUE;
  }
  if (line == m_pSelEndLine) {
    *out = SECSelSpan{0, std::min(m_nSelEndCol, e)};
    return TRUE;
  }
  for (EditLine* l = line->m_pPrev; l != nullptr; l = l->m_pPrev) {
    if (l == m_pSelEndLine) return FALSE;
    if (l == m_pSelStartLine) {
      *out = SECSelSpan{0, e};
      return TRUE;
    }
  }
  return FALSE;
}

void SECEditCoreImpl::InvertSelection() {
  CWnd* wnd = EditWnd();
  SECEdit* edit = GetEdit();
  if (!wnd->GetSafeHwnd() || edit == nullptr) return;
  if (m_nSelMode == 2) {
    wnd->Invalidate(FALSE);
    return;
  }
  if (m_pTopLine == nullptr || m_pSelStartLine == nullptr || m_nLineHeight == 0) return;
  CDC* dc = wnd->GetDC();
  const int left = std::max<LONG>(0, edit->m_lineNumberShift) + m_nGutterWidth;
  EditLine* line = m_pTopLine;
  for (int y = 0; y <= m_rcText.bottom && line != nullptr; y += m_nLineHeight, line = line->m_pNext) {
    if (y + m_nLineHeight < m_rcText.top || line->m_pText == nullptr) continue;
    const int e = TextEndCol(line);
    SECSelSpan span{0, 0};
    if (!GetSelSpanInLine(line, e, &span) || e <= 0) continue;
    int f = span.first - m_nLeftCol;
    int n = span.count;
    if (f < 0) {
      n += f;
      f = 0;
    }
    if (n > 0) dc->PatBlt(f * m_nCharWidth + left, y, n * m_nCharWidth, m_nLineHeight, DSTINVERT);
  }
  wnd->ReleaseDC(dc);
}

int SECEditCoreImpl::ExtendSelectionToCaret(BOOL redraw) {
  if (m_pAnchorLine == nullptr || m_pCaretLine == nullptr) return 0;
  if (m_nSelMode == 2) return ExtendBoxSelectionToCaret(redraw);
  TextPos anchor{m_pAnchorLine, m_nAnchorCol};
  TextPos caret{m_pCaretLine, m_nCaretCol};
  const bool inOrder = m_nSelMode == 2 || PositionNotAfter(&anchor, &caret);
  const TextPos& first = inOrder ? anchor : caret;
  const TextPos& second = inOrder ? caret : anchor;
  m_pSelStartLine = first.line;
  m_nSelStartCol = first.offset;
  m_pSelEndLine = second.line;
  m_nSelEndCol = second.offset;
  if (redraw && EditWnd()->GetSafeHwnd()) EditWnd()->Invalidate(FALSE);
  return 0;
}

int SECEditCoreImpl::ClearSelection(BOOL redraw) {
  m_nStickySelect = 0;
  m_bSelection = FALSE;
  CWnd* wnd = EditWnd();
  if (!m_bCaretCreated && wnd->GetSafeHwnd() && ::GetFocus() == wnd->GetSafeHwnd()) {
    wnd->CreateSolidCaret(2, m_nLineHeight);
    m_bCaretCreated = TRUE;
    wnd->ShowCaret();
    UpdateCaretPos();
  }
  if (m_bAutoScrollTimer) {
    if (wnd->GetSafeHwnd()) wnd->KillTimer(kSecAutoScrollTimer);
    m_bAutoScrollTimer = FALSE;
  }
  if (m_bCapture) {
    ReleaseCapture();
    m_bCapture = FALSE;
  }
  if (m_pSelStartLine != nullptr && m_pSelEndLine != nullptr) {
    if (redraw) {
      if (m_nSelMode == 2) {
        m_pSelStartLine = m_pSelEndLine = nullptr;
        m_nSelStartCol = m_nSelEndCol = 0;
      }
      InvertSelection();
    }
    m_pSelStartLine = m_pSelEndLine = nullptr;
    m_nSelStartCol = m_nSelEndCol = 0;
    m_nSelMode = 1;
    return 0;
  }
  return IDS_SEC_NO_TEXT;
}

BOOL SECEditCoreImpl::GetSelection(TextPos* start, TextPos* end, BOOL* isBlock) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return FALSE;
  if (m_pSelStartLine != nullptr && m_pSelEndLine != nullptr) {
    *start = TextPos{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
    *end = TextPos{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
    if (isBlock != nullptr) *isBlock = m_nSelMode == 2;
    return TRUE;
  }
  const TextPos caret{m_pCaretLine, CaretOffset()};
  *start = caret;
  *end = caret;
  return FALSE;
}

char* SECEditCoreImpl::GetSelectedText(BOOL* isBlock) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr) return nullptr;
  const TextPos a{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
  const TextPos b{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  if (m_nSelMode == 2) {
    if (isBlock != nullptr) *isBlock = TRUE;
    return edit->GetColumnText(a, b);
  }
  if (isBlock != nullptr) *isBlock = FALSE;
  return edit->GetStreamText(a, b);
}

namespace {

// Puts a text on the clipboard as CF_TEXT; false when the clipboard could
// not be opened.
bool PutClipboardText(HWND owner, const char* text, size_t extra) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const size_t length = std::strlen(text);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, length + extra);
  if (block) {
    char* p = static_cast<char*>(GlobalLock(block));
    if (p != nullptr) {
      std::memcpy(p, text, length + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
    } else {
      GlobalFree(block);
    }
  }
  CloseClipboard();
  return true;
}

// Puts the selection on the clipboard, as a column block or as a stream of
// lines, and notes which it is.
int CopySelectionText(SECEditCoreImpl& core, bool column) {
  SECEdit* edit = core.GetEdit();
  if (edit == nullptr || core.m_pSelStartLine == nullptr || core.m_pSelEndLine == nullptr) return IDS_SEC_NO_MEMORY;
  const TextPos a{core.m_pSelStartLine, edit->ColumnToOffset(core.m_pSelStartLine, core.m_nSelStartCol)};
  const TextPos b{core.m_pSelEndLine, edit->ColumnToOffset(core.m_pSelEndLine, core.m_nSelEndCol)};
  char* text = column ? edit->GetColumnText(a, b) : edit->GetStreamText(a, b);
  if (text == nullptr) return IDS_SEC_NO_MEMORY;
  if (PutClipboardText(core.EditWnd()->GetSafeHwnd(), text, column ? 32 : 1)) SetColumnClipboardFlag(column);
  std::free(text);
  return 0;
}

}  // namespace

int SECEditCoreImpl::CopyBlockToClipboard(BOOL, int) { return CopySelectionText(*this, true); }

int SECEditCoreImpl::CopySelection(BOOL redraw, BOOL flag) {
  if (m_nSelMode == 2) return CopyBlockToClipboard(redraw, flag);
  return CopySelectionText(*this, false);
}

int SECEditCoreImpl::GetContentLength() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) return 0;
  int total = 0;
  for (EditLine* l = edit->GetFirstLine(m_pTopLine); l != nullptr; l = l->m_pNext) total += l->m_length;
  return total;
}

int SECEditCoreImpl::CopyContent(char* buffer, int max) {
  SECEdit* edit = GetEdit();
  if (buffer == nullptr) return 0;
  if (edit == nullptr || m_pTopLine == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  const int count = std::min(GetContentLength(), std::max(0, max));
  int done = 0;
  for (EditLine* l = edit->GetFirstLine(m_pTopLine); l != nullptr && done < count; l = l->m_pNext) {
    const int n = std::min<int>(l->m_length, count - done);
    if (n > 0 && l->m_pText != nullptr) std::memcpy(buffer + done, l->m_pText, static_cast<size_t>(n));
    done += n;
  }
  buffer[done] = '\0';
  return done;
}

void SECEditCoreImpl::GetContent(CString& out) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pTopLine == nullptr) {
    out.Empty();
    return;
  }
  for (EditLine* l = edit->GetFirstLine(m_pTopLine); l != nullptr; l = l->m_pNext)
    if (l->m_pText != nullptr) out += CString(l->m_pText, l->m_length);
}

int SECEditCoreImpl::DeleteBoxSelection(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr) return IDS_SEC_NO_TEXT;
  TextPos a{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
  TextPos b{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  const int result = edit->DeleteBlock(a, b, undo);
  if (result != 0) return result;
  m_pCaretLine = m_pSelStartLine;
  m_nCaretCol = m_nSelStartCol;
  m_nCaretLine = edit->GetLineNumber(m_pCaretLine);
  ClearSelection(FALSE);
  if (redraw && EditWnd()->GetSafeHwnd()) {
    EditWnd()->ShowCaret();
    RenumberView();
    EnsureCaretVisible();
    RepaintNow(FALSE);
    SECEditHint hint(m_pCaretLine);
    OnEditUpdate(nullptr, kSecHintDeleteLine, &hint);
  }
  return 0;
}

int SECEditCoreImpl::JoinWithNextLine(BOOL redraw, BOOL undo) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr) return IDS_SEC_NO_TEXT;
  TextPos pos{m_pCaretLine, CaretOffset()};
  const int result = edit->JoinLines(pos, undo);
  if (result != 0) return result;
  if (!redraw) return 0;
  CWnd* wnd = EditWnd();
  if (wnd->GetSafeHwnd()) {
    RECT below{m_rcText.left, (m_nCaretLine - m_nTopLine) * m_nLineHeight, m_rcText.right, m_rcText.bottom};
    wnd->InvalidateRect(&below, FALSE);
    wnd->UpdateWindow();
  }
  RenumberView();
  EnsureCaretVisible();
  SECEditHint hint(m_pCaretLine);
  OnEditUpdate(this, kSecHintDeleteLine, &hint);
  return 0;
}
