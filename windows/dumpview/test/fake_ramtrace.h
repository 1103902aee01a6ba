// The server side of the RAM monitor for the memory window's tests: one
// block per owner that the server may move, per-byte results (data and
// access status) in an array whose lower bound a test chooses, injected
// refusals, the trace control of trigger mode 1, the layout setters, and
// the target program's define values.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "com/server.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/fakememory.h"
#include "no_dispatch.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dvtest {

class FakeRamtraceResult : public zc::ComClass<FakeRamtraceResult, pilothub::IRamtraceResult> {
 public:
  BYTE data = 0;
  SHORT status = 0;
  HRESULT failure = S_OK;  // what get_Data answers
  ZELT_DV_NO_DISPATCH
  HRESULT get_Data(BYTE* out) override {
    if (FAILED(failure)) return failure;
    *out = data;
    return S_OK;
  }
  HRESULT put_Data(BYTE value) override {
    data = value;
    return S_OK;
  }
  HRESULT get_Status(SHORT* out) override {
    *out = status;
    return S_OK;
  }
  HRESULT put_Status(SHORT value) override {
    status = value;
    return S_OK;
  }
  HRESULT Reserved1(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
};

class MonitorRamtrace : public zc::ComClass<MonitorRamtrace, dbgfake::RamtraceDefaults> {
 public:
  // The block size (GetRamMonitorCurrentSize) and how it is answered.
  SHORT blockSize = 64;
  HRESULT sizeAnswer = S_OK;
  SHORT totalSize = 1024;
  SHORT minSize = 16;
  SHORT step = 1;
  SHORT enableMask = 0;  // the allowed layouts (GetEnableAutoSetting)
  // Where the server puts a block (-1: where it was asked for).
  LONG moveTo = -1;
  HRESULT setupFailure = S_OK;
  HRESULT updateFailure = S_OK;
  HRESULT resultFailure = S_OK;
  HRESULT traceQuery = S_OK;  // the answer to the trace query (4)
  // The next result: data and status per byte, the array's lower bound,
  // and an element whose get_Data fails (-1: none).
  std::vector<std::pair<BYTE, SHORT>> bytes;
  LONG lowerBound = 0;
  int failingElement = -1;
  std::vector<std::string> log;

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : log) n += line.rfind(prefix, 0) == 0;
    return n;
  }

  ZELT_DV_NO_DISPATCH
  HRESULT GetRamMonitorSize(SHORT* size) override {
    *size = totalSize;
    return S_OK;
  }
  HRESULT GetRamMonitorMinSize(SHORT* size) override {
    *size = minSize;
    return S_OK;
  }
  HRESULT GetRamMonitorPageCount(SHORT* out) override {
    *out = step;
    return S_OK;
  }
  HRESULT GetEnableAutoSetting(SHORT* mask) override {
    *mask = enableMask;
    return S_OK;
  }
  HRESULT GetRamMonitorPageSize(SHORT* size) override {
    *size = blockSize;
    return sizeAnswer;
  }
  HRESULT SetRamMonitorPageSize(SHORT size) override {
    log.push_back("SetSize " + std::to_string(size));
    return S_OK;
  }
  HRESULT SetRamMonitorPageCount(SHORT step) override {
    log.push_back("SetStep " + std::to_string(step));
    return S_OK;
  }
  HRESULT AddRamMonitorPage(LONG* address, LONG) override {
    log.push_back("Setup " + Hex(*address));
    if (FAILED(setupFailure)) return setupFailure;
    if (moveTo >= 0) *address = moveTo;
    return S_OK;
  }
  HRESULT RemoveRamMonitorPage(LONG address, LONG) override {
    log.push_back("Clear " + Hex(address));
    return S_OK;
  }
  HRESULT UpdateRamMonitorPage(LONG address, LONG) override {
    log.push_back("Update " + Hex(address));
    return updateFailure;
  }
  HRESULT UpdateRamtrace(LONG mode) override {
    log.push_back("Trace " + std::to_string(mode));
    return mode == 4 ? traceQuery : S_OK;
  }
  HRESULT ClearRamMonitorPageStatus(LONG address, LONG) override {
    log.push_back("ClearStatus " + Hex(address));
    return S_OK;
  }
  HRESULT GetRamtraceResult(LONG address, LONG, VARIANT* data) override {
    log.push_back("Result " + Hex(address));
    if (FAILED(resultFailure)) return resultFailure;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, lowerBound, static_cast<ULONG>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto element = zc::MakeObject<FakeRamtraceResult>();
      element->data = bytes[i].first;
      element->status = bytes[i].second;
      if (static_cast<int>(i) == failingElement) element->failure = E_UNEXPECTED;
      LONG index = lowerBound + static_cast<LONG>(i);
      SafeArrayPutElement(array, &index, static_cast<IDispatch*>(element.Get()));
    }
    VariantClear(data);
    data->vt = VT_ARRAY | VT_DISPATCH;
    data->parray = array;
    return S_OK;
  }

 private:
  static std::string Hex(LONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
  }
};

// The target command object, for the target program's define values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_DV_TARGET_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class TargetCommandDefaults : public pilothub::ITargetCommand {
 public:
  using ZcInterface = pilothub::ITargetCommand;
  ZELT_TARGET_MEMBERS(ZELT_DV_TARGET_DEFAULT)
};
#undef ZELT_DV_TARGET_DEFAULT
#pragma GCC diagnostic pop

class FakeTargetDefines : public zc::ComClass<FakeTargetDefines, TargetCommandDefaults> {
 public:
  std::map<std::string, std::string> defines;
  ZELT_DV_NO_DISPATCH
  HRESULT GetTargetProgramDefineValue(BSTR key, BSTR* value) override {
    auto it = defines.find(zo::AnsiFromBstr(key));
    if (it == defines.end()) return E_FAIL;
    *value = zo::BstrFromAnsi(it->second);
    return S_OK;
  }
};

}  // namespace dvtest
