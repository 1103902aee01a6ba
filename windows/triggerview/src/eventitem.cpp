/*
 * Implements the script-side event object. Property setters and getters work on a private
 * EventInfo object, m_info; TargetSet hands that setting to the event server, as a new event or as
 * a change to the one in m_number, and then replaces it with a copy of what was registered. The
 * setters and getters for the setting hold m_lock and answer S_OK without doing anything while the
 * item is inactive, that is, without a setting or bound to a combo handle. Refused input and
 * server errors are reported to the script host through three failure helpers.
 */
#include "eventitem.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "addin.h"
#include "com/marshal.h"
#include "com/objbase.h"
#include "dbglock/debuggerlock.h"
#include "dbgwin/output.h"
#include "dbgwin/scriptargs.h"
#include "dbgwin/triggerview.h"
#include "eventini.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "texts.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "symstore/evalobjects.h"
#include "win/handles.h"
#include "win/text.h"

namespace triggerview {

namespace {

constexpr const char* kSource = "Event";
constexpr std::uint32_t kGenericCode = 0x4100A001;
// The Field value is added to this base, so the order of that enum fixes the message codes:
// kAddressS gives 0x410AA021 and kRegister, value 12, gives 0x410AA02D.
constexpr std::uint32_t kFieldBase = 0x410AA000 + 33;
constexpr std::uint32_t kServerBase = 0x410A0000;
constexpr HRESULT kDataTooWide = static_cast<HRESULT>(0x80049E00);

LONG EventKey(const char* key) { return ConfigInt("Event", key, 0); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The script host's conversion of a script value to a 32-bit number.
bool ScriptNumber(const VARIANT& value, LONG& number) {
  if (!Addin().cueService) return false;
  LONG result = 0;
  // The host writes into a local, and number is assigned only after exactly S_OK, so a failed
  // conversion leaves the caller's variable alone.
  if (zo::Invoke(Addin().cueService, "PutScriptValue", DISPATCH_METHOD, {value, zo::ByRef(&result)}) != S_OK)
    return false;
  number = result;
  return true;
}

// Stays 0 when the target object cannot be found. PutField tests only for 8 and 16, so an unknown
// width means no limit on data values.
LONG DataWidth() {
  zc::ComPtr<pilothub::ITargetCommand> target;
  LONG width = 0;
  if (dbgwin::LookupObject(Addin().app, "PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand,
                           reinterpret_cast<void**>(target.GetAddressOf())))
    target->GetConnectionType(0, &width);
  return width;
}

// A condition pair normalised from the texts of a new event.
SHORT Normalised(SHORT condition, bool start, bool end) {
  // With both texts a condition below 5 becomes 5 and a higher one stays. A start alone keeps 1 to
  // 4 and turns anything else into 1. An end alone gives 1, and no text at all gives 0.
  if (start && end) return condition < 5 ? SHORT{5} : condition;
  if (start) return condition >= 1 && condition <= 4 ? condition : SHORT{1};
  return end ? SHORT{1} : SHORT{0};
}

}  // namespace

HRESULT CEventItemAuto::FinalConstruct() {
  // A failed creation is not reported: the item then has no setting.
  CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                   reinterpret_cast<void**>(m_info.GetAddressOf()));
  // The marshaler is aggregated: this object is its controlling unknown, while m_marshaler keeps
  // the marshaler's own IUnknown, which QueryInterfaceExtra needs to reach IMarshal.
  return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), m_marshaler.GetAddressOf());
}

HRESULT CEventItemAuto::QueryInterfaceExtra(REFIID riid, void** ppv) {
  // With the free-threaded marshaler, other apartments of the process get a direct pointer instead
  // of a proxy. Calls can therefore arrive on several threads at once, and nothing but m_lock
  // serialises them.
  if (riid == IID_IMarshal && m_marshaler) return m_marshaler->QueryInterface(riid, ppv);
  return E_NOINTERFACE;
}

// --- messages ---

