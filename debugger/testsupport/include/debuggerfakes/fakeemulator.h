// The debugger server's target and Kavel target command objects for the
// emulator status window's tests: the status item sets of the list (1)
// and of the status bar (0), the emulator's error and message texts, the
// check cycle, the answers of the polling requests and the named call
// "ReleaseCpuMode".  Calls are logged.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "com/server.h"
#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"

namespace dbgfake {

struct FakeStatusItem {
  FakeStatusItem(std::string n, std::string v, bool running = true, std::string key = std::string())
      : name(std::move(n)), value(std::move(v)), whileRunning(running), explanation(std::move(key)) {}
  std::string name;
  std::string value;  // "text:level:error:message"
  bool whileRunning = true;
  std::string explanation;  // the explanation key
};

class FakeEmulator;
// What the IDebugCommon tear-off of FakeEmulator reaches.
struct FakeEmulatorCommonOwner {
  FakeEmulator& emulator;
  HRESULT QueryInterface(REFIID riid, void** ppv);
  ULONG AddRef();
  ULONG Release();
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
};

class FakeEmulator : public zc::ComClass<FakeEmulator, TargetCommandDefaults, TargetKavelCommandDefaults> {
 public:
  std::vector<FakeStatusItem> items[2];  // by selector: 0 status bar, 1 list
  bool answerFalse = false;              // GetEmulatorStatusInfo answers S_FALSE
  std::map<LONG, std::string> errorTexts;
  std::map<LONG, std::string> messages;
  LONG errorCycle = 0;
  HRESULT errorCycleAnswer = S_OK;
  HRESULT updateAnswer = 1;  // UpdateEmulatorStatus: 1 asks the Brix request
  HRESULT brixAnswer = 1;
  HRESULT releaseAnswer = S_OK;
  std::vector<std::string> log;

  int Count(const std::string& prefix) const;

  ZELT_FAKE_SLOT_ONLY_DISPATCH
  HRESULT GetEmulatorStatusInfo(VARIANT* names, VARIANT* values, VARIANT* flags, VARIANT* explanations,
                                LONG which) override;
  HRESULT SetBrixStatusRequest(LONG value) override;
  HRESULT GetErrorCycle(LONG* value) override;
  HRESULT GetEmulatorErrorText(LONG code, BSTR* text) override;
  HRESULT GetEmulatorMessage(LONG index, BSTR* text) override;
  HRESULT UpdateEmulatorStatus(LONG interval) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  FakeEmulatorCommonOwner owner_{*this};
  NamedCallCommon<FakeEmulatorCommonOwner> common_{owner_};
};

}  // namespace dbgfake
