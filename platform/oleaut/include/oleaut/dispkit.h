// The IDispatch kit: an interface's members are declared once, in a table,
// and that table answers GetIDsOfNames, Invoke and GetTypeInfo.
//
// The C++ member is an ordinary (for a dual interface: virtual) function
// returning HRESULT, so vtable callers and Invoke callers reach the same
// code.  A table is found by argument-dependent lookup of
// `DispatchTableOf(Class*)` in the class's namespace:
//
//   struct IConnect : IDispatch {
//     virtual HRESULT OnConnection(IUnknown* pUnk, VARIANT_BOOL bFirst, LONG lCookie) = 0;
//     virtual HRESULT OnDisconnection() = 0;
//     virtual HRESULT QueryServerType(BSTR* ppServerType) = 0;
//   };
//   ZC_DECLARE_INTERFACE(IConnect, IDispatch, IID_IConnect);
//   inline const zo::DispatchTable& DispatchTableOf(IConnect*) {
//     static const zo::DispatchTable table("IConnect", IID_IConnect, {
//         zo::Method<&IConnect::OnConnection, VT_UNKNOWN, VT_BOOL, VT_I4>("OnConnection", {"pUnk", "bFirst",
//         "lCookie"}), zo::Method<&IConnect::OnDisconnection>("OnDisconnection"),
//         zo::Method<&IConnect::QueryServerType, VT_BSTR | VT_BYREF>("QueryServerType"),
//     });
//     return table;
//   }
//   class CConnect : public zo::DispatchImpl<IConnect> { ... };
//
// Declarations:
// - One VARTYPE per C++ parameter; the compiler checks that each fits its
//   parameter (VT_BOOL and VT_I2 are SHORT, VT_I4/VT_INT/VT_ERROR LONG,
//   VT_UI4/VT_UINT ULONG, VT_VARIANT a VARIANT by value, VT_X | VT_BYREF a
//   pointer to X, VT_ARRAY | X a SAFEARRAY*, ...).
// - Flags added to a VARTYPE: zo::kOptional (VARIANT parameters only: a
//   missing argument arrives as VT_ERROR holding DISP_E_PARAMNOTFOUND),
//   zo::kOut (a pointer the member only writes), zo::kRetval (the last
//   pointer: its value becomes Invoke's result).  The last parameter of a
//   PropGet is always the result.
// - DISPIDs are 1, 2, 3 ... in declaration order.  A property accessor
//   (PropGet/PropPut/PropPutRef) whose name was already declared by an
//   accessor of another kind shares that DISPID, so get_X and put_X declared
//   one after the other are one property.
//
// Invoke:
// - Arguments are matched by position (rgvarg is in reverse order) and by
//   name (DISPIDs from GetIDsOfNames: a parameter's DISPID is its index);
//   a property put takes its value from DISPID_PROPERTYPUT or, without
//   named arguments, from the last argument.
// - Arguments of another type are converted with VariantChangeType (a
//   VT_BYREF argument is followed); a failure answers its error
//   (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) with *puArgErr = the argument's
//   index in rgvarg.  A pointer parameter takes a VT_BYREF argument of its
//   own type as it is, or a VT_BYREF | VT_VARIANT, converted in and written
//   back after the call.
// - Too many arguments, or a missing one that is not optional:
//   DISP_E_BADPARAMCOUNT (DISP_E_PARAMNOTOPTIONAL when named arguments were
//   given); an unknown named argument: DISP_E_PARAMNOTFOUND; an unknown
//   DISPID or a kind the member does not have: DISP_E_MEMBERNOTFOUND.
// - A member that fails makes Invoke answer DISP_E_EXCEPTION with
//   EXCEPINFO.scode = the failure; when the object's ISupportErrorInfo
//   answers S_OK for the interface, source, description, help file and
//   context come from the thread's error object, which stays installed for
//   the caller's GetErrorInfo.  Without an EXCEPINFO the failure itself is
//   answered.  A C++ exception that escapes a member counts as the failure
//   E_OUTOFMEMORY (std::bad_alloc) or E_UNEXPECTED; it never crosses the
//   interface.
// - pVarResult is an [out] VARIANT: it is overwritten, not cleared.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"

