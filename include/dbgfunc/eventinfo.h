// The debugger server's event data objects: one break or event point
// (IEventInfo), an AND, OR or sequence connection of event points
// (IEventConnectInfo) and a sequence clear (ISeqClearInfo).  Dual
// interfaces; members in interface order.  A pointer the server hands over
// in a 32-bit value (a connection, a sequence clear) is a handle-table token.
#pragma once

#include "com/base.h"
#include "oleaut/dispatch.h"
#include "oleaut/memberlist.h"

// The registration members a connection and a sequence clear share, in
// their order: registering with the event list and its state, the number
// the list gave and the id.
#define ZELT_DBGFUNC_REGISTRATION_MEMBERS(X)                     \
  X(Method, Register, (), ())                                    \
  X(Method, Unregister, (), ())                                  \
  X(PropGet, get_Registered, (LONG * value), (VT_I4 | VT_BYREF)) \
  X(PropPut, put_Registered, (LONG value), (VT_I4))              \
  X(PropGet, get_Number, (SHORT * value), (VT_I2 | VT_BYREF))    \
  X(PropGet, get_Id, (SHORT * value), (VT_I2 | VT_BYREF))

namespace zo {
class DispatchTable;
}

namespace pilothub {

struct IEventInfo : public IDispatch {
  virtual HRESULT SetDefault() = 0;
  virtual HRESULT get_EventId(SHORT* value) = 0;
  virtual HRESULT put_EventId(SHORT value) = 0;
  virtual HRESULT get_EventIndex(SHORT* value) = 0;
  virtual HRESULT put_EventIndex(SHORT value) = 0;
  virtual HRESULT get_AddressType(SHORT* value) = 0;
  virtual HRESULT put_AddressType(SHORT value) = 0;
  virtual HRESULT get_Symbol(BSTR* text) = 0;
  virtual HRESULT put_Symbol(BSTR text) = 0;
  virtual HRESULT get_Kind(LONG* value) = 0;
  virtual HRESULT put_Kind(LONG value) = 0;
  virtual HRESULT get_EventType(LONG* value) = 0;
  virtual HRESULT put_EventType(LONG value) = 0;
  virtual HRESULT get_SourceFile(BSTR* text) = 0;
  virtual HRESULT put_SourceFile(BSTR text) = 0;
  virtual HRESULT get_FunctionName(BSTR* text) = 0;
  virtual HRESULT put_FunctionName(BSTR text) = 0;
  virtual HRESULT get_AddressS(BSTR* text) = 0;
  virtual HRESULT put_AddressS(BSTR text) = 0;
  virtual HRESULT get_AddressE(BSTR* text) = 0;
  virtual HRESULT put_AddressE(BSTR text) = 0;
  virtual HRESULT get_LineS(LONG* value) = 0;
  virtual HRESULT put_LineS(LONG value) = 0;
  virtual HRESULT get_LineE(LONG* value) = 0;
  virtual HRESULT put_LineE(LONG value) = 0;
  virtual HRESULT get_AddressSValue(LONG* value) = 0;
  virtual HRESULT put_AddressSValue(LONG value) = 0;
  virtual HRESULT get_AddressEValue(LONG* value) = 0;
  virtual HRESULT put_AddressEValue(LONG value) = 0;
  virtual HRESULT get_AddressMask(BSTR* text) = 0;
  virtual HRESULT put_AddressMask(BSTR text) = 0;
  virtual HRESULT get_AddressMaskValue(LONG* value) = 0;
  virtual HRESULT put_AddressMaskValue(LONG value) = 0;
  virtual HRESULT get_AddressCondition(SHORT* value) = 0;
  virtual HRESULT put_AddressCondition(SHORT value) = 0;
  virtual HRESULT get_DataS(BSTR* text) = 0;
  virtual HRESULT put_DataS(BSTR text) = 0;
  virtual HRESULT get_DataE(BSTR* text) = 0;
  virtual HRESULT put_DataE(BSTR text) = 0;
  virtual HRESULT get_DataSValue(LONG* value) = 0;
  virtual HRESULT put_DataSValue(LONG value) = 0;
  virtual HRESULT get_DataEValue(LONG* value) = 0;
  virtual HRESULT put_DataEValue(LONG value) = 0;
  virtual HRESULT get_DataMask(BSTR* text) = 0;
  virtual HRESULT put_DataMask(BSTR text) = 0;
  virtual HRESULT get_DataMaskValue(LONG* value) = 0;
  virtual HRESULT put_DataMaskValue(LONG value) = 0;
  virtual HRESULT get_DataCondition(SHORT* value) = 0;
  virtual HRESULT put_DataCondition(SHORT value) = 0;
  virtual HRESULT get_External(BSTR* text) = 0;
  virtual HRESULT put_External(BSTR text) = 0;
  virtual HRESULT get_ExternalValue(LONG* value) = 0;
  virtual HRESULT put_ExternalValue(LONG value) = 0;
  virtual HRESULT get_ExternalMask(BSTR* text) = 0;
  virtual HRESULT put_ExternalMask(BSTR text) = 0;
  virtual HRESULT get_ExternalMaskValue(LONG* value) = 0;
  virtual HRESULT put_ExternalMaskValue(LONG value) = 0;
  virtual HRESULT get_PassCountText(BSTR* text) = 0;
  virtual HRESULT put_PassCountText(BSTR text) = 0;
  virtual HRESULT get_PassCount(LONG* value) = 0;
  virtual HRESULT put_PassCount(LONG value) = 0;
  virtual HRESULT get_Status(BSTR* text) = 0;
  virtual HRESULT put_Status(BSTR text) = 0;
  virtual HRESULT get_StatusValue(LONG* value) = 0;
  virtual HRESULT put_StatusValue(LONG value) = 0;
  virtual HRESULT get_DelayText(BSTR* text) = 0;
  virtual HRESULT put_DelayText(BSTR text) = 0;
  virtual HRESULT get_Delay(LONG* value) = 0;
  virtual HRESULT put_Delay(LONG value) = 0;
  virtual HRESULT get_Trigger(SHORT* value) = 0;
  virtual HRESULT put_Trigger(SHORT value) = 0;
  // The connection or sequence clear the event belongs to, as a token (0: none).
  virtual HRESULT get_Connection(LONG* token) = 0;
  virtual HRESULT put_Connection(IUnknown* owner) = 0;
  virtual HRESULT get_Enabled(LONG* value) = 0;
  virtual HRESULT put_Enabled(LONG value) = 0;
  virtual HRESULT Register() = 0;
  virtual HRESULT Unregister() = 0;
  virtual HRESULT ResolveAddress(LONG flag) = 0;
  virtual HRESULT ClearTrigger() = 0;
  virtual HRESULT CopyFrom(IUnknown* source) = 0;
  virtual HRESULT get_ConnectionKind(SHORT* value) = 0;
  virtual HRESULT Serialize(BSTR* text) = 0;
  virtual HRESULT Deserialize(BSTR text) = 0;
  virtual HRESULT get_Resolved(SHORT* value) = 0;
  virtual HRESULT put_Resolved(SHORT value) = 0;
  virtual HRESULT IsSameSetting(IUnknown* other, SHORT mode, LONG* result) = 0;
  virtual HRESULT get_Name(BSTR* text) = 0;
  virtual HRESULT put_Name(BSTR text) = 0;
  virtual HRESULT get_ImageIndex(LONG* image) = 0;
  virtual HRESULT SetStatusByCode(LONG code) = 0;
  virtual HRESULT get_Register(BSTR* name) = 0;
  virtual HRESULT put_Register(BSTR name) = 0;
  virtual HRESULT get_RegisterIndex(SHORT* value) = 0;
  virtual HRESULT put_RegisterIndex(SHORT value) = 0;
  virtual HRESULT get_DataType(SHORT* value) = 0;
  virtual HRESULT put_DataType(SHORT value) = 0;
  virtual HRESULT Reserved96(LONG a, LONG b) = 0;
  virtual HRESULT Reserved97(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;
  virtual HRESULT GetDisplayAddress(BSTR* text, LONG* value) = 0;
  virtual HRESULT get_Repeat(SHORT* value) = 0;
  virtual HRESULT put_Repeat(SHORT value) = 0;
  virtual HRESULT get_Active(LONG* value) = 0;
  virtual HRESULT put_Active(LONG value) = 0;
  virtual HRESULT ReleaseResource(LONG kind) = 0;

 protected:
  ~IEventInfo() = default;
};

struct IEventConnectInfo : public IDispatch {
  virtual HRESULT Clear() = 0;
  virtual HRESULT SetEventList(VARIANT events, SHORT trigger, SHORT id, LONG registered) = 0;
  virtual HRESULT SetEventListEx(VARIANT events, SHORT trigger, SHORT id, LONG registered) = 0;
  virtual HRESULT SetSequenceList(VARIANT events, SHORT trigger, SHORT id, BSTR name, LONG registered) = 0;
  virtual HRESULT AddEvent(IUnknown* event) = 0;
  virtual HRESULT MoveEvent(SHORT index, IUnknown* event) = 0;
  virtual HRESULT InsertEvent(SHORT index, IUnknown* event) = 0;
  virtual HRESULT RemoveEvent(IUnknown* event) = 0;
  virtual HRESULT get_EventCount(SHORT* count) = 0;
  ZELT_DBGFUNC_REGISTRATION_MEMBERS(ZO_LIST_DECLARE)
  virtual HRESULT get_ConnectType(LONG* value) = 0;
  // The member at a position, as stored: no reference is added.
  virtual HRESULT GetEvent(SHORT index, IUnknown** event) = 0;
  virtual HRESULT get_Trigger(SHORT* value) = 0;
  // The sequence clear, as a token (0: none).
  virtual HRESULT get_SeqClearInfo(LONG* token) = 0;
  virtual HRESULT put_SeqClearInfo(IUnknown* object) = 0;
  virtual HRESULT CopyFrom(IUnknown* source) = 0;
  virtual HRESULT AttachEvents(LONG token) = 0;
  virtual HRESULT get_Name(BSTR* text) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~IEventConnectInfo() = default;
};

// side non-zero: the clearing events; 0: the cleared connections.
struct ISeqClearInfo : public IDispatch {
  virtual HRESULT Clear() = 0;
  virtual HRESULT SetEventLists(VARIANT events, VARIANT connections, SHORT id, LONG registered) = 0;
  virtual HRESULT AddItem(LONG side, IUnknown* object) = 0;
  virtual HRESULT RemoveItem(LONG side, IUnknown* object) = 0;
  virtual HRESULT GetItemCount(LONG side, SHORT* count) = 0;
  ZELT_DBGFUNC_REGISTRATION_MEMBERS(ZO_LIST_DECLARE)
  // The entry at a position, as stored: no reference is added.
  virtual HRESULT GetItem(LONG side, SHORT index, IUnknown** object) = 0;
  virtual HRESULT CopyFrom(IUnknown* source) = 0;
  virtual HRESULT AttachEvents(LONG token) = 0;
  virtual HRESULT Reserved1(LONG a, LONG b) = 0;
  virtual HRESULT Reserved2(LONG a, LONG b, LONG c, LONG d, LONG e) = 0;

 protected:
  ~ISeqClearInfo() = default;
};

// The objects' dispatch tables (the debugger server's).
const zo::DispatchTable& DispatchTableOf(IEventInfo*);
const zo::DispatchTable& DispatchTableOf(IEventConnectInfo*);
const zo::DispatchTable& DispatchTableOf(ISeqClearInfo*);

inline constexpr IID IID_IEventInfo = zc::MakeGuid("{43463BC2-1481-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_EventInfo = zc::MakeGuid("{43463BC3-1481-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IEventConnectInfo = zc::MakeGuid("{81713EC0-154B-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_EventConnectInfo = zc::MakeGuid("{81713EC1-154B-11D4-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ISeqClearInfo = zc::MakeGuid("{81713EC2-154B-11D4-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_SeqClearInfo = zc::MakeGuid("{81713EC3-154B-11D4-8DA1-00A0C960D5B5}");

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::IEventInfo, IDispatch, pilothub::IID_IEventInfo);
ZC_DECLARE_INTERFACE(pilothub::IEventConnectInfo, IDispatch, pilothub::IID_IEventConnectInfo);
ZC_DECLARE_INTERFACE(pilothub::ISeqClearInfo, IDispatch, pilothub::IID_ISeqClearInfo);
