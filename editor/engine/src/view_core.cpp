// The edit window's life: construction, reset, teardown, the key
// pre-filter, the command-update rules, focus, undo and redo, the message
// boxes of the engine's result codes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app_profile.h"
#include "engine/editview.h"
#include "engine/finddlg.h"
#include "engine/pagesetup.h"
#include "engine/strings.h"
#include "mfc/cmdtarget.h"
#include "mfc/dialog.h"
#include "mfc/frame.h"
#include "mfc/menu.h"
#include "res/res.h"
#include "shell/clipboard.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "win/text.h"

IMPLEMENT_DYNAMIC(SECEditHint, CObject)

namespace {
// The context menu's captions when the window's own are missing.
constexpr const char* kDefaultMenuTexts[] = {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Toggle &Bookmark"};
}  // namespace

SECEditCoreImpl::SECEditCoreImpl() {
  m_hIMC = ImmCreateContext();
  for (const char* text : kDefaultMenuTexts) m_menuTexts.Add(text);
  m_pageSetupDlg = new OEPageSetupDlg;
  m_pageSetupDlg->LoadPageSetup();
}

SECEditCoreImpl::~SECEditCoreImpl() {
  if (m_hIMC != nullptr) {
    if (m_pEditWnd != nullptr && m_pEditWnd->GetSafeHwnd()) ImmAssociateContext(m_pEditWnd->GetSafeHwnd(), nullptr);
    ImmDestroyContext(m_hIMC);
    m_hIMC = nullptr;
  }
  if (m_pageSetupDlg != nullptr) m_pageSetupDlg->SavePageSetup();
  // An open dialog's window goes; the dialog object deletes itself then.
  CloseFindDialogs(TRUE);
  std::free(m_pSearchBuf);
  m_pSearchBuf = nullptr;
  for (INT_PTR i = 0; i < m_menuItems.GetSize(); ++i) delete m_menuItems[i];
  m_menuItems.RemoveAll();
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = nullptr;
  delete m_pageSetupDlg;
  m_pageSetupDlg = nullptr;
}

// ------------------------------------------------------------------ reset

void SECEditCoreImpl::MakeBufferFont(LOGFONTA* lf, CDC* dc) {
  SECEdit* edit = GetEdit();
  std::memset(lf, 0, sizeof *lf);
  // The face name field holds 31 characters: a longer name is cut on a
  // character boundary.
  const CString& face = edit->m_fontName;
  const char* p = face.GetString();
  size_t kept = 0;
  while (p[kept] != '\0') {
    const size_t step = std::max<size_t>(1, zw::CharLength(p + kept));
    if (kept + step > LF_FACESIZE - 1) break;
    kept += step;
  }
  std::memcpy(lf->lfFaceName, p, kept);
  lf->lfFaceName[kept] = '\0';
  const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  lf->lfHeight = MulDiv(-edit->m_fontSize, dpi, 72);
  lf->lfWeight = edit->m_fontWeight;
  lf->lfItalic = static_cast<BYTE>(edit->m_fontItalic ? 1 : 0);
  lf->lfCharSet = static_cast<BYTE>(edit->m_charSet);
  lf->lfOutPrecision = 0;
  lf->lfClipPrecision = 0;
  lf->lfQuality = 1;
  lf->lfPitchAndFamily = 0x31;
}

void SECEditCoreImpl::ResetView() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return;
  EditLine* first = edit->GetFirstLine(edit->m_pFirstLine);
  m_pTopLine = m_pCaretLine = first;
  m_nTopLine = m_nCaretLine = 1;
  m_nCaretCol = 0;
  edit->m_bookmarkCount = CountBookmarks();
  edit->m_bookmarkCount2 = CountMarks2();

  m_bSelection = FALSE;
  m_nSelMode = 1;
  m_pSelStartLine = m_pSelEndLine = nullptr;
  m_nSelStartCol = m_nSelEndCol = 0;
  m_nLeftCol = 0;
  m_bCapture = FALSE;
  m_bAutoScrollTimer = FALSE;
  m_bMouseMoved = FALSE;
  CWnd* wnd = EditWnd();
  if (wnd->GetSafeHwnd()) {
    CRect rc;
    wnd->GetClientRect(&rc);
    m_rcText = rc;
  } else {
    m_rcText = RECT{0, 0, 0, 0};
  }
  // A window that holds the focus keeps its caret (it is placed anew
  // below): the caret's flag must not claim there is none.
  const bool focused = wnd->GetSafeHwnd() && ::GetFocus() == wnd->GetSafeHwnd();
  m_bCaretCreated = m_bCaretCreated && focused ? TRUE : FALSE;
  m_rcAvoid = RECT{0, 0, 0, 0};
  m_bRedraw = TRUE;
  m_pFindDlg = m_pReplaceDlg = nullptr;
  m_bFindOpen = m_bReplaceOpen = FALSE;
  m_bSelAtMouseDown = FALSE;
  m_nStickySelect = 0;

