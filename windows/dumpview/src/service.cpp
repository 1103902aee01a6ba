// The window service's members beyond opening a window and the marked
// range: lookups, showing, moving, docking, zoom and display settings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin.h"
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

CDumpView* ViewOf(CMemoryBar* bar) {
  CDumpView* view = bar ? bar->GetView() : nullptr;
  return view && view->m_hWnd ? view : nullptr;
}

// The view of the any lookup, looked up twice for the members that retry.
CDumpView* AnyView(SHORT index, bool retry) {
  CDumpView* view = ViewOf(AnyBar(index));
  if (!view && retry) view = ViewOf(AnyBar(index));
  return view;
}

CFrameWnd* DockSite(CMemoryBar* bar) {
  return bar->m_pDockSite ? bar->m_pDockSite : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

VARIANT_BOOL Vb(BOOL b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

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

int CService::PendingShow(CMemoryBar* bar) const {
  auto it = pendingShow_.find(bar);
  return it == pendingShow_.end() ? SW_SHOW : it->second;
}

void CService::TakePendingShow(CMemoryBar* bar) {
  const int code = PendingShow(bar);
  if (bar->IsMDIChild()) {
    if (CWnd* frame = bar->GetParent()) {
      if (code == SW_SHOWMINIMIZED || code == SW_SHOWMAXIMIZED)
        frame->ShowWindow(code);
      else if (code == SW_RESTORE && (frame->IsIconic() || frame->IsZoomed()))
        frame->ShowWindow(code);
    }
  }
  pendingShow_.erase(bar);
}

HRESULT CService::CloseWindow(SHORT index) {
  CMemoryBar* bar = VisibleBar(index);
  if (!bar) return S_OK;
  if (CFrameWnd* site = DockSite(bar)) site->ShowControlBar(bar, FALSE, FALSE);
  return S_OK;
}

HRESULT CService::ShowWindow(SHORT index, SHORT nCmdShow) {
  if (CMemoryBar* bar = VisibleBar(index)) bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT index, SHORT x, SHORT y, SHORT width, SHORT height) {
  CMemoryBar* bar = VisibleBar(index);
  if (!bar) return S_FALSE;
  if (width <= 0 || height < 0) return S_OK;
  CRect desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  const int w = std::min<int>(width, desktop.right);
  const int h = std::min<int>(height, desktop.bottom);
  CWnd* parent = bar->GetParent();
  CWnd* frame = parent ? parent->GetParent() : nullptr;
  if (bar->IsMDIChild()) {
    // The bar sits in its child frame's client: that frame is the parent.
    if (parent) parent->MoveWindow(x, y, w, h, TRUE);
  } else if (bar->IsFloating() && frame) {
    bar->m_szFloat = CSize(w, h);
    frame->MoveWindow(x, y, w, h, TRUE);
    CRect outer;
    frame->GetWindowRect(&outer);
    const CSize inner(outer.Width() - 12, outer.Height() - 24);
    if (inner != CSize(w, h)) {
      bar->m_szFloat = inner;
      frame->MoveWindow(x, y, w, h, TRUE);
    }
  }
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
  if (CMemoryBar* bar = AnyBar(index)) *docked = Vb(!bar->IsMDIChild());
  return S_OK;
}

HRESULT CService::put_Docking(SHORT index, VARIANT_BOOL docked) {
  CMemoryBar* bar = AnyBar(index);
  if (!bar || (docked != 0) == !bar->IsMDIChild()) return S_OK;
  auto* site = dynamic_cast<SECMDIFrameWnd*>(DockSite(bar));
  if (!site) return S_OK;
  if (docked)
    site->ReDockControlBar(bar, 0);
  else
    site->FloatControlBarInMDIChild(bar, CPoint(0, 0));
  return S_OK;
}

HRESULT CService::get_ToolBar(SHORT index, VARIANT_BOOL* shown) {
  if (!shown) return E_POINTER;
  if (CMemoryBar* bar = AnyBar(index)) {
    CChildToolBar* tools = bar->GetChildToolBar();
    *shown = Vb(tools && tools->m_hWnd && tools->IsWindowVisible());
  }
  return S_OK;
}

HRESULT CService::put_ToolBar(SHORT index, VARIANT_BOOL shown) {
  CMemoryBar* bar = AnyBar(index);
  if (!bar) return S_OK;
  CChildToolBar* tools = bar->GetChildToolBar();
  const bool visible = tools && tools->m_hWnd && (tools->GetStyle() & WS_VISIBLE);
  if (shown && !visible)
    bar->ShowChildToolBar(TRUE);
  else if (!shown && visible)
    bar->ShowChildToolBar(FALSE);
  return S_OK;
}

HRESULT CService::get_Zoomed(SHORT index, VARIANT_BOOL* zoomed) {
  if (!zoomed) return E_POINTER;
  CMemoryBar* bar = AnyBar(index);
  if (!bar) return S_OK;
  if (bar->IsMDIChild() && !bar->IsWindowVisible())
    *zoomed = Vb(PendingShow(bar) == SW_SHOWMAXIMIZED);
  else
    *zoomed = Vb(bar->IsMDIChild() && bar->IsMDIChildMaximized());
  return S_OK;
}

HRESULT CService::get_Iconic(SHORT index, VARIANT_BOOL* iconic) {
  if (!iconic) return E_POINTER;
  CMemoryBar* bar = AnyBar(index);
  if (!bar) return S_OK;
  if (bar->IsMDIChild() && !bar->IsWindowVisible())
    *iconic = Vb(PendingShow(bar) == SW_SHOWMINIMIZED);
  else
    *iconic = Vb(bar->IsMDIChild() && bar->IsMDIChildIconic());
  return S_OK;
}

HRESULT CService::ApplyShowState(SHORT index, int code, bool iconic) {
  CMemoryBar* bar = AnyBar(index);
  if (!bar || !bar->IsMDIChild()) return S_OK;
  if (!bar->IsWindowVisible()) {
    if (code == SW_SHOW)
      pendingShow_.erase(bar);
    else
      pendingShow_[bar] = code;
    return S_OK;
  }
  const BOOL state = iconic ? bar->IsMDIChildIconic() : bar->IsMDIChildMaximized();
  if ((code != SW_RESTORE && !state) || (code == SW_RESTORE && state)) ShowWindow(index, static_cast<SHORT>(code));
  return S_OK;
}

HRESULT CService::put_Zoomed(SHORT index, VARIANT_BOOL zoomed) {
  return ApplyShowState(index, zoomed ? SW_SHOWMAXIMIZED : SW_RESTORE, false);
}

HRESULT CService::put_Iconic(SHORT index, VARIANT_BOOL iconic) {
  return ApplyShowState(index, iconic ? SW_SHOWMINIMIZED : SW_RESTORE, true);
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
  if (!view || (view->m_nTriggerMode != 0 && view->m_nTriggerMode != 1)) return S_OK;
  const int wanted = on ? 1 : 0;
  if (view->m_nTriggerMode != wanted) view->SetTriggerMode(wanted, TRUE);
  return S_OK;
}

HRESULT CService::get_TriggerMode(SHORT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CDumpView* view = AnyView(index, true)) *on = Vb(view->m_nTriggerMode == 1);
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
