// The memory view's keyboard, vertical scroll bar and size handling, the
// in-place edit's start and commit, the batch lock and the tool-tip text.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "symstore/omfmodel.h"
#include "symstore/omfplace.h"
#include "ui/commctrl.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/window.h"

using namespace dumpview;

void CDumpView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bReady) {
    switch (nChar) {
      case VK_BACK:
        KeyMove(VK_LEFT);
        break;
      case VK_PRIOR:
      case VK_NEXT:
        PostMessage(WM_VSCROLL, MAKEWPARAM(nChar == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0), 0);
        PostMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
        return;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        KeyMove(nChar);
        break;
      default:
        break;
    }
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDumpView::KeyMove(UINT key) {
  const DWORD u = static_cast<DWORD>(m_nUnitBytes > 0 ? m_nUnitBytes : 1);
  const DWORD old = m_nCaretAddress;
  const DWORD cell = m_bCaretInAscii ? 1 : u;
  const DWORD line = static_cast<DWORD>(m_nUnitsPerLine > 0 ? m_nUnitsPerLine : 1) * u;
  auto scroll = [this](UINT code) {
    SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  };
  if (key == VK_LEFT || key == VK_UP) {
    const DWORD back = key == VK_LEFT ? cell : line;
    m_nCaretAddress = old < back ? m_nTopAddress % u : old - back;
    if (m_nCaretAddress < m_nTopAddress)
      scroll(SB_LINEUP);
    else if (key == VK_LEFT)
      EnsureVisibleHorz(m_nCaretAddress, m_bCaretInAscii);
  } else if (key == VK_RIGHT || key == VK_DOWN) {
    const std::uint64_t next = static_cast<std::uint64_t>(old) + (key == VK_RIGHT ? cell : line);
    const std::uint64_t limit = static_cast<std::uint64_t>(m_nAddressMax) + 1 - u;
    m_nCaretAddress = next > 0xFFFFFFFFull || next > limit ? old : static_cast<DWORD>(next);
    const std::uint64_t last = static_cast<std::uint64_t>(m_nTopAddress) +
                               static_cast<std::uint64_t>(m_nUnitsOnScreen - m_nUnitsOnPartialLine) * u;
    if (m_nCaretAddress >= last && last > m_nTopAddress)
      scroll(SB_LINEDOWN);
    else if (key == VK_RIGHT)
      EnsureVisibleHorz(m_nCaretAddress, m_bCaretInAscii);
  }
  SetCaret(m_nCaretAddress, m_bCaretInAscii);
}

void CDumpView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_ESCAPE) {
    EraseHighlight(CPoint(-1, -1));
    return;
  }
  if (m_bReady) StartInPlaceEdit(TRUE, nChar);
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CDumpView::OnLButtonDblClk(UINT, CPoint point) {
  if (!m_bReady || Addin().targetBusy) return;
  if (IsRunning() && !m_bAccessRunRefresh) return;
  if (!m_bCaretEnabled) {
    DWORD address = 0;
    if (PointToAddress(point.x, point.y, address)) {
      m_bCaretEnabled = TRUE;
      SetCaret(address, IsInAsciiColumn(point.x, point.y));
    }
  }
  StartInPlaceEdit(FALSE, 0);
}

void CDumpView::StartInPlaceEdit(BOOL bWithChar, UINT ch) {
  if (Addin().targetBusy || !m_bCaretEnabled || !m_wndEdit.m_hWnd) return;
  const DWORD u = static_cast<DWORD>(m_nUnitBytes);
  if (m_nCaretAddress < m_nTopAddress ||
      static_cast<std::uint64_t>(m_nCaretAddress) >
          static_cast<std::uint64_t>(m_nTopAddress) + static_cast<std::uint64_t>(m_nUnitsOnScreen) * u - 1)
    return;
  const LONG size = m_bCaretInAscii ? 1 : static_cast<LONG>(u);
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (memory && memory->CheckMemoryAccess(static_cast<LONG>(m_nCaretAddress), size, 2) == S_OK) {
    ShowProtectMessage(1);
    return;
  }
  if (!IsUnitMapped(m_nCaretAddress)) return;
  const CPoint point = AddressToPoint(m_nCaretAddress, m_bCaretInAscii);
  const BYTE* shown = GetDisplayBuffer(m_nTopAddress, m_nUnitsOnScreen);
  if (!shown) return;
  const BYTE* p = DisplayBytes(m_nCaretAddress, m_bCaretInAscii ? 1 : m_nUnitBytes);
  if (!p) return;
  CString text;
  if (m_bCaretInAscii) {
    text = CString(AsciiOf(*p), 1);
  } else {
    FormatUnit(text, UnitValue(p, m_nUnitBytes), m_nUnitSize, m_nDisplayFormat, m_nCellChars);
    text.TrimLeft();
  }
  m_wndEdit.BeginEdit(text, m_bCaretInAscii, m_nUnitBytes, m_nDisplayFormat, point.x, point.y, bWithChar, ch);
}

