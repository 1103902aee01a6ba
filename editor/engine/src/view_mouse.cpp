// Mouse selection, the auto-scroll timer, cursors and OLE drag and drop of
// the edit window.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/editview.h"
#include "engine/startup.h"
#include "engine/strings.h"
#include "mfc/afxtls.h"
#include "mfc/frame.h"
#include "mfc/ole.h"
#include "shell/clipboard.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "win/globalmem.h"
#include "view_util.h"

using scribe_view::UndoGroupScope;

namespace {

PROCESS_LOCAL(SEC_DND_STATE, g_dragState)

// A mouse move that re-enters while one is handled is ignored.
bool g_mouseMoveBusy = false;

constexpr UINT kDragBlockFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE;

}  // namespace

SEC_DND_STATE* GetDragState() { return g_dragState.GetData(); }

BOOL SECEditCoreImpl::IsInLeftMargin(CPoint point) {
  SECEdit* edit = GetEdit();
  const int numbers = edit != nullptr ? std::max<LONG>(0, edit->m_lineNumberShift) : 0;
  return point.x <= numbers + m_nGutterWidth - m_nCharWidth / 2;
}

void SECEditCoreImpl::MarkCaretMove(EditLine* oldLine, int oldNumber, int oldCol) {
  if (oldLine == nullptr || m_pCaretLine == nullptr) return;
  const bool backwards = m_nCaretLine < oldNumber || (m_nCaretLine == oldNumber && m_nCaretCol < oldCol);
  EditLine* first = backwards ? m_pCaretLine : oldLine;
  EditLine* second = backwards ? oldLine : m_pCaretLine;
  first->m_flags |= LINE_SELSTART;
  first->m_selStartCol = static_cast<WORD>(backwards ? m_nCaretCol : oldCol);
  second->m_flags |= LINE_SELEND;
  second->m_selEndCol = static_cast<WORD>(backwards ? oldCol : m_nCaretCol);
}

// ------------------------------------------------------------- the mouse

void SECEditCoreImpl::OnLButtonDown(UINT flags, CPoint point) {
  CWnd* wnd = EditWnd();
  m_bSelAtMouseDown = m_pSelStartLine != nullptr;
  const bool shift = (flags & MK_SHIFT) != 0;
  if (!m_bSelection && m_nStickySelect == 0) {
    const int shape = GetKeyState(VK_MENU) < 0 || m_nSelMode == 2 ? 2 : 1;
    if (shift) {
      BeginSelection(shape);
      EditLine* oldLine = m_pCaretLine;
      const int oldNumber = m_nCaretLine;
      const int oldCol = m_nCaretCol;
      PointToCaret(point.x, point.y);
      MarkCaretMove(oldLine, oldNumber, oldCol);
      ExtendSelectionToCaret(m_bRedraw);
    } else {
      PointToCaret(point.x, point.y);
      BeginSelection(shape);
    }
    m_ptLastMouse = point;
    wnd->SetCapture();
  } else {
    if (shift || m_nStickySelect != 0) {
      EditLine* oldLine = m_pCaretLine;
      const int oldNumber = m_nCaretLine;
      const int oldCol = m_nCaretCol;
      PointToCaret(point.x, point.y);
      MarkCaretMove(oldLine, oldNumber, oldCol);
      if (m_nStickySelect == 2)
        ExtendLineSelection();
      else
        ExtendSelectionToCaret(m_bRedraw);
      UpdateImeWindow();
      return;
    }
    if (IsPointInSelection(point.x, point.y)) {
      if (StartDrag() != 0) {
        UpdateImeWindow();
        return;
      }
      ClearSelection(m_bRedraw);
      PointToCaret(point.x, point.y);
      UpdateImeWindow();
      return;
    }
    ClearSelection(m_bRedraw);
    PointToCaret(point.x, point.y);
    BeginSelection(m_nSelMode);
    m_ptLastMouse = point;
    if (CWnd::GetCapture() == wnd) {
      UpdateImeWindow();
      return;
    }
    wnd->SetCapture();
  }
  m_bCapture = TRUE;
  m_bAutoScrollTimer = wnd->SetTimer(kSecAutoScrollTimer, 100, nullptr) != 0;
  m_bMouseMoved = TRUE;
  UpdateImeWindow();
}

