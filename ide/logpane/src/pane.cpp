#include "pane.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "addin/addin.h"
#include "engine/editstyle.h"
#include "mfc/commdlg.h"
#include "mfc/ctlbar.h"
#include "oleaut/bstr.h"
#include "oleaut/invoke.h"
#include "oleaut/ccomvariant.h"
#include "outputwnd.h"
#include "shell/clipboard.h"
#include "toolkit/tabwnd2d.h"
#include "ui/msgbox.h"
#include "win/globalmem.h"

namespace logpane {

namespace {

// The text of the first line after a drop of the oldest lines.
constexpr const char* kDropMarker = "(earlier output was dropped)";
// The engine's find dialog.
constexpr UINT kFindCommand = 57641;
// The host's find/replace request (wParam 0 prepare, 1 execute; lParam the
// request object's IDispatch).
constexpr UINT kEditJumpRequest = 0x1C01;

// A property of the request object read by name; 0 or empty when missing.
short RequestShort(IDispatch* request, const char* name) {
  CComVariant value;
  if (FAILED(zo::Invoke(request, name, DISPATCH_PROPERTYGET, {}, &value))) return 0;
  if (FAILED(value.ChangeType(VT_I2))) return 0;
  return value.iVal;
}

CString RequestText(IDispatch* request, const char* name) {
  CComVariant value;
  if (FAILED(zo::Invoke(request, name, DISPATCH_PROPERTYGET, {}, &value))) return CString();
  if (FAILED(value.ChangeType(VT_BSTR)) || value.bstrVal == nullptr) return CString();
  return CString(zo::AnsiFromBstr(value.bstrVal).c_str());
}

}  // namespace

BEGIN_MESSAGE_MAP(SECEditCtrlCustom, SECEditCtrl)
ON_WM_CREATE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEACTIVATE()
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_COMMAND(ID_OUTPUT_JUMP, OnJump)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_JUMP, OnUpdateJump)
ON_COMMAND(ID_OUTPUT_MESSAGE_HELP, OnMessageHelp)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_MESSAGE_HELP, OnUpdateMessageHelp)
ON_COMMAND(ID_OUTPUT_DOCK, OnToggleDock)
ON_COMMAND(ID_OUTPUT_DOCK_ALT, OnToggleDock)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_DOCK, OnUpdateToggleDock)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_DOCK_ALT, OnUpdateToggleDock)
ON_COMMAND(ID_OUTPUT_HIDE, OnHide)
ON_COMMAND(ID_OUTPUT_HIDE_ALT, OnHide)
ON_COMMAND(ID_OUTPUT_CLEAR, OnClearPane)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_CLEAR, OnUpdateClearPane)
ON_COMMAND(ID_OUTPUT_NEXT, OnNext)
ON_COMMAND(ID_OUTPUT_PREVIOUS, OnPrevious)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_NEXT, OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(ID_OUTPUT_PREVIOUS, OnUpdateEnabled)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCopy)
ON_COMMAND(ID_EDIT_CUT, OnNothing)
ON_COMMAND(ID_EDIT_PASTE, OnNothing)
ON_COMMAND(ID_EDIT_CLEAR, OnNothing)
ON_COMMAND(ID_EDIT_UNDO, OnNothing)
ON_COMMAND(ID_EDIT_REDO, OnNothing)
ON_COMMAND(ID_SEC_BACKSPACE, OnNothing)
ON_COMMAND(ID_SEC_TAB, OnNothing)
ON_COMMAND(ID_SEC_BACKTAB, OnNothing)
ON_COMMAND(ID_SEC_LINE_CUT, OnNothing)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateDisabled)
ON_COMMAND(kFindCommand, OnEditReplace)
ON_MESSAGE(kEditJumpRequest, OnEditJumpRequest)
ON_COMMAND(ID_SEC_TOGGLE_BOOKMARK, OnToggleBookmarkCmd)
ON_COMMAND(ID_SEC_CLEAR_BOOKMARKS, OnClearBookmarksCmd)
ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
END_MESSAGE_MAP()

