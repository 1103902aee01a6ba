// The memory view's reading: the cache of the last read, byte order, the
// frozen display, the baseline and the change marks, updates, the run
// state and the refresh timer, and the reports of refused accesses.
#include <cstdlib>

#include "context.h"
#include "dumpview.h"
#include "memorybar.h"
#include "dbgwin/protecterrdlg.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

using namespace dumpview;

namespace {

bool CacheDiffers(pilothub::IMemoryCommand* memory, DWORD address) {
  return memory && memory->CompareCachedValue(static_cast<LONG>(address), 0) == S_OK;
}

// The value of element i of a one-dimensional array of VT_UI1/UI2/UI4
// (or their signed forms).
DWORD ArrayElement(SAFEARRAY* array, VARTYPE vt, const void* raw, LONG i) {
  (void)array;
  switch (vt) {
    case VT_UI1:
    case VT_I1:
      return static_cast<const BYTE*>(raw)[i];
    case VT_UI2:
    case VT_I2:
      return static_cast<const std::uint16_t*>(raw)[i];
    default:
      return static_cast<const std::uint32_t*>(raw)[i];
  }
}

}  // namespace

BOOL CDumpView::IsRunning() const { return TargetRunning(); }

int CDumpView::GetAccessRun() const { return static_cast<int>(ConfigInt("Memory", "AccessRun", 0)); }

void CDumpView::SaveBaseline() {
  m_nBaseAddress = m_nDataAddress;
  m_nBaseLength = m_nDataLength;
  m_pBaseData = m_pData;
}

void CDumpView::ReadMemory(DWORD address, int units, BOOL bUpdate, BOOL bForce) {
  if (units <= 0) {
    if (bUpdate) UpdateView(0, nullptr);
    return;
  }
  const int ub = m_nUnitBytes;
  const std::uint64_t bytes = static_cast<std::uint64_t>(units) * ub;
  if (!bForce && !m_bFrozen && m_nDataLength != 0 && m_nDataAddress <= address &&
      static_cast<std::uint64_t>(m_nDataAddress) + m_nDataLength - 1 >= address + bytes - 1 && !m_bForceRead &&
      !m_bRunTimeDisplay) {
    if (bUpdate) UpdateView(0, nullptr);
    m_pFrozenData.clear();
    m_bHaveFrozenData = false;
    return;
  }
  int readUnits = units;
  if (m_bFrozen && m_nDataLength > 0) {
    if (!m_bHaveFrozenData) {
      m_pFrozenData = m_pData;
      m_bHaveFrozenData = true;
    }
    // The frozen range stays: never read past the bytes it holds.
    readUnits = std::min(units, m_nDataLength / ub);
  } else {
    SaveBaseline();
    // A read that fails leaves 0xFF bytes, never uninitialised memory.
    m_pData.assign(static_cast<std::size_t>(bytes), 0xFF);
    m_nDataAddress = address;
    m_nDataLength = static_cast<int>(bytes);
    m_pFrozenData.clear();
    m_bHaveFrozenData = false;
  }

  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  HRESULT hr = S_OK;
  if (memory && readUnits > 0) {
    const int accessRun = GetAccessRun();
    const bool running = IsRunning();
    VARIANT data;
    VariantInit(&data);
    if (m_bForceRead || (accessRun == 2 && running)) {
      hr = memory->ReadMemoryArray(static_cast<LONG>(m_nDataAddress), readUnits, m_nUnitSize, &data);
    } else {
      hr = memory->ReadMemoryArrayEx(static_cast<LONG>(m_nDataAddress), readUnits, m_nUnitSize, &data);
      if (FAILED(hr) && running) {
        std::fill(m_pData.begin(), m_pData.begin() + std::min<std::size_t>(m_pData.size(), readUnits * ub), 0xFF);
        hr = S_OK;
      }
    }
    if ((data.vt & VT_ARRAY) && data.parray) {
      SHORT little = 1;
      memory->GetTargetByteOrder(&little);
      m_bLittleEndian = little != 0;
      const VARTYPE vt = static_cast<VARTYPE>(data.vt & VT_TYPEMASK);
      LONG upper = -1;
      SafeArrayGetUBound(data.parray, 1, &upper);
      void* raw = nullptr;
      if (SUCCEEDED(SafeArrayAccessData(data.parray, &raw))) {
        const LONG count = std::min<LONG>(readUnits, upper + 1);
        for (LONG i = 0; i < count && static_cast<std::size_t>((i + 1) * ub) <= m_pData.size(); ++i) {
          const DWORD value = ArrayElement(data.parray, vt, raw, i);
          BYTE* out = m_pData.data() + i * ub;
          // Bytes in target address order whatever the byte order.
          for (int b = 0; b < ub; ++b)
            out[b] = static_cast<BYTE>(m_bLittleEndian ? value >> (8 * b) : value >> (8 * (ub - 1 - b)));
        }
        SafeArrayUnaccessData(data.parray);
      }
    }
    VariantClear(&data);
  }
  UpdateMarks(m_nDataAddress, m_nDataLength);
  m_bForceRead = FALSE;
  if (bUpdate) UpdateView(0, nullptr);
  if (FAILED(hr))
    ReportAccessError(hr, m_nDataAddress, m_nDataAddress + static_cast<DWORD>(readUnits * ub) - 1, kAccessRead);
  else if (memory && readUnits > 0)
    ReadSucceeded();
}

