// VersionVault's source-control provider ("VersionVault.Provider",
// VersionVault::IProvider): the client of the outside source-control
// provider.  Slots 7 to 19 follow IUnknown and IDispatch in the order
// below; the three list arguments are parallel string arrays (SCC project
// names, auxiliary paths, files).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace versionvault {

// Abstract COM contract for driving a source-control provider; it holds no data or code of its
// own. Calls reach the provider by vtable position, so inserting, removing or moving a member
// sends existing callers to the wrong method. The IID stands for exactly this layout, and the
// macro at the end ties the two together.
struct IProvider : public IDispatch {
  // VARIANT_BOOL's true is -1, not 1, so test it against VARIANT_FALSE instead of comparing it
  // with TRUE.
  virtual HRESULT get_IsActive(VARIANT_BOOL* active) = 0;                                                     // 7
  virtual HRESULT RunSourceControl() = 0;                                                                     // 8
  virtual HRESULT OpenSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) = 0;     // 9
  virtual HRESULT BindSourceControlProject(BSTR user, BSTR sccProject, BSTR localPath, BSTR auxPath) = 0;     // 10
  virtual HRESULT CloseSourceControlProject() = 0;                                                            // 11
  virtual HRESULT QueryFileStatus(BSTR file, LONG* status) = 0;                                               // 12
  // Entries match by position: files[2] belongs with projects[2] and auxPaths[2].
  virtual HRESULT CheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) = 0;                            // 13
  virtual HRESULT CheckIn(VARIANT projects, VARIANT auxPaths, VARIANT files) = 0;                             // 14
  virtual HRESULT UndoCheckOut(VARIANT projects, VARIANT auxPaths, VARIANT files) = 0;                        // 15
  virtual HRESULT AddFiles(VARIANT projects, VARIANT auxPaths, VARIANT files) = 0;                            // 16
  // statuses is passed by value, so results can only come back through storage that the VARIANT
  // refers to.
  virtual HRESULT QueryFilesStatus(VARIANT projects, VARIANT auxPaths, VARIANT files, VARIANT statuses) = 0;  // 17
  virtual HRESULT ShowSetup() = 0;                                                                            // 18
  virtual HRESULT get_IsConfigured(VARIANT_BOOL* configured) = 0;                                             // 19

 protected:
  // Protected, so code holding an IProvider pointer cannot delete it and must call Release.
  ~IProvider() = default;
};

inline constexpr IID IID_IProvider = zc::MakeGuid("{597E2913-0192-11D5-B8B8-000001002264}");

}  // namespace versionvault

ZC_DECLARE_INTERFACE(versionvault::IProvider, IDispatch, versionvault::IID_IProvider);
