/*
 * Packs the trace object's settings into option words for the target and decodes recorded frames.
 * ConditionBlock turns the inherited fields and the pd tables into words; set_option_target pauses
 * the trace, sends them as option 257 and resumes. LoadProfile fills those fields before it takes
 * the same path, so its order matters. Extended functions not handled here go to the base, whose
 * virtual calls come back to these overrides. One static object serves all callers, so its state
 * carries over from call to call.
 */
#include "tracefunctiona.h"

#include <bit>
#include <cstdio>
#include <new>

#include "dbgfunc/commands.h"
#include "mfc/coll.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherTrace.h"

namespace fxhista {

namespace {

constexpr const char* kaProperty = "TraceProperty";
// GetExtendedFunctionID searches this many leading rows of the base's name table; a row inserted
// above put_RecordingSize would push that name out of reach.
constexpr std::size_t kaFunctionCount = 36;  // "GetSpConvExpectFlag" .. "put_RecordingSize"
constexpr int kaFrameBytes = 16;

}  // namespace

CTraceFunctionBrixQuora& TheTraceFunctionA() {
  static CTraceFunctionBrixQuora object;
  return object;
}

// -1 means that no distinction has been set; LoadProfile leaves it in place instead of applying
// the stored one.
CTraceFunctionBrixQuora::CTraceFunctionBrixQuora() : CTraceFunctionBrixQuorah(SiblingUnit{}) { pcPdDistinction = -1; }

// Positions count in bytes from the frame's end, but within a field the lower byte index holds the
// lower bits. With n = 4, position 8 and width 16, offset is 4 - 1 - 1 - 1 = 1, so byte 1 gives
// the low half and byte 2 the high half.
std::uint32_t CTraceFunctionBrixQuora::FrameBits(const std::uint8_t* frame, int position, int width) const {
  if (!frame || width <= 0 || position < 0) return 0;
  // The frame's bytes only: n is bounded by the frame, missing bytes read 0.
  const int n = std::min<int>(int(rawOnly ? frameSize : pdBitCount), kaFrameBytes);
  const int offset = n - 1 - position / 8 - (width - 1) / 8;
  std::uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const int at = offset + k;
    if (at >= 0 && at < n) word |= std::uint32_t(frame[at]) << (8 * k);
  }
  word >>= position % 8;
  // Shifting a 32-bit 1 by 32 is undefined, so a full-width field skips the mask.
  return width >= 32 ? word : word & ((1u << width) - 1);
}

// Names are read from the configuration on first use and kept by code. An empty name counts as not
// cached and is looked up again on each call. In trigger mode 0, code 5 reads PCST5 and code 9
// reads MODE0PCST9.
std::string CTraceFunctionBrixQuora::PcstName(int code) {
  if (code < 0 || code >= 32) return "XXX";
  if (std::size_t(code) < pcstNames.size() && !pcstNames[std::size_t(code)].empty())
    return pcstNames[std::size_t(code)];
  char key[32];
  if (code < 8)
    std::snprintf(key, sizeof key, "PCST%d", code);
  else
    std::snprintf(key, sizeof key, "MODE%dPCST%d", int(triggerMode), code);
  std::string name = Config(key, "");
  if (pcstNames.size() <= std::size_t(code)) pcstNames.resize(std::size_t(code) + 1);
  pcstNames[std::size_t(code)] = name;
  return name;
}

// ---------------------------------------------------------------- life cycle

HRESULT CTraceFunctionBrixQuora::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    traceMemoryMode = 2;
    const HRESULT result = InitializeUnit(-1, false);
    // Counts in units of 1024 frames, so 1024 frames give 1. It follows InitializeUnit to use the
    // frame count of this initialization.
    recordingSize = frameCount / 1024;
    triggerRecord = -1;
    displayRadix = 3;
    ClearFieldCaches();
    return result;
  });
}

HRESULT CTraceFunctionBrixQuora::OnDebugEvent(LONG id, VARIANT value1, VARIANT value2) {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG v = fxc::Payload(value1);
    switch (id) {
      case 0x2025:
        memoryReadError = 1;
        return 0;
      case 0x2401:
        // Values 0 to 2 pass whatever the current distinction; others pass only while it is 0 or
        // -1. A 5 is dropped when the distinction is 1.
        if ((v >= 0 && v <= 2) || pcPdDistinction == 0 || pcPdDistinction == -1) put_PcPdDistinction(v);
        return 0;
      case 0x2801:
      case 0x2811:
        if (jumpInfo) jumpInfo->ClearJumpInformation();
        return 0;
      case 0x2300:
      case 0x2301:
      case 0x2711:
        return CTraceFunctionBrixQuorah::OnDebugEvent(id, value1, value2);
      default:  // no busy state, no built-in memory, no recording areas
        return 0;
    }
  });
}

// ---------------------------------------------------------------- profile

