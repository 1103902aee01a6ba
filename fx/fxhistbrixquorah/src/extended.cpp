// The extended functions of the trace function object and the programming
// of the unit's processor-data conditions and recording areas.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"
#include "tracefunction.h"

namespace fxhistah {

namespace {

// Answers an unknown id, and also a known function that cannot deliver, such as 1004 without a
// target.
constexpr HRESULT kUnknown = HRESULT(fxtrace::kUnknownName);

// The order matters: the QuorA object searches just the first 36 rows, up to put_RecordingSize, so
// new rows belong at the end. Each id here has its case in ExecuteExtendedFunction.
const fxtrace::NamedId kFunctions[] = {
    {"GetSpConvExpectFlag", 1000},
    {"put_PCTraceMessage", 1001},
    {"get_TriggerPosition", 1002},
    {"get_HeaderColumnSize", 1003},
    {"get_DebugLevel", 1004},
    {"get_TraceMode", 2000},
    {"put_TraceMode", 2001},
    {"get_BreakPosition", 2002},
    {"put_BreakPosition", 2003},
    {"SetAddressConvertPriority", 2004},
    {"GetAddressConvertPriority", 2005},
    {"get_TpcMode", 3000},
    {"put_TpcMode", 3001},
    {"get_PcPdDistinction", 3002},
    {"put_PcPdDistinction", 3003},
    {"get_CpuAndDmaTrace", 3004},
    {"put_CpuAndDmaTrace", 3005},
    {"get_StlNonDisplay", 3006},
    {"put_StlNonDisplay", 3007},
    {"GetPDTraceData", 3008},
    {"get_PDAddressData", 4000},
    {"get_TriggerMode", 4001},
    {"put_TriggerMode", 4002},
    {"get_AdrCPatterns", 4003},
    {"put_AdrCPatterns", 4004},
    {"get_DataCPatterns", 4005},
    {"put_DataCPatterns", 4006},
    {"set_option_target", 4007},
    {"PdDelete", 4008},
    {"PdDeleteAll", 4009},
    {"PdSetAddress", 4010},
    {"PdSetData", 4011},
    {"PdGetCondition", 4012},
    {"get_PdPatternNumber", 4013},
    {"get_RecordingSize", 4014},
    {"put_RecordingSize", 4015},
    {"PdSetRecAddress", 4016},
    {"get_TraceMCUMode", 4017},
    {"put_TraceMCUMode", 4018},
    {"get_PdRecSetting", 4019},
    {"put_PdRecSetting", 4020},
    {"get_PdRecNumber", 4021},
    {"get_PdCpuReport", 4022},
    {"put_PdCpuReport", 4023},
    {"get_PdDmaReport", 4024},
    {"put_PdDmaReport", 4025},
    {"ClearAllPDRecSetting", 4026},
    {"get_OneStepUpdating", 4027},
};

// Each set bit of the kind turns one byte of the mask into ff, from the lowest byte up: 3 gives
// 0x0000ffff.
const char* MaskText(ULONG kind) {
  switch (kind) {
    case 0:
      return "0x00000000";
    case 1:
      return "0x000000ff";
    case 3:
      return "0x0000ffff";
    case 7:
      return "0x00ffffff";
    default:
      return "";
  }
}

// Uses the same bits, but the bytes left to compare may lie anywhere: 11 is binary 1011, so byte 2
// alone stays 00 and the mask is 0xff00ffff. Kind 15 leaves nothing to compare and gives an empty
// text.
const char* ByteMaskText(ULONG kind) {
  switch (kind) {
    case 0:
      return "4byte  0x00000000";
    case 3:
      return "2byte  0x0000ffff";
    case 12:
      return "2byte  0xffff0000";
    case 7:
      return "1byte  0x00ffffff";
    case 11:
      return "1byte  0xff00ffff";
    case 13:
      return "1byte  0xffff00ff";
    case 14:
      return "1byte  0xffffff00";
    default:
      return "";
  }
}

LONG InLong(const VARIANT& in) { return fxc::Payload(in); }

// Element i of a one-dimensional array of 32-bit values.
bool Element(const VARIANT& in, LONG i, LONG* value) {
  // On failure the caller's preset value stays, which is how optional arguments work: a
  // two-element array for PdSetAddress leaves index at -1.
  if (!(in.vt & VT_ARRAY) || !in.parray) return false;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(in.parray, 1, &lower);
  SafeArrayGetUBound(in.parray, 1, &upper);
  LONG at = lower + i;
  if (at > upper) return false;
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(in.parray, &vt);
  // An array of variants needs each element unwrapped; reading one straight into a LONG would
  // overrun it.
  if (vt == VT_VARIANT) {
    VARIANT v;
    VariantInit(&v);
    if (FAILED(SafeArrayGetElement(in.parray, &at, &v))) return false;
    *value = fxc::Payload(v);
    VariantClear(&v);
    return true;
  }
  // Copies the raw element into a LONG, so the array's elements must not be wider than 32 bits.
  return SUCCEEDED(SafeArrayGetElement(in.parray, &at, value));
}

std::string InText(const VARIANT& in) { return in.vt == VT_BSTR ? fxc::TextOf(in.bstrVal) : std::string(); }

// Like the other writers here, accepts a null out and clears the old content first, so out must be
// an initialized variant or its release would act on garbage.
void OutUi4(VARIANT* out, ULONG value) {
  if (!out) return;
  VariantClear(out);
  out->vt = VT_UI4;
  out->ulVal = value;
}
void OutText(VARIANT* out, const std::string& text) {
  if (!out) return;
  VariantClear(out);
  out->vt = VT_BSTR;
  out->bstrVal = fxc::NewBstr(text);
}
void OutBool(VARIANT* out, bool value) {
  if (!out) return;
  VariantClear(out);
  out->vt = VT_BOOL;
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace

// The array passes to out, which must later be cleared by its owner; without a receiver it is
// destroyed here. Failure to create it is thrown, not returned.
void OutUi4Array(VARIANT* out, const ULONG* values, int count) {
  SAFEARRAYBOUND bound{ULONG(count), 0};
  SAFEARRAY* array = SafeArrayCreate(VT_UI4, 1, &bound);
  if (!array) throw std::bad_alloc{};
  for (LONG i = 0; i < count; ++i) SafeArrayPutElement(array, &i, const_cast<ULONG*>(&values[i]));
  if (!out) {
    SafeArrayDestroy(array);
    return;
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_UI4;
  out->parray = array;
}

// The id is set to 0 before the search, so a caller that ignores the result does not see an old
// value. A count above the table's length is cut to it.
HRESULT LookUpExtendedName(BSTR name, std::size_t count, LONG* id) {
  if (id) *id = 0;
  int found = 0;
  count = std::min(count, sizeof kFunctions / sizeof kFunctions[0]);
  const std::uint32_t r = fxtrace::LookUpExactName(kFunctions, count, fxc::TextOf(name), &found);
  if (r == 0 && id) *id = found;
  return HRESULT(r);
}

HRESULT CTraceFunctionBrixQuorah::GetExtendedFunctionID(BSTR name, LONG* id) {
  return LookUpExtendedName(name, sizeof kFunctions / sizeof kFunctions[0], id);
}

// Rounds up to a power of two from 8 to 0x800000: 0 gives 8 and 100 gives 128. Sizes above
// 0x1000000 give 0, the value that marks an unused area.
ULONG CTraceFunctionBrixQuorah::RoundAreaSize(ULONG size) {
  if (size > 0x1000000u) return 0;
  ULONG rounded = 8;
  while (rounded < size && rounded < 0x800000u) rounded <<= 1;
  return rounded;
}

// The result 1 has no single meaning: functions 1001, 1002, 2004 and 2005 answer it after doing
// their work, while 1000 answers it when there is nothing to return. The setters called here may
// be overridden, so set_option_target can send pod options instead of writing registers.
HRESULT CTraceFunctionBrixQuorah::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG v = InLong(in);
    switch (id) {
      case 1000: {
        if (traceMemoryMode == 1) return 1;
        if (v < firstRecord || v >= lastRecord) return E_INVALIDARG;
        if (!pcPath || pcPath->entries.empty()) return 1;
        OutUi4(out, pcPath->entries[std::size_t(v)].derivation);
        return 0;
      }
      case 1001: {
        const std::string text = InText(in);
        // "Reading;frame 5" gives the caption "Reading" and the text "frame 5"; without a
        // semicolon the caption is emptied and the whole text is kept.
        const std::size_t semi = text.find(';');
        progressCaption = semi == std::string::npos ? std::string() : text.substr(0, semi);
        progressText = semi == std::string::npos ? text : text.substr(semi + 1);
        return 1;
      }
      case 1002: {
        // The built-in listing ends with its newest line.
        const ULONG newest = ULONG(listingRecordTexts.size()) - 1;
        SHORT recordMode = 0;
        GetRecordMode(&recordMode);
        ULONG position = 0;
        if (traceKind == 1)
          position = traceMemoryMode == 2 ? ULONG(triggerRecord) : triggerPosition == 2 ? newest : 0;
        else
          position = traceMemoryMode == 2 ? ULONG(lastRecord - 1) : recordMode == 2 ? newest : 0;
        OutUi4(out, position);
        return 1;
      }
      case 1003: {
        std::string sizes;
        HeaderColumnSizes(sizes);
        OutText(out, sizes);
        return 0;
      }
      case 1004: {
        CTetherObject* target = ThePartners().Target();
        if (!target) return kUnknown;
        int level = 0;
        const int rc = target->ExtendedCommand("GetDebugLevel", 0, nullptr, &level);
        if (rc < 0) return pilothub::OrCode(pilothub::kNotCarriedOut, rc);
        // Unless there are four scopes, only bit 0 of the level is passed on, so 3 becomes 1.
        OutUi4(out, ULONG(scopeCount == 4 ? level : (level & 1)));
        return 0;
      }
      case 2000:
        OutUi4(out, ULONG(traceModeValue));
        return 0;
      case 2001:
        return put_TraceMode(v);
      case 2002:
        OutUi4(out, ULONG(breakPosition));
        return 0;
      case 2003:
        return put_BreakPosition(v);
      case 2004:
        // A boolean is read from its own 16-bit member, since the wider number member may hold
        // stray bits beside it.
        addressConvertPriority = (in.vt == VT_BOOL ? in.boolVal != VARIANT_FALSE : v != 0) ? 1 : 0;
        return 1;
      case 2005:
        OutBool(out, addressConvertPriority != 0);
        return 1;
      case 3000:
        OutUi4(out, ULONG(tpcWidth));
        return 0;
      case 3001:
        // Accepted without effect here; the QuorA object handles this id itself and stores the
        // width.
        return 0;
      case 3002:
        OutUi4(out, ULONG(pcPdDistinction));
        return 0;
      case 3003:
        return put_PcPdDistinction(v);
      case 3004:
        OutUi4(out, ULONG(cpuAndDmaTrace));
        return 0;
      case 3005:
        cpuAndDmaTrace = v;
        return 0;
      case 3006:
        OutUi4(out, ULONG(hideStatus7));
        return 0;
      case 3007:
        hideStatus7 = v;
        return 0;
      case 3008: {
        // The raw PD frames of the built-in memory's newest snapshot, oldest as 0.
        if (busy || (traceMemoryMode == 1 && pcPdDistinction != 4) || snapshots.empty()) return kUnknown;
        const Snapshot& newest = snapshots.back();
        const LONG count = LONG(newest.frames.size());
        if (v < 0 || v >= count) return kUnknown;
        // Frames are counted from the back of the list: with four frames, v = 0 picks index 3.
        const std::array<std::uint8_t, 16>& frame = newest.frames[std::size_t(count - 1 - v)];
        ULONG words[4];
        // The first byte of each four becomes the highest: 12 34 56 78 gives 0x12345678.
        for (int k = 0; k < 4; ++k)
          words[k] = ULONG(frame[std::size_t(4 * k)]) << 24 | ULONG(frame[std::size_t(4 * k + 1)]) << 16 |
                     ULONG(frame[std::size_t(4 * k + 2)]) << 8 | frame[std::size_t(4 * k + 3)];
        OutUi4Array(out, words, 4);
        return 0;
      }
      case 4000: {
        if (v < firstRecord || v >= lastRecord || !pdPath || std::size_t(v) >= pdPath->entries.size()) return 1;
        const quorpath::PdEntry& e = pdPath->entries[std::size_t(v)];
        // The address is written in hex and the data in decimal, so 0x2000 with 119 gives
        // "2000:119;". Eight blanks stand in for an address of -1 or for data when the low four
        // type bits are 0.
        char buf[64];
        std::string text;
        if (e.address == -1)
          text = "        ";
        else
          std::snprintf(buf, sizeof buf, "%X", unsigned(e.address)), text = buf;
        text += ":";
        if ((e.type & 0xF) == 0)
          text += "        ";
        else
          std::snprintf(buf, sizeof buf, "%d", int(e.data)), text += buf;
        OutText(out, text + ";");
        return 0;
      }
      case 4001:
        OutUi4(out, ULONG(triggerMode));
        return 0;
      case 4002:
        return put_TriggerMode(v);
      case 4003:
        OutText(out, ConditionText(false));
        return 0;
      case 4004:
        PutConditions(false, InText(in));
        return 0;
      case 4005:
        OutText(out, ConditionText(true));
        return 0;
      case 4006:
        PutConditions(true, InText(in));
        return 0;
      case 4007:
        return set_option_target();
      case 4008: {
        // The presets make a missing argument fail: PdDelete rejects table -1 with code 1 and
        // index -1 with code 2.
        LONG table = -1, index = -1;
        Element(in, 0, &table);
        Element(in, 1, &index);
        ULONG code = 0;
        const HRESULT hr = PdDelete(table, index, &code);
        // The code goes out on failure too, because the result alone does not say which argument
        // was rejected.
        OutUi4(out, code);
        return hr;
      }
      case 4009: {
        ULONG code = 0;
        const HRESULT hr = PdDeleteAll(v, &code);
        OutUi4(out, code);
        return hr;
      }
      case 4010: {
        LONG address = 0, kind = 0, index = -1;
        Element(in, 0, &address);
        Element(in, 1, &kind);
        Element(in, 2, &index);
        ULONG code = 0;
        const HRESULT hr = PdSetAddress(ULONG(address), ULONG(kind), index, &code);
        OutUi4(out, code);
        return hr;
      }
      case 4011: {
        LONG value = 0, size = 0, kind = 0, index = -1;
        Element(in, 0, &value);
        Element(in, 1, &size);
        Element(in, 2, &kind);
        Element(in, 3, &index);
        ULONG code = 0;
        const HRESULT hr = PdSetData(ULONG(value), size, ULONG(kind), index, &code);
        OutUi4(out, code);
        return hr;
      }
      case 4012:
        OutText(out, PdGetCondition());
        return 0;
      case 4013:
        // Selector 0 asks for the address limit and 1 for the data limit; another value leaves out
        // untouched, and the answer is 1 in each case.
        if (v == 0) OutUi4(out, ULONG(maxAddressPatterns));
        if (v == 1) OutUi4(out, ULONG(maxDataPatterns));
        return 1;
      case 4014:
        OutUi4(out, ULONG(recordingSize));
        return 0;
      case 4015:
        return put_RecordingSize(v);
      case 4016: {
        // Takes "address,name,size,kind,index". The address is hex, while size and kind also
        // accept a 0x prefix: "80001000,buf,0x100,1" asks for 256 bytes of kind 1. The missing
        // index becomes -1, and a size written as -1 arrives as -1, meaning no change for an
        // existing area.
        const std::vector<std::string> parts = fxc::SplitText(InText(in), ',');
        auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string(); };
        const ULONG address = ULONG(std::strtoul(part(0).c_str(), nullptr, 16));
        const LONG size = LONG(std::strtoul(part(2).c_str(), nullptr, 0));
        const LONG kind = LONG(std::strtoul(part(3).c_str(), nullptr, 0));
        const LONG index = part(4).empty() ? -1 : LONG(std::strtol(part(4).c_str(), nullptr, 0));
        ULONG code = 0;
        const HRESULT hr = SetRecordingArea(address, part(1), size, kind, index, &code);
        OutUi4(out, code);
        return hr;
      }
      case 4017:
        OutUi4(out, ULONG(traceMemoryMode));
        return 0;
      case 4018:
        if (out) VariantClear(out), out->vt = VT_UI4;
        return put_TraceMCUMode(v);
      case 4019:
        OutText(out, RecordingAreasText());
        return 0;
      case 4020:
        PutRecordingAreas(InText(in));
        return 0;
      case 4021: {
        ULONG n = 0;
        // Areas of kind 0 still count, as long as they have a size.
        for (const RecArea& a : recAreas) n += a.size != 0;
        OutUi4(out, n);
        return 0;
      }
      case 4022:
        OutUi4(out, ULONG(pdCpuReport));
        return 0;
      case 4023:
        if (out) VariantClear(out), out->vt = VT_UI4;
        pdCpuReport = v;
        return 0;
      case 4024:
        OutUi4(out, ULONG(pdDmaReport));
        return 0;
      case 4025:
        if (out) VariantClear(out), out->vt = VT_UI4;
        pdDmaReport = v;
        return 0;
      case 4026:
        // The areas keep their address, name and size and are merely switched off, so they can be
        // enabled again later.
        for (RecArea& a : recAreas) a.kind = 0;
        SwitchPdAreasOff();
        return 0;
      case 4027:
        OutUi4(out, ULONG(oneStepUpdating));
        return 0;
      default:
        return kUnknown;
    }
  });
}