void CDumpView::UpdateMarks(DWORD dataAddress, int dataLength) {
  if (m_nPendingKeepMarks != 0) m_bKeepMarks = m_nPendingKeepMarks;
  if (!m_bKeepMarks) {
    m_aChanged.clear();
    if (m_bRunTimeDisplay) m_aChanged.assign(static_cast<std::size_t>(dataLength), 0);
  } else if (m_aChanged.empty()) {
    m_aChanged.assign(static_cast<std::size_t>(m_nBaseLength), 0);
  }
  if (!m_bKeepMarks && !m_bRunTimeDisplay) return;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  const std::size_t n = static_cast<std::size_t>(dataLength);
  if (m_bFrozen && m_bHaveFrozenData) {
    if (m_aChanged.size() < n) m_aChanged.resize(n, 0);
    for (std::size_t i = 0; i < n && i < m_pFrozenData.size() && i < m_pData.size(); ++i)
      m_aChanged[i] |= m_pData[i] != m_pFrozenData[i];
    return;
  }
  const std::uint64_t data = dataAddress, base = m_nBaseAddress, baseLength = static_cast<std::uint64_t>(m_nBaseLength);
  if (base == data) {
    m_aChanged.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      if (i < baseLength && i < m_pBaseData.size())
        m_aChanged[i] |= m_pData[i] != m_pBaseData[i];
      else if (!m_bMarksCleared)
        m_aChanged[i] |= CacheDiffers(memory, dataAddress + static_cast<DWORD>(i));
    }
  } else if (base < data && data < base + baseLength) {
    const std::size_t d = static_cast<std::size_t>(data - base);
    m_aChanged.erase(m_aChanged.begin(), m_aChanged.begin() + std::min(d, m_aChanged.size()));
    m_aChanged.resize(n, 0);
    if (!m_bMarksCleared) {
      const std::size_t from = n >= d ? n - d : 0;
      for (std::size_t i = from; i < n; ++i) m_aChanged[i] = CacheDiffers(memory, dataAddress + static_cast<DWORD>(i));
    }
  } else if (data < base && base < data + n && data + n < base + baseLength) {
    const std::size_t d = static_cast<std::size_t>(base - data);
    std::vector<BYTE> front(d, 0);
    if (!m_bMarksCleared)
      for (std::size_t i = 0; i < d; ++i) front[i] = CacheDiffers(memory, dataAddress + static_cast<DWORD>(i));
    m_aChanged.insert(m_aChanged.begin(), front.begin(), front.end());
    m_aChanged.resize(n, 0);
  } else {
    m_aChanged.assign(n, 0);
    if (!m_bMarksCleared)
      for (std::size_t i = 0; i < n; ++i) m_aChanged[i] = CacheDiffers(memory, dataAddress + static_cast<DWORD>(i));
  }
}

