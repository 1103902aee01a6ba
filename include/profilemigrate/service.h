// ProfileMigrate's service ("ProfileMigrate.Service",
// ProfileMigrate::IService): converts a debugger profile of an older
// release into the current form.  One member after IDispatch.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "pilothub/results.h"

namespace profilemigrate {

struct IService : public IDispatch {
  // S_OK with the converted profile's path; 0x8004FF00 on any failure.
  virtual HRESULT V2ZdpConvert(BSTR bstrV2Zdp, LONG nConvertType, BSTR* bstrV3Zdp) = 0;  // 7

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{5B0B5E38-7F3C-4C0E-9B51-4C2A8E6D7A31}");
inline constexpr HRESULT kConvertFailed = pilothub::kNotCarriedOut;

}  // namespace profilemigrate

ZC_DECLARE_INTERFACE(profilemigrate::IService, IDispatch, profilemigrate::IID_IService);