HRESULT CTraceFunctionBrixQuora::SaveProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    SaveProfileHead();
    fxc::Partners& p = fxhistah::ThePartners();
    p.WriteProfileInt(kaProperty, "PDRecordFormat", cpuAndDmaTrace);
    p.WriteProfileInt(kaProperty, "StlNonDisplay", hideStatus7);
    SavePatterns();
    SaveProfileTail();
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuora::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    bool masked = false;
    if (HRESULT hr = LoadProfileHead(masked)) return hr;
    fxc::Partners& p = fxhistah::ThePartners();
    auto get = [&](const char* key, LONG fallback) { return PropertyInt(key, fallback); };
    triggerMode = 0;
    // The trigger mode comes from the target, not the profile; without an option object, on a
    // negative answer or an empty reply it stays 0.
    if (CTetherOption* o = Option()) {
      CDWordArray values;
      if (o->GetOption(260, values) >= 0 && values.GetSize() >= 1) triggerMode = LONG(values[0]);
    }
    const LONG tpc = get("TPCOutput", 1);
    if (masked)
      tpcWidth = 1;
    else
      tpcWidth = tpc;
    const LONG function = get("TraceFunction", pcPdDistinction);
    if (pcPdDistinction != -1) put_PcPdDistinction(function);
    const LONG format = get("PDRecordFormat", 1);
    cpuAndDmaTrace = masked ? 0 : format;
    hideStatus7 = get("StlNonDisplay", 0);
    LoadPatterns();
    // ConditionBlock packs the fields set above, so they must be loaded first. A refusal returns
    // here and leaves the recording size and radix unread; a masked load sends nothing.
    if (!masked && set_option_target() != 0) return 1;
    addressConvertPriority = p.ProfileInt("TraceGroupAddress", "PriorityKseg0", 0) != 0;
    recordingSize = get("RecordingSize", recordingSize);
    SetDisplayRadix(SHORT(get("DataRadix", displayRadix)));
    return 0;
  });
}

// ---------------------------------------------------------------- unit settings

HRESULT CTraceFunctionBrixQuora::ApplyTraceMode(LONG value) {
  if (!HasTarget()) return 0;
  int code = 0;
  switch (value) {
    // With other than four scopes the code is 4 whatever the distinction; with four, distinctions
    // 1 and 2 give 5 and 6, and the rest give 8.
    case 1:
      code = scopeCount != 4 ? 4 : pcPdDistinction == 1 ? 5 : pcPdDistinction == 2 ? 6 : 8;
      break;
    case 2:
      code = 5;
      break;
    case 3:
      code = 6;
      break;
    default:
      code = scopeCount == 4 ? 7 : 3;
      break;
  }
  return SendTraceCondition(5, code);
}

// Sends the mode already in force again. A mode that differs from triggerMode answers 0 with
// nothing sent, and 1 means the target took the option.
HRESULT CTraceFunctionBrixQuora::put_TriggerMode(LONG mode) {
  if (mode != triggerMode || (mode != 0 && mode != 1)) return 0;
  CTetherOption* o = Option();
  if (!o) return 0;
  CDWordArray values;
  values.Add(DWORD(mode));
  return o->SetOption(259, values) >= 0 ? 1 : 0;
}

// Flag i, for i from 0 to 2, drops to 0 when pattern i has kind 0 and patterns i + 4, i + 8 and i
// + 12 have kind 15. Patterns beyond maxAddressPatterns count as kind 15, and flag 3 stays 1.
void CTraceFunctionBrixQuora::ComputeAddressFlags(int flags[4]) const {
  auto kind = [&](int i) { return i < maxAddressPatterns ? pd.addressPatterns[i].kind : 15u; };
  for (int i = 0; i < 4; ++i) flags[i] = 1;
  for (int i = 0; i < 3; ++i)
    if (kind(i + 4) == 15 && kind(i + 8) == 15 && kind(i + 12) == 15 && kind(i) == 0) flags[i] = 0;
}

