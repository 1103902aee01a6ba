// The debugger server's manager for the debug-function modules' tests:
// processor-definition and profile tables, the run count, the target
// information words, the load-pending flag, a recorder of the messages it
// is asked to show, and the target and Kavel target command members the
// modules call by name.  Its memory command is whatever the test hands it
// (normally the server's own command object over the module's functions).
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "debuggerfakes/settingtables.h"
#include "oleaut/dispkit.h"

namespace fxfake {

struct ShownMessage {
  ULONG code;
  std::string text;
};

class FakeManager : public zc::ComClass<FakeManager, zo::DispatchImpl<IDispatch, FakeManager>> {
 public:
  // --- processor definition ("section", "key" → text; keys kept in order) ---
  void SetConfig(const std::string& section, const std::string& key, const std::string& value);
  void SetConfig(const std::string& section, const std::string& key, long value);
  // --- active profile ---
  void SetProfile(const std::string& section, const std::string& key, const std::string& value);
  // The text of a key; "<none>" when absent.
  std::string Profile(const std::string& section, const std::string& key) const;
  bool HasProfileSection(const std::string& section) const;

  LONG maxAddress = -1;
  ULONG addressMask = 0xFFFFFFFFu;
  LONG runCount = 1;
  SHORT loadPending = 0;
  std::vector<SHORT> loadPendingPuts;
  SHORT targetWord0 = 3;
  SHORT targetItem1 = 0;
  bool stopped = true;
  std::vector<ShownMessage> messages;
  std::map<std::string, int> calls;  // by member name
  // Query answers: the manager's own interface, the target command and the
  // Kavel target command (S_OK: answered).
  HRESULT managerQuery = S_OK;
  bool hasTargetCommand = true;
  bool hasKavelCommand = true;
  // Target command.
  std::vector<std::string> defaultMap;  // SetMemoryMapFromDefine lines; empty: 0x8004FF00
  std::string enableAttributes;
  SHORT memoryVerify = 0;               // GetMemoryVerify / SetMemoryVerify
  std::vector<SHORT> memoryVerifyPuts;  // every SetMemoryVerify value
  bool offersMaskStatus = false;        // a module knows "GetMaskConnectStatus"
  LONG maskConnected = 0;
  // Kavel target command.
  LONG bootRomStart = 0, bootRomEnd = 0;
  // The memory command object handed out for IMemoryCommand.
  zc::ComPtr<IUnknown> memoryCommand;
  // The execution command object handed out for IExecutionCommand.
  zc::ComPtr<IUnknown> executionCommand;

  // IManager
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value);
  HRESULT GetConfigKeyNames(BSTR section, VARIANT* names);
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value);
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value);
  HRESULT DeleteProfileSection(BSTR profile, BSTR section);
  HRESULT GetMaxAddress(LONG* value);
  HRESULT FormatAddress(LONG address, BSTR* text);
  HRESULT MaskAddress(LONG* address);
  HRESULT GetRunCount(LONG* value);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  HRESULT GetTargetInfoWord0(SHORT* value);
  HRESULT GetTargetInfoItem1(SHORT* value);
  HRESULT ShowErrorMessage(LONG code, BSTR text);
  HRESULT SetProfileModified(SHORT modified);
  HRESULT IsStopped();
  // ITargetCommand
  // ITargetCommand::SetMemoryMapFromDefine: the definition's default map.
  HRESULT SetMemoryMapFromDefine(VARIANT* lines);
  // The target definition's values by key ("dmadisable").
  std::map<std::string, std::string> defineValues;
  HRESULT GetTargetProgramDefineValue(BSTR key, BSTR* value);
  // ITargetCommand::GetEnableMapAttribute: the attributes the target allows.
  HRESULT GetEnableMapAttribute(BSTR* names);
  HRESULT GetMemoryVerify(SHORT* value);
  HRESULT SetMemoryVerify(SHORT value);
  // ITargetKavelCommand
  HRESULT GetBootRomArea(LONG* start, LONG* end);

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

 private:
  class Common : public pilothub::IDebugCommon {
   public:
    explicit Common(FakeManager& owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return owner_.QueryInterface(riid, ppv); }
    ULONG AddRef() override { return owner_.AddRef(); }
    ULONG Release() override { return owner_.Release(); }
    HRESULT Initialize() override { return E_NOTIMPL; }
    HRESULT LoadProfile() override { return E_NOTIMPL; }
    HRESULT SaveProfile() override { return E_NOTIMPL; }
    HRESULT Terminate() override { return E_NOTIMPL; }
    HRESULT GetFunctionIdByName(BSTR name, LONG* id) override;
    HRESULT GetFunctionParams(LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) override;
    HRESULT OnNotify(LONG, VARIANT, VARIANT) override { return E_NOTIMPL; }
    HRESULT SetFunctionObjects(VARIANT) override { return E_NOTIMPL; }

   private:
    FakeManager& owner_;
  };
  Common common_{*this};

  void Count(const char* member) { ++calls[member]; }

  dbgfake::SettingTables tables_;
};

const zo::DispatchTable& DispatchTableOf(FakeManager*);

}  // namespace fxfake
