// Late-bound calls of the item: the host's objects by name, SymStore's
// objects by class, members by name with out parameters by reference.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/values.h"

namespace pilotagent {

// A counted IDispatch that releases itself.
class Obj {
 public:
  Obj() = default;
  explicit Obj(IDispatch* p) : p_(p) {}
  ~Obj() { reset(); }
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;
  Obj(Obj&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Obj& operator=(Obj&& o) noexcept {
    if (this != &o) {
      reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  IDispatch* get() const { return p_; }
  IDispatch* release() {
    IDispatch* p = p_;
    p_ = nullptr;
    return p;
  }
  void reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  IDispatch* p_ = nullptr;
};

// The host's object of that name (none while PilotAgent is not connected).
Obj HostObject(const char* name);
// A new SymStore object of the class: "OmfSource", "OmfModule",
// "OmfFunction", "OmfSymbol", "OmfSection".
Obj NewOmf(const char* kind);

inline HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {},
                    VARIANT* result = nullptr) {
  if (!object) return E_POINTER;
  return zo::Invoke(object, member, DISPATCH_METHOD, args, result);
}
inline HRESULT Get(IDispatch* object, const char* member, std::initializer_list<VARIANT> args, VARIANT* result) {
  if (!object) return E_POINTER;
  return zo::Invoke(object, member, DISPATCH_PROPERTYGET, args, result);
}
using zo::Long;
using zo::Short;
inline VARIANT Handle(ULONG value) { return zo::ULong(value); }
// A VARIANT passed by reference (VT_BYREF | VT_VARIANT).
inline VARIANT VariantRef(VARIANT* held) {
  VARIANT v;
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = held;
  return v;
}
// A text argument, freed with the variant.
CComVariant Text(const std::string& text);
// The text a member answers through a BSTR out parameter; false when the
// call fails.
bool AskText(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, std::string& out);
// The name of a SymStore object (GetName).
bool NameOf(IDispatch* object, std::string& out);
// The object a member answers through an IDispatch (or IUnknown) out
// parameter.
Obj AskObject(IDispatch* object, const char* member, std::initializer_list<VARIANT> in);
// The 32-bit values of an array argument filled by a member.
bool AskList(IDispatch* object, const char* member, std::vector<ULONG>& out);
// The texts of an array argument (VT_BYREF | VT_ARRAY | VT_BSTR) filled
// by a member; a failing element read ends the list.
bool AskTexts(IDispatch* object, const char* member, std::vector<std::string>& out);
// A VT_ARRAY | VT_UI4 variant of the values (empty list: VT_EMPTY).
CComVariant ListVariant(const std::vector<ULONG>& values);

}  // namespace pilotagent
