// HistView's objects as other components reach them: the trace window's
// service ("HistView.Service", IService) and the script objects
// ("HistView.Trace" with its address-map and PD-pattern objects).
// Members in interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types); the debug items are passed as
// their IDispatch.
#define ZELT_HISTVIEW_SERVICE_MEMBERS(X)                                                                           \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)                                                                                    \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)                                                                                   \
  ZELT_DBGWIN_STATE_MEMBERS(X)                                                                                     \
  X(Method, OpenSrcdlgTraceMode, (), ())                                                                           \
  X(Method, OpenSrcdlgTraceTrigger, (), ())                                                                        \
  X(PropPut, put_TraceAccess, (VARIANT_BOOL access), (VT_BOOL))                                                    \
  X(PropGet, get_TraceAccess, (VARIANT_BOOL * access), (VT_BOOL | VT_BYREF))                                       \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * result), (VT_DISPATCH, VT_BOOL | VT_BYREF)) \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))

#define ZO_HV_BOOL_OUT (VT_BOOL | VT_BYREF | zo::kRetval)
#define ZO_HV_BSTR_OUT (VT_BSTR | VT_BYREF | zo::kRetval)
#define ZO_HV_LONG_OUT (VT_I4 | VT_BYREF | zo::kRetval)
#define ZO_HV_SHORT_OUT (VT_I2 | VT_BYREF | zo::kRetval)

