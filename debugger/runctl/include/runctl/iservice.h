// IService, RunCtl's execution service as other add-ins and scripts see
// it ("RunCtl.Service"): a dual interface whose members follow IUnknown and
// IDispatch in the order below.
#pragma once

#include <functional>
#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"

namespace runctl {

class Service;

struct IService : public IDispatch {
  virtual HRESULT Go() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT ResetGo() = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Step() = 0;
  virtual HRESULT Stepi() = 0;
  virtual HRESULT Next() = 0;
  virtual HRESULT Nexti() = 0;
  virtual HRESULT Finish() = 0;
  virtual HRESULT Skip() = 0;
  virtual HRESULT Skipi() = 0;
  virtual HRESULT MoveHere() = 0;
  virtual HRESULT RunHere() = 0;
  virtual HRESULT get_DebugMode(VARIANT_BOOL* on) = 0;
  virtual HRESULT put_DebugMode(VARIANT_BOOL on) = 0;
  virtual HRESULT OnNotify(LONG id, VARIANT value1, VARIANT value2) = 0;
  virtual HRESULT ShowTimerSettings() = 0;
  virtual HRESULT RunTo(LONG address) = 0;
  virtual HRESULT OpenProfile(BSTR path) = 0;
  virtual HRESULT FindProfile(BSTR name, LONG* index) = 0;
  virtual HRESULT ReloadProgram() = 0;
  virtual HRESULT get_StopScriptFile(BSTR* file) = 0;
  virtual HRESULT put_StopScriptFile(BSTR file) = 0;
  virtual HRESULT CheckCodeStart(VARIANT resetValue) = 0;

 protected:
  ~IService() = default;
};

inline constexpr IID IID_IService = zc::MakeGuid("{80F18A45-03EE-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{80F18A46-03EE-11D4-8DA1-00A0C960D5B5}");

const zo::DispatchTable& DispatchTableOf(IService*);

// The service object: every member goes to the component's execution
// service; without one (not connected) the members answer E_FAIL and
// DebugMode reads 0.
class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT Go() override;
  HRESULT Stop() override;
  HRESULT ResetGo() override;
  HRESULT Reset() override;
  HRESULT Step() override;
  HRESULT Stepi() override;
  HRESULT Next() override;
  HRESULT Nexti() override;
  HRESULT Finish() override;
  HRESULT Skip() override;
  HRESULT Skipi() override;
  HRESULT MoveHere() override;
  HRESULT RunHere() override;
  HRESULT get_DebugMode(VARIANT_BOOL* on) override;
  HRESULT put_DebugMode(VARIANT_BOOL on) override;
  HRESULT OnNotify(LONG id, VARIANT value1, VARIANT value2) override;
  HRESULT ShowTimerSettings() override;
  HRESULT RunTo(LONG address) override;
  HRESULT OpenProfile(BSTR path) override;
  HRESULT FindProfile(BSTR name, LONG* index) override;
  HRESULT ReloadProgram() override;
  HRESULT get_StopScriptFile(BSTR* file) override;
  HRESULT put_StopScriptFile(BSTR file) override;
  HRESULT CheckCodeStart(VARIANT resetValue) override;
};

// The execution service the service objects reach (null: none).
void SetActiveService(Service* service);
Service* ActiveService();
// The lookup FindProfile answers with: a profile's position in the debugger
// tree's profile folder by its name, -1 for none (unset: nothing is found).
void SetProfileFinder(std::function<LONG(const std::string& name)> finder);

}  // namespace runctl

ZC_DECLARE_INTERFACE(runctl::IService, IDispatch, runctl::IID_IService);
