// The mixed window's frame, its address tool bar and the start-address
// dialog.
#include "textdesk/mixframe.h"

#include <algorithm>
#include <cctype>

#include "addin/addin.h"
#include "internal.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/resids.h"
#include "res/res.h"
#include "shell/clipboard.h"
#include "textdesk/dbglink.h"
#include "textdesk/mixdoc.h"
#include "textdesk/mixhistory.h"
#include "ui/controls.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace {

constexpr UINT kAddressBox = 10001;
constexpr UINT kCmdCycleIsa = 39303;
constexpr UINT kCmdStartAddress = 38921;
constexpr UINT kCmdStartAddressToo = 39176;
constexpr UINT kCmdToggleToolBar = 39170;
constexpr UINT kLabelString = 11117;
constexpr UINT kIsaImages = 8270;
constexpr int kIsaButton = 3;

// The buttons of the bars when the resource gives none: the label and the
// address box (separators), a separator (the current-PC bar's display
// item) and the ISA mode cycle.
constexpr UINT kMixButtons[] = {0, 0, 0, kCmdCycleIsa};
constexpr UINT kCurrentPcButtons[] = {0, 0, 39577, kCmdCycleIsa};

}  // namespace

// --- the address box ---

IMPLEMENT_DYNAMIC(CMixComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CMixComboBox, CComboBox)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
END_MESSAGE_MAP()

void CMixComboBox::OnEditCut() { SendMessage(WM_CUT); }
void CMixComboBox::OnEditCopy() { SendMessage(WM_COPY); }
void CMixComboBox::OnEditClear() { SendMessage(WM_CLEAR); }
void CMixComboBox::OnEditPaste() { SendMessage(WM_PASTE); }

void CMixComboBox::OnEditUndo() {
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(m_hWnd, focus)) ::SendMessageA(focus, EM_UNDO, 0, 0);
}

void CMixComboBox::OnUpdateNeedSel(CCmdUI* cmd) {
  const DWORD sel = GetEditSel();
  cmd->Enable(LOWORD(sel) != HIWORD(sel));
}

void CMixComboBox::OnUpdateNeedClip(CCmdUI* cmd) { cmd->Enable(::IsClipboardFormatAvailable(CF_TEXT)); }

void CMixComboBox::OnUpdateEditUndo(CCmdUI* cmd) {
  HWND focus = ::GetFocus();
  const bool inside = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
  cmd->Enable(inside && ::SendMessageA(focus, EM_CANUNDO, 0, 0) != 0);
}

// --- the tool bar ---

IMPLEMENT_DYNAMIC(CMixToolBar, CChildToolBar)

CMixToolBar::CMixToolBar() = default;
CMixToolBar::~CMixToolBar() = default;

int CMixToolBar::AppendImages(UINT bitmapId) {
  HBITMAP strip = LoadBitmapA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(bitmapId));
  return strip ? m_images.Add(strip, HBITMAP()) : -1;
}

