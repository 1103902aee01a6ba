/*
 * Fetches a kernel tracker's log from the target in four ways and turns each into the same flat
 * list of offset and value pairs. One class copies the whole log ring from memory; the others put
 * a write event on a single log entry and rebuild the pairs from trace or RAM-monitor records. For
 * those, CheckReady must plant the event before ToggleCapture can fetch it and change its trigger,
 * and Collect then reads what was recorded. The kept event, the trace settings and the trace
 * window's access are shared with the rest of the debugger, which is why a capture has to be
 * switched off as carefully as on.
 */
#include "trackcapture.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

#include "ossrv.h"
#include "shell.h"
#include "targetaccess.h"

// entryCount is copied from the layout once, here; ClearPairs leaves it alone.
CTrackTargetDbger::CTrackTargetDbger() : layout(CreateTrackStruct()) { entryCount = layout->entryCount; }

void CTrackTargetDbger::ClearPairs() {
  offsets.clear();
  values.clear();
  pairCount = 0;
}

// offsets and values grow together, so pair i is offsets[i] with values[i]. Index checks elsewhere
// rely on pairCount matching both sizes, so pairs should be added only through here.
void CTrackTargetDbger::AddPair(LONG offset, LONG value) {
  offsets.push_back(offset);
  values.push_back(value);
  pairCount = static_cast<DWORD>(offsets.size());
}

namespace {
// Without a kernel reader the answer is 0, which callers take as the first log entry.
LONG TcLogNext() {
  COSsrv* kernel = osmo::Shell().kernel;
  return kernel ? kernel->ReadLogNext() : 0;
}
}  // namespace

// A negative index asks where to begin: at the pair equal to the decoder's start marker, else at
// the entry the kernel writes next, which is the oldest one in a full ring. Any other index asks
// for the first pair at offset 0 from there on. The answer is a pair index, or -1 when there is
// none.
int CTrackTargetBrix::FindRecordStart(int index, CTrackDataLog* decoder) {
  const LONG fields = static_cast<LONG>(layout->fieldCount);
  if (index < 0) {
    LONG markerOffset = 0, markerValue = 0;
    if (decoder && decoder->GetStartMarker(markerOffset, markerValue))
      for (DWORD i = 0; i < pairCount; ++i)
        if (offsets[i] == markerOffset && values[i] == markerValue) return static_cast<int>(i);
    const LONG n = TcLogNext();
    // Collect stores fieldCount pairs for each entry, so entry n begins at pair n * fields: entry
    // 3 with 7 fields is pair 21. An entry number outside the ring gives -1.
    return n >= 0 && static_cast<DWORD>(n) < layout->entryCount ? static_cast<int>(n * fields) : -1;
  }
  for (DWORD i = static_cast<DWORD>(index); i < pairCount; ++i)
    if (offsets[i] == 0) return static_cast<int>(i);
  return -1;
}

// Walks the pairs as a ring and moves index on itself; 1 means a pair was given, 0 the end. The
// first call of a walk sets stop_ and still gives a pair even if index equals stop_, otherwise a
// walk from the oldest entry would end at once. With 21 pairs and both at 6, it gives pairs 6 to
// 20 and then 0 to 5.
int CTrackTargetBrix::NextPair(int& index, LONG& offset, LONG& value) {
  if (index < 0 || pairCount == 0) return 0;
  // After the last pair index stands one past the end, and it wraps to 0 only on the following
  // call.
  if (static_cast<DWORD>(index) >= pairCount) index = 0;
  if (stop_ == -1) {
    stop_ = static_cast<int>(layout->fieldCount) * static_cast<int>(TcLogNext());
    walked_ = 0;
  } else if (index == stop_ || walked_ >= pairCount) {
    // The next-write entry, or one whole turn when it lies beyond the ring.
    stop_ = -1;
    return 0;
  }
  offset = offsets[static_cast<std::size_t>(index)];
  value = values[static_cast<std::size_t>(index)];
  ++index;
  ++walked_;
  return 1;
}

int CTrackTargetBrix::CheckReady() { return layout->entryCount == 0 ? -10 : 0; }

