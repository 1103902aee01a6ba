// The event window's automation objects: the event collection
// ("TriggerView.Events", IEvents, slots 7 to 27) and the event item
// (IEvent, slots 7 to 42), members in interface order after IUnknown and
// IDispatch.  The collection's `Delete` is the member other callers know
// as `Remove`.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

// X(kind, name, parameters, dispatch types)
#define ZELT_TRIGGERVIEW_EVENTS_MEMBERS(X)                                                                      \
  X(Method, Show, (), ())                                                                                       \
  X(Method, Add, (IDispatch * *event), (VT_DISPATCH | VT_BYREF))                                                \
  X(PropGet, get_Item, (VARIANT index, IDispatch * *event), (VT_VARIANT, VT_DISPATCH | VT_BYREF))               \
  X(Method, AddSequence, (VARIANT events, BSTR trigger, VARIANT name, IDispatch * *event),                      \
    (VT_VARIANT, VT_BSTR, VT_VARIANT, VT_DISPATCH | VT_BYREF))                                                  \
  X(Method, EnableAll, (), ())                                                                                  \
  X(Method, DisableAll, (), ())                                                                                 \
  X(Method, DeleteAll, (), ())                                                                                  \
  X(Method, Delete, (VARIANT event), (VT_VARIANT))                                                              \
  X(Method, SaveData, (BSTR file), (VT_BSTR))                                                                   \
  X(Method, ConnectEvent, (VARIANT events, BSTR trigger, VARIANT condition), (VT_VARIANT, VT_BSTR, VT_VARIANT)) \
  X(Method, SequenceClearEvent, (VARIANT clearing, VARIANT sequence), (VT_VARIANT, VT_VARIANT))                 \
  X(PropGet, get_Count, (LONG * count), (VT_I4 | VT_BYREF))                                                     \
  X(Method, SaveScript, (BSTR file), (VT_BSTR))                                                                 \
  X(PropPut, put_TriggerOutTime, (LONG time), (VT_I4))                                                          \
  X(PropGet, get_TriggerOutTime, (LONG * time), (VT_I4 | VT_BYREF))                                             \
  X(PropPut, put_TriggerOutEnable, (VARIANT_BOOL enable), (VT_BOOL))                                            \
  X(PropGet, get_TriggerOutEnable, (VARIANT_BOOL * enable), (VT_BOOL | VT_BYREF))                               \
  X(PropPut, put_TriggerOutSeconds, (double seconds), (VT_R8))                                                  \
  X(PropGet, get_TriggerOutSeconds, (double* seconds), (VT_R8 | VT_BYREF))                                      \
  X(PropPut, put_TriggerOutLevel, (SHORT level), (VT_I2))                                                       \
  X(PropGet, get_TriggerOutLevel, (SHORT * level), (VT_I2 | VT_BYREF))

// Makes one VARIANT property from two entries, the put first and the get straight after it, so
// every use takes two neighbouring slots. The getter's type carries VT_BYREF because its argument
// is the address of the caller's result. Swapping the two entries would exchange their slots for
// clients already built against the interface.
#define ZELT_TRIGGERVIEW_EVENT_VALUE(X, name)           \
  X(PropPut, put_##name, (VARIANT value), (VT_VARIANT)) \
  X(PropGet, get_##name, (VARIANT * value), (VT_VARIANT | VT_BYREF))
// The same put and get pair for a text property. By COM convention the setter's string still
// belongs to the caller, while the string handed out by the getter is the caller's to release with
// SysFreeString.
#define ZELT_TRIGGERVIEW_EVENT_TEXT(X, name)     \
  X(PropPut, put_##name, (BSTR text), (VT_BSTR)) \
  X(PropGet, get_##name, (BSTR * text), (VT_BSTR | VT_BYREF))

// The order here fixes the vtable layout, because the list is expanded in sequence after the seven
// inherited slots 0 to 6. Enable takes 7 and 8, PassCount 9 and 10, so put_AddressS is 11 and
// get_AddressS 12. TargetSet and Number have one entry each, at 35 and 38, and DataType ends the
// list at 42. Inserting or moving an entry shifts all that follow it, and the dispatch table in
// addin.cpp is built from this same list.
#define ZELT_TRIGGERVIEW_EVENT_MEMBERS(X)                               \
  X(PropPut, put_Enable, (VARIANT_BOOL enable), (VT_BOOL))              \
  X(PropGet, get_Enable, (VARIANT_BOOL * enable), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_PassCount, (LONG count), (VT_I4))                      \
  X(PropGet, get_PassCount, (LONG * count), (VT_I4 | VT_BYREF))         \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, AddressS)                             \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, AddressE)                             \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, AddressMask)                          \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, AddressCondition)                      \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, DataS)                                \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, DataE)                                \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, DataMask)                             \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, DataCondition)                         \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, External)                             \
  ZELT_TRIGGERVIEW_EVENT_VALUE(X, ExternalMask)                         \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, Status)                                \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, Trigger)                               \
  X(Method, TargetSet, (), ())                                          \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, Name)                                  \
  X(PropGet, get_Number, (BSTR * number), (VT_BSTR | VT_BYREF))         \
  ZELT_TRIGGERVIEW_EVENT_TEXT(X, Register)                              \
  X(PropPut, put_DataType, (SHORT type), (VT_I2))                       \
  X(PropGet, get_DataType, (SHORT * type), (VT_I2 | VT_BYREF))

namespace triggerview {

// Callers find the interfaces and classes by these values, so they must stay as they are while the
// member lists keep their layout. The interface and class ids of a pair differ by one in the first
// group, 1F against 20 here, and are easily confused.
inline constexpr IID IID_IEvents = zc::MakeGuid("{E7260B1F-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Events = zc::MakeGuid("{E7260B20-839E-11D4-AE67-00A0C960FD47}");
inline constexpr IID IID_IEvent = zc::MakeGuid("{E7260B1D-839E-11D4-AE67-00A0C960FD47}");
inline constexpr CLSID CLSID_Event = zc::MakeGuid("{E7260B1E-839E-11D4-AE67-00A0C960FD47}");
// The part after the dot has to equal the name under which ConnectShell offers the collection,
// "Events".
inline constexpr const char* kEventsObjectName = "TriggerView.Events";

// The collection's interface. It declares its members from the list that also feeds its dispatch
// table, so signatures and dispatch types are changed in one place.
struct IEvents : public IDispatch {
  ZELT_TRIGGERVIEW_EVENTS_MEMBERS(ZO_LIST_DECLARE)

 protected:
  // Protected, so code holding an interface pointer can't delete through it and has to call
  // Release. It is not virtual, because a virtual destructor would add vtable entries and break
  // the slot numbering.
  ~IEvents() = default;
};

// One event's interface. Addresses, data and external values travel as VARIANT, while conditions,
// status, trigger, name and register are text. Number has a getter alone, so clients can't assign
// it.
struct IEvent : public IDispatch {
  ZELT_TRIGGERVIEW_EVENT_MEMBERS(ZO_LIST_DECLARE)

 protected:
  ~IEvent() = default;
};

}  // namespace triggerview

// Ties the interface to its base and its id for code that looks ids up by type. It stands outside
// the namespace, hence the qualified names.
ZC_DECLARE_INTERFACE(triggerview::IEvents, IDispatch, triggerview::IID_IEvents);
ZC_DECLARE_INTERFACE(triggerview::IEvent, IDispatch, triggerview::IID_IEvent);
