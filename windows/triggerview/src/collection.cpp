// The event collection ("TriggerView.Events"): the events of the debugger
// server for scripts, resolved from numbers, names and event items; the
// connections and sequences; the listing and the replay script as files;
// the trigger output.
#include <cmath>
#include <string>
#include <vector>

#include "addin.h"
#include "dbgwin/output.h"
#include "dbgwin/triggerview.h"
#include "eventitem.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "script.h"
#include "texts.h"
#include "win/textfile.h"
#include "win/text.h"

namespace triggerview {

namespace {

using HandleIds = std::vector<std::uint32_t>;

constexpr const char* kCollectionSource = "Events";
constexpr std::uint32_t kCollectionGeneric = 0x4100A001;
constexpr std::uint32_t kMessageBase = 0x410AA001;
constexpr std::uint32_t kFileCode = 0x410AA081;
constexpr std::uint32_t kCollectionServerBase = 0x410A0000;

// The collection's messages by number (0 to 8).
HRESULT CollectionMessage(int number, const std::string& argument = std::string()) {
  static const UINT texts[] = {11385, 11386, 11387, 11388, 0, 11390, 11391, 11484, 11485};
  std::string text = Text(texts[number]);
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Events, kCollectionSource,
                               kMessageBase + static_cast<std::uint32_t>(number), text);
}

HRESULT CollectionGeneric() {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Events, kCollectionSource, kCollectionGeneric);
}

HRESULT CollectionServerFailure(HRESULT hr) {
  dbgwin::ScriptServerFailure(Addin().cueService, CLSID_Events, kCollectionSource, kCollectionServerBase, hr,
                              Text(11363));
  return E_FAIL;
}

// The target runs: message 8.
bool TargetRunning() {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  return manager && manager->IsStopped() == 0;
}

// Every top-level object but the breakpoints (kinds 0, 1, 3 and 8).
HandleIds CollectionEventList() {
  HandleIds top, list;
  if (!Events() || !dbgwin::TakeIdList([](VARIANT v) { return Events()->GetTopLevelItems(v); }, top)) return list;
  for (std::uint32_t h : top) {
    const LONG kind = dbgwin::EventKind(Events(), h);
    if (kind != 0 && kind != 1 && kind != 3 && kind != 8) list.push_back(h);
  }
  return list;
}

const VARIANT* CollectionDeref(const VARIANT& v) {
  const VARIANT* held = &v;
  while (held->vt == (VT_BYREF | VT_VARIANT) && held->pvarVal) held = held->pvarVal;
  return held;
}

// One script value as an event; code: the message when none is found.
std::uint32_t Resolve(const VARIANT& given, int& code) {
  CComVariant plain;
  const VARIANT* v = CollectionDeref(given);
  if (v->vt & VT_BYREF) {
    if (FAILED(VariantCopyInd(&plain, v))) {
      code = 2;
      return 0;
    }
    v = &plain;
  }
  if (!Events()) return 0;
  if (v->vt == VT_EMPTY || v->vt == VT_ERROR) {
    code = 2;
    return 0;
  }
  if (v->vt == VT_DISPATCH) {
    code = 2;
    zc::ComPtr<IEvent> item;
    if (!v->pdispVal || FAILED(v->pdispVal->QueryInterface(IID_IEvent, reinterpret_cast<void**>(item.GetAddressOf()))))
      return 0;
    auto* own = dynamic_cast<CEventItemAuto*>(item.Get());
    if (!own) return 0;
    return own->Number() ? own->Number() : own->ComboHandle();
  }
  if (v->vt == VT_BSTR) {
    code = 1;
    LONG handle = 0;
    return Events()->GetItemByName(v->bstrVal, &handle) == S_OK ? static_cast<std::uint32_t>(handle) : 0;
  }
  code = 0;
  CComVariant number;
  if (FAILED(VariantChangeType(&number, v, 0, VT_I2))) return 0;
  ULONG handle = 0;
  return Events()->GetEventAt(number.iVal, &handle) == S_OK ? handle : 0;
}

