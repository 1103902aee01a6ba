// The memory view's commands: unit, ASCII column, freeze, new window, read
// now, refresh, clear marks, the edit commands of the in-place editor, the
// enabling and marks of every command, and the context menu.
#include "addin.h"
#include "addin/addin.h"
#include "addin/menukeys.h"
#include "context.h"
#include "dbgwin/output.h"
#include "dumpview.h"
#include "memorybar.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/window.h"

using namespace dumpview;

// Connects the memory view's commands to the methods that do the work, and pairs them with update
// handlers that enable or tick them. Display changes pass through SetUnitWidth, SetAsciiColumn and
// SetFrozen, while reads go to ReadMemory or, for a running monitor, to FetchRamMonitor. The
// handlers share the run state, the target's busy flag, m_bReady and the monitor flags. Rules such
// as the one for the freeze command stand in the update handler alone, so a change of rule belongs
// there.
BOOL CDumpView::IsMonitorRunning() const { return m_bRamMonitor; }

// A busy target refuses first. Otherwise access during a run is enough, and without it the target
// must be stopped with the run-time display off.
BOOL CDumpView::CanChangeStartAddress() const {
  if (Addin().targetBusy) return FALSE;
  return m_bAccessRun || (!m_bRunTimeDisplay && !IsRunning());
}

// The distance from kUnitByteCommand is the unit code that GetUnitBytes reads: 0, 1 and 2 mean
// one, two and four bytes, so the command ids must stay consecutive.
void CDumpView::OnUnit(UINT nID) {
  SetUnitWidth(static_cast<int>(nID - kUnitByteCommand));
  // The undo steps are cleared here because SetUnitWidth, which also serves the ASCII column, has
  // no such call of its own.
  ClearUndo();
}

void CDumpView::OnUpdateUnit(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_bAccessRun || !IsRunning());
  pCmdUI->SetRadio(static_cast<int>(pCmdUI->m_nID - kUnitByteCommand) == m_nUnitSize);
}

void CDumpView::OnAscii() { SetAsciiColumn(!m_bShowAscii); }

void CDumpView::OnUpdateAscii(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_bAccessRun || !IsRunning());
  pCmdUI->SetCheck(m_bShowAscii ? 1 : 0);
}

// While the RAM monitor is on, SetFrozen only updates the view and leaves m_bFrozen alone, so this
// toggle then changes nothing.
void CDumpView::OnFreeze() { SetFrozen(!m_bFrozen); }

void CDumpView::OnUpdateFreeze(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_bReady && !IsRunning() && !m_bRunTimeDisplay);
  pCmdUI->SetCheck(m_bFrozen ? 1 : 0);
}

// Takes the first slot that is empty or whose window is hidden. With slots 0 and 1 visible and 2
// hidden, the bar of slot 2 is shown again; with all of them visible nothing happens.
void CDumpView::OnNewWindow() {
  if (!m_bReady) return;
  for (int n = 0; n < kWindowCount; ++n) {
    const bool empty = !Addin().bars[n];
    if (!empty && WindowVisible(n)) continue;
    // CreateMemoryBar has to fill the slot, which is read back below. A failure ends the command
    // instead of trying the next slot.
    if (empty && !CreateMemoryBar(n)) return;
    CMemoryBar* bar = Addin().bars[n];
    if (!bar) return;
    bar->ActivateBar();
    CDumpView* view = bar->GetView();
    if (!view || !view->m_hWnd) return;
    // Unit and ASCII column come before the address, because SetTopAddress aligns the top to the
    // unit and lays out with the cell width these calls set.
    view->SetUnitWidth(m_nUnitSize);
    view->SetAsciiColumn(m_bShowAscii);
    view->SetTopAddress(m_nTopAddress, TRUE);
    return;
  }
}

void CDumpView::OnUpdateNewWindow(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bReady && (m_bAccessRun || !IsRunning())); }

void CDumpView::OnReadNow() {
  ShowAddressInBar();
  ReadMemory(m_nTopAddress, m_nUnitsOnScreen, TRUE, TRUE);
  Invalidate(TRUE);
  UpdateWindow();
}

void CDumpView::OnUpdateReadNow(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bFrozen && m_bReady && IsRunning()); }

void CDumpView::OnRefresh() {
  const BOOL running = IsRunning();
  if (!IsMonitorRunning()) {
    if (running && !m_bAccessRunRefresh) return;
    // Dropped before the read, which could otherwise be answered from the cache.
    if (Addin().memoryCommand) Addin().memoryCommand->ClearMemoryCache();
    ReadMemory(m_nTopAddress, m_nUnitsOnScreen, TRUE, TRUE);
  } else if (running && m_bManualRefresh) {
    FetchRamMonitor(7);  // a monitor refreshed by hand collects once
  }
}

