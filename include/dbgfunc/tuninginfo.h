// The debugger server's tuning point (ITuningInfo: one value the running
// target writes into memory) and watched variable (IVariable: one
// evaluated expression with its current and previous value).  Dual
// interfaces; members in interface order.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace zo {
// Declares two COM interfaces through which a caller works with a tuning point and a watched
// variable, either directly through the vtable or by name through IDispatch. Values cross as BSTR
// text in both, results come back through a pointer parameter, and the HRESULT reports whether the
// call worked. Each interface is tied below to its IID and to an overload that yields its dispatch
// table. The forward declaration of DispatchTable is enough because the class is named only as a
// returned reference.
class DispatchTable;
}

namespace pilothub {

// The seven IDispatch slots come first, so Reserved1 and Reserved2 take zero-based slots 7 and 8
// and get_Name takes 9. Removing a reserved member would shift every later call of a caller that
// is already built.
struct ITuningInfo : public IDispatch {
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  // By the COM rule for returned strings, the caller frees this BSTR with SysFreeString.
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_DataType(SHORT* type) = 0;
  virtual HRESULT put_DataType(SHORT type) = 0;
  virtual HRESULT get_Value(BSTR* text) = 0;
  virtual HRESULT put_Value(BSTR text) = 0;
  virtual HRESULT get_Mode(SHORT* mode) = 0;
  virtual HRESULT put_Mode(SHORT mode) = 0;
  virtual HRESULT get_Address(LONG* address) = 0;
  virtual HRESULT get_State(SHORT* state) = 0;
  virtual HRESULT put_State(SHORT state) = 0;
  virtual HRESULT CheckSetting(SHORT* error) = 0;
  virtual HRESULT CheckValue(BSTR text) = 0;
  virtual HRESULT WriteSetting(SHORT handle) = 0;
  virtual HRESULT WriteValue(SHORT kind) = 0;
  virtual HRESULT Serialize(BSTR* text) = 0;
  virtual HRESULT Deserialize(BSTR text) = 0;
  virtual HRESULT CopyFrom(IUnknown* source) = 0;
  virtual HRESULT get_IsSet(SHORT* set) = 0;

 protected:
  // Protected and non-virtual, so a caller cannot delete through the interface, and no vtable slot
  // is added.
  ~ITuningInfo() = default;
};

struct IVariable : public IDispatch {
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT get_Expression(BSTR* text) = 0;
  virtual HRESULT get_Address(LONG* address) = 0;
  virtual HRESULT get_TypeName(BSTR* text) = 0;
  virtual HRESULT get_Scope(BSTR* text) = 0;
  virtual HRESULT GetValueText(SHORT radix, BSTR* text) = 0;
  virtual HRESULT SetValue(BSTR text) = 0;
  virtual HRESULT get_ChangeFlags(SHORT* flags) = 0;
  virtual HRESULT get_AccessMode(LONG* mode) = 0;
  virtual HRESULT put_AccessMode(LONG mode) = 0;
  virtual HRESULT SetExpression(BSTR expression, IUnknown* parent) = 0;
  virtual HRESULT Refresh(LONG flags) = 0;
  virtual HRESULT get_IsWatched(LONG* watched) = 0;
  virtual HRESULT GetPreviousValueText(SHORT radix, BSTR* text) = 0;
  virtual HRESULT StorePreviousValue() = 0;
  // By the COM rule for returned interfaces, the caller owns a reference here and must release it.
  virtual HRESULT get_EvalResult(IDispatch** result) = 0;
  virtual HRESULT get_PointsToAggregate(LONG* value) = 0;
  virtual HRESULT get_Kind(SHORT* kind) = 0;
  virtual HRESULT get_ByteSize(SHORT* size) = 0;
  virtual HRESULT CompareEvalResult(IUnknown* result) = 0;
  virtual HRESULT get_Id(LONG* id) = 0;
  virtual HRESULT put_Id(LONG id) = 0;

 protected:
  ~IVariable() = default;
};

inline constexpr CLSID CLSID_TuningInfo = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00866}");
inline constexpr IID IID_ITuningInfo = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00867}");
inline constexpr CLSID CLSID_Variable = zc::MakeGuid("{6DC704DD-2616-4AB6-882E-73BBCCCFB63F}");
inline constexpr IID IID_IVariable = zc::MakeGuid("{E4A2C44D-F900-4805-85F5-E6ECB5C011C0}");

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::ITuningInfo, IDispatch, pilothub::IID_ITuningInfo);
ZC_DECLARE_INTERFACE(pilothub::IVariable, IDispatch, pilothub::IID_IVariable);

namespace pilothub {
// The pointer's static type picks the table; a bare nullptr would be ambiguous between the two
// overloads.
const zo::DispatchTable& DispatchTableOf(ITuningInfo*);
const zo::DispatchTable& DispatchTableOf(IVariable*);
}  // namespace pilothub
