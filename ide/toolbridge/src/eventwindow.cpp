// The event window's collection and the trigger-action object as
// ToolBridge uses them, and the repeat flag of a debugger event.

#include <cstdio>
#include <cstdlib>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "events.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "standin/triggeraction.h"
#include "triggerview/events.h"
#include "win/handles.h"
#include "wrappers.h"
#include "win/text.h"

namespace toolbridge {

namespace {

// A value property: its text, else "0x%08X" of its number.
bool ValueText(VARIANT& v, std::string& out) {
  // The variant is used up here: both exits clear it, so a caller must not clear it again. An
  // empty variant gives an empty text and still succeeds, while a number such as 4096 comes out as
  // 0x00001000.
  if (v.vt == VT_BSTR) {
    out = zo::AnsiFromBstr(v.bstrVal);
  } else if (v.vt == VT_EMPTY) {
    out.clear();
  } else {
    std::uint32_t n = 0;
    if (VariantToNumber(v, n) != 0) {
      VariantClear(&v);
      return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", n);
    out = text;
  }
  VariantClear(&v);
  return true;
}

using triggerview::IEvent;

// Takes the getter as a member pointer, so ReadItem can name its properties in one chain. After
// S_OK ValueText clears the variant; any other result clears it here.
bool GetValue(IEvent* item, HRESULT (IEvent::*get)(VARIANT*), std::string& out) {
  VARIANT v;
  VariantInit(&v);
  if ((item->*get)(&v) != S_OK) {
    VariantClear(&v);
    return false;
  }
  return ValueText(v, out);
}

bool GetText(IEvent* item, HRESULT (IEvent::*get)(BSTR*), std::string& out) {
  BSTR b = nullptr;
  const HRESULT hr = (item->*get)(&b);
  out = zo::TakeText(b);
  return hr == S_OK;
}

bool PutText(IEvent* item, HRESULT (IEvent::*put)(BSTR), const std::string& value) {
  CComBSTR t(value);
  return (item->*put)(t.m_str) == S_OK;
}

bool PutValue(IEvent* item, HRESULT (IEvent::*put)(VARIANT), const std::string& value) {
  CComVariant t(value);
  return (item->*put)(t) == S_OK;
}

// The item's settings into the record, stopping at the first failure.
int ReadItem(IEvent* item, EventInfo& e) {
  // Fields are filled as they are read, so a failure leaves the record partly updated. Trigger,
  // data type and number go through locals and change only when every read has succeeded.
  VARIANT_BOOL enable = VARIANT_FALSE;
  if (item->get_Enable(&enable) != S_OK) return 1;
  e.m_bEnable = enable == VARIANT_TRUE ? 1 : 0;
  LONG pass = 0;
  if (item->get_PassCount(&pass) != S_OK) return 1;
  e.m_usPassCount = static_cast<std::uint16_t>(pass);
  std::string trigger, number;
  SHORT type = 0;
  const bool ok = GetValue(item, &IEvent::get_AddressS, e.m_strAddressS) &&
                  GetValue(item, &IEvent::get_AddressE, e.m_strAddressE) &&
                  GetValue(item, &IEvent::get_AddressMask, e.m_strAddressMask) &&
                  GetText(item, &IEvent::get_AddressCondition, e.m_strAddressCondition) &&
                  GetValue(item, &IEvent::get_DataS, e.m_ulDataS) && GetValue(item, &IEvent::get_DataE, e.m_ulDataE) &&
                  GetValue(item, &IEvent::get_DataMask, e.m_ulDataMask) &&
                  GetText(item, &IEvent::get_DataCondition, e.m_strDataCondition) &&
                  GetValue(item, &IEvent::get_External, e.m_strExternal) &&
                  GetValue(item, &IEvent::get_ExternalMask, e.m_strExternalMask) &&
                  GetText(item, &IEvent::get_Status, e.m_strStatus) && GetText(item, &IEvent::get_Trigger, trigger) &&
                  GetText(item, &IEvent::get_Name, e.m_strEventName) &&
                  GetText(item, &IEvent::get_Register, e.m_strRegister) && item->get_DataType(&type) == S_OK &&
                  GetText(item, &IEvent::get_Number, number);
  if (!ok) return 1;
  e.setTrigger(trigger);
  e.m_usDataType = static_cast<std::uint16_t>(type);
  // The number arrives as text: "12" becomes 12, and text without leading digits becomes 0.
  // EventTrigger::number() answers this value.
  e.m_nNumber = static_cast<std::int32_t>(std::atol(number.c_str()));
  return 0;
}

// Trades the reference to d for one to its IEvent interface. d is released whatever the query
// gives, so callers must not touch it afterwards; they own the answer and release it, unless it is
// null.
IEvent* AsEvent(IDispatch* d) {
  IEvent* item = nullptr;
  if (d && FAILED(d->QueryInterface(triggerview::IID_IEvent, reinterpret_cast<void**>(&item)))) item = nullptr;
  if (d) d->Release();
  return item;
}

}  // namespace

int Events::bind() {
  take(triggerview::kEventsObjectName, triggerview::IID_IEvents, events_);
  return 0;
}

int Events::unbind() {
  release(events_);
  return 0;
}

int Events::add(EventInfo& e) {
  if (!events_) return 1;
  Bracket bracket(*this);
  IDispatch* made = nullptr;
  if (events_->Add(&made) != S_OK) {
    if (made) made->Release();
    return 1;
  }
  IEvent* item = AsEvent(made);
  if (!item) return 1;
  // The chain stops at the first property the item refuses. An empty address mask is not sent,
  // which leaves that property of the new item untouched.
  bool ok = PutText(item, &IEvent::put_Name, e.m_strEventName) &&
            PutValue(item, &IEvent::put_AddressS, e.m_strAddressS) &&
            PutText(item, &IEvent::put_AddressCondition, e.m_strAddressCondition) &&
            (e.m_strAddressMask.empty() || PutValue(item, &IEvent::put_AddressMask, e.m_strAddressMask));
  // The data properties only for an event that compares data.
  if (ok && !e.m_strDataCondition.empty())
    ok = PutValue(item, &IEvent::put_DataS, e.m_ulDataS) &&
         PutText(item, &IEvent::put_DataCondition, e.m_strDataCondition) &&
         item->put_DataType(static_cast<SHORT>(e.m_usDataType)) == S_OK &&
         (e.m_ulDataMask.empty() || PutValue(item, &IEvent::put_DataMask, e.m_ulDataMask));
  // TargetSet comes after every property, so it runs only on a fully described item. ReadItem then
  // overwrites e with what the window holds, which is how m_nNumber gets its value.
  ok = ok && PutText(item, &IEvent::put_Status, e.m_strStatus) && item->put_PassCount(e.m_usPassCount) == S_OK &&
       PutText(item, &IEvent::put_Trigger, e.getTrigger()) && item->TargetSet() == S_OK && ReadItem(item, e) == 0;
  item->Release();
  return ok ? 0 : 1;
}

int Events::read(const std::string& name, EventInfo& into) {
  if (!events_) return 1;
  Bracket bracket(*this);
  CComVariant key(name);
  IDispatch* found = nullptr;
  if (events_->get_Item(key, &found) != S_OK) {
    if (found) found->Release();
    return 1;
  }
  IEvent* item = AsEvent(found);
  if (!item) return 1;
  const int answer = ReadItem(item, into);
  item->Release();
  return answer;
}

int Events::enable(const std::string& name, int enable) {
  if (!events_) return 1;
  Bracket bracket(*this);
  LONG count = 0;
  if (events_->get_Count(&count) != S_OK || count == 0) return 1;
  // Items are visited by position from 0, and the first whose name matches without regard to case
  // decides the result. One that cannot be fetched or read is skipped and does not end the search.
  for (LONG i = 0; i < count; ++i) {
    VARIANT key;
    VariantInit(&key);
    // The position is passed as a VT_I4 key, where read() and remove() pass the name. An integer
    // variant holds no resource, so key needs no VariantClear.
    key.vt = VT_I4;
    key.lVal = i;
    IDispatch* found = nullptr;
    if (events_->get_Item(key, &found) != S_OK) {
      if (found) found->Release();
      continue;
    }
    IEvent* item = AsEvent(found);
    if (!item) continue;
    std::string itemName;
    if (!GetText(item, &IEvent::get_Name, itemName) || !zw::EqualNoCase(itemName, name)) {
      item->Release();
      continue;
    }
    // Just the value 1 enables; 0 and 2 alike disable.
    const HRESULT hr = item->put_Enable(enable == 1 ? VARIANT_TRUE : VARIANT_FALSE);
    item->Release();
    return hr == S_OK ? 0 : 1;
  }
  return 1;
}

int Events::remove(const std::string& name) {
  if (!events_) return 1;
  Bracket bracket(*this);
  CComVariant key(name);
  return events_->Delete(key) == S_OK ? 0 : 1;
}

int TriggerWnd::bind() {
  take(standin::kTriggerActionProgId, standin::IID_ITriggerAction, action_);
  // The add-in "Trigger" is outside the system: its class, where it is
  // installed, serves when the host offers no such object.
  CLSID clsid{};
  // The test of action_ comes first, so a class is looked up and created only when the host gave
  // no object. A failed creation leaves null, which create() and remove() answer with 1, while
  // bind() itself still reports 0.
  if (!action_ && SUCCEEDED(CLSIDFromProgID(standin::kTriggerActionProgId, &clsid)) &&
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, standin::IID_ITriggerAction,
                              reinterpret_cast<void**>(&action_))))
    action_ = nullptr;
  return 0;
}