BOOL CDumpView::IsByteChanged(DWORD address) {
  if (address < m_nDataAddress) return FALSE;
  const std::uint64_t i = address - m_nDataAddress;
  if (i >= m_pData.size() || i >= static_cast<std::uint64_t>(m_nDataLength)) return FALSE;
  if (!m_bKeepMarks && !m_bRunTimeDisplay) {
    if (m_bFrozen && m_bHaveFrozenData) return i < m_pFrozenData.size() && m_pFrozenData[i] != m_pData[i];
    // A byte that differs from the window's previous read of it has changed,
    // also when the module's previous copy is younger than that read (a step
    // over a call stops inside the line, and the copy is taken there).
    if (address >= m_nBaseAddress) {
      const std::uint64_t j = address - m_nBaseAddress;
      if (j < static_cast<std::uint64_t>(m_nBaseLength) && j < m_pBaseData.size() && m_pBaseData[j] != m_pData[i])
        return TRUE;
    }
    LONG value = 0;
    pilothub::IMemoryCommand* memory = Addin().memoryCommand;
    return memory && SUCCEEDED(memory->ReadCachedMemory(static_cast<LONG>(address), 0, &value)) &&
           static_cast<BYTE>(value) != m_pData[i];
  }
  return i < m_aChanged.size() && m_aChanged[i] != 0;
}

BOOL CDumpView::IsUnitChanged(DWORD address) {
  for (int b = 0; b < m_nUnitBytes; ++b)
    if (IsByteChanged(address + b)) return TRUE;
  return FALSE;
}

const BYTE* CDumpView::GetDisplayBuffer(DWORD address, int units) {
  m_pDisplay = nullptr;
  m_nDisplayLength = 0;
  if (m_bRamMonitor) return nullptr;
  if (m_bFrozen && m_bHaveFrozenData) {
    m_pDisplay = m_pFrozenData.data();
    m_nDisplayAddress = m_nDataAddress;
    m_nDisplayLength = static_cast<int>(m_pFrozenData.size());
    return m_pFrozenData.empty() ? nullptr : m_pDisplay;
  }
  const std::uint64_t end = static_cast<std::uint64_t>(address) + static_cast<std::uint64_t>(units) * m_nUnitBytes;
  const bool covered = m_nDataLength > 0 && m_nDataAddress <= address &&
                       end <= static_cast<std::uint64_t>(m_nDataAddress) + m_nDataLength;
  if (!covered) {
    ReadMemory(address, units, FALSE, FALSE);
    SaveBaseline();
    if (m_bFrozen && m_bHaveFrozenData) return GetDisplayBuffer(address, units);
  }
  if (m_pData.empty()) return nullptr;
  m_pDisplay = m_pData.data();
  m_nDisplayAddress = m_nDataAddress;
  m_nDisplayLength = static_cast<int>(m_pData.size());
  return m_pDisplay;
}

BOOL CDumpView::SetKeepMarks(BOOL bOn) {
  const BOOL wasOn = m_bKeepMarks;
  if (!wasOn && bOn) {
    m_aChanged.assign(static_cast<std::size_t>(m_nDataLength), 0);
    pilothub::IMemoryCommand* memory = Addin().memoryCommand;
    for (std::size_t i = 0; i < m_aChanged.size() && i < m_pData.size(); ++i) {
      if (m_bFrozen && m_bHaveFrozenData) {
        m_aChanged[i] = i < m_pFrozenData.size() && m_pData[i] != m_pFrozenData[i];
      } else {
        LONG v = 0;
        m_aChanged[i] = memory && SUCCEEDED(memory->ReadCachedMemory(static_cast<LONG>(m_nDataAddress + i), 0, &v)) &&
                        static_cast<BYTE>(v) != m_pData[i];
      }
    }
  }
  m_bKeepMarks = bOn;
  return wasOn && !bOn && !m_bFrozen;
}

BOOL CDumpView::SetFixedWidth(int bytesPerLine, BOOL bFixed) {
  if (bFixed) {
    bytesPerLine = std::clamp(bytesPerLine, 1, 64);
    if (m_bFixedWidth && m_nFixedBytesPerLine == bytesPerLine) return FALSE;
    m_nFixedBytesPerLine = bytesPerLine;
  } else if (!m_bFixedWidth) {
    return FALSE;
  }
  m_bFixedWidth = bFixed;
  return TRUE;
}

