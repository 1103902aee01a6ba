// TimingView's objects as other components reach them: the window service
// ("TimingView.Service", IService), the script objects "Performances"
// (IPerformances) and "Performance" (IPerformance).  Members in interface
// order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_TIMINGVIEW_SERVICE_MEMBERS(X) \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)            \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)           \
  ZELT_DBGWIN_STATE_MEMBERS(X)             \
  ZELT_TIMINGVIEW_SERVICE_OWN_MEMBERS(X)

// The members only this service has.
#define ZELT_TIMINGVIEW_SERVICE_OWN_MEMBERS(X)                                                                     \
  X(Method, ForwardPerformanceCommand, (BSTR file, LONG first, LONG last), (VT_BSTR, VT_I4, VT_I4))                \
  X(Method, AddPerformanceRange, (LONG start, LONG end), (VT_I4, VT_I4))                                           \
  X(Method, AddPerformanceFunction, (BSTR file, BSTR function), (VT_BSTR, VT_BSTR))                                \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * enable), (VT_DISPATCH, VT_BOOL | VT_BYREF)) \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))

#define ZELT_TIMINGVIEW_PERFORMANCES_MEMBERS(X)                                                               \
  X(Method, Open, (), ())                                                                                     \
  X(Method, Close, (), ())                                                                                    \
  X(Method, Move, (SHORT x, SHORT y, SHORT width, SHORT height), (VT_I2, VT_I2, VT_I2, VT_I2))                \
  X(Method, Refresh, (), ())                                                                                  \
  X(Method, SaveList, (BSTR path), (VT_BSTR))                                                                 \
  X(Method, OutputList, (), ())                                                                               \
  X(Method, AddAtRange, (VARIANT start, VARIANT end, IDispatch * *result),                                    \
    (VT_VARIANT, VT_VARIANT, VT_DISPATCH | VT_BYREF | zo::kRetval))                                           \
  X(Method, AddAtFunction, (BSTR name, IDispatch * *result), (VT_BSTR, VT_DISPATCH | VT_BYREF | zo::kRetval)) \
  X(Method, Item, (SHORT number, IDispatch * *result), (VT_I2, VT_DISPATCH | VT_BYREF | zo::kRetval))         \
  X(Method, ClearAll, (), ())                                                                                 \
  X(Method, DeleteAll, (), ())                                                                                \
  X(Method, Delete, (VARIANT section), (VT_VARIANT))                                                          \
  X(PropPut, put_Docking, (VARIANT_BOOL on), (VT_BOOL))                                                       \
  X(PropGet, get_Docking, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                            \
  X(PropPut, put_Visible, (VARIANT_BOOL on), (VT_BOOL))                                                       \
  X(PropGet, get_Visible, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                            \
  X(PropPut, put_Zoomed, (VARIANT_BOOL on), (VT_BOOL))                                                        \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                             \
  X(PropPut, put_Iconic, (VARIANT_BOOL on), (VT_BOOL))                                                        \
  X(PropGet, get_Iconic, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                             \
  X(PropPut, put_Unit, (BSTR unit), (VT_BSTR))                                                                \
  X(PropGet, get_Unit, (BSTR * unit), (VT_BSTR | VT_BYREF | zo::kRetval))                                     \
  X(PropGet, get_Count, (LONG * count), (VT_I4 | VT_BYREF | zo::kRetval))                                     \
  X(Method, SaveScript, (BSTR path), (VT_BSTR))                                                               \
  X(Method, AddAtLine, (BSTR file, LONG first, LONG last, IDispatch * *result),                               \
    (VT_BSTR, VT_I4, VT_I4, VT_DISPATCH | VT_BYREF | zo::kRetval))

#define ZELT_TIMINGVIEW_PERFORMANCE_MEMBERS(X)                                       \
  X(Method, Clear, (), ())                                                           \
  X(PropPut, put_SubModule, (VARIANT_BOOL on), (VT_BOOL))                            \
  X(PropGet, get_SubModule, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval)) \
  X(PropGet, get_Count, (LONG * count), (VT_I4 | VT_BYREF | zo::kRetval))            \
  X(PropGet, get_SamplingTotal, (DOUBLE * value), (VT_R8 | VT_BYREF | zo::kRetval))  \
  X(PropGet, get_Max, (DOUBLE * value), (VT_R8 | VT_BYREF | zo::kRetval))            \
  X(PropGet, get_Min, (DOUBLE * value), (VT_R8 | VT_BYREF | zo::kRetval))            \
  X(PropGet, get_Average, (DOUBLE * value), (VT_R8 | VT_BYREF | zo::kRetval))        \
  X(PropGet, get_Handle, (LONG * handle), (VT_I4 | VT_BYREF | zo::kRetval))          \
  X(PropPut, put_Handle, (LONG handle), (VT_I4))                                     \
  X(PropGet, get_Number, (BSTR * number), (VT_BSTR | VT_BYREF | zo::kRetval))

namespace timingview {

inline constexpr GUID LIBID_TimingView = zc::MakeGuid("{B2703BC0-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{B2703BC2-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{B2703BC4-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IService = zc::MakeGuid("{B2703BC5-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{B2703BC6-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IFontColor = zc::MakeGuid("{B2703BC7-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{B2703BC8-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{B2703BCA-6DF2-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IPerformances = zc::MakeGuid("{E7260B25-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Performances = zc::MakeGuid("{E7260B26-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IPerformance = zc::MakeGuid("{E7260B23-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Performance = zc::MakeGuid("{E7260B24-839E-11D4-AE67-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_TIMINGVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IPerformances : public IDispatch {
  ZELT_TIMINGVIEW_PERFORMANCES_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IPerformances() = default;
};

struct IPerformance : public IDispatch {
  ZELT_TIMINGVIEW_PERFORMANCE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IPerformance() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IPerformances*);
const zo::DispatchTable& DispatchTableOf(IPerformance*);

}  // namespace timingview

ZC_DECLARE_INTERFACE(timingview::IService, IDispatch, timingview::IID_IService);
ZC_DECLARE_INTERFACE(timingview::IPerformances, IDispatch, timingview::IID_IPerformances);
ZC_DECLARE_INTERFACE(timingview::IPerformance, IDispatch, timingview::IID_IPerformance);
