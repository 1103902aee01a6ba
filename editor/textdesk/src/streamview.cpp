#include "textdesk/streamview.h"

#include "addin/addin.h"
#include "com/comptr.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/commdlg.h"
#include "mfc/ctlbar.h"
#include "mfc/gdi.h"
#include "oleaut/bstr.h"
#include "scribeconf/scribeconf.h"
#include "textdesk/hooks.h"
#include "textdesk/profile.h"
#include "textdesk/resource.h"
#include "textdesk/textdoc.h"
#include "toolkit/statusbar.h"
#include "ui/input.h"
#include "ui/window.h"
#include "zelt/statusbar.h"

IMPLEMENT_DYNCREATE(SECStreamView, SECEditView)
IMPLEMENT_DYNCREATE(CTextChildWndMDI, SECMDIChildWnd)

namespace {

// The main frame's status bar (its child window of this id).
constexpr int kMainStatusBarId = 59393;
constexpr int kFirstPaneId = 59648;
// The key panes of the view's layout.
constexpr UINT kKeyPanes[] = {59137, 59138, 59139, 59142};
constexpr UINT kPaneLayout[] = {
    0, 59137, 59138, 59139, 59142, ID_TD_PANE_OVERWRITE, ID_TD_PANE_CARET, ID_TD_PANE_READONLY};

zc::ComPtr<zelt::IStatusBarEx> HostStatusBar() {
  zaddin::IApplication* app = zaddin::State().app;
  if (app == nullptr) return nullptr;
  zc::ComPtr<IDispatch> object;
  CComBSTR name("Zelt.StatusBarEx");
  if (FAILED(app->get_Object(name, object.GetAddressOf())) || !object) return nullptr;
  zc::ComPtr<zelt::IStatusBarEx> bar;
  if (FAILED(object->QueryInterface(zc::IidOf<zelt::IStatusBarEx>(), reinterpret_cast<void**>(bar.GetAddressOf()))))
    return nullptr;
  return bar;
}

void RestoreHostPanes(LONG owner) {
  if (auto bar = HostStatusBar()) {
    LONG result = 0;
    bar->RestorePane(owner, &result);
  }
}

void SetNoActiveDockWindow() {
  if (zaddin::IApplication* app = zaddin::State().app) app->put_ActiveDockWnd(0);
}

// Sets a pane's text and sizes the pane to it.
void SetMeasuredPane(SECStatusBar* bar, int index, UINT id, const CString& text, UINT style) {
  bar->SetPaneText(index, text);
  int width = 0;
  if (HDC dc = ::GetDC(bar->GetSafeHwnd())) {
    CDC* cdc = CDC::FromHandle(dc);
    CFont* old = nullptr;
    if (CFont* font = bar->GetFont()) old = cdc->SelectObject(font);
    width = cdc->GetTextExtent(text).cx;
    if (old) cdc->SelectObject(old);
    ::ReleaseDC(bar->GetSafeHwnd(), dc);
  }
  bar->SetPaneInfo(index, id, style, width);
}

}  // namespace

// ------------------------------------------------------------ icon table

void ParseExtIcons(const char* text, std::vector<SECStreamView::IconEntry>& table) {
  if (text == nullptr) return;
  const std::string s(text);
  int i = 0;
  const int end = static_cast<int>(s.size());
  for (;;) {
    i = ScribeConf_SkipSpaceIndex(text, i);
    if (i >= end) return;
    const size_t comma = s.find(',', static_cast<size_t>(i));
    if (comma == std::string::npos) return;
    const std::string extension = s.substr(static_cast<size_t>(i), comma - static_cast<size_t>(i));
    i = ScribeConf_SkipSpaceIndex(text, static_cast<int>(comma) + 1);
    if (i >= end) return;
    size_t semi = s.find(';', static_cast<size_t>(i));
    const size_t stop = semi == std::string::npos ? s.size() : semi;
    const std::string icon = s.substr(static_cast<size_t>(i), stop - static_cast<size_t>(i));
    table.push_back({CString(extension.c_str()), CString(icon.c_str())});
    if (semi == std::string::npos) return;
    i = static_cast<int>(semi) + 1;
  }
}

