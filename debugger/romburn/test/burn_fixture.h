// RomBurn in a host of the tests: a FakeHost that offers a scripted
// debugger (manager, memory, target and execution commands called by slot)
// and a script host; the add-in connected with its resource module.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "com/objbase.h"
#include "cuehost/service.h"
#include "debuggerfakes/fakehost.h"
#include "burn_debugger.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/dataobjects.h"
#include "romburn.h"
#include "shell.h"
#include "testkit/dialogs.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"

namespace burntest {

// The script host: its messages, output lines, values and full paths.
class BurnScriptHost : public zt::FakeDispatch<cuehost::IService> {
 public:
  BurnScriptHost() : zt::FakeDispatch<cuehost::IService>(cuehost::IID_IService) {}
  struct Message {
    ULONG code;
    std::string text;
  };
  std::vector<Message> messages;
  std::vector<std::string> output;
  std::vector<std::string> fullPaths;
  std::string folder = "C:\\work\\";
  std::vector<ULONG> Codes() const;

  HRESULT AddLogString(BSTR text) override {
    output.push_back(zo::AnsiFromBstr(text));
    return S_OK;
  }
  HRESULT get_ScriptState(SHORT* s) override {
    *s = 0;
    return S_OK;
  }
  HRESULT GetLongValue(VARIANT value, LONG* result) override;
  HRESULT ClearOutput() override { return E_NOTIMPL; }
  HRESULT SaveOutput(BSTR) override { return E_NOTIMPL; }
  HRESULT StopScript(LONG) override { return E_NOTIMPL; }
  HRESULT Wait(ULONG) override { return E_NOTIMPL; }
  HRESULT get_BeepOnEnd(SHORT*) override { return E_NOTIMPL; }
  HRESULT put_BeepOnEnd(SHORT) override { return E_NOTIMPL; }
  HRESULT AddMessage(const GUID*, BSTR, BSTR text, BSTR, LONG, LONG code, VARIANT_BOOL) override {
    messages.push_back({static_cast<ULONG>(code), zo::AnsiFromBstr(text)});
    return S_OK;
  }
  HRESULT RunScriptFile(BSTR) override { return E_NOTIMPL; }
  HRESULT GetLogFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetCueFilePath(BSTR, BSTR*) override { return E_NOTIMPL; }
#pragma push_macro("GetFullPathName")
#undef GetFullPathName
  HRESULT GetFullPathName(BSTR file, BSTR* full) override;
#pragma pop_macro("GetFullPathName")
  HRESULT GetErrorText(LONG, BSTR* text) override {
    *text = nullptr;
    return S_OK;
  }
};

class BurnTest : public zt::SandboxTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Connects RomBurn (false when it refused).
  bool Connect(bool first = true);
  // The on-chip flash area 1 at 0x0 with blocks named "0", "1", "2".
  void OnChipArea();
  romburn::IFlashMemoryAuto* Flash() { return romburn::Burn().flash.Get(); }
  romburn::IExternalFlashMemoryAuto* External() { return romburn::Burn().external.Get(); }
  romburn::IService* Service() { return romburn::Burn().service.Get(); }
  static VARIANT Missing();
  void Notify(LONG id, const VARIANT& v1);

  zc::ComPtr<dbgfake::FakeHost> host;
  zc::ComPtr<zc::ComObject<BurnDebugger>> debugger;
  BurnScriptHost script;
  zc::ComPtr<zc::ComObject<romburn::CConnect>> connect;
  zc::ComPtr<zc::ComObject<romburn::CCommand>> command;
  std::vector<DWORD> cookies;
};

}  // namespace burntest
