// The script object's target memory transfers.
#include "transfer.h"

#include <algorithm>

#include "context.h"
#include "cuehost/service.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "ui/messages.h"
#include "ui/queue.h"

namespace dumpview {

namespace {

VARTYPE UnitType(int unitCode) { return unitCode == 2 ? VT_UI4 : unitCode == 1 ? VT_UI2 : VT_UI1; }

int TransferUnitBytes(int unitCode) { return unitCode == 2 ? 4 : unitCode == 1 ? 2 : 1; }

void DispatchWaitingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool ScriptStopped() {
  if (!Addin().cueService) return false;
  auto* host = static_cast<cuehost::IService*>(Addin().cueService);
  SHORT state = cuehost::kScriptRunning;
  return SUCCEEDED(host->get_ScriptState(&state)) && state == 0;
}

}  // namespace

HRESULT WriteUnits(DWORD start, int unitCode, DWORD count, const std::uint32_t* values) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (count == 0) return S_OK;
  if (!memory || !values) return E_FAIL;
  const int code = unitCode >= 0 && unitCode <= 2 ? unitCode : 0;
  const VARTYPE vt = UnitType(code);
  const DWORD ub = static_cast<DWORD>(TransferUnitBytes(code));
  for (DWORD done = 0; done < count;) {
    const DWORD chunk = std::min(kWriteChunkUnits, count - done);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, chunk);
    if (!array) return E_OUTOFMEMORY;
    void* raw = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &raw))) {
      for (DWORD i = 0; i < chunk; ++i) {
        const std::uint32_t v = values[done + i];
        if (vt == VT_UI1)
          static_cast<std::uint8_t*>(raw)[i] = static_cast<std::uint8_t>(v);
        else if (vt == VT_UI2)
          static_cast<std::uint16_t*>(raw)[i] = static_cast<std::uint16_t>(v);
        else
          static_cast<std::uint32_t*>(raw)[i] = v;
      }
      SafeArrayUnaccessData(array);
    }
    VARIANT data;
    VariantInit(&data);
    data.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    data.parray = array;
    const HRESULT hr = memory->WriteMemoryArray(static_cast<LONG>(start + done * ub), code, data);
    VariantClear(&data);
    if (FAILED(hr)) return hr;
    done += chunk;
  }
  return S_OK;
}

HRESULT WriteValues(DWORD start, int unitCode, const std::vector<std::uint32_t>& values) {
  return WriteUnits(start, unitCode, static_cast<DWORD>(values.size()), values.data());
}

HRESULT CopyRangeOnTarget(DWORD source, DWORD size, DWORD destination) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return E_FAIL;
  return memory->CopyMemory(static_cast<LONG>(source), static_cast<LONG>(size), static_cast<LONG>(destination));
}

HRESULT FillPattern(DWORD start, DWORD count, const std::vector<std::uint32_t>& pattern) {
  const DWORD n = static_cast<DWORD>(pattern.size());
  if (n == 0) return S_OK;
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  if (!memory) return E_FAIL;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, n);
  if (!array) return E_OUTOFMEMORY;
  void* raw = nullptr;
  if (SUCCEEDED(SafeArrayAccessData(array, &raw))) {
    for (DWORD i = 0; i < n; ++i) static_cast<std::uint8_t*>(raw)[i] = static_cast<std::uint8_t>(pattern[i]);
    SafeArrayUnaccessData(array);
  }
  VARIANT data;
  VariantInit(&data);
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = array;
  const DWORD division = DivisionSize();
  DWORD perRequest = static_cast<std::uint64_t>(n) * count <= division ? count : division / n;
  // A pattern longer than the division size still moves on by one repetition.
  perRequest = std::max<DWORD>(perRequest, 1);
  HRESULT hr = S_OK;
  std::uint64_t address = start;
  for (DWORD done = 0; done < count;) {
    const DWORD reps = std::min(perRequest, count - done);
    hr = memory->FillMemory(static_cast<LONG>(address), 0, static_cast<LONG>(reps), data);
    if (FAILED(hr)) break;
    DispatchWaitingMessages();
    if (ScriptStopped()) break;
    address += static_cast<std::uint64_t>(reps) * n;
    done += reps;
  }
  VariantClear(&data);
  return hr;
}

BOOL ReadCachedValue(DWORD address, LONG& value, LONG kind) {
  pilothub::IMemoryCommand* memory = Addin().memoryCommand;
  return memory && SUCCEEDED(memory->ReadCachedMemory(static_cast<LONG>(address), kind, &value)) ? TRUE : FALSE;
}

}  // namespace dumpview