HRESULT CEventItemAuto::FieldFailure(Field field) {
  // The texts follow the enum from 11373 on, so kDataS, value 4, uses 11377. kRegister has its
  // text outside that run.
  const UINT text = field == kRegister ? 17612 : 11373 + static_cast<UINT>(field);
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Event, kSource, kFieldBase + static_cast<std::uint32_t>(field),
                               Text(text));
}

HRESULT CEventItemAuto::ServerFailure(HRESULT hr) {
  // The server's code goes into the report only; the script call itself ends with E_FAIL whatever
  // hr was.
  dbgwin::ScriptServerFailure(Addin().cueService, CLSID_Event, kSource, kServerBase, hr, Text(11363));
  return E_FAIL;
}

HRESULT CEventItemAuto::GenericFailure() {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Event, kSource, kGenericCode);
}

// --- address, data and external fields ---

HRESULT CEventItemAuto::PutField(Field field, VARIANT value) {
  // Reduces the value to a number and a text, checks it against the configuration and the data
  // width, and passes the text to the setter of the field. The checks come before the switch, so a
  // value they refuse leaves the setting as it was.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  const VARIANT* given = &dbgwin::Referred(value);
  CComVariant plain;
  // VariantCopyInd follows the reference and puts a copy of the value into plain. From then on
  // given points at plain, which must therefore live as long as given is used.
  if (given->vt & VT_BYREF) {
    if (FAILED(VariantCopyInd(&plain, given))) return FieldFailure(field);
    given = &plain;
  }
  LONG number = 0;
  const bool converted = ScriptNumber(*given, number);
  // The configured value 0 refuses the address mask altogether, 1 accepts just the numbers 0, 1
  // and 3, and other values ask only that the conversion succeeded.
  if (field == kAddressMask) {
    const LONG key = EventKey("AddressMask");
    if (key == 0) return FieldFailure(field);
    if (key == 1 && (!converted || (number != 0 && number != 1 && number != 3))) return FieldFailure(field);
  }
  // Both external fields are refused unless the configuration turns them on; a missing key reads
  // as 0 and so leaves them off.
  if ((field == kExternal || field == kExternalMask) && EventKey("External") <= 0) return FieldFailure(field);
  if (!converted) return FieldFailure(field);
  std::string text;
  // An address given as a string is passed on as written, although it had to convert to a number
  // above. Other values, and strings for the remaining fields, are written anew from the number.
  if ((field == kAddressS || field == kAddressE) && given->vt == VT_BSTR)
    text = zo::AnsiFromBstr(given->bstrVal);
  else
    text = FormatValue(field == kAddressS || field == kAddressE, number);
  if (field == kDataS || field == kDataE || field == kDataMask) {
    // Base 0 reads a 0x prefix as hexadecimal. On a width of 8 the value 255 passes and 256 is
    // refused; on 16 the last value allowed is 65535.
    const unsigned long parsed = std::strtoul(text.c_str(), nullptr, 0);
    const LONG width = DataWidth();
    if ((width == 8 && parsed > 255) || (width == 16 && parsed > 65535)) return ServerFailure(kDataTooWide);
  }
  // Tells TargetSet that the script chose a mask, so that it does not derive the data type from
  // the start address. Nothing in the class resets this flag.
  if (field == kDataMask) m_dataMaskSet = 1;
  CComBSTR b(text.c_str());
  pilothub::IEventInfo* info = m_info.Get();
  HRESULT hr = E_FAIL;
  switch (field) {
    case kAddressS:
      hr = info->put_AddressS(b);
      break;
    case kAddressE:
      hr = info->put_AddressE(b);
      break;
    case kAddressMask:
      hr = info->put_AddressMask(b);
      break;
    case kDataS:
      hr = info->put_DataS(b);
      break;
    case kDataE:
      hr = info->put_DataE(b);
      break;
    case kDataMask:
      hr = info->put_DataMask(b);
      break;
    case kExternal:
      hr = info->put_External(b);
      break;
    case kExternalMask:
      hr = info->put_ExternalMask(b);
      break;
    default:
      break;
  }
  return FAILED(hr) ? ServerFailure(hr) : S_OK;
}