BOOL CDumpView::ParseEditValue(const CString& text, BOOL bAscii, int format, int unitBytes, DWORD& value) {
  const std::string used = std::string(static_cast<LPCSTR>(text)).substr(0, 15);
  if (used.empty()) return FALSE;
  if (bAscii) {
    value = static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(used[0])));
    return TRUE;
  }
  const int bits = unitBytes == 4 ? 32 : unitBytes == 2 ? 16 : 8;
  const char* begin = used.c_str();
  char* end = nullptr;
  errno = 0;
  if (format == 1) {
    const long long v = std::strtoll(begin, &end, 10);
    const long long low = -(1LL << (bits - 1)), high = (1LL << (bits - 1)) - 1;
    if (end == begin || errno == ERANGE || v < low || v > high) return FALSE;
    value = static_cast<DWORD>(static_cast<std::int64_t>(v));
    return TRUE;
  }
  const unsigned long long v = std::strtoull(begin, &end, format == 0 ? 10 : 16);
  const unsigned long long high = bits == 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
  // strtoull takes a sign; a cell's value has none.
  if (end == begin || errno == ERANGE || v > high || used[0] == '-') return FALSE;
  value = static_cast<DWORD>(v);
  return TRUE;
}

void CDumpView::OnEditKillFocus() {
  const DWORD address = m_nCaretAddress;
  m_bCaretEnabled = TRUE;
  if (!m_wndEdit.GetModify()) return;
  CString text;
  m_wndEdit.GetWindowText(text);
  m_wndEdit.SetModify(FALSE);
  DWORD value = 0;
  if (!ParseEditValue(text, m_bCaretInAscii, m_nDisplayFormat, m_nUnitBytes, value)) {
    // A value that does not fit the cell is not cut to its low bits.
    ::MessageBeep(0xFFFFFFFF);
    SetCaret(m_nCaretAddress, m_bCaretInAscii);
    return;
  }
  WriteValue(address, value, m_bCaretInAscii, FALSE);
  KeyMove(VK_RIGHT);
}

void CDumpView::HideVisibleEdit() {
  if (m_wndEdit.m_hWnd && m_wndEdit.IsWindowVisible()) m_wndEdit.HideEdit();
}

void CDumpView::MoveScrollBox() {
  if (!m_hWnd) return;
  int pos;
  if (m_bRamMonitor) {
    pos = static_cast<int>(m_nScrollAddress - m_nRangeStart);
  } else {
    const DWORD scrollMax = static_cast<DWORD>(m_nScrollMax > 0 ? m_nScrollMax : 1);
    DWORD d = m_nAddressMax + 1;
    if (d == 0) d = m_nAddressMax;
    if (d < scrollMax) {
      // One address a step (see ScrollPosToAddress).
      pos = static_cast<int>(m_nScrollAddress < scrollMax ? m_nScrollAddress : scrollMax);
    } else {
      const int shift = m_nScrollShift < 0 ? 0 : m_nScrollShift;
      DWORD divisor = d >> shift;
      if (divisor < 1) divisor = 1;
      const DWORD p = ((m_nScrollAddress >> shift) * scrollMax) / divisor + 1;
      pos = static_cast<int>(p > scrollMax ? scrollMax : p);
    }
  }
  SetScrollPos(SB_VERT, pos, TRUE);
}

void CDumpView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  if (!m_bReady || ::GetFocus() != m_hWnd) return;
  const DWORD lineBytes = static_cast<DWORD>(m_nUnitsPerLine > 0 ? m_nUnitsPerLine : 1) * m_nUnitBytes;
  const DWORD pageBytes = lineBytes * static_cast<DWORD>(m_nLinesOnScreen > 0 ? m_nLinesOnScreen : 1);
  DWORD a = 0xFFFFFFFF;
  switch (nSBCode) {
    case SB_LINEUP:
      a = ScrollUpAddress(lineBytes);
      break;
    case SB_LINEDOWN:
      a = ScrollDownAddress(lineBytes);
      break;
    case SB_PAGEUP:
      a = ScrollUpAddress(pageBytes);
      break;
    case SB_PAGEDOWN:
      a = ScrollDownAddress(pageBytes);
      break;
    case SB_THUMBTRACK:
      a = ScrollPosToAddress(static_cast<int>(nPos));
      break;
    case SB_TOP:
      SetScrollAddress(m_bRamMonitor ? m_nRangeStart : 0);
      break;
    case SB_BOTTOM:
      SetScrollAddress(GetLastTopAddress());
      break;
    case SB_ENDSCROLL:
      m_nTopAddress = m_nScrollAddress;
      HideScrollTip();
      ShowAddressInBar();
      RecalcLayout();
      if (m_bRamMonitor)
        UpdateView(0, nullptr);
      else
        SetFrozen(FALSE);
      return;
    default:
      break;
  }
  if (a != 0xFFFFFFFF) {
    SetScrollAddress(a);
    ShowScrollTip(a);
    m_nScrollAddress = a;
  }
  DestroyViewCaret();
  HideVisibleEdit();
  MoveScrollBox();
  if (!m_bRamMonitor && m_nTopAddress != m_nScrollAddress) {
    // The rows follow the thumb while it moves.
    m_nTopAddress = m_nScrollAddress;
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CDumpView::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_nLockCount == 0) UpdateSizeLayout(nType);
}