// Reads the ring in one block and flattens it entry by entry with the fields in layout order,
// which FindRecordStart and NextPair count on. Resetting stop_ makes the next walk ask for the
// write position again.
int CTrackTargetBrix::Collect() {
  ClearPairs();
  stop_ = -1;
  const std::size_t size = static_cast<std::size_t>(layout->entryCount) * static_cast<std::size_t>(layout->EntrySize());
  std::vector<BYTE> bytes(size);
  // An empty log skips the read and ends with 0 and no pairs; CheckReady is what reports it, as
  // -10.
  if (size != 0 && !ReadTargetMemory(layout->logAddress, static_cast<int>(size), bytes.data(), 1)) return -2;
  for (DWORD entry = 0; entry < layout->entryCount; ++entry) {
    const BYTE* at = bytes.data() + static_cast<std::size_t>(entry) * static_cast<std::size_t>(layout->EntrySize());
    for (DWORD f = 0; f < layout->fieldCount; ++f) {
      const BYTE* field = at + layout->offsets[f];
      DWORD value = 0;
      // Width 1 needs no byte order and width 2 goes through the unsigned short converter; every
      // other width is read as the program's unsigned int. A field that cannot be decoded is
      // stored as 0.
      if (layout->widths[f] == 1) {
        BYTE b = 0;
        CopyTargetByte(field, &b);
        value = b;
      } else if (layout->widths[f] == 2) {
        WORD w = 0;
        ReadTargetUShort(field, &w);
        value = w;
      } else {
        ReadTargetUInt(field, &value);
      }
      AddPair(layout->offsets[f], static_cast<LONG>(value));
    }
  }
  return 0;
}

// --- CTrackTargetMirra ---

namespace {

// The event command's kept event (a copy), or null with hr its answer.
zc::ComPtr<IUnknown> TcKeptEvent(IDispatch* events, HRESULT& hr) {
  zc::ComPtr<IUnknown> kept;
  hr = E_FAIL;
  if (!events) return kept;
  VARIANT out;
  VariantInit(&out);
  // The call writes through ppunkVal straight into kept, which then owns the reference. The
  // variant only refers to it, so it has nothing to clear.
  out.vt = VT_UNKNOWN | VT_BYREF;
  out.ppunkVal = kept.GetAddressOf();
  hr = zo::Invoke(events, "CopyFirstHeldEvent", DISPATCH_METHOD, {out});
  return kept;
}

zc::ComPtr<pilothub::IEventInfo> TcKeptEventInfo(IDispatch* events) {
  HRESULT hr = E_FAIL;
  zc::ComPtr<IUnknown> kept = TcKeptEvent(events, hr);
  zc::ComPtr<pilothub::IEventInfo> info;
  // S_OK is required exactly; another success code counts as no kept event.
  if (hr == S_OK && kept) kept->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  return info;
}

// The event travels as a number standing for the pointer. The token has to live through the call
// and is released afterwards whatever the answer.
HRESULT TcHoldEvent(IDispatch* events, IUnknown* event) {
  if (!events || !event) return E_FAIL;
  const ULONG token = zw::TokenFromPointer(event);
  CComVariant argument(token, VT_UI4);
  const HRESULT hr = zo::Invoke(events, "SetHeldEvent", DISPATCH_METHOD, {argument});
  zw::ReleasePointerToken(token);
  return hr;
}

// Removes the kept event, when there is one; false when it stays.
bool TcRemoveKeptEvent(IDispatch* events) {
  HRESULT hr = E_FAIL;
  zc::ComPtr<IUnknown> kept = TcKeptEvent(events, hr);
  // True also when nothing was kept, so only a refused removal counts as failure.
  return !(hr == S_OK && kept && zo::Invoke(events, "RemoveHeldEvents", DISPATCH_METHOD, {}) != S_OK);
}

std::string TcHex(DWORD value) {
  char text[16];
  // The longest text, 0xffffffff, takes 11 characters with its terminator.
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

// Hands the event command the "Tracker_Area" write event on the log entry
// (given, or a new one), set up further by extra, in place of the one it
// kept: 0, -2 (the kept one stays) or -3 (refused).
template <typename Extra>
int TcSetAreaEvent(IDispatch* events, const CTrackStruct& layout, pilothub::IEventInfo* given, Extra extra) {
  // The old event is removed before the new one is built, so after a -3 it is already gone.
  if (!TcRemoveKeptEvent(events)) return -2;
  zc::ComPtr<pilothub::IEventInfo> area(given);
  if (!area && (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_ALL, pilothub::IID_IEventInfo,
                                        reinterpret_cast<void**>(area.GetAddressOf()))) ||
                !area))
    return -3;
  CComBSTR name("Tracker_Area"), start(TcHex(layout.logAddress).c_str()), status("Write");
  area->put_Name(name);
  area->put_AddressType(-1);
  area->put_AddressS(start);
  area->put_Status(status);
  // Runs after the common fields and before the hand-over, so extra can add to them or override
  // them.
  extra(area.Get());
  return TcHoldEvent(events, area.Get()) == S_OK ? 0 : -3;
}