// Fetches a field in both forms, text and number, and prefers the text. A field with an empty text
// and the value 16 is returned as the number 16, while one with the text main is returned as that
// string.
HRESULT CEventItemAuto::GetField(Field field, VARIANT* value) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!value) return E_POINTER;
  // An inactive item answers S_OK and leaves the caller's variant untouched.
  if (Inactive()) return S_OK;
  pilothub::IEventInfo* info = m_info.Get();
  BSTR text = nullptr;
  LONG number = 0;
  switch (field) {
    case kAddressS:
      info->get_AddressS(&text);
      info->get_AddressSValue(&number);
      break;
    case kAddressE:
      info->get_AddressE(&text);
      info->get_AddressEValue(&number);
      break;
    case kAddressMask:
      info->get_AddressMask(&text);
      info->get_AddressMaskValue(&number);
      break;
    case kDataS:
      info->get_DataS(&text);
      info->get_DataSValue(&number);
      break;
    case kDataE:
      info->get_DataE(&text);
      info->get_DataEValue(&number);
      break;
    case kDataMask:
      info->get_DataMask(&text);
      info->get_DataMaskValue(&number);
      break;
    case kExternal:
      info->get_External(&text);
      info->get_ExternalValue(&number);
      break;
    case kExternalMask:
      info->get_ExternalMask(&text);
      info->get_ExternalMaskValue(&number);
      break;
    default:
      break;
  }
  // Frees what the caller's variant held, so the caller must pass an initialised one.
  VariantClear(value);
  if (text && SysStringLen(text) > 0) {
    value->vt = VT_BSTR;
    // The string now belongs to the caller, so only the other branch frees it. That branch also
    // takes a string that is allocated but empty.
    value->bstrVal = text;
  } else {
    SysFreeString(text);
    value->vt = VT_I4;
    value->lVal = number;
  }
  return S_OK;
}

HRESULT CEventItemAuto::put_AddressS(VARIANT v) { return PutField(kAddressS, v); }
HRESULT CEventItemAuto::get_AddressS(VARIANT* v) { return GetField(kAddressS, v); }
HRESULT CEventItemAuto::put_AddressE(VARIANT v) { return PutField(kAddressE, v); }
HRESULT CEventItemAuto::get_AddressE(VARIANT* v) { return GetField(kAddressE, v); }
HRESULT CEventItemAuto::put_AddressMask(VARIANT v) { return PutField(kAddressMask, v); }
HRESULT CEventItemAuto::get_AddressMask(VARIANT* v) { return GetField(kAddressMask, v); }
HRESULT CEventItemAuto::put_DataS(VARIANT v) { return PutField(kDataS, v); }
HRESULT CEventItemAuto::get_DataS(VARIANT* v) { return GetField(kDataS, v); }
HRESULT CEventItemAuto::put_DataE(VARIANT v) { return PutField(kDataE, v); }
HRESULT CEventItemAuto::get_DataE(VARIANT* v) { return GetField(kDataE, v); }
HRESULT CEventItemAuto::put_DataMask(VARIANT v) { return PutField(kDataMask, v); }
HRESULT CEventItemAuto::get_DataMask(VARIANT* v) { return GetField(kDataMask, v); }
HRESULT CEventItemAuto::put_External(VARIANT v) { return PutField(kExternal, v); }
HRESULT CEventItemAuto::get_External(VARIANT* v) { return GetField(kExternal, v); }
HRESULT CEventItemAuto::put_ExternalMask(VARIANT v) { return PutField(kExternalMask, v); }
HRESULT CEventItemAuto::get_ExternalMask(VARIANT* v) { return GetField(kExternalMask, v); }

// --- conditions ---

HRESULT CEventItemAuto::PutCondition(bool data, BSTR text) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  const std::string given = zo::AnsiFromBstr(text);
  const LONG limit = EventKey(data ? "DataCompare" : "AddressCompare");
  const char* const* names = data ? kDataConditionNames : kAddressConditionNames;
  // The configured limit is the highest index a script may use. At 2 the names 0 to 2 are
  // accepted, at the default 0 just the first, and a negative limit refuses them all. The cap of
  // 10 matches the range GetCondition reads.
  for (LONG i = 0; i <= limit && i <= 10; ++i)
    if (zw::EqualNoCase(names[i], given)) {
      // The position in the name table is itself the stored condition number, so reordering a
      // table would change the meaning of conditions.
      const HRESULT hr =
          data ? m_info->put_DataCondition(static_cast<SHORT>(i)) : m_info->put_AddressCondition(static_cast<SHORT>(i));
      return FAILED(hr) ? ServerFailure(hr) : S_OK;
    }
  return FieldFailure(data ? kDataCondition : kAddressCondition);
}

