#include "tracefunctionquor.h"

#include <cstdio>

#include "fxcommon/hostobject.h"
#include "tetherif/CTetherTrace.h"
#include "fxtrace/tracebuffer.h"

namespace fxhistq {

namespace {

constexpr const char* kqProperty = "TraceProperty";

HRESULT RefusedQ(int rc, HRESULT base) {
  return static_cast<HRESULT>(static_cast<ULONG>(-rc) | static_cast<ULONG>(base));
}

const fxtrace::NamedId kQuorFunctions[] = {
    {"GetSpConvExpectFlag", 1000}, {"put_PCTraceMessage", 1001},  {"get_TriggerPosition", 1002},
    {"get_DebugLevel", 1004},      {"get_TraceMode", 2000},       {"put_TraceMode", 2001},
    {"get_BreakPosition", 2002},   {"put_BreakPosition", 2003},   {"get_TpcMode", 3000},
    {"put_TpcMode", 3001},         {"get_PcPdDistinction", 3002}, {"put_PcPdDistinction", 3003},
    {"get_CpuAndDmaTrace", 3004},  {"put_CpuAndDmaTrace", 3005},  {"get_StlNonDisplay", 3006},
    {"put_StlNonDisplay", 3007},
};

void OutUi4Q(VARIANT* out, ULONG value) {
  if (!out) return;
  VariantClear(out);
  out->vt = VT_UI4;
  out->ulVal = value;
}

}  // namespace

CTraceFunctionBrixQuor& TheTraceFunctionQuor() {
  static CTraceFunctionBrixQuor object;
  return object;
}

CTraceFunctionBrixQuor::CTraceFunctionBrixQuor() : CTraceFunctionBrixQuorah(SiblingUnit{}) {
  maskTraceControl_ = false;
}

// ---------------------------------------------------------------- life cycle

HRESULT CTraceFunctionBrixQuor::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = fxhistah::ThePartners();
    if (!p.Manager()) throw fxc::MissingPartner{};
    if (!fxc::HostObject(p, "TextDesk.SourceService", fxc::kIidSourceService)) return 1;
    traceMemoryMode = 2;
    pcPdDistinction = 1;
    sensitive = ConfigInt("Sensitive", 1) != 0;
    CTetherTrace* t = Trace();
    frameCount = t ? ConfigInt("FrameCount", t->GetTraceValue(0)) : 0;
    if (t) t->SetTraceCondition(8, int(ConfigInt("FrameSize", 1)));
    breakOffsetCount = ConfigInt("BreakOffsetCount", 200);
    scopeCount = ConfigInt("ScopeCount", 1);
    ReadFieldDescriptions();
    showCodeBytes = 1;
    formatIndex = -1;
    uploadPending = 0;
    triggerPosition = 0;
    SetTraceMode(0);
    SetRecordMode(2);
    ReadTargetByteOrder();
    put_TraceMode(0);
    displayRadix = 3;
    const HRESULT cleared = ClearTraceMemory();
    if (FAILED(cleared)) return cleared;
    SetTraceRecording(1);
    uploadGuard = 0;
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuor::Terminate() {
  CTraceFunctionBrixQuorah::Terminate();
  pcEntries.clear();
  pcCodes.clear();
  if (jumpInfo) jumpInfo->ClearJumpInformation();
  return 0;
}

HRESULT CTraceFunctionBrixQuor::OnDebugEvent(LONG id, VARIANT value1, VARIANT value2) {
  switch (id) {
    case 0x2300: {
      SetTraceRecording(0);
      VARIANT none;
      VariantInit(&none);
      return CTraceFunctionBrixQuorah::OnDebugEvent(0x2301, none, none);
    }
    case 0x2301:
    case 0x2711:
      return CTraceFunctionBrixQuorah::OnDebugEvent(id, value1, value2);
    case 0x2801:
    case 0x2811:
      if (jumpInfo) jumpInfo->ClearJumpInformation();
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- profile

HRESULT CTraceFunctionBrixQuor::SaveProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    SaveProfileHead(false);
    fxc::Partners& p = fxhistah::ThePartners();
    p.WriteProfileInt(kqProperty, "StlNonDisplay", hideStatus7);
    p.WriteProfileInt(kqProperty, "DataRadix", displayRadix);
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuor::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    bool masked = false;
    if (HRESULT hr = LoadProfileHead(masked)) return hr;
    if (CTetherTrace* t = Trace()) t->SetTraceCondition(6, 1);
    hideStatus7 = PropertyInt("StlNonDisplay", 0);
    SetDisplayRadix(SHORT(PropertyInt("DataRadix", displayRadix)));
    return 0;
  });
}

