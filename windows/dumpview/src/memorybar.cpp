#include "memorybar.h"

#include <cstdio>

#include "addin/addin.h"
#include "context.h"
#include "dumpview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "toolkit/mdiframe.h"
#include "ui/controls.h"
#include "ui/messages.h"

IMPLEMENT_DYNAMIC(CMemoryBar, CAddinBar)

BEGIN_MESSAGE_MAP(CMemoryBar, CAddinBar)
END_MESSAGE_MAP()

namespace {

// The tool bar's buttons in order; 0 is a separator.
constexpr UINT kMemoryBarButtons[] = {0,     0,     0,     38916, 38917, 38918, 0,     39513, 39514,
                                      0,     38919, 39512, 39582, 0,     38951, 0,     39561};
constexpr UINT kMemoryToolBarId = 39170;

}  // namespace

CMemoryBar::CMemoryBar(int place) : m_nPlace(place), m_pView(new CDumpView) {
  m_pChildToolBar = new CChildToolBar;
  m_pChildWnd = m_pView;
  m_pView->m_pBar = this;
}

CMemoryBar::~CMemoryBar() = default;

BOOL CMemoryBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  char caption[256];
  std::snprintf(caption, sizeof caption, "%s[%d]", zaddin::LoadAddinString(dumpview::kBarBaseId).c_str(), m_nPlace);
  SetWindowText(caption);
  if (!m_pChildToolBar->CreateEx(0, this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                 kMemoryToolBarId) ||
      !m_pChildToolBar->SetButtons(kMemoryBarButtons, static_cast<int>(std::size(kMemoryBarButtons))))
    return FALSE;
  if (m_pChildToolBar->InsertLabel(0, "Address(&A) : ") < 0) return FALSE;
  if (!m_pChildToolBar->InsertComboBox(1, kAddressBoxId,
                                       WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 8, 5,
                                       FALSE))
    return FALSE;
  CRect rc;
  GetClientRect(&rc);
  if (!m_pView->CreateView(rc, this, kViewId)) return FALSE;
  m_pView->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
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