namespace zo {

inline constexpr unsigned kOptional = 0x10000;
inline constexpr unsigned kOut = 0x20000;
inline constexpr unsigned kRetval = 0x40000;

struct DispParam {
  VARTYPE vt;      // VT_BYREF set for pointers
  unsigned flags;  // kOptional, kOut, kRetval
  std::string name;
};

// Calls the member with one prepared VARIANT per C++ parameter.
using DispThunk = HRESULT (*)(void* self, VARIANT* const* args);

struct DispEntry {
  std::string name;
  INVOKEKIND kind;
  std::vector<DispParam> params;
  DispThunk thunk;
};

struct DispFunc : DispEntry {
  DISPID id;
  int retval;  // index of the result parameter, -1 when none
  size_t argCount() const { return params.size() - (retval >= 0 ? 1 : 0); }
};

class DispatchTable {
 public:
  DispatchTable(std::string interfaceName, const IID& iid, std::initializer_list<DispEntry> entries);

  const std::string& name() const { return name_; }
  const IID& iid() const { return iid_; }
  // Functions in declaration order (a property's accessors are separate
  // functions sharing one DISPID).
  const std::vector<DispFunc>& funcs() const { return funcs_; }
  // The DISPID of a member name (no case), DISPID_UNKNOWN when none.
  DISPID IdOfName(std::u16string_view name) const;
  // Member names by DISPID order, each once.
  std::vector<std::string> MemberNames() const;

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, DISPID* ids) const;
  // self: the object as the class the table describes; source: the same
  // object, asked for ISupportErrorInfo when a member fails.
  HRESULT Invoke(void* self, IUnknown* source, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) const;
  HRESULT GetTypeInfo(UINT index, ITypeInfo** info) const;

 private:
  const DispFunc* Find(DISPID id, WORD flags) const;

  std::string name_;
  IID iid_;
  std::vector<DispFunc> funcs_;
};

namespace detail {

template <class P>
constexpr bool Fits(unsigned spec) {
  const unsigned vt = spec & 0xFFFF;
  if (vt & VT_BYREF) {
    if constexpr (std::is_pointer_v<P>)
      return Fits<std::remove_cv_t<std::remove_pointer_t<P>>>(vt & ~unsigned(VT_BYREF));
    else
      return false;
  }
  if (vt & VT_ARRAY) return std::is_same_v<P, SAFEARRAY*>;
  switch (vt) {
    case VT_I2:
    case VT_BOOL:
      return std::is_same_v<P, SHORT>;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
      return std::is_same_v<P, LONG>;
    case VT_UI4:
    case VT_UINT:
      return std::is_same_v<P, ULONG>;
    case VT_I1:
      return std::is_same_v<P, CHAR> || std::is_same_v<P, signed char>;
    case VT_UI1:
      return std::is_same_v<P, BYTE>;
    case VT_UI2:
      return std::is_same_v<P, USHORT>;
    case VT_R4:
      return std::is_same_v<P, FLOAT>;
    case VT_R8:
    case VT_DATE:
      return std::is_same_v<P, DOUBLE>;
    case VT_CY:
      return std::is_same_v<P, CY>;
    case VT_BSTR:
      return std::is_same_v<P, BSTR>;
    case VT_DISPATCH:
      return std::is_same_v<P, IDispatch*>;
    case VT_UNKNOWN:
      return std::is_same_v<P, IUnknown*>;
    case VT_VARIANT:
      return std::is_same_v<P, VARIANT>;
    default:
      return false;
  }
}

// Every union member of a VARIANT starts at the same place, so the value
// for a parameter is read as its own C++ type.
template <class P>
P Arg(VARIANT* v) {
  if constexpr (std::is_same_v<P, VARIANT>) {
    return *v;
  } else {
    static_assert(sizeof(P) <= sizeof(v->llVal));
    P out;
    std::memcpy(static_cast<void*>(&out), &v->llVal, sizeof(P));
    return out;
  }
}

template <auto Fn, class F = decltype(Fn)>
struct Invoker;

template <auto Fn, class C, class... Ps>
struct Invoker<Fn, HRESULT (C::*)(Ps...)> {
  static constexpr size_t arity = sizeof...(Ps);
  template <unsigned... Vts>
  static constexpr bool Fit() {
    return (Fits<Ps>(Vts) && ...);
  }
  static HRESULT Call(void* self, VARIANT* const* a) { return Unpack(self, a, std::index_sequence_for<Ps...>{}); }
  template <size_t... I>
  static HRESULT Unpack(void* self, VARIANT* const* a, std::index_sequence<I...>) {
    (void)a;
    return (static_cast<C*>(self)->*Fn)(Arg<Ps>(a[I])...);
  }
};
template <auto Fn, class C, class... Ps>
struct Invoker<Fn, HRESULT (C::*)(Ps...) noexcept> : Invoker<Fn, HRESULT (C::*)(Ps...)> {};

constexpr bool FlagsValid(unsigned spec) {
  const unsigned vt = spec & 0xFFFF;
  if ((spec & kOptional) && vt != VT_VARIANT) return false;
  if ((spec & (kOut | kRetval)) && !(vt & VT_BYREF)) return false;
  return (spec & ~0x7FFFFu) == 0;
}

template <unsigned... Vts>
constexpr bool RetvalLastOnly() {
  constexpr unsigned specs[] = {Vts..., 0};
  for (size_t i = 0; i + 1 < sizeof...(Vts); ++i)
    if (specs[i] & kRetval) return false;
  return true;
}

DispEntry MakeEntry(const char* name, INVOKEKIND kind, std::initializer_list<unsigned> specs,
                    std::initializer_list<const char*> names, DispThunk thunk);

template <auto Fn, INVOKEKIND Kind, unsigned... Vts>
DispEntry Entry(const char* name, std::initializer_list<const char*> names) {
  using I = Invoker<Fn>;
  static_assert(sizeof...(Vts) == I::arity, "declare one VARTYPE per parameter");
  static_assert(I::template Fit<Vts...>(), "a declared VARTYPE does not fit its C++ parameter type");
  static_assert((FlagsValid(Vts) && ...), "kOptional is for VT_VARIANT, kOut/kRetval for VT_BYREF parameters");
  static_assert(RetvalLastOnly<Vts...>(), "only the last parameter can be kRetval");
  return MakeEntry(name, Kind, {Vts...}, names, &I::Call);
}

}  // namespace detail