  if (wnd->GetSafeHwnd()) {
    CDC* dc = wnd->GetDC();
    LOGFONTA lf;
    MakeBufferFont(&lf, dc);
    wnd->ReleaseDC(dc);
    // The reset paints when it sets the scroll position below.
    ApplyFont(&lf);
  }

  SetScrollRangeEx(SB_VERT, 0, edit->m_lineCount - 1, m_bRedraw);
  SetScrollRangeEx(SB_HORZ, 0, kMaxLineColumns, m_bRedraw);

  // Each load makes a table of its own: the one loaded before goes.
  if (m_hAccel) DestroyAcceleratorTable(m_hAccel);
  m_hAccel = LoadAcceleratorsA(ScribeResourceModule(), MAKEINTRESOURCEA(kSecAccelTable));

  CBitmap bitmap;
  if (bitmap.Attach(LoadBitmapA(ScribeResourceModule(), MAKEINTRESOURCEA(kSecMarginBitmap)))) {
    if (m_brush.GetSafeHandle()) m_brush.DeleteObject();
    m_brush.CreatePatternBrush(&bitmap);
    bitmap.DeleteObject();
  }

  if (m_nTopLine != 0) SetScrollPosEx(SB_VERT, m_nTopLine - 1, TRUE);
  if (m_bCaretCreated) UpdateCaretPos();
}

// ------------------------------------------------------ window class, keys

BOOL SECEditCoreImpl::PreCreateEditWindow(CREATESTRUCT& cs) {
  cs.lpszClass = AfxRegisterWndClass(0x302B, LoadCursorA(HINSTANCE(), IDC_IBEAM), HBRUSH(), HICON());
  return BasePreCreateWindow(cs);
}

BOOL SECEditCoreImpl::PreFilterKey(UINT message) {
  if (message < WM_KEYDOWN || message > 0x109 || !m_hAccel) return FALSE;
  const MSG* msg = CWnd::GetCurrentMessage();
  if (msg == nullptr) return FALSE;
  MSG copy = *msg;
  return TranslateAcceleratorA(EditWnd()->GetSafeHwnd(), m_hAccel, &copy) ? TRUE : FALSE;
}

void SECEditCoreImpl::OnToggleInsert() {
  SECEdit* edit = GetEdit();
  if (edit != nullptr) edit->SetInsertMode(!edit->GetInsertMode());
}

void SECEditCoreImpl::OnUpdateAlwaysEnabled(CCmdUI* cmd) { cmd->Enable(TRUE); }

void SECEditCoreImpl::OnUpdateEditCopy(CCmdUI* cmd) { cmd->Enable(m_bCapture ? m_bSelAtMouseDown : m_bSelection); }

void SECEditCoreImpl::OnUpdateEditCut(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  if (edit == nullptr || edit->IsReadOnly()) {
    cmd->Enable(FALSE);
    return;
  }
  OnUpdateEditCopy(cmd);
}

void SECEditCoreImpl::OnUpdateEditPaste(CCmdUI* cmd) {
  BOOL enable = FALSE;
  if (OpenClipboard(EditWnd()->GetSafeHwnd())) {
    SECEdit* edit = GetEdit();
    enable = (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT)) && edit != nullptr &&
             !edit->IsReadOnly();
    CloseClipboard();
  }
  cmd->Enable(enable);
}

namespace {
BOOL NewestFindEntryPresent() {
  CString key;
  key.Format("Find%d", 1);
  return EngineProfileString("Settings\\Find", key, "").IsEmpty() ? FALSE : TRUE;
}
}  // namespace

void SECEditCoreImpl::OnUpdateFindNext(CCmdUI* cmd) { cmd->Enable(NewestFindEntryPresent()); }
void SECEditCoreImpl::OnUpdateFindPrevious(CCmdUI* cmd) { cmd->Enable(NewestFindEntryPresent()); }

void SECEditCoreImpl::OnUpdateEditUndo(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  cmd->Enable(edit != nullptr && edit->m_undoState.position != 0);
}

void SECEditCoreImpl::OnUpdateEditRedo(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  cmd->Enable(edit != nullptr && edit->m_undoState.count != 0 && edit->m_undoState.position < edit->m_undoState.count);
}

void SECEditCoreImpl::OnUpdateBookmarkNav(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  cmd->Enable(edit != nullptr && (CountBookmarks() > 0 || CountMarks2() > 0));
}

void SECEditCoreImpl::OnUpdateClearBookmarks(CCmdUI* cmd) { cmd->Enable(GetEdit() != nullptr && CountBookmarks() > 0); }