// ---------------------------------------------------------------- conditions

std::string CTraceFunctionBrixQuorah::ConditionText(bool data) const {
  // Writes "value:kind;" in hex for each used pattern, for example "80001230:0;". The enabled bit
  // is left out, because PutConditions derives it from the kind.
  const auto* table = data ? pd.dataPatterns : pd.addressPatterns;
  const int count = data ? pd.dataPatternCount : pd.addressPatternCount;
  std::string out;
  char buf[48];
  for (int i = 0; i < count && i < 32; ++i) {
    std::snprintf(buf, sizeof buf, "%x:%x;", table[i].value, table[i].kind);
    out += buf;
  }
  return out;
}

// Replaces the whole table. Reading stops at the first piece without a colon or when the table is
// full, and what was read until then is kept. "80001230:0;1000:f" gives two patterns, the second
// disabled by its kind 15; the last semicolon may be left out.
void CTraceFunctionBrixQuorah::PutConditions(bool data, const std::string& text) {
  auto* table = data ? pd.dataPatterns : pd.addressPatterns;
  const int size = int(std::min<LONG>(data ? maxDataPatterns : maxAddressPatterns, 32));
  int count = 0;
  std::size_t pos = 0;
  while (pos < text.size() && count < size) {
    const std::size_t semi = text.find(';', pos);
    const std::string piece = text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos);
    const std::size_t colon = piece.find(':');
    if (colon == std::string::npos) break;
    const ULONG value = ULONG(std::strtoul(piece.substr(0, colon).c_str(), nullptr, 16));
    const ULONG kind = ULONG(std::strtoul(piece.substr(colon + 1).c_str(), nullptr, 16));
    table[count++] = {value, kind, kind != 15};
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  (data ? pd.dataPatternCount : pd.addressPatternCount) = count;
  // Slots past the count must be reset as well, since the QuorA condition block packs all slots up
  // to the limit.
  for (int i = count; i < size; ++i) table[i] = {0xFFFFFFFFu, 15, 0};
}

