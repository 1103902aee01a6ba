// The window service's members beyond opening a window and the marked
// range: lookups, showing, moving, docking, zoom and display settings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin.h"
#include "dbgwin/barservice.h"
#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "toolkit/mdiframe.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace dumpview {

namespace {

CDumpView* ViewOf(CMemoryBar* bar) { return dbgwin::LiveView(bar); }

// The view of the any lookup, looked up twice for the members that retry.
CDumpView* AnyView(SHORT index, bool retry) {
  CDumpView* view = ViewOf(AnyBar(index));
  if (!view && retry) view = ViewOf(AnyBar(index));
  return view;
}

using dbgwin::Vb;

}  // namespace

CMemoryBar* VisibleBar(SHORT index) {
  if (index >= 0 && index < kWindowCount && WindowVisible(index)) return Addin().bars[index];
  for (int n = 0; n < kWindowCount; ++n)
    if (WindowVisible(n)) return Addin().bars[n];
  return nullptr;
}

CMemoryBar* AnyBar(SHORT index) {
  if (index >= 0 && index < kWindowCount && Addin().bars[index]) return Addin().bars[index];
  for (int n = 0; n < kWindowCount; ++n) {
    if (Addin().bars[n]) return Addin().bars[n];
    // A window that fails to be made leaves its place empty; the scan goes on.
    if (CreateMemoryBar(n) && Addin().bars[n]) return Addin().bars[n];
  }
  return nullptr;
}

void CService::TakePendingShow(CMemoryBar* bar) { showStates_.Take(bar); }

HRESULT CService::CloseWindow(SHORT index) {
  CMemoryBar* bar = VisibleBar(index);
  if (!bar) return S_OK;
  dbgwin::HideBar(bar);
  return S_OK;
}

HRESULT CService::ShowWindow(SHORT index, SHORT nCmdShow) {
  if (CMemoryBar* bar = VisibleBar(index)) bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT index, SHORT x, SHORT y, SHORT width, SHORT height) {
  CMemoryBar* bar = VisibleBar(index);
  if (!bar) return S_FALSE;
  dbgwin::MoveBar(bar, x, y, width, height);
  return S_OK;
}

HRESULT CService::RedrawWindow(SHORT index) {
  CMemoryBar* bar = VisibleBar(index);
  if (!bar) bar = VisibleBar(index);
  if (CDumpView* view = ViewOf(bar)) view->RefreshRange(TRUE, 0, 0xFFFFFFFF);
  return S_OK;
}

HRESULT CService::SaveData(SHORT index, BSTR path) {
  CDumpView* view = ViewOf(VisibleBar(index));
  return view && view->SaveText(CString(zo::AnsiFromBstr(path).c_str())) ? S_OK : kServiceFailed;
}

HRESULT CService::SaveScript(BSTR path, SHORT index) {
  CDumpView* view = ViewOf(VisibleBar(index));
  return view && view->SaveScript(CString(zo::AnsiFromBstr(path).c_str())) ? S_OK : kServiceFailed;
}

HRESULT CService::get_Docking(SHORT index, VARIANT_BOOL* docked) {
  if (!docked) return E_POINTER;
  if (CMemoryBar* bar = AnyBar(index)) *docked = Vb(dbgwin::BarDocked(bar));
  return S_OK;
}

HRESULT CService::put_Docking(SHORT index, VARIANT_BOOL docked) {
  dbgwin::SetBarDocked(AnyBar(index), docked != 0);
  return S_OK;
}

HRESULT CService::get_ToolBar(SHORT index, VARIANT_BOOL* shown) {
  if (!shown) return E_POINTER;
  if (CMemoryBar* bar = AnyBar(index)) *shown = Vb(dbgwin::BarToolBarShown(bar));
  return S_OK;
}

HRESULT CService::put_ToolBar(SHORT index, VARIANT_BOOL shown) {
  dbgwin::SetBarToolBar(AnyBar(index), shown != 0);
  return S_OK;
}

HRESULT CService::get_Zoomed(SHORT index, VARIANT_BOOL* zoomed) {
  return showStates_.GetShown(AnyBar(index), false, zoomed);
}

HRESULT CService::get_Iconic(SHORT index, VARIANT_BOOL* iconic) {
  return showStates_.GetShown(AnyBar(index), true, iconic);
}

HRESULT CService::put_Zoomed(SHORT index, VARIANT_BOOL zoomed) {
  return showStates_.PutShown(AnyBar(index), false, zoomed);
}

HRESULT CService::put_Iconic(SHORT index, VARIANT_BOOL iconic) {
  return showStates_.PutShown(AnyBar(index), true, iconic);
}

HRESULT CService::get_NumberFormat(SHORT index, SHORT* format) {
  if (!format) return E_POINTER;
  if (CDumpView* view = AnyView(index, false)) *format = static_cast<SHORT>(view->m_nDisplayFormat);
  return S_OK;
}

HRESULT CService::put_NumberFormat(SHORT index, SHORT format) {
  if (CDumpView* view = AnyView(index, false)) {
    // Any value is kept; a format without cells of its own is laid out
    // and edited as hexadecimal.
    view->m_nDisplayFormat = format;
    view->SetUnitWidth(view->m_nUnitSize);
    view->ClearUndo();
  }
  return S_OK;
}

