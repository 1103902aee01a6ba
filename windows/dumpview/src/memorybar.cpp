#include "memorybar.h"

#include <cstdio>
#include <string>

#include "addin/addin.h"
#include "context.h"
#include "dbgfunc/targetkind.h"
#include "dbgwin/windowservice.h"
#include "dumpview.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "shell/clipboard.h"
#include "toolkit/mdiframe.h"
#include "ui/controls.h"
#include "ui/messages.h"

IMPLEMENT_DYNAMIC(CMemoryBar, CAddinBar)

BEGIN_MESSAGE_MAP(CMemoryBar, dbgwin::ViewBar<CDumpView>)
ON_WM_SIZE()
ON_MESSAGE(0x1C01, OnJumpRequest)
END_MESSAGE_MAP()

namespace {

// The tool bar's buttons in order; 0 is a separator.
constexpr UINT kMemoryBarButtons[] = {0, 0,     0,     38916, 38917, 38918, 0, 39513, 39514,
                                      0, 38919, 39512, 39582, 0,     38951, 0, 39561};
constexpr UINT kMemoryToolBarId = 39170;

}  // namespace

CMemoryBar::CMemoryBar(int place) : ViewBar("html\\DBG_WIN_Memory.htm", true), m_nPlace(place) { view_->m_pBar = this; }

CMemoryBar::~CMemoryBar() = default;

BOOL CMemoryBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  char caption[256];
  std::snprintf(caption, sizeof caption, "%s[%d]", zaddin::LoadAddinString(dumpview::kBarBaseId).c_str(), m_nPlace);
  SetWindowText(caption);
  if (!dbgwin::CreateChildTools(*this, {kMemoryToolBarId, dumpview::kBarBaseId, kMemoryBarButtons,
                                        static_cast<int>(std::size(kMemoryBarButtons)), 0,
                                        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY}))
    return FALSE;
  if (m_pChildToolBar->InsertLabel(0, "Address(&A) : ") < 0) return FALSE;
  if (!m_pChildToolBar->InsertComboBox(
          1, kAddressBoxId, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 8, 5, FALSE))
    return FALSE;
  CRect rc;
  GetClientRect(&rc);
  RemoveUnusedButtons();
  if (!view_->CreateView(rc, this, kViewId)) return FALSE;
  view_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  LayoutChildren();
  return TRUE;
}

CWnd* CMemoryBar::GetAddressBox() const { return m_pChildToolBar ? m_pChildToolBar->GetComboBox(1) : nullptr; }

CWnd* CMemoryBar::GetAddressLabel() const { return m_pChildToolBar ? m_pChildToolBar->GetLabel(0) : nullptr; }

void CMemoryBar::ShowAddress(DWORD address) {
  CWnd* box = GetAddressBox();
  if (!box) return;
  box->SetWindowText(dumpview::FormatAddressText(address));
  box->Invalidate(TRUE);
  box->UpdateWindow();
}

void CMemoryBar::EnableAddressBox(BOOL bEnable) {
  if (CWnd* box = GetAddressBox()) box->EnableWindow(bEnable);
  if (CWnd* label = GetAddressLabel()) label->EnableWindow(bEnable);
}

BOOL CMemoryBar::IsBarMDIChild() const { return IsMDIChild(); }

BOOL CMemoryBar::IsInactiveMDIChild() const {
  if (!IsMDIChild()) return FALSE;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  const CWnd* frame = GetMDIChildFrame();
  return !main || static_cast<const CWnd*>(main->MDIGetActive()) != frame;
}

void CMemoryBar::DeleteButton(UINT nID) {
  if (!m_pChildToolBar) return;
  for (int i = m_pChildToolBar->GetCount() - 1; i >= 0; --i)
    if (m_pChildToolBar->GetItemID(i) == nID) m_pChildToolBar->DeleteButton(i);
}

void CMemoryBar::RemoveUnusedButtons() {
  SHORT word0 = 0;
  auto manager = dumpview::Manager();
  const bool runTimeReading =
      manager && SUCCEEDED(manager->GetTargetInfoWord0(&word0)) && word0 == dbgfunc::kTargetSimulator;
  if (dumpview::ConfigInt("RamTrace", "Rammonitor", 0) == 0 && !runTimeReading) {
    DeleteButton(CDumpView::kRunTimeDisplayCommand);
    DeleteButton(CDumpView::kTriggerModeCommand);
  }
  if (dumpview::ConfigInt("Memory", "AccessRun", 0) != 2) DeleteButton(CDumpView::kReadNowCommand);
  if (view_->m_nTriggerMode != 0 && view_->m_nTriggerMode != 1) DeleteButton(CDumpView::kTriggerModeCommand);
}