HRESULT CEventItemAuto::GetCondition(bool data, BSTR* text) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!text) return E_POINTER;
  if (Inactive()) return S_OK;
  SHORT index = 0;
  if (data)
    m_info->get_DataCondition(&index);
  else
    m_info->get_AddressCondition(&index);
  // An index outside 0 to 10 has no name and is returned as an empty string.
  const char* const* names = data ? kDataConditionNames : kAddressConditionNames;
  *text = zo::BstrFromAnsi(index >= 0 && index <= 10 ? names[index] : "");
  return S_OK;
}

HRESULT CEventItemAuto::put_AddressCondition(BSTR t) { return PutCondition(false, t); }
HRESULT CEventItemAuto::get_AddressCondition(BSTR* t) { return GetCondition(false, t); }
HRESULT CEventItemAuto::put_DataCondition(BSTR t) { return PutCondition(true, t); }
HRESULT CEventItemAuto::get_DataCondition(BSTR* t) { return GetCondition(true, t); }

// --- pass count, status, trigger ---

HRESULT CEventItemAuto::put_PassCount(LONG count) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  // Without an event server the maximum stays 0, so a positive count is refused.
  LONG max = 0;
  if (Events()) Events()->GetPassCountMax(&max);
  if (count > max) return GenericFailure();
  CComBSTR text(std::to_string(count).c_str());
  return FAILED(m_info->put_PassCountText(text)) ? GenericFailure() : S_OK;
}

HRESULT CEventItemAuto::get_PassCount(LONG* count) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!count) return E_POINTER;
  if (Inactive()) return S_OK;
  BSTR b = nullptr;
  m_info->get_PassCountText(&b);
  const std::string text = TakeText(b);
  // An empty text means that the numeric form holds the count. The comma drops that getter's
  // result, so the answer is S_OK either way. A text is parsed with base 0, so 0x10 reads as 16.
  if (text.empty()) return m_info->get_PassCount(count), S_OK;
  *count = static_cast<LONG>(std::strtol(text.c_str(), nullptr, 0));
  return S_OK;
}

HRESULT CEventItemAuto::put_Status(BSTR status) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  // The script's keyword becomes the target's word first, and the comparison with the server's
  // status names follows. Without a server there are no names to match, so the status is refused.
  const std::string word = TargetWord(Addin().eventIni, zo::AnsiFromBstr(status));
  bool known = false;
  if (Events())
    for (const std::string& name : dbgwin::TakeNameList([&](VARIANT v) { return Events()->GetStatusNames(v); }))
      known = known || zw::EqualNoCase(name, word);
  if (!known) return FieldFailure(kStatus);
  CComBSTR text(word.c_str());
  const HRESULT hr = m_info->put_Status(text);
  if (FAILED(hr)) return ServerFailure(hr);
  // Remembers which of status and trigger was set last, 1 for the status and 0 for the trigger, so
  // that TargetSet can name that field when the pair is not allowed.
  m_statusLast = 1;
  return S_OK;
}

HRESULT CEventItemAuto::get_Status(BSTR* status) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!status) return E_POINTER;
  if (Inactive()) return S_OK;
  BSTR b = nullptr;
  m_info->get_Status(&b);
  *status = zo::BstrFromAnsi(ScriptWord(Addin().eventIni, TakeText(b)).c_str());
  return S_OK;
}

