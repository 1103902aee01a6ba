// ProjHub's project interface for scripts ("ProjHub.Project",
// ProjHub::IProject).  Dual; slots 7 to 33 follow IUnknown and IDispatch
// in the order below.  A failure answers E_FAIL and is reported to the
// output window and to the running script.
#pragma once

#include "com/base.h"
#include "oleaut/dispkit.h"

namespace projhub {

struct IProject : public IDispatch {
  virtual HRESULT AddFile(BSTR project, BSTR file, BSTR folder) = 0;                                  // 7
  virtual HRESULT RemoveFile(BSTR project, BSTR file) = 0;                                            // 8
  virtual HRESULT CreateMakefile(BSTR project, LONG mode) = 0;                                        // 9
  virtual HRESULT AddProject(BSTR path) = 0;                                                          // 10
  virtual HRESULT RemoveProject(BSTR project) = 0;                                                    // 11
  virtual HRESULT AddLinkProject(BSTR project, BSTR linkProject) = 0;                                 // 12
  virtual HRESULT get_ActiveProject(BSTR* name) = 0;                                                  // 13
  virtual HRESULT SetActiveProject(BSTR project) = 0;                                                 // 14
  virtual HRESULT GetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR* folder) = 0;      // 15
  virtual HRESULT SetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR folder) = 0;       // 16
  virtual HRESULT GetOutputDir(BSTR project, BSTR configuration, BSTR* folder) = 0;                   // 17
  virtual HRESULT SetOutputDir(BSTR project, BSTR configuration, BSTR folder) = 0;                    // 18
  virtual HRESULT GetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG* build) = 0;         // 19
  virtual HRESULT SetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG build) = 0;          // 20
  virtual HRESULT GetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR* options) = 0;   // 21
  virtual HRESULT SetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR options) = 0;    // 22
  virtual HRESULT GetLinkOption(BSTR project, BSTR configuration, BSTR* options) = 0;                 // 23
  virtual HRESULT SetLinkOption(BSTR project, BSTR configuration, BSTR options) = 0;                  // 24
  virtual HRESULT get_ProjectCount(LONG* count) = 0;                                                  // 25
  virtual HRESULT GetProjectName(LONG index, BSTR* name) = 0;                                         // 26
  virtual HRESULT GetLinkProjectCount(BSTR project, LONG* count) = 0;                                 // 27
  virtual HRESULT GetLinkProjectName(BSTR project, LONG index, BSTR* name) = 0;                       // 28
  virtual HRESULT GetConvertOption(BSTR project, BSTR configuration, BSTR* options) = 0;              // 29
  virtual HRESULT SetConvertOption(BSTR project, BSTR configuration, BSTR options) = 0;               // 30
  virtual HRESULT NewProject(BSTR name, BSTR cpu, VARIANT folder, VARIANT kind, VARIANT option) = 0;  // 31
  virtual HRESULT CopyProject(BSTR project) = 0;                                                      // 32
  virtual HRESULT RenameProject(BSTR project, BSTR newName) = 0;                                      // 33

 protected:
  ~IProject() = default;
};

inline constexpr IID IID_IProject = zc::MakeGuid("{F2770585-639F-11D4-B7E1-000001002264}");

}  // namespace projhub

ZC_DECLARE_INTERFACE(projhub::IProject, IDispatch, projhub::IID_IProject);

namespace projhub {
const zo::DispatchTable& DispatchTableOf(IProject*);
}  // namespace projhub
