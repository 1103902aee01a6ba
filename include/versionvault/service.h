// VersionVault's service ("VersionVault.Service", VersionVault::IService):
// check-out, check-in and status queries through the archiver command
// lines the user configures.  Slots 7 to 15 follow IUnknown and IDispatch
// in the order below.  Members answer S_OK for success and S_FALSE for
// failure; file lists are VARIANTs holding a one-dimensional array of BSTR
// (also by reference).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace versionvault {

struct IService : public IDispatch {
  virtual HRESULT ShowSettings() = 0;                                            // 7
  virtual HRESULT CheckOut(VARIANT files) = 0;                                   // 8
  virtual HRESULT CheckIn(VARIANT files) = 0;                                    // 9
  virtual HRESULT CancelCheckOut(VARIANT files) = 0;                             // 10
  virtual HRESULT GetLockSummary(BSTR project, VARIANT files, LONG* state) = 0;  // 11
  virtual HRESULT GetFileInfo(BSTR file, BSTR* answer) = 0;                      // 12
  virtual HRESULT QueryFileStatus(BSTR file, BSTR* answer) = 0;                  // 13
  virtual HRESULT GetFilesInfo(VARIANT files, VARIANT* lines) = 0;               // 14
  virtual HRESULT QueryFolderStatus(BSTR folder, VARIANT* lines) = 0;            // 15

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{99995F78-6C27-11D4-B7E9-000001002264}");

}  // namespace versionvault

ZC_DECLARE_INTERFACE(versionvault::IService, IDispatch, versionvault::IID_IService);