void CMixToolBar::SetButtonImage(int index, int image) {
  if (index < 0 || index >= GetCount()) return;
  UINT id = 0, style = 0;
  int old = 0;
  GetButtonInfo(index, id, style, old);
  SetButtonInfo(index, id, style, image);
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

int CMixToolBar::GetButtonImage(int index) const {
  if (index < 0 || index >= GetCount()) return -1;
  UINT id = 0, style = 0;
  int image = -1;
  GetButtonInfo(index, id, style, image);
  return image;
}

BOOL CMixToolBar::CreateBar(CWnd* parent, UINT toolBarId, UINT comboId) {
  if (!CreateEx(
          0, parent,
          WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED,
          toolBarId) ||
      !LoadToolBar(toolBarId))
    return FALSE;
  if (GetCount() == 0) {
    const bool pc = toolBarId == 11497;
    SetButtons(pc ? kCurrentPcButtons : kMixButtons,
               static_cast<int>(pc ? std::size(kCurrentPcButtons) : std::size(kMixButtons)));
  }
  m_images.DeleteImageList();
  m_images.Create(16, 15, ILC_COLOR | ILC_MASK, 0, 4);
  AppendImages(toolBarId);

  const std::string label = zaddin::LoadAddinString(kLabelString);
  if (InsertLabel(0, label.c_str()) < 0) return FALSE;

  // The address box over button 1: 16 widest characters, a list of 5 lines.
  HFONT font = BarFont();
  TEXTMETRICA tm{};
  tm.tmHeight = 16;
  tm.tmMaxCharWidth = 8;
  if (HDC dc = ::GetDC(m_hWnd)) {
    HGDIOBJ old = font ? ::SelectObject(dc, font) : HGDIOBJ();
    ::GetTextMetricsA(dc, &tm);
    if (font) ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
  }
  SetButtonInfo(1, comboId, TBBS_SEPARATOR, 16 * tm.tmMaxCharWidth);
  CRect slot;
  GetItemRect(1, &slot);
  CRect rect = slot;
  rect.bottom = rect.top + slot.Height() + 5 * (tm.tmHeight + 1);
  auto* combo = new CMixComboBox;
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, rect, this,
                     comboId)) {
    delete combo;
    return FALSE;
  }
  combo->SendMessage(WM_SETFONT, static_cast<WPARAM>(static_cast<DWORD>(font)), 0);
  PlaceOverSlot(combo, 1, rect.Height());
  m_combos[1] = combo;
  m_pCombo = combo;

  if (!textdesk::IsDualIsaDevice()) {
    const int isa = CommandToIndex(kCmdCycleIsa);
    if (isa >= 0) DeleteButton(isa);
  }
  m_nFirstImage = m_images.GetImageCount();
  if (textdesk::IsDualIsaDevice() && AppendImages(kIsaImages) >= 0) SetButtonImage(kIsaButton, m_nFirstImage + 2);
  return TRUE;
}

void CMixToolBar::SetAddressText(const CString& text, BOOL update) {
  if (!m_pCombo) return;
  m_pCombo->SetWindowText(text);
  if (update) {
    m_pCombo->Invalidate(TRUE);
    m_pCombo->UpdateWindow();
  }
}

void CMixToolBar::SetHistory(const std::vector<CString>& entries) {
  if (!m_pCombo) return;
  m_pCombo->ResetContent();
  for (const CString& entry : entries)
    if (!entry.IsEmpty()) m_pCombo->AddString(entry);
}

void CMixToolBar::SetIsaImage(int mode) {
  if (!textdesk::IsDualIsaDevice() || mode < 0 || mode > 2) return;
  SetButtonImage(kIsaButton, m_nFirstImage + mode);
}

void CMixToolBar::EnableAddress(BOOL enable) {
  if (CWnd* label = GetLabel(0)) label->EnableWindow(enable);
  if (m_pCombo) m_pCombo->EnableWindow(enable);
}

// --- the frame ---

IMPLEMENT_DYNCREATE(CMixChildWndMDI, CTextChildWndMDI)

BEGIN_MESSAGE_MAP(CMixChildWndMDI, CTextChildWndMDI)
ON_WM_CREATE()
ON_COMMAND(IDOK, OnAddressEntered)
ON_CBN_SELENDOK(kAddressBox, OnAddressSelected)
ON_COMMAND(kCmdStartAddress, OnStartAddress)
ON_COMMAND(kCmdStartAddressToo, OnStartAddress)
ON_UPDATE_COMMAND_UI(kCmdStartAddress, OnUpdateStartAddress)
ON_UPDATE_COMMAND_UI(kCmdStartAddressToo, OnUpdateStartAddress)
ON_COMMAND(kCmdToggleToolBar, OnToggleToolBar)
ON_UPDATE_COMMAND_UI(kCmdToggleToolBar, OnUpdateToggleToolBar)
ON_WM_HELPINFO()
ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

CMixChildWndMDI::CMixChildWndMDI() { m_nMixWindow = 1; }

CMixChildWndMDI::~CMixChildWndMDI() { delete m_pToolBar; }

