#include "fxcommon/tuning.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dbgfunc/commands.h"
#include "fxcommon/memorymap.h"
#include "fxcommon/tuninginfo.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "win/handles.h"
#include "win/text.h"

namespace fxc {

namespace {

constexpr HRESULT kRefused = pilothub::kSettingRefused;
constexpr HRESULT kPointRefused = pilothub::kRequestRefused;

void SetError(SHORT* error, LONG number) {
  if (error) *error = static_cast<SHORT>(number);
}

HRESULT CallEvents(const Partners& partners, const char* member, std::initializer_list<VARIANT> args) {
  zc::ComPtr<IDispatch> events = partners.Command(pilothub::IID_IEventCommand);
  if (!events) return E_NOINTERFACE;
  return zo::Invoke(events.Get(), member, DISPATCH_METHOD, args);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

IDispatch* TuningPointOf(ULONG token) { return static_cast<IDispatch*>(zw::PointerFromToken(token)); }

void NotifyTuningChange(const Partners& partners, ULONG number, IDispatch* point) {
  if (partners.LoadPending() != 0 && !(number >= 256 && number <= 511)) return;
  VARIANT first, second;
  VariantInit(&first);
  VariantInit(&second);
  first.vt = VT_UI4;
  first.ulVal = number;
  // The point is held for the call: a receiver may release what it gets.
  if (point) {
    point->AddRef();
    second.vt = VT_DISPATCH;
    second.pdispVal = point;
  }
  partners.Notify(0x2060, first, second);
  if (point) point->Release();
}

void ClearTuningPoints(TuningData& data) {
  for (IDispatch* point : data.points) {
    TuningPoint p(point);
    if (p.IsSet()) p.WriteValue(3);
    point->Release();
  }
  data.points.clear();
}

std::vector<IDispatch*> CollectTuningPointsInUse(const TuningData& data) {
  std::vector<IDispatch*> used;
  for (IDispatch* point : data.points)
    if (TuningPoint(point).Mode() == 1) used.push_back(point);
  return used;
}

bool InUse(const TuningData& data, IDispatch* point) {
  const bool changeable = data.state == 0 || (data.directMode != 0 && data.state == 1);
  return !changeable && TuningPoint(point).Mode() == 1;
}

bool IsTuningTriggerEvent(const Partners& partners, LONG trigger, ULONG number) {
  zc::ComPtr<IDispatch> events = partners.Command(pilothub::IID_IEventCommand);
  if (!events) return false;
  const CComVariant event(number, VT_UI4);
  SHORT level = -1;
  return zo::Invoke(events.Get(), "IsEventPoint", DISPATCH_METHOD, {event}) == S_OK &&
         zo::Invoke(events.Get(), "IsItemSet", DISPATCH_METHOD, {event}) == S_OK &&
         zo::Invoke(events.Get(), "GetEventTrigger", DISPATCH_METHOD, {event, zo::ByRef(&level)}) == S_OK &&
         level == trigger;
}

namespace {

// The event command object's events in its list's order.
std::vector<ULONG> TuningEventNumbers(const Partners& partners) {
  std::vector<ULONG> numbers;
  zc::ComPtr<IDispatch> events = partners.Command(pilothub::IID_IEventCommand);
  if (events)
    VisitEntryList([&](VARIANT list) { return zo::Invoke(events.Get(), "GetEventItems", DISPATCH_METHOD, {list}); },
                   [&](ULONG number) {
                     numbers.push_back(number);
                     return true;
                   });
  return numbers;
}

}  // namespace

bool HoldsTuningTriggerEvents(const Partners& partners, LONG trigger) {
  for (ULONG number : TuningEventNumbers(partners))
    if (IsTuningTriggerEvent(partners, trigger, number)) return true;
  return false;
}

HRESULT SwitchOffTuningTriggerEvents(const Partners& partners, LONG trigger, TuningData& data) {
  data.switchedOff.clear();
  for (ULONG number : TuningEventNumbers(partners)) {
    if (!IsTuningTriggerEvent(partners, trigger, number)) continue;
    const HRESULT hr = CallEvents(partners, "SetEventsEnabled", {CComVariant(number, VT_UI4), CComVariant(LONG(0))});
    if (FAILED(hr)) return hr;
    data.switchedOff.push_back(number);
  }
  return S_OK;
}

void SwitchOnTuningTriggerEvents(const Partners& partners, TuningData& data) {
  for (ULONG number : data.switchedOff)
    CallEvents(partners, "SetEventsEnabled", {CComVariant(number, VT_UI4), CComVariant(LONG(1))});
  data.switchedOff.clear();
}

LONG CheckAndStoreValue(IDispatch* point, const std::string& text) {
  TuningPoint p(point);
  if (FAILED(p.CheckValue(text))) {
    p.PutValueText({}, true);
    return 259;
  }
  p.PutValueText(text);
  return 0;
}

HRESULT GetTriggerText(const TuningData& data, BSTR* text) {
  if (text) *text = data.hasTriggerText ? NewBstr(data.triggerText) : nullptr;
  return S_OK;
}

HRESULT GetTuningInfoList(const TuningData& data, VARIANT* list) {
  if (!list) return E_POINTER;
  VariantClear(list);
  if (data.points.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(data.points.size()));
  if (!array) return pilothub::kNoMemory;
  for (LONG i = 0; i < static_cast<LONG>(data.points.size()); ++i) {
    void* disp = nullptr;
    const HRESULT hr = data.points[static_cast<std::size_t>(i)]->QueryInterface(IID_IDispatch, &disp);
    if (FAILED(hr) || !disp) {
      SafeArrayDestroy(array);
      return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    SafeArrayPutElement(array, &i, disp);
    static_cast<IDispatch*>(disp)->Release();
  }
  list->vt = VT_ARRAY | VT_DISPATCH;
  list->parray = array;
  return S_OK;
}

HRESULT AddTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, SHORT* error,
                      const TuningPointCheck& check) {
  if (!point) return E_POINTER;
  TuningPoint p(point);
  const LONG mode = data.state == 0 ? p.Mode() : 0;
  LONG number = check(point, mode, true);
  SetError(error, number);
  if (number == 268) return kPointRefused;
  const LONG valueError = CheckAndStoreValue(point, p.ValueText());
  if (valueError != 0 && number == 0) SetError(error, valueError);
  point->AddRef();
  data.points.push_back(point);
  NotifyTuningChange(partners, 0, point);
  partners.SetProfileModified();
  return S_OK;
}

HRESULT ReplaceTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, IDispatch* setting,
                          SHORT* error, const std::function<LONG(IDispatch*, const std::string&)>& applyValue) {
  if (!point || !setting) return E_POINTER;
  if (InUse(data, point)) {
    SetError(error, 264);
    return kRefused;
  }
  TuningPoint p(point), s(setting);
  if (!zw::EqualNoCase(p.Name(), s.Name())) s.PutSize(-1);
  LONG number = 0;
  s.CheckSetting(&number);
  SetError(error, 0);
  if (number == 268) {
    SetError(error, number);
    return kRefused;
  }
  bool set = false;
  if (number >= 256 && number <= 511) {
    s.PutMode(0);
    SetError(error, number);
    set = true;
  }
  const LONG valueError = applyValue(setting, s.ValueText());
  if (valueError != 0 && !set) SetError(error, valueError);
  p.CopyFrom(setting);
  NotifyTuningChange(partners, 0, point);
  partners.SetProfileModified();
  return S_OK;
}

HRESULT UpdateTuningInfo(const Partners& partners, TuningData& data, IDispatch* point, LONG mode, SHORT* error,
                         const TuningPointCheck& check) {
  if (!point) return E_POINTER;
  if (InUse(data, point)) {
    SetError(error, 264);
    return kRefused;
  }
  SetError(error, check(point, mode, false));
  NotifyTuningChange(partners, 0, point);
  partners.SetProfileModified();
  return S_OK;
}

LONG SplitTriggerText(const std::string& text, std::vector<std::string>& values) {
  values.clear();
  std::string flat = ReplaceAll(text, "\r\n", "!");
  for (char& c : flat)
    if (c == '\r' || c == '\n' || c == ',') c = '!';
  zc::ComPtr<IDispatch> scratch = NewTuningInfo();
  TuningPoint checker(scratch.Get());
  for (const std::string& piece : SplitText(flat, '!')) {
    const std::string value = Trimmed(piece);
    checker.PutDataType(3);
    if (FAILED(checker.CheckValue(value))) {
      checker.PutDataType(4);
      if (FAILED(checker.CheckValue(value))) return 267;
    }
    values.push_back(value);
  }
  return values.size() > 256 ? 266 : 0;
}

HRESULT SetTrigger(const Partners& partners, TuningData& data, LONG interval, const std::string& text, LONG option,
                   SHORT* error) {
  std::vector<std::string> values;
  const LONG number = SplitTriggerText(text, values);
  if (number != 0) {
    SetError(error, number);
    return kRefused;
  }
  SetError(error, 0);
  data.interval = interval;
  data.triggerText = text;
  data.hasTriggerText = true;
  data.option = static_cast<SHORT>(option);
  partners.SetProfileModified();
  return S_OK;
}

HRESULT StartTuningStream(const Partners& partners, TuningData& data, SHORT* error,
                          const std::function<bool(UINT)>& startTimer) {
  const std::vector<IDispatch*> used = CollectTuningPointsInUse(data);
  if (used.size() != 1) {
    SetError(error, used.empty() ? 257 : 260);
    return dbgfunc::kNotCarriedOut;
  }
  std::vector<std::string> values;
  if (data.hasTriggerText) {
    const LONG number = SplitTriggerText(data.triggerText, values);
    if (number != 0) {
      SetError(error, number);
      return dbgfunc::kNotCarriedOut;
    }
  }
  zc::ComPtr<IDispatch> stream = NewTuningInfo();
  if (!stream) return dbgfunc::kNotCarriedOut;
  TuningPoint s(stream.Get());
  s.CopyFrom(used[0]);
  for (const std::string& value : values)
    if (FAILED(s.CheckValue(value))) {
      SetError(error, 267);
      return dbgfunc::kNotCarriedOut;
    }
  // A period of 0 (or one past the timer's range) would never pace the stream.
  if (data.interval <= 0 || data.interval > static_cast<LONG>(0xFFFFFFFFu / 100u)) return dbgfunc::kNotCarriedOut;
  if (!startTimer(static_cast<UINT>(data.interval) * 100u)) return dbgfunc::kNotCarriedOut;
  SetError(error, 0);
  data.streamValues = values;
  data.streamPosition = 0;
  if (data.streamPoint) data.streamPoint->Release();
  data.streamPoint = stream.Detach();
  data.state = 3;
  NotifyTuningChange(partners, 3, nullptr);
  return S_OK;
}

HRESULT StopEventTuning(const Partners& partners, TuningData& data, LONG trigger, SHORT* error) {
  if (HoldsTuningTriggerEvents(partners, trigger)) {
    VARIANT_BOOL consent = VARIANT_FALSE;
    VARIANT question, answer;
    VariantInit(&question);
    VariantInit(&answer);
    question.vt = VT_UI4;
    question.ulVal = 512;
    answer.vt = VT_BOOL | VT_BYREF;
    answer.pboolVal = &consent;
    partners.Notify(0x2060, question, answer);
    if (consent == VARIANT_FALSE) {
      SetError(error, 1);
      return S_OK;
    }
    const HRESULT hr = SwitchOffTuningTriggerEvents(partners, trigger, data);
    if (FAILED(hr)) {
      SetError(error, -1);
      return hr;
    }
  }
  for (IDispatch* point : CollectTuningPointsInUse(data)) {
    const HRESULT hr = TuningPoint(point).WriteValue(3);
    if (FAILED(hr)) {
      SetError(error, -1);
      return hr;
    }
  }
  SetError(error, 0);
  data.state = 0;
  return S_OK;
}

HRESULT StartStopEventOrStream(const Partners& partners, TuningData& data, LONG type, LONG trigger, SHORT* error,
                               const std::function<HRESULT(SHORT*)>& startEvent,
                               const std::function<bool(UINT)>& startTimer, const std::function<void()>& stopStream) {
  if (type == 2) {
    if (data.state == 0) return startEvent(error);
    if (data.state == 2) return StopEventTuning(partners, data, trigger, error);
  } else if (type == 3) {
    if (data.state == 0) return StartTuningStream(partners, data, error, startTimer);
    if (data.state == 3) {
      stopStream();
      return S_OK;
    }
  }
  return dbgfunc::kNotCarriedOut;
}

void RecheckTuningPoints(const Partners& partners, TuningData& data, bool all, LONG trigger,
                         const std::function<HRESULT(SHORT*)>& startEvent) {
  const bool armed = data.state == 2;
  if (armed) {
    const SHORT saved = partners.LoadPending();
    partners.PutLoadPending(-1);
    SwitchOffTuningTriggerEvents(partners, trigger, data);
    partners.PutLoadPending(saved);
    for (IDispatch* point : CollectTuningPointsInUse(data)) TuningPoint(point).WriteValue(3);
    data.state = 0;
  }
  bool failed = false;
  for (IDispatch* point : data.points) {
    TuningPoint p(point);
    if (all)
      p.PutSize(-1);
    else if (p.Mode() == 0)
      continue;
    LONG number = 0;
    if (FAILED(p.CheckSetting(&number))) {
      NotifyTuningChange(partners, static_cast<ULONG>(number), point);
      p.PutMode(0);
      failed = true;
    }
  }
  if (armed) {
    SHORT error = 0;
    if (FAILED(startEvent(&error))) NotifyTuningChange(partners, static_cast<ULONG>(error), nullptr);
    // The user's event points come back whether or not the run did.
    const SHORT saved = partners.LoadPending();
    partners.PutLoadPending(-1);
    SwitchOnTuningTriggerEvents(partners, data);
    partners.PutLoadPending(saved);
  }
  if (all || failed) NotifyTuningChange(partners, 0, nullptr);
}

HRESULT LoadTuningPoints(const Partners& partners, TuningData& data) {
  ClearTuningPoints(data);
  // The count is the profile's word: the point lines end at the first missing one.
  const LONG count = partners.ProfileInt("Tuning", "MaxNum", 0);
  const std::string missing(1, '\x01');
  for (LONG i = 0; i < count; ++i) {
    const std::string text = partners.ProfileString("Tuning", std::to_string(i), missing);
    if (text == missing) break;
    zc::ComPtr<IDispatch> point = NewTuningInfo();
    if (!point) break;
    TuningPoint(point.Get()).Deserialize(text);
    data.points.push_back(point.Detach());
  }
  const std::string stream = partners.ProfileString("Tuning", "Stream", "");
  if (!stream.empty()) ReadStreamText(stream, &data.interval, &data.option);
  const std::string streamData = partners.ProfileString("Tuning", "StreamData", "");
  if (!streamData.empty()) {
    data.triggerText = ReplaceAll(streamData, "!", "\r\n");
    data.hasTriggerText = true;
  }
  return S_OK;
}

HRESULT SaveTuningPoints(const Partners& partners, const TuningData& data) {
  partners.WriteProfileString("Tuning", "Stream", FormatStreamText(data.interval, data.option));
  partners.WriteProfileString("Tuning", "StreamData", ReplaceAll(data.triggerText, "\r\n", "!"));
  for (std::size_t i = 0; i < data.points.size(); ++i)
    partners.WriteProfileString("Tuning", std::to_string(i), TuningPoint(data.points[i]).Serialize());
  partners.WriteProfileInt("Tuning", "MaxNum", static_cast<LONG>(data.points.size()));
  return S_OK;
}

HRESULT TerminateTuning(TuningData& data) {
  for (IDispatch* point : data.points)
    if (FAILED(TuningPoint(point).WriteValue(3))) break;
  ClearTuningPoints(data);
  return S_OK;
}

void EndStream(TuningData& data) {
  if (data.streamPoint) data.streamPoint->Release();
  data.streamPoint = nullptr;
  if (data.state == 3) data.state = 0;
}

void ResetTuningData(TuningData& data) {
  for (IDispatch* point : data.points) point->Release();
  data.points.clear();
  data.state = 0;
  data.interval = 10;
  data.hasTriggerText = false;
  data.triggerText.clear();
  data.option = 0;
  data.switchedOff.clear();
}

bool StreamStep(TuningData& data, LONG after) {
  if (data.streamPosition >= data.streamValues.size()) {
    // A stream without values stops at once, whatever its option.
    if (data.option == 0 || data.streamValues.empty()) return false;
    data.streamPosition = 0;
  }
  const std::string& value = data.streamValues[data.streamPosition];
  if (!value.empty() && data.streamPoint) {
    TuningPoint point(data.streamPoint);
    point.PutValueText(value);
    point.WriteSetting(1);
    point.WriteValue(1);
    if (after != 0) point.WriteValue(after);
  }
  ++data.streamPosition;
  return true;
}

std::string FormatStreamText(LONG interval, LONG repeat) {
  char text[64];
  const auto tenths = std::to_chars(text, text + 40, interval / 10.0, std::chars_format::fixed, 1);
  *tenths.ptr = '\0';
  return std::string(text) + "," + std::to_string(repeat);
}

void ReadStreamText(const std::string& text, LONG* interval, SHORT* repeat) {
  const std::vector<std::string> fields = SplitText(text, ',');
  const std::string first = Trimmed(fields[0]);
  double seconds = 0;
  const char* begin = first.c_str();
  if (!first.empty() && first[0] == '+') ++begin;
  if (std::from_chars(begin, first.c_str() + first.size(), seconds).ec != std::errc() || !std::isfinite(seconds))
    seconds = 0;
  const double tenths = std::trunc(seconds * 10);
  *interval = tenths >= 2147483647.0    ? 2147483647
              : tenths <= -2147483648.0 ? -2147483647 - 1
                                        : static_cast<LONG>(tenths);
  *repeat = fields.size() > 1 ? static_cast<SHORT>(ParsePrefixed(fields[1])) : 0;
}

std::vector<ULONG> EventNumbersOf(const VARIANT& value) {
  std::vector<ULONG> numbers;
  const VARIANT& v = Referenced(value);
  if ((v.vt & VT_ARRAY) && v.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      ULONG n = 0;
      if (SUCCEEDED(SafeArrayGetElement(v.parray, &i, &n))) numbers.push_back(n);
    }
  } else if (v.vt == VT_UI4 || v.vt == VT_I4) {
    if (v.ulVal != 0) numbers.push_back(v.ulVal);
  }
  return numbers;
}

}  // namespace fxc