CString IconNameForPath(const std::vector<SECStreamView::IconEntry>& table, const CString& path) {
  // The text after the last dot that no backslash or colon follows; the
  // first character is not examined.
  CString extension;
  for (int i = path.GetLength() - 1; i > 0; --i) {
    const char c = path[i];
    if (c == '\\' || c == ':') break;
    if (c == '.') {
      extension = path.Mid(i + 1);
      break;
    }
  }
  if (!extension.IsEmpty())
    for (const auto& entry : table)
      if (entry.extension.CompareNoCase(extension) == 0) return entry.iconName;
  return CString("IDI_TEXT");
}

// ------------------------------------------------------------ the view

BEGIN_MESSAGE_MAP(SECStreamView, SECEditView)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_COMMAND(ID_TD_INSERT_FILE, OnMenuInsertFile)
ON_UPDATE_COMMAND_UI(ID_TD_INSERT_FILE, OnUpdateMenuInsertFile)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndoCmd)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateUndo)
ON_COMMAND(ID_EDIT_REDO, OnEditRedoCmd)
ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateRedo)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateMenuInsertFile)
ON_WM_SHOWWINDOW()
ON_UPDATE_COMMAND_UI(ID_TD_PANE_CARET, OnUpdatePaneCaret)
ON_UPDATE_COMMAND_UI(ID_TD_PANE_OVERWRITE, OnUpdatePaneOverwrite)
ON_UPDATE_COMMAND_UI(ID_TD_PANE_READONLY, OnUpdatePaneReadonly)
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

SECStreamView::SECStreamView() = default;

SECStreamView::~SECStreamView() = default;

CTextDocument* SECStreamView::GetDocument() const { return dynamic_cast<CTextDocument*>(m_pDocument); }

SECEdit* SECStreamView::GetEdit() {
  CTextDocument* doc = GetDocument();
  return doc ? &doc->m_edit : nullptr;
}

void SECStreamView::OnDraw(CDC*) {}

void SECStreamView::OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {
  SECEditView::OnActivateFrame(nState, pFrameWnd);
  if (auto* frame = dynamic_cast<CTextChildWndMDI*>(pFrameWnd)) {
    CTextDocument* doc = GetDocument();
    SetFrameIcons(doc ? doc->GetPathName() : CString(), frame);
    m_pFrame = frame;
  }
}

int SECStreamView::GetLineNumberDisplay() { return TheProFile().m_nLineNumberDisplay; }

int SECStreamView::GetParenthesisBoldProfile() { return TheProFile().m_nParentheses; }

void SECStreamView::SetLineNoDisplay(int) { ShowLineNumbers(GetLineNumberDisplay() != 0, FALSE); }

void SECStreamView::SetParenthesisBold(int redraw) {
  SECEditCoreImpl::SetParenthesisBold(GetParenthesisBoldProfile() != 0, redraw != 0);
}

void SECStreamView::SetFrameIcons(CString path, CFrameWnd* frame) {
  SetIcon(IconNameForPath(m_iconTable, path), frame);
}

void SECStreamView::SetIcon(const CString& iconName, CFrameWnd* frame) {
  if (frame == nullptr) return;
  HICON icon = ::LoadIconA(zaddin::AddinResourceHandle(), iconName);
  frame->SetIcon(icon, FALSE);
  if (frame->IsZoomed())
    if (CWnd* main = AfxGetMainWnd()) main->DrawMenuBar();
}

int SECStreamView::OnCreate(LPCREATESTRUCT cs) {
  if (SECEditView::OnCreate(cs) == -1) return -1;
  m_iconTable.clear();
  ParseExtIcons(ScribeConf_GetProfileString("EXT_ICONS", ""), m_iconTable);
  if (auto bar = HostStatusBar()) {
    LONG ids[8];
    for (int i = 0; i < 8; ++i) ids[i] = static_cast<LONG>(kPaneLayout[i]);
    LONG result = 0;
    bar->SetIndicatorsEx(zaddin::State().cookie, ids, 8, &result);
  }
  return 0;
}

void SECStreamView::OnSetFocus(CWnd* oldWnd) {
  SECEditView::OnSetFocus(oldWnd);
  RestoreHostPanes(zaddin::State().cookie);
}

void SECStreamView::OnKillFocus(CWnd* newWnd) {
  SECEditView::OnKillFocus(newWnd);
  RestoreHostPanes(-1);
}

void SECStreamView::OnMenuInsertFile() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, TheProFile().m_strInsertFilter,
                     this);
  const CString title = TextDeskString(IDS_TD_INSERT_FILE);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return;
  InsertFile(dialog.GetPathName());
}

void SECStreamView::OnUpdateMenuInsertFile(CCmdUI* cmd) {
  SECEdit* edit = GetEdit();
  cmd->Enable(edit != nullptr && !edit->IsReadOnly());
}

