// Recording doubles of RunCtl's partners: a host application that logs
// its registration calls, and configurable partners and service.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "addin/appstub.h"
#include "oleaut/bstr.h"
#include "com/server.h"
#include "debuggerfakes/nodispatch.h"
#include "runctl/partners.h"

namespace runctl_test {

// A late-bound object that logs its puts and method calls by name
// (a template, a trigger-action object): it answers every interface.
class RecordingTemplate : public IDispatch {
 public:
  std::vector<std::string> calls;
  // Answer to a read of TypeKindCnt, which is the one access that isn't logged.
  LONG kinds = 1;
  // Boolean answer to every other call or property read that asks for a result; set it to false to
  // play an object that fails to create something.
  bool creates = true;

  // Whatever id is asked for, the caller gets the same IDispatch pointer, so only the slots of
  // IDispatch may be called through it.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // Any dual interface asked by name: the object answers them all.
    (void)riid;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  // The object never deletes itself at zero, so a test can keep it on the stack and compare the
  // count afterwards.
  ULONG Release() override { return --refs_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // No name is unknown: each new one gets the next id, starting at 1, and keeps it. Asking for A,
  // B and A again gives 1, 2 and 1. Names that differ in case count as different.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) {
      const std::string name = zo::AnsiFromWide(names[i]);
      auto it = ids_.find(name);
      if (it == ids_.end()) it = ids_.emplace(name, static_cast<DISPID>(ids_.size() + 1)).first;
      ids[i] = it->second;
    }
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) override {
    std::string name;
    // Callers pass only the id, so the name is searched backwards from the map; an id that was
    // never handed out leaves the name empty in the log.
    for (const auto& [n, d] : ids_)
      if (d == id) name = n;
    std::string argument;
    if (params && params->cArgs > 0) {
      // DISPPARAMS holds arguments in reverse order, so element 0 is the last one passed, and with
      // several arguments it is the only one logged. For a property put it is the new value.
      const VARIANT& v = params->rgvarg[0];
      argument = v.vt == VT_BSTR ? zo::AnsiFromBstr(v.bstrVal) : std::to_string(v.lVal);
    }
    // Puts are tested first, so even a put of TypeKindCnt is logged, as "TypeKindCnt=2". A read of
    // any other property looks like a method call without arguments, "Name()".
    if (flags & DISPATCH_PROPERTYPUT) {
      calls.push_back(name + "=" + argument);
    } else if (name == "TypeKindCnt") {
      // The result isn't checked for null here, because a property read without a place for its
      // value makes no sense.
      result->vt = VT_I4;
      result->lVal = kinds;
    } else {
      calls.push_back(name + "(" + argument + ")");
      if (result) {
        result->vt = VT_BOOL;
        result->boolVal = creates ? VARIANT_TRUE : VARIANT_FALSE;
      }
    }
    return S_OK;
  }
  // The count starts at 1 for the test's own hold, so a value of 1 at the end means that the code
  // under test gave back everything it took.
  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 1;
  std::map<std::string, DISPID> ids_;
};

// The type information members of a double that is called by slot only.
#define RUNCTL_TEST_SLOT_ONLY_DISPATCH ZELT_FAKE_SLOT_ONLY_DISPATCH

// Members not overridden here keep the behaviour of ApplicationStub. The overrides log each call,
// except get_Object and GetMenuCaptions, which only answer.
class RecordingHost : public zc::ComClass<RecordingHost, zaddin::ApplicationStub> {
 public:
  std::vector<std::string> calls;
  // The captions form one string with a newline between entries, which is the form GetMenuCaptions
  // returns.
  std::string topCaptions = "File\nEdit\nView\nProject\nBuild\nTool\nWindow\nHelp";
  std::string toolCaptions = "Customize\nOption";
  std::set<LONG> refuseCommands;  // AddCommand answers FALSE
  std::vector<LONG> bitmapIds;
  // Ids accepted by AddCommand and not removed since, in the order they were added; an id added
  // twice is listed twice.
  std::vector<LONG> added;
  // The test must keep each object alive for as long as the host may be asked for it. A name left
  // out makes get_Object fail, which is how a test plays a missing partner.
  std::map<std::string, IDispatch*> objects;  // by name, not counted

  HRESULT get_Object(BSTR name, IDispatch** result) override;
  HRESULT AddOpenFileType(BSTR text, LONG, LONG type, LONG, LONG cookie, LONG* result) override;
  HRESULT RemoveOpenFileType(BSTR text, LONG cookie) override;

