// The small questions the event command object asks about one item, the
// filtered lists, the break that stops the target at an address or sits on
// a source line, and the duplicate and name checks of the add and change
// operations.
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/safearray.h"
#include "win/handles.h"
#include "win/text.h"

namespace fxtrigger {

namespace {

// The event's owner (connection or sequence clear) as an object, or null.
IUnknown* OwnerOf(pilothub::IEventInfo* event) {
  // The event stores its owner as a token; 0, also used when the property cannot be read, means it
  // stands alone.
  const LONG token = Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0});
  return ObjectOfToken(token);
}

// Compares identities and not raw pointers, because one COM object can be reached through
// different interface pointers. Gives 0 when the object is not in the list.
template <class I>
ULONG TokenOfObject(const ItemList<I>& list, IUnknown* object) {
  IUnknown* wanted = Identity(object);
  if (!wanted) return 0;
  for (std::size_t i = 0; i < list.Size(); ++i)
    if (list.At(i) && Identity(list.At(i)) == wanted) return list.TokenAt(i);
  return 0;
}

}  // namespace

// --- checks used by the add and change operations ---

pilothub::IEventInfo* CEventFunctionCommon::FindBreakAtLineOf(const std::string& file, LONG line) {
  // Returns the first break in list order whose address is given as a source line (address type
  // 2). The file name must match exactly, including case. Event points on the same line are passed
  // over.
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (!event || Prop(event, &pilothub::IEventInfo::get_AddressType, SHORT{-1}) != 2) continue;
    if (Prop(event, &pilothub::IEventInfo::get_LineS, LONG{0}) != line) continue;
    if (TextOf(event, &pilothub::IEventInfo::get_SourceFile) != file) continue;
    const LONG type = TypeOf(event);
    if (type == kSoft || type == kHard || type == kRSoft) return event;
  }
  return nullptr;
}

// Decides whether an event may join the list. ignore is the item being changed, which must not
// count as its own duplicate. Breaks are compared by source line and then by address, event points
// by their whole setting; other types pass unchecked.
HRESULT CEventFunctionCommon::CheckDuplicateEvent(pilothub::IEventInfo* event, IUnknown* ignore) {
  const LONG type = TypeOf(event);
  const SHORT trigger = Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1});
  IUnknown* ignored = Identity(ignore);
  if (type == kSoft || type == kHard || type == kRSoft) {
    pilothub::IEventInfo* found = FindBreakAtLineOf(TextOf(event, &pilothub::IEventInfo::get_SourceFile),
                                                    Prop(event, &pilothub::IEventInfo::get_LineS, LONG{0}));
    // A break found on the line settles the matter: if it is the ignored one, the address
    // comparison below is skipped.
    if (found) return Identity(found) == ignored ? S_OK : kEventDuplicate;
    // Addresses are compared only with a target connected and for events of group 1.
    if (TargetNotConnected() || GroupOf(event) != 1) return S_OK;
    const LONG address = Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0});
    for (std::size_t i = 0; i < m_Events.Size(); ++i) {
      pilothub::IEventInfo* other = m_Events.At(i);
      if (!other || Identity(other) == ignored) continue;
      const LONG otherType = TypeOf(other);
      if (otherType != kSoft && otherType != kHard && otherType != kRSoft) continue;
      if (Prop(other, &pilothub::IEventInfo::get_AddressSValue, LONG{0}) == address) return kEventDuplicate;
    }
    return S_OK;
  }
  // Event points without a trigger or belonging to a connection or sequence clear are not
  // compared.
  if (type == kEvent && trigger != -1 && !OwnerOf(event)) {
    for (std::size_t i = 0; i < m_Events.Size(); ++i) {
      pilothub::IEventInfo* other = m_Events.At(i);
      if (!other || Identity(other) == ignored || !IsSet(other)) continue;
      // IsSameSetting answers 0 for the same setting and 2 for a conflict. Starting at 1 keeps an
      // answer that was never written from counting as either.
      LONG same = 1;
      if (FAILED(other->IsSameSetting(event, 0, &same))) continue;
      if (same == 0) return kEventDuplicate;
      if (same == 2) return kEventConflicting;
    }
  }
  return S_OK;
}