void SECStreamView::OnEditUndoCmd() {
  OnEditUndo();
  Invalidate(TRUE);
}

void SECStreamView::OnEditRedoCmd() {
  OnEditRedo();
  Invalidate(TRUE);
}

void SECStreamView::OnUpdateUndo(CCmdUI* cmd) { OnUpdateEditUndo(cmd); }

void SECStreamView::OnUpdateRedo(CCmdUI* cmd) { OnUpdateEditRedo(cmd); }

void SECStreamView::OnShowWindow(BOOL show, UINT status) {
  SECEditView::OnShowWindow(show, status);
  ApplyViewOptions(this);
}

void SECStreamView::UpdateIndicatorCaret(SECStatusBar* bar) {
  if (bar == nullptr) return;
  const int index = bar->CommandToIndex(ID_TD_PANE_CARET);
  if (index < 0) return;
  const CString text =
      scribeconf::FormatMessageText(TextDeskMessage(MSG_TD_PANE_CARET, IDS_TD_PANE_CARET),
                                    TextDeskString(IDS_TD_PANE_CARET), "dd", m_nCaretLine, m_nCaretCol + 1);
  SetMeasuredPane(bar, index, ID_TD_PANE_CARET, text, SBPS_NORMAL);
}

void SECStreamView::UpdateIndicatorOver(SECStatusBar* bar) {
  if (bar == nullptr) return;
  const int index = bar->CommandToIndex(ID_TD_PANE_OVERWRITE);
  if (index < 0) return;
  SECEdit* edit = GetEdit();
  const bool overwrite = edit != nullptr && !edit->GetInsertMode();
  SetMeasuredPane(bar, index, ID_TD_PANE_OVERWRITE, TextDeskMessage(MSG_TD_PANE_OVERWRITE, IDS_TD_PANE_OVERWRITE),
                  overwrite ? SBPS_NORMAL : SBPS_DISABLED);
}

void SECStreamView::UpdateIndicatorReadonly(SECStatusBar* bar) {
  if (bar == nullptr) return;
  const int index = bar->CommandToIndex(ID_TD_PANE_READONLY);
  if (index < 0) return;
  SECEdit* edit = GetEdit();
  const bool readOnly = edit != nullptr && edit->IsReadOnly();
  SetMeasuredPane(bar, index, ID_TD_PANE_READONLY, TextDeskMessage(MSG_TD_PANE_READONLY, IDS_TD_PANE_READONLY),
                  readOnly ? SBPS_NORMAL : SBPS_DISABLED);
}

void SECStreamView::UpdateKeyIndicator(SECStatusBar* bar, UINT id) {
  if (bar == nullptr) return;
  int key = 0;
  switch (id) {
    case 59137:
      key = VK_CAPITAL;
      break;
    case 59138:
      key = VK_NUMLOCK;
      break;
    case 59139:
      key = VK_SCROLL;
      break;
    case 59142:
      key = VK_KANA;
      break;
    default:
      return;
  }
  const int index = bar->CommandToIndex(id);
  if (index < 0) return;
  const bool on = (::GetKeyState(key) & 1) != 0;
  UINT paneId = 0, style = 0;
  int width = 0;
  bar->GetPaneInfo(index, paneId, style, width);
  bar->SetPaneInfo(index, paneId, on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED), width);
}

void SECStreamView::OnUpdatePaneCaret(CCmdUI* cmd) { UpdateIndicatorCaret(dynamic_cast<SECStatusBar*>(cmd->m_pOther)); }

void SECStreamView::OnUpdatePaneOverwrite(CCmdUI* cmd) {
  UpdateIndicatorOver(dynamic_cast<SECStatusBar*>(cmd->m_pOther));
}

void SECStreamView::OnUpdatePaneReadonly(CCmdUI* cmd) {
  UpdateIndicatorReadonly(dynamic_cast<SECStatusBar*>(cmd->m_pOther));
}

void SECStreamView::UpdateMainStatusPanes() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr) return;
  HWND barWindow = ::GetDlgItem(main->GetSafeHwnd(), kMainStatusBarId);
  auto* bar = dynamic_cast<SECStatusBar*>(CWnd::FromHandlePermanent(barWindow));
  if (bar == nullptr) return;
  UpdateIndicatorCaret(bar);
  UpdateIndicatorOver(bar);
  UpdateIndicatorReadonly(bar);
}