SECEditCtrlCustom::SECEditCtrlCustom(std::string tabName) : m_tabName(std::move(tabName)) {}

SECEditCtrlCustom::~SECEditCtrlCustom() = default;

BOOL SECEditCtrlCustom::CreatePane(SEC2DTabWnd* tabs, UINT id) {
  if (!tabs) return FALSE;
  return Create(nullptr, "SECEdit", WS_CHILD, tabs->GetPaneRect(), tabs, id);
}

CScrollBar* SECEditCtrlCustom::GetScrollBarCtrl(int nBar) const {
  CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
  auto* tabs = dynamic_cast<SEC2DTabWnd*>(parent);
  return tabs ? tabs->GetScrollBarCtrl(nBar) : SECEditCtrl::GetScrollBarCtrl(nBar);
}

int SECEditCtrlCustom::OnCreate(LPCREATESTRUCT cs) {
  if (SECEditCtrl::OnCreate(cs) == -1) return -1;
  SECEdit* edit = GetEdit();
  if (!edit) return -1;
  ShowLineNumbers(FALSE, FALSE);
  m_nLineCount = RenumberView();
  m_markHighlight = edit->AddLineMarkType(2, 0, 0, 1, RGB(255, 255, 255), RGB(0, 0, 128), 0, 0, 0xFFFFFFFF);
  m_markMarked = edit->AddLineMarkType(3, 0, 0, 1, RGB(0, 0, 0), RGB(0, 255, 255), 0, 0, 0xFFFFFFFF);
  m_markError = edit->AddLineMarkType(1, 0, 0, 1, RGB(0, 0, 0), RGB(255, 0, 0), 0, 0, 0xFFFFFFFF);
  m_markMessage = edit->AddLineMarkType(1, 0, 0, 1, RGB(0, 0, 0), RGB(255, 0, 255), 0, 0, 0xFFFFFFFF);
  m_markWarning = edit->AddLineMarkType(1, 0, 0, 1, RGB(0, 0, 0), RGB(0, 0, 255), 0, 0, 0xFFFFFFFF);
  ApplyFontAndColors();
  DropScrollStyles();
  RegisterIndicators();
  return 0;
}

void SECEditCtrlCustom::DropScrollStyles() {
  if (GetSafeHwnd()) ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
}

// ---------------------------------------------------------------- lines and tags

EditLine* SECEditCtrlCustom::Line(int n) {
  SECEdit* edit = GetEdit();
  if (!edit || n < 1 || n > m_nLineCount) return nullptr;
  return edit->GetLine(n);
}

JumpTag* SECEditCtrlCustom::Tag(int n) { return TagOf(Line(n)); }

bool SECEditCtrlCustom::IsJumpableTag(const JumpTag* tag) {
  if (!tag) return false;
  if (tag->module == -1) return tag->file[0] != '\0' && tag->type != -1;
  return tag->type == kTypeError || tag->type == kTypeWarning;
}

bool SECEditCtrlCustom::IsJumpable(int n) { return IsJumpableTag(Tag(n)); }

JumpTag* SECEditCtrlCustom::AttachTag(EditLine* line, const char* file) {
  const size_t length = file ? std::strlen(file) : 0;
  auto* tag = static_cast<JumpTag*>(std::calloc(1, sizeof(JumpTag) + length));
  if (!tag) return nullptr;
  if (length) std::memcpy(tag->file, file, length);
  std::free(line->m_reserved);
  line->m_reserved = tag;
  return tag;
}

std::string SECEditCtrlCustom::LineText(int n) {
  EditLine* line = Line(n);
  if (!line || !line->m_pText) return {};
  std::string text(line->m_pText, static_cast<size_t>(std::max<LONG>(0, line->m_length)));
  return text.substr(0, text.find_first_of("\r\n"));
}