int CMixChildWndMDI::OnCreate(LPCREATESTRUCT cs) {
  if (CTextChildWndMDI::OnCreate(cs) == -1) return -1;
  if (!CreateToolBarWindow()) return -1;
  EnableToolBar(TRUE, FALSE);
  return 0;
}

BOOL CMixChildWndMDI::CreateToolBarWindow() {
  if (m_pToolBar) return TRUE;
  CMixToolBar* bar = CreateToolBar();
  if (!bar || !bar->CreateBar(this, m_nToolBarId, kAddressBox)) {
    if (bar && bar->m_hWnd) bar->DestroyWindow();
    delete bar;
    return FALSE;
  }
  m_pToolBar = bar;
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_FLYBY);
  bar->SetHistory(textdesk::TheAddressHistory().Entries());
  bar->SetAddressText(CString(), FALSE);
  return TRUE;
}

CMixDocument* CMixChildWndMDI::GetMixDocument() { return dynamic_cast<CMixDocument*>(GetActiveDocument()); }

void CMixChildWndMDI::EnableToolBar(BOOL enable, BOOL) {
  if (m_pToolBar) m_pToolBar->EnableAddress(enable);
}

void CMixChildWndMDI::AddToHistory(const CString& text) {
  if (!m_pToolBar) return;
  textdesk::AddressHistory& history = textdesk::TheAddressHistory();
  if (!text.IsEmpty()) {
    m_pToolBar->SetAddressText(text, TRUE);
    history.Add(text);
  }
  m_pToolBar->SetHistory(history.Entries());
  if (CMixComboBox* box = m_pToolBar->GetAddressBox(); box && box->GetCount() > 0) box->SetCurSel(0);
}

void CMixChildWndMDI::ShowAddressInCombo(DWORD address) {
  AddToHistory(textdesk::FormatTargetAddress(address));
  if (::GetFocus()) SetFocus();
}

void CMixChildWndMDI::SetIsaImage(int mode) {
  if (m_pToolBar) m_pToolBar->SetIsaImage(mode);
}

void CMixChildWndMDI::ShowHelp() { zaddin::ShowCpuHelp(static_cast<const char*>(GetHelpTopic())); }

BOOL CMixChildWndMDI::OnHelpInfo(HELPINFO*) {
  ShowHelp();
  return TRUE;
}

void CMixChildWndMDI::OnAddressEntered() {
  CMixDocument* doc = GetMixDocument();
  CMixComboBox* box = m_pToolBar ? m_pToolBar->GetAddressBox() : nullptr;
  if (!doc || !box) return;
  CString text;
  box->GetWindowText(text);
  const DWORD address = textdesk::EvaluateAddressText(text, TRUE, doc->GetIsaMode());
  if (address == 0xFFFFFFFFu) return;
  doc->DisassembleFrom(address);
  AddToHistory(text);
}

void CMixChildWndMDI::OnAddressSelected() {
  // The selection reaches the box's text after the notification.
  if (CMixComboBox* box = m_pToolBar ? m_pToolBar->GetAddressBox() : nullptr) {
    const int selected = box->GetCurSel();
    if (selected >= 0) {
      CString text;
      box->GetLBText(selected, text);
      box->SetWindowText(text);
    }
  }
  PostMessage(WM_COMMAND, IDOK, 0);
}

void CMixChildWndMDI::RunStartAddressDialog() {
  CMixDocument* doc = GetMixDocument();
  if (!doc) return;
  CStartAddrDlg dialog(CString(), this, doc->m_nStartAddress, doc->GetIsaMode());
  textdesk::ResourceScope resources;
  if (dialog.DoModal() != IDOK || dialog.m_nAddress == -1) return;
  doc->DisassembleFrom(static_cast<DWORD>(dialog.m_nAddress));
  AddToHistory(dialog.m_strText);
}

void CMixChildWndMDI::OnStartAddress() { RunStartAddressDialog(); }

void CMixChildWndMDI::OnUpdateStartAddress(CCmdUI* cmd) {
  CMixDocument* doc = GetMixDocument();
  cmd->Enable(doc && doc->IsAddressMode() && textdesk::CanReadTargetNow());
}

