// The event window's script objects: the event item ("TriggerView.Event",
// IEvent, slots 7 to 44; 43 and 44 follow the specified members) and the
// event collection ("TriggerView.Events", IEvents, slots 7 to 27).
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

namespace zo {
class DispatchTable;
}

// X(kind, name, parameters, dispatch types)
#define ZELT_TRIGGERVIEW_EVENT_MEMBERS(X)                                    \
  X(PropPut, put_Enable, (VARIANT_BOOL enable), (VT_BOOL))                   \
  X(PropGet, get_Enable, (VARIANT_BOOL * enable), (VT_BOOL | VT_BYREF))      \
  X(PropPut, put_PassCount, (LONG count), (VT_I4))                           \
  X(PropGet, get_PassCount, (LONG * count), (VT_I4 | VT_BYREF))              \
  X(PropPut, put_AddressS, (VARIANT value), (VT_VARIANT))                    \
  X(PropGet, get_AddressS, (VARIANT * value), (VT_VARIANT | VT_BYREF))       \
  X(PropPut, put_AddressE, (VARIANT value), (VT_VARIANT))                    \
  X(PropGet, get_AddressE, (VARIANT * value), (VT_VARIANT | VT_BYREF))       \
  X(PropPut, put_AddressMask, (VARIANT value), (VT_VARIANT))                 \
  X(PropGet, get_AddressMask, (VARIANT * value), (VT_VARIANT | VT_BYREF))    \
  X(PropPut, put_AddressCondition, (BSTR condition), (VT_BSTR))              \
  X(PropGet, get_AddressCondition, (BSTR * condition), (VT_BSTR | VT_BYREF)) \
  X(PropPut, put_DataS, (VARIANT value), (VT_VARIANT))                       \
  X(PropGet, get_DataS, (VARIANT * value), (VT_VARIANT | VT_BYREF))          \
  X(PropPut, put_DataE, (VARIANT value), (VT_VARIANT))                       \
  X(PropGet, get_DataE, (VARIANT * value), (VT_VARIANT | VT_BYREF))          \
  X(PropPut, put_DataMask, (VARIANT value), (VT_VARIANT))                    \
  X(PropGet, get_DataMask, (VARIANT * value), (VT_VARIANT | VT_BYREF))       \
  X(PropPut, put_DataCondition, (BSTR condition), (VT_BSTR))                 \
  X(PropGet, get_DataCondition, (BSTR * condition), (VT_BSTR | VT_BYREF))    \
  X(PropPut, put_External, (VARIANT value), (VT_VARIANT))                    \
  X(PropGet, get_External, (VARIANT * value), (VT_VARIANT | VT_BYREF))       \
  X(PropPut, put_ExternalMask, (VARIANT value), (VT_VARIANT))                \
  X(PropGet, get_ExternalMask, (VARIANT * value), (VT_VARIANT | VT_BYREF))   \
  X(PropPut, put_Status, (BSTR status), (VT_BSTR))                           \
  X(PropGet, get_Status, (BSTR * status), (VT_BSTR | VT_BYREF))              \
  X(PropPut, put_Trigger, (BSTR trigger), (VT_BSTR))                         \
  X(PropGet, get_Trigger, (BSTR * trigger), (VT_BSTR | VT_BYREF))            \
  X(Method, TargetSet, (), ())                                               \
  X(PropPut, put_Name, (BSTR name), (VT_BSTR))                               \
  X(PropGet, get_Name, (BSTR * name), (VT_BSTR | VT_BYREF))                  \
  X(PropGet, get_Number, (BSTR * number), (VT_BSTR | VT_BYREF))              \
  X(PropPut, put_Register, (BSTR name), (VT_BSTR))                           \
  X(PropGet, get_Register, (BSTR * name), (VT_BSTR | VT_BYREF))              \
  X(PropPut, put_DataType, (SHORT type), (VT_I2))                            \
  X(PropGet, get_DataType, (SHORT * type), (VT_I2 | VT_BYREF))               \
  X(PropPut, put_Repeat, (VARIANT_BOOL repeat), (VT_BOOL))                   \
  X(PropGet, get_Repeat, (VARIANT_BOOL * repeat), (VT_BOOL | VT_BYREF))

#define ZELT_TRIGGERVIEW_EVENTS_MEMBERS(X)                                                        \
  X(Method, Show, (), ())                                                                         \
  X(Method, Add, (IDispatch * *event), (VT_DISPATCH | VT_BYREF | zo::kRetval))                    \
  X(PropGet, get_Item, (VARIANT index, IDispatch * *event), (VT_VARIANT, VT_DISPATCH | VT_BYREF)) \
  X(Method, AddSequence, (VARIANT events, BSTR trigger, VARIANT name, IDispatch * *event),        \
    (VT_VARIANT, VT_BSTR, VT_VARIANT | zo::kOptional, VT_DISPATCH | VT_BYREF | zo::kRetval))      \
  X(Method, EnableAll, (), ())                                                                    \
  X(Method, DisableAll, (), ())                                                                   \
  X(Method, DeleteAll, (), ())                                                                    \
  X(Method, Delete, (VARIANT event), (VT_VARIANT))                                                \
  X(Method, SaveData, (BSTR file), (VT_BSTR))                                                     \
  X(Method, ConnectEvent, (VARIANT events, BSTR trigger, VARIANT condition),                      \
    (VT_VARIANT, VT_BSTR, VT_VARIANT | zo::kOptional))                                            \
  X(Method, SequenceClearEvent, (VARIANT clearing, VARIANT sequences), (VT_VARIANT, VT_VARIANT))  \
  X(PropGet, get_Count, (LONG * count), (VT_I4 | VT_BYREF))                                       \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                                   \
  X(PropPut, put_TriggerOutTime, (LONG time), (VT_I4))                                            \
  X(PropGet, get_TriggerOutTime, (LONG * time), (VT_I4 | VT_BYREF))                               \
  X(PropPut, put_TriggerOutEnable, (VARIANT_BOOL enable), (VT_BOOL))                              \
  X(PropGet, get_TriggerOutEnable, (VARIANT_BOOL * enable), (VT_BOOL | VT_BYREF))                 \
  X(PropPut, put_TriggerOutSeconds, (double seconds), (VT_R8))                                    \
  X(PropGet, get_TriggerOutSeconds, (double* seconds), (VT_R8 | VT_BYREF))                        \
  X(PropPut, put_TriggerOutLevel, (SHORT level), (VT_I2))                                         \
  X(PropGet, get_TriggerOutLevel, (SHORT * level), (VT_I2 | VT_BYREF))

namespace triggerview {

inline constexpr IID IID_IEvent = zc::MakeGuid("{E7260B1D-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Event = zc::MakeGuid("{E7260B1E-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IEvents = zc::MakeGuid("{E7260B1F-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Events = zc::MakeGuid("{E7260B20-839E-11D4-AE67-00A0C960FD47}");
inline constexpr const char* kEventsObjectName = "TriggerView.Events";

struct IEvent : public IDispatch {
  ZELT_TRIGGERVIEW_EVENT_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvent() = default;
};

struct IEvents : public IDispatch {
  ZELT_TRIGGERVIEW_EVENTS_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvents() = default;
};

const zo::DispatchTable& DispatchTableOf(IEvent*);
const zo::DispatchTable& DispatchTableOf(IEvents*);

}  // namespace triggerview

ZC_DECLARE_INTERFACE(triggerview::IEvent, IDispatch, triggerview::IID_IEvent);
ZC_DECLARE_INTERFACE(triggerview::IEvents, IDispatch, triggerview::IID_IEvents);
