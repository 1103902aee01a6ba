// The run world of the execution object's tests for the other families'
// objects: a manager in front of the run world's that also answers the
// command objects' named extended functions (IDebugCommon) and members the
// tests script, and a target that offers target options as well.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/scripted.h"
#include "runworld.h"
#include "tetherif/CTetherOption.h"

namespace familytest {

using NamedFunction = std::function<HRESULT(const VARIANT& in, VARIANT* out)>;

class OverlayManager : public zc::ComClass<OverlayManager, IDispatch> {
 public:
  explicit OverlayManager(IDispatch* inner) : inner_(inner) {}
  // Members answered here before the run world's manager is asked.
  std::map<std::string, dbgfake::Script> members;
  // The command objects' extended functions, by name.
  std::map<std::string, NamedFunction> named;
  // Scripted members and extended functions called, in order.
  std::vector<std::string> calls;

  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);
  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* out, EXCEPINFO* excep,
                 UINT* argErr) override;

 private:
  static constexpr DISPID kOwnBase = 0x4000;
  zc::ComPtr<IDispatch> inner_;
  dbgfake::NamedCallCommon<OverlayManager> common_{*this};
};

// The run world's target with target options, and its execution flag logged.
class OptionTarget : public runfake::FakeRunTarget, public CTetherOption {
 public:
  using FakeRunTarget::FakeRunTarget;
  int optionAnswer = 0;
  CTetherCommand* GetInterface(int kind) override;
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int, CDWordArray&) override { return 0; }
  int SetExecutionFlag(int on) override;
};

// The run world with the overlay in front of its manager and an option
// target; `execution` is made by the test.
class FamilyWorld : public runfake::RunWorld {
 public:
  FamilyWorld();
  ~FamilyWorld();
  OptionTarget& Target() { return *static_cast<OptionTarget*>(target.get()); }
  // An extended function that answers a VT_I4.
  void AnswerNamed(const std::string& name, LONG value);
  // The values of the array argument of each call of an extended function.
  std::vector<std::vector<ULONG>> ArgumentsOf(const std::string& name) const;

  zc::ComPtr<zc::ComObject<OverlayManager>> overlay;
  std::vector<std::pair<std::string, std::vector<ULONG>>> namedArguments;
};

}  // namespace familytest