void CMemoryBar::SetFreezeImage(BOOL bFrozen) {
  if (!m_pChildToolBar || m_pChildToolBar->GetCount() <= kFreezeButton) return;
  UINT id = 0, style = 0;
  int image = 0;
  m_pChildToolBar->GetButtonInfo(kFreezeButton, id, style, image);
  m_pChildToolBar->SetButtonInfo(kFreezeButton, id, style, bFrozen ? 10 : 3);
  if (m_pChildToolBar->m_hWnd) {
    m_pChildToolBar->Invalidate(TRUE);
    m_pChildToolBar->UpdateWindow();
  }
}

void CMemoryBar::SetAddressHistory(const CStringArray& history) {
  CWnd* box = GetAddressBox();
  if (!box) return;
  CString text;
  box->GetWindowText(text);
  box->SendMessage(CB_RESETCONTENT);
  int longest = -1;
  for (INT_PTR i = 0; i < history.GetSize(); ++i) {
    box->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(history[i])));
    if (longest < 0 || history[i].GetLength() > history[longest].GetLength()) longest = static_cast<int>(i);
  }
  if (longest >= 0) {
    CClientDC dc(box);
    CFont* font = box->GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const CSize extent = dc.GetTextExtent(history[longest]);
    if (old) dc.SelectObject(old);
    box->SendMessage(CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent.cx + 4));
  }
  box->SetWindowText(text);
}

BOOL CMemoryBar::GetAddressFromBox(CString& text, DWORD& address) const {
  CWnd* box = GetAddressBox();
  if (!box) return FALSE;
  box->GetWindowText(text);
  return dumpview::EvaluateAddress(text, address);
}

void CMemoryBar::OnSize(UINT nType, int cx, int cy) {
  // The view lays itself out once, after the bar's children have moved.
  if (view_ && view_->m_hWnd) view_->SendMessage(WM_COMMAND, CDumpView::kLockCommand, 0);
  CAddinBar::OnSize(nType, cx, cy);
  if (view_ && view_->m_hWnd) view_->PostMessage(WM_COMMAND, CDumpView::kUnlockCommand, 0);
}

LRESULT CMemoryBar::OnJumpRequest(WPARAM wParam, LPARAM lParam) {
  if (view_ && view_->m_hWnd) view_->SendMessage(CDumpView::kJumpMessage, wParam, lParam);
  return 0;
}

BOOL CAddinComboBox::OnEditCommand(HWND combo, HWND focus, UINT nID, int nCode, void* pExtra) {
  UINT message = 0;
  switch (nID) {
    case 0xE123:
      message = WM_CUT;
      break;
    case 0xE122:
      message = WM_COPY;
      break;
    case 0xE125:
      message = WM_PASTE;
      break;
    case 0xE120:
      message = WM_CLEAR;
      break;
    case 0xE12B:
      message = EM_UNDO;
      break;
    default:
      return FALSE;
  }
  const bool childFocus = focus && focus != combo && ::GetParent(focus) == combo;
  if (nCode == CN_UPDATE_COMMAND_UI) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (!ui) return TRUE;
    if (message == WM_PASTE) {
      ui->Enable(::IsClipboardFormatAvailable(CF_TEXT));
    } else if (message == EM_UNDO) {
      ui->Enable(childFocus && ::SendMessageA(focus, EM_CANUNDO, 0, 0) != 0);
    } else {
      DWORD start = 0, end = 0;
      ::SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      ui->Enable(start != end);
    }
    return TRUE;
  }
  if (nCode != CN_COMMAND) return FALSE;
  if (message == EM_UNDO) {
    if (childFocus) ::SendMessageA(focus, EM_UNDO, 0, 0);
  } else {
    ::SendMessageA(combo, message, 0, 0);
  }
  return TRUE;
}

BOOL CMemoryBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The tool bar's control with the focus, or the one whose child (the
  // address box's edit field) has it.
  const HWND focus = ::GetFocus();
  CWnd* box = GetAddressBox();
  const HWND boxWnd = box ? box->GetSafeHwnd() : HWND();
  if (focus && boxWnd && (focus == boxWnd || ::GetParent(focus) == boxWnd)) {
    if (CAddinComboBox::OnEditCommand(boxWnd, focus, nID, nCode, pExtra)) return TRUE;
    if (box->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  if (view_ && view_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return SECControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMemoryBar::PreTranslateMessage(MSG* pMsg) {
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_DELETE && IsFloating() &&
      !IsMDIChild()) {
    char cls[16] = {};
    ::GetClassNameA(::GetFocus(), cls, sizeof cls);
    if (std::string(cls) == "Edit") return FALSE;
  }
  return CAddinBar::PreTranslateMessage(pMsg);
}
