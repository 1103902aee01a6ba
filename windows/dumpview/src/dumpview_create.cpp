// The memory view's construction, creation in its bar, first position and
// the placement operations (unit width, ASCII column, top address, the
// re-read after a change of target memory).
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "addin.h"
#include "addin/dbgdialogs.h"
#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "ui/messages.h"
#include "ui/window.h"

using namespace dumpview;

// Takes a memory view from construction to its first picture and later repositions it as a whole.
// CreateView applies the stored properties, measures font and cells, lays out and then shows the
// stored address. Later changes run through SetUnitWidth, SetTopAddress and SetFrozen, which align
// the top, lay out again and re-read. m_bReady ties these together: until a top address is shown,
// the layout sets only empty scroll ranges and RefreshRange reads nothing.
int ScrollShiftFor(DWORD addressMax);

CDumpView::CDumpView() {
  // The fallback -1 is neither 0 nor 1, which makes OnContextMenu drop the trigger item.
  m_nTriggerMode = static_cast<int>(ConfigInt("RamTrace", "TriggerMode", -1));
  LoadHistory();
  LoadFillLimits();
  MarkBootRomArea();
}

CDumpView::~CDumpView() {
  // Destroyed here while the object is still a CDumpView, so that OnDestroy runs with its members
  // alive; in the base destructor they would be gone.
  if (m_hWnd) DestroyWindow();
}

void CDumpView::OnDestroy() {
  StopRefreshTimer();
  DestroyViewCaret();
  AfxEnableToolTips(this, nullptr, FALSE);
  // The history goes back to the registry; the fill limits belong to the
  // machine's settings and are only read.
  SaveHistory();
  CWnd::OnDestroy();
}

void CDumpView::ApplyProperties(int place) {
  DumpViewProperties props;
  // Without a stored entry the view keeps the values it was constructed with.
  if (!LoadWindowProperty(place, props)) return;
  // The unit code has only the values 0 to 2, so a stored 7, for example, becomes 0, the single
  // byte.
  m_nUnitSize = props.unitSize >= 0 && props.unitSize <= 2 ? props.unitSize : 0;
  m_nUnitBytes = GetUnitBytes();
  m_bShowAscii = props.showAscii != 0;
  m_bKeepMarks = props.keepMarks != 0;
  m_nPendingKeepMarks = m_bKeepMarks;
  m_nDisplayFormat = props.displayFormat;
  m_strRefreshCycle = props.refreshCycle.c_str();
  // Base 0 lets the prefix decide: 0x2000 and 8192 give the same address. An empty text leaves the
  // top address alone.
  if (!props.topAddress.empty()) m_nTopAddress = static_cast<DWORD>(std::strtoul(props.topAddress.c_str(), nullptr, 0));
  m_bFixedWidth = props.fixedWidth;
  // A stored count outside what the window can lay out is brought into range.
  m_nFixedBytesPerLine = std::clamp(props.fixedBytesPerLine, 1, 64);
}

BOOL CDumpView::CreateView(const RECT& rect, CWnd* pParent, UINT nID) {
  if (!CWnd::Create(nullptr, "DumpView", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rect, pParent, nID))
    return FALSE;
  // Applied before anything is measured, since unit, format and ASCII column enter the cell width
  // and the layout.
  if (m_pBar) ApplyProperties(m_pBar->GetPlace());
  SetScrollRange(SB_HORZ, 0, 0, FALSE);
  SetScrollRange(SB_VERT, 0, 0, FALSE);
  SetScrollPos(SB_HORZ, 0, FALSE);
  SetScrollPos(SB_VERT, 0, FALSE);
  ShowScrollBar(SB_BOTH, FALSE);

  m_wndEdit.CreateEdit(CRect(0, 0, 2 * m_nCharWidth, m_nLineHeight), this, CMemoryEdit::kControlId);
  auto manager = Manager();
  // The address travels in a signed LONG: -1 here is FFFFFFFF, and the cast back restores it.
  LONG maxAddress = static_cast<LONG>(0xFFFFFFFF);
  if (manager && SUCCEEDED(manager->GetMaxAddress(&maxAddress))) m_nAddressMax = static_cast<DWORD>(maxAddress);

  // The text of address 0 stands for all addresses: its width sizes both the scroll tip and the
  // address column.
  const CString zero = FormatAddressText(0);
  CRect tipRect(0, 0, 10, 10);
  if (m_wndScrollTip.CreateEx(0, "Static", "", WS_CHILD | WS_BORDER, tipRect, this, 0xFFFF)) {
    m_wndScrollTip.SetFont(&TipFont(), FALSE);
    CClientDC dc(&m_wndScrollTip);
    CFont* old = dc.SelectObject(&TipFont());
    m_sizeScrollTip = dc.GetTextExtent(zero);
    dc.SelectObject(old);
  }
  m_nAddressChars = zero.GetLength();

  ApplyFontAndColours();
  m_nScrollShift = ScrollShiftFor(m_nAddressMax);
  // The order matters: RecalcLayout divides by the character size from the first call and uses the
  // cell width from the second.
  UpdateTextMetrics();
  UpdateCellWidth();
  RecalcLayout();
  AfxEnableToolTips(this, this, TRUE);
  m_nRamMonitorType = static_cast<int>(ConfigInt("RamTrace", "Rammonitor", 0));
  m_bAccessRun = m_bAccessRunRefresh = ConfigInt("Memory", "AccessRun", 0) != 0;
  m_pDropTarget = std::make_unique<CDebuggrDropTarget>();
  m_pDropTarget->m_pfnDragOver = [this](IDispatch* item, HWND) {
    return CanDropObject(item, this) ? static_cast<int>(DROPEFFECT_COPY) : static_cast<int>(DROPEFFECT_NONE);
  };
  m_pDropTarget->m_pfnDrop = [this](IDispatch* item, HWND) { return OnDropObject(item, this) ? 1 : 0; };
  m_pDropTarget->Register(this);
  UpdateEnableState();
  ShowInitialAddress();
  return TRUE;
}

