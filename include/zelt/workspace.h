// The workspace automation object ("Zelt.Workspace", IWorkspace): how
// add-ins and scripts open, save and query the workspace, keep their own
// sections in its files, and save and restore window layouts.  It keeps
// no state but CurrentProfileExt; every member works on the main frame's
// workspace manager.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace zelt {

// Puts the workspace manager within reach of COM callers: they call through IWorkspace, CWorkspace
// implements each member, and Manager() finds the manager to work on at the time of the call. As
// there may be no manager, members have to allow for NULL from it. Most members give their answer
// through a trailing result pointer beside the HRESULT. Only pointers to the manager class are
// used here, so this declaration of its name is enough.
class CMySECWorkspaceMgrEx;

// The first member takes slot 7, after the three of IUnknown and the four of IDispatch. The order
// is binary contract for callers that bind to the vtable.
struct IWorkspace : public IDispatch {
  virtual HRESULT get_OpenWorkspaceFlag(SHORT* result) = 0;
  virtual HRESULT get_OpenProjectFlag(SHORT* result) = 0;
  // By COM convention the returned BSTR belongs to the caller, who releases it with SysFreeString.
  // BSTR arguments passed in stay the caller's property.
  virtual HRESULT get_WorkspaceName(BSTR* result) = 0;
  virtual HRESULT get_CurrentProjectName(BSTR* result) = 0;
  virtual HRESULT get_CurrentProfileExt(BSTR* result) = 0;
  virtual HRESULT put_CurrentProfileExt(BSTR value) = 0;
  virtual HRESULT CreateWorkspaceFile(BSTR path, SHORT* result) = 0;
  virtual HRESULT OpenWorkspace(BSTR path, SHORT* result) = 0;
  virtual HRESULT AddProject(BSTR workspace, BSTR project, SHORT* result) = 0;
  virtual HRESULT RemoveProject(BSTR workspace, BSTR project, SHORT* result) = 0;
  virtual HRESULT OpenProject(BSTR project, SHORT* result) = 0;
  virtual HRESULT AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) = 0;
  virtual HRESULT SaveFrameState(BSTR root, BSTR file, SHORT* result) = 0;
  virtual HRESULT LoadFrameState(BSTR root, BSTR file, SHORT* result) = 0;
  // result is a LONG here, while many other members use SHORT; a SHORT variable behind this
  // pointer would be too small for the write.
  virtual HRESULT GetProjectNames(VARIANT* names, LONG* result) = 0;
  virtual HRESULT EntryProjectServer(BSTR project, BSTR typeLibrary, SHORT* result) = 0;
  virtual HRESULT WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) = 0;
  // Two outputs: the text goes to value and the outcome to result. A BSTR carries its own length,
  // so size is separate from the length of the returned string.
  virtual HRESULT GetWorkspaceString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                                     SHORT* result) = 0;
  virtual HRESULT RemoveProfile(BSTR project, BSTR profile, SHORT* result) = 0;
  virtual HRESULT ActivateProfile(BSTR project, BSTR profile, SHORT* result) = 0;
  virtual HRESULT GetActiveProfile(BSTR project, BSTR kind, BSTR* result) = 0;
  virtual HRESULT GetProfileList(BSTR project, BSTR kind, BSTR* result) = 0;
  virtual HRESULT SaveWorkspace(BSTR path, SHORT* result) = 0;
  virtual HRESULT WriteProjectString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) = 0;
  virtual HRESULT GetProjectString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                                   SHORT* result) = 0;
  // Late-bound calls in steps: this yields the functionId that GetFunctionParams and CallFunction
  // take. CallFunction has two VARIANT outputs, value and result, and the caller supplies both.
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) = 0;
  virtual HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) = 0;
  virtual HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) = 0;
  // Stands last, in slot 35, and not beside the other project members: placed after OpenProject it
  // would push AddProfile from slot 18 to 19 and shift all that follow.
  virtual HRESULT RenameProject(BSTR oldProject, BSTR newProject, SHORT* result) = 0;

 protected:
  ~IWorkspace() = default;
};