void CDumpView::OnUpdateRefresh(CCmdUI* pCmdUI) {
  const BOOL running = IsRunning();
  const BOOL monitor = IsMonitorRunning();
  pCmdUI->Enable(m_bReady && !Addin().targetBusy &&
                 (m_bAccessRunRefresh || (!monitor && !running) || (monitor && running && m_bManualRefresh)));
}

void CDumpView::OnClearMarks() { ClearMarks(); }

void CDumpView::OnUpdateClearMarks(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsRunning() && m_bKeepMarks); }

void CDumpView::OnUpdateCopyFill(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!Addin().targetBusy && (m_bAccessRun || !IsRunning()));
}

void CDumpView::OnUpdateStartAddress(CCmdUI* pCmdUI) { pCmdUI->Enable(CanChangeStartAddress()); }

// Asks the application for its coverage object by name. Any failure on the way counts as not
// excluded, so an absent coverage service leaves the display available.
BOOL CDumpView::CoverageExcludesMonitor() const {
  zaddin::IApplication* app = Addin().app;
  if (!app) return FALSE;
  CComBSTR name("PilotHubLib.CoverageCommand");
  IDispatch* object = nullptr;
  if (FAILED(app->get_Object(name, &object)) || !object) return FALSE;
  pilothub::ICoverageCommand* coverage = nullptr;
  const HRESULT hr = object->QueryInterface(pilothub::IID_ICoverageCommand, reinterpret_cast<void**>(&coverage));
  // The first reference is no longer needed once the interface was asked for; coverage carries its
  // own, released after the mode is read.
  object->Release();
  if (FAILED(hr) || !coverage) return FALSE;
  SHORT mode = 0;
  const BOOL excluded = SUCCEEDED(coverage->GetCoverageMode(&mode)) && mode != 0;
  coverage->Release();
  return excluded;
}

void CDumpView::OnUpdateRunTimeDisplay(CCmdUI* pCmdUI) {
  BOOL enable = !m_bFrozen && !m_bManualRefresh && m_bReady && !Addin().targetBusy;
  // The COM query stands last in the condition, so it is made only for monitor type 3 during a run
  // and not at each menu update.
  if (enable && m_nRamMonitorType == 3 && IsRunning() && CoverageExcludesMonitor()) enable = FALSE;
  pCmdUI->Enable(enable);
  // In trigger mode 1 the tick belongs to the trigger item. Without run access or a monitor the
  // tick is left as it is.
  if (m_nTriggerMode == 1)
    pCmdUI->SetCheck(0);
  else if (m_bAccessRun || m_nRamMonitorType > 0)
    pCmdUI->SetCheck(m_bRunTimeDisplay ? 1 : 0);
}

void CDumpView::OnUpdateTriggerMode(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!m_bFrozen && m_bReady && !Addin().targetBusy);
  pCmdUI->SetCheck(m_nTriggerMode == 1 ? 1 : 0);
}

void CDumpView::OnUpdateProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsMonitorRunning() || !IsRunning()); }

void CDumpView::OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bReady); }

void CDumpView::OnUpdateAlways(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CDumpView::OnEditorCommand(UINT nID) {
  // The handle is tested first because the visibility call needs a window that exists.
  if (m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible()) m_wndEdit.DoEditCommand(nID);
}

void CDumpView::OnUpdateEditorCommand(CCmdUI* pCmdUI) {
  pCmdUI->Enable(m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible() && m_wndEdit.CanDoEditCommand(pCmdUI->m_nID));
}

void CDumpView::OnContextMenu(CWnd*, CPoint point) {
  HMENU popup;
  HMENU menu = dbgwin::LoadContextMenu(kContextMenuId, popup);
  if (!menu) return;
  if (!m_bAccessRun && m_nRamMonitorType == 0) {
    ::DeleteMenu(popup, kRunTimeDisplayCommand, MF_BYCOMMAND);
    ::DeleteMenu(popup, kTriggerModeCommand, MF_BYCOMMAND);
  }
  // The mode is -1 when the settings hold none, and the item makes sense only for 0 and 1.
  // Deleting it a second time merely fails.
  if (m_nTriggerMode != 0 && m_nTriggerMode != 1) ::DeleteMenu(popup, kTriggerModeCommand, MF_BYCOMMAND);
  // The start-address and clear-marks items show the keys of their key ids.
  zaddin::SetMenuKeyTexts(popup, Addin().app, [](UINT id) {
    return id == kStartAddressCommand ? static_cast<UINT>(kStartAddressKeyCommand)
           : id == kClearMarksCommand ? static_cast<UINT>(kClearMarksKeyCommand)
                                      : id;
  });
  dbgwin::TrackContextMenu(this, point, menu, popup);
}