EditLine* SECEditCtrlCustom::AppendOutput(const std::string& text, bool withBreak, bool* dropped) {
  const std::string line = withBreak ? text + "\r\n" : text;
  const DWORD length = static_cast<DWORD>(std::min<size_t>(line.size(), m_textLimit));
  if (dropped) *dropped = false;
  if (static_cast<unsigned long long>(m_textCounter) + length >= m_textLimit) {
    DropOldest(length);
    if (dropped) *dropped = true;
  }
  EditLine* added = nullptr;
  if (!AppendLine(line.c_str(), &added)) return nullptr;
  m_textCounter += length;
  return added;
}

void SECEditCtrlCustom::DropOldest(DWORD needed) {
  SECEdit* edit = GetEdit();
  if (!edit || !m_pTopLine) return;
  EditLine* first = edit->GetFirstLine(m_pTopLine);
  int removed = 0;
  EditLine* line = first;
  if (m_dropMarker && line) line = line->m_pNext;
  // Drop to half the limit so that a steady stream does not drop per line.
  const unsigned long long target = m_textLimit / 2;
  while (line && line->m_pNext && static_cast<unsigned long long>(m_textCounter) + needed > target) {
    EditLine* next = line->m_pNext;
    m_textCounter -= std::min<DWORD>(m_textCounter, static_cast<DWORD>(std::max<LONG>(0, line->m_length)));
    edit->Unlink(line);
    edit->FreeLine(line);
    ++removed;
    line = next;
  }
  if (!m_dropMarker) {
    CStringArray marker;
    marker.Add(kDropMarker);
    edit->InsertLinesPlain(1, marker);
    m_dropMarker = true;
    --removed;  // the marker takes one place at the top
  }
  edit->ListChanged();
  // The view's line pointers may name dropped lines.
  m_pTopLine = m_pCaretLine = edit->GetFirstLine(edit->m_pFirstLine);
  m_pAnchorLine = m_pSelStartLine = m_pSelEndLine = nullptr;
  m_nLineCount = RenumberView();
  if (m_markedLine > 0) m_markedLine = (m_markedLine - removed <= (m_dropMarker ? 1 : 0)) ? 0 : m_markedLine - removed;
  EditLine* last = edit->GetLastLine(edit->m_pFirstLine);
  m_pTopLine = m_pCaretLine = last;
  m_nTopLine = m_nCaretLine = m_nLineCount;
  m_nCaretCol = 0;
  m_bSelection = FALSE;
}

void SECEditCtrlCustom::ColourLine(EditLine* line, LONG type) {
  SECEdit* edit = GetEdit();
  if (!line || !edit) return;
  line->m_flags |= LINE_HIGHLIGHT;
  int mark = -1;
  if (type == kTypeInfoPosition || type == kTypeInformation)
    mark = m_markMessage;
  else if (type == kTypeError)
    mark = m_markError;
  else if (type == kTypeWarning)
    mark = m_markWarning;
  if (mark < 0) return;
  COLORREF text = 0, back = 0;
  edit->GetLineMarkTextColor(mark, text);
  edit->GetLineMarkBackColor(mark, back);
  edit->Style().SetHighlightColors(line, text, back);
}

// ---------------------------------------------------------------- state

void SECEditCtrlCustom::Clear() {
  SECEdit* edit = GetEdit();
  if (!edit) return;
  edit->DeleteContents();
  edit->InitNew();
  ResetView();
  m_nLineCount = RenumberView();
  m_nTopLine = m_nCaretLine = 1;
  m_nCaretCol = 0;
  m_nFirstVisibleCol = 0;
  m_bCapture = FALSE;
  if (m_bAutoScrollTimer && GetSafeHwnd()) KillTimer(kSecAutoScrollTimer);
  m_bAutoScrollTimer = FALSE;
  m_markedLine = 0;
  m_textCounter = 0;
  m_dropMarker = false;
}