void CMixChildWndMDI::OnToggleToolBar() {
  if (!m_pToolBar) return;
  ShowControlBar(m_pToolBar, (m_pToolBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
}

void CMixChildWndMDI::OnUpdateToggleToolBar(CCmdUI* cmd) {
  cmd->Enable(m_pToolBar != nullptr);
  cmd->SetCheck(m_pToolBar && (m_pToolBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}

void CMixChildWndMDI::OnSysKeyDown(UINT ch, UINT repeat, UINT flags) {
  const bool context = (flags & 0x2000) != 0;
  if (context && m_pToolBar && (m_pToolBar->GetStyle() & WS_VISIBLE) && ch >= 'A' && ch <= 'Z' &&
      m_pToolBar->FocusByMnemonic(ch))
    return;
  CTextChildWndMDI::OnSysKeyDown(ch, repeat, flags);
}

BOOL CMixChildWndMDI::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_pToolBar &&
      (pMsg->hwnd == m_pToolBar->m_hWnd || ::IsChild(m_pToolBar->m_hWnd, pMsg->hwnd))) {
    if (CView* view = GetActiveView()) view->SetFocus();
    return TRUE;
  }
  if (pMsg->message == WM_SYSKEYDOWN && (pMsg->lParam & 0x20000000) && m_pToolBar &&
      (m_pToolBar->GetStyle() & WS_VISIBLE)) {
    const UINT ch = static_cast<UINT>(std::toupper(static_cast<int>(pMsg->wParam)));
    if (ch >= 'A' && ch <= 'Z' && m_pToolBar->FocusByMnemonic(ch)) return TRUE;
  }
  return CTextChildWndMDI::PreTranslateMessage(pMsg);
}

BOOL CMixChildWndMDI::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The focused window of the frame (the address box's edit field) first,
  // then its parent, unless either is the frame or its view.
  HWND focus = ::GetFocus();
  CView* view = GetActiveView();
  const HWND viewHwnd = view ? view->m_hWnd : HWND();
  if (focus && focus != viewHwnd && ::IsChild(m_hWnd, focus)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(focus); wnd && wnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
      return TRUE;
    HWND parent = ::GetParent(focus);
    if (parent && parent != m_hWnd && parent != viewHwnd)
      if (CWnd* wnd = CWnd::FromHandlePermanent(parent); wnd && wnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
  }
  return CTextChildWndMDI::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// --- the start-address dialog ---

BEGIN_MESSAGE_MAP(CStartAddrDlg, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CStartAddrDlg::CStartAddrDlg(const CString& text, CWnd* parent, LONG startAddress, WORD isaMode)
    : CDialog(9102, parent),
      m_strText(text),
      m_history(textdesk::TheAddressHistory().Entries()),
      m_nAddress(startAddress),
      m_nIsaMode(isaMode) {}

BOOL CStartAddrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND box = ::GetDlgItem(m_hWnd, static_cast<int>(kAddressBox));
  for (const CString& entry : m_history)
    if (!entry.IsEmpty())
      ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(entry)));
  if (m_nAddress != -1) ::SetWindowTextA(box, textdesk::FormatTargetAddress(static_cast<DWORD>(m_nAddress)));
  return TRUE;
}

void CStartAddrDlg::OnOK() {
  CString text;
  HWND box = ::GetDlgItem(m_hWnd, static_cast<int>(kAddressBox));
  char buffer[1024] = {};
  ::GetWindowTextA(box, buffer, static_cast<int>(sizeof buffer));
  text = buffer;
  DWORD address = 0;
  CString warning;
  if (!textdesk::CheckStartAddress(text, m_nIsaMode, address, warning)) {
    textdesk::ShowMessage(warning, MB_OK | MB_ICONWARNING);
    return;
  }
  m_strText = text;
  m_nAddress = static_cast<LONG>(address);
  EndDialog(IDOK);
}

BOOL CStartAddrDlg::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_StrAddress.htm");
  return TRUE;
}