// Unnamed events may exist in any number, so an empty name is free. Case is ignored: "Start" is
// taken when another event is called "START".
BOOL CEventFunctionCommon::IsEventNameFree(const std::string& name, IUnknown* ignore) {
  if (name.empty()) return TRUE;
  IUnknown* ignored = Identity(ignore);
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    if (event && Identity(event) != ignored && zw::EqualNoCase(NameOf(event), name)) return FALSE;
  }
  return TRUE;
}

// --- one item ---

// 0 when the item is an event of that type, 1 for another type.
HRESULT CEventFunctionCommon::IsEventOfType(ULONG item, LONG type) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return kEventNoItem;
  // S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED is true for both
  // answers.
  return TypeOf(event) == type ? S_OK : S_FALSE;
}

HRESULT CEventFunctionCommon::IsRSoftBreak(ULONG item) { return IsEventOfType(item, kRSoft); }

HRESULT CEventFunctionCommon::IsEventPoint(ULONG item) { return IsEventOfType(item, kEvent); }

HRESULT CEventFunctionCommon::IsHardBreak(ULONG item) { return IsEventOfType(item, kHard); }

HRESULT CEventFunctionCommon::IsSoftBreak(ULONG item) { return IsEventOfType(item, kSoft); }

// The kind found by ClassifyItem tells which list to look in. A kind outside the three branches
// counts as not set, and only an unknown item is an error.
HRESULT CEventFunctionCommon::IsItemSet(ULONG item) {
  LONG kind = -1;
  IUnknown* object = ClassifyItem(item, &kind);
  if (!object) return kEventNoItem;
  bool set = false;
  if (kind == kItemAnd || kind == kItemOr || kind == kItemSequence)
    set = IsSet(FindConnection(item));
  else if (kind == kItemSeqClear)
    set = IsSet(FindSeqClear(item));
  else if (kind >= 0 && kind <= kItemUngroupedEvent)
    set = IsSet(FindEvent(item));
  return set ? S_OK : S_FALSE;
}

HRESULT CEventFunctionCommon::GetEventAddressCondition(ULONG item, SHORT* condition) {
  pilothub::IEventInfo* event = FindEvent(item);
  // The output pointer is optional; an unknown item stores the default as well as returning the
  // error.
  if (condition) *condition = event ? Prop(event, &pilothub::IEventInfo::get_AddressCondition, SHORT{0}) : SHORT{0};
  return event ? S_OK : kEventNoItem;
}

HRESULT CEventFunctionCommon::GetEventAddressRange(ULONG item, LONG* start, LONG* end) {
  pilothub::IEventInfo* event = FindEvent(item);
  // -1 stands for "no address", both for an unknown item and for a property that cannot be read.
  if (start) *start = event ? Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{-1}) : -1;
  if (end) *end = event ? Prop(event, &pilothub::IEventInfo::get_AddressEValue, LONG{-1}) : -1;
  return event ? S_OK : kEventNoItem;
}

HRESULT CEventFunctionCommon::GetEventAddressType(ULONG item, SHORT* type) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (type) *type = event ? Prop(event, &pilothub::IEventInfo::get_AddressType, SHORT{-1}) : SHORT{-1};
  return event ? S_OK : kEventNoItem;
}