void CDumpView::UpdateSizeLayout(UINT nType) {
  HideVisibleEdit();
  if (!m_bReady) return;
  if (nType != SIZE_MINIMIZED) {
    const int units = m_nUnitsPerLine, lines = m_nLinesOnScreen;
    RecalcLayout();
    if (m_nTopAddress != 0xFFFFFFFF) MoveScrollBox();
    if ((units != m_nUnitsPerLine || lines != m_nLinesOnScreen) && m_nUnitsOnScreen != 0) {
      m_bKeepMarks = FALSE;
      if (m_bRamMonitor)
        UpdateView(0, nullptr);
      else
        SetFrozen(FALSE);
    }
  }
  const CPoint pt = AddressToPoint(m_nCaretAddress, m_bCaretInAscii);
  if (pt.x >= 0 && pt.y >= 0 && m_bCaretEnabled)
    SetCaret(m_nCaretAddress, m_bCaretInAscii);
  else
    DestroyViewCaret();
}

void CDumpView::LockLayout() { ++m_nLockCount; }

void CDumpView::UnlockLayout() {
  if (m_nLockCount > 0) --m_nLockCount;
  if (m_nLockCount != 0) return;
  UpdateSizeLayout(SIZE_RESTORED);
  if (m_nPendingKeepMarks != 0) {
    m_bKeepMarks = m_nPendingKeepMarks;
    m_nPendingKeepMarks = 0;
  }
}

void CDumpView::OnMemoryLock() { LockLayout(); }

void CDumpView::OnMemoryUnlock() { UnlockLayout(); }

BOOL CDumpView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && (header->code == TTN_NEEDTEXTA) && OnToolTipText(header, pResult)) return TRUE;
  return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CDumpView::OnToolTipText(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
  if (static_cast<std::uint32_t>(info->hdr.idFrom) != static_cast<std::uint32_t>(m_hWnd)) return FALSE;
  if (pResult) *pResult = 1;
  m_strToolTipText = BuildToolTipText(m_nToolTipAddress);
  info->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(m_strToolTipText));
  return TRUE;
}

namespace {

// A symbol-store object made in process, or null.
template <class I>
zc::ComPtr<I> MakeSymbolObject(REFCLSID clsid, REFIID iid) {
  zc::ComPtr<I> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, reinterpret_cast<void**>(&object)))) return {};
  return object;
}

}  // namespace

CString CDumpView::BuildToolTipText(DWORD address) {
  CString text = FormatAddressText(address);
  CString before;
  if (!m_bFrozen) {
    before = " before:";
    pilothub::IMemoryCommand* memory = Addin().memoryCommand;
    LONG value = 0;
    if (m_bRamMonitor) {
      CString cell;
      FormatRamMonitorCell(cell, address, m_nUnitBytes, 1);
      before += cell;
    } else if (!memory || memory->CheckMemoryAccess(static_cast<LONG>(address), m_nUnitBytes, 1) == S_OK) {
      before += "--";
    } else if (memory->ReadCachedMemory(static_cast<LONG>(address), m_nUnitSize, &value) >= 0) {
      CString cell;
      FormatUnit(cell, static_cast<DWORD>(value), m_nUnitSize, m_nDisplayFormat, m_nCellChars);
      before += cell;
    } else {
      before += "--";
    }
  }
  const LONG a = static_cast<LONG>(address);
  if (auto symbol = MakeSymbolObject<symstore::IOmfSymbol>(symstore::CLSID_OmfSymbol, symstore::IID_IOmfSymbol);
      symbol && symbol->AttachByAddress(a) == S_OK) {
    BSTR name = nullptr;
    symbol->GetName(&name);
    return text + ":<" + zo::TakeText(name) + ">" + before;
  }
  auto function = MakeSymbolObject<symstore::IOmfFunction>(symstore::CLSID_OmfFunction, symstore::IID_IOmfFunction);
  if (function && function->AttachByAddress(a) == S_OK) {
    BSTR display = nullptr;
    if (SUCCEEDED(function->GetDisplayName(&display)) && display && SysStringLen(display) > 0)
      function->AttachByQualifiedName(display, a);
    if (display) SysFreeString(display);
    auto source = MakeSymbolObject<symstore::IOmfSource>(symstore::CLSID_OmfSource, symstore::IID_IOmfSource);
    if (source && source->AttachByAddress(a) == S_OK) {
      BSTR path = nullptr, name = nullptr;
      source->GetPath(&path);
      function->GetName(&name);
      LONG line = 0;
      source->GetLineOfAddress(a, &line, nullptr);
      CString lineText;
      lineText.Format("%d>", static_cast<int>(line));
      return text + ":<" + zo::TakeText(path) + "-(" + zo::TakeText(name) + ")Line:" + lineText + before;
    }
  }
  return text + before;
}
