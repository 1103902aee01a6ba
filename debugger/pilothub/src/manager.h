// CManager: the debugger session.  It aggregates the twelve command
// objects, keeps the processor definition and the module list, and
// answers IManager.  Made aggregated inside the add-in's Command object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "dbglock/debuggerlock.h"
#include "definition.h"
#include "modules.h"
#include "oleaut/dispkit.h"
#include "pilothub/manager.h"
#include "profiletable.h"

class CTetherInfo;
struct TargetConnectInfo;

namespace zelt {
struct IWorkspace;
}

namespace pilothub {

struct IDebugCommon;
struct ITargetCommand;

// The composed form of a debugger message.
struct ComposedMessage {
  int kind = 0;  // 0 information, 1 warning, 2 error, 3 system message
  ULONG code = 0;
  std::string text;
};

// Every member, by name or by slot, runs under the debugger lock; its body
// is the member of the same name with "UnderLock".
#define ZELT_MANAGER_OVERRIDE(kind, name, params, args, vts) \
  HRESULT name params override {                             \
    zdbg::DebuggerLockHeld debugger;                         \
    return name##UnderLock args;                             \
  }                                                          \
  HRESULT name##UnderLock params;

class CManager : public zc::ComClass<CManager, zo::DispatchImpl<IManager>, ISupportErrorInfo> {
 public:
  CManager();
  ~CManager();

  HRESULT FinalConstruct();
  void FinalRelease();
  // The command interfaces of the aggregated command objects.
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

  ZELT_MANAGER_MEMBERS(ZELT_MANAGER_OVERRIDE)
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

  // --- operations on all twelve command objects ---
  HRESULT InitializeCommands();
  void TerminateCommands();
  bool LoadProfileIntoCommands(int mode, HRESULT* reported = nullptr);
  bool SaveProfileFromCommands(bool flag);
  HRESULT SaveCommandSettings();
  HRESULT SaveAllProfiles();

  // --- function modules ---
  void LoadFunctionModules();
  // The given list's modules, or the whole current list without one.
  void UnloadFunctionModules(CDbgFunctionLibraryArray* list = nullptr);
  void DistributeFunctionObjects(bool fill);
  void CollectFunctionObjects(const char* kind, VARIANT& result, std::vector<ULONG>& tokens);
  void CallModulesOnConnect(CDbgFunctionLibraryArray* list = nullptr);
  void CallModulesOnDisconnect(CDbgFunctionLibraryArray* list = nullptr);
  void CallModulesOnTargetConnect(void* target);
  void CallModulesOnTargetDisconnect();
  // The selection key: the project's CPU family, or the connected target's
  // "Proc%lxType%lxOpt%lx".
  std::string ModuleKey();
  const CDbgFunctionLibraryArray* Modules() const { return modules_.get(); }
  // After the host's exit: modules unloaded and the list deleted.
  void DropFunctionModules();

  // --- processor definition ---
  void LoadProcessorDefinition(bool basic);
  void DiscardProcessorDefinition() { definition_.reset(); }
  const Definition* ProcessorDefinition() const { return definition_.get(); }
  std::string ConfigFolder() const;
  std::string FamilyFolder() const;
  void TraceDefaultAnswer(BSTR section, BSTR key, const std::string& fallback) const;

  // --- messages ---
  std::string MessageText(ULONG code) const;
  ComposedMessage Compose(ULONG code, const std::string& parameter) const;
  // A composed message to the Debug page (and the open connection log).
  HRESULT ShowComposed(const ComposedMessage& m);
  // The Debug page's last line after a message ("" when the page has one
  // line or none).
  std::string LastPageLine(const ComposedMessage& shown);

  // --- profiles ---
  // The table a member works on: a non-empty name selects the listed table
  // of that file, an empty one the active table, else the session table;
  // `open` brings the listed table's settings into memory.
  CProfileTable* FindTable(const std::string& name, bool open);
  // The active listed table, else the session table (may be null).
  CProfileTable* CurrentTable() { return FindTable("", false); }
  const std::vector<std::unique_ptr<CProfileTable>>& ProfileList() const { return profiles_; }
  CProfileTable* SessionTable() const { return session_.get(); }
  CProfileTable* LoadedTable() const { return loaded_; }
  // A relative path joined to the current project's folder.
  std::string ResolvePath(const std::string& path);
  void SaveWindowLayout();
  bool AnyTableModified() const;
  // The host's broadcast; false when a receiver refused it.
  bool NotifyHost(long id, const VARIANT& first, const VARIANT& second);
  bool NotifyEmpty(long id);
  void RestoreLayoutOfCurrent();
  // The host's layout notification id with the flag of a save (true) or a
  // restore (false).
  void NotifyLayout(long id, bool save);
  // The host's current profile kind ("zdp", "zbp", ...).
  std::string CurrentProfileKind();
  // The active project's profile files, relative ones taken from the
  // project's folder.
  std::vector<std::string> ProjectProfilePaths();
  // The session table becomes a listed profile (event 0x200A).
  HRESULT AdoptSessionProfile();

  // --- connection ---
  HRESULT ConnectWithProfile();
  // Connection/Endian, else ConnectionTopdown/Endian, else
  // Target/MaskConnectEndian (a value found there is kept in Connection).
  long GetConnectionEndian();
  void CheckTargetEndian(long endian);
  // The security code kept with the connection settings ("" while the
  // session table is in use).
  std::string StoredSecurityCode();
  void StoreSecurityCode(const std::string& code);
  bool StandAlone() const { return standAlone_; }