LOGFONTA PaneLogFont(const OutputSettings& settings) {
  LOGFONTA lf{};
  lf.lfHeight = -(settings.fontSize * 96 / 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lf.lfQuality = 1;  // draft
  std::strncpy(lf.lfFaceName, settings.fontName.c_str(), sizeof lf.lfFaceName - 1);
  return lf;
}

void SECEditCtrlCustom::ApplyFontAndColors() {
  SECEdit* edit = GetEdit();
  if (!edit) return;
  const OutputSettings& settings = OutputWindow::Get().settings;
  const LOGFONTA lf = PaneLogFont(settings);
  CFont font;
  if (font.CreateFontIndirect(&lf)) SetFont(&font, TRUE);
  edit->SetDefaultColors(settings.items[0].text, settings.items[0].back);
  const int marks[6] = {-1, m_markMarked, m_markHighlight, m_markError, m_markWarning, m_markMessage};
  for (int item = 1; item < 6; ++item) {
    edit->SetLineMarkTextColor(marks[item], settings.items[item].text);
    edit->SetLineMarkBackColor(marks[item], settings.items[item].back);
  }
  for (EditLine* line = edit->GetFirstLine(edit->m_pFirstLine); line; line = line->m_pNext) {
    JumpTag* tag = TagOf(line);
    if (tag && (line->m_flags & LINE_HIGHLIGHT)) ColourLine(line, tag->type);
  }
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void SECEditCtrlCustom::RemoveMarkedMarks() {
  SECEdit* edit = GetEdit();
  if (!edit) return;
  for (EditLine* line = edit->GetFirstLine(edit->m_pFirstLine); line; line = line->m_pNext) {
    for (int i = 0; line->m_marks && i < line->m_markCount; ++i) {
      if (line->m_marks[i] == m_markMarked) line->m_marks[i] = -1;
    }
  }
}

void SECEditCtrlCustom::MarkLine(int n) {
  SECEdit* edit = GetEdit();
  if (!edit || !Line(n)) return;
  m_markedLine = n;
  GoToLine(n, 0, FALSE);
  edit->SetLineMark(m_markMarked, n);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void SECEditCtrlCustom::SetHighlightMarks() {
  SECEdit* edit = GetEdit();
  if (!edit) return;
  int n = 1;
  for (EditLine* line = edit->GetFirstLine(edit->m_pFirstLine); line; line = line->m_pNext, ++n) {
    bool has = false;
    for (int i = 0; line->m_marks && i < line->m_markCount; ++i) {
      if (line->m_marks[i] == m_markHighlight) {
        if ((line->m_flags & LINE_BOOKMARK) == 0) line->m_marks[i] = -1;
        has = true;
      }
    }
    if (!has && (line->m_flags & LINE_BOOKMARK)) edit->SetLineMark(m_markHighlight, n);
  }
  if (GetSafeHwnd()) Invalidate(TRUE);
}

BOOL SECEditCtrlCustom::StepMessage(bool forward) {
  RemoveMarkedMarks();
  const int count = LineCount();
  int start = 0;
  if (m_markedLine > 0 && m_markedLine <= count) start = forward ? m_markedLine + 1 : m_markedLine - 1;
  auto scan = [&](int from) {
    for (int n = from; forward ? n <= count : n >= 1; n += forward ? 1 : -1) {
      if (IsJumpable(n)) return n;
    }
    return 0;
  };
  int found = 0;
  if (start > 0 || (m_markedLine == 0 && start == 0)) {
    const int from = m_markedLine == 0 ? (forward ? 1 : count) : start;
    found = from >= 1 && from <= count ? scan(from) : 0;
  }
  if (found == 0) {
    m_markedLine = 0;
    found = scan(forward ? 1 : count);
  }
  if (found == 0) {
    if (GetSafeHwnd()) Invalidate(TRUE);
    return FALSE;
  }
  MarkLine(found);
  OutputWindow::Get().DispatchJump(this);
  SyncScrollBars(TRUE);
  return TRUE;
}

void SECEditCtrlCustom::JumpCommand() {
  if (LineCount() <= 1 && LineText(1).empty()) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  RemoveMarkedMarks();
  const int caret = m_nCaretLine;
  JumpTag* tag = Tag(caret);
  if (!tag) return;
  if (tag->module == -1) {
    if (tag->file[0] == '\0') return;
    MarkLine(caret);
    OutputWindow::Get().DispatchJump(this);
    return;
  }
  MarkLine(caret);
  OutputWindow& window = OutputWindow::Get();
  window.NotifyNamed(NOTIFY_OUTPUT_OWNER_JUMP, window.ModuleName(tag->module), caret);
}

void SECEditCtrlCustom::HelpOnCaretLine() {
  OutputWindow& window = OutputWindow::Get();
  const bool empty = LineCount() <= 1 && LineText(1).empty();
  JumpTag* tag = empty ? nullptr : Tag(m_nCaretLine);
  if (empty || (tag && tag->module == -1 && tag->file[0] == '\0')) {
    window.ShowHelpTopic("html\\BLD_WIN_WSP_OutputView.htm");
    return;
  }
  if (!tag) return;
  if (tag->module == -1) {
    window.BroadcastLine(NOTIFY_OUTPUT_HELP, m_nCaretLine);
    return;
  }
  window.NotifyNamed(NOTIFY_OUTPUT_HELP, window.ModuleName(tag->module), m_nCaretLine);
}

bool SECEditCtrlCustom::IsSelectedTab() const { return OutputWindow::Get().SelectedPane() == this; }

void SECEditCtrlCustom::SyncScrollBars(BOOL ranges) {
  SEC2DTabWnd* tabs = OutputWindow::Get().Tabs();
  if (!tabs || !IsSelectedTab()) return;
  CScrollBar* v = tabs->GetScrollBarCtrl(SB_VERT);
  CScrollBar* h = tabs->GetScrollBarCtrl(SB_HORZ);
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (ranges) {
    if (v) v->SetScrollRange(0, LineCount(), FALSE);
    if (h) {
      int low = 0, high = 0;
      h->GetScrollRange(&low, &high);
      const int before = LineCount() >= 2 ? static_cast<int>(LineText(LineCount() - 1).size()) : 0;
      h->SetScrollRange(0, std::max(high, before), FALSE);
    }
  }
  if (v) v->SetScrollPos(m_nTopLine - 1, FALSE);
  if (h) h->SetScrollPos(m_nFirstVisibleCol, FALSE);
  if (GetSafeHwnd()) PostMessage(kPaneRepaintBar, kPaneRepaintBar, 0);
}

void SECEditCtrlCustom::OutputArrived(bool paintNow) {
  if (!IsSelectedTab()) return;
  if (paintNow && GetSafeHwnd()) UpdateWindow();
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (GetFocus() == this && IsLineVisible(std::max(1, LineCount() - 1))) {
      m_bInternalRefresh = TRUE;
      GoToBottom(TRUE);
      m_bInternalRefresh = FALSE;
    }
  }
  SyncScrollBars(TRUE);
}

BOOL SECEditCtrlCustom::PreTranslateMessage(MSG* msg) {
  if (msg->message == kPaneOutputStarted && msg->wParam == kPaneOutputStarted) {
    if (IsSelectedTab()) OutputArrived();
    return TRUE;
  }
  if (msg->message == kPaneRepaintBar && msg->wParam == kPaneRepaintBar) {
    if (SEC2DTabWnd* tabs = OutputWindow::Get().Tabs()) {
      if (CScrollBar* v = tabs->GetScrollBarCtrl(SB_VERT)) v->Invalidate(FALSE);
    }
  }
  return SECEditCtrl::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------- messages

void SECEditCtrlCustom::OnChar(UINT, UINT, UINT) {}

void SECEditCtrlCustom::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_BACK) return;
  SECEditCtrl::OnKeyDown(key, repeat, flags);
}

void SECEditCtrlCustom::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_BACK) return;
  Default();
}