HRESULT CEventItemAuto::put_Trigger(BSTR trigger) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  const std::string word = TargetWord(Addin().eventIni, zo::AnsiFromBstr(trigger));
  // Keeps the server's own spelling of the first name that matches without case, because
  // GetTriggerId is asked with it. An empty result also covers a missing server, so the calls
  // below are reached only after a list was read.
  std::string listed;
  if (Events())
    for (const std::string& name : dbgwin::TakeNameList([&](VARIANT v) { return Events()->GetTriggerNameList(v); }))
      if (listed.empty() && zw::EqualNoCase(name, word)) listed = name;
  if (listed.empty()) return FieldFailure(kTrigger);
  SHORT id = 0;
  CComBSTR name(listed.c_str());
  if (FAILED(Events()->GetTriggerId(name, &id))) return FieldFailure(kTrigger);
  const HRESULT hr = m_info->put_Trigger(id);
  if (FAILED(hr)) return ServerFailure(hr);
  m_statusLast = 0;
  return S_OK;
}

HRESULT CEventItemAuto::get_Trigger(BSTR* trigger) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!trigger) return E_POINTER;
  if (Inactive()) return S_OK;
  SHORT id = 0;
  m_info->get_Trigger(&id);
  *trigger = zo::BstrFromAnsi(ScriptWord(Addin().eventIni, TriggerNameOf(Events(), id)).c_str());
  return S_OK;
}

// --- the registered event ---

HRESULT CEventItemAuto::put_Enable(VARIANT_BOOL enable) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  // Does not ask Inactive(): an item with a combo handle has no setting to edit, but its event can
  // still be switched.
  if (!m_info || !Events()) return S_OK;
  VARIANT handle;
  VariantInit(&handle);
  handle.vt = VT_UI4;
  // The combo handle goes before the item's own number, so for a combined event the group is
  // switched and not the single event.
  handle.ulVal = m_comboHandle ? m_comboHandle : m_number;
  const HRESULT hr = Events()->SetEventsEnabled(handle, enable ? TRUE : FALSE);
  return FAILED(hr) ? ServerFailure(hr) : S_OK;
}

// Compares with S_OK itself, since SUCCEEDED would also count S_FALSE as enabled.
HRESULT CEventItemAuto::get_Enable(VARIANT_BOOL* enable) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!enable) return E_POINTER;
  if (!m_info || !Events()) return S_OK;
  *enable = Events()->IsItemSet(m_comboHandle ? m_comboHandle : m_number) == S_OK ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CEventItemAuto::get_Number(BSTR* number) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!number) return E_POINTER;
  *number = nullptr;
  if (!m_info || !Events()) return S_OK;
  BSTR b = nullptr;
  Events()->GetEventText(m_number, &b);
  const std::string text = TakeText(b);
  // The number is what stands between the first brackets of the event's text: Event (12) has them
  // at 6 and 9, which gives 12. Without a usable pair the result stays null, which COM treats as
  // an empty string.
  const std::size_t open = text.find('('), close = text.find(')');
  if (open == std::string::npos || close == std::string::npos || close < 2 || close < open) return S_OK;
  *number = zo::BstrFromAnsi(text.substr(open + 1, close - open - 1).c_str());
  return S_OK;
}

// --- name, register, data type, repeat ---

HRESULT CEventItemAuto::put_Name(BSTR name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  const HRESULT hr = m_info->put_Name(name);
  return FAILED(hr) ? ServerFailure(hr) : S_OK;
}

HRESULT CEventItemAuto::get_Name(BSTR* name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!name) return E_POINTER;
  if (Inactive()) return S_OK;
  return m_info->get_Name(name), S_OK;
}

HRESULT CEventItemAuto::put_Register(BSTR name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  return FAILED(m_info->put_Register(name)) ? FieldFailure(kRegister) : S_OK;
}

HRESULT CEventItemAuto::get_Register(BSTR* name) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!name) return E_POINTER;
  if (Inactive()) return S_OK;
  return m_info->get_Register(name), S_OK;
}

HRESULT CEventItemAuto::put_DataType(SHORT type) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  // Scripts give a size in bytes and the setting holds a code. The two differ for 4, stored as 3,
  // which get_DataType turns back; 1 and 2 are the same in both.
  return FAILED(m_info->put_DataType(type == 4 ? SHORT{3} : type)) ? GenericFailure() : S_OK;
}

