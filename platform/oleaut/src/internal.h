// Helpers shared by the VARIANT, SAFEARRAY and dispatch code.
#pragma once

#include <atomic>
#include <cstddef>

#include "oleaut/variant.h"

namespace zo::detail {

// Bytes of a value of a base type (no VT_BYREF/VT_ARRAY bits) kept in a
// VARIANT or an array element; 0 for a type this layer does not keep.
size_t ValueSize(VARTYPE vt);
// A base type a VARIANT may hold by value.
bool IsValueType(VARTYPE vt);
// A type (with its VT_BYREF/VT_ARRAY bits) a VARIANT may hold.
bool IsValidVariantType(VARTYPE vt);
// An element type of a SAFEARRAY.
bool IsArrayElementType(VARTYPE vt);
// A new BSTR with the same bytes; NULL for NULL.  ok is false when out of
// memory.
BSTR DuplicateBstr(BSTR s, bool& ok);
// The value a VT_BYREF VARIANT points at (followed through one
// VT_BYREF | VT_VARIANT), as a VARIANT that owns nothing; src itself when
// it is not VT_BYREF.
HRESULT Dereference(const VARIANT* src, VARIANT* out);
// Clears dest and moves value, a VARIANT of its own, into it; when dest
// cannot be cleared, value is cleared instead and that failure answered.
HRESULT ReplaceValue(VARIANT* dest, VARIANT& value);

// The IUnknown of an object that offers one interface I besides IUnknown
// and deletes itself (as Self) with its last reference; it starts with one.
template <class Self, class I>
class OneInterface : public I {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == zc::IidTraits<I>::iid()) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete static_cast<Self*>(this);
    return n;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace zo::detail