void CDumpView::ClearMarks() {
  m_bMarksCleared = TRUE;
  SaveBaseline();
  if (m_bRamMonitor) {
    if (Addin().ramtraceCommand)
      Addin().ramtraceCommand->ClearRamMonitorPageStatus(static_cast<LONG>(m_nRangeStart), MonitorOwner());
  } else {
    m_aChanged.assign(static_cast<std::size_t>(m_nDataLength), 0);
    if (Addin().memoryCommand) Addin().memoryCommand->ClearMemoryCache();
  }
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CDumpView::AlignTopToUnit() {
  SHORT item1 = 0;
  auto manager = Manager();
  if (!manager || FAILED(manager->GetTargetInfoItem1(&item1)) || static_cast<std::uint16_t>(item1) < 0x1000) return;
  if (m_nUnitSize == 1)
    m_nTopAddress &= ~1u;
  else if (m_nUnitSize == 2)
    m_nTopAddress &= ~3u;
  m_nScrollAddress = m_nTopAddress;
}

void CDumpView::UpdateView(int hint, CObject* data) {
  if (hint == -1) {
    const int units = m_nUnitsPerLine, lines = m_nLinesOnScreen;
    ApplyFontAndColours();
    UpdateTextMetrics();
    UpdateCellWidth();
    RecalcLayout();
    if ((units != m_nUnitsPerLine || lines != m_nLinesOnScreen) && m_nUnitsOnScreen != 0) {
      if (m_bRamMonitor)
        UpdateView(0, nullptr);
      else
        ReadMemory(m_nTopAddress, m_nUnitsOnScreen, FALSE, FALSE);
    }
  } else if (hint == 1 && data) {
    const auto* h = static_cast<const CMemoryUpdateHint*>(data);
    const DWORD a = h->m_nAddress;
    const int fullLines = m_nUnitsOnPartialLine ? m_nLinesOnScreen - 1 : m_nLinesOnScreen;
    const std::uint64_t lastShown = static_cast<std::uint64_t>(m_nTopAddress) +
                                    static_cast<std::uint64_t>(fullLines) * m_nUnitsPerLine * m_nUnitBytes;
    if (a < m_nTopAddress || a >= lastShown || !m_bReady) m_nTopAddress = m_nScrollAddress = a;
    ShowFromTop();
    m_bCaretEnabled = TRUE;
    m_nCaretAddress = a;
    m_bCaretInAscii = h->m_bAscii != 0;
  }
  if (m_bCaretShown) {
    DestroyViewCaret();
    SetCaret(m_nCaretAddress, m_bCaretInAscii);
  }
  if (hint == 1 && data && static_cast<const CMemoryUpdateHint*>(data)->m_nDirection != 0) {
    // The caret moves on to the next cell.
    SetCaret(m_nCaretAddress + (m_bCaretInAscii ? 1 : m_nUnitBytes), m_bCaretInAscii);
  }
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

BOOL CDumpView::CanUseAddressBox() const {
  if (Addin().targetBusy) return FALSE;
  if (m_bAccessRun) return TRUE;
  if (m_bRunTimeDisplay) return FALSE;
  return !IsRunning();
}

void CDumpView::UpdateEnableState() {
  if (m_pBar) m_pBar->EnableAddressBox(CanUseAddressBox());
}

void CDumpView::StopRefreshTimer() {
  if (m_nRefreshTimer != 0 && m_hWnd) KillTimer(m_nRefreshTimer);
  m_nRefreshTimer = 0;
}

void CDumpView::StartRefreshTimer() {
  StopRefreshTimer();
  if (!m_bRunTimeDisplay || !m_hWnd) return;
  UINT period;
  if (m_nTriggerMode == 1) {
    period = static_cast<UINT>(ConfigInt("RamTrace", "MinRefreshCycle", 10) * 10);
  } else {
    const float seconds = static_cast<float>(std::strtod(m_strRefreshCycle, nullptr));
    // A stored text that is no sensible interval gives the shortest period.
    period = seconds > 0.0f && seconds < 4.0e6f ? static_cast<UINT>(seconds * 1000.0f) : 0;
  }
  m_nRefreshTimer = SetTimer(1, period, nullptr);
}

void CDumpView::SetRunTimeDisplay(BOOL bOn) {
  if (!m_bAccessRun && !m_nRamMonitorType) return;
  if ((m_bRunTimeDisplay != 0) == (bOn != 0)) return;
  m_bRunTimeDisplay = bOn;
  UpdateEnableState();
  if (IsRunning() && !bOn) StopRefreshTimer();
}

void CDumpView::OnRunStart() {
  if (m_bManualRefresh && m_nTriggerMode != 1) return;
  if (m_bRunTimeDisplay) StartRefreshTimer();
}

void CDumpView::SetTriggerMode(int mode, BOOL bSilent) {
  if (mode == m_nTriggerMode) return;
  m_nTriggerMode = mode;
  if (!bSilent) NotifyTriggerMode(mode);
}

void CDumpView::NotifyTriggerMode(int mode) {
  zaddin::IApplication* app = Addin().app;
  if (!app) return;
  VARIANT v1, v2;
  VariantInit(&v1);
  VariantInit(&v2);
  v1.vt = VT_I2;
  v1.iVal = static_cast<SHORT>(mode);
  LONG result = 0;
  app->CallNotify(0x2601, v1, v2, 0, &result);
}

BOOL CDumpView::NotifyWindows(BOOL bTake) {
  const std::string list = ConfigString("Memory", "NoticeWindow", "");
  if (list.empty()) return TRUE;
  zaddin::IApplication* app = Addin().app;
  const char* p = list.c_str();
  while (*p) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(p, &end, 0);
    if (end == p) break;
    if (app) {
      VARIANT v1, v2;
      VariantInit(&v1);
      VariantInit(&v2);
      v1.vt = VT_I2;
      v1.iVal = static_cast<SHORT>(number);
      v2.vt = VT_I2;
      v2.iVal = bTake ? 1 : 0;
      LONG result = TRUE;
      app->CallNotify(0x2600, v1, v2, 0, &result);
      if (!result) return FALSE;
    }
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return TRUE;
}

void CDumpView::ShowProtectMessage(int kind) {
  CMemoryProtectErrDlg dlg(kProtectDialog);
  dlg.m_nKind = static_cast<short>(kind);
  dlg.DoModal();
}

void CDumpView::ReportAccessError(HRESULT hr, DWORD first, DWORD last, int kind) {
  if (hr >= 0) return;
  const DWORD code = static_cast<DWORD>(hr);
  const DWORD facility = (code >> 16) & 0x7F;
  const DWORD c = (code >> 8) & 0xFF;
  if ((code & 0x80000000u) && facility == 4 && c >= 2) {
    bool withText = false;
    bool rangeText = false;
    if (kind == kAccessRead) {
      if (c == 0x29) {
        // Read protection: the run-time display stops, the window waits
        // for the message.
        SetRunTimeDisplay(FALSE);
        HideScrollTip();
        if (m_hWnd) {
          EnableWindow(FALSE);
          EnableScrollBar(SB_VERT, ESB_DISABLE_BOTH);
        }
        ShowProtectMessage(0);
        if (m_hWnd) {
          EnableWindow(TRUE);
          EnableScrollBar(SB_VERT, ESB_ENABLE_BOTH);
        }
        withText = rangeText = true;
      } else if (c == 0x2B || c == 0x61 || c == 0x62) {
        if (m_bReadErrorTold && m_nReadErrorCode == hr && m_nReadErrorStart == first) return;
        m_bReadErrorTold = TRUE;
        m_nReadErrorCode = hr;
        m_nReadErrorStart = first;
        withText = rangeText = true;
      }
    } else if (kind == kAccessWrite) {
      if (c == 0x28) {
        ShowProtectMessage(1);
        withText = true;
      } else if (c == 0x2A || c == 0x60 || c == 0x63) {
        withText = true;
      }
    }
    auto manager = Manager();
    if (!manager) return;
    CString text;
    if (withText) {
      text = FormatAddressText(first);
      if (rangeText) text += " - " + FormatAddressText(last);
    }
    CComBSTR parameter;
    if (withText) parameter = CComBSTR(static_cast<LPCSTR>(text));
    manager->ShowErrorMessage(static_cast<LONG>(0xE1000000u | (kComponent << 16) | (code & 0xFFFF)), parameter);
    return;
  }
  ShowSystemError(hr);
}