void SECEditCoreImpl::OnMouseMove(UINT, CPoint point) {
  if (!m_bCapture || m_pCaretLine == nullptr) return;
  auto stepLine = [&](int (SECEditCoreImpl::*move)(BOOL)) {
    EditLine* oldLine = m_pCaretLine;
    const int oldNumber = m_nCaretLine;
    const int oldCol = m_nCaretCol;
    (this->*move)(m_bRedraw);
    MarkCaretMove(oldLine, oldNumber, oldCol);
    ExtendSelectionToCaret(m_bRedraw);
    m_ptLastMouse = point;
  };
  if (point.y >= m_rcText.bottom) {
    stepLine(&SECEditCoreImpl::CaretDown);
    return;
  }
  if (point.y <= m_rcText.top) {
    stepLine(&SECEditCoreImpl::CaretUp);
    return;
  }
  if (g_mouseMoveBusy) return;
  g_mouseMoveBusy = true;
  EditLine* oldLine = m_pCaretLine;
  const int oldNumber = m_nCaretLine;
  const int oldCol = m_nCaretCol;
  PointToCaret(point.x, point.y);
  if (m_pCaretLine != oldLine || m_nCaretCol != oldCol) {
    MarkCaretMove(oldLine, oldNumber, oldCol);
    ExtendSelectionToCaret(m_bRedraw);
  }
  m_ptLastMouse = point;
  g_mouseMoveBusy = false;
}

void SECEditCoreImpl::OnTimer(UINT_PTR id) {
  CWnd* wnd = EditWnd();
  if (id == kSecAutoScrollTimer) {
    // The first tick after the press only clears the flag.
    if (m_bMouseMoved) {
      m_bMouseMoved = FALSE;
      return;
    }
    POINT p{};
    ::GetCursorPos(&p);
    wnd->ScreenToClient(&p);
    const bool inside = p.x > m_rcText.left && p.x < m_rcText.right && p.y > m_rcText.top && p.y < m_rcText.bottom;
    if (p.x == m_ptLastMouse.x && p.y == m_ptLastMouse.y && inside) return;
    m_ptLastMouse = p;
    OnMouseMove(0, CPoint(p));
  } else if (id == kSecFrontTimer) {
    wnd->KillTimer(kSecFrontTimer);
    if (CFrameWnd* frame = wnd->GetParentFrame()) frame->BringWindowToTop();
  }
}

void SECEditCoreImpl::OnLButtonUp(UINT, CPoint point) {
  CWnd* wnd = EditWnd();
  if (m_bAutoScrollTimer) {
    wnd->KillTimer(kSecAutoScrollTimer);
    m_bAutoScrollTimer = FALSE;
  }
  if (!m_bCapture) return;
  m_bCapture = FALSE;
  ReleaseCapture();
  NormalizeColumnSelection();
  SECEdit* edit = GetEdit();
  if (edit != nullptr && m_pSelStartLine != nullptr && m_pSelStartLine == m_pSelEndLine) {
    // A plain click leaves no selection.
    const int len = edit->VisibleLength(m_pSelStartLine);
    const bool keep =
        m_nSelStartCol != m_nSelEndCol && len >= 1 && edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol) <= len;
    if (!keep) ClearSelection(m_bRedraw);
  }
  if ((!m_bSelection || m_pSelStartLine == nullptr) && IsInLeftMargin(point)) SelectLine(m_bRedraw);
  if (m_bSelection) CollapseIfEmpty();
}

void SECEditCoreImpl::OnLButtonDblClk(UINT, CPoint) {
  if (m_bSelection) {
    ClearSelection(TRUE);
    return;
  }
  SECEdit* edit = GetEdit();
  if (edit == nullptr || m_pCaretLine == nullptr || m_pSelStartLine != nullptr) return;
  const int oldCol = m_nCaretCol;
  if (m_nCaretCol > 0 && m_nCaretCol == TextEndCol(m_pCaretLine)) {
    const int off = CaretOffset();
    m_nCaretCol -= off >= 2 && scribe_view::IsLeadAt(m_pCaretLine, off - 2) ? 2 : 1;
  }
  TextPos start{nullptr, 0};
  TextPos end{nullptr, 0};
  if (!GetWordAtCaret(&start, &end)) {
    GoToLine(m_nCaretLine, oldCol, FALSE);
    return;
  }
  SelectPositions(start, end, FALSE);
}

BOOL SECEditCoreImpl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (hitTest == HTCLIENT) {
    POINT p{};
    ::GetCursorPos(&p);
    EditWnd()->ScreenToClient(&p);
    if (IsInLeftMargin(CPoint(p))) {
      HCURSOR cursor = LoadCursorA(ScribeResourceModule(), MAKEINTRESOURCEA(kSecMarginCursor));
      ::SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
      return FALSE;
    }
    if (IsPointInSelection(p.x, p.y)) {
      ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return FALSE;
    }
  }
  return EditWnd()->CWnd::OnSetCursor(wnd, hitTest, message);
}