// The code tells the reason for a result of 1: 255 when PD is not traced, 1 for a wrong table, 2
// for a wrong index. Table 0 holds addresses and 1 holds data.
HRESULT CTraceFunctionBrixQuorah::PdDelete(LONG table, LONG index, ULONG* code) {
  if (!PdTraced()) return *code = 255, 1;
  if (table != 0 && table != 1) return *code = 1, 1;
  auto* t = table == 1 ? pd.dataPatterns : pd.addressPatterns;
  int& count = table == 1 ? pd.dataPatternCount : pd.addressPatternCount;
  if (index < 0 || index >= count) return *code = 2, 1;
  // Later patterns move down so that the used ones stay contiguous from 0. After index 1 is
  // deleted, the former index 2 is 1, so indexes a caller has kept are no longer valid.
  for (int i = int(index); i + 1 < count; ++i) t[i] = t[i + 1];
  t[count - 1].enabled = 0;
  --count;
  *code = 0;
  return 0;
}

// Selector 0 empties the addresses, 1 the data and 2 both. All slots are reset, not just the used
// ones.
HRESULT CTraceFunctionBrixQuorah::PdDeleteAll(LONG selector, ULONG* code) {
  if (!PdTraced()) return *code = 255, 1;
  if (selector < 0 || selector > 2) return *code = 1, 1;
  if (selector == 0 || selector == 2) {
    for (auto& a : pd.addressPatterns) a = {0xFFFFFFFFu, 15, 0};
    pd.addressPatternCount = 0;
  }
  if (selector == 1 || selector == 2) {
    for (auto& d : pd.dataPatterns) d = {0, 15, 0};
    pd.dataPatternCount = 0;
  }
  *code = 0;
  return 0;
}

