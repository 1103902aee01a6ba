// The machinery shared by the twelve command objects: IUnknown with
// aggregation (the controlling object is asked first), IDebugCommon, the
// function-object list and the forwarding rule.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "dbglock/debuggerlock.h"
#include "com/errorinfo.h"
#include "com/server.h"
#include "dbgfunc/commands.h"
#include "oleaut/dispkit.h"
#include "pilothub/listguard.h"

#define ZELT_DBGCMD_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__

namespace pilothub {

// The function object a token names; null for a stale or null token.
CDbgFunction* FunctionFromToken(ULONG token);
// The tokens of a SetFunctionObjects array, in index order; elements that
// cannot be fetched are left out.
std::vector<ULONG> TokensOfArray(SAFEARRAY* array);

template <class Self, class Iface, class Fn>
class CommandObject : public zo::DispatchImpl<Iface>, public IDebugCommon, public ISupportErrorInfo {
 public:
  using FunctionList = std::vector<Fn*>;

  static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    Self* object = new (std::nothrow) Self();
    if (!object) return E_OUTOFMEMORY;
    object->outer_ = outer;
    object->inner_.AddRef();
    HRESULT hr = S_OK;
    if (outer)
      *ppv = &object->inner_;
    else
      hr = object->inner_.QueryInterface(riid, ppv), object->inner_.Release();
    return hr;
  }

  // IUnknown of every interface: the controlling object's when aggregated.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (outer_ && SUCCEEDED(outer_->QueryInterface(riid, ppv))) return S_OK;
    return OwnInterface(riid, ppv);
  }
  ULONG AddRef() override { return outer_ ? outer_->AddRef() : inner_.AddRef(); }
  ULONG Release() override { return outer_ ? outer_->Release() : inner_.Release(); }

  // IDebugCommon
  HRESULT Initialize() override { return Forward(S_OK, &CDbgFunction::Initialize); }
  HRESULT LoadProfile() override { return Forward(S_OK, &CDbgFunction::LoadProfile); }
  HRESULT SaveProfile() override { return Forward(S_OK, &CDbgFunction::SaveProfile); }
  HRESULT Terminate() override { return Forward(S_OK, &CDbgFunction::Terminate); }
  HRESULT GetFunctionIdByName(BSTR name, LONG* id) override {
    return Forward(S_OK, &CDbgFunction::GetExtendedFunctionID, name, id);
  }
  HRESULT GetFunctionParams(LONG id, VARIANT* params) override {
    return Forward(S_OK, &CDbgFunction::ReservedFunction, id, params);
  }
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) override {
    return Forward(S_OK, &CDbgFunction::ExecuteExtendedFunction, id, in, out);
  }
  HRESULT OnNotify(LONG eventId, VARIANT value1, VARIANT value2) override {
    if constexpr (Self::kBroadcastNotify)
      return Broadcast(&CDbgFunction::OnDebugEvent, eventId, value1, value2);
    else
      return Forward(S_OK, &CDbgFunction::OnDebugEvent, eventId, value1, value2);
  }
  HRESULT SetFunctionObjects(VARIANT objects) override {
    if (objects.vt != (VT_ARRAY | VT_UI4) && objects.vt != VT_UI4 && objects.vt != VT_ERROR) return S_OK;
    ExclusiveHold hold(guard_);
    auto list = std::make_shared<FunctionList>();
    if (objects.vt == (VT_ARRAY | VT_UI4)) {
      for (ULONG token : TokensOfArray(objects.parray)) Append(*list, token);
    } else if (objects.vt == VT_UI4) {
      if (list_) *list = *list_;
      Append(*list, objects.ulVal);
    }
    list_ = std::move(list);
    return S_OK;
  }

  // ISupportErrorInfo
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return riid == zc::IidOf<Iface>() ? S_OK : S_FALSE; }

  // The list as it stands (for tests and the manager).
  std::shared_ptr<const FunctionList> Functions() {
    SharedHold hold(guard_);
    return list_;
  }

 public:
  static constexpr bool kBroadcastNotify = false;

 protected:
  CommandObject() { ++zc::ThisModuleCounts().objects; }
  virtual ~CommandObject() { --zc::ThisModuleCounts().objects; }

  // Asks each function object in turn; stops at the first answer other
  // than kNotHandled.  The list is held for the call: a rebind on another
  // thread waits; one from inside a member on this thread takes effect for
  // the next call.
  template <class Op, class... A>
  HRESULT Forward(HRESULT empty, Op op, A... args) {
    return Run<false>(empty, op, args...);
  }

  // Calls every function object; stops only at a failure other than
  // kNotHandled.
  template <class Op, class... A>
  HRESULT Broadcast(Op op, A... args) {
    return Run<true>(S_OK, op, args...);
  }

 private:
  template <bool kEveryObject, class Op, class... A>
  HRESULT Run(HRESULT empty, Op op, A... args) {
    zdbg::DebuggerLockHeld debugger;
    SharedHold hold(guard_);
    const std::shared_ptr<const FunctionList> list = list_;
    HRESULT result = empty;
    if (!list) return result;
    for (Fn* function : *list) {
      result = (function->*op)(args...);
      if (result == dbgfunc::kNotHandled) continue;
      if (!kEveryObject || FAILED(result)) break;
    }
    return result;
  }

  class Inner final : public IUnknown {
   public:
    explicit Inner(CommandObject* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown) {
        *ppv = this;
        AddRef();
        return S_OK;
      }
      return owner_->OwnInterface(riid, ppv);
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
      ULONG n = --refs_;
      if (n == 0) delete owner_;
      return n;
    }

   private:
    CommandObject* owner_;
    std::atomic<ULONG> refs_{0};
  };

  HRESULT OwnInterface(REFIID riid, void** ppv) {
    *ppv = nullptr;
    if (riid == zc::IidOf<Iface>() || riid == IID_IDispatch)
      *ppv = static_cast<Iface*>(this);
    else if (riid == IID_IDebugCommon)
      *ppv = static_cast<IDebugCommon*>(this);
    else if (riid == IID_ISupportErrorInfo)
      *ppv = static_cast<ISupportErrorInfo*>(this);
    else if (riid == IID_IUnknown && !outer_)
      *ppv = &inner_;
    else
      return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }

  // The list's last object links to the new one; a stale token is skipped.
  static void Append(FunctionList& list, ULONG token) {
    CDbgFunction* function = FunctionFromToken(token);
    if (!function) return;
    if (!list.empty()) list.back()->m_pNextFunction = function;
    list.push_back(static_cast<Fn*>(function));
  }

  Inner inner_{this};
  IUnknown* outer_ = nullptr;
  ListGuard guard_;
  std::shared_ptr<const FunctionList> list_;
};

}  // namespace pilothub
