// FaultHelp's service ("FaultHelp.Service", FaultHelp::IService): message help.
// Only the interface id is declared here so far: the members and their
// slot order are added with the component's own work.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace faulthelp {

struct IService : public IDispatch {
 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{9DA8ADB3-79A3-11D4-B7FC-000001002264}");

}  // namespace faulthelp

ZC_DECLARE_INTERFACE(faulthelp::IService, IDispatch, faulthelp::IID_IService);