// ---------------------------------------------------------- drag and drop

COleDataSource* SECEditCoreImpl::CreateDataSource() { return new (std::nothrow) COleDataSource; }

BOOL SECEditCoreImpl::CacheGlobalData(COleDataSource* source, CLIPFORMAT format, HGLOBAL block) {
  source->CacheGlobalData(format, block, nullptr);
  return TRUE;
}

DWORD SECEditCoreImpl::StartDrag() {
  SECEdit* edit = GetEdit();
  if (!m_bDragDrop || edit == nullptr || m_pSelStartLine == nullptr || m_pSelEndLine == nullptr) return 0;
  const bool box = m_nSelMode == 2;
  const TextPos a{m_pSelStartLine, edit->ColumnToOffset(m_pSelStartLine, m_nSelStartCol)};
  const TextPos b{m_pSelEndLine, edit->ColumnToOffset(m_pSelEndLine, m_nSelEndCol)};
  char* text = box ? edit->GetColumnText(a, b) : edit->GetStreamText(a, b);
  if (text == nullptr) return 0;
  const size_t length = std::strlen(text);
  HGLOBAL block = GlobalAlloc(kDragBlockFlags, length + (box ? 25 : 1));
  if (!block) {
    std::free(text);
    return 0;
  }
  if (char* p = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(p, text, length);
    GlobalUnlock(block);
  }
  std::free(text);
  SetColumnDragFlag(box ? TRUE : FALSE);
  COleDataSource* source = CreateDataSource();
  if (source == nullptr) {
    GlobalFree(block);
    return 0;
  }
  if (!CacheGlobalData(source, CF_TEXT, block)) {
    delete source;
    return 0;
  }
  SEC_DND_STATE* state = GetDragState();
  state->m_bDroppedOnSource = FALSE;
  state->m_pSourceView = this;
  const DWORD effect = source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, nullptr);
  state->m_pSourceView = nullptr;
  delete source;
  CWnd* wnd = EditWnd();
  if (!state->m_bDroppedOnSource) {
    if (HWND active = ::GetActiveWindow()) ::SetFocus(active);
  } else if (wnd->GetSafeHwnd()) {
    wnd->CreateSolidCaret(2, m_nLineHeight);
    m_bCaretCreated = TRUE;
    wnd->ShowCaret();
  }
  return effect;
}

namespace {

// Where a drop point lands once the source's selection is deleted from the
// same buffer: line number and byte offset.
struct DropPoint {
  int line;
  int offset;
};

DropPoint DropAfterStreamDelete(DropPoint drop, DropPoint start, DropPoint end) {
  if (drop.line < start.line || (drop.line == start.line && drop.offset <= start.offset)) return drop;
  if (drop.line > end.line) return DropPoint{drop.line - (end.line - start.line), drop.offset};
  if (drop.line == end.line && drop.offset >= end.offset)
    return DropPoint{start.line, drop.offset - end.offset + start.offset};
  return start;  // inside the deleted text
}

}  // namespace

