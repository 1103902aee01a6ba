#include "assemblebar.h"

#include "addin/addin.h"
#include "assembleview.h"
#include "context.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"

IMPLEMENT_DYNAMIC(CAssembleBar, CAddinBar)

BEGIN_MESSAGE_MAP(CAssembleBar, CAddinBar)
ON_WM_HELPINFO()
ON_MESSAGE(0x1C01, OnJump)
END_MESSAGE_MAP()

CAssembleBar::CAssembleBar() : m_pView(new CAssembleView) {
  m_pChildToolBar = new CChildToolBar;
  m_pChildWnd = m_pView;
}

CAssembleBar::~CAssembleBar() = default;

BOOL CAssembleBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  SetWindowText(zaddin::LoadAddinString(instrview::kTitleId).c_str());
  const UINT buttons[] = {38921, 0, 39425, 39434, 0, 39426, 39424, 39433};
  if (!dbgwin::CreateChildTools(*this, {kToolBarId, kToolBarId, buttons, static_cast<int>(std::size(buttons)), 0,
                                        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY}))
    return FALSE;
  if (!m_pView->CreateView(this, kViewId)) return FALSE;
  m_pView->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  LayoutChildren();
  return TRUE;
}

BOOL CAssembleBar::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_WIN_Assemble.htm");
  return TRUE;
}

LRESULT CAssembleBar::OnJump(WPARAM wParam, LPARAM lParam) { return m_pView->OnJump(wParam, lParam); }
