// TreeDesk's service ("TreeDesk.Service", TreeDesk::IService): the file
// view.  Slots 7 to 53 follow IUnknown and IDispatch in the order below
// (DISPIDs 1 to 47).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace treedesk {

struct IService : public IDispatch {
  virtual HRESULT CompileFile(BSTR project, BSTR configuration, BSTR file) = 0;                                // 7
  virtual HRESULT Build(BSTR project, BSTR configuration, LONG saveFirst) = 0;                                 // 8
  virtual HRESULT Rebuild(BSTR project, BSTR configuration) = 0;                                               // 9
  virtual HRESULT StopBuild() = 0;                                                                             // 10
  virtual HRESULT GetBuildFiles(BSTR project, BSTR configuration, VARIANT* files) = 0;                         // 11
  virtual HRESULT SetActiveConfiguration(BSTR configuration) = 0;                                              // 12
  virtual HRESULT AddConfiguration(BSTR project, BSTR configuration, BSTR newConfiguration) = 0;               // 13
  virtual HRESULT RemoveConfiguration(BSTR project, BSTR configuration) = 0;                                   // 14
  virtual HRESULT GetConfigurations(BSTR project, VARIANT* names) = 0;                                         // 15
  virtual HRESULT SetActiveProject(BSTR project) = 0;                                                          // 16
  virtual HRESULT AddProject(BSTR path) = 0;                                                                   // 17
  virtual HRESULT RemoveProject(BSTR project) = 0;                                                             // 18
  virtual HRESULT AddLinkProject(BSTR project, BSTR linkProject) = 0;                                          // 19
  virtual HRESULT RemoveLinkProject(BSTR project, BSTR linkProject) = 0;                                       // 20
  virtual HRESULT GetProjects(VARIANT* names) = 0;                                                             // 21
  virtual HRESULT AddFile(BSTR project, BSTR folder, BSTR file) = 0;                                           // 22
  virtual HRESULT RemoveFile(BSTR project, BSTR file) = 0;                                                     // 23
  virtual HRESULT AddFolder(BSTR project, BSTR parentFolder, BSTR folder, BSTR filter) = 0;                    // 24
  virtual HRESULT RenameFolder(BSTR project, BSTR folder, BSTR newName) = 0;                                   // 25
  virtual HRESULT IsBuilding(VARIANT_BOOL* building) = 0;                                                      // 26
  virtual HRESULT GetTargetFile(BSTR project, BSTR configuration, BSTR* path) = 0;                             // 27
  virtual HRESULT get_BuildStatus(BSTR project, BSTR configuration, VARIANT_BOOL* needsBuild) = 0;             // 28
  virtual HRESULT GetMemoryAreas(BSTR linkCommandFile, BSTR project, BSTR configuration, VARIANT* areas) = 0;  // 29
  virtual HRESULT SetMemoryAreas(BSTR project, BSTR configuration, VARIANT areas) = 0;                         // 30
  virtual HRESULT FindInclude(LONG mode, BSTR source, BSTR name, BSTR* path) = 0;                              // 31
  virtual HRESULT RemoveFolder(BSTR project, BSTR folder) = 0;                                                 // 32
  virtual HRESULT get_ActiveConfiguration(BSTR* configuration) = 0;                                            // 33
  virtual HRESULT ReloadProject(BSTR project) = 0;                                                             // 34
  virtual HRESULT GetActiveCPUFamily(BSTR* family) = 0;                                                        // 35
  virtual HRESULT get_LastErrorCode(LONG* code) = 0;                                                           // 36
  virtual HRESULT get_LastErrorMessage(BSTR* text) = 0;                                                        // 37
  virtual HRESULT get_NewDialogOpen(LONG* open) = 0;                                                           // 38
  virtual HRESULT GetFileData(BSTR project, BSTR file, BSTR* value) = 0;                                       // 39
  virtual HRESULT IsFileExcluded(BSTR project, BSTR configuration, BSTR file, VARIANT_BOOL* excluded) = 0;     // 40
  virtual HRESULT GetCPU(BSTR* cpu) = 0;                                                                       // 41
  virtual HRESULT GetCPUName(BSTR* family) = 0;                                                                // 42
  virtual HRESULT ConfigurationExists(BSTR project, BSTR configuration) = 0;                                   // 43
  virtual HRESULT FindProject(BSTR name, BSTR* project) = 0;                                                   // 44
  virtual HRESULT GetSelectedItem(LONG* kind, BSTR* name) = 0;                                                 // 45
  virtual HRESULT get_OpeningFiles(LONG* opening) = 0;                                                         // 46
  virtual HRESULT BuildAbsoluteProject(BSTR project, BSTR configuration) = 0;                                  // 47
  virtual HRESULT GetMemoryModel(BSTR* model) = 0;                                                             // 48
  virtual HRESULT GetEndianType(BSTR project, BSTR configuration, LONG* type) = 0;                             // 49
  virtual HRESULT AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) = 0;      // 50
  virtual HRESULT GetLinkCommandSections(BSTR file, BSTR symbol, LONG* value) = 0;                             // 51
  virtual HRESULT GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) = 0;                        // 52
  virtual HRESULT ConnectBuildSettings(BSTR cpu, LONG* cookie) = 0;                                            // 53
  // Whether the file belongs to the active project (the debugger asks).
  virtual HRESULT FindProjectFile(BSTR file, VARIANT_BOOL* found) = 0;  // 54

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{A79900B1-424F-11D4-B79C-000001002264}");

}  // namespace treedesk

ZC_DECLARE_INTERFACE(treedesk::IService, IDispatch, treedesk::IID_IService);
