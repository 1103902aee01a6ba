// The memory view's RAM monitor: starting and stopping the server's block
// for this window, collecting its bytes and access statuses, the timer's
// tick, the run-time display and trigger-mode commands, and the add-in's
// stop of every running monitor.
#include <cstdio>

#include "addin.h"
#include "addin/addin.h"
#include "context.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/mapentry.h"
#include "dumpview.h"
#include "mfc/app.h"
#include "mfc/frame.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "dbgwin/rammonitorcleardlg.h"

using namespace dumpview;

namespace {

constexpr HRESULT kBlockRefusedForDma = static_cast<HRESULT>(0x80043400);
constexpr UINT kStartAreaRefused = 17686;

// The target program's define value of name through the target command
// object: asked of the manager first, else of the host by name.
CComBSTR TargetProgramDefine(const char* name) {
  zc::ComPtr<pilothub::ITargetCommand> target;
  if (auto manager = Manager())
    manager->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(target.GetAddressOf()));
  if (!target && Addin().app) {
    CComBSTR object("PilotHubLib.TargetCommand");
    zc::ComPtr<IDispatch> dispatch;
    if (SUCCEEDED(Addin().app->get_Object(object, dispatch.GetAddressOf())) && dispatch)
      dispatch->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(target.GetAddressOf()));
  }
  CComBSTR value;
  if (target) {
    CComBSTR key(name);
    BSTR text = nullptr;
    if (SUCCEEDED(target->GetTargetProgramDefineValue(key, &text)) && text)
      value.Attach(text);
    else
      SysFreeString(text);
  }
  return value;
}

// The IRamtraceResult of one element of a result array.
HRESULT ResultElement(SAFEARRAY* array, VARTYPE vt, LONG index, zc::ComPtr<pilothub::IRamtraceResult>& out) {
  zc::ComPtr<IUnknown> element;
  HRESULT hr;
  if (vt == VT_VARIANT) {
    VARIANT v;
    VariantInit(&v);
    hr = SafeArrayGetElement(array, &index, &v);
    if (SUCCEEDED(hr)) {
      if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal)
        v.punkVal->QueryInterface(pilothub::IID_IRamtraceResult, reinterpret_cast<void**>(out.GetAddressOf()));
      VariantClear(&v);
    }
  } else {
    IUnknown* raw = nullptr;
    hr = SafeArrayGetElement(array, &index, &raw);
    if (SUCCEEDED(hr) && raw) {
      raw->QueryInterface(pilothub::IID_IRamtraceResult, reinterpret_cast<void**>(out.GetAddressOf()));
      raw->Release();
    }
  }
  if (FAILED(hr)) return hr;
  return out ? S_OK : E_NOINTERFACE;
}

}  // namespace

LONG CDumpView::MonitorOwner() const { return static_cast<LONG>(static_cast<std::uint32_t>(m_hWnd)); }

BOOL CDumpView::GetMonitorSize(SHORT& size) const {
  size = 0;
  pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand;
  // A target without a monitor descriptor answers S_FALSE or a size of -1.
  return ram && ram->GetRamMonitorPageSize(&size) == S_OK && size > 0;
}

int CDumpView::GetTriggerMode() const { return m_nTriggerMode; }
BOOL CDumpView::IsTriggerMode() const { return m_nTriggerMode == 1; }
BOOL CDumpView::HasTriggerMode() const { return m_nTriggerMode == 0 || m_nTriggerMode == 1; }

void CDumpView::PauseTrace() {
  if (m_nTriggerMode == 1 && Addin().ramtraceCommand) Addin().ramtraceCommand->UpdateRamtrace(3);
}

void CDumpView::ResumeTrace() {
  if (m_nTriggerMode == 1 && Addin().ramtraceCommand) Addin().ramtraceCommand->UpdateRamtrace(2);
}

BOOL CDumpView::IsTraceReady() {
  if (m_nTriggerMode != 1) return TRUE;
  return Addin().ramtraceCommand && Addin().ramtraceCommand->UpdateRamtrace(4) >= 0;
}

BOOL CDumpView::CheckMonitorAccess() {
  SHORT size = 0;
  if (m_bAccessRun)
    size = static_cast<SHORT>(m_nUnitsOnScreen);
  else if (!GetMonitorSize(size))
    return FALSE;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  const LONG top = static_cast<LONG>(m_nTopAddress);
  if (memory->CheckMemoryAccess(top, size, 1) == S_OK) {
    ShowProtectMessage(0);
    return FALSE;
  }
  if (memory->CheckMemoryAccess(top, size, 2) == S_OK) {
    ShowProtectMessage(1);
    return FALSE;
  }
  return TRUE;
}

HRESULT CDumpView::AllocateMonitorBlock() {
  pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand;
  if (!ram) return E_POINTER;
  LONG start = static_cast<LONG>(m_nRangeStart);
  const HRESULT hr = ram->AddRamMonitorPage(&start, MonitorOwner());
  if (hr >= 0) m_nRangeStart = static_cast<DWORD>(start);
  return hr;
}