HRESULT CEventItemAuto::get_DataType(SHORT* type) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!type) return E_POINTER;
  if (Inactive()) return S_OK;
  SHORT stored = 0;
  m_info->get_DataType(&stored);
  *type = stored == 3 ? SHORT{4} : stored;
  return S_OK;
}

HRESULT CEventItemAuto::put_Repeat(VARIANT_BOOL repeat) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive()) return S_OK;
  if (!IsRepeatSupported()) return GenericFailure();
  // The setting holds 17 for repeat and 16 for no repeat. get_Repeat takes anything but 16 as on,
  // and starts from 16 so that a getter that writes nothing reads as off.
  return FAILED(m_info->put_Repeat(repeat ? SHORT{17} : SHORT{16})) ? GenericFailure() : S_OK;
}

HRESULT CEventItemAuto::get_Repeat(VARIANT_BOOL* repeat) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (!repeat) return E_POINTER;
  if (Inactive()) return S_OK;
  SHORT stored = 16;
  m_info->get_Repeat(&stored);
  *repeat = stored != 16 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// --- registration ---

bool CEventItemAuto::Restricted() {
  // Tells whether the configured rule forbids the present pair of trigger and status; rules
  // outside 1 to 3 forbid nothing. Names are compared in lower case and by parts, so the words may
  // stand anywhere in them.
  const LONG rule = EventKey("Restriction");
  if (rule < 1 || rule > 3) return false;
  SHORT id = 0;
  m_info->get_Trigger(&id);
  const std::string trigger = Lower(TriggerNameOf(Events(), id));
  BSTR b = nullptr;
  m_info->get_Status(&b);
  const std::string status = Lower(TakeText(b));
  // Under rule 1 a status with read in its name is refused for a trigger named Trace, but allowed
  // for one named Break, because plain is then false.
  const bool plain = !Contains(trigger, "ignore") && !Contains(trigger, "break");
  if (rule == 1)
    return plain && (Contains(status, "read") || Contains(status, "write") || Contains(status, "external"));
  if (rule == 2) return plain && Contains(status, "external");
  return Contains(trigger, "tuning") && Contains(status, "external");
}

// Evaluates the start address as an expression and sets the data type from the size of the result:
// 1 and 2 directly, 4 as code 3. Other sizes and failed steps leave the type as it was and report
// nothing, so TargetSet simply goes on.
void CEventItemAuto::DeriveDataType() {
  if (EventKey("DataMaskType") == 0) return;
  zc::ComPtr<symstore::IEvaluate2> evaluator;
  if (!dbgwin::LookupObject(Addin().app, "SymStore.Evaluate", symstore::IID_IEvaluate2,
                            reinterpret_cast<void**>(evaluator.GetAddressOf())))
    return;
  BSTR start = nullptr;
  m_info->get_AddressS(&start);
  zc::ComPtr<IDispatch> made;
  const HRESULT hr = evaluator->EvaluateValue(start, made.GetAddressOf());
  SysFreeString(start);
  zc::ComPtr<symstore::IEvalResult> result;
  if (FAILED(hr) || !made ||
      FAILED(made->QueryInterface(symstore::IID_IEvalResult, reinterpret_cast<void**>(result.GetAddressOf()))))
    return;
  LONG size = 0;
  if (FAILED(result->GetSize(&size))) return;
  if (size == 1 || size == 2) m_info->put_DataType(static_cast<SHORT>(size));
  if (size == 4) m_info->put_DataType(3);
}

// Asks the server for a copy of the event and transfers it into a newly created EventInfo. m_info
// is replaced only at the end, so after a failure it is unchanged; callers that must not keep the
// old setting clear it beforehand.
HRESULT CEventItemAuto::TakeCopyOf(std::uint32_t handle) {
  zc::ComPtr<IUnknown> copy;
  zc::ComPtr<pilothub::IEventInfo> registered, fresh;
  if (!Events() || FAILED(Events()->CopyItem(handle, copy.GetAddressOf())) || !copy ||
      FAILED(copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(registered.GetAddressOf()))) ||
      FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(fresh.GetAddressOf()))) ||
      !fresh)
    return E_FAIL;
  fresh->CopyFrom(registered.Get());
  m_info = fresh;
  return S_OK;
}

