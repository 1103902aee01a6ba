// The coverage command object for the coverage window's tests: a bit map
// of executed addresses, the settings, the result list and the data file,
// every call logged ("SaveCoverageData C:\x.cvg 1"), answers injectable.
// QueryInterface for the manager and the memory command reaches `target`.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/server.h"
#include "dbgfunc/commands.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"

namespace dbgfake {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_FAKECOV_DEFAULT(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { return E_NOTIMPL; }
class CoverageCommandDefaults : public pilothub::ICoverageCommand {
 public:
  using ZcInterface = pilothub::ICoverageCommand;
  ZELT_COVERAGE_MEMBERS(ZELT_FAKECOV_DEFAULT)
};
#undef ZELT_FAKECOV_DEFAULT
#pragma GCC diagnostic pop

class FakeCoverageCommand : public zc::ComClass<FakeCoverageCommand, CoverageCommandDefaults> {
 public:
  FakeMemoryTarget* target = nullptr;  // not counted
  std::set<std::uint32_t> executed;
  void Execute(std::uint32_t start, std::uint32_t size) {
    for (std::uint32_t i = 0; i < size; ++i) executed.insert(start + i);
  }
  SHORT displayForm = 1, fixDisp = 0, fixDispLen = 32, kind = 0, enableCycle = 0x0D, mode = 0, recordEnabled = 1,
        imageDisplay = 1;
  LONG autoUpdate = 0;
  LONG exAddSize = 0x40;
  std::string dataFile;
  // GetCoverageResult: flags and names (a length mismatch is allowed).
  std::vector<std::uint8_t> resultFlags;
  std::vector<std::string> resultNames;
  // Injected answers.
  HRESULT busCycleAnswer = S_OK;      // HasBusCycle
  HRESULT coverageEnabled = S_FALSE;  // HasCoverageData
  HRESULT saveAnswer = S_OK, loadAnswer = S_OK, resultAnswer = S_OK, kindAnswer = S_OK, modeAnswer = S_OK,
          rangeAnswer = S_OK, exAddSizeAnswer = S_OK, dataAnswer = S_OK, clearAnswer = S_OK;
  std::vector<std::string> log;
  int Count(const std::string& prefix) const;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT RefreshCoverage() override;
  HRESULT ApplyCoverageKind() override;
  HRESULT SetCoverageKind(SHORT value) override;
  HRESULT GetCoverageKind(SHORT* value) override;
  HRESULT HasBusCycle() override { return busCycleAnswer; }
  HRESULT GetCoverageResult(VARIANT* flags, VARIANT* names) override;
  HRESULT GetCoverageRange(LONG start, LONG size, SHORT* reached) override;
  HRESULT GetEnableCycle(SHORT* value) override;
  HRESULT LoadCoverageData(BSTR file) override;
  HRESULT SaveCoverageData(BSTR file, SHORT remember) override;
  HRESULT HasCoverageData() override { return coverageEnabled; }
  HRESULT GetExAddSize(LONG* size) override;
  HRESULT AddCoverageData(BSTR file) override;
  HRESULT GetDataFileName(BSTR* file) override;
  HRESULT GetCoverageData(VARIANT request) override;
  HRESULT GetAutoUpdate(LONG* value) override;
  HRESULT SetAutoUpdate(LONG value) override;
  HRESULT GetDisplayForm(SHORT* value) override;
  HRESULT SetDisplayForm(SHORT value) override;
  HRESULT GetCoverageMode(SHORT* value) override;
  HRESULT SetCoverageMode(SHORT value) override;
  HRESULT GetFixDisp(SHORT* value) override;
  HRESULT SetFixDisp(SHORT value) override;
  HRESULT GetFixDispLen(SHORT* value) override;
  HRESULT SetFixDispLen(SHORT value) override;
  HRESULT IsRecordEnabled(SHORT* value) override;
  HRESULT IsImageDisplayEnabled(SHORT* value) override;
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

}  // namespace dbgfake