  HRESULT AddCommand(BSTR name, LONG id, LONG route, LONG, LONG* result) override;
  HRESULT SetBitmapInfo(LONG, LONG a, LONG b, LONG* ids, LONG count, LONG, LONG* result) override;
  HRESULT CallNotify(LONG id, VARIANT, VARIANT, LONG, LONG* result) override;
  HRESULT InsertMenu(BSTR path, LONG position, LONG flags, LONG id, LONG route, LONG, LONG* result) override;
  HRESULT AddKeyBinding(LONG, LONG table, LONG, LONG* result) override;
  HRESULT InsertPopupMenu(BSTR path, LONG position, LONG flags, LONG, BSTR text, LONG, LONG* result) override;
  HRESULT RemovePopupMenu(BSTR path, LONG* result) override;
  HRESULT RemoveCommand(LONG id, LONG, LONG* result) override;
  HRESULT GetMenuCaptions(BSTR path, BSTR* captions) override;
  HRESULT SetCommandCategory(BSTR name, LONG* ids, LONG count, LONG, LONG* result) override;
  HRESULT ShowToolBar(BSTR name, LONG show, LONG* result) override;
  HRESULT EntrySystemToolButton(LONG bar, BSTR, LONG, LONG, LONG id, LONG, LONG* result) override;
  HRESULT CreateSystemToolButton(LONG id, LONG* result) override;
  HRESULT DeleteSystemToolButton(LONG id, LONG* result) override;
  bool Called(const std::string& call) const;
  std::size_t IndexOf(const std::string& call) const;
};

// Commands are logged and changed nowhere else: after SetDebugMode(true), DebugMode still returns
// the field, so a test that needs the new mode has to set it itself.
class FakeService : public runctl::RunService {
 public:
  bool debugMode = false;
  bool maskConnected = false;
  // GetCursorAddress returns true even for this default, so the caller sees the address -1 and not
  // a failure.
  LONG cursorAddress = -1;
  bool cursorFile = false;
  // One status for all logged commands; a failure set here makes each of them fail, though the
  // call is still logged.
  HRESULT answer = S_OK;
  std::vector<std::string> calls;
  std::vector<LONG> notified;

  bool DebugMode() override { return debugMode; }
  HRESULT SetDebugMode(bool on) override { return Log(on ? "SetDebugMode(1)" : "SetDebugMode(0)"); }
  HRESULT Go() override { return Log("Go"); }
  HRESULT ResetGo() override { return Log("ResetGo"); }
  HRESULT Reset() override { return Log("Reset"); }
  HRESULT Stop() override { return Log("Stop"); }
  HRESULT Step() override { return Log("Step"); }
  HRESULT Stepi() override { return Log("Stepi"); }
  HRESULT Next() override { return Log("Next"); }
  HRESULT Nexti() override { return Log("Nexti"); }
  HRESULT Skip() override { return Log("Skip"); }
  HRESULT Skipi() override { return Log("Skipi"); }
  HRESULT Finish() override { return Log("Finish"); }
  HRESULT RunHere() override { return Log("RunHere"); }
  HRESULT MoveHere() override { return Log("MoveHere"); }
  HRESULT ReloadProgram() override { return Log("ReloadProgram"); }
  // Notifications go to their own list and the two variants are dropped, so their order relative
  // to the commands can't be read from the logs.
  HRESULT OnNotify(LONG id, const VARIANT&, const VARIANT&) override {
    notified.push_back(id);
    return S_OK;
  }
  bool IsMaskConnected() override { return maskConnected; }
  bool GetCursorAddress(LONG& address) override {
    address = cursorAddress;
    return true;
  }
  bool GetCursorProjectFile() override { return cursorFile; }
  void SetTargetBusy(bool) override {}

 private:
  HRESULT Log(const char* what) {
    calls.push_back(what);
    return answer;
  }
};

// By default a workspace is open, nothing is building or running and no target is connected.
// Queries answer from the fields and actions append to calls. Setters don't write back: after
// SetInterrupt(1), GetInterrupt still delivers the interrupt field.
class FakePartners : public runctl::Partners {
 public:
  bool workspaceOpen = true, buildRunning = false, scriptRunning = false;
  bool connected = false, running = false, loadedProgram = false, wireless = false;
  LONG word0 = 1, loadState = 1, interrupt = 0, stepInterrupt = 0;
  // These statuses are independent of the values: GetInterrupt fills in its value even when
  // interruptAnswer is a failure.
  HRESULT interruptAnswer = S_OK, functionAnswer = S_OK, modePaneAnswer = S_OK;
  LONG functionValue = 1;
  std::string loadedFile;
  std::map<std::string, LONG> config;  // "Section/Key"
  bool standAloneOk = false;
  // The target-setting commands' states by id (absent: 4); the toggles'
  // answer.
  std::map<LONG, LONG> settingStates;
  HRESULT toggleAnswer = S_OK;
  std::vector<std::string> calls;