// The trace window gives up its trace access while the capture runs and
// takes it back when it stops (its service's "TraceAccess").
int TcTraceWindowAccess(bool access, IDispatch* bound = nullptr) {
  // A caller that already holds the service passes it in; otherwise it is looked up by name. Each
  // failure on the way gives -9.
  zc::ComPtr<IDispatch> service(bound);
  zaddin::IApplication* app = osmo::Shell().app;
  CComBSTR name("HistView.Service");
  if (!service && (!app || FAILED(app->get_Object(name, service.GetAddressOf())))) return -9;
  if (!service) return -9;
  CComVariant value(access ? VARIANT_TRUE : VARIANT_FALSE, VT_BOOL);
  return FAILED(zo::Invoke(service.Get(), "TraceAccess", DISPATCH_PROPERTYPUT, {value})) ? -9 : 0;
}

// Answers 1 for cleared and 0 for not, unlike the 0 or negative codes of CheckReady and Collect;
// the StopTrace methods pass it on unchanged.
int TcClearTraceMemory() {
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  return trace && trace->ClearTraceMemory() == S_OK ? 1 : 0;
}

// The trace command's named calls.
zc::ComPtr<pilothub::IDebugCommon> TcTraceCommon() {
  // Stays null without a trace command or without the interface; TcCall and TcEachPDRecord both
  // test for that.
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (pilothub::ITraceCommand* trace = osmo::Shell().trace)
    trace->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()));
  return common;
}

// Looks up the id by name on every call. A null out means the answer is not wanted; it then goes
// into none and is cleared with it.
HRESULT TcCall(pilothub::IDebugCommon* common, const char* name, const VARIANT& in, VARIANT* out) {
  if (!common) return E_POINTER;
  CComBSTR text(name);
  LONG id = 0;
  const HRESULT hr = common->GetFunctionIdByName(text, &id);
  if (FAILED(hr)) return hr;
  CComVariant none;
  return common->CallFunction(id, in, out ? out : &none);
}

bool TcSetOptionTarget(pilothub::IDebugCommon* common) {
  return SUCCEEDED(TcCall(common, "set_option_target", CComVariant(), nullptr));
}

// The 32-bit words of an answer array.
bool TcWords(const VARIANT& answer, std::vector<DWORD>& words) {
  words.clear();
  const VARTYPE element = answer.vt & VT_TYPEMASK;
  // Elements are copied straight into a DWORD, so only 32-bit integer arrays are accepted.
  if (!(answer.vt & VT_ARRAY) || !answer.parray || (element != VT_UI4 && element != VT_I4)) return false;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(answer.parray, 1, &lo);
  SafeArrayGetUBound(answer.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    DWORD word = 0;
    if (FAILED(SafeArrayGetElement(answer.parray, &i, &word))) return false;
    words.push_back(word);
  }
  return true;
}

// The named call "GetPDTraceData" of record i after record i - 1, each
// answer's words to done until it answers false or a call fails; false
// when the name is unknown.
template <typename Done>
bool TcEachPDRecord(pilothub::IDebugCommon* common, Done done) {
  if (!common) return false;
  CComBSTR name("GetPDTraceData");
  LONG id = 0;
  if (FAILED(common->GetFunctionIdByName(name, &id))) return false;
  // The loop has no bound of its own, so done must answer false at some point, and at the latest
  // for an unanswered record. The result true says only that the name was known; done has to note
  // failures itself.
  for (LONG i = 0;; ++i) {
    CComVariant in(i, VT_I4), out;
    std::vector<DWORD> words;
    const bool answered = common->CallFunction(id, in, &out) == S_OK && TcWords(out, words);
    if (!done(answered, words)) return true;
  }
}

LONG TcConfigInt(const char* section, const char* key, LONG fallback) {
  pilothub::IManager* manager = osmo::Shell().manager;
  LONG value = fallback;
  CComBSTR s(section), k(key);
  if (!manager || FAILED(manager->GetConfigInt(s, k, fallback, &value))) return fallback;
  return value;
}

