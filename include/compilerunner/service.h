// CompileRunner's service ("CompileRunner.Service", CompileRunner::IService):
// the build service.  Slots 7 to 15 follow IUnknown and IDispatch in the
// order below.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace compilerunner {

struct IService : public IDispatch {
  virtual HRESULT ExecuteMake(VARIANT project, VARIANT configuration, VARIANT command, VARIANT unused) = 0;  // 7
  virtual HRESULT IsBuilding(LONG* busy) = 0;                                                                // 8
  virtual HRESULT ExecuteMakeCollect(VARIANT project, VARIANT unused, VARIANT makeArguments, VARIANT eventIds,
                                     VARIANT* files) = 0;                           // 9
  virtual HRESULT SetOutputMode(LONG mode) = 0;                                     // 10
  virtual HRESULT ExecuteRequests(VARIANT requests) = 0;                            // 11
  virtual HRESULT CancelBuild() = 0;                                                // 12
  virtual HRESULT ExecuteRequestsSync(VARIANT requests) = 0;                        // 13
  virtual HRESULT ReadMakefiles(VARIANT commandLines, VARIANT records) = 0;         // 14
  virtual HRESULT AddBuildMessage(BSTR file, LONG line, BSTR text, LONG type) = 0;  // 15

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{6F5DD550-3E3B-11D4-95BB-0080451131D7}");

}  // namespace compilerunner

ZC_DECLARE_INTERFACE(compilerunner::IService, IDispatch, compilerunner::IID_IService);
