// CompileRunner's service ("CompileRunner.Service", CompileRunner::IService): the build service.
// Only the interface id is declared here so far: the members and their
// slot order are added with the component's own work.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace compilerunner {

struct IService : public IDispatch {
 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{6F5DD550-3E3B-11D4-95BB-0080451131D7}");

}  // namespace compilerunner

ZC_DECLARE_INTERFACE(compilerunner::IService, IDispatch, compilerunner::IID_IService);