namespace {
// With index -1 a pattern of the same value is overwritten, so setting a value twice changes its
// kind and adds no duplicate; otherwise the pattern is appended. Any other index must name a
// pattern already in use, so passing count does not append. A full table or a wrong index gives
// code 2.
template <class Pattern>
HRESULT SetPattern(Pattern* table, int& count, LONG limit, ULONG value, ULONG kind, LONG index, ULONG* code) {
  int at = -1;
  if (index == -1) {
    for (int i = 0; i < count; ++i)
      if (table[i].value == value) at = i;
    if (at < 0) {
      // The unit's own limit and the 32 slots of the table both apply.
      if (count >= limit || count >= 32) return *code = 2, 1;
      at = count++;
    }
  } else {
    if (index < 0 || index >= count) return *code = 2, 1;
    at = int(index);
  }
  table[at] = {value, kind, 1};
  *code = 0;
  return 0;
}
}  // namespace

HRESULT CTraceFunctionBrixQuorah::PdSetAddress(ULONG address, ULONG kind, LONG index, ULONG* code) {
  if (!PdTraced()) return *code = 255, 1;
  return SetPattern(pd.addressPatterns, pd.addressPatternCount, maxAddressPatterns, address, kind, index, code);
}

// The size is a check on the kind and is not stored: kind 3 or 12 needs 2 bytes, and kind 7 needs
// 1. A mismatch gives code 6. Kinds without a rule here, such as 1, pass with any size of 1, 2 or
// 4.
HRESULT CTraceFunctionBrixQuorah::PdSetData(ULONG value, LONG size, ULONG kind, LONG index, ULONG* code) {
  if (!PdTraced()) return *code = 255, 1;
  bool fits = size == 1 || size == 2 || size == 4;
  if (kind == 0)
    fits = fits && size == 4;
  else if (kind == 3 || kind == 12)
    fits = fits && size == 2;
  else if (kind == 7 || kind == 11 || kind == 13 || kind == 14)
    fits = fits && size == 1;
  if (!fits) return *code = 6, 1;
  return SetPattern(pd.dataPatterns, pd.dataPatternCount, maxDataPatterns, value, kind, index, code);
}