HRESULT CEventItemAuto::TargetSet() {
  // One registration at a time: the server's notification of the new
  // event (delivered synchronously, perhaps to another thread) is read
  // right after it.
  zdbg::DebuggerLockHeld debugger;
  // The debugger lock is taken before m_lock. Code that held m_lock and then waited for the
  // debugger lock could deadlock with this method.
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (Inactive() || !Events()) return S_OK;
  if (Restricted()) return FieldFailure(m_statusLast == 1 ? kStatus : kTrigger);
  // Cleared before the server is called, so that a handle found afterwards comes from this
  // registration and not from an earlier one.
  Addin().latestEvent = 0;
  bool wasEnabled = false;
  HRESULT hr;
  // The server receives the setting as a 32-bit token. It has to be released whether the call
  // succeeds or not, which is why the release stands before the test of hr.
  const std::uint32_t token = zw::TokenFromPointer(static_cast<IUnknown*>(m_info.Get()));
  if (m_number != 0) {
    // Read before the change, because the state is put back further down once the handle is known.
    wasEnabled = Events()->IsItemSet(m_number) == S_OK;
    hr = Events()->ApplyEventSetting(m_number, token);
  } else {
    // Tests a string and frees it in one step, so the string is spent once it has been asked
    // about.
    const auto present = [](BSTR b) {
      const bool has = b && SysStringLen(b) > 0;
      SysFreeString(b);
      return has;
    };
    BSTR s = nullptr, e = nullptr;
    SHORT condition = 0;
    m_info->get_AddressS(&s);
    m_info->get_AddressE(&e);
    m_info->get_AddressCondition(&condition);
    const bool addressStart = present(s), addressEnd = present(e);
    // Only a new event has its conditions normalised. Two address texts with condition 1 are
    // registered with 5, and a start alone with condition 7 is registered with 1.
    m_info->put_AddressCondition(Normalised(condition, addressStart, addressEnd));
    m_info->get_DataS(&s);
    m_info->get_DataE(&e);
    m_info->get_DataCondition(&condition);
    const bool dataStart = present(s), dataEnd = present(e);
    m_info->put_DataCondition(Normalised(condition, dataStart, dataEnd));
    if (m_dataMaskSet == 0) DeriveDataType();
    hr = Events()->AddEventInfo(token);
  }
  zw::ReleasePointerToken(token);
  if (FAILED(hr)) return ServerFailure(hr);
  const std::uint32_t handle = Addin().latestEvent;
  // No handle was announced, so there is nothing to bind to; the item keeps its setting and its
  // number.
  if (handle == 0) return S_OK;
  const bool existed = m_number != 0;
  // The announced handle is taken over for an existing event too, so m_number follows if the
  // server gives the event another one.
  m_number = handle;
  // Dropped before the copy is made: if TakeCopyOf fails, the item becomes inactive instead of
  // going on with a setting that may differ from the registered one.
  m_info = nullptr;
  m_comboHandle = 0;
  if (existed) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI4;
    v.ulVal = handle;
    const HRESULT restored = Events()->SetEventsEnabled(v, wasEnabled ? TRUE : FALSE);
    // This failure is reported but does not end the method, since the registration itself has
    // succeeded.
    if (FAILED(restored)) ServerFailure(restored);
  }
  return TakeCopyOf(handle);
}

// The number is stored even when the copy fails. The item then knows its event but has no setting,
// so its properties do nothing.
BOOL CEventItemAuto::AttachEvent(std::uint32_t handle) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_info = nullptr;
  m_comboHandle = 0;
  m_number = handle;
  return SUCCEEDED(TakeCopyOf(handle)) ? TRUE : FALSE;
}

// A handle other than 0 makes Inactive() true, which stops the property setters and getters from
// touching m_info and sends enable calls to the group. Passing 0 makes it an ordinary item again.
void CEventItemAuto::SetComboHandle(std::uint32_t handle) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  m_comboHandle = handle;
}

}  // namespace triggerview
