// A scripted debugger for RomBurn's tests: the manager, memory, target and
// execution commands in one object called by slot, with a map, block
// lists, device definitions, a profile and a log of the flash operations.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "com/server.h"
#include "dbgfunc/datainfo.h"
#include "debuggerfakes/fakememory.h"
#include "debuggerfakes/nodispatch.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"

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

}  // namespace burntest