// A selection starts as in any edit window; timer 6 scrolls while the
// mouse is dragged past the edge.
void SECEditCtrlCustom::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  SECEditCtrl::OnLButtonDown(flags, point);
  SetTimer(kSecAutoScrollTimer, 100, nullptr);
  m_bAutoScrollTimer = TRUE;
}

void SECEditCtrlCustom::OnLButtonDblClk(UINT, CPoint) { JumpCommand(); }

void SECEditCtrlCustom::OnTimer(UINT_PTR id) {
  KillTimer(id);
  if (id == kOutputTimer) {
    OutputArrived();
    return;
  }
  SECEditCtrl::OnTimer(id);
}

void SECEditCtrlCustom::OnSize(UINT type, int cx, int cy) {
  SECEditCtrl::OnSize(type, cx, cy);
  DropScrollStyles();
}

void SECEditCtrlCustom::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  SetFocus();
  SECEditCtrl::OnHScroll(code, pos, bar);
  SyncScrollBars(FALSE);
}

void SECEditCtrlCustom::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  SetFocus();
  SECEditCtrl::OnVScroll(code, pos, bar);
  SyncScrollBars(FALSE);
}

BOOL SECEditCtrlCustom::OnMouseWheel(UINT flags, short delta, CPoint pt) {
  const BOOL handled = SECEditCtrl::OnMouseWheel(flags, delta, pt);
  SyncScrollBars(FALSE);
  return handled;
}

