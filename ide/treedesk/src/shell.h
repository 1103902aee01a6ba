// TreeDesk's add-in shell: the connection, the partners bound at start-up,
// the commands and their enable rules, the host events, and the objects
// the add-in offers by name (Service, Version, SubModuleVersion,
// ExtEditor).
#pragma once

#include <memory>
#include <string>

#include "addin/addin.h"
#include "prjsvc.h"
#include "treedesk/service.h"

namespace treedesk {

// Library and classes.
inline constexpr GUID LIBID_TreeDesk = zc::MakeGuid("{B92836C5-3E3B-11D4-95BB-0080451131D7}");
// Clients and the registry find a COM class by these ids, so changing a digit cuts off every
// existing registration. Being inline constexpr, each id is one object shared by all the sources
// that include this header.
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{57760AAD-3806-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{57760AAF-3806-11D4-95BB-0080451131D7}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{A79900B2-424F-11D4-B79C-000001002264}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{0439A696-58A7-11D4-B7CA-000001002264}");
inline constexpr CLSID CLSID_SubModuleVersion = zc::MakeGuid("{752EF72F-9EF2-4AE5-82A3-104D0D2F7DED}");
inline constexpr CLSID CLSID_ExtEditor = zc::MakeGuid("{54B4E04D-E7C3-4771-AA5C-8984EC4FFD95}");

// The error of the service members whose work is not part of this build.
inline constexpr LONG kErrNotAvailable = 0x40021FFF;
inline constexpr UINT kTextNotAvailable = 5199;

struct ISubModuleVersion : public IDispatch {
  virtual HRESULT get_TypeLibraryPath(VARIANT* path) = 0;

 protected:
  // Protected and non-virtual, so deleting through an interface pointer does not compile. Lifetime
  // goes through AddRef and Release, and the destructor adds no slot to the vtable.
  ~ISubModuleVersion() = default;
};

struct IExtEditor : public IDispatch {
  virtual HRESULT get_UseExternalEditor(SHORT* use) = 0;

 protected:
  ~IExtEditor() = default;
};

// Differs from CLSID_SubModuleVersion in a single digit: 752EF72E here names the interface,
// 752EF72F there names the class. Swapping them still compiles, as both are GUIDs.
inline constexpr IID IID_ISubModuleVersion = zc::MakeGuid("{752EF72E-9EF2-4AE5-82A3-104D0D2F7DED}");
inline constexpr IID IID_IExtEditor = zc::MakeGuid("{079259D3-B6C7-4BB8-A19C-E54392596716}");

}  // namespace treedesk

// The namespace is closed for these two declarations and reopened below, hence the fully qualified
// names. The interface ids they use must already be declared above.
ZC_DECLARE_INTERFACE(treedesk::ISubModuleVersion, IDispatch, treedesk::IID_ISubModuleVersion);
ZC_DECLARE_INTERFACE(treedesk::IExtEditor, IDispatch, treedesk::IID_IExtEditor);

namespace treedesk {

// The overloads differ only in the pointer type, so the interface type of the argument selects the
// table.
const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ISubModuleVersion*);
const zo::DispatchTable& DispatchTableOf(IExtEditor*);

// The status the file view and the popup commands share.
class ExecuteStatus {
 public:
  LONG GetBusy() const { return busy_; }
  // Stores the value and does not count: SetBusy(1) twice followed by one SetBusy(0) leaves 0.
  // Nested users must therefore agree on who clears it. The members are plain LONGs without a
  // lock, so use from several threads needs outside synchronisation.
  void SetBusy(LONG value) { busy_ = value; }
  LONG GetScriptRunning() const { return scriptRunning_; }
  void SetScriptRunning(LONG value) { scriptRunning_ = value; }
  LONG GetTargetConnected() const { return targetConnected_; }
  void SetTargetConnected(LONG value) { targetConnected_ = value; }

 private:
  LONG busy_ = 0;
  LONG scriptRunning_ = 0;
  LONG targetConnected_ = 0;
};

// The module-wide state of the add-in.
struct ShellState {
  // Owns the front, while Front() hands out a raw pointer that must not be deleted or kept past
  // disconnection. Members are destroyed in reverse order of declaration, so when the whole state
  // is destroyed this one goes last, after the partners below.
  std::unique_ptr<CPrjSvc> front;
  ExecuteStatus status;
  LONG scriptMode = 0;
  LONG versionControlMenu = 0;
  SHORT externalEditor = 0;
  std::unique_ptr<CWnd> viewHost;
  // Late-bound partners of the workspace window.
  std::unique_ptr<WorkspaceTabs> tabs;
  std::unique_ptr<ViewColorService> colors;
  std::unique_ptr<TargetCombos> combos;
  std::unique_ptr<FileInsertDialog> insertFiles;
  std::unique_ptr<ProjectInsertDialog> insertProject;
  // Each ComPtr holds a counted reference to its partner. It has to be let go while COM is still
  // initialised on the thread, since a later Release may call into an unloaded server.
  zc::ComPtr<IDispatch> tabService;
  zc::ComPtr<IDispatch> colorService;
  zc::ComPtr<IDispatch> textExtEditor;
};
// Returns a reference, so callers change the shared state itself, not a copy.
ShellState& Shell();
// The front while connected (null before and after).
CPrjSvc* Front();

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
// Takes no arguments and returns nothing, so it cannot report a failure, unlike ConnectShell. Both
// are template arguments of CConnect, which ties their signatures to what ConnectOf expects.
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Addin, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 public:
  HRESULT OnCommand(LONG nID) override;

