/*
 * Hosts a fixed set of watch pages under a tab control and keeps one of them visible. Changes of
 * tab by mouse, keyboard or restored settings all end in SelectPage, which shows the page and
 * makes its list the manager's current one. Commands go to the current page before the tab
 * control, while the periodic tick also serves recordings on hidden pages. The pages live from
 * CreateView to OnDestroy, so settings have to be saved before the window is destroyed.
 */
#include "window/tabs.h"

#include "addin/addin.h"
#include "model/texts.h"
#include "watch/persistence.h"
#include "window/propsheet.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"

namespace exprview {

BEGIN_MESSAGE_MAP(CExprView, CTabCtrl)
ON_WM_SIZE()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(TCN_SELCHANGING, OnSelChanging)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
ON_COMMAND(54002, OnProperties)
ON_UPDATE_COMMAND_UI(54002, OnUpdateProperties)
END_MESSAGE_MAP()

CExprView::CExprView() = default;

CExprView::~CExprView() = default;

// The display area below the tabs, with a margin of 8 pixels. AdjustRect derives it from the tab
// height, so font and tabs must be set first.
CRect CExprView::PageRect() {
  CRect rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  AdjustRect(FALSE, &rect);
  rect.DeflateRect(8, 8);
  return rect;
}

BOOL CExprView::CreateView(CWnd* parent, const CRect& rect, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
  HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!font) font = ::GetStockObject(SYSTEM_FONT);
  SendMessage(WM_SETFONT, font.v, FALSE);
  const std::string title = zaddin::LoadAddinString(11023);
  for (int i = 0; i < kPageCount; ++i) {
    const std::string tab = title.empty() ? "Watch" + std::to_string(i) : ReplaceMarker(title, "%d", std::to_string(i));
    InsertItem(i, tab.c_str());
  }
  // All pages start hidden; SelectPage, reached through RestoreSettings below, shows the first
  // one.
  const CRect pageRect = PageRect();
  for (int i = 0; i < kPageCount; ++i) {
    auto page = std::make_unique<CWatchPage>();
    if (!page->CreatePage(this, pageRect, static_cast<UINT>(i))) return FALSE;
    page->ModifyStyle(0, WS_TABSTOP);
    page->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    page->ShowWindow(SW_HIDE);
    pages_[static_cast<std::size_t>(i)] = std::move(page);
  }
  RestoreSettings();
  ReloadPages();
  dropTarget_.Register(this);
  return TRUE;
}

// Null for an index out of range, including the -1 that GetCurSel returns without a selection, and
// for a page not created or already released.
CWatchPage* CExprView::PageAt(int index) const {
  return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)].get() : nullptr;
}

CWatchPage* CExprView::CurrentPage() const { return PageAt(GetCurSel()); }

void CExprView::SelectPage(int index) {
  CWatchPage* page = PageAt(index);
  if (!page) return;
  // SetCurSel sends no selection notifications, so the old page is hidden here. After a click the
  // control has already moved on, old equals page, and OnSelChanging has done the hiding.
  if (CWatchPage* old = CurrentPage(); old && old != page) old->ShowWindow(SW_HIDE);
  SetCurSel(index);
  page->ShowWindow(SW_SHOW);
  WatchManager::Get().SetCurrentList(page->Page());
}

void CExprView::SwitchPage(int delta) {
  const int current = GetCurSel() < 0 ? 0 : GetCurSel();
  // Adding kPageCount keeps the index from going negative: from page 0 a delta of -1 leaves
  // remainder -1, which becomes the last page.
  SelectPage(((current + delta) % kPageCount + kPageCount) % kPageCount);
  SetFocus();
}

// The control gets WM_SIZE while it is being created, before any page exists, hence the tests.
void CExprView::LayoutPages() {
  const CRect rect = PageRect();
  for (auto& page : pages_)
    if (page && page->m_hWnd) page->MoveWindow(&rect, TRUE);
}

void CExprView::OnSize(UINT nType, int cx, int cy) {
  CTabCtrl::OnSize(nType, cx, cy);
  LayoutPages();
}

// TRUE refuses the change. No TCN_SELCHANGE follows then, so hiding the page would leave the view
// blank.
void CExprView::OnSelChanging(NMHDR*, LRESULT* pResult) {
  *pResult = dragSwitch ? TRUE : FALSE;
  if (!dragSwitch)
    if (CWatchPage* page = CurrentPage()) page->ShowWindow(SW_HIDE);
}

void CExprView::OnSelChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  SelectPage(GetCurSel());
  SetFocus();
}

// A command that the current page handles never reaches the tab control's own message map.
BOOL CExprView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CWatchPage* page = CurrentPage();
  if (page && ::IsWindow(page->GetSafeHwnd()) && page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CTabCtrl::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Ctrl+Tab goes forward and Ctrl+Shift+Tab back; TRUE keeps the key from being dispatched further.
BOOL CExprView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && (::GetKeyState(VK_CONTROL) & 0x8000)) {
    SwitchPage((::GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1);
    return TRUE;
  }
  return CTabCtrl::PreTranslateMessage(pMsg);
}