// Gives one line per used pattern, such as "0  0x80001230  0x00000000": index, value and mask. The
// index is the one PdDelete and the setters take.
std::string CTraceFunctionBrixQuorah::PdGetCondition() const {
  std::string out = "Address Pattern\n";
  char buf[64];
  for (int i = 0; i < pd.addressPatternCount && i < 32; ++i) {
    std::snprintf(buf, sizeof buf, "%d  0x%x  ", i, pd.addressPatterns[i].value);
    out += buf + std::string(MaskText(pd.addressPatterns[i].kind)) + "\n";
  }
  out += "Data Pattern\n";
  for (int i = 0; i < pd.dataPatternCount && i < 32; ++i) {
    std::snprintf(buf, sizeof buf, "%d  0x%x  ", i, pd.dataPatterns[i].value);
    out += buf + std::string(ByteMaskText(pd.dataPatterns[i].kind)) + "\n";
  }
  return out;
}

// ---------------------------------------------------------------- recording areas

std::string CTraceFunctionBrixQuorah::RecordingAreasText() const {
  // Writes "address,name,size,kind;" with a hex address and decimal numbers, the form
  // PutRecordingAreas reads. A name must not contain a comma or semicolon, because those separate
  // the fields and areas.
  std::string out;
  char buf[64];
  for (const RecArea& a : recAreas) {
    if (a.size == 0) continue;
    std::snprintf(buf, sizeof buf, "%x,", a.address);
    out += buf + a.name;
    std::snprintf(buf, sizeof buf, ",%d,%d;", int(a.size), int(a.kind));
    out += buf;
  }
  return out;
}