void SECEditCoreImpl::OnUpdateInsertIndicator(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  cmd->SetText(edit != nullptr && !edit->GetInsertMode() ? "OVR" : "");
}

BOOL SECEditCoreImpl::SetBraceHighlight(BOOL on) { return GetEdit() ? GetEdit()->SetBraceHighlight(on) : on; }
BOOL SECEditCoreImpl::GetBraceHighlight() { return GetEdit() ? GetEdit()->GetBraceHighlight() : FALSE; }
BOOL SECEditCoreImpl::GetWrapSearch() { return GetEdit() ? GetEdit()->GetWrapSearch() : FALSE; }

COLORREF SECEditCoreImpl::GetMarginColor(COLORREF) { return GetEdit() ? GetEdit()->Style().m_marginColor : 0; }

// --------------------------------------------------------- window handlers

int SECEditCoreImpl::OnCreate(LPCREATESTRUCT cs) {
  if (BaseOnCreate(cs) == -1) return -1;
  ImmAssociateContext(EditWnd()->GetSafeHwnd(), m_hIMC);
  UpdateImeWindow();
  return 0;
}

void SECEditCoreImpl::OnSetFocus(CWnd*) {
  SECEdit* edit = GetEdit();
  if (edit != nullptr) edit->m_pActiveView = EditWnd();
  CWnd* wnd = EditWnd();
  wnd->CreateSolidCaret(2, m_nLineHeight);
  if (!m_bCaretCreated) {
    wnd->ShowCaret();
    m_bCaretCreated = TRUE;
  }
  if (m_bSelection) wnd->Invalidate(TRUE);
  if (edit == nullptr) return;
  UpdateCaretPos();
  UpdateBraceMatch();
  wnd->Invalidate(FALSE);
}

void SECEditCoreImpl::OnKillFocus(CWnd*) {
  EditWnd()->Default();
  if (m_bCaretCreated) {
    DestroyCaret();
    m_bCaretCreated = FALSE;
  }
  if (GetEdit() == nullptr) return;
  if (m_bSelection) InvertSelection();
  UpdateBraceMatch();
  EditWnd()->Invalidate(FALSE);
}

BOOL SECEditCoreImpl::OnMouseWheel(UINT, short delta, CPoint) {
  for (int i = 0; i < 3; ++i) {
    if (delta >= 0)
      ScrollLineUp(TRUE);
    else
      ScrollLineDown(TRUE);
  }
  return TRUE;
}

void SECEditCoreImpl::OnPaint() {
  DoPaint();
  OnPainted();
}

void SECEditCoreImpl::PlaceCaretAfterReplay(const UndoRecord& r, bool after) {
  SECEdit* edit = GetEdit();
  m_pCaretLine = edit->GetLineOrLast(r.startLine);
  m_nCaretLine = m_pCaretLine ? m_pCaretLine->m_lineNumber : 1;
  m_nCaretCol = edit->OffsetToColumn(m_pCaretLine, r.startOffset + (after ? 1 : 0));
  if (edit->m_undoState.position == edit->m_undoState.savedPosition) edit->SetModified(FALSE);
  RepairTopLine(m_pCaretLine);
  RenumberView();
  RepaintNow(FALSE);
  EnsureCaretVisible();
  OnEditUpdate(this, 0, nullptr);
}

BOOL SECEditCoreImpl::OnEditUndo() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return FALSE;
  if (m_bSelection) ClearSelection(m_bRedraw);
  if (edit->m_pUndo == nullptr) edit->m_pUndo = static_cast<UndoRecord*>(std::calloc(kUndoRecords, sizeof(UndoRecord)));
  if (!edit->Undo()) return FALSE;
  const UndoRecord& r = edit->m_pUndo[edit->m_undoState.position];
  PlaceCaretAfterReplay(r, r.kind == UNDO_DELETE_CHAR_BACK);
  return TRUE;
}

BOOL SECEditCoreImpl::OnEditRedo() {
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return FALSE;
  if (m_bSelection) ClearSelection(m_bRedraw);
  if (edit->m_pUndo == nullptr) edit->m_pUndo = static_cast<UndoRecord*>(std::calloc(kUndoRecords, sizeof(UndoRecord)));
  if (!edit->Redo()) return FALSE;
  const UndoRecord& r = edit->m_pUndo[edit->m_undoState.position - 1];
  PlaceCaretAfterReplay(r, r.kind == UNDO_INSERT_CHAR || r.kind == UNDO_INSERT_CHAR_NOMERGE);
  return TRUE;
}

// --------------------------------------------------------- message boxes

namespace {
constexpr size_t kMessageBuffer = 388;
}

