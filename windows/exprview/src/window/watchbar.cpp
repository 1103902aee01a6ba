// The watch window's docking bar.
#include <iterator>
#include <string>

#include "addin.h"
#include "addin/addin.h"
#include "dbgwin/profile.h"
#include "dbgwin/windowservice.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "model/texts.h"
#include "model/variable.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/kernel.h"
#include "window/tabs.h"

namespace exprview {

IMPLEMENT_DYNAMIC(CWatchBar, CAddinBar)

BEGIN_MESSAGE_MAP(CWatchBar, CAddinBar)
ON_WM_TIMER()
ON_COMMAND(54000, OnRefresh)
ON_UPDATE_COMMAND_UI(54000, OnUpdateRefresh)
END_MESSAGE_MAP()

namespace {

// The tool bar's buttons in order; 0 is a separator.
constexpr UINT kWatchBarButtons[] = {54000, 39562, 0, 54002, 0, 38958};
constexpr UINT kWatchToolBarId = 39170;
constexpr UINT_PTR kPeriodicTimer = 1;

}  // namespace

CWatchBar::CWatchBar() : m_pView(new CExprView) {
  m_pChildToolBar = new CChildToolBar;
  m_pChildWnd = m_pView;
}

CWatchBar::~CWatchBar() = default;

BOOL CWatchBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  if (!dbgwin::CreateChildTools(
          *this, {kWatchToolBarId, kWatchBarId, kWatchBarButtons, static_cast<int>(std::size(kWatchBarButtons)), 0}))
    return FALSE;
  RemoveUnusedButtons();
  CRect rc;
  GetClientRect(&rc);
  if (!m_pView->CreateView(this, rc, 0xE900)) return FALSE;
  LayoutChildren();
  if (IsTargetRunning()) StartPeriodicTimer();
  RamMonitor::Get().SetChangeHook([this] { UpdateCaption(); });
  UpdateCaption();
  return TRUE;
}

void CWatchBar::RemoveUnusedButtons() {
  pilothub::IManager* manager = Addin().manager;
  if (dbgwin::ConfigInt(manager, "Memory", "AccessRun", 0) != 2) {
    const int index = m_pChildToolBar->CommandToIndex(39562);
    if (index >= 0) m_pChildToolBar->DeleteButton(index);
  }
  if (WatchManager::Get().GetRefreshConfig() & 1) {
    for (int i = m_pChildToolBar->GetCount() - 1; i >= 0; --i) {
      if (m_pChildToolBar->GetItemID(i) != 38958) continue;
      m_pChildToolBar->DeleteButton(i);
      if (i > 0 && m_pChildToolBar->GetItemID(i - 1) == 0) m_pChildToolBar->DeleteButton(i - 1);
      break;
    }
  }
}

void CWatchBar::UpdateCaption() {
  SHORT count = 0;
  const std::string caption = RamMonitor::Get().GetBlockCount(count)
                                  ? ReplaceMarker(zaddin::LoadAddinString(11030), "%d", std::to_string(count))
                                  : zaddin::LoadAddinString(11475);
  if (!m_hWnd) return;
  SetWindowText(caption.c_str());
  if (IsFloating() || IsMDIChild())
    if (CWnd* frame = GetParentFrame(); frame && frame != AfxGetMainWnd()) frame->SetWindowText(caption.c_str());
}

void CWatchBar::StartPeriodicTimer() {
  const SHORT cycle = RamMonitor::Get().GetCycle();
  if (cycle <= 0 || m_bTimer || !m_hWnd) return;
  SetTimer(kPeriodicTimer, static_cast<UINT>(cycle) * 10, nullptr);
  RamMonitor::Get().Start();
  m_nSavedPriority = GetThreadPriority(GetCurrentThread());
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
  m_bTimer = true;
}

void CWatchBar::StopPeriodicTimer() {
  if (!m_bTimer) return;
  RamMonitor::Get().Stop();
  KillTimer(kPeriodicTimer);
  SetThreadPriority(GetCurrentThread(), m_nSavedPriority);
  m_bTimer = false;
}

void CWatchBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kPeriodicTimer) m_pView->PeriodicTick();
  CAddinBar::OnTimer(nIDEvent);
}

void CWatchBar::OnRefresh() {
  ClearTargetMemoryCache();
  if (WatchManager::Get().GetRefreshConfig() & 1)
    if (pilothub::IRamtraceCommand* ramtrace = Addin().ramtrace) {
      const HRESULT hr = ramtrace->UpdateRamtrace(1);
      if (FAILED(hr)) ReportDebuggerError(hr);
    }
  if (CWatchPage* page = m_pView->CurrentPage()) {
    if (page->GetEditControl()) page->EndEditLabelNow(TRUE);
    if (page->Page()) page->Page()->RefreshAll(kRefreshFull);
  }
}

void CWatchBar::OnUpdateRefresh(CCmdUI* pCmdUI) { pCmdUI->Enable(!Addin().linkDown); }

}  // namespace exprview
