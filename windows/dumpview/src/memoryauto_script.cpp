// The script object's window members that check their arguments (open,
// refresh, save, address, run-time display) and its reads of target
// memory: Read and Dump.
#include <algorithm>
#include <cstdint>
#include <string>

#include "addin.h"
#include "context.h"
#include "cuehost/service.h"
#include "dumpview.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "scriptargs.h"
#include "ui/queue.h"

namespace dumpview {

namespace {

cuehost::IService* CueService() { return static_cast<cuehost::IService*>(Addin().cueService); }

IService* MemoryWindows() { return Addin().service; }

// The RAM monitor is there when the processor definition enables it or the
// target is of kind 2.
bool RamMonitorAvailable() {
  if (ConfigInt("RamTrace", "Rammonitor", 0) > 0) return true;
  SHORT kind = 0;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  return manager && SUCCEEDED(manager->GetTargetInfoWord0(&kind)) && kind == 2;
}

int UnitCodeOfBytes(LONG bytes) { return bytes == 2 ? 1 : bytes == 4 ? 2 : 0; }

// A script file name completed by the script host (slot 18 for data texts,
// 19 for scripts), then handed to the window service.
HRESULT SaveThroughService(BSTR file, bool script, SHORT index) {
  cuehost::IService* host = CueService();
  BSTR full = nullptr;
  const HRESULT named =
      host ? (script ? host->GetCueFilePath(file, &full) : host->GetLogFilePath(file, &full)) : E_FAIL;
  if (FAILED(named) || !full) {
    SysFreeString(full);
    return ScriptError(kMsgFileName);
  }
  IService* service = MemoryWindows();
  HRESULT hr = E_FAIL;
  if (service) hr = script ? service->SaveScript(full, index) : service->SaveData(index, full);
  SysFreeString(full);
  if (FAILED(hr)) ScriptError(kMsgSaveFailed);
  return hr;
}

void PumpScriptMessages() {
  for (int round = 0; round < 99; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

}  // namespace

HRESULT CMemoryAuto::Open(VARIANT address, VARIANT index) {
  std::uint32_t at = 0xFFFFFFFF;
  if (!MissingArg(address) && !ScriptNumber(address, at)) return ScriptError(kMsgAddress);
  if (IService* s = MemoryWindows()) s->OpenWindow(static_cast<LONG>(at), ScriptWindowIndex(index));
  return S_OK;
}

HRESULT CMemoryAuto::Refresh(VARIANT index) {
  if (Addin().targetBusy) return S_OK;
  if (IService* s = MemoryWindows()) s->RedrawWindow(ScriptWindowIndex(index));
  VARIANT_BOOL on = VARIANT_FALSE;
  if (SUCCEEDED(get_AutoUpdate(index, &on)) && on) put_AutoUpdate(index, VARIANT_FALSE);
  return S_OK;
}

HRESULT CMemoryAuto::SaveData(BSTR file, VARIANT index) {
  return SaveThroughService(file, false, ScriptWindowIndex(index));
}

HRESULT CMemoryAuto::SaveScript(BSTR file, VARIANT index) {
  return SaveThroughService(file, true, ScriptWindowIndex(index));
}

// The tool bridge selects the window before it reads; every member names
// its window by its own index, so there is nothing to keep.
HRESULT CMemoryAuto::SelectWindow(VARIANT) { return S_OK; }

HRESULT CMemoryAuto::put_Address(VARIANT index, VARIANT address) {
  std::uint32_t at = 0;
  if (!ScriptNumber(address, at)) return ScriptError(kMsgAddress);
  if (IService* s = MemoryWindows()) s->put_Address(ScriptWindowIndex(index), static_cast<LONG>(at));
  return S_OK;
}

HRESULT CMemoryAuto::get_Address(VARIANT index, VARIANT* text) {
  if (!text) return E_POINTER;
  IService* s = MemoryWindows();
  LONG address = -1;
  if (s) s->get_Address(ScriptWindowIndex(index), &address);
  if (static_cast<DWORD>(address) == 0xFFFFFFFF) return S_OK;
  VariantClear(text);
  text->vt = VT_BSTR;
  text->bstrVal = zo::BstrFromAnsi(static_cast<LPCSTR>(FormatAddressText(static_cast<DWORD>(address))));
  return S_OK;
}

HRESULT CMemoryAuto::Read(VARIANT address, VARIANT size, VARIANT* value) {
  if (!value) return E_POINTER;
  std::uint32_t at = 0;
  if (!ScriptNumber(address, at)) return ScriptError(kMsgAddress);
  LONG bytes = 1;
  if (!MissingArg(size)) {
    if (!IsIntegerArg(size)) return ScriptError(kMsgSizeType);
    bytes = ScriptWindowIndex(size);
  }
  const int unitCode = UnitCodeOfBytes(bytes);
  if (!UnitAligned(at, unitCode)) return ScriptError(kMsgAlignment);
  CDumpView reader;
  DWORD unit = 0;
  const HRESULT hr = reader.ReadScriptUnit(at, unitCode, &unit);
  if (FAILED(hr)) return ServerError(hr);
  VariantClear(value);
  if (unitCode == 0) {
    value->vt = VT_I1;
    value->cVal = static_cast<char>(unit);
  } else if (unitCode == 1) {
    value->vt = VT_I2;
    value->iVal = static_cast<SHORT>(unit);
  } else {
    value->vt = VT_I4;
    value->lVal = static_cast<LONG>(unit);
  }
  return hr;
}

HRESULT CMemoryAuto::put_AutoUpdate(VARIANT index, VARIANT_BOOL on) {
  if (!RamMonitorAvailable()) return ScriptError(kMsgNoMonitor);
  if (on) {
    CDumpView notifier;
    if (!notifier.NotifyWindows(FALSE)) return E_FAIL;
  }
  if (IService* s = MemoryWindows()) s->put_AutoUpdate(ScriptWindowIndex(index), on);
  return S_OK;
}

HRESULT CMemoryAuto::get_AutoUpdate(VARIANT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = VARIANT_FALSE;
  if (!RamMonitorAvailable()) return S_OK;
  IService* s = MemoryWindows();
  return s ? s->get_AutoUpdate(ScriptWindowIndex(index), on) : S_OK;
}

HRESULT CMemoryAuto::put_RefreshCycle(VARIANT index, FLOAT seconds) {
  if (!RamMonitorAvailable()) return ScriptError(kMsgNoMonitor);
  if (IService* s = MemoryWindows()) s->put_RefreshCycle(ScriptWindowIndex(index), seconds);
  return S_OK;
}

HRESULT CMemoryAuto::get_RefreshCycle(VARIANT index, FLOAT* seconds) {
  if (!seconds) return E_POINTER;
  VARIANT_BOOL on = VARIANT_FALSE;
  get_AutoUpdate(index, &on);
  if (!on || !RamMonitorAvailable()) return ScriptError(kMsgNoMonitor);
  IService* s = MemoryWindows();
  return s ? s->get_RefreshCycle(ScriptWindowIndex(index), seconds) : S_OK;
}

HRESULT CMemoryAuto::PageSize(SHORT size, VARIANT count) {
  LONG samples = -1;
  if (!MissingArg(count)) {
    if (!IsIntegerArg(count)) return ScriptError(kMsgFileName);
    CComVariant value;
    const VARIANT* arg = count.vt == (VT_VARIANT | VT_BYREF) && count.pvarVal ? count.pvarVal : &count;
    if (FAILED(VariantChangeType(&value, const_cast<VARIANT*>(arg), 0, VT_I4))) return ScriptError(kMsgFileName);
    samples = value.lVal;
  }
  if (size <= 0) return ScriptError(kMsgCount);
  if (size != 1 && size != 2 && size != 4) size = 4;
  pilothub::IRamtraceCommand* ram = Addin().ramtraceCommand;
  SHORT total = 0;
  if (ram) ram->GetRamMonitorSize(&total);
  if (ConfigInt("RamTrace", "Rammonitor", 0) == 1 || samples == -1) samples = total / size;
  if (static_cast<std::int64_t>(size) * samples > total) return ScriptError(kMsgMonitorLayout);
  CDumpView notifier;
  notifier.NotifyWindows(FALSE);
  StopAllRamMonitors(FALSE);
  if (ram) {
    ram->SetRamMonitorPageCount(size);
    ram->SetRamMonitorPageSize(static_cast<SHORT>(samples));
  }
  return S_OK;
}

HRESULT CMemoryAuto::Dump(VARIANT address, VARIANT length, VARIANT unit) {
  if (Addin().targetBusy) return S_OK;
  std::uint32_t at = nextDumpAddress;
  if (!MissingArg(address) && !ScriptNumber(address, at)) return ScriptError(kMsgAddress);
  std::uint32_t bytes = lastDumpLength;
  if (!MissingArg(length) && !ScriptNumber(length, bytes)) return ScriptError(kMsgCount);
  LONG unitBytes = 1;
  if (!MissingArg(unit)) {
    if (!IsIntegerArg(unit)) return ScriptError(kMsgSizeType);
    unitBytes = ScriptWindowIndex(unit);
  }
  const int unitCode = UnitCodeOfBytes(unitBytes);
  if (!UnitAligned(at, unitCode)) return ScriptError(kMsgAlignment);

  Addin().scriptStopRequested = false;
  CDumpView reader;
  cuehost::IService* host = CueService();
  HRESULT hr = S_OK;
  DWORD offset = 0;
  while (offset < bytes) {
    CString line;
    hr = reader.GetDumpTextForScript(at + offset, std::min<DWORD>(16, bytes - offset), unitCode, line);
    if (FAILED(hr)) return ServerError(hr);
    line.TrimRight("\n");
    if (host) {
      CComBSTR text(static_cast<LPCSTR>(line));
      host->AddLogString(text);
    }
    PumpScriptMessages();
    if (Addin().scriptStopRequested) break;
    // The last line of a dump up to 0xFFFFFFFF ends it.
    if (bytes - offset <= 16) {
      offset = bytes + ((16 - bytes % 16) % 16);
      if (offset < bytes) offset = bytes;  // wrapped at the top of the range
      break;
    }
    offset += 16;
  }
  lastDumpLength = offset;
  nextDumpAddress = at + offset;
  return hr;
}

}  // namespace dumpview