// member selects which text of the map entry to fetch, so the BSTR is freed in one place.
// SysFreeString accepts null, and a failed call gives an empty string.
std::string TcMapText(pilothub::IMemoryCommand* memory, HRESULT (pilothub::IMemoryCommand::*member)(ULONG, BSTR*),
                      ULONG entry) {
  BSTR text = nullptr;
  std::string out;
  if (SUCCEEDED((memory->*member)(entry, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

// "0x<start>:0x3;" of the first "iram" map area with a start and a size,
// else empty.
std::string TcIramPattern() {
  pilothub::IMemoryCommand* memory = osmo::Shell().memory;
  if (!memory) return {};
  SAFEARRAY* entries = nullptr;
  VARIANT list;
  VariantInit(&list);
  // The list comes back through entries. The variant only refers to it, so this function must
  // destroy the array itself.
  list.vt = VT_ARRAY | VT_BYREF | VT_UI4;
  list.pparray = &entries;
  std::string pattern;
  if (SUCCEEDED(memory->GetMappingInfoList(list)) && entries) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(entries, 1, &lo);
    SafeArrayGetUBound(entries, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      ULONG entry = 0;
      if (FAILED(SafeArrayGetElement(entries, &i, &entry))) continue;
      std::string kind = TcMapText(memory, &pilothub::IMemoryCommand::GetMapAreaAttribute, entry);
      for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (kind != "iram") continue;
      const auto number = [&](HRESULT (pilothub::IMemoryCommand::*member)(ULONG, BSTR*)) {
        // Base 0 lets a 0x prefix select hexadecimal, and text without a number gives 0.
        return std::strtoul(TcMapText(memory, member, entry).c_str(), nullptr, 0);
      };
      const unsigned long start = number(&pilothub::IMemoryCommand::GetMapAreaStart);
      const unsigned long size = number(&pilothub::IMemoryCommand::GetMapAreaSize);
      // A start of 0x8000 with a nonzero size gives "0x8000:0x3;"; the size only has to exist and
      // is not part of the pattern.
      if (start != 0 && size != 0) {
        char text[40];
        std::snprintf(text, sizeof text, "0x%lx:0x%lx;", start, 3ul);
        pattern = text;
      }
      // The first iram area ends the search even when its start or size is 0, and the pattern then
      // stays empty.
      break;
    }
  }
  if (entries) SafeArrayDestroy(entries);
  return pattern;
}

}  // namespace

// The event covers exactly one log entry: with logAddress 0x1000 and 16-byte entries the end is
// 0x100f. The entry count is tested after the event is set, so a -10 leaves the event in place.
int CTrackTargetMirra::CheckReady() {
  const DWORD last = layout->logAddress + static_cast<DWORD>(layout->EntrySize()) - 1;
  const int rc = TcSetAreaEvent(osmo::Shell().events, *layout, nullptr, [last](pilothub::IEventInfo* area) {
    CComBSTR end(TcHex(last).c_str());
    area->put_AddressE(end);
    area->put_AddressCondition(5);
  });
  if (rc != 0) return rc;
  return layout->entryCount != 1 ? -10 : 0;
}

// Fetches the event planted by CheckReady, changes its trigger and hands it back, since the new
// trigger has to reach the event command through TcHoldEvent. Without a kept event the answer is
// -6 and capturing stays as it was.
int CTrackTargetMirra::ToggleCapture() {
  IDispatch* events = osmo::Shell().events;
  zc::ComPtr<pilothub::IEventInfo> event = TcKeptEventInfo(events);
  if (!event) return -6;
  if (capturing)
    event->put_Trigger(-1);
  else if (FAILED(event->put_Trigger(3)))
    return -6;
  if (TcHoldEvent(events, event.Get()) != S_OK) return -6;
  // The state flips before the trace window is asked, so a -9 comes with the capture already
  // switched.
  capturing = capturing ? 0 : 1;
  return TcTraceWindowAccess(capturing == 0);
}

// Walks the trace from start up to but not including end, keeps the records whose low two status
// bits are both set, and lets TraceWritesToPairs turn them into pairs. A record that cannot be
// read is skipped, and -5 means none was left.
int CTrackTargetMirra::Collect() {
  ClearPairs();
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!trace) return -4;
  LONG end = 0, flag = 0, start = 0, extra = 0;
  const HRESULT range = trace->GetTraceRange(&end, &flag, &start, &extra);
  if (range != S_OK) return -4;
  if (flag != 0) return -11;
  std::vector<osmo::TraceWrite> writes;
  for (LONG i = start; i < end; ++i) {
    LONG address = 0, data = 0, more = 0;
    // The low two bits of 6 are 2, so a call that succeeds without filling status still fails the
    // test for 3.
    SHORT status = 6;
    if (FAILED(trace->GetTraceData(i, &address, &data, &more, &status))) continue;
    const DWORD bits = static_cast<WORD>(status);
    if ((bits & 3) != 3 || trace->SetTraceOptionA(i) != S_OK) continue;
    writes.push_back({static_cast<DWORD>(address), static_cast<DWORD>(data), bits});
  }
  if (writes.empty()) return -5;
  std::vector<std::pair<LONG, LONG>> pairs;
  // The status of these records carries the access size, so the data is cut to it; the Brix2
  // capture passes false.
  osmo::TraceWritesToPairs(writes, *layout, true, pairs);
  for (const auto& [offset, value] : pairs) AddPair(offset, value);
  return 0;
}

int CTrackTargetMirra::StopTrace() { return TcClearTraceMemory(); }

namespace osmo {

// The old value is read first, and without it nothing is changed. held is set before the put, so
// Off writes the old value back even when the put was refused halfway through a start.
bool TraceModuleSetting::On(pilothub::IDebugCommon* common, const VARIANT& value) {
  CComVariant current;
  if (FAILED(TcCall(common, ("get_" + std::string(name)).c_str(), CComVariant(), &current))) return false;
  saved = current;
  held = true;
  return SUCCEEDED(TcCall(common, ("put_" + std::string(name)).c_str(), value, nullptr));
}

// Dropping held first makes a second Off do nothing, so clean-up paths may call it freely.
bool TraceModuleSetting::Off(pilothub::IDebugCommon* common) {
  if (!held) return true;
  held = false;
  return SUCCEEDED(TcCall(common, ("put_" + std::string(name)).c_str(), saved, nullptr));
}

}  // namespace osmo

// --- CTrackTargetBrix2 ---

CTrackTargetBrix2::~CTrackTargetBrix2() {
  // A capture still running would otherwise leave the trace module with this object's settings
  // after the saved values are gone.
  if (capturing) SwitchOff(TcTraceCommon().Get(), true);
}

// Prepares the adrCPatterns that SwitchOn sends later, so it must run before the first start.
// Without a usable iram area the pattern is empty.
int CTrackTargetBrix2::CheckReady() {
  const int rc = TcSetAreaEvent(osmo::Shell().events, *layout, nullptr,
                                [](pilothub::IEventInfo* area) { area->put_AddressCondition(1); });
  if (rc != 0) return rc;
  if (layout->entryCount != 1) return -10;
  adrCPatterns = TcIramPattern();
  return 0;
}

bool CTrackTargetBrix2::SwitchOn(pilothub::IDebugCommon* common) {
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (!common || !trace) return false;
  // Stops at the first refusal. The settings already changed are marked as held, so the caller can
  // undo a partial start with SwitchOff.
  if (!cpuAndDma_.On(common, CComVariant(LONG{0})) || !adrC_.On(common, CComVariant(adrCPatterns.c_str())) ||
      !pcPd_.On(common, CComVariant(LONG{3})) || !traceMode_.On(common, CComVariant(LONG{3})))
    return false;
  SHORT kind = 0, samplingPosition = 0, triggerPosition = 0;
  LONG samplingLength = 0, delay = 0;
  if (FAILED(trace->GetTraceKind(&kind)) || FAILED(trace->GetTraceModeAndSize(&samplingPosition, &samplingLength)) ||
      FAILED(trace->GetTraceMode(&triggerPosition, &delay)))
    return false;
  // All three are read before the first one is set, and traceValuesHeld_ goes up before the
  // writes, so SwitchOff also acts on them after a start that broke off.
  savedKind_ = kind;
  savedSize_ = samplingLength;
  savedMode_ = triggerPosition;
  traceValuesHeld_ = true;
  if (FAILED(trace->SetTraceMode(0)) || FAILED(trace->SetTraceTrigger(samplingPosition, 175))) return false;
  return TcSetOptionTarget(common);
}

// Puts back what SwitchOn changed, with traceValues the trace command's
// values too; false when a step was refused.
bool CTrackTargetBrix2::SwitchOff(pilothub::IDebugCommon* common, bool traceValues) {
  // Each step is called before ok is consulted, so one refusal does not keep the later steps from
  // running.
  bool ok = cpuAndDma_.Off(common);
  ok = adrC_.Off(common) && ok;
  ok = pcPd_.Off(common) && ok;
  ok = traceMode_.Off(common) && ok;
  pilothub::ITraceCommand* trace = osmo::Shell().trace;
  if (traceValues && traceValuesHeld_ && trace) {
    traceValuesHeld_ = false;
    ok = SUCCEEDED(trace->SetTraceTrigger(0, savedSize_)) && ok;
    ok = SUCCEEDED(trace->SetTraceMode(savedKind_)) && ok;
    ok = SUCCEEDED(trace->SetTraceModeAndSize(savedMode_, 0)) && ok;
  }
  return TcSetOptionTarget(common) && ok;
}

int CTrackTargetBrix2::ToggleCapture() {
  IDispatch* events = osmo::Shell().events;
  zc::ComPtr<pilothub::IEventInfo> event = TcKeptEventInfo(events);
  if (!event) return -6;
  zc::ComPtr<pilothub::IDebugCommon> common = TcTraceCommon();
  bool ok;
  if (!capturing) {
    // The trigger number comes from the configuration, with 0 when there is no manager or the
    // query fails.
    const LONG trigger = TcConfigInt("DefaultTrigger", "Trace on", 0);
    ok = SUCCEEDED(event->put_Trigger(static_cast<SHORT>(trigger))) && SwitchOn(common.Get());
  } else {
    ok = SUCCEEDED(event->put_Trigger(-1));
    ok = SwitchOff(common.Get(), true) && ok;
  }
  // A failed stop has already run SwitchOff once. Running it again sends no saved setting twice,
  // because the held flags are down by then.
  if (!ok || TcHoldEvent(events, event.Get()) != S_OK) {
    event->put_Trigger(-1);
    // The trace command's values go back as well: nothing else would
    // restore them once the capture stays off.
    SwitchOff(common.Get(), true);
    return -6;
  }
  capturing = capturing ? 0 : 1;
  return TcTraceWindowAccess(capturing == 0);
}

// Takes words 0, 1 and 3 of each record as address, data and status. The walk has to reach a
// record whose status has bit 4 set; an unanswered or short record before that makes the whole
// collection fail with -4.
int CTrackTargetBrix2::Collect() {
  ClearPairs();
  std::vector<osmo::TraceWrite> writes;
  bool failed = false;
  const bool known = TcEachPDRecord(TcTraceCommon().Get(), [&](bool answered, const std::vector<DWORD>& words) {
    if (!answered || words.size() < 4) {
      failed = true;
      return false;
    }
    // Both low bits must be set, so a status of 7 is kept and also ends the walk, while 4 ends it
    // without being kept.
    if ((words[3] & 3) == 3) writes.push_back({words[0], words[1], words[3]});
    return (words[3] & 4) == 0;
  });
  if (!known || failed) return -4;
  if (writes.empty()) return -5;
  std::vector<std::pair<LONG, LONG>> pairs;
  osmo::TraceWritesToPairs(writes, *layout, false, pairs);
  for (const auto& [offset, value] : pairs) AddPair(offset, value);
  return 0;
}

int CTrackTargetBrix2::StopTrace() { return TcClearTraceMemory(); }

// --- CTrackTargetRAMMonitor ---

CTrackTargetRAMMonitor::~CTrackTargetRAMMonitor() {
  // Stops the sequence before removing the event, since StopSequence still changes the trigger of
  // kept_.
  if (capturing) StopSequence();
  if (events_) TcRemoveKeptEvent(events_.Get());
}

// Binds every object the capture needs and keeps it for ToggleCapture, which refuses with -6 while
// one of its own is missing. It has to succeed before the first start.
int CTrackTargetRAMMonitor::CheckReady() {
  zaddin::IApplication* app = osmo::Shell().app;
  const auto bind = [app](const char* name, REFIID iid, void** out) {
    zc::ComPtr<IDispatch> object;
    CComBSTR text(name);
    return app && SUCCEEDED(app->get_Object(text, object.GetAddressOf())) && object &&
           SUCCEEDED(object->QueryInterface(iid, out)) && *out;
  };
  common_ = TcTraceCommon();
  if (!common_) return -6;
  // Dropped before binding, so a failure further down leaves null pointers and not objects from an
  // earlier call.
  ramtrace_ = nullptr;
  events_ = nullptr;
  area_ = nullptr;
  kept_ = nullptr;
  service_ = nullptr;
  if (!bind("PilotHubLib.RamtraceCommand", pilothub::IID_IRamtraceCommand,
            reinterpret_cast<void**>(ramtrace_.GetAddressOf())))
    return -6;
  zc::ComPtr<pilothub::IEventCommand> events;
  if (!bind("PilotHubLib.Manager", pilothub::IID_IEventCommand, reinterpret_cast<void**>(events.GetAddressOf())))
    return -6;
  events_ = events.Get();
  if (FAILED(CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_ALL, pilothub::IID_IEventInfo,
                              reinterpret_cast<void**>(area_.GetAddressOf()))) ||
      !area_)
    return -6;
  CComBSTR serviceName("HistView.Service");
  if (!app || FAILED(app->get_Object(serviceName, service_.GetAddressOf())) || !service_) return -9;
  const int rc = TcSetAreaEvent(events_.Get(), *layout, area_.Get(), [](pilothub::IEventInfo* area) {
    CComBSTR mask("0xFF"), data("0x00");
    area->put_AddressCondition(1);
    area->put_DataType(1);
    area->put_DataCondition(1);
    area->put_DataMask(mask);
    area->put_DataS(data);
  });
  if (rc != 0) return rc;
  // Fetched back from the event command, because ToggleCapture and StopSequence set the trigger on
  // this object and not on area_.
  kept_ = TcKeptEventInfo(events_.Get());
  if (!kept_) return -6;
  if (layout->entryCount != 1) return -10;
  readDataTrigger_ = static_cast<SHORT>(TcConfigInt("DefaultTrigger", "Read data", 55));
  cookie_ = osmo::Shell().cookie;
  return 0;
}

