// Late-bound calls of the neighbours' members: arguments in natural order,
// out parameters as VT_BYREF VARIANTs.
#pragma once

#include <initializer_list>

#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace symstore::calls {

// An out parameter: a VT_BYREF VARIANT pointing at the caller's value.
template <class T>
VARIANT Ref(T* p) {
  return zo::ByRef(p);
}
inline VARIANT Ref(CComVariant* p) { return Ref(static_cast<VARIANT*>(p)); }

// A service looked up for one call and released after it.  With skip set
// nothing is looked up (the holder is empty).
class Held {
 public:
  explicit Held(HRESULT (*lookup)(IDispatch**), bool skip = false) {
    if (!skip) hr_ = lookup(&p_);
  }
  ~Held() {
    if (p_) p_->Release();
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  IDispatch* get() const { return p_; }
  HRESULT hr() const { return hr_; }

 private:
  IDispatch* p_ = nullptr;
  HRESULT hr_ = E_NOINTERFACE;
};

inline HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {},
                    VARIANT* result = nullptr) {
  return zo::Invoke(object, member, DISPATCH_METHOD, args, result);
}

}  // namespace symstore::calls