// Answers for events and connections alike. For an unknown item the output becomes -1; for a
// sequence clear, which has no trigger here, the call fails and leaves the output as it was.
HRESULT CEventFunctionCommon::GetEventTrigger(ULONG item, SHORT* trigger) {
  LONG kind = -1;
  IUnknown* object = ClassifyItem(item, &kind);
  if (!object) {
    if (trigger) *trigger = -1;
    return kEventNoItem;
  }
  SHORT value = -1;
  if (kind == kItemEvent || kind == kItemUngroupedEvent)
    value = Prop(FindEvent(item), &pilothub::IEventInfo::get_Trigger, SHORT{-1});
  else if (kind == kItemAnd || kind == kItemOr || kind == kItemSequence)
    value = Prop(FindConnection(item), &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1});
  else
    return kFailed;
  if (trigger) *trigger = value;
  return S_OK;
}

HRESULT CEventFunctionCommon::GetEventSourceLines(ULONG item, LONG* lineS, LONG* lineE) {
  // Cleared before the checks, so each failure below leaves zeros and no stale lines.
  if (lineS) *lineS = 0;
  if (lineE) *lineE = 0;
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return kEventNoItem;
  // Only an event placed by source line (address type 2) has lines to report.
  if (Prop(event, &pilothub::IEventInfo::get_AddressType, SHORT{-1}) != 2) return E_INVALIDARG;
  if (lineS) *lineS = Prop(event, &pilothub::IEventInfo::get_LineS, LONG{0});
  if (lineE) *lineE = Prop(event, &pilothub::IEventInfo::get_LineE, LONG{0});
  return S_OK;
}

HRESULT CEventFunctionCommon::GetEventSourceFile(ULONG item, BSTR* file) {
  if (!file) return E_POINTER;
  *file = nullptr;
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return kEventNoItem;
  return event->get_SourceFile(file);
}

// Finds the list item of the connection or sequence clear an event belongs to. E_INVALIDARG means
// the event exists but stands alone.
HRESULT CEventFunctionCommon::GetEventOwner(ULONG item, ULONG* owner) {
  if (owner) *owner = 0;
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event) return kEventNoItem;
  IUnknown* object = OwnerOf(event);
  if (!object) return E_INVALIDARG;
  ULONG token = TokenOfObject(m_Connections, object);
  if (!token) token = TokenOfObject(m_SeqClears, object);
  // An owner found in neither list is still reported, by the token the event itself stores.
  if (!token) token = static_cast<ULONG>(Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0}));
  if (owner) *owner = token;
  return S_OK;
}

// S_OK means the event lies outside every break-map area. S_FALSE covers both an event inside one
// and the cases where the map does not apply: no target, no areas, an item that is not an event,
// an ungrouped event or a type that is not mapped.
HRESULT CEventFunctionCommon::IsOutsideBreakMap(ULONG item) {
  if (TargetNotConnected() || m_MapAreaCount == 0) return S_FALSE;
  if (!ClassifyItem(item, nullptr)) return kEventNoItem;
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event || IsUngroupedEvent(item) == S_OK || !IsMappedKind(TypeOf(event))) return S_FALSE;
  const ULONG a = static_cast<ULONG>(Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0}));
  for (std::size_t i = 0; i < m_MapAreas.size() && static_cast<LONG>(i) < m_MapAreaCount; ++i) {
    const ULONG base = m_MapAreas[i];
    // The end is computed in 64 bits: base 0xFFFFF000 with size 0x2000 ends at 0x100000FFF, which
    // in 32 bits would wrap to 0xFFF and shut out the addresses in the area. An area still at
    // 0xFFFFFFFF holds no address below that one.
    if (base <= a && static_cast<std::uint64_t>(a) <= static_cast<std::uint64_t>(base) + m_MapAreaSize - 1)
      return S_FALSE;
  }
  return S_OK;
}

// --- lookups by address and line ---