  // --- session add-ins ---
  void ConnectSessionAddins();
  HRESULT UpdateConditionalAddins();
  void DisconnectSessionAddins();
  void DisconnectConditionalAddins();
  const std::vector<LONG>& SessionAddins() const { return sessionAddins_; }

  // --- connection failures ---
  // Copies a chosen definition into the firmware folder: S_OK when it is
  // there (copied, or the same file was there already); S_FALSE after the
  // system's message otherwise.
  HRESULT CopyFirmwareFile(const std::string& source);
  bool SelectFirmwareFile();

  // --- connection log ---
  void OpenConnectLogIfClosed();
  void CloseConnectLogUnlessKept();
  void CloseConnectLog(bool lineEnd);
  // After a message: the Debug page's last line to the open log.
  void LogShownMessage(const ComposedMessage& shown);

  // The command object of a kind ("MemoryFunction"/"MemoryCommand"), as
  // its inner unknown; null when none.
  IUnknown* CommandUnknown(const char* name) const;

 private:
  // The command object's IDebugCommon (non-delegating); null when it has none.
  IDebugCommon* Common(const char* name) const;
  template <class I>
  bool Command(const char* name, I** out) const {
    *out = nullptr;
    IUnknown* inner = CommandUnknown(name);
    return inner && SUCCEEDED(inner->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(out))) && *out;
  }
  // The command object's method called with args; E_NOINTERFACE when the
  // object or its interface is missing.
  template <class I, class Method, typename... Args>
  HRESULT CallCommand(const char* name, Method I::*method, Args... args) const {
    zc::ComPtr<I> command;
    if (!Command(name, &command)) return E_NOINTERFACE;
    return (command.Get()->*method)(args...);
  }
  std::vector<std::string> ModuleNames();
  void MergeFile(const std::string& path);
  void MergeUserFiles(const std::string& family);
  std::string CpuName();
  // A text member of the file view's service ("" without one).
  std::string FileViewText(const char* member);
  // Binds LogPane's service and adds the Debug page.
  void BindOutput();
  HRESULT CallOutput(const char* member, std::initializer_list<VARIANT> args, VARIANT* result = nullptr);
  std::string PageName() const;
  void Notify(long id, const VARIANT& first);
  CTetherInfo* TargetInfo() const;

  // Connection.
  int FindUsbDevice(const std::string& targetType, std::string& name, long& productId);
  std::vector<long> ProductIds(const std::string& targetType);
  HRESULT BuildTopDownParameters(TargetConnectInfo& record, const std::string& targetType, bool standAlone,
                                 bool& built);
  bool CheckFirmwareDefinition();
  HRESULT CheckVersion(bool firmware);
  HRESULT CheckIdentity();
  std::string TargetCommandText(HRESULT (ITargetCommand::*member)(BSTR*));
  std::string TargetCommandSideText(HRESULT (ITargetCommand::*member)(LONG, BSTR*), LONG side);
  std::string CallTargetNamed(const char* name, const VARIANT* argument);
  std::string AddinFolder() const;
  bool ConnectAddin(const std::string& name, LONG& cookie);
  std::vector<LONG> sessionAddins_;
  std::map<std::string, LONG> conditionalAddins_;
  std::string CpuDevice();
  long ProjectEndian();
  bool standAlone_ = false;
  bool monitor_ = false;

  // Profiles.
  std::string ProjectName();
  void NewSessionTable();
  void WriteSignature(CProfileTable* table);
  void ResetAndDisconnect();
  // Stores and frees the loaded table unless it is `keep`.
  void Unload(CProfileTable* keep);
  HRESULT SettingsTable(BSTR profile, CProfileTable** table);
  void DestroyTable(CProfileTable* table);
  bool LoadedIs(const CProfileTable* t) const { return loaded_ == t; }

  std::vector<std::unique_ptr<CProfileTable>> profiles_;
  CProfileTable* loaded_ = nullptr;
  std::unique_ptr<CProfileTable> session_;

  IUnknown* commands_[12] = {};  // inner unknowns, in creation order
  std::unique_ptr<Definition> definition_;
  std::unique_ptr<CDbgFunctionLibraryArray> modules_;
  std::vector<ULONG> tokens_;    // the distributed function objects
  IDispatch* output_ = nullptr;  // LogPane's service
  std::string profileKind_;
  LONG keptKind_ = 0;
  std::string keptText2031_;
  std::string keptText2750_;
};

#undef ZELT_MANAGER_OVERRIDE

// Values shared by every client of the component.
struct SharedFlags {
  bool loadPending = false;
  bool loading = false;
  bool loadRefreshing = false;
  bool scriptRunning = false;
  SHORT loadedProgramFlag = 0;
};
SharedFlags& Flags();

// The host application while the add-in is connected (no reference).
IDispatch* HostApplication();
// An object of the host's lookup ("TreeDesk.Service"), with a reference;
// null when nothing answers.
IDispatch* HostObject(const char* name);
// A string of the component's resource library ("" when none).
std::string ResourceText(UINT id);
// The component's resource library.
HINSTANCE ResourceModule();
// The component's own file (Windows form).
std::string ComponentPath();

// Test seams: the resource library and the component path to use.
void SetResourceModuleForTesting(HINSTANCE module);
void SetComponentPathForTesting(const std::string& path);

// The host's workspace object (null without one).
zc::ComPtr<zelt::IWorkspace> HostWorkspace();

// The target-object factory library (null when not loaded).
HMODULE FactoryLibrary();

}  // namespace pilothub