int TriggerWnd::unbind() {
  release(action_);
  return 0;
}

int TriggerWnd::create(const std::string& name, std::uint32_t callback, std::uint32_t context, std::int32_t client) {
  if (!action_) return 1;
  standin::ITriggerActionItem* item = nullptr;
  if (FAILED(action_->NewItem(&item)) || !item) return 1;
  CComBSTR text(name);
  // Commit stands last in the chain, so an item with a refused property is not committed. Unlike
  // in the event calls above, success codes other than S_OK pass here.
  const bool ok = !FAILED(item->put_Name(text.m_str)) && !FAILED(item->put_Callback(callback)) &&
                  !FAILED(item->put_Context(context)) && !FAILED(item->put_ClientValue(client)) &&
                  !FAILED(item->Commit());
  item->Release();
  return ok ? 0 : 1;
}

int TriggerWnd::remove(const std::string& name) {
  if (!action_) return 1;
  CComBSTR text(name);
  return FAILED(action_->DeleteItem(text.m_str)) ? 1 : 0;
}

int PilotHubTarget::setEventRepeat(std::int32_t number, int flag) {
  if (!events_) return 1;
  // Works in steps: the event number is turned into an entry, the entry's item is copied, and the
  // altered copy is applied to the same entry. A failure before the last step ends with 1 and
  // nothing applied.
  ULONG entry = 0;
  if (events_->GetEventAt(number, &entry) != S_OK) return 1;
  IUnknown* copy = nullptr;
  if (events_->CopyItem(entry, &copy) != S_OK || !copy) {
    if (copy) copy->Release();
    return 1;
  }
  pilothub::IEventInfo* info = nullptr;
  const HRESULT found = copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&info));
  copy->Release();
  if (FAILED(found) || !info) return 1;
  // The event command hands out a copy of the setting: the changed copy is
  // applied to the event. Its repeat values are 17 (repeat) and 16 (not).
  HRESULT hr = info->put_Repeat(flag ? 17 : 16);
  if (hr == S_OK) {
    // ApplyEventSetting takes a ULONG, so the interface pointer travels as a token. The token is
    // given back right after the call, whatever hr says, and before the reference to info is
    // released.
    const ULONG setting = zw::TokenFromPointer(info);
    hr = events_->ApplyEventSetting(entry, setting);
    zw::ReleasePointerToken(setting);
  }
  info->Release();
  return hr == S_OK ? 0 : 1;
}

}  // namespace toolbridge