// ---------------------------------------------------------------- settings

HRESULT CTraceFunctionBrixQuor::SetTraceMode(SHORT kind) {
  if (!fxhistah::ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  return CTraceFunctionBrixQuorah::SetTraceMode(kind);
}

HRESULT CTraceFunctionBrixQuor::SetTraceModeAndSize(LONG position, LONG unused) {
  if (!fxhistah::ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  return CTraceFunctionBrixQuorah::SetTraceModeAndSize(position, unused);
}

HRESULT CTraceFunctionBrixQuor::SetRecordMode(SHORT mode) {
  if (!fxhistah::ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  return CTraceFunctionBrixQuorah::SetRecordMode(mode);
}

HRESULT CTraceFunctionBrixQuor::GetTraceModeAndSize(SHORT* position, LONG*) {
  if (position) *position = triggerPosition;
  return HasTarget() && traceKind == 2 ? 0 : 1;
}

HRESULT CTraceFunctionBrixQuor::SetTraceTrigger(LONG position, LONG count) {
  if (!fxhistah::ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
  if (traceKind != 2) return 1;
  if (!HasTarget()) {
    triggerPosition = SHORT(position);
    return 1;
  }
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  int rc = Trace()->SetTraceMode(1, fxhistah::ConvertTraceKind(int(position)));
  if (rc >= 0) {
    const int condition = Trace()->SetTraceCondition(1, int(count));
    if (condition < 0) {
      Trace()->SetTraceMode(1, fxhistah::ConvertTraceKind(triggerPosition));
      rc = condition;
    }
  }
  Resume(wasOn);
  if (rc < 0) return RefusedQ(rc, pilothub::kSettingRefused);
  triggerPosition = SHORT(position);
  return 0;
}

HRESULT CTraceFunctionBrixQuor::ClearTraceMemory() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const bool wasOn = recording != 0;
  if (wasOn)
    if (HRESULT hr = SetTraceRecording(0); FAILED(hr)) return hr;
  const int rc = t->ClearTrace();
  if (rc < 0) return RefusedQ(rc, pilothub::kClearRefused);
  return wasOn ? SetTraceRecording(1) : 0;
}

HRESULT CTraceFunctionBrixQuor::ApplyTraceMode(LONG value) {
  if (!HasTarget()) return 0;
  return SendTraceCondition(5, value != 0 ? 4 : 3);
}

HRESULT CTraceFunctionBrixQuor::put_BreakPosition(LONG frame) {
  if (frame == 0 || ULONG(frame) >= ULONG(frameCount)) return pilothub::kSettingRefused;
  breakPosition = frame;
  return 0;
}

std::vector<std::string> CTraceFunctionBrixQuor::ColumnsOfMode() const {
  std::vector<std::string> out;
  const std::string list = fxc::Trimmed(Config("FormatScope0", ""));
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    std::string piece = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    piece.erase(0, piece.find_first_not_of(" \t"));
    out.push_back(piece);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

HRESULT CTraceFunctionBrixQuor::LoadTraceFormat(LONG index) {
  if (recording)
    if (HRESULT hr = SetTraceRecording(0); FAILED(hr)) return hr;
  columnNames = ColumnsOfMode();
  formatIndex = index;
  if (CTetherTrace* t = Trace()) t->ReadTrace(1);
  uploadPending = 1;
  return 0;
}

// ---------------------------------------------------------------- records

HRESULT CTraceFunctionBrixQuor::GetTraceCapability(LONG* value) { return fxc::Give(value, 0x08000040); }

HRESULT CTraceFunctionBrixQuor::ReadTraceStatus() {
  CTetherTraceProgress status{};
  if (!fxtrace::ReadTraceBuffer(Trace(), status)) return 0;
  return status.total != 0 ? 1 : 0;
}

HRESULT CTraceFunctionBrixQuor::GetTraceRange(LONG* total, LONG* status, LONG* first, LONG* last) {
  for (LONG* out : {total, status, first, last})
    if (out) *out = 0;
  CTetherTraceProgress buffer{};
  if (!fxtrace::ReadTraceBuffer(Trace(), buffer)) return 1;
  if (total) *total = buffer.total;
  if (status) *status = buffer.remaining;
  if (first) *first = buffer.from;
  if (last) *last = buffer.to;
  return buffer.remaining > 0 ? 1 : 0;
}

std::int32_t CTraceFunctionBrixQuor::RecordAddress(LONG index) const {
  if (index < 0 || std::size_t(index) >= pcEntries.size()) return -1;
  return pcEntries[std::size_t(index)].address;
}

HRESULT CTraceFunctionBrixQuor::GetTraceData(LONG index, LONG* address, LONG*, LONG* kind, SHORT* flags) {
  if (kind) *kind = 0;
  if (flags) *flags = 0;
  if (address) *address = -1;
  if (index < firstRecord || index >= lastRecord) return E_INVALIDARG;
  const std::int32_t a = RecordAddress(index);
  if (a == -1) return 1;
  if (address) *address = a;
  if (kind) *kind |= 0x40;
  if (flags) *flags = 2;
  return 0;
}

HRESULT CTraceFunctionBrixQuor::UploadTrace() {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG kept = formatIndex;
    CTetherTraceProgress status{};
    if (!fxtrace::ReadTraceBuffer(Trace(), status)) return 0;
    bufferTotal = status.total;
    bufferStatus = status.remaining;
    // The unit's record numbers size the table: none lies outside its frames.
    const LONG top = std::max<LONG>(frameCount, 0);
    firstRecord = bufferFirst = std::clamp<LONG>(status.from, 0, top);
    lastRecord = bufferEnd = std::clamp<LONG>(status.to + 1, firstRecord, top);
    if (status.remaining == 0) {
      if (uploadPending) RebuildPcEntries();
      uploadPending = 0;
      formatIndex = -1;
    }
    if (kept >= 0) {
      VARIANT first, second;
      first.vt = VT_I4;
      first.lVal = kept;
      VariantInit(&second);
      fxhistah::ThePartners().Notify(0x2040, first, second);
    }
    return 0;
  });
}

// ---------------------------------------------------------------- extended functions

HRESULT CTraceFunctionBrixQuor::GetExtendedFunctionID(BSTR name, LONG* id) {
  if (id) *id = 0;
  int found = 0;
  const std::uint32_t r = fxtrace::LookUpExactName(kQuorFunctions, sizeof kQuorFunctions / sizeof kQuorFunctions[0],
                                                   fxc::TextOf(name), &found);
  if (r == 0 && id) *id = found;
  return HRESULT(r);
}

HRESULT CTraceFunctionBrixQuor::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG v = fxc::Payload(in);
    auto kept = [&]() { return fxhistah::ThePartners().IsStopped() ? 0 : pilothub::kRefusedWhileRunning; };
    switch (id) {
      case 1000:
        if (v < firstRecord || v >= lastRecord) return E_INVALIDARG;
        if (pcEntries.empty()) return 1;
        OutUi4Q(out, pcEntries[std::size_t(v)].derivation);
        return 0;
      case 1001:
      case 2000:
      case 2001:
      case 2002:
      case 3006:
      case 3007:
        return CTraceFunctionBrixQuorah::ExecuteExtendedFunction(id, in, out);
      case 1002: {
        CTetherTraceProgress status{};
        if (!fxtrace::ReadTraceBuffer(Trace(), status)) return 1;
        OutUi4Q(out, ULONG(traceKind == 1 ? status.mark : status.to));
        return 1;
      }
      case 1004:
      case 3000:
      case 3002:
        OutUi4Q(out, 1);
        return 0;
      case 2003: {
        const HRESULT hr = put_BreakPosition(v);
        if (hr != 0 || traceKind != 0) return hr;
        SHORT mode = 0;
        GetRecordMode(&mode);
        return SetRecordMode(mode);
      }
      case 3001:
      case 3003:
      case 3005:
        return kept();
      case 3004:
        OutUi4Q(out, 0);
        return 0;
      default:
        return pilothub::kNotCarriedOut;
    }
  });
}

}  // namespace fxhistq
