// StopView's objects as other components call them: the window service
// ("StopView.Service", IService), the event dialog service
// ("StopView.EventDialogService"), the event enable ("StopView.EventEnable")
// and the break map's script object ("BreakPoints.BreakMap", IBreakMap);
// members in interface order after IUnknown and IDispatch.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_STOPVIEW_SERVICE_MEMBERS(X)                                                                              \
  X(Method, OpenWindow, (), ())                                                                                       \
  X(Method, CloseWindow, (), ())                                                                                      \
  X(Method, OpenBreakReleaseDialog, (VARIANT * result), (VT_VARIANT | VT_BYREF))                                      \
  X(Method, EnableEntryByPilotAgent, (IDispatch * item, VARIANT_BOOL * enable), (VT_DISPATCH, VT_BOOL | VT_BYREF))    \
  X(Method, EntryByPilotAgent, (IDispatch * item), (VT_DISPATCH))                                                     \
  X(Method, OpenEntryDialog, (LONG handle), (VT_I4))                                                                  \
  X(Method, OpenAndOrSetDialog, (LONG handle, VARIANT * events, SHORT trigger, SHORT type),                           \
    (VT_I4, VT_VARIANT | VT_BYREF, VT_I2, VT_I2))                                                                     \
  X(Method, OpenSeqSetDialog, (LONG handle, VARIANT * events, VARIANT * clearEvents, SHORT trigger, SHORT openClear), \
    (VT_I4, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_I2, VT_I2))                                              \
  X(Method, OpenBreakWarningDialog, (SHORT type, VARIANT * events, VARIANT * result),                                 \
    (VT_I2, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF))                                                            \
  X(Method, OpenBreakMapWarningDialog, (), ())                                                                        \
  X(PropPut, put_BreakServerOptionA, (VARIANT_BOOL on), (VT_BOOL))                                                    \
  X(PropGet, get_BreakServerOptionA, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))                                       \
  X(PropPut, put_BreakServerOptionB, (VARIANT_BOOL on), (VT_BOOL))                                                    \
  X(PropGet, get_BreakServerOptionB, (VARIANT_BOOL * on), (VT_BOOL | VT_BYREF))

#define ZELT_STOPVIEW_EVENTDIALOG_MEMBERS(X)                                                                  \
  X(Method, OpenEntryDialog, (ULONG handle, SHORT breakMode), (VT_UI4, VT_I2))                                \
  X(Method, OpenAndOrSetDialog, (ULONG handle, VARIANT * events, SHORT trigger, SHORT type, SHORT breakMode), \
    (VT_UI4, VT_VARIANT | VT_BYREF, VT_I2, VT_I2, VT_I2))                                                     \
  X(Method, OpenSeqSetDialog,                                                                                 \
    (ULONG handle, VARIANT * events, VARIANT * clearEvents, SHORT trigger, SHORT openClear, SHORT breakMode), \
    (VT_UI4, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_I2, VT_I2, VT_I2))                              \
  X(Method, OpenTriggerSetDialog, (VARIANT * trigger), (VT_VARIANT | VT_BYREF))                               \
  X(Method, OpenEventDetailDialog, (ULONG handle, IUnknown * info, SHORT breakMode), (VT_UI4, VT_UNKNOWN, VT_I2))

#define ZELT_STOPVIEW_EVENTENABLE_MEMBERS(X) \
  X(Method, EventEnable, (VARIANT * events, VARIANT_BOOL enable), (VT_VARIANT | VT_BYREF, VT_BOOL))

#define ZELT_STOPVIEW_BREAKMAP_MEMBERS(X)                            \
  X(Method, Set, (LONG index, VARIANT address), (VT_I4, VT_VARIANT)) \
  X(Method, SaveData, (BSTR file), (VT_BSTR))                        \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                      \
  X(Method, Show, (), ())

namespace stopview {

inline constexpr GUID LIBID_StopView = zc::MakeGuid("{320C1DA0-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{320C1DA2-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{320C1DA4-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_Service = zc::MakeGuid("{320C1DA6-EAA3-11D3-AEE0-00003973830D}");
inline constexpr IID IID_IService = zc::MakeGuid("{320C1DA5-EAA3-11D3-AEE0-00003973830D}");
inline constexpr CLSID CLSID_EventDialogService = zc::MakeGuid("{67855893-080D-44F4-9434-BF0057AA57FC}");
inline constexpr IID IID_IEventDialogService = zc::MakeGuid("{9F7E11D9-A1AB-4E12-BD65-ECB102FDF26C}");
inline constexpr CLSID CLSID_EventEnable = zc::MakeGuid("{A5F6E42F-0C36-46CC-A602-9D3037EC3C58}");
inline constexpr IID IID_IEventEnable = zc::MakeGuid("{86C693DA-C490-4368-BD6D-D4D7B1404004}");
inline constexpr CLSID CLSID_BreakMap = zc::MakeGuid("{E7260B14-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IBreakMap = zc::MakeGuid("{E7260B13-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{320C1DA8-EAA3-11D3-AEE0-00003973830D}");

struct IService : public IDispatch {
  ZELT_STOPVIEW_SERVICE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IService() = default;
};

struct IEventDialogService : public IDispatch {
  ZELT_STOPVIEW_EVENTDIALOG_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEventDialogService() = default;
};

struct IEventEnable : public IDispatch {
  ZELT_STOPVIEW_EVENTENABLE_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEventEnable() = default;
};

struct IBreakMap : public IDispatch {
  ZELT_STOPVIEW_BREAKMAP_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IBreakMap() = default;
};

const zo::DispatchTable& DispatchTableOf(IService*);
const zo::DispatchTable& DispatchTableOf(IEventDialogService*);
const zo::DispatchTable& DispatchTableOf(IEventEnable*);
const zo::DispatchTable& DispatchTableOf(IBreakMap*);

}  // namespace stopview

ZC_DECLARE_INTERFACE(stopview::IService, IDispatch, stopview::IID_IService);
ZC_DECLARE_INTERFACE(stopview::IEventDialogService, IDispatch, stopview::IID_IEventDialogService);
ZC_DECLARE_INTERFACE(stopview::IEventEnable, IDispatch, stopview::IID_IEventEnable);
ZC_DECLARE_INTERFACE(stopview::IBreakMap, IDispatch, stopview::IID_IBreakMap);