HRESULT CService::get_UnitWidth(SHORT index, SHORT* unit) {
  if (!unit) return E_POINTER;
  if (CDumpView* view = AnyView(index, false)) *unit = static_cast<SHORT>(view->m_nUnitSize);
  return S_OK;
}

HRESULT CService::put_UnitWidth(SHORT index, SHORT unit) {
  if (CDumpView* view = AnyView(index, false)) {
    view->SetUnitWidth(unit);
    view->ClearUndo();
  }
  return S_OK;
}

HRESULT CService::get_AsciiColumn(SHORT index, VARIANT_BOOL* shown) {
  if (!shown) return E_POINTER;
  if (CDumpView* view = AnyView(index, false)) *shown = Vb(view->m_bShowAscii);
  return S_OK;
}

HRESULT CService::put_AsciiColumn(SHORT index, VARIANT_BOOL shown) {
  if (CDumpView* view = AnyView(index, false)) view->SetAsciiColumn(shown != 0);
  return S_OK;
}

HRESULT CService::get_Address(SHORT index, LONG* address) {
  if (!address) return E_POINTER;
  if (CDumpView* view = AnyView(index, false)) *address = static_cast<LONG>(view->m_nTopAddress);
  return S_OK;
}

HRESULT CService::put_Address(SHORT index, LONG address) {
  if (CDumpView* view = AnyView(index, false)) view->SetTopAddress(static_cast<DWORD>(address), TRUE);
  return S_OK;
}

HRESULT CService::put_AutoUpdate(SHORT index, VARIANT_BOOL on) {
  if (CDumpView* view = AnyView(index, true)) {
    if (view->m_nTriggerMode == 1) view->SetTriggerMode(0, TRUE);
    view->SetRunTimeDisplay(on != 0);
    if (ConfigInt("RamTrace", "Rammonitor", 0) > 0) view->SetRamMonitor(on != 0);
  }
  return S_OK;
}

HRESULT CService::get_AutoUpdate(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->m_nTriggerMode != 1 && view->m_bRunTimeDisplay);
  return S_OK;
}

HRESULT CService::put_RefreshCycle(SHORT index, FLOAT seconds) {
  if (CDumpView* view = AnyView(index, true)) {
    // A NaN is no interval: it counts as the shortest.
    const double value = seconds >= 0.1f ? std::min(20.0, static_cast<double>(seconds)) : 0.1;
    char text[16];
    std::snprintf(text, sizeof text, "%1.1f", value);
    view->m_strRefreshCycle = text;
  }
  return S_OK;
}

HRESULT CService::get_RefreshCycle(SHORT index, FLOAT* seconds) {
  if (!seconds) return E_POINTER;
  if (CDumpView* view = AnyView(index, true))
    *seconds = static_cast<FLOAT>(std::strtod(static_cast<LPCSTR>(view->m_strRefreshCycle), nullptr));
  return S_OK;
}

HRESULT CService::get_WindowCount(SHORT* count) {
  if (!count) return E_POINTER;
  *count = kWindowCount;
  return S_OK;
}

HRESULT CService::get_WindowOpen(SHORT index, VARIANT_BOOL* open) {
  if (!open) return E_POINTER;
  *open = Vb(index >= 0 && index < kWindowCount && WindowVisible(index));
  return S_OK;
}

HRESULT CService::put_TriggerMode(SHORT index, VARIANT_BOOL on) {
  CDumpView* view = AnyView(index, true);
  if (!view || !view->HasTriggerMode()) return S_OK;
  if (view->GetTriggerMode() != (on ? 1 : 0)) view->ToggleTriggerMode(TRUE);
  return S_OK;
}

HRESULT CService::get_TriggerMode(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->IsTriggerMode());
  return S_OK;
}

HRESULT CService::get_KeepMarks(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->m_bKeepMarks);
  return S_OK;
}

HRESULT CService::put_KeepMarks(SHORT index, VARIANT_BOOL on) {
  if (CDumpView* view = AnyView(index, true)) {
    if (view->SetKeepMarks(on != 0)) {
      view->Redraw(FALSE);
      view->m_bKeepMarks = on != 0;
    }
  }
  return S_OK;
}

HRESULT CService::get_FixedWidth(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->m_bFixedWidth);
  return S_OK;
}

HRESULT CService::put_FixedWidth(SHORT index, VARIANT_BOOL on) {
  if (CDumpView* view = AnyView(index, true))
    if (view->SetFixedWidth(view->m_nFixedBytesPerLine, on != 0)) view->Redraw(TRUE);
  return S_OK;
}

HRESULT CService::get_FixedBytesPerLine(SHORT index, SHORT* count) {
  if (!count) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *count = static_cast<SHORT>(view->m_nFixedBytesPerLine);
  return S_OK;
}

HRESULT CService::put_FixedBytesPerLine(SHORT index, SHORT count) {
  if (CDumpView* view = AnyView(index, true))
    if (view->SetFixedWidth(count, view->m_bFixedWidth)) view->Redraw(TRUE);
  return S_OK;
}

HRESULT CService::get_ManualRefresh(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->m_bManualRefresh);
  return S_OK;
}

HRESULT CService::put_ManualRefresh(SHORT index, VARIANT_BOOL on) {
  if (CDumpView* view = AnyView(index, true)) view->m_bManualRefresh = on != 0;
  return S_OK;
}

}  // namespace dumpview