void SECStreamView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) UpdateMainStatusPanes();
  SECEditView::OnVScroll(code, pos, bar);
}

void SECStreamView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) UpdateMainStatusPanes();
  SECEditView::OnHScroll(code, pos, bar);
}

int ApplyViewOptions(CView* view) {
  auto* stream = dynamic_cast<SECStreamView*>(view);
  if (stream == nullptr) return 0;
  DozeRuraProFile& profile = TheProFile();
  stream->SetShowMarginEx(profile.m_nGutterVisible != 0, FALSE);
  stream->m_bDragDrop = profile.m_nDragDropEdit;
  stream->SetLineNoDisplay(0);
  stream->SetParenthesisBold(0);
  const DWORD vertical = ScribeConf_GetRegDWord("EditorOption", "VerticalScrollBar", 1, 0);
  const DWORD horizontal = ScribeConf_GetRegDWord("EditorOption", "HorizontalScrollBar", 0, 0);
  CScrollBar* vbar = stream->GetScrollBarCtrl(SB_VERT);
  if (vbar == nullptr) return 1;
  vbar->ShowWindow(vertical ? SW_SHOW : SW_HIDE);
  if (CScrollBar* hbar = stream->GetScrollBarCtrl(SB_HORZ)) {
    hbar->ShowWindow(horizontal ? SW_SHOW : SW_HIDE);
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(stream->GetParent()))
      splitter->SetScrollStyle((horizontal ? WS_HSCROLL : 0) | (vertical ? WS_VSCROLL : 0));
  }
  return 1;
}

// ------------------------------------------------------------ the frame

BEGIN_MESSAGE_MAP(CTextChildWndMDI, SECMDIChildWnd)
ON_WM_MOUSEACTIVATE()
ON_WM_MDIACTIVATE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CTextChildWndMDI::CTextChildWndMDI() = default;

CTextChildWndMDI::~CTextChildWndMDI() = default;

BOOL CTextChildWndMDI::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (!m_wndSplitter.Create(this, 2, 2, CSize(10, 10), context,
                            WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT, kFirstPaneId))
    return FALSE;
  ApplyScrollBars();
  return TRUE;
}

void CTextChildWndMDI::ApplyScrollBars() {
  if (!m_wndSplitter.GetSafeHwnd()) return;
  DozeRuraProFile& profile = TheProFile();
  m_wndSplitter.SetScrollStyle((profile.m_nHorizontalScrollBar ? WS_HSCROLL : 0) |
                               (profile.m_nVerticalScrollBar ? WS_VSCROLL : 0));
  m_wndSplitter.RecalcLayout();
}

void CTextChildWndMDI::OnUpdateFrameTitle(BOOL bAddToTitle) {
  SECMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
  auto* doc = dynamic_cast<CTextDocument*>(GetActiveDocument());
  if (doc == nullptr || !doc->m_edit.IsModified()) return;
  char text[520] = "";
  ::GetWindowTextA(GetSafeHwnd(), text, sizeof text);
  CString title(text);
  title += " *";
  SetWindowText(title);
}

BOOL CTextChildWndMDI::HasFocusWithin() {
  HWND focus = ::GetFocus();
  if (!focus) return FALSE;
  return focus == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), focus);
}

void CTextChildWndMDI::NoteActivation() {
  SetNoActiveDockWindow();
  TextDeskWindowHooks& hooks = WindowHooks();
  if (hooks.setWindowKind) hooks.setWindowKind(m_nMixWindow ? 2 : 1);
  if (hooks.markLastActive) hooks.markLastActive(GetActiveDocument());
}

int CTextChildWndMDI::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
  if (!HasFocusWithin()) SetFocus();
  NoteActivation();
  return SECMDIChildWnd::OnMouseActivate(desktop, hitTest, message);
}

void CTextChildWndMDI::OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd) {
  SECMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
  if (!activate) return;
  NoteActivation();
  if (WindowHooks().checkFileOnDisk) WindowHooks().checkFileOnDisk(GetActiveDocument(), 1);
}

void CTextChildWndMDI::OnSetFocus(CWnd* oldWnd) {
  SetNoActiveDockWindow();
  SECMDIChildWnd::OnSetFocus(oldWnd);
  if (WindowHooks().markLastActive) WindowHooks().markLastActive(GetActiveDocument());
}

TextDeskWindowHooks& WindowHooks() {
  static TextDeskWindowHooks hooks;
  return hooks;
}