// With the parent hidden there is nothing to refresh, unless some page is recording: then the
// monitor must go on ticking. A recorder that fails to sample is stopped without a dialog, since
// this runs unprompted.
void CExprView::PeriodicTick() {
  bool recording = false;
  for (auto& page : pages_)
    if (page && page->Page() && page->Page()->IsRecording()) recording = true;
  CWnd* bar = GetParent();
  if (!recording && !(bar && bar->IsWindowVisible())) return;
  RamMonitor::Get().Tick();
  if (recording)
    for (auto& page : pages_)
      if (page && page->Page() && page->Page()->IsRecording() && !page->Page()->Recorder().SampleTimed())
        page->StopRecording(false);
  if (CWatchPage* page = CurrentPage()) page->RedrawItems();
}

// An index outside the pages, such as -1, asks for the sum over all of them.
int CExprView::ItemCount(int page) const {
  auto count = [](const CWatchPage* p) { return p && p->Page() ? static_cast<int>(p->Page()->Items().size()) : 0; };
  if (page >= 0 && page < kPageCount) return count(PageAt(page));
  int sum = 0;
  for (const auto& p : pages_) sum += count(p.get());
  return sum;
}

void CExprView::OnProperties() {
  if (!RunWatchProperties(this)) return;
  LayoutPages();
  for (auto& page : pages_)
    if (page && page->m_hWnd) page->RedrawItems();
}

void CExprView::OnUpdateProperties(CCmdUI* ui) { ui->Enable(TRUE); }

void CExprView::SaveSettings() {
  WindowProperties properties;
  RamMonitor& monitor = RamMonitor::Get();
  properties.activePage = GetCurSel() < 0 ? 0 : GetCurSel();
  properties.cycle = monitor.GetCycle();
  properties.triggerMode = monitor.GetMode();
  properties.keepChange = WatchManager::Get().GetKeepChange() ? 1 : 0;
  for (int i = 0; i < kPageCount; ++i)
    if (CWatchPage* page = PageAt(i)) properties.pages[static_cast<std::size_t>(i)] = page->SaveViewSettings();
  WatchPersistence().SaveWindowProperties(properties);
}

void CExprView::RestoreSettings() {
  WindowProperties properties;
  // Fills in the current view settings and the monitor's defaults first, so that there are usable
  // values when loading fails; cycle, mark and mode are applied in either case.
  for (int i = 0; i < kPageCount; ++i)
    if (CWatchPage* page = PageAt(i)) properties.pages[static_cast<std::size_t>(i)] = page->SaveViewSettings();
  RamMonitor& monitor = RamMonitor::Get();
  properties.cycle = monitor.GetDefaultCycle();
  properties.triggerMode = monitor.GetModeDefault();
  if (WatchPersistence().LoadWindowProperties(properties))
    for (int i = 0; i < kPageCount; ++i)
      if (CWatchPage* page = PageAt(i)) page->RestoreViewSettings(properties.pages[static_cast<std::size_t>(i)]);
  // A stored index outside the pages falls back to the first page.
  const int active = properties.activePage >= 0 && properties.activePage < kPageCount ? properties.activePage : 0;
  SelectPage(active);
  monitor.SetCycle(static_cast<SHORT>(properties.cycle));
  WatchManager::Get().SetKeepChange(properties.keepChange != 0);
  monitor.SetMode(properties.triggerMode, false);
}

void CExprView::ReloadPages() {
  WatchPersistence().LoadItems();
  for (auto& page : pages_)
    if (page && page->m_hWnd) page->RedrawItems();
  if (CWatchPage* page = CurrentPage()) page->RedrawItems();
}

void CExprView::ClearPages() {
  for (auto& page : pages_) {
    if (!page) continue;
    // TRUE cancels the label edit, which must end before RemoveAll takes away the row it belongs
    // to.
    if (page->GetEditControl()) page->EndEditLabelNow(TRUE);
    if (page->Page()) page->Page()->RemoveAll();
  }
}

// WM_DESTROY reaches the parent before its children, so the pages still have windows here.
// Recordings are stopped first, as this may ask the user for a file. Each window is then destroyed
// before its object is released.
void CExprView::OnDestroy() {
  for (auto& page : pages_)
    if (page && page->m_hWnd) page->StopRecording(true);
  for (int i = kPageCount - 1; i >= 0; --i) {
    auto& page = pages_[static_cast<std::size_t>(i)];
    if (!page) continue;
    if (page->GetEditControl()) page->EndEditLabelNow(TRUE);
    if (page->m_hWnd) page->DestroyWindow();
    page.reset();
  }
  CTabCtrl::OnDestroy();
}

}  // namespace exprview