// Trace (slots 7-67).
#define ZELT_HISTVIEW_TRACE_MEMBERS(X)                                                      \
  X(Method, OpenWindow, (), ())                                                             \
  X(Method, CloseWindow, (), ())                                                            \
  X(Method, MoveWindow, (SHORT x, SHORT y, SHORT w, SHORT h), (VT_I2, VT_I2, VT_I2, VT_I2)) \
  X(Method, Upload, (), ())                                                                 \
  X(Method, SaveText, (BSTR file), (VT_BSTR))                                               \
  X(Method, Clear, (), ())                                                                  \
  X(PropPut, put_Docking, (VARIANT_BOOL value), (VT_BOOL))                                  \
  X(PropGet, get_Docking, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                         \
  X(PropPut, put_Visible, (VARIANT_BOOL value), (VT_BOOL))                                  \
  X(PropGet, get_Visible, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                         \
  X(PropPut, put_Zoomed, (VARIANT_BOOL value), (VT_BOOL))                                   \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                          \
  X(PropPut, put_Iconic, (VARIANT_BOOL value), (VT_BOOL))                                   \
  X(PropGet, get_Iconic, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                          \
  X(PropPut, put_Recording, (VARIANT_BOOL value), (VT_BOOL))                                \
  X(PropGet, get_Recording, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                       \
  X(PropPut, put_ShowSource, (VARIANT_BOOL value), (VT_BOOL))                               \
  X(PropGet, get_ShowSource, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                      \
  X(PropPut, put_ShowRecords, (VARIANT_BOOL value), (VT_BOOL))                              \
  X(PropGet, get_ShowRecords, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                     \
  X(PropPut, put_ShowDisasm, (VARIANT_BOOL value), (VT_BOOL))                               \
  X(PropGet, get_ShowDisasm, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                      \
  X(PropPut, put_Mode, (BSTR value), (VT_BSTR))                                             \
  X(PropGet, get_Mode, (BSTR * value), (ZO_HV_BSTR_OUT))                                    \
  X(PropPut, put_Position, (BSTR value), (VT_BSTR))                                         \
  X(PropGet, get_Position, (BSTR * value), (ZO_HV_BSTR_OUT))                                \
  X(PropPut, put_SampleLength, (LONG value), (VT_I4))                                       \
  X(PropGet, get_SampleLength, (LONG * value), (ZO_HV_LONG_OUT))                            \
  X(PropPut, put_Delay, (LONG value), (VT_I4))                                              \
  X(PropGet, get_Delay, (LONG * value), (ZO_HV_LONG_OUT))                                   \
  X(PropPut, put_Clock, (BSTR value), (VT_BSTR))                                            \
  X(PropGet, get_Clock, (BSTR * value), (ZO_HV_BSTR_OUT))                                   \
  X(PropPut, put_Item, (BSTR value), (VT_BSTR))                                             \
  X(PropGet, get_Item, (BSTR * value), (ZO_HV_BSTR_OUT))                                    \
  X(PropPut, put_OverWrite, (VARIANT_BOOL value), (VT_BOOL))                                \
  X(PropGet, get_OverWrite, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                       \
  X(PropPut, put_EndBreak, (VARIANT_BOOL value), (VT_BOOL))                                 \
  X(PropGet, get_EndBreak, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                        \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                             \
  X(PropPut, put_PcCompleteData, (VARIANT_BOOL value), (VT_BOOL))                           \
  X(PropGet, get_PcCompleteData, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                  \
  X(PropGet, get_AddressMaps, (IDispatch * *value), (VT_DISPATCH | VT_BYREF | zo::kRetval)) \
  X(PropPut, put_Scope, (BSTR value), (VT_BSTR))                                            \
  X(PropGet, get_Scope, (BSTR * value), (ZO_HV_BSTR_OUT))                                   \
  X(PropGet, get_PdPatterns, (IDispatch * *value), (VT_DISPATCH | VT_BYREF | zo::kRetval))  \
  X(PropPut, put_PcBitData, (SHORT value), (VT_I2))                                         \
  X(PropGet, get_PcBitData, (SHORT * value), (ZO_HV_SHORT_OUT))                             \
  X(PropPut, put_PdCpuAccess, (VARIANT_BOOL value), (VT_BOOL))                              \
  X(PropGet, get_PdCpuAccess, (VARIANT_BOOL * value), (ZO_HV_BOOL_OUT))                     \
  X(PropPut, put_BreakPosition, (LONG value), (VT_I4))                                      \
  X(PropGet, get_BreakPosition, (LONG * value), (ZO_HV_LONG_OUT))                           \
  X(PropPut, put_Function, (BSTR value), (VT_BSTR))                                         \
  X(PropGet, get_Function, (BSTR * value), (ZO_HV_BSTR_OUT))                                \
  X(PropPut, put_ActiveMemory, (BSTR value), (VT_BSTR))                                     \
  X(PropGet, get_ActiveMemory, (BSTR * value), (ZO_HV_BSTR_OUT))                            \
  X(PropPut, put_PdCpuReport, (BSTR value), (VT_BSTR))                                      \
  X(PropGet, get_PdCpuReport, (BSTR * value), (ZO_HV_BSTR_OUT))                             \
  X(PropPut, put_PdDmaReport, (BSTR value), (VT_BSTR))                                      \
  X(PropGet, get_PdDmaReport, (BSTR * value), (ZO_HV_BSTR_OUT))                             \
  X(PropPut, put_Radix, (SHORT value), (VT_I2))                                             \
  X(PropGet, get_Radix, (SHORT * value), (ZO_HV_SHORT_OUT))

// Trace.AddressMaps (slots 7-13).
#define ZELT_HISTVIEW_ADDRESSMAPS_MEMBERS(X)                                                               \
  X(Method, Delete, (VARIANT index), (VT_VARIANT))                                                         \
  X(Method, DeleteAll, (), ())                                                                             \
  X(Method, SaveText, (BSTR file), (VT_BSTR))                                                              \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                                            \
  X(Method, Set, (VARIANT address, BSTR kind, VARIANT index), (VT_VARIANT, VT_BSTR, ZELT_DBGWIN_OPTIONAL)) \
  X(Method, SetAuto, (), ())                                                                               \
  X(Method, ShowStatus, (), ())

// Trace.PdPatterns (slots 7-14).
#define ZELT_HISTVIEW_PDPATTERNS_MEMBERS(X)                                             \
  X(Method, Delete, (BSTR kind, SHORT index), (VT_BSTR, VT_I2))                         \
  X(Method, DeleteAll, (VARIANT kind), (ZELT_DBGWIN_OPTIONAL))                          \
  X(Method, SaveText, (BSTR file), (VT_BSTR))                                           \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                         \
  X(Method, SetAddress, (VARIANT address, VARIANT mask, VARIANT index),                 \
    (VT_VARIANT, VT_VARIANT, ZELT_DBGWIN_OPTIONAL))                                     \
  X(Method, SetData, (VARIANT value, SHORT size, VARIANT mask, VARIANT index),          \
    (VT_VARIANT, VT_I2, VT_VARIANT, ZELT_DBGWIN_OPTIONAL))                              \
  X(Method, ShowText, (), ())                                                           \
  X(Method, SetFilter, (VARIANT address, VARIANT size, VARIANT enabled, VARIANT index), \
    (ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))

namespace histview {

inline constexpr GUID LIBID_HistView = zc::MakeGuid("{1F61C980-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{1F61C982-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{1F61C984-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{1F61C986-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IService = zc::MakeGuid("{1F61C985-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{1F61C988-24E5-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF239B-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Trace = zc::MakeGuid("{E7260B2E-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_ITrace = zc::MakeGuid("{E7260B2D-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_AddressMaps = zc::MakeGuid("{E59CC4B2-5BEC-47F7-A6DA-0C2229D0C4E6}");
inline constexpr IID IID_IAddressMaps = zc::MakeGuid("{E59CC4B1-5BEC-47F7-A6DA-0C2229D0C4E6}");
inline constexpr CLSID CLSID_PdPatterns = zc::MakeGuid("{36C092DE-25F3-4111-999F-1A44D507E9FA}");
inline constexpr IID IID_IPdPatterns = zc::MakeGuid("{36C092DE-25F3-4111-999F-1A44D507E9FB}");

struct IService : public IDispatch {
  ZELT_HISTVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

// The script objects.
struct ITrace : public IDispatch {
  ZELT_HISTVIEW_TRACE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ITrace() = default;
};
struct IAddressMaps : public IDispatch {
  ZELT_HISTVIEW_ADDRESSMAPS_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IAddressMaps() = default;
};
struct IPdPatterns : public IDispatch {
  ZELT_HISTVIEW_PDPATTERNS_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IPdPatterns() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ITrace*);
const zo::DispatchTable& DispatchTableOf(IAddressMaps*);
const zo::DispatchTable& DispatchTableOf(IPdPatterns*);

}  // namespace histview

ZC_DECLARE_INTERFACE(histview::IService, IDispatch, histview::IID_IService);
ZC_DECLARE_INTERFACE(histview::ITrace, IDispatch, histview::IID_ITrace);
ZC_DECLARE_INTERFACE(histview::IAddressMaps, IDispatch, histview::IID_IAddressMaps);
ZC_DECLARE_INTERFACE(histview::IPdPatterns, IDispatch, histview::IID_IPdPatterns);
