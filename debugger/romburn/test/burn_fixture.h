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
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/dataobjects.h"
#include "romburn.h"
#include "shell.h"
#include "testkit/dialogs.h"
#include "testkit/fakedispatch.h"
#include "testkit/sandbox.h"

namespace burntest {

// A VARIANT as the call log writes it: 5, [1,2], [dev,2], empty, i2:0,
// "text", null.
std::string Describe(const VARIANT& v);
std::string Describe(BSTR text);

struct BurnBlock {
  LONG number;
  std::string name, start, end;
  LONG attribute = 0;
};

struct BurnArea {
  ULONG id;
  std::string start, size, kind;
  LONG enable = 1;
};

class BurnDebugger : public zc::ComClass<BurnDebugger, dbgfake::MemoryCommandDefaults, dbgfake::ManagerDefaults,
                                         dbgfake::TargetCommandDefaults, dbgfake::ExecutionCommandDefaults> {
 public:
  ZELT_FAKE_SLOT_ONLY_DISPATCH

  std::vector<BurnArea> areas;
  HRESULT mapAnswer = S_OK;
  std::map<ULONG, std::vector<BurnBlock>> blocks, secondary;
  LONG flags = 0xFFF;
  HRESULT blockListAnswer = S_OK;
  std::vector<zc::ComPtr<pilothub::IExternalFlashInfo>> devices;
  // Each flash operation: "EraseFlashBlocks 1 -1 empty".
  std::vector<std::string> calls;
  HRESULT answer = S_OK;        // of the operations
  HRESULT verifyAnswer = S_OK;  // of CompareFlash
  bool running = false;
  std::string family = "Vorn";
  std::string loadFile;
  std::map<std::string, std::string> profile;  // "section/key"
  std::vector<std::string> profileWrites;      // "section/key=value"
  int modified = 0;
  std::vector<LONG> errorsShown;

  // An external device definition.
  void AddDevice(const std::string& name, LONG bytes, LONG kinds);
  std::vector<std::string> Operations() const;

  // --- IMemoryCommand
  HRESULT GetMappingInfoList(VARIANT list) override;
  HRESULT GetMappingInfoInterface(ULONG entry, IUnknown** unknown) override;
  HRESULT GetMapAreaAttribute(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaStart(ULONG entry, BSTR* text) override;
  HRESULT GetMapAreaSize(ULONG entry, BSTR* text) override;
  HRESULT GetFlashBlockList(VARIANT area, LONG refresh, LONG* operations, VARIANT* list, VARIANT* areas,
                            VARIANT device) override;
  HRESULT GetExternalFlashList(VARIANT* list) override;
  HRESULT EraseFlashBlocks(VARIANT area, VARIANT which, VARIANT device) override;
  HRESULT ProtectFlash(VARIANT area, VARIANT blocks, LONG protect, VARIANT reserved) override;
  HRESULT CompareFlash(BSTR file, VARIANT area, VARIANT device) override;
  HRESULT WriteFlash(BSTR file, VARIANT area, VARIANT device) override;
  HRESULT SecurityLockFlash(VARIANT area, VARIANT blocks) override;
  HRESULT WriteFlashBlock(VARIANT kind, VARIANT block, VARIANT argument, LONG reserved) override;
  // --- IManager (IsStopped also serves the execution command)
  HRESULT IsStopped() override { return running ? S_OK : S_FALSE; }
  HRESULT ShowErrorMessage(LONG code, BSTR) override {
    errorsShown.push_back(code);
    return S_OK;
  }
  HRESULT FormatAddress(LONG address, BSTR* text) override;
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value) override;
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value) override;
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value) override;
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value) override;
  HRESULT SetProfileModified(SHORT value) override {
    modified += value;
    return S_OK;
  }
  // --- ITargetCommand, IExecutionCommand
  HRESULT GetTargetFamilyString(BSTR* text) override {
    *text = zo::BstrFromAnsi(family);
    return S_OK;
  }
  HRESULT GetLoadFile(BSTR* path) override {
    *path = zo::BstrFromAnsi(loadFile);
    return S_OK;
  }

 private:
  std::vector<zc::ComPtr<pilothub::IMappingInfo>> infos_;
};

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
    messages.push_back({static_cast<ULONG>(code), text ? zo::AnsiFromBstr(text) : std::string()});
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