// Replaces all areas: the pieces fill the slots from 0 up, pieces beyond 32 are ignored, and the
// slots left over are emptied. A field absent from a piece reads as 0 or as an empty name.
void CTraceFunctionBrixQuorah::PutRecordingAreas(const std::string& text) {
  int n = 0;
  for (const std::string& piece : fxc::SplitText(text, ';')) {
    if (piece.empty() || n >= 32) continue;
    const std::vector<std::string> f = fxc::SplitText(piece, ',');
    RecArea a;
    a.address = ULONG(std::strtoul(f.size() > 0 ? f[0].c_str() : "", nullptr, 16));
    a.name = f.size() > 1 ? f[1] : std::string();
    a.size = ULONG(std::strtoul(f.size() > 2 ? f[2].c_str() : "", nullptr, 10));
    a.kind = LONG(std::strtol(f.size() > 3 ? f[3].c_str() : "", nullptr, 10));  // written as %d
    recAreas[n++] = a;
  }
  for (int i = n; i < 32; ++i) recAreas[i] = RecArea{};
}

HRESULT CTraceFunctionBrixQuorah::SetRecordingArea(ULONG address, const std::string& name, LONG size, LONG kind,
                                                   LONG index, ULONG* code) {
  // Without PD tracing the code is 255. While busy the call answers 0 but changes neither the
  // areas nor the code.
  if (!PdTraced()) return *code = 255, 1;
  if (busy) return 0;
  int ones = 0;
  // Counts the active areas: a further one is refused once 2 are active in memory mode 1, or 7 in
  // the other modes. These are the numbers of start registers that ProgramPdAreas has.
  for (const RecArea& a : recAreas) ones += a.kind == 1;
  const bool limit = traceMemoryMode == 1 ? ones > 1 : ones > 6;
  RecArea* area = nullptr;
  // The address selects the area here: a used one with the same address is updated, otherwise the
  // first free slot is taken. A new area needs a size, and with no slot left the code is 2.
  if (index == -1) {
    if (address == 0xFFFFFFFFu) return 1;
    for (RecArea& a : recAreas)
      if (a.size != 0 && a.address == address) area = &a;
    if (!area) {
      for (RecArea& a : recAreas)
        if (a.size == 0) {
          area = &a;
          break;
        }
      if (!area) return *code = 2, 1;
      if (size == -1 || (kind == 1 && limit)) return 1;
    }
    // Switching on an inactive area counts as a further one, while an area already active can
    // still be changed at the limit.
    if (area->kind == 0 && kind == 1 && limit) return 1;
    area->address = address;
    area->name = name;
    if (size != -1) area->size = RoundAreaSize(ULONG(size));
  } else {
    if (index < 0 || index >= 32) return 1;
    area = &recAreas[index];
    // An empty slot needs a real address and size. In a used one, address 0xFFFFFFFF and size -1
    // mean that the old value is kept.
    if (area->size == 0) {
      if (address == 0xFFFFFFFFu || size == -1 || (kind == 1 && limit)) return 1;
      area->address = address;
      area->name = name;
      area->size = RoundAreaSize(ULONG(size));
    } else {
      if (area->kind == 0 && kind == 1 && limit) return 1;
      if (address != 0xFFFFFFFFu) area->address = address;
      area->name = name;
      if (size != -1) area->size = RoundAreaSize(ULONG(size));
    }
  }
  area->kind = kind;
  *code = 0;
  return 0;
}