// A list of events: an array walked until an element gives none, or one
// value.  minimum 2 (connections) checks "ConnectMax" and reports message 2
// or 7; others report failMessage.
bool ResolveList(const VARIANT& given, std::size_t minimum, int failMessage, HandleIds& out) {
  out.clear();
  const VARIANT* v = CollectionDeref(given);
  SAFEARRAY* array = nullptr;
  if (v->vt & VT_ARRAY) array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
  int code = 2;
  if (array) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    const VARTYPE type = static_cast<VARTYPE>(v->vt & VT_TYPEMASK);
    for (LONG i = low; i <= high; ++i) {
      CComVariant element;
      if (type == VT_VARIANT) {
        if (FAILED(SafeArrayGetElement(array, &i, &element))) break;
      } else if (type == VT_I4 || type == VT_UI4 || type == VT_I2) {
        LONG value = 0;
        if (FAILED(SafeArrayGetElement(array, &i, &value))) break;
        element = value;
      } else {
        break;
      }
      const std::uint32_t h = Resolve(element, code);
      if (!h) break;
      out.push_back(h);
    }
  } else if (minimum < 2) {
    if (const std::uint32_t h = Resolve(given, code)) out.push_back(h);
  }
  if (out.size() < minimum) {
    CollectionMessage(minimum >= 2 ? 2 : failMessage);
    return false;
  }
  if (minimum >= 2) {
    const LONG max = ConfigInt("Event", "ConnectMax");
    if (max > 0 && out.size() > static_cast<std::size_t>(max)) {
      CollectionMessage(7, std::to_string(max));
      return false;
    }
  }
  return true;
}

bool TriggerId(BSTR name, SHORT& id) { return Events() && SUCCEEDED(Events()->GetTriggerId(name, &id)); }

std::string OptionalText(const VARIANT& given, const char* fallback) {
  const VARIANT* v = CollectionDeref(given);
  if (v->vt == VT_ERROR || v->vt == VT_EMPTY) return fallback;
  CComVariant text;
  if (FAILED(VariantChangeType(&text, v, 0, VT_BSTR)) || !text.bstrVal) return fallback;
  return zo::AnsiFromBstr(text.bstrVal);
}

void MarkProfile() {
  if (zc::ComPtr<pilothub::IManager> manager = Manager()) manager->SetProfileModified(1);
}

HRESULT NewItem(IDispatch** out, zc::ComPtr<zc::ComObject<CEventItemAuto>>& item) {
  if (!out) return E_POINTER;
  *out = nullptr;
  item = zc::MakeObject<CEventItemAuto>();
  if (!item) return E_FAIL;
  return item->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
}

bool ReadTime(LONG& word) { return Events() && SUCCEEDED(Events()->GetTriggerOutTime(&word)); }

HRESULT WriteTime(LONG word) {
  const HRESULT hr = Events() ? Events()->SetTriggerOutTime(word) : E_FAIL;
  if (FAILED(hr)) return CollectionServerFailure(hr);
  MarkProfile();
  return S_OK;
}

}  // namespace

