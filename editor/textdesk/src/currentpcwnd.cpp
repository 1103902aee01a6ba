// The current-PC window's view, tool bar and frame.
#include "textdesk/currentpcwnd.h"

#include "dbgcall.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "mfc/ole.h"
#include "textdesk/currentpc.h"
#include "textdesk/dbglink.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

constexpr UINT kCmdSwapSource = 39510;
constexpr UINT kDisplayItemImages = 8277;
constexpr int kDisplayItemButton = 2;

}  // namespace

// --- view ---

IMPLEMENT_DYNCREATE(CCurrentPCView, CMixView)

BEGIN_MESSAGE_MAP(CCurrentPCView, CMixView)
ON_COMMAND(kCmdSwapSource, OnSwapSourceItem)
ON_UPDATE_COMMAND_UI(kCmdSwapSource, OnUpdateSwapSourceItem)
ON_COMMAND(39164, OnBrowseSource)
ON_UPDATE_COMMAND_UI(39164, OnUpdateBrowseSource)
ON_COMMAND(39165, OnBrowseItem)
ON_UPDATE_COMMAND_UI(39165, OnUpdateBrowseItem)
END_MESSAGE_MAP()

CCurrentPCDocument* CCurrentPCView::GetCurrentPCDocument() const {
  return dynamic_cast<CCurrentPCDocument*>(m_pDocument);
}

LONG CCurrentPCView::TranslateCommand(LONG id) {
  if (id == 39181) return 39143;
  if (id == 39183) {
    CCurrentPCDocument* doc = GetCurrentPCDocument();
    return doc && doc->GetDisplayItem() == 2 ? 39140 : 39145;
  }
  return CMixView::TranslateCommand(id);
}

BOOL CCurrentPCView::DropDebugItems(COleDataObject*, BOOL, DWORD& effect) {
  effect = DROPEFFECT_NONE;
  return FALSE;
}

DWORD CCurrentPCView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DWORD CCurrentPCView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL CCurrentPCView::OnDrop(COleDataObject*, DWORD, CPoint) { return FALSE; }

void CCurrentPCView::SetFrameIcons(CString, CFrameWnd* frame) { SetIcon("IDI_CURRENTPC", frame); }

void CCurrentPCView::OnSwapSourceItem() {
  CCurrentPCDocument* doc = GetCurrentPCDocument();
  if (!doc) return;
  const int item = doc->GetDisplayItem();
  if (item != 2) doc->SetDisplayItem(item == 0 ? 1 : 0);
}

void CCurrentPCView::OnUpdateSwapSourceItem(CCmdUI* cmd) {
  CCurrentPCDocument* doc = GetCurrentPCDocument();
  cmd->Enable(doc && doc->GetDisplayItem() != 2);
}

// --- tool bar ---

IMPLEMENT_DYNAMIC(CCurrentPCToolBar, CMixToolBar)

BOOL CCurrentPCToolBar::CreateBar(CWnd* parent, UINT toolBarId, UINT comboId) {
  if (!CMixToolBar::CreateBar(parent, toolBarId, comboId)) return FALSE;
  m_nFirstItemImage = m_images.GetImageCount();
  AppendImages(kDisplayItemImages);
  return TRUE;
}

void CCurrentPCToolBar::SetDisplayItemImage(int item) {
  if (item < 0 || item > 2) return;
  SetButtonImage(kDisplayItemButton, m_nFirstItemImage + item);
}

// --- frame ---

IMPLEMENT_DYNCREATE(CCurrentPCWndMDI, CMixChildWndMDI)

BEGIN_MESSAGE_MAP(CCurrentPCWndMDI, CMixChildWndMDI)
ON_WM_SYSCOMMAND()
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CCurrentPCWndMDI::CCurrentPCWndMDI() { m_nToolBarId = 11497; }

void CCurrentPCWndMDI::EnableToolBar(BOOL enable, BOOL refresh) {
  CMixChildWndMDI::EnableToolBar(enable, FALSE);
  if (!m_pToolBar || (enable && !refresh)) return;
  LONG frame = 0;
  CString text;
  if (SUCCEEDED(textdesk::dbgcall::Call(textdesk::Partners().executionCommand.Get(), "GetCurrentAddress",
                                        {textdesk::dbgcall::Ref(&frame)})))
    text = textdesk::FormatTargetAddress(static_cast<DWORD>(frame));
  m_pToolBar->SetAddressText(text, TRUE);
}

void CCurrentPCWndMDI::SetDisplayItemImage(int item) {
  if (auto* bar = dynamic_cast<CCurrentPCToolBar*>(m_pToolBar)) bar->SetDisplayItemImage(item);
}

BOOL CCurrentPCWndMDI::IsShown() const { return !m_bHidden && (GetStyle() & WS_VISIBLE) != 0; }

void CCurrentPCWndMDI::HideFrame() {
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  BOOL maximized = FALSE;
  if (main && main->MDIGetActive(&maximized) == this) {
    if (maximized) MDIRestore();
    main->MDINext();
  }
  m_bHidden = TRUE;
  ShowWindow(SW_HIDE);
  if (main) main->DrawMenuBar();
}

void CCurrentPCWndMDI::ToggleCurrentPCWindow() {
  if (IsShown()) {
    HideFrame();
    return;
  }
  m_bHidden = FALSE;
  ShowWindow(SW_SHOW);
  if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) main->MDIActivate(this);
}

void CCurrentPCWndMDI::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == SC_CLOSE) {
    HideFrame();
    return;
  }
  CMixChildWndMDI::OnSysCommand(id, lParam);
}

LRESULT CCurrentPCWndMDI::OnWindowPosChanging(WPARAM, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (m_bHidden && pos && (pos->flags & SWP_SHOWWINDOW)) {
    pos->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    pos->flags |= SWP_HIDEWINDOW;
  }
  return Default();
}