void CDumpView::ReleaseMonitorBlock() {
  if (Addin().ramtraceCommand)
    Addin().ramtraceCommand->RemoveRamMonitorPage(static_cast<LONG>(m_nRangeStart), MonitorOwner());
}

BOOL CDumpView::IsMonitorStartUsable() {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return FALSE;
  const LONG top = static_cast<LONG>(m_nTopAddress);
  IUnknown* info = nullptr;
  if (memory->FindMappingInfo(top, 1, &info) != S_OK) return FALSE;
  if (memory->IsAddressMapped(static_cast<LONG>(pilothub::MapEntryToken(info))) != S_OK) return FALSE;
  SHORT type = -1;
  return memory->GetAreaType(top, &type) != S_OK;
}

void CDumpView::SetRamMonitor(BOOL bOn) {
  if (!m_bReady) {
    SetRunTimeDisplay(FALSE);
    return;
  }
  if (!bOn) {
    if (!m_bRamMonitor) return;
    ReleaseMonitorBlock();
    m_bRamMonitor = FALSE;
    for (int k = 0; k < 2; ++k) {
      m_aMonitorAttr[k].clear();
      m_aMonitorData[k].clear();
    }
    SetRunTimeDisplay(FALSE);
    m_bForceRead = FALSE;
    SetTopAddress(m_nTopAddress, FALSE);
    ReadMemory(m_nTopAddress, m_nUnitsOnScreen, TRUE, TRUE);
    return;
  }
  if (m_bRamMonitor) return;
  if ((m_nRamMonitorType == 2 || m_nRamMonitorType == 3) && !IsMonitorStartUsable()) {
    char address[32];
    std::snprintf(address, sizeof address, "(0x%x)", m_nTopAddress);
    AfxMessageBox((zaddin::LoadAddinString(kStartAreaRefused) + address).c_str(), MB_ICONINFORMATION);
    SetRunTimeDisplay(FALSE);
    return;
  }
  SHORT size = 0;
  if (!GetMonitorSize(size) || !CheckMonitorAccess() || !NotifyWindows(TRUE)) {
    SetRunTimeDisplay(FALSE);
    return;
  }
  m_nRangeStart = m_nTopAddress;
  const HRESULT hr = AllocateMonitorBlock();
  m_nTopAddress = m_nRangeStart;
  if (hr < 0) {
    CComBSTR parameter;
    if (hr == kBlockRefusedForDma) parameter = TargetProgramDefine("dmadisable");
    if (auto manager = Manager())
      manager->ShowErrorMessage(static_cast<LONG>(0xE1000000u | (kComponent << 16) | (static_cast<DWORD>(hr) & 0xFFFF)),
                                parameter);
    SetRunTimeDisplay(FALSE);
    return;
  }
  if (IsRunning()) {
    OnRunStart();
    ResumeTrace();
  }
  m_bRamMonitor = TRUE;
  SetRunTimeDisplay(TRUE);
  const std::int64_t end = static_cast<std::int64_t>(m_nTopAddress) + size - 1;
  m_nRangeEnd = static_cast<DWORD>(end);
  LONG maxAddress = static_cast<LONG>(0xFFFFFFFF);
  auto manager = Manager();
  if (manager && SUCCEEDED(manager->GetMaxAddress(&maxAddress)) &&
      end >= static_cast<std::int64_t>(static_cast<DWORD>(maxAddress)))
    m_nRangeEnd = static_cast<DWORD>(maxAddress);
  SetTopAddress(m_nTopAddress, FALSE);
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CDumpView::RestartRamMonitor() {
  if (!m_bRamMonitor) return;
  for (int k = 0; k < 2; ++k) {
    m_aMonitorAttr[k].clear();
    m_aMonitorData[k].clear();
  }
  m_nTopAddress = m_nRangeStart;
  m_bRamMonitor = FALSE;  // the server keeps the block
  SetRamMonitor(TRUE);
}

HRESULT CDumpView::ReadRamMonitorData(int flags) {
  pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand;
  if (!ram) return E_POINTER;
  const LONG start = static_cast<LONG>(m_nRangeStart);
  if (flags & 2) {
    const HRESULT hr = ram->UpdateRamMonitorPage(start, MonitorOwner());
    if (hr < 0) return hr;
  }
  if (!(flags & 4)) return S_OK;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = ram->GetRamtraceResult(start, MonitorOwner(), &result);
  if (hr < 0) {
    VariantClear(&result);
    return hr;
  }
  if (!(result.vt & VT_ARRAY) || !result.parray) {
    VariantClear(&result);
    return DISP_E_TYPEMISMATCH;
  }
  SAFEARRAY* array = result.parray;
  const VARTYPE vt = static_cast<VARTYPE>(result.vt & VT_TYPEMASK);
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  const std::size_t n = upper >= lower ? static_cast<std::size_t>(upper - lower) + 1 : 0;
  // Collected apart first: a failed walk leaves the buffers as they were.
  // Bytes are indexed from the array's lower bound, whatever it is.
  std::vector<BYTE> data(n, 0);
  std::vector<BYTE> attr = m_bKeepMarks && m_aMonitorAttr[0].size() == n ? m_aMonitorAttr[0] : std::vector<BYTE>(n, 0);
  for (LONG i = lower; i <= upper && SUCCEEDED(hr); ++i) {
    zc::ComPtr<pilothub::IRamtraceResult> element;
    hr = ResultElement(array, vt, i, element);
    BYTE value = 0;
    SHORT status = 0;
    if (SUCCEEDED(hr)) hr = element->get_Data(&value);
    if (SUCCEEDED(hr)) hr = element->get_Status(&status);
    if (SUCCEEDED(hr)) {
      data[static_cast<std::size_t>(i - lower)] = value;
      attr[static_cast<std::size_t>(i - lower)] |= static_cast<BYTE>(status & 0xFF);
    }
  }
  VariantClear(&result);
  if (FAILED(hr)) return hr;
  m_aMonitorAttr[1] = m_aMonitorAttr[0];
  m_aMonitorData[1] = m_aMonitorData[0];
  m_aMonitorData[0] = std::move(data);
  m_aMonitorAttr[0] = std::move(attr);
  return S_OK;
}

BOOL CDumpView::FetchRamMonitor(int flags) {
  if (!m_bRamMonitor) return FALSE;
  m_nDataAddress = m_nRangeStart;
  const HRESULT hr = ReadRamMonitorData(flags);
  if (hr > 0) return TRUE;
  if (flags & 4) UpdateView(0, nullptr);
  if (hr < 0)
    ReportAccessError(hr, m_nRangeStart, m_nRangeEnd, kAccessRead);
  else
    ReadSucceeded();
  return TRUE;
}

void CDumpView::RefreshRamMonitor(int flags) {
  const BOOL collect = m_nTriggerMode != 1 || IsTraceReady();
  if (!(m_bManualRefresh && m_nTriggerMode != 1)) {
    PauseTrace();
    StopRefreshTimer();
  }
  if (collect) FetchRamMonitor(flags);
}

void CDumpView::OnTimer(UINT_PTR nIDEvent) {
  if (m_bManualRefresh) return;
  if (m_nTriggerMode == 1 && !IsTraceReady()) return;
  if (nIDEvent != m_nRefreshTimer || m_nRefreshTimer == 0 || !IsWindowVisible()) return;
  m_bForceRead = TRUE;
  if (m_nRamMonitorType > 0 && !IsRunning()) return;
  if (m_bRamMonitor) {
    PauseTrace();
    FetchRamMonitor(7);
    ResumeTrace();
  } else {
    RefreshRange(TRUE, 0, 0xFFFFFFFF);
  }
}

void CDumpView::ToggleRunTimeDisplay() {
  SetRunTimeDisplay(!m_bRunTimeDisplay);
  if (m_bAccessRun) {
    if (m_bRunTimeDisplay && !CheckMonitorAccess()) {
      SetRunTimeDisplay(FALSE);
      return;
    }
    if (!IsRunning()) return;
    if (m_bRunTimeDisplay)
      OnRunStart();
    else
      RefreshRamMonitor(2);
  } else if (m_nRamMonitorType > 0) {
    SetRamMonitor(m_bRunTimeDisplay);
  }
}

void CDumpView::OnRunTimeDisplay() {
  if (m_nTriggerMode == 1)
    SetTriggerMode(0, FALSE);
  else
    ToggleRunTimeDisplay();
}

void CDumpView::ToggleTriggerMode(BOOL bSilent) {
  if (m_nTriggerMode == 1) {
    if (!m_bManualRefresh) ToggleRunTimeDisplay();
    SetTriggerMode(0, bSilent);
    return;
  }
  if (!m_bRunTimeDisplay) OnRunTimeDisplay();
  // Trigger mode 1 is never entered without the run-time display.
  if (m_bRunTimeDisplay) SetTriggerMode(1, bSilent);
}

void CDumpView::OnTriggerMode() { ToggleTriggerMode(FALSE); }

namespace dumpview {

BOOL StopAllRamMonitors(BOOL bAsk) {
  std::vector<CDumpView*> running;
  for (int n = 0; n < kWindowCount; ++n)
    if (CDumpView* view = ViewAt(n); view && view->m_bRamMonitor) running.push_back(view);
  if (running.empty()) return TRUE;
  if (bAsk && Addin().askBeforeStop) {
    CRamMonitorClearDlg dialog(9231, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return FALSE;
    if (dialog.m_bDoNotAsk) Addin().askBeforeStop = FALSE;
  }
  for (CDumpView* view : running) {
    view->SetRamMonitor(FALSE);
    view->SetTriggerMode(0, FALSE);
  }
  return TRUE;
}

}  // namespace dumpview