HRESULT CEventFunctionCommon::FindBreakAtAddress(LONG address, ULONG* found) {
  // Walks the list in order and gives the first set item that would stop the target at the
  // address. Breaks need an equal address; event points are judged by their address condition and
  // mask. 0 with kFailed means nothing was found.
  if (found) *found = 0;
  if (m_Events.Size() == 0) return kFailed;
  const ULONG top = 0xFFFFFFFF;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    const ULONG item = m_Events.TokenAt(i);
    if (!event || IsItemSet(item) != S_OK) continue;
    const LONG type = TypeOf(event);
    const LONG s = Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0});
    bool match = false;
    if (type == kSoft || type == kHard || type == kRSoft) {
      match = SameAddress(s, address);
    } else if (type == kEvent) {
      // An event point stops the target by itself only with trigger 0 and no owner, so members of
      // connections are left out.
      if (Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1}) != 0 || OwnerOf(event)) continue;
      const LONG e = Prop(event, &pilothub::IEventInfo::get_AddressEValue, LONG{0});
      const LONG m = Prop(event, &pilothub::IEventInfo::get_AddressMaskValue, LONG{0});
      // The test of a condition on (address, start, end).
      auto holds = [&](SHORT condition, LONG a, LONG from, LONG to) -> bool {
        // The even cases from 6 on negate the odd ones before them. Case 9 is the range without
        // its start: for a range from 0x100, the address 0x100 fails case 9 and passes case 10.
        switch (condition) {
          case 1:
            return SameAddress(from, a);
          case 2:
            return !SameAddress(from, a);
          case 3:
            return AddressInRange(a, from, static_cast<LONG>(top), TRUE);
          case 4:
            return AddressInRange(a, 0, from, TRUE);
          case 5:
            return AddressInRange(a, from, to, TRUE);
          case 6:
            return !AddressInRange(a, from, to, TRUE);
          case 7:
            return AddressInRange(a, from, to, FALSE);
          case 8:
            return !AddressInRange(a, from, to, FALSE);
          case 9:
            return AddressInRange(a, from, to, TRUE) && !SameAddress(a, from);
          case 10:
            return !(AddressInRange(a, from, to, TRUE) && !SameAddress(a, from));
          default:
            return false;
        }
      };
      const SHORT condition = Prop(event, &pilothub::IEventInfo::get_AddressCondition, SHORT{0});
      match = holds(condition, address, s, e);
      // The mask gets a second chance only after the plain test failed. Bits set in it are cleared
      // on both sides: with start 0x1200, mask 0xFF and condition 1, address 0x1234 becomes 0x1200
      // and matches, while 0x1334 becomes 0x1300 and does not.
      if (!match && m != 0 && condition >= 1 && condition <= 10) {
        if (condition == 2) {
          match = (address & ~m) != (s & ~m);
        } else {
          match = holds(condition, address & ~m, s & ~m, e & ~m);
        }
      }
    }
    if (match) {
      if (found) *found = item;
      return S_OK;
    }
  }
  return kFailed;
}

HRESULT CEventFunctionCommon::FindBreakAtLine(BSTR file, LONG line, ULONG* found) {
  if (found) *found = 0;
  if (m_Events.Size() == 0) return kFailed;
  pilothub::IEventInfo* event = FindBreakAtLineOf(zo::AnsiFromBstr(file), line);
  if (!event) return kFailed;
  // The search returns the object, so its position is looked up again to get the token callers
  // use.
  if (found) *found = m_Events.TokenAt(static_cast<std::size_t>(m_Events.FindObject(event)));
  return S_OK;
}

// --- lists ---

HRESULT CEventFunctionCommon::GetBreakItems(VARIANT list) {
  // Lists what can stop the target: first connections with trigger 0, then events. When there are
  // none the array stays null and the result is S_FALSE.
  if (!CanReceiveList(list)) return E_INVALIDARG;
  *list.pparray = nullptr;
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) {
    const ULONG item = m_Connections.TokenAt(i);
    SHORT trigger = -1;
    // Starts at -1 because GetEventTrigger does not write its output on every path.
    if (m_Connections.At(i) && SUCCEEDED(GetEventTrigger(item, &trigger)) && trigger == 0) items.push_back(item);
  }
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    // Events with connection kind 1 are left out.
    if (!event || Prop(event, &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}) == 1) continue;
    const LONG kind = Prop(event, &pilothub::IEventInfo::get_Kind, LONG{-1});
    // Kinds other than -1 and kEvent are listed whatever their trigger; the rest need trigger 0.
    if ((kind != -1 && kind != kEvent) || Prop(event, &pilothub::IEventInfo::get_Trigger, SHORT{-1}) == 0)
      items.push_back(m_Events.TokenAt(i));
  }
  if (items.empty()) return S_FALSE;
  return GiveList(items, list);
}

