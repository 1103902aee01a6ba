// Reading the event data objects' properties with a fallback, and the
// small text and list helpers that the event operations share.
#pragma once

#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "win/handles.h"

namespace fxtrigger {

// The value of a getter, or the fallback when it fails.
template <class I, class T>
T Prop(I* object, HRESULT (I::*getter)(T*), T fallback) {
  T value = fallback;
  if (!object || FAILED((object->*getter)(&value))) return fallback;
  return value;
}

template <class T, class Getter>
T Read(Getter getter, T fallback) {
  T value = fallback;
  if (FAILED(getter(&value))) return fallback;
  return value;
}

// The object a token of the handle table stands for; null for 0 or a
// token it does not hold.
inline IUnknown* ObjectOfToken(ULONG token) { return static_cast<IUnknown*>(zw::PointerFromToken(token)); }

// The entries of one side of a sequence clear (1: its clearing events,
// 0: the sequences it clears) in order; one it does not give is null.
inline std::vector<IUnknown*> SeqClearEntries(pilothub::ISeqClearInfo* seqClear, LONG side) {
  std::vector<IUnknown*> entries;
  SHORT count = 0;
  seqClear->GetItemCount(side, &count);
  for (SHORT i = 0; i < count; ++i) {
    IUnknown* entry = nullptr;
    if (FAILED(seqClear->GetItem(side, i, &entry))) entry = nullptr;
    entries.push_back(entry);
  }
  return entries;
}

// The group an event was resolved in: -1 not grouped, 1 grouped.
inline SHORT GroupOf(pilothub::IEventInfo* event) { return Prop(event, &pilothub::IEventInfo::get_Resolved, SHORT{0}); }
inline LONG TypeOf(pilothub::IEventInfo* event) { return Prop(event, &pilothub::IEventInfo::get_EventType, LONG{-1}); }
inline bool IsSet(pilothub::IEventInfo* event) { return Prop(event, &pilothub::IEventInfo::get_Enabled, LONG{0}) != 0; }
inline bool IsSet(pilothub::IEventConnectInfo* connection) {
  return Prop(connection, &pilothub::IEventConnectInfo::get_Registered, LONG{0}) != 0;
}
inline bool IsSet(pilothub::ISeqClearInfo* seqClear) {
  return Prop(seqClear, &pilothub::ISeqClearInfo::get_Registered, LONG{0}) != 0;
}

template <class I>
std::string TextOf(I* object, HRESULT (I::*getter)(BSTR*)) {
  CComBSTR text;
  if (!object || FAILED((object->*getter)(&text.m_str))) return {};
  return text.ToAnsi();
}
inline std::string NameOf(pilothub::IEventInfo* event) { return TextOf(event, &pilothub::IEventInfo::get_Name); }
inline std::string NameOf(pilothub::IEventConnectInfo* connection) {
  return TextOf(connection, &pilothub::IEventConnectInfo::get_Name);
}

inline bool ListHasKind(const std::vector<BYTE>& kinds, LONG kind) {
  return std::find(kinds.begin(), kinds.end(), static_cast<BYTE>(kind)) != kinds.end();
}

// The list queries write their array through a VT_BYREF | VT_ARRAY
// VARIANT; a VARIANT of another form has nowhere to receive it.
inline bool CanReceiveList(const VARIANT& list) {
  return (list.vt & VT_BYREF) && (list.vt & VT_ARRAY) && list.pparray != nullptr;
}
inline bool AsksForList(const VARIANT& list) { return (list.vt & (VT_ARRAY | VT_BYREF)) != 0; }

// The object's identity, to compare two pointers to one object.
inline IUnknown* Identity(IUnknown* object) {
  if (!object) return nullptr;
  zc::ComPtr<IUnknown> identity;
  if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return object;
  return identity.Get();
}

}  // namespace fxtrigger