// Undoes a full or a partial start. A savedSize_ of 0xFFFF and a blockAddress_ of -1 mean there is
// nothing to put back, and both return to that state, so a repeated call is harmless for them.
void CTrackTargetRAMMonitor::StopSequence() {
  if (ramtrace_) {
    ramtrace_->UpdateRamtrace(3);
    if (savedSize_ != 0xFFFF) ramtrace_->SetRamMonitorPageSize(static_cast<SHORT>(savedSize_));
    savedSize_ = 0xFFFF;
    if (blockAddress_ != -1) ramtrace_->RemoveRamMonitorPage(blockAddress_, cookie_);
    blockAddress_ = -1;
  }
  if (kept_) kept_->put_Trigger(-1);
  cpuAndDma_.Off(common_.Get());
  pcPd_.Off(common_.Get());
  TcSetOptionTarget(common_.Get());
}

// Starts or stops the sequence and then hands the event over again, because only TcHoldEvent
// passes the new trigger on. If a step or the hand-over fails, StopSequence runs, the answer is -6
// and capturing is not flipped.
int CTrackTargetRAMMonitor::ToggleCapture() {
  zaddin::IApplication* app = osmo::Shell().app;
  if (!app || !ramtrace_ || !events_ || !kept_) return -6;
  // Both RAM-monitor channels are taken from their owners.
  for (SHORT channel : {SHORT{0}, SHORT{1}}) {
    LONG given = 0;
    if (FAILED(app->CallNotify(0x2600, CComVariant(channel), CComVariant(LONG{1}), 0, &given)) || given == FALSE)
      return -6;
  }
  bool ok = true;
  if (!capturing) {
    // Each step runs only while the earlier ones succeeded. The block and the page size are noted
    // right after their own call, so StopSequence undoes just what was reached.
    ok = SUCCEEDED(kept_->put_Trigger(readDataTrigger_));
    LONG block = static_cast<LONG>(layout->logAddress);
    ok = ok && SUCCEEDED(ramtrace_->AddRamMonitorPage(&block, cookie_));
    // AddRamMonitorPage takes block by pointer, so the value it holds after the call is the one
    // kept for RemoveRamMonitorPage.
    if (ok) blockAddress_ = block;
    SHORT size = 0;
    ok = ok && SUCCEEDED(ramtrace_->GetRamMonitorPageSize(&size));
    if (ok) savedSize_ = static_cast<WORD>(size);
    // UpdateRamtrace(2) comes last, once page size and settings are in place; StopSequence begins
    // with UpdateRamtrace(3) in turn.
    ok = ok && SUCCEEDED(ramtrace_->SetRamMonitorPageSize(32)) && cpuAndDma_.On(common_.Get(), CComVariant(LONG{0})) &&
         pcPd_.On(common_.Get(), CComVariant(LONG{4})) && TcSetOptionTarget(common_.Get()) &&
         SUCCEEDED(ramtrace_->UpdateRamtrace(2));
  } else {
    StopSequence();
  }
  if (!ok || TcHoldEvent(events_.Get(), kept_.Get()) != S_OK) {
    StopSequence();
    return -6;
  }
  capturing = capturing ? 0 : 1;
  return TcTraceWindowAccess(capturing == 0, service_.Get());
}

