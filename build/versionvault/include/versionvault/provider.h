// VersionVault's source-control provider ("VersionVault.Provider", VersionVault::IProvider).
// Only the interface id is declared here so far: the members and their
// slot order are added with the component's own work.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace versionvault {

struct IProvider : public IDispatch {
 protected:
  ~IProvider() = default;
};

inline constexpr IID IID_IProvider = zc::MakeGuid("{597E2913-0192-11D5-B8B8-000001002264}");

}  // namespace versionvault

ZC_DECLARE_INTERFACE(versionvault::IProvider, IDispatch, versionvault::IID_IProvider);