template <auto Fn, unsigned... Vts>
DispEntry Method(const char* name, std::initializer_list<const char*> paramNames = {}) {
  return detail::Entry<Fn, INVOKE_FUNC, Vts...>(name, paramNames);
}
template <auto Fn, unsigned... Vts>
DispEntry PropGet(const char* name, std::initializer_list<const char*> paramNames = {}) {
  static_assert(sizeof...(Vts) > 0, "a property get returns its value through its last parameter");
  constexpr unsigned specs[] = {Vts...};
  static_assert(specs[sizeof...(Vts) - 1] & VT_BYREF, "a property get returns its value through a pointer");
  return detail::Entry<Fn, INVOKE_PROPERTYGET, Vts...>(name, paramNames);
}
template <auto Fn, unsigned... Vts>
DispEntry PropPut(const char* name, std::initializer_list<const char*> paramNames = {}) {
  static_assert(sizeof...(Vts) > 0, "a property put takes the new value as its last parameter");
  return detail::Entry<Fn, INVOKE_PROPERTYPUT, Vts...>(name, paramNames);
}
template <auto Fn, unsigned... Vts>
DispEntry PropPutRef(const char* name, std::initializer_list<const char*> paramNames = {}) {
  static_assert(sizeof...(Vts) > 0, "a property put takes the new value as its last parameter");
  return detail::Entry<Fn, INVOKE_PROPERTYPUTREF, Vts...>(name, paramNames);
}

// Completes Iface (IDispatch or an interface derived from it) with the four
// IDispatch members, driven by DispatchTableOf(Described*).  Described is
// Iface for a dual interface; a class that implements a pure dispatch
// interface through non-virtual members names itself.
template <class Iface, class Described = Iface>
class DispatchImpl : public Iface {
 public:
  // Lets the COM kit's class list name this implementation for Iface
  // (zc::ComClass<Self, zo::DispatchImpl<IConnect>, ...>).
  using ZcInterface = Iface;

  HRESULT GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override { return Table().GetTypeInfo(iTInfo, ppTInfo); }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    return Table().GetIDsOfNames(riid, names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                 UINT* argErr) override {
    Iface* self = this;
    return Table().Invoke(static_cast<Described*>(self), self, id, riid, flags, params, result, excep, argErr);
  }
  static const DispatchTable& Table() { return DispatchTableOf(static_cast<Described*>(nullptr)); }

 protected:
  ~DispatchImpl() = default;
};

}  // namespace zo