// Each record is one group of four words, which RamMonitorPairs splits into seven pairs. The byte
// order is taken once for all records.
int CTrackTargetRAMMonitor::Collect() {
  ClearPairs();
  if (!common_) common_ = TcTraceCommon();
  const bool little = IsTargetLittleEndian() != FALSE;
  std::vector<std::pair<LONG, LONG>> pairs;
  const bool known = TcEachPDRecord(common_.Get(), [&](bool answered, const std::vector<DWORD>& words) {
    // An unanswered or short record is the normal end here, not an error; if it is the first one,
    // no pairs exist and the answer is -5.
    if (!answered || words.size() < 4) return false;
    osmo::RamMonitorPairs(words.data(), little, pairs);
    return true;
  });
  if (!known) return -4;
  for (const auto& [offset, value] : pairs) AddPair(offset, value);
  return pairCount == 0 ? -5 : 0;
}

int CTrackTargetRAMMonitor::StopTrace() { return TcClearTraceMemory(); }

namespace osmo {

// Turns raw writes into layout offsets in three steps: filter by status, join repeated writes to
// one address, then drop addresses outside the layout. Joining comes first, so a write elsewhere
// still separates two writes to the same field.
void TraceWritesToPairs(const std::vector<TraceWrite>& writes, const CTrackStruct& layout, bool masked,
                        std::vector<std::pair<LONG, LONG>>& pairs) {
  std::vector<std::pair<DWORD, DWORD>> kept;
  for (const TraceWrite& w : writes) {
    if ((w.status & 3) != 3) continue;
    DWORD data = w.data;
    if (masked) {
      // Bits 4 to 7 of the status give the size in bytes. Status 0x23 means 2 bytes, so data
      // 0x12345678 becomes 0x5678. Sizes 0 and 4 upward keep the whole word, which also avoids an
      // undefined shift by 32.
      const DWORD size = (w.status >> 4) & 0xF;
      if (size >= 1 && size < 4) data &= (1u << (8 * size)) - 1;
    }
    // Only neighbours are joined, and the later data wins: writes to A, A, B, A leave three
    // entries.
    if (!kept.empty() && kept.back().first == w.address)
      kept.back().second = data;
    else
      kept.emplace_back(w.address, data);
  }
  for (const auto& [address, data] : kept)
    if (const LONG offset = layout.OffsetOf(address); offset != -1) pairs.emplace_back(offset, static_cast<LONG>(data));
}

// Splits the first two words into the fields at offsets 0, 1, 2, 4 and 6, which are one, one, two,
// one and two bytes wide. With w[0] of 0x44332211, little gives 0x11, 0x22 and 0x4433, and big
// gives 0x44, 0x33 and 0x2211. The byte at offset 5 is left out.
void RamMonitorPairs(const DWORD w[4], bool little, std::vector<std::pair<LONG, LONG>>& pairs) {
  const auto v = [](DWORD x) { return static_cast<LONG>(x); };
  if (little) {
    pairs.insert(
        pairs.end(),
        {{0, v(w[0] & 0xFF)}, {1, v((w[0] >> 8) & 0xFF)}, {2, v(w[0] >> 16)}, {4, v(w[1] & 0xFF)}, {6, v(w[1] >> 16)}});
  } else {
    pairs.insert(pairs.end(), {{0, v(w[0] >> 24)},
                               {1, v((w[0] >> 16) & 0xFF)},
                               {2, v(w[0] & 0xFFFF)},
                               {4, v(w[1] >> 24)},
                               {6, v(w[1] & 0xFFFF)}});
  }
  // The last two words are whole 32-bit fields, so they need no split and are the same in both
  // byte orders.
  pairs.insert(pairs.end(), {{8, v(w[2])}, {12, v(w[3])}});
}

}  // namespace osmo