  bool WorkspaceOpen() override { return workspaceOpen; }
  bool BuildRunning() override { return buildRunning; }
  HRESULT ShowModePane(bool create, bool debugMode) override {
    // Both flags end up in one entry: create true with debugMode false logs
    // "CreateModePane(build)".
    calls.push_back(std::string(create ? "CreateModePane" : "UpdateModePane") + (debugMode ? "(debug)" : "(build)"));
    return modePaneAnswer;
  }
  void DeleteModePane() override { calls.push_back("DeleteModePane"); }
  void ShowOptionSheet() override { calls.push_back("ShowOptionSheet"); }
  bool ScriptRunning() override { return scriptRunning; }
  bool TargetConnected() override { return connected; }
  bool TargetRunning() override { return running; }
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override {
    // Section and key are joined with a slash, so section "Program" and key "LoadFile" are looked
    // up as "Program/LoadFile". Without an entry the caller's fallback comes back, so a test lists
    // only the settings it changes.
    auto it = config.find(section + "/" + key);
    return it == config.end() ? fallback : it->second;
  }
  LONG TargetInfoWord0() override { return word0; }
  bool LoadedProgramFlag() override { return loadedProgram; }
  LONG LoadState() override { return loadState; }
  HRESULT GetInterrupt(LONG& value) override {
    value = interrupt;
    return interruptAnswer;
  }
  HRESULT SetInterrupt(LONG value) override {
    calls.push_back("SetInterrupt(" + std::to_string(value) + ")");
    return S_OK;
  }
  HRESULT GetStepInterrupt(LONG& value) override {
    value = stepInterrupt;
    return S_OK;
  }
  HRESULT SetStepInterrupt(LONG value) override {
    calls.push_back("SetStepInterrupt(" + std::to_string(value) + ")");
    return S_OK;
  }
  HRESULT CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* value) override;
  void ShowErrorMessage(LONG code, LONG parameter) override {
    // The code is written in hex and the parameter in decimal: -1 and 5 give
    // "ShowErrorMessage(0xFFFFFFFF,5)".
    calls.push_back("ShowErrorMessage(" + Hex(code) + "," + std::to_string(parameter) + ")");
  }
  std::string LoadedFileName() override { return loadedFile; }
  HRESULT SetPicPidDefaults() override { return Log("SetPicPidDefaults"); }
  void ShowSystemErrorMessage(HRESULT hr) override { calls.push_back("ShowSystemErrorMessage(" + Hex(hr) + ")"); }
  // Answered from the wireless field, which this class reads nowhere else.
  bool AreBreakpointsBlockedByReset() override { return wireless; }
  bool IsTargetOptionSet() override { return false; }
  LONG GetMemoryReadDisasmFlag() override { return 1; }
  bool CanChangeDebugLevel() override { return true; }
  bool HasProfileDebugLevel() override { return false; }
  // The count test keeps the subscript from inserting a zero entry for an unknown id. A stored 0
  // is returned as 0, and only a missing id gives 4.
  LONG TargetSettingState(LONG id) override { return settingStates.count(id) ? settingStates[id] : 4; }
  HRESULT ToggleTargetSetting(LONG id) override {
    calls.push_back("ToggleTargetSetting(" + std::to_string(id) + ")");
    return toggleAnswer;
  }
  void AddRomCorrectionCommand() override { calls.push_back("AddRomCorrectionCommand"); }
  void AddBootSecurityCommands() override { calls.push_back("AddBootSecurityCommands"); }
  void AddStandAloneCommand() override { calls.push_back("AddStandAloneCommand"); }
  void RemoveBootSecurityCommands() override { calls.push_back("RemoveBootSecurityCommands"); }
  void RemoveRomCorrectionCommand() override { calls.push_back("RemoveRomCorrectionCommand"); }
  void RemoveStandAloneCommand() override { calls.push_back("RemoveStandAloneCommand"); }
  // The argument isn't logged, and the status is S_OK in every case.
  HRESULT ShowStandAloneChangeDialog(LONG) override { return Log("ShowStandAloneChangeDialog"); }
  bool RunStandAloneChange() override {
    calls.push_back("RunStandAloneChange");
    // False unless the test sets it, so the path after a successful change has to be chosen
    // explicitly.
    return standAloneOk;
  }
  void ResumeAfterStandAlone() override { calls.push_back("ResumeAfterStandAlone"); }

  // Tests can call this to build the text they expect in a logged error message.
  static std::string Hex(LONG value);

 private:
  // Unlike the service's helper of the same name, this one has no configurable status, so calls
  // routed through it can't be made to fail.
  HRESULT Log(const char* what) {
    calls.push_back(what);
    return S_OK;
  }
};

}  // namespace runctl_test