UINT SECEditCoreImpl::MessageBoxNumber(UINT id, INT_PTR value, BOOL show) {
  if (!show) return id;
  const CString format = LoadEngineString(id);
  if (format.IsEmpty()) return id;
  // A "%s" takes the value as a text pointer.  The message is cut to the
  // buffer, never written past it.
  std::string text;
  const char* f = format.GetString();
  for (const char* p = f; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += value != 0 ? reinterpret_cast<const char*>(value) : "";
      ++p;
    } else if (p[0] == '%' && p[1] == 'd') {
      text += std::to_string(static_cast<int>(value));
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  char buffer[kMessageBuffer];
  zw::SafeTruncate(text, kMessageBuffer - 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  AfxMessageBox(buffer, MB_ICONEXCLAMATION);
  return id;
}

UINT SECEditCoreImpl::MessageBoxText(UINT id, BOOL show) {
  if (!show) return id;
  const CString text = LoadEngineString(id);
  if (text.IsEmpty()) return id;
  char buffer[kMessageBuffer];
  std::string kept(text.GetString());
  zw::SafeTruncate(kept, kMessageBuffer - 1);
  std::memcpy(buffer, kept.data(), kept.size());
  buffer[kept.size()] = '\0';
  AfxMessageBox(buffer, MB_ICONEXCLAMATION);
  return id;
}

// --------------------------------------------------------- context menu items

BOOL SECEditCoreImpl::AddContextMenuItem(UINT flags, const char* text, UINT id) {
  auto* item = new SECContextMenuItem;
  item->m_nFlags = flags;
  item->m_nID = id;
  item->m_strText = text != nullptr ? text : "";
  m_menuItems.Add(item);
  return TRUE;
}

BOOL SECEditCoreImpl::RemoveContextMenuItem(UINT id) {
  for (INT_PTR i = 0; i < m_menuItems.GetSize(); ++i) {
    auto* item = static_cast<SECContextMenuItem*>(m_menuItems[i]);
    if (item != nullptr && item->m_nID == id) {
      delete item;
      m_menuItems.RemoveAt(i);
      break;
    }
  }
  return TRUE;
}

// --------------------------------------------------------- context menu

BOOL SECEditCoreImpl::BuildContextMenu(CMenu* menu) {
  if (menu == nullptr) return FALSE;
  SECEdit* edit = GetEdit();
  // A caption array that lost entries falls back to the built-in captions.
  auto caption = [this](int i) {
    return m_menuTexts.GetSize() >= 6 ? CString(m_menuTexts[i]) : CString(kDefaultMenuTexts[i]);
  };
  const bool readOnly = edit == nullptr || edit->IsReadOnly();
  const LONG position = edit != nullptr ? edit->m_undoState.position : 0;
  const LONG count = edit != nullptr ? edit->m_undoState.count : 0;
  BOOL canPaste = FALSE;
  if (OpenClipboard(EditWnd()->GetSafeHwnd())) {
    canPaste = IsClipboardFormatAvailable(CF_TEXT);
    CloseClipboard();
  }
  auto flags = [](bool grayed) { return static_cast<UINT>(MF_STRING | (grayed ? MF_GRAYED : 0)); };
  menu->AppendMenu(flags(position == 0), ID_EDIT_UNDO, caption(0));
  menu->AppendMenu(flags(count == 0 || position >= count), ID_EDIT_REDO, caption(1));
  menu->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
  menu->AppendMenu(flags(!m_bSelection || readOnly), ID_EDIT_CUT, caption(2));
  menu->AppendMenu(flags(!m_bSelection), ID_EDIT_COPY, caption(3));
  menu->AppendMenu(flags(!canPaste || readOnly), ID_EDIT_PASTE, caption(4));
  menu->AppendMenu(MF_SEPARATOR, 0, static_cast<LPCSTR>(nullptr));
  menu->AppendMenu(MF_STRING, ID_SEC_TOGGLE_BOOKMARK, caption(5));
  for (INT_PTR i = 0; i < m_menuItems.GetSize(); ++i) {
    auto* item = static_cast<SECContextMenuItem*>(m_menuItems[i]);
    if (item != nullptr) menu->AppendMenu(item->m_nFlags, item->m_nID, item->m_strText);
  }
  return TRUE;
}

void SECEditCoreImpl::ShowContextMenu(CWnd*, CPoint point) {
  CWnd* wnd = EditWnd();
  CMenu menu;
  if (!menu.CreatePopupMenu()) {
    wnd->Default();
    return;
  }
  CPoint at = point;
  if (point.x == -1 && point.y == -1) {
    at = CPoint(5, 5);
    wnd->ClientToScreen(&at);
  } else {
    CPoint client = point;
    wnd->ScreenToClient(&client);
    PointToCaret(client.x, client.y);
  }
  wnd->HideCaret();
  if (BuildContextMenu(&menu)) menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, wnd);
  wnd->ShowCaret();
  menu.DestroyMenu();
}