// Clears the start registers, merges overlapping areas, writes starts and sizes, and sets the
// enable bits last, so that a range is enabled with its own values in place.
HRESULT CTraceFunctionBrixQuorah::ProgramPdAreas() {
  if (!PdTraced()) return 1;
  if (busy) return 0;
  // Seven start registers fill 64 to 70; the size codes begin at 71, so a larger number would run
  // into them.
  const int registers = traceMemoryMode == 1 ? 2 : 7;
  for (int r = 0; r < registers; ++r) WriteRegister(64 + r, 0, 32, 0);
  struct Range {
    unsigned long long start, end;  // inclusive
  };
  // Widens the area to an aligned block by doubling the mask until the block reaches the area's
  // end. Address 0x1010 with size 0x20 starts with mask 0x1F, which reaches 0x101F; mask 0x3F then
  // gives 0x1000 to 0x103F. The 64-bit type keeps address plus size from wrapping.
  auto blockOf = [](const RecArea& a) {
    unsigned long long mask = a.size - 1;
    while (((a.address | mask) & 0xFFFFFFFFull) < (unsigned long long)a.address + a.size) mask = 2 * mask + 1;
    const unsigned long long start = a.address & ~mask & 0xFFFFFFFFull;
    return Range{start, start + mask};
  };
  bool merged[32] = {};
  std::vector<Range> ranges;
  for (int i = 0; i < 32; ++i) {
    const RecArea& a = recAreas[i];
    if (a.kind == 0 || a.size == 0 || merged[i]) continue;
    merged[i] = true;
    Range range = blockOf(a);
    // An overlapping area joins this range, and its merged mark keeps it from opening one of its
    // own, so the two share a register.
    for (int j = i + 1; j < 32; ++j) {
      const RecArea& b = recAreas[j];
      if (b.kind == 0 || b.size == 0 || merged[j]) continue;
      const Range block = blockOf(b);
      const bool overlaps = (range.start >= block.start && range.start <= block.end) ||
                            (range.end >= block.start && range.end <= block.end) ||
                            (block.start >= range.start && block.end <= range.end);
      if (!overlaps) continue;
      merged[j] = true;
      range.start = std::min(range.start, block.start);
      range.end = std::max(range.end, block.end);
    }
    ranges.push_back(range);
  }
  if (int(ranges.size()) > registers) ranges.resize(std::size_t(registers));  // no register for the rest
  std::vector<ULONG> codes;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const ULONG start = ULONG(ranges[r].start);
    // Turns the address into the one the unit uses: 0x00001000 becomes 0x40001000, 0x80001000
    // becomes 0x00001000, and addresses from 0xC0000000 up stay as they are.
    const ULONG unit = start < 0x80000000u ? start + 0x40000000u : start <= 0xBFFFFFFFu ? start & 0x1FFFFFFFu : start;
    WriteRegister(64 + int(r), 0, 32, unit);
    // For 0x1000 to 0x103F the size is 64, and the code stops at 5, where 2 << 5 equals 64.
    const ULONG size = RoundAreaSize(ULONG(ranges[r].end - ranges[r].start + 1));
    ULONG code = 0;
    while ((2u << code) < size) ++code;  // log2(size) - 1
    codes.push_back(code);
  }
  // Two size codes share a register, the even one at bit 4 and the odd one at bit 20. Three ranges
  // fill register 71 and the lower half of 72.
  for (std::size_t q = 0; q * 2 < codes.size(); ++q) {
    WriteRegister(71 + int(q), 4, 5, codes[2 * q]);
    if (2 * q + 1 < codes.size()) WriteRegister(71 + int(q), 20, 5, codes[2 * q + 1]);
  }
  // One enable bit per range from bit 0 up: three ranges give 7, and none gives 0, which switches
  // all off.
  const ULONG m = (1u << ranges.size()) - 1;
  if (traceMemoryMode == 1) {
    ULONG reg = 0;
    ReadRegister(57, 0, 32, &reg);
    // Bits 4 and 5 are the enable bits in this mode; the rest of the register is read first and
    // written back, as set_option_target keeps the report codes in bits 0 to 3.
    reg = (reg & ~0x30u) | ((m & 3) << 4);
    return WriteRegister(57, 0, 32, reg);
  }
  return WriteRegister(75, 0, 8, m & 0xFF);
}

