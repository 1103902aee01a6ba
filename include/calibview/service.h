// CalibView's objects as other components reach them: the window service
// ("CalibView.Service", IService), the script objects "Tunings"
// (ITunings) and "Tuning" (ITuning).  Members in interface order after
// IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "dbgwin/servicemembers.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_CALIBVIEW_SERVICE_MEMBERS(X) \
  ZELT_DBGWIN_WINDOW_MEMBERS(X)           \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)          \
  ZELT_DBGWIN_STATE_MEMBERS(X)            \
  ZELT_CALIBVIEW_SERVICE_OWN_MEMBERS(X)

// The members only this service has.
#define ZELT_CALIBVIEW_SERVICE_OWN_MEMBERS(X)                                                                      \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * enable), (VT_DISPATCH, VT_BOOL | VT_BYREF)) \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))

#define ZELT_CALIBVIEW_TUNINGS_MEMBERS(X)                                                                            \
  X(Method, Add, (VARIANT address, IDispatch * *item), (ZELT_DBGWIN_OPTIONAL, VT_DISPATCH | VT_BYREF | zo::kRetval)) \
  X(Method, CloseWindow, (), ())                                                                                     \
  X(Method, Remove, (VARIANT item), (VT_VARIANT))                                                                    \
  X(Method, RemoveAll, (), ())                                                                                       \
  X(Method, Item, (VARIANT address, IDispatch * *item), (VT_VARIANT, VT_DISPATCH | VT_BYREF | zo::kRetval))          \
  X(Method, MoveWindow, (SHORT x, SHORT y, SHORT width, SHORT height), (VT_I2, VT_I2, VT_I2, VT_I2))                 \
  X(Method, OpenWindow, (), ())                                                                                      \
  X(Method, SaveData, (BSTR file), (VT_BSTR))                                                                        \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                                                      \
  X(Method, SetStream, (BSTR valueFile, VARIANT interval, VARIANT repetition),                                       \
    (VT_BSTR, ZELT_DBGWIN_OPTIONAL, ZELT_DBGWIN_OPTIONAL))                                                           \
  X(Method, Start, (BSTR mode), (VT_BSTR))                                                                           \
  X(Method, OutputList, (), ())                                                                                      \
  X(PropPut, put_AddressDisplay, (VARIANT_BOOL on), (VT_BOOL))                                                       \
  X(PropGet, get_AddressDisplay, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                            \
  X(PropGet, get_Count, (LONG * count), (VT_I4 | VT_BYREF | zo::kRetval))                                            \
  X(PropPut, put_Docking, (VARIANT_BOOL on), (VT_BOOL))                                                              \
  X(PropGet, get_Docking, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                                   \
  X(PropPut, put_Iconic, (VARIANT_BOOL on), (VT_BOOL))                                                               \
  X(PropGet, get_Iconic, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                                    \
  X(PropPut, put_Visible, (VARIANT_BOOL on), (VT_BOOL))                                                              \
  X(PropGet, get_Visible, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))                                   \
  X(PropGet, get_Mode, (BSTR * mode), (VT_BSTR | VT_BYREF | zo::kRetval))                                            \
  X(PropPut, put_Zoomed, (VARIANT_BOOL on), (VT_BOOL))                                                               \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))

#define ZELT_CALIBVIEW_TUNING_MEMBERS(X)                                               \
  X(Method, Set, (), ())                                                               \
  X(PropPut, put_AddressV, (VARIANT address), (VT_VARIANT))                            \
  X(PropGet, get_AddressV, (VARIANT * address), (VT_VARIANT | VT_BYREF | zo::kRetval)) \
  X(PropPut, put_Enable, (VARIANT_BOOL on), (VT_BOOL))                                 \
  X(PropGet, get_Enable, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF | zo::kRetval))      \
  X(PropPut, put_Size, (BSTR size), (VT_BSTR))                                         \
  X(PropGet, get_Size, (BSTR * size), (VT_BSTR | VT_BYREF | zo::kRetval))              \
  X(PropPut, put_Value, (VARIANT value), (VT_VARIANT))                                 \
  X(PropGet, get_Value, (VARIANT * value), (VT_VARIANT | VT_BYREF | zo::kRetval))      \
  X(Method, AttachSetting, (IDispatch * setting), (VT_DISPATCH))                       \
  X(Method, GetSetting, (IDispatch * *setting), (VT_DISPATCH | VT_BYREF | zo::kRetval))

namespace calibview {

inline constexpr GUID LIBID_CalibView = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE747}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE748}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE749}");
inline constexpr IID IID_IService = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE742}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE74A}");
inline constexpr IID IID_IFontColor = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE743}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE74B}");
inline constexpr IID IID_IVersion = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE744}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE74C}");
inline constexpr IID IID_ITuning = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE745}");
inline constexpr CLSID CLSID_Tuning = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE74D}");
inline constexpr IID IID_ITunings = zc::MakeGuid("{8A53FFA0-36DB-4772-81FB-ED678D8DE746}");
inline constexpr CLSID CLSID_Tunings = zc::MakeGuid("{645D9063-5E0D-48F8-B390-08943C175A06}");

struct IService : public IDispatch {
  ZELT_CALIBVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct ITunings : public IDispatch {
  ZELT_CALIBVIEW_TUNINGS_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ITunings() = default;
};

struct ITuning : public IDispatch {
  ZELT_CALIBVIEW_TUNING_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~ITuning() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(ITunings*);
const zo::DispatchTable& DispatchTableOf(ITuning*);

}  // namespace calibview

ZC_DECLARE_INTERFACE(calibview::IService, IDispatch, calibview::IID_IService);
ZC_DECLARE_INTERFACE(calibview::ITunings, IDispatch, calibview::IID_ITunings);
ZC_DECLARE_INTERFACE(calibview::ITuning, IDispatch, calibview::IID_ITuning);
