// The RAM-trace command object as the RAM monitor of an on-chip debug unit
// serves a capture of one memory block: its page size, the block taken
// and given back, the block control codes.  Each call is logged as one
// text ("AddRamMonitorPage 0x2000 7"); a member given a failure answers
// it and changes nothing.  Every other member: E_NOTIMPL.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"

namespace dbgfake {

class OsmoRamMonitorTrace : public zc::ComClass<OsmoRamMonitorTrace, RamtraceDefaults> {
 public:
  SHORT pageSize = 16;
  // The block AddRamMonitorPage hands out (-1: the address asked for).
  LONG grantedBlock = -1;
  std::map<std::string, HRESULT> failures;
  std::vector<std::string> log;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetRamMonitorPageSize(SHORT* size) override {
    const HRESULT hr = Enter("GetRamMonitorPageSize", "");
    if (SUCCEEDED(hr) && size) *size = pageSize;
    return hr;
  }
  HRESULT SetRamMonitorPageSize(SHORT size) override {
    const HRESULT hr = Enter("SetRamMonitorPageSize", std::to_string(size));
    if (SUCCEEDED(hr)) pageSize = size;
    return hr;
  }
  HRESULT UpdateRamtrace(LONG mode) override { return Enter("UpdateRamtrace", std::to_string(mode)); }
  HRESULT AddRamMonitorPage(LONG* address, LONG key) override {
    const HRESULT hr = Enter("AddRamMonitorPage", Hex(address ? *address : 0) + " " + std::to_string(key));
    if (SUCCEEDED(hr) && address && grantedBlock != -1) *address = grantedBlock;
    return hr;
  }
  HRESULT RemoveRamMonitorPage(LONG address, LONG key) override {
    return Enter("RemoveRamMonitorPage", Hex(address) + " " + std::to_string(key));
  }

 private:
  static std::string Hex(LONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(static_cast<ULONG>(value)));
    return text;
  }
  HRESULT Enter(const std::string& member, const std::string& arguments) {
    log.push_back(arguments.empty() ? member : member + " " + arguments);
    const auto it = failures.find(member);
    return it == failures.end() ? S_OK : it->second;
  }
};

}  // namespace dbgfake