 protected:
  // The variants are borrowed for the duration of the call; a value needed later must be copied
  // with VariantCopy.
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  // Answers by changing flags and text in place, as there is no return value.
  void CommandUI(LONG id, LONG& flags, std::string& text) override;
};

class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  // The vtable order comes from IService, not from this list, and override turns any signature
  // mismatch into a compile error. By COM convention a null BSTR means an empty string, so
  // implementations must accept both.
  HRESULT CompileFile(BSTR project, BSTR configuration, BSTR file) override;
  HRESULT Build(BSTR project, BSTR configuration, LONG saveFirst) override;
  HRESULT Rebuild(BSTR project, BSTR configuration) override;
  HRESULT StopBuild() override;
  // By COM rules the caller owns what is returned in the VARIANT and frees it with VariantClear; a
  // returned BSTR is freed with SysFreeString.
  HRESULT GetBuildFiles(BSTR project, BSTR configuration, VARIANT* files) override;
  HRESULT SetActiveConfiguration(BSTR configuration) override;
  HRESULT AddConfiguration(BSTR project, BSTR configuration, BSTR newConfiguration) override;
  HRESULT RemoveConfiguration(BSTR project, BSTR configuration) override;
  HRESULT GetConfigurations(BSTR project, VARIANT* names) override;
  HRESULT SetActiveProject(BSTR project) override;
  HRESULT AddProject(BSTR path) override;
  HRESULT RemoveProject(BSTR project) override;
  HRESULT AddLinkProject(BSTR project, BSTR linkProject) override;
  HRESULT RemoveLinkProject(BSTR project, BSTR linkProject) override;
  HRESULT GetProjects(VARIANT* names) override;
  HRESULT AddFile(BSTR project, BSTR folder, BSTR file) override;
  HRESULT RemoveFile(BSTR project, BSTR file) override;
  HRESULT AddFolder(BSTR project, BSTR parentFolder, BSTR folder, BSTR filter) override;
  HRESULT RenameFolder(BSTR project, BSTR folder, BSTR newName) override;
  // VARIANT_TRUE is -1, not 1, so a result written as 1 would fail a comparison with VARIANT_TRUE.
  HRESULT IsBuilding(VARIANT_BOOL* building) override;
  HRESULT GetTargetFile(BSTR project, BSTR configuration, BSTR* path) override;
  HRESULT get_BuildStatus(BSTR project, BSTR configuration, VARIANT_BOOL* needsBuild) override;
  HRESULT GetMemoryAreas(BSTR linkCommandFile, BSTR project, BSTR configuration, VARIANT* areas) override;
  HRESULT SetMemoryAreas(BSTR project, BSTR configuration, VARIANT areas) override;
  HRESULT FindInclude(LONG mode, BSTR source, BSTR name, BSTR* path) override;
  HRESULT RemoveFolder(BSTR project, BSTR folder) override;
  HRESULT get_ActiveConfiguration(BSTR* configuration) override;
  HRESULT ReloadProject(BSTR project) override;
  HRESULT GetActiveCPUFamily(BSTR* family) override;
  HRESULT get_LastErrorCode(LONG* code) override;
  HRESULT get_LastErrorMessage(BSTR* text) override;
  HRESULT get_NewDialogOpen(LONG* open) override;
  HRESULT GetFileData(BSTR project, BSTR file, BSTR* value) override;
  HRESULT IsFileExcluded(BSTR project, BSTR configuration, BSTR file, VARIANT_BOOL* excluded) override;
  HRESULT GetCPU(BSTR* cpu) override;
  HRESULT GetCPUName(BSTR* family) override;
  // There is no out parameter, so the HRESULT alone carries the answer. SUCCEEDED also accepts
  // S_FALSE, which is 1, so callers should know which codes the method returns before testing it
  // that way.
  HRESULT ConfigurationExists(BSTR project, BSTR configuration) override;
  HRESULT FindProject(BSTR name, BSTR* project) override;
  HRESULT GetSelectedItem(LONG* kind, BSTR* name) override;
  HRESULT get_OpeningFiles(LONG* opening) override;
  HRESULT BuildAbsoluteProject(BSTR project, BSTR configuration) override;
  HRESULT GetMemoryModel(BSTR* model) override;
  HRESULT GetEndianType(BSTR project, BSTR configuration, LONG* type) override;
  HRESULT AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) override;
  HRESULT GetLinkCommandSections(BSTR file, BSTR symbol, LONG* value) override;
  HRESULT GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) override;
  HRESULT ConnectBuildSettings(BSTR cpu, LONG* cookie) override;
  HRESULT FindProjectFile(BSTR file, VARIANT_BOOL* found) override;
};

class CSubModuleVersion : public zc::ComClass<CSubModuleVersion, zo::DispatchImpl<ISubModuleVersion>> {
 public:
  // The result is a VARIANT rather than a BSTR, so the reader has to check its vt before using the
  // value.
  HRESULT get_TypeLibraryPath(VARIANT* path) override;
};

class CExtEditor : public zc::ComClass<CExtEditor, zo::DispatchImpl<IExtEditor>> {
 public:
  HRESULT get_UseExternalEditor(SHORT* use) override;
};

// The extern is needed because a const at namespace scope otherwise has internal linkage. The
// source that defines it must see this declaration, or other sources will not link to it.
extern const zc::ServerInfo kTreeDeskServer;

}  // namespace treedesk
