#include "window/page.h"

#include "addin.h"
#include "addin/addin.h"
#include "cuehost/service.h"
#include "mfc/dialog.h"
#include "model/texts.h"
#include "model/variable.h"
#include "watch/notice.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"

namespace exprview {

bool WatchScriptRuns() {
  if (!Addin().cueService) return false;
  auto* host = static_cast<cuehost::IService*>(Addin().cueService);
  SHORT state = 0;
  return SUCCEEDED(host->get_ScriptState(&state)) && state != 0;
}

CWatchPage::CWatchPage() : CWatchBaseWnd(WatchManager::kWatchPage, 11024) {}

BOOL CWatchPage::CreatePage(CWnd* parent, const CRect& rect, UINT id) {
  if (!CreateWatchWindow(parent, rect, id)) return FALSE;
  InsertBlankRow();
  return TRUE;
}

bool CWatchPage::CanEditValue(HTREEITEM row) {
  return CWatchBaseWnd::CanEditValue(row) && !RamMonitor::Get().IsPeriodical(DecoratorOf(row)->Top());
}

bool CWatchPage::IsRamTraced(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  return item && RamMonitor::Get().IsPeriodical(item);
}

bool CWatchPage::CanRamTrace(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  return item && !item->GetParent() && !RamMonitor::Get().IsTrigger(item);
}

void CWatchPage::ChangeExpression(HTREEITEM row, const std::string& text) {
  if (row == blankRow_)
    AddExpression(text, nullptr, WatchManager::Get().GetDefaultRadix());
  else
    ReplaceExpression(row, text);
}

void CWatchPage::ReplaceExpression(HTREEITEM row, const std::string& text) {
  VariableDecorator* old = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!old || old->GetParent() || !page_) return;
  const SHORT radix = old->GetRadix();
  const bool monitored = RamMonitor::Get().IsPeriodical(old);
  if (monitored) SetRamTrace(row, false);
  WatchErrorState& errors = WatchErrorState::Instance();
  errors.Reset();
  VariableDecorator* made = page_->AddItem(text, radix, ItemPosition::After(old));
  if (errors.IsNotReadable()) ShowAccessError(errors.Code());
  if (monitored && made) RamMonitor::Get().AddPeriodical(made);
  DeleteRow(row);
}

void CWatchPage::DeleteRow(HTREEITEM row) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!item || !page_) return;
  if (!item->GetParent() && RamMonitor::Get().IsPeriodical(item)) RamMonitor::Get().RemovePeriodical(item);
  page_->RemoveItem(item);
}

int CWatchPage::SetRamTrace(HTREEITEM row, bool on) {
  VariableDecorator* item = IsRealRow(row) ? DecoratorOf(row) : nullptr;
  if (!item) return 1;
  RamMonitor& monitor = RamMonitor::Get();
  if (!on) {
    monitor.RemovePeriodical(item);
    if (!IsTargetRunning()) item->Refresh(kRefreshSample);
    RedrawItems();
    return 1;
  }
  if (!AskNoticeWindows(Addin().app, Addin().manager)) return 1;
  if (!monitor.AddPeriodical(item)) {
    AfxMessageBox(RamTraceRefusalText(monitor).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (page_) page_->CollapsePointers(item);
  RedrawItems();
  return 1;
}

}  // namespace exprview