// Also stores three flags in pd, so a call changes the object even if nothing is sent. With 16
// address and 8 data patterns the block has 3 + 2 + 1 + 16 + 8 = 30 words.
std::vector<ULONG> CTraceFunctionBrixQuora::ConditionBlock() {
  int flags[4];
  ComputeAddressFlags(flags);
  for (int i = 0; i < 3; ++i) pd.addressConditionFlags[i] = flags[i];
  const int na = int(std::clamp<LONG>(maxAddressPatterns, 0, 32));
  const int nd = int(std::clamp<LONG>(maxDataPatterns, 0, 32));
  // PD alone, and no event set on the target starts or ends a sequence.
  const bool noSequenceEvent = pcPdDistinction == 2 && !AnySequenceEvent();
  ULONG word0 = ULONG(pcPdDistinction) & 0x7F;
  word0 |= (ULONG(tpcWidth) & 0x1F) << 8;
  word0 |= (ULONG(traceModeValue) & 1) << 15;
  word0 |= (ULONG(cpuAndDmaTrace) & 1) << 16;
  word0 |= (noSequenceEvent ? 1u : 0u) << 17;
  word0 |= (ULONG(pdStartMark) & 1) << 18;
  for (int i = 0; i < 4; ++i) word0 |= ULONG(flags[i] & 1) << (24 + i);
  std::vector<ULONG> words{word0, 0, 0};
  for (int i = 0; i < na; ++i)
    if (pd.addressPatterns[i].enabled) words[1] |= 1u << i;
  for (int i = 0; i < nd; ++i)
    if (pd.dataPatterns[i].enabled) words[2] |= 1u << i;
  // Packs eight 4-bit kinds into a word, the first in the lowest bits; a partly filled last word
  // keeps zeros above.
  auto nibbles = [&](int n, auto field) {
    for (int j = 0; j < (n + 7) / 8; ++j) {
      ULONG w = 0;
      for (int k = 0; k < 8 && 8 * j + k < n; ++k) w |= (field(8 * j + k) & 0xFu) << (4 * k);
      words.push_back(w);
    }
  };
  nibbles(na, [&](int i) { return ULONG(pd.addressPatterns[i].kind); });
  // Data kinds are sent complemented, so an unused pattern of kind 15 becomes 0, while address
  // kinds go out as they are.
  nibbles(nd, [&](int i) { return ULONG(~pd.dataPatterns[i].kind); });
  for (int i = 0; i < na; ++i) words.push_back(pd.addressPatterns[i].value & ~3u);
  for (int i = 0; i < nd; ++i) words.push_back(pd.dataPatterns[i].value);
  return words;
}

bool CTraceFunctionBrixQuora::AnySequenceEvent() const {
  if (!fxhistah::ThePartners().Manager()) return false;  // no event command to ask
  zc::ComPtr<IDispatch> events = fxhistah::ThePartners().Command(pilothub::IID_IEventCommand);
  if (!events) return false;
  for (ULONG event : fxhistah::TraceEventNumbers(events.Get())) {
    const CComVariant number(LONG(event), VT_UI4);
    // An event that is not set, or whose query fails, is skipped and does not end the search.
    if (zo::Invoke(events.Get(), "IsItemSet", DISPATCH_METHOD, {number}) != S_OK) continue;
    SHORT level = 0;
    if (zo::Invoke(events.Get(), "GetEventTrigger", DISPATCH_METHOD, {number, zo::ByRef(&level)}) != S_OK) continue;
    if (level == 1 || level == 2 || level == 10) return true;
  }
  return false;
}

HRESULT CTraceFunctionBrixQuora::set_option_target() {
  std::vector<ULONG> words = ConditionBlock();
  CTetherOption* o = Option();
  if (!HasTarget() || !o) return 0;
  CDWordArray block;
  for (ULONG w : words) block.Add(DWORD(w));
  bool wasOn = false;
  // Resume below also runs after a refused option, so a trace that was on is not left paused; a
  // failed Pause returns before anything is sent.
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  const int rc = o->SetOption(257, block);
  Trace()->SetTraceCondition(7, 0);
  pdOnly = 1;
  pd.pdOnly = 1;
  Resume(wasOn);
  return rc < 0 ? pilothub::OrCode(pilothub::kSettingRefused, rc) : 0;
}

// ---------------------------------------------------------------- extended functions

HRESULT CTraceFunctionBrixQuora::GetExtendedFunctionID(BSTR name, LONG* id) {
  return fxhistah::LookUpExtendedName(name, kaFunctionCount, id);
}

HRESULT CTraceFunctionBrixQuora::GetPdTraceData(LONG record, VARIANT* out) {
  if (!PdTraced() || record < firstRecord || record >= lastRecord) return pilothub::kNotCarriedOut;
  LONG address = 0, data = 0, kind = 0;
  SHORT flags = -1;  // only the PD entry
  const HRESULT hr = GetTraceData(record, &address, &data, &kind, &flags);
  if (hr < 0) return pilothub::kNotCarriedOut;
  // 3 means an entry is there, and 4 is added for the last record: 7 with an entry, 4 without one.
  ULONG status = hr == 0 ? 3 : 0;
  if (record + 1 == lastRecord) status = hr == 0 ? 7 : 4;
  // The access size only from a PD entry, not from the preset flags.
  const ULONG values[4] = {ULONG(address), ULONG(data), hr == 0 ? ULONG((flags >> 4) & 7) : 0u, status};
  fxhistah::OutUi4Array(out, values, 4);
  return 0;
}

HRESULT CTraceFunctionBrixQuora::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG v = fxc::Payload(in);
    switch (id) {
      case 3001:
        if (!fxhistah::ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
        tpcWidth = v;
        return 0;
      case 3008:
        return GetPdTraceData(v, out);
      case 4015:
        recordingSize = v;
        return 0;
      default:
        // These ids have cases in the base, so they must be stopped here before the call is passed
        // on.
        if (id >= 4016) return pilothub::kNotCarriedOut;  // no recording areas on this unit
        return CTraceFunctionBrixQuorah::ExecuteExtendedFunction(id, in, out);
    }
  });
}

}  // namespace fxhista