HRESULT CEventFunctionCommon::HasBreakKindEvent(VARIANT list) {
  if (list.vt != (VT_ARRAY | VT_UI4)) return E_INVALIDARG;
  // Items are judged in order and the first decisive one ends the search: a break followed by an
  // unknown item gives S_OK, the reverse order kEventNoItem.
  for (ULONG item : ItemsOf(list.parray)) {
    pilothub::IEventInfo* event = FindEvent(item);
    if (!event) return kEventNoItem;
    const LONG kind = Prop(event, &pilothub::IEventInfo::get_Kind, LONG{-1});
    if (kind != -1 && kind != kEvent) return S_OK;
  }
  return S_FALSE;
}

HRESULT CEventFunctionCommon::GetFreeEventPoints(VARIANT list) {
  if (list.vt != kItemListType || !list.pparray) return E_INVALIDARG;
  *list.pparray = nullptr;
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_Events.Size(); ++i) {
    pilothub::IEventInfo* event = m_Events.At(i);
    // Free means an event point that no connection or sequence clear owns.
    if (event && TypeOf(event) == kEvent && !OwnerOf(event)) items.push_back(m_Events.TokenAt(i));
  }
  // Having none is a failure here, unlike in GetBreakItems, which answers S_FALSE.
  if (items.empty()) return kFailed;
  return GiveList(items, list);
}

HRESULT CEventFunctionCommon::GetSequenceInfo(ULONG item, VARIANT events, VARIANT clearing, BSTR* name) {
  // Both lists must be able to receive an array, even for a sequence without a sequence clear;
  // name may be null. On success the caller owns the name and must free it.
  if (events.vt != kItemListType || clearing.vt != kItemListType || !events.pparray || !clearing.pparray)
    return E_INVALIDARG;
  *events.pparray = nullptr;
  *clearing.pparray = nullptr;
  LONG kind = -1;
  if (!ClassifyItem(item, &kind) || kind != kItemSequence) return kEventNoItem;
  pilothub::IEventConnectInfo* sequence = FindConnection(item);
  if (name) {
    CComBSTR text(NameOf(sequence));
    *name = text.Detach();
  }
  std::vector<ULONG> members;
  const SHORT count = Prop(sequence, &pilothub::IEventConnectInfo::get_EventCount, SHORT{0});
  for (SHORT i = 0; i < count; ++i) {
    IUnknown* member = nullptr;
    sequence->GetEvent(i, &member);
    // Members keep the order of the sequence; one that is not in m_Events appears as 0.
    members.push_back(TokenOfObject(m_Events, member));
  }
  HRESULT hr = GiveList(members, events);
  if (FAILED(hr)) return hr;
  const LONG clearToken = Prop(sequence, &pilothub::IEventConnectInfo::get_SeqClearInfo, LONG{0});
  auto* object = ObjectOfToken(clearToken);
  zc::ComPtr<pilothub::ISeqClearInfo> seqClear;
  // Without a sequence clear the second list stays null, and the result is that of handing over
  // the first.
  if (object && SUCCEEDED(object->QueryInterface(pilothub::IID_ISeqClearInfo, reinterpret_cast<void**>(&seqClear))) &&
      seqClear) {
    std::vector<ULONG> clearers;
    for (IUnknown* clearer : SeqClearEntries(seqClear.Get(), 1)) clearers.push_back(TokenOfObject(m_Events, clearer));
    hr = GiveList(clearers, clearing);
  }
  return hr;
}

}  // namespace fxtrigger
