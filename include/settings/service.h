// The build-settings add-ins' service ("OptDeck.Service",
// "OptDeckKavel.Service", "OptDeckQuor.Service"; settings::IService), one
// interface identity per family.  Slots 7 to 9 follow IUnknown and IDispatch
// in the order below; the Kavel and Quor services answer only the first.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace settings {

struct IService : public IDispatch {
  virtual HRESULT ShowBuildSettings() = 0;                                // 7
  virtual HRESULT LacksNbOption(BSTR options, VARIANT_BOOL* result) = 0;  // 8
  virtual HRESULT ShowNotSupported() = 0;                                 // 9

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IServiceVorn = zc::MakeGuid("{80BAEB03-404C-11D4-B79A-000001002264}");
inline constexpr IID IID_IServiceKavel = zc::MakeGuid("{D949D3D7-E45B-4D88-B198-68BD049A3800}");
inline constexpr IID IID_IServiceQuor = zc::MakeGuid("{80BAEB03-404C-11D4-B79A-77E35004F835}");
// The Kavel SA1 family's service (no add-in of this suite answers it).
inline constexpr IID IID_IServiceKavelSA1 = zc::MakeGuid("{1070ADBF-B503-4F47-AA67-7347E2337D11}");

}  // namespace settings