void CDumpView::ShowAddressInBar() {
  if (m_pBar) m_pBar->ShowAddress(m_nTopAddress);
}

void CDumpView::ShowInitialAddress() {
  // FFFFFFFF means that no start address is known; the view then stays empty and not ready.
  if (m_nTopAddress == 0xFFFFFFFF) return;
  ShowAddressInBar();
  m_nScrollAddress = m_nCaretAddress = m_nTopAddress;
  m_bReady = TRUE;  // the layout below needs a ready view
  RecalcLayout();
  UpdateView(0, nullptr);
  SetFocus();
}

void CDumpView::SetUnitWidth(int unit) {
  m_nUnitSize = unit;
  m_nUnitBytes = GetUnitBytes();
  if (!m_bReady) {
    UpdateCellWidth();
    return;
  }
  if (m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible()) {
    // An open edit is dropped: nothing is written.
    m_wndEdit.SetModify(FALSE);
    m_wndEdit.HideEdit();
  }
  // Needs the new m_nUnitBytes, set above.
  AlignTopToUnit();
  ShowAddressInBar();
  UpdateCellWidth();
  RecalcLayout();
  // This also re-reads the memory for the new layout, even when the view was not frozen.
  SetFrozen(FALSE);
}

void CDumpView::SetAsciiColumn(BOOL bOn) {
  m_bShowAscii = bOn;
  SetUnitWidth(m_nUnitSize);
}

void CDumpView::SetTopAddress(DWORD address, BOOL bFocus) {
  // An address past the end is ignored and the view stays where it was.
  if (address > m_nAddressMax) return;
  m_nScrollAddress = m_nTopAddress = address;
  ShowFromTop();
  m_bCaretEnabled = TRUE;
  m_nCaretAddress = m_nTopAddress;
  m_bCaretInAscii = FALSE;
  if (bFocus) {
    if (m_nUnitsOnScreen != 0) SetFrozen(FALSE);
    if (m_hWnd) SetFocus();
  }
}

void CDumpView::ShowFromTop() {
  m_bReady = TRUE;
  AlignTopToUnit();
  ShowAddressInBar();
  RecalcLayout();
  SetVertScrollFromAddress();
}

void CDumpView::SetFrozen(BOOL bFrozen) {
  // The monitor is not frozen; the view is only updated and the flag keeps its value.
  if (m_bRamMonitor) {
    UpdateView(0, nullptr);
    return;
  }
  if (bFrozen) std::fill(m_aChanged.begin(), m_aChanged.end(), 0);
  m_nBaseLength = m_nDataLength;
  // Any nonzero BOOL counts as true, so both sides are reduced to bool before they are compared.
  const BOOL changed = (m_bFrozen != 0) != (bFrozen != 0);
  m_bFrozen = bFrozen;
  if (changed && m_pBar) m_pBar->SetFreezeImage(bFrozen);
  if (m_bReady) ReadMemory(m_nTopAddress, m_nUnitsOnScreen, TRUE, changed);
}

void CDumpView::RefreshRange(BOOL bAll, DWORD first, DWORD last) {
  if (!m_bReady || m_bRamMonitor) return;
  m_bMarksCleared = FALSE;
  if (bAll) {
    ClearUndo();
  } else {
    if (m_nDataLength == 0) return;
    const DWORD c0 = m_nDataAddress;
    const DWORD c1 = m_nDataAddress + static_cast<DWORD>(m_nDataLength) - 1;
    // The changed range matters if it covers either end of the bytes held or lies within them.
    // With 100 to 1FF held, 1F0 to 2FF meets the upper end and 120 to 130 lies inside.
    const bool meets = (first <= c0 && c0 <= last) || (first <= c1 && c1 <= last) || (c0 <= first && last <= c1);
    if (!meets) return;
  }
  ReadMemory(m_nTopAddress, m_nUnitsOnScreen, TRUE, TRUE);
}