int SECEditCtrlCustom::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
  if (zaddin::IApplication* app = zaddin::State().app)
    app->put_ActiveDockWnd(static_cast<LONG>(static_cast<DWORD>(GetSafeHwnd().v)));
  return SECEditCtrl::OnMouseActivate(desktop, hitTest, message);
}

BOOL SECEditCtrlCustom::OnHelpInfo(HELPINFO*) {
  HelpOnCaretLine();
  return TRUE;
}

void SECEditCtrlCustom::OnJump() { JumpCommand(); }

void SECEditCtrlCustom::OnUpdateJump(CCmdUI* cmd) { cmd->Enable(IsJumpable(m_nCaretLine)); }

void SECEditCtrlCustom::OnMessageHelp() {
  const JumpTag* tag = Tag(m_nCaretLine);
  OutputWindow::Get().ShowMessageHelp(LineText(m_nCaretLine), tag != nullptr, tag ? tag->type : 0);
}

void SECEditCtrlCustom::OnUpdateMessageHelp(CCmdUI* cmd) {
  const JumpTag* tag = Tag(m_nCaretLine);
  cmd->Enable(OutputWindow::Get().HasMessageHelp(LineText(m_nCaretLine), tag != nullptr, tag ? tag->type : 0));
}

void SECEditCtrlCustom::OnToggleDock() {
  OutputWindow& window = OutputWindow::Get();
  if (!window.Bar()) return;
  window.SetBarDocked(!window.BarDocked());
  DropScrollStyles();
  SetFocus();
}

void SECEditCtrlCustom::OnUpdateToggleDock(CCmdUI* cmd) { cmd->Enable(OutputWindow::Get().Bar() != nullptr); }

void SECEditCtrlCustom::OnHide() { OutputWindow::Get().CloseBar(); }

void SECEditCtrlCustom::OnClearPane() {
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const int marked = m_markedLine;
    Clear();
    m_markedLine = marked;
  }
  ApplyFontAndColors();
  SyncScrollBars(TRUE);
  SetFocus();
  OutputWindow::Get().BroadcastChanged();
}

void SECEditCtrlCustom::OnUpdateClearPane(CCmdUI* cmd) { cmd->Enable(m_textCounter != 0); }

void SECEditCtrlCustom::OnNext() { StepMessage(true); }

void SECEditCtrlCustom::OnPrevious() { StepMessage(false); }

void SECEditCtrlCustom::OnUpdateEnabled(CCmdUI* cmd) { cmd->Enable(TRUE); }

void SECEditCtrlCustom::OnUpdateDisabled(CCmdUI* cmd) { cmd->Enable(FALSE); }

void SECEditCtrlCustom::OnNothing() {}

