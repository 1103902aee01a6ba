// CompileRunner's script object ("CompileRunner.Build", CompileRunner::IBuild):
// builds driven from scripts, run on the caller's thread.  Slots 7 to 21
// follow IUnknown and IDispatch in the order below.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace compilerunner {

struct IBuild : public IDispatch {
  virtual HRESULT CompileFile(BSTR project, BSTR configuration, BSTR file) = 0;           // 7
  virtual HRESULT Build(BSTR project, BSTR configuration) = 0;                            // 8
  virtual HRESULT Rebuild(BSTR project, BSTR configuration) = 0;                          // 9
  virtual HRESULT AbortBuild() = 0;                                                       // 10
  virtual HRESULT ReloadProject(BSTR project) = 0;                                        // 11
  virtual HRESULT AddConfiguration(BSTR project, BSTR configuration, BSTR copyFrom) = 0;  // 12
  virtual HRESULT RemoveConfiguration(BSTR project, BSTR configuration) = 0;              // 13
  virtual HRESULT get_ActiveConfiguration(BSTR* configuration) = 0;                       // 14
  virtual HRESULT SetActiveConfiguration(BSTR configuration) = 0;                         // 15
  virtual HRESULT get_Building(VARIANT_BOOL* building) = 0;                               // 16
  virtual HRESULT get_BuildSucceeded(VARIANT_BOOL* succeeded) = 0;                        // 17
  virtual HRESULT SaveBuildLog(BSTR path) = 0;                                            // 18
  virtual HRESULT BuildFromMakefile(BSTR project, BSTR configuration) = 0;                // 19
  virtual HRESULT get_ConfigurationCount(LONG* count) = 0;                                // 20
  virtual HRESULT GetConfiguration(LONG index, BSTR* configuration) = 0;                  // 21

 protected:
  ~IBuild() = default;
};

inline constexpr IID IID_IBuild = zc::MakeGuid("{F2770581-639F-11D4-B7E1-000001002264}");

}  // namespace compilerunner

ZC_DECLARE_INTERFACE(compilerunner::IBuild, IDispatch, compilerunner::IID_IBuild);