inline constexpr IID IID_IWorkspace = zc::MakeGuid("{862AFA45-1012-11D4-9F18-080090000177}");
// Differs from the IID by one digit (46 against 45). The CLSID names the class to create, the IID
// the interface to ask for; they are not interchangeable.
inline constexpr CLSID CLSID_Workspace = zc::MakeGuid("{862AFA46-1012-11D4-9F18-080090000177}");

}  // namespace zelt

ZC_DECLARE_INTERFACE(zelt::IWorkspace, IDispatch, zelt::IID_IWorkspace);

namespace zelt {

// The unnamed pointer is only a tag: its type selects this overload among the DispatchTableOf
// functions. Being in the same namespace as IWorkspace lets argument-dependent lookup find it.
const zo::DispatchTable& DispatchTableOf(IWorkspace*);

// The IUnknown and IDispatch members come from the base templates; only IWorkspace's own are
// written here. With override, a signature changed in just one of the two lists fails to compile.
// The order of this list does not affect the slots.
class CWorkspace : public zc::ComClass<CWorkspace, zo::DispatchImpl<IWorkspace>> {
 public:
  CWorkspace();
  ~CWorkspace();

  HRESULT get_OpenWorkspaceFlag(SHORT* result) override;
  HRESULT get_OpenProjectFlag(SHORT* result) override;
  HRESULT get_WorkspaceName(BSTR* result) override;
  HRESULT get_CurrentProjectName(BSTR* result) override;
  HRESULT get_CurrentProfileExt(BSTR* result) override;
  HRESULT put_CurrentProfileExt(BSTR value) override;
  HRESULT CreateWorkspaceFile(BSTR path, SHORT* result) override;
  HRESULT OpenWorkspace(BSTR path, SHORT* result) override;
  HRESULT AddProject(BSTR workspace, BSTR project, SHORT* result) override;
  HRESULT RemoveProject(BSTR workspace, BSTR project, SHORT* result) override;
  HRESULT OpenProject(BSTR project, SHORT* result) override;
  HRESULT AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) override;
  HRESULT SaveFrameState(BSTR root, BSTR file, SHORT* result) override;
  HRESULT LoadFrameState(BSTR root, BSTR file, SHORT* result) override;
  HRESULT GetProjectNames(VARIANT* names, LONG* result) override;
  HRESULT EntryProjectServer(BSTR project, BSTR typeLibrary, SHORT* result) override;
  HRESULT WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override;
  HRESULT GetWorkspaceString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                             SHORT* result) override;
  HRESULT RemoveProfile(BSTR project, BSTR profile, SHORT* result) override;
  HRESULT ActivateProfile(BSTR project, BSTR profile, SHORT* result) override;
  HRESULT GetActiveProfile(BSTR project, BSTR kind, BSTR* result) override;
  HRESULT GetProfileList(BSTR project, BSTR kind, BSTR* result) override;
  HRESULT SaveWorkspace(BSTR path, SHORT* result) override;
  HRESULT WriteProjectString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) override;
  HRESULT GetProjectString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                           SHORT* result) override;
  HRESULT GetFunctionIdByName(BSTR name, LONG* functionId, VARIANT* result) override;
  HRESULT GetFunctionParams(LONG functionId, VARIANT* parameters, VARIANT* result) override;
  HRESULT CallFunction(LONG functionId, VARIANT arguments, VARIANT* value, VARIANT* result) override;
  HRESULT RenameProject(BSTR oldProject, BSTR newProject, SHORT* result) override;

 private:
  // The main frame's manager; NULL while there is none.
  static CMySECWorkspaceMgrEx* Manager();
  // Held per object, so a value put through one CWorkspace is not seen through another, and it
  // starts empty. As a std::string it is a copy, independent of the caller's BSTR.
  std::string profileExt_;
};

}  // namespace zelt