void SECEditCtrlCustom::OnCopy() {
  if (m_bSelection) {
    const int error = CopySelection(FALSE, FALSE);
    if (error) MessageBoxText(static_cast<UINT>(error), TRUE);
  } else {
    const std::string text = LineText(m_nCaretLine);
    if (::OpenClipboard(GetSafeHwnd())) {
      ::EmptyClipboard();
      HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
      if (memory) {
        if (void* data = ::GlobalLock(memory)) {
          std::memcpy(data, text.c_str(), text.size() + 1);
          ::GlobalUnlock(memory);
          ::SetClipboardData(CF_TEXT, memory);
        }
      }
      ::CloseClipboard();
    }
  }
  SetFocus();
}

void SECEditCtrlCustom::OnUpdateCopy(CCmdUI* cmd) { cmd->Enable(m_textCounter != 0); }

void SECEditCtrlCustom::OnToggleBookmarkCmd() {
  OnToggleBookmark();
  SetHighlightMarks();
}

void SECEditCtrlCustom::OnClearBookmarksCmd() {
  OnClearBookmarks();
  SetHighlightMarks();
}

LRESULT SECEditCtrlCustom::OnEditJumpRequest(WPARAM code, LPARAM lParam) {
  auto* request = reinterpret_cast<IDispatch*>(lParam);
  if (request == nullptr) return 0;
  const short type = RequestShort(request, "JumpType");
  if (code == 0) {
    // The selected text, or the word at the caret, is the suggestion.
    if (type == 2) return 1;
    CString text;
    BOOL block = FALSE;
    GetSelectedTextString(text, &block);
    if (text.IsEmpty()) GetFindText(text);
    if (!text.IsEmpty()) {
      CComVariant value(text.GetString());
      zo::Invoke(request, "FindString", DISPATCH_PROPERTYPUT, {value});
    }
    return 1;
  }
  if (code != 1 || (type != 0 && type != 1)) return 0;
  const CString find = RequestText(request, "FindString");
  const BOOL up = RequestShort(request, "Prev") != 0;
  const BOOL word = RequestShort(request, "WordOnly") != 0;
  const BOOL matchCase = RequestShort(request, "MatchCase") != 0;
  const BOOL regex = RequestShort(request, "RegularExpr") != 0;
  const BOOL markAll = RequestShort(request, "SetBookmark") != 0;
  SECEdit* edit = GetEdit();
  if (edit == nullptr) return 0;
  if (markAll) {
    // The marks of an earlier search go first.
    for (EditLine* line = edit->GetFirstLine(edit->m_pFirstLine); line; line = line->m_pNext)
      line->m_flags &= ~static_cast<DWORD>(LINE_BOOKMARK);
    edit->m_bookmarkCount = 0;
    SetHighlightMarks();
  }
  BOOL found;
  if (type == 0) {
    found = FindString(find, up, word, matchCase, regex, markAll ? 1 : 0);
    if (markAll) found = edit->m_bookmarkCount != 0;
  } else {
    const CString replace = RequestText(request, "ReplaceString");
    const BOOL all = RequestShort(request, "ReplaceAll") != 0;
    found = ReplaceString(find, replace, all, up, word, matchCase, regex, markAll);
  }
  if (found && markAll) SetHighlightMarks();
  SyncScrollBars(TRUE);
  return found ? 1 : 0;
}

void SECEditCtrlCustom::OnSaveAs() {
  std::string name = m_tabName;
  if (CControlBar* bar = OutputWindow::Get().Bar()) {
    CString caption;
    bar->GetWindowText(caption);
    name = std::string(static_cast<const char*>(caption)) + " - " + m_tabName;
  }
  std::string filter = zaddin::LoadAddinString(4130);
  CFileDialog dialog(FALSE, "txt", name.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     filter.empty() ? nullptr : filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  SECEdit* edit = GetEdit();
  if (edit) edit->WriteFile(dialog.GetPathName());
}

}  // namespace logpane