// Clears the same enable bits that ProgramPdAreas sets and leaves the starts and sizes in their
// registers.
void CTraceFunctionBrixQuorah::SwitchPdAreasOff() {
  if (busy) return;
  if (traceMemoryMode == 1) {
    ULONG reg = 0;
    ReadRegister(57, 0, 32, &reg);
    WriteRegister(57, 0, 32, reg & ~0x30u);
  } else {
    WriteRegister(75, 0, 8, 0);
  }
}

HRESULT CTraceFunctionBrixQuorah::set_option_target() {
  if (!HasTarget()) return 1;
  if (busy) return 0;
  if (traceMemoryMode == 1) {
    ULONG reg = 0;
    ReadRegister(57, 0, 32, &reg);
    // Reports 0 to 3 are sent reversed, and a value out of range gives 0. A CPU report of 1 and a
    // DMA report of 0 give 2 and 3, which combine to 2 | 3 << 2 = 14.
    auto code = [](LONG report) { return report >= 0 && report <= 3 ? ULONG(3 - report) : 0u; };
    reg = (reg & ~0xFu) | code(pdCpuReport) | code(pdDmaReport) << 2;
    if (HRESULT hr = WriteRegister(57, 0, 32, reg)) return hr;
  }
  // Distinction 1 switches the areas off; for the others ProgramPdAreas decides. Its result is not
  // passed on, so the answer here is 0 either way.
  if (pcPdDistinction == 1)
    SwitchPdAreasOff();
  else
    ProgramPdAreas();
  return 0;
}

}  // namespace fxhistah