BOOL SECEditCoreImpl::OnDrop(COleDataObject* data, DWORD effect, CPoint point) {
  if (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) return TRUE;
  if (IsPointInSelection(point.x, point.y)) return FALSE;
  SECEdit* edit = GetEdit();
  if (edit == nullptr || data == nullptr) return FALSE;
  // The text is taken before the source loses it, so a failed transfer
  // loses nothing.
  HGLOBAL block = data->GetGlobalData(CF_TEXT);
  if (!block) return FALSE;
  CString text;
  if (const char* p = static_cast<const char*>(GlobalLock(block))) {
    text = CString(p, static_cast<int>(strnlen(p, GlobalSize(block))));
    GlobalUnlock(block);
  }
  GlobalFree(block);
  PointToCaret(point.x, point.y);
  UndoGroupScope group(edit);
  SEC_DND_STATE* state = GetDragState();
  SECEditCoreImpl* source = state->m_pSourceView;
  if (source != nullptr && effect == DROPEFFECT_MOVE && source->m_pSelStartLine != nullptr &&
      source->m_pSelEndLine != nullptr) {
    SECEdit* sourceEdit = source->GetEdit();
    DropPoint drop{edit->GetLineNumber(m_pCaretLine), CaretOffset()};
    if (sourceEdit == edit) {
      if (source->m_nSelMode == 2) {
        source->NormalizeColumnSelection();
        const int first = edit->GetLineNumber(source->m_pSelStartLine);
        const int last = edit->GetLineNumber(source->m_pSelEndLine);
        if (drop.line >= first && drop.line <= last) {
          // The box's columns leave every line of the box.
          const int len = edit->VisibleLength(m_pCaretLine);
          const int lo = std::min(edit->ColumnToOffset(m_pCaretLine, source->m_nSelStartCol), len);
          const int hi = std::min(edit->ColumnToOffset(m_pCaretLine, source->m_nSelEndCol), len);
          if (drop.offset >= hi)
            drop.offset -= hi - lo;
          else if (drop.offset > lo)
            drop.offset = lo;
        }
      } else {
        const DropPoint start{edit->GetLineNumber(source->m_pSelStartLine),
                              edit->ColumnToOffset(source->m_pSelStartLine, source->m_nSelStartCol)};
        const DropPoint end{edit->GetLineNumber(source->m_pSelEndLine),
                            edit->ColumnToOffset(source->m_pSelEndLine, source->m_nSelEndCol)};
        drop = DropAfterStreamDelete(drop, start, end);
      }
    }
    if (source == this) {
      m_pCaretLine = m_pSelStartLine;
      m_nCaretCol = m_nSelStartCol;
    }
    source->DeleteSelection(FALSE, TRUE);
    edit->m_lineCount = edit->RenumberLines(edit->m_pFirstLine);
    EditLine* target = edit->GetLineOrLast(drop.line);
    // The first row may have gone with the deleted lines.
    bool topFound = false;
    for (EditLine* l = edit->GetFirstLine(target); l != nullptr && !topFound; l = l->m_pNext)
      topFound = l == m_pTopLine;
    if (!topFound) {
      m_pTopLine = target;
      m_nTopLine = drop.line;
    }
    m_pCaretLine = target;
    m_nCaretLine = edit->GetLineNumber(target);
    m_nCaretCol = edit->OffsetToColumn(target, std::min(drop.offset, static_cast<int>(target->m_length)));
    if (source != this && source->EditWnd()->GetSafeHwnd()) source->EditWnd()->Invalidate(TRUE);
  }
  InsertAtCaret(text, text.GetLength());
  if (source == this) state->m_bDroppedOnSource = TRUE;
  CWnd* wnd = EditWnd();
  if (wnd->GetSafeHwnd()) wnd->SetTimer(kSecFrontTimer, 5, nullptr);
  RepaintNow(FALSE);
  RenumberView();
  EnsureCaretVisible();
  OnEditUpdate(this, 0, nullptr);
  return TRUE;
}

BOOL SECEditCoreImpl::OnScroll(UINT codes, UINT, BOOL doScroll) {
  const UINT h = codes & 0xFF;
  const UINT v = (codes >> 8) & 0xFF;
  BOOL result = FALSE;
  if (h == SB_LINELEFT || h == SB_LINERIGHT) {
    result = h == SB_LINELEFT ? m_nLeftCol > 0 : m_nLeftCol < kMaxLineColumns;
    if (doScroll && result) OnHScroll(h, 0, nullptr);
  }
  if (v == SB_LINEUP || v == SB_LINEDOWN) {
    result = v == SB_LINEUP ? m_pTopLine != nullptr && m_pTopLine->m_pPrev != nullptr
                            : m_pCaretLine != nullptr && m_pCaretLine->m_pNext != nullptr;
    if (doScroll && result) OnVScroll(v, 0, nullptr);
  }
  return result;
}

DWORD SECEditCoreImpl::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint) {
  CWnd* wnd = EditWnd();
  if (!m_bDragDrop || data == nullptr || !data->IsDataAvailable(CF_TEXT)) return DROPEFFECT_NONE;
  if (wnd->GetSafeHwnd()) {
    wnd->CreateSolidCaret(2, m_nLineHeight);
    wnd->ShowCaret();
  }
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD SECEditCoreImpl::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) {
  SECEdit* edit = GetEdit();
  if (!m_bDragDrop || edit == nullptr || data == nullptr || !data->IsDataAvailable(CF_TEXT) || edit->IsReadOnly())
    return DROPEFFECT_NONE;
  if (m_nLineHeight > 0 && m_nCharWidth > 0) {
    int row = point.y / m_nLineHeight;
    if ((row + 1) * m_nLineHeight > m_rcText.bottom) --row;
    const int left = m_nGutterWidth + std::max<LONG>(0, edit->m_lineNumberShift);
    const int x = left + m_nCharWidth * ((point.x - left + m_nCharWidth / 2) / m_nCharWidth);
    CWnd::SetCaretPos(POINT{x, row * m_nLineHeight});
  }
  return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void SECEditCoreImpl::OnDragLeave() { ::DestroyCaret(); }