HRESULT CEventsAuto::Show() {
  const std::string listing = GetEventListing(Events());
  std::size_t from = 0;
  while (from < listing.size()) {
    const std::size_t end = listing.find('\n', from);
    dbgwin::ScriptOutput(Addin().cueService, listing.substr(from, end == std::string::npos ? end : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return S_OK;
}

HRESULT CEventsAuto::Add(IDispatch** event) {
  zc::ComPtr<zc::ComObject<CEventItemAuto>> item;
  if (FAILED(NewItem(event, item))) return E_FAIL;
  if (pilothub::IEventInfo* info = item->Info()) {
    info->SetDefault();
    info->put_Kind(2);
  }
  return S_OK;
}

HRESULT CEventsAuto::get_Item(VARIANT index, IDispatch** event) {
  int code = 2;
  const std::uint32_t handle = Resolve(index, code);
  if (!handle) return CollectionMessage(code);
  zc::ComPtr<zc::ComObject<CEventItemAuto>> item;
  if (FAILED(NewItem(event, item))) return E_FAIL;
  item->AttachEvent(handle);
  return S_OK;
}

HRESULT CEventsAuto::AddSequence(VARIANT events, BSTR trigger, VARIANT name, IDispatch** event) {
  if (event) *event = nullptr;
  if (TargetRunning()) return CollectionMessage(8);
  SHORT id = 0;
  if (!TriggerId(trigger, id)) return CollectionMessage(3);
  HandleIds list;
  if (!ResolveList(events, 2, 2, list)) return E_FAIL;
  const std::string text = OptionalText(name, "");
  // Only the handle the server announces for this sequence is taken.
  Addin().latestEvent = 0;
  VARIANT members = dbgwin::MakeIdArray(list);
  CComBSTR sequenceName(text.c_str());
  const HRESULT hr = Events()->CreateEventConnection(members, 2, id, sequenceName);
  VariantClear(&members);
  if (FAILED(hr)) return CollectionServerFailure(hr);
  const std::uint32_t handle = Addin().latestEvent;
  if (handle == 0) return CollectionGeneric();
  zc::ComPtr<zc::ComObject<CEventItemAuto>> item;
  if (FAILED(NewItem(event, item))) return E_FAIL;
  if (pilothub::IEventInfo* info = item->Info()) info->put_Name(sequenceName);
  item->SetComboHandle(handle);
  return S_OK;
}

HRESULT CEventsAuto::EnableAll() {
  if (Addin().suspended) return S_OK;
  if (TargetRunning()) return CollectionMessage(8);
  const HandleIds list = CollectionEventList();
  if (list.empty()) return S_OK;
  VARIANT v = dbgwin::MakeIdArray(list);
  const HRESULT hr = Events()->SetEventsEnabled(v, TRUE);
  VariantClear(&v);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::DisableAll() {
  if (TargetRunning()) return CollectionMessage(8);
  const HandleIds list = CollectionEventList();
  if (list.empty()) return S_OK;
  VARIANT v = dbgwin::MakeIdArray(list);
  const HRESULT hr = Events()->SetEventsEnabled(v, FALSE);
  VariantClear(&v);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::DeleteAll() {
  if (TargetRunning()) return CollectionMessage(8);
  const HandleIds list = CollectionEventList();
  if (list.empty()) return S_OK;
  VARIANT v = dbgwin::MakeIdArray(list);
  const HRESULT hr = Events()->RemoveEventItems(v);
  VariantClear(&v);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::Delete(VARIANT event) {
  int code = 2;
  const std::uint32_t handle = Resolve(event, code);
  if (!handle) return CollectionMessage(code);
  VARIANT v = dbgwin::MakeIdArray({handle});
  const HRESULT hr = Events()->RemoveEventItems(v);
  VariantClear(&v);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::SaveData(BSTR file) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetOutputFilePath", zo::AnsiFromBstr(file), path))
    return CollectionGeneric();
  if (!SaveEventListing(Events(), path))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_Events, kCollectionSource, kFileCode, Text(11362));
  return S_OK;
}

HRESULT CEventsAuto::SaveScript(BSTR file) {
  std::string path;
  if (!dbgwin::ScriptFilePath(Addin().cueService, "GetCueFilePath", zo::AnsiFromBstr(file), path))
    return CollectionGeneric();
  BSTR script = nullptr;
  if (Addin().service) Addin().service->get_ScriptString(0, &script);
  const std::string text = TakeText(script);
  if (!text.empty() && !zw::WriteTextFile(path, text, true))
    return dbgwin::ScriptFailure(Addin().cueService, CLSID_Events, kCollectionSource, kFileCode, Text(11362));
  return S_OK;
}

HRESULT CEventsAuto::ConnectEvent(VARIANT events, BSTR trigger, VARIANT condition) {
  if (TargetRunning()) return CollectionMessage(8);
  SHORT id = 0;
  if (!TriggerId(trigger, id)) return CollectionMessage(3);
  const SHORT type = zw::EqualNoCase(OptionalText(condition, "or"), "AND") ? 0 : 1;
  HandleIds list;
  if (!ResolveList(events, 2, 2, list)) return E_FAIL;
  VARIANT members = dbgwin::MakeIdArray(list);
  const HRESULT hr = Events()->CreateEventConnection(members, type, id, nullptr);
  VariantClear(&members);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::SequenceClearEvent(VARIANT clearing, VARIANT sequences) {
  if (TargetRunning()) return CollectionMessage(8);
  HandleIds clears, sequenceList;
  if (!ResolveList(clearing, 1, 5, clears) || !ResolveList(sequences, 1, 6, sequenceList)) return E_FAIL;
  VARIANT c = dbgwin::MakeIdArray(clears), s = dbgwin::MakeIdArray(sequenceList);
  const HRESULT hr = Events()->CreateSequenceClear(c, s);
  VariantClear(&c);
  VariantClear(&s);
  return FAILED(hr) ? CollectionServerFailure(hr) : S_OK;
}

HRESULT CEventsAuto::get_Count(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  HandleIds top;
  if (!Events() || !dbgwin::TakeIdList([](VARIANT v) { return Events()->GetTopLevelItems(v); }, top)) return S_OK;
  for (std::uint32_t h : top) {
    const LONG kind = dbgwin::EventKind(Events(), h);
    if (kind == 2 || kind == 7 || kind == 9) {
      ++*count;
    } else if (kind >= 4 && kind <= 6) {
      HandleIds members;
      if (!dbgwin::TakeIdList([h](VARIANT v) { return Events()->GetConnectionMembers(h, v); }, members)) return E_FAIL;
      *count += static_cast<LONG>(members.size());
    }
  }
  return S_OK;
}

HRESULT CEventsAuto::put_TriggerOutTime(LONG time) {
  LONG word = 0;
  if (!ReadTime(word)) return CollectionGeneric();
  if (time == word) return S_OK;
  if (time != 16 && time != 256 && time != 4096 && time != 65536) return CollectionGeneric();
  return WriteTime(time);
}

HRESULT CEventsAuto::get_TriggerOutTime(LONG* time) {
  if (!time) return E_POINTER;
  return ReadTime(*time) ? S_OK : CollectionGeneric();
}

HRESULT CEventsAuto::put_TriggerOutEnable(VARIANT_BOOL enable) {
  LONG word = 0;
  if (!ReadTime(word)) return CollectionGeneric();
  const bool on = (static_cast<std::uint32_t>(word) & 0x80000000u) == 0;
  if (on == (enable != VARIANT_FALSE)) return S_OK;
  const std::uint32_t changed =
      enable ? static_cast<std::uint32_t>(word) & 0x7FFFFFFFu : static_cast<std::uint32_t>(word) | 0x80000000u;
  return WriteTime(static_cast<LONG>(changed));
}

HRESULT CEventsAuto::get_TriggerOutEnable(VARIANT_BOOL* enable) {
  if (!enable) return E_POINTER;
  LONG word = 0;
  if (!ReadTime(word)) return CollectionGeneric();
  *enable = (static_cast<std::uint32_t>(word) & 0x80000000u) == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CEventsAuto::put_TriggerOutSeconds(double seconds) {
  LONG word = 0;
  if (!ReadTime(word)) return CollectionGeneric();
  const std::uint32_t bits = static_cast<std::uint32_t>(word);
  if (seconds == (bits & 0x7FFFFFFFu) / 1000.0) return S_OK;
  if (!(seconds >= 0) || seconds * 1000.0 > 0x7FFFFFFF) return CollectionGeneric();
  // The milliseconds of a decimal second value, not one less where the
  // binary value lies just below it (1.001 s is 1001 ms).
  const auto ms = static_cast<std::uint32_t>(std::floor(seconds * 1000.0 + 1e-4));
  return WriteTime(static_cast<LONG>((bits & 0x80000000u) | (ms & 0x7FFFFFFFu)));
}

HRESULT CEventsAuto::get_TriggerOutSeconds(double* seconds) {
  if (!seconds) return E_POINTER;
  LONG word = 0;
  if (!ReadTime(word)) return CollectionGeneric();
  *seconds = (static_cast<std::uint32_t>(word) & 0x7FFFFFFFu) / 1000.0;
  return S_OK;
}

HRESULT CEventsAuto::put_TriggerOutLevel(SHORT level) {
  if (level != 0 && level != 1) return CollectionGeneric();
  SHORT current = 0;
  if (Events()) Events()->GetTriggerOutLevel(&current);
  if (current == level) return S_OK;
  HRESULT hr = Events() ? Events()->SetTriggerOutLevel(level) : E_FAIL;
  if (FAILED(hr)) return CollectionServerFailure(hr);
  // The time word again, so that the target receives both.
  LONG word = 0;
  if (ReadTime(word)) return WriteTime(word);
  MarkProfile();
  return S_OK;
}

HRESULT CEventsAuto::get_TriggerOutLevel(SHORT* level) {
  if (!level) return E_POINTER;
  if (!Events() || FAILED(Events()->GetTriggerOutLevel(level))) return CollectionGeneric();
  return S_OK;
}

}  // namespace triggerview
