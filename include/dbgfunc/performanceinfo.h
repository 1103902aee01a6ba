// The debugger server's performance measurement section (IPerformanceInfo):
// a range of the target program, its setting in the target and the
// accumulated results.  Dual interface; members in interface order.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"

namespace zo {
class DispatchTable;
}

namespace pilothub {

struct IPerformanceInfo : public IDispatch {
  virtual HRESULT Clear() = 0;
  virtual HRESULT ResolveArea(LONG flag) = 0;
  virtual HRESULT get_Number(LONG* value) = 0;
  virtual HRESULT put_Number(LONG value) = 0;
  virtual HRESULT get_AreaType(SHORT* value) = 0;
  virtual HRESULT put_AreaType(SHORT value) = 0;
  virtual HRESULT get_FileName(BSTR* text) = 0;
  virtual HRESULT put_FileName(BSTR text) = 0;
  virtual HRESULT get_FunctionName(BSTR* text) = 0;
  virtual HRESULT put_FunctionName(BSTR text) = 0;
  virtual HRESULT get_StartAddressText(BSTR* text) = 0;
  virtual HRESULT put_StartAddressText(BSTR text) = 0;
  virtual HRESULT get_StartAddress(LONG* value) = 0;
  virtual HRESULT put_StartAddress(LONG value) = 0;
  virtual HRESULT get_EndAddressText(BSTR* text) = 0;
  virtual HRESULT put_EndAddressText(BSTR text) = 0;
  virtual HRESULT get_EndAddress(LONG* value) = 0;
  virtual HRESULT put_EndAddress(LONG value) = 0;
  virtual HRESULT get_SubModule(LONG* value) = 0;
  virtual HRESULT put_SubModule(LONG value) = 0;
  virtual HRESULT get_Count(LONG* value) = 0;
  virtual HRESULT put_Count(LONG value) = 0;
  virtual HRESULT get_TotalTime(LONG* value) = 0;
  virtual HRESULT put_TotalTime(LONG value) = 0;
  virtual HRESULT get_MaxTime(LONG* value) = 0;
  virtual HRESULT put_MaxTime(LONG value) = 0;
  virtual HRESULT get_MinTime(LONG* value) = 0;
  virtual HRESULT put_MinTime(LONG value) = 0;
  virtual HRESULT get_Value1(LONG* value) = 0;
  virtual HRESULT put_Value1(LONG value) = 0;
  virtual HRESULT get_Value2(LONG* value) = 0;
  virtual HRESULT put_Value2(LONG value) = 0;
  virtual HRESULT get_Enable(SHORT* value) = 0;
  virtual HRESULT put_Enable(SHORT value) = 0;
  virtual HRESULT WriteSetting() = 0;
  virtual HRESULT ReadResult() = 0;
  virtual HRESULT get_Id(SHORT* value) = 0;
  virtual HRESULT put_Id(SHORT value) = 0;
  virtual HRESULT get_LineS(LONG* value) = 0;
  virtual HRESULT put_LineS(LONG value) = 0;
  virtual HRESULT get_LineE(LONG* value) = 0;
  virtual HRESULT put_LineE(LONG value) = 0;
  virtual HRESULT get_Mode(SHORT* value) = 0;
  virtual HRESULT put_Mode(SHORT value) = 0;
  virtual HRESULT GetResultValue(VARIANT* values) = 0;
  virtual HRESULT SetResultValue(VARIANT values) = 0;
  virtual HRESULT get_Result1(LONG* value) = 0;
  virtual HRESULT get_Result2(LONG* value) = 0;
  virtual HRESULT get_Result3(LONG* value) = 0;
  virtual HRESULT get_Result4(LONG* value) = 0;
  virtual HRESULT get_Result5(LONG* value) = 0;
  virtual HRESULT get_Result6(LONG* value) = 0;
  virtual HRESULT get_Result7(LONG* value) = 0;
  virtual HRESULT get_Result8(LONG* value) = 0;
  virtual HRESULT get_Result9(LONG* value) = 0;
  virtual HRESULT get_Result10(LONG* value) = 0;
  virtual HRESULT CopyFrom(IUnknown* other) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT ClearResult() = 0;
  virtual HRESULT get_Result11(LONG* value) = 0;
  virtual HRESULT get_Result12(LONG* value) = 0;

 protected:
  ~IPerformanceInfo() = default;
};

const zo::DispatchTable& DispatchTableOf(IPerformanceInfo*);

inline constexpr IID IID_IPerformanceInfo = zc::MakeGuid("{B93F2485-6798-11D4-8399-00A0C955D7A1}");
inline constexpr CLSID CLSID_PerformanceInfo = zc::MakeGuid("{B93F2486-6798-11D4-8399-00A0C955D7A1}");

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::IPerformanceInfo, IDispatch, pilothub::IID_IPerformanceInfo);
