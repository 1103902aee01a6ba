// ExprView's objects as other components reach them: the watch window's
// service ("ExprView.Service", IService), the auto-variable window's
// ("ExprView.AutoVarService", IAutoVarService), the evaluation dialog's
// ("ExprView.EvalService", IEvalService) and the script objects
// ("ExprView.AutoVariable", "ExprView.Watches" and the item object
// IWatch).  Members in interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/dispkit.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_EXPRVIEW_BAR_MEMBERS(X) ZELT_DBGWIN_BAR_MEMBERS(X)

#define ZELT_EXPRVIEW_SERVICE_MEMBERS(X) \
  ZELT_EXPRVIEW_BAR_MEMBERS(X)           \
  ZELT_EXPRVIEW_SERVICE_OWN_MEMBERS(X)

// The members only this service has.
#define ZELT_EXPRVIEW_SERVICE_OWN_MEMBERS(X)                     \
  X(Method, AddItem, (BSTR expression), (VT_BSTR))               \
  X(Method, AddItems, (VARIANT * list), (VT_VARIANT | VT_BYREF)) \
  X(PropPut, put_Notation, (SHORT notation), (VT_I2))            \
  X(PropGet, get_Notation, (SHORT * notation), (VT_I2 | VT_BYREF))

#define ZELT_EXPRVIEW_WATCHES_MEMBERS(X)                                                                               \
  X(Method, Show, (), ())                                                                                              \
  X(Method, Close, (), ())                                                                                             \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4))                             \
  X(Method, Update, (), ())                                                                                            \
  X(Method, SaveData, (BSTR file, VARIANT page), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                                      \
  X(Method, OutputLog, (VARIANT page), (ZELT_DBGWIN_OPTIONAL))                                                         \
  X(Method, Add, (BSTR expression, VARIANT page, IDispatch * *item),                                                   \
    (VT_BSTR, ZELT_DBGWIN_OPTIONAL, VT_DISPATCH | VT_BYREF | zo::kRetval))                                             \
  X(Method, AddAtArray, (BSTR expression, VARIANT first, VARIANT last, VARIANT page, IDispatch * *item),               \
    (VT_BSTR, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL, VT_DISPATCH | VT_BYREF | zo::kRetval)) \
  X(Method, Item, (BSTR expression, VARIANT page, IDispatch * *item),                                                  \
    (VT_BSTR, ZELT_DBGWIN_OPTIONAL, VT_DISPATCH | VT_BYREF | zo::kRetval))                                             \
  X(Method, ClearChange, (), ())                                                                                       \
  X(Method, DeleteAll, (), ())                                                                                         \
  X(Method, Delete, (VARIANT item, VARIANT page), (VT_VARIANT, ZELT_DBGWIN_OPTIONAL))                                  \
  X(Method, DeleteRamTraceAll, (), ())                                                                                 \
  X(PropPut, put_LogFile, (BSTR file, VARIANT page), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                                  \
  ZELT_DBGWIN_SCRIPT_BAR_MEMBERS(X)                                                                                    \
  X(Method, Count, (VARIANT page, LONG * count), (ZELT_DBGWIN_OPTIONAL, VT_I4 | VT_BYREF | zo::kRetval))               \
  X(PropGet, get_BlockCount, (SHORT * count), (VT_I2 | VT_BYREF))                                                      \
  X(PropPut, put_RefreshCycle, (FLOAT seconds), (VT_R4))                                                               \
  X(PropGet, get_RefreshCycle, (FLOAT * seconds), (VT_R4 | VT_BYREF))                                                  \
  X(Method, SaveScript, (BSTR file, VARIANT page), (VT_BSTR, ZELT_DBGWIN_OPTIONAL))                                    \
  X(PropPut, put_Logging, (VARIANT page, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))                                      \
  X(PropGet, get_Logging, (VARIANT page, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF))                         \
  X(PropPut, put_ShowAddress, (VARIANT page, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))                                  \
  X(PropGet, get_ShowAddress, (VARIANT page, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF))                     \
  X(PropPut, put_ShowScope, (VARIANT page, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))                                    \
  X(PropGet, get_ShowScope, (VARIANT page, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF))                       \
  X(PropPut, put_ShowType, (VARIANT page, VARIANT_BOOL on), (VT_VARIANT, VT_BOOL))                                     \
  X(PropGet, get_ShowType, (VARIANT page, VARIANT_BOOL * on), (VT_VARIANT, VT_BOOL | VT_BYREF))                        \
  X(PropPut, put_DefaultRadix, (SHORT radix), (VT_I2))                                                                 \
  X(PropGet, get_DefaultRadix, (SHORT * radix), (VT_I2 | VT_BYREF))                                                    \
  X(PropPut, put_TriggerMode, (VARIANT_BOOL on), (VT_BOOL))                                                            \
  X(PropGet, get_TriggerMode, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

#define ZELT_EXPRVIEW_AUTOVARIABLE_MEMBERS(X)                                              \
  X(Method, Show, (), ())                                                                  \
  X(Method, Close, (), ())                                                                 \
  X(Method, Move, (LONG x, LONG y, LONG width, LONG height), (VT_I4, VT_I4, VT_I4, VT_I4)) \
  X(Method, SaveData, (BSTR file), (VT_BSTR))                                              \
  X(Method, OutputLog, (), ())                                                             \
  ZELT_DBGWIN_SCRIPT_BAR_MEMBERS(X)                                                        \
  X(PropPut, put_ShowType, (VARIANT_BOOL on), (VT_BOOL))                                   \
  X(PropGet, get_ShowType, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                      \
  X(PropPut, put_ShowAddress, (VARIANT_BOOL on), (VT_BOOL))                                \
  X(PropGet, get_ShowAddress, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                   \
  X(PropPut, put_ShowScope, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_ShowScope, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                     \
  X(PropPut, put_ExpandAll, (VARIANT_BOOL on), (VT_BOOL))                                  \
  X(PropGet, get_ExpandAll, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

#define ZELT_EXPRVIEW_WATCH_MEMBERS(X)                                \
  X(Method, Update, (), ())                                           \
  X(PropPut, put_Value, (VARIANT value), (VT_VARIANT))                \
  X(PropGet, get_Value, (VARIANT * value), (VT_VARIANT | VT_BYREF))   \
  X(PropPut, put_RamTrace, (VARIANT_BOOL on), (VT_BOOL))              \
  X(PropGet, get_RamTrace, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Radix, (SHORT radix), (VT_I2))                       \
  X(PropGet, get_Radix, (SHORT * radix), (VT_I2 | VT_BYREF))          \
  X(PropPut, put_Expanded, (VARIANT_BOOL on), (VT_BOOL))              \
  X(PropGet, get_Expanded, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF)) \
  X(Method, Delete, (SHORT page), (VT_I2))                            \
  X(PropPut, put_Trigger, (VARIANT_BOOL on), (VT_BOOL))               \
  X(PropGet, get_Trigger, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

#define ZELT_EXPRVIEW_EVALSERVICE_MEMBERS(X) X(Method, OpenWindow, (BSTR expression), (VT_BSTR))

namespace exprview {

inline constexpr GUID LIBID_ExprView = zc::MakeGuid("{DE2BF2A7-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{DE2BF2A9-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{DE2BF2AB-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{DE2BF2AD-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr IID IID_IService = zc::MakeGuid("{DE2BF2AC-EAA2-11D3-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{1031572D-0BA7-11D4-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{D6EF239F-63D4-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_AutoVarService = zc::MakeGuid("{33D59421-1773-11D4-90C4-00A0C9490850}");
inline constexpr IID IID_IAutoVarService = zc::MakeGuid("{33D59420-1773-11D4-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_EvalService = zc::MakeGuid("{33D59423-1773-11D4-90C4-00A0C9490850}");
inline constexpr IID IID_IEvalService = zc::MakeGuid("{33D59422-1773-11D4-90C4-00A0C9490850}");
inline constexpr CLSID CLSID_AutoVariable = zc::MakeGuid("{E7260B12-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IAutoVariable = zc::MakeGuid("{E7260B11-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Watches = zc::MakeGuid("{E7260B32-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IWatches = zc::MakeGuid("{E7260B31-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Watch = zc::MakeGuid("{E7260B30-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IWatch = zc::MakeGuid("{E7260B2F-839E-11D4-AE67-00A0C960FD47}");

struct IService : public IDispatch {
  ZELT_EXPRVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IAutoVarService : public IDispatch {
  ZELT_EXPRVIEW_BAR_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IAutoVarService() = default;
};

struct IEvalService : public IDispatch {
  ZELT_EXPRVIEW_EVALSERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvalService() = default;
};

// The script objects; their members come with the script side.
struct IAutoVariable : public IDispatch {
  ZELT_EXPRVIEW_AUTOVARIABLE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IAutoVariable() = default;
};
struct IWatches : public IDispatch {
  ZELT_EXPRVIEW_WATCHES_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IWatches() = default;
};
struct IWatch : public IDispatch {
  ZELT_EXPRVIEW_WATCH_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IWatch() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IAutoVarService*);
const zo::DispatchTable& DispatchTableOf(IEvalService*);
const zo::DispatchTable& DispatchTableOf(IAutoVariable*);
const zo::DispatchTable& DispatchTableOf(IWatches*);
const zo::DispatchTable& DispatchTableOf(IWatch*);

}  // namespace exprview

ZC_DECLARE_INTERFACE(exprview::IService, IDispatch, exprview::IID_IService);
ZC_DECLARE_INTERFACE(exprview::IAutoVarService, IDispatch, exprview::IID_IAutoVarService);
ZC_DECLARE_INTERFACE(exprview::IEvalService, IDispatch, exprview::IID_IEvalService);
ZC_DECLARE_INTERFACE(exprview::IAutoVariable, IDispatch, exprview::IID_IAutoVariable);
ZC_DECLARE_INTERFACE(exprview::IWatches, IDispatch, exprview::IID_IWatches);
ZC_DECLARE_INTERFACE(exprview::IWatch, IDispatch, exprview::IID_IWatch);
