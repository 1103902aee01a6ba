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

// A setting read from the view of the any lookup: E_POINTER without out;
// out is left as it is without a view.
template <class T, class Read>
HRESULT ViewValue(SHORT index, bool retry, T* out, Read read) {
  if (!out) return E_POINTER;
  if (CDumpView* view = AnyView(index, retry)) *out = read(view);
  return S_OK;
}
// A setting given to the view of the any lookup, when there is one.
template <class Write>
HRESULT WithView(SHORT index, bool retry, Write write) {
  if (CDumpView* view = AnyView(index, retry)) write(view);
  return S_OK;
}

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
  return dbgwin::GetBarFlag(
      docked, [&] { return AnyBar(index); }, dbgwin::BarDocked);
}

HRESULT CService::put_Docking(SHORT index, VARIANT_BOOL docked) {
  dbgwin::SetBarDocked(AnyBar(index), docked != 0);
  return S_OK;
}

HRESULT CService::get_ToolBar(SHORT index, VARIANT_BOOL* shown) {
  return dbgwin::GetBarFlag(
      shown, [&] { return AnyBar(index); }, dbgwin::BarToolBarShown);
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
  return ViewValue(index, false, format, [](CDumpView* view) { return static_cast<SHORT>(view->m_nDisplayFormat); });
}

HRESULT CService::put_NumberFormat(SHORT index, SHORT format) {
  return WithView(index, false, [&](CDumpView* view) {
    // Any value is kept; a format without cells of its own is laid out
    // and edited as hexadecimal.
    view->m_nDisplayFormat = format;
    view->SetUnitWidth(view->m_nUnitSize);
    view->ClearUndo();
  });
}

HRESULT CService::get_UnitWidth(SHORT index, SHORT* unit) {
  return ViewValue(index, false, unit, [](CDumpView* view) { return static_cast<SHORT>(view->m_nUnitSize); });
}

HRESULT CService::put_UnitWidth(SHORT index, SHORT unit) {
  return WithView(index, false, [&](CDumpView* view) {
    view->SetUnitWidth(unit);
    view->ClearUndo();
  });
}

HRESULT CService::get_AsciiColumn(SHORT index, VARIANT_BOOL* shown) {
  return ViewValue(index, false, shown, [](CDumpView* view) { return Vb(view->m_bShowAscii); });
}

HRESULT CService::put_AsciiColumn(SHORT index, VARIANT_BOOL shown) {
  return WithView(index, false, [&](CDumpView* view) { view->SetAsciiColumn(shown != 0); });
}

HRESULT CService::get_Address(SHORT index, LONG* address) {
  return ViewValue(index, false, address, [](CDumpView* view) { return static_cast<LONG>(view->m_nTopAddress); });
}

HRESULT CService::put_Address(SHORT index, LONG address) {
  return WithView(index, false, [&](CDumpView* view) { view->SetTopAddress(static_cast<DWORD>(address), TRUE); });
}

HRESULT CService::put_AutoUpdate(SHORT index, VARIANT_BOOL on) {
  return WithView(index, true, [&](CDumpView* view) {
    if (view->m_nTriggerMode == 1) view->SetTriggerMode(0, TRUE);
    view->SetRunTimeDisplay(on != 0);
    if (ConfigInt("RamTrace", "Rammonitor", 0) > 0) view->SetRamMonitor(on != 0);
  });
}

HRESULT CService::get_AutoUpdate(SHORT index, VARIANT_BOOL* on) {
  return ViewValue(index, true, on,
                   [](CDumpView* view) { return Vb(view->m_nTriggerMode != 1 && view->m_bRunTimeDisplay); });
}

HRESULT CService::put_RefreshCycle(SHORT index, FLOAT seconds) {
  return WithView(index, true, [&](CDumpView* view) {
    // A NaN is no interval: it counts as the shortest.
    const double value = seconds >= 0.1f ? std::min(20.0, static_cast<double>(seconds)) : 0.1;
    char text[16];
    std::snprintf(text, sizeof text, "%1.1f", value);
    view->m_strRefreshCycle = text;
  });
}

HRESULT CService::get_RefreshCycle(SHORT index, FLOAT* seconds) {
  return ViewValue(index, true, seconds, [](CDumpView* view) {
    return static_cast<FLOAT>(std::strtod(static_cast<LPCSTR>(view->m_strRefreshCycle), nullptr));
  });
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
  return ViewValue(index, true, on, [](CDumpView* view) { return Vb(view->IsTriggerMode()); });
}

HRESULT CService::get_KeepMarks(SHORT index, VARIANT_BOOL* on) {
  return ViewValue(index, true, on, [](CDumpView* view) { return Vb(view->m_bKeepMarks); });
}

HRESULT CService::put_KeepMarks(SHORT index, VARIANT_BOOL on) {
  return WithView(index, true, [&](CDumpView* view) {
    if (view->SetKeepMarks(on != 0)) {
      view->Redraw(FALSE);
      view->m_bKeepMarks = on != 0;
    }
  });
}

HRESULT CService::get_FixedWidth(SHORT index, VARIANT_BOOL* on) {
  return ViewValue(index, true, on, [](CDumpView* view) { return Vb(view->m_bFixedWidth); });
}

HRESULT CService::put_FixedWidth(SHORT index, VARIANT_BOOL on) {
  return WithView(index, true, [&](CDumpView* view) {
    if (view->SetFixedWidth(view->m_nFixedBytesPerLine, on != 0)) view->Redraw(TRUE);
  });
}

HRESULT CService::get_FixedBytesPerLine(SHORT index, SHORT* count) {
  return ViewValue(index, true, count, [](CDumpView* view) { return static_cast<SHORT>(view->m_nFixedBytesPerLine); });
}

HRESULT CService::put_FixedBytesPerLine(SHORT index, SHORT count) {
  return WithView(index, true, [&](CDumpView* view) {
    if (view->SetFixedWidth(count, view->m_bFixedWidth)) view->Redraw(TRUE);
  });
}

HRESULT CService::get_ManualRefresh(SHORT index, VARIANT_BOOL* on) {
  return ViewValue(index, true, on, [](CDumpView* view) { return Vb(view->m_bManualRefresh); });
}

HRESULT CService::put_ManualRefresh(SHORT index, VARIANT_BOOL on) {
  return WithView(index, true, [&](CDumpView* view) { view->m_bManualRefresh = on != 0; });
}

}  // namespace dumpview
