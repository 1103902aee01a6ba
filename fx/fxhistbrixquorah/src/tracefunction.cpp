#include "tracefunction.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "fxcommon/omf.h"
#include "fxcommon/hostobject.h"
#include "mfc/coll.h"
#include "oleaut/byref.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherTrace.h"
#include "ui/msgbox.h"
#include "win/text.h"

namespace fxhistah {

namespace {

constexpr const char* kTrace = "Trace";
constexpr const char* kProperty = "TraceProperty";

// Register 54 bits 2 and 3 of a trace output mode.
bool TraceModeBits(LONG mode, ULONG* bits) {
  static const ULONG kBits[4] = {0x0, 0xC, 0x4, 0x8};
  if (mode < 0 || mode > 3) return false;  // bits 2 and 3 stay as read
  *bits = kBits[mode];
  return true;
}

ULONG ReportCode(LONG report) { return report >= 0 && report <= 3 ? ULONG(3 - report) : 0; }

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

CTraceFunctionBrixQuorah& TheTraceFunction() {
  static CTraceFunctionBrixQuorah object;
  return object;
}

void ShowPathReadFailure(std::uint32_t code) {
  if ((code & 0xFFFF0000u) == 0xE1020000u) {
    ThePartners().ShowErrorMessage(code, nullptr);
    return;
  }
  MessageBoxA(nullptr, fxc::SystemErrorText(code).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

int MapTraceKind(int kind) { return kind == 1 ? 2 : kind == 2 ? 1 : 0; }
int ConvertTraceKind(int position) {
  static const int kUnit[4] = {2, 1, 0, 3};
  return position >= 0 && position < 4 ? kUnit[position] : 2;
}

CTetherTrace* CTraceFunctionBrixQuorah::Trace() const { return ThePartners().Get<CTetherTrace>(kTetherTrace); }
CTetherOption* CTraceFunctionBrixQuorah::Option() const { return ThePartners().Get<CTetherOption>(kTetherOption); }

std::string CTraceFunctionBrixQuorah::Config(const std::string& key, const char* fallback) const {
  return ThePartners().ConfigString(kTrace, key, fallback);
}
LONG CTraceFunctionBrixQuorah::ConfigInt(const std::string& key, LONG fallback) const {
  return ThePartners().ConfigInt(kTrace, key, fallback);
}

// A command object's extended function by name: its answer, or a failure
// when the object or the name is unknown.
static HRESULT CallNamedFunction(REFIID command, const char* name, VARIANT* out) {
  zc::ComPtr<IDispatch> object = ThePartners().Command(command);
  if (!object) return E_NOINTERFACE;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))) ||
      !common)
    return E_NOINTERFACE;
  LONG id = 0;
  BSTR text = fxc::NewBstr(name);
  const HRESULT found = common->GetFunctionIdByName(text, &id);
  SysFreeString(text);
  if (FAILED(found)) return found;
  VARIANT in;
  VariantInit(&in);
  return common->CallFunction(id, in, out);
}

LONG CTraceFunctionBrixQuorah::MaskConnectStatus() const {
  VARIANT out;
  VariantInit(&out);
  const LONG status =
      SUCCEEDED(CallNamedFunction(pilothub::IID_ITargetCommand, "GetMaskConnectStatus", &out)) ? fxc::Payload(out) : 0;
  VariantClear(&out);
  return status;
}

// ---------------------------------------------------------------- registers

bool CTraceFunctionBrixQuorah::ReadRegister(int reg, int bit, int width, ULONG* value) {
  CTetherTrace* t = Trace();
  if (!t) return false;
  ULONG v = 0;
  if (t->TraceReserved1(&v, reg, bit, width) < 0) return false;
  *value = v;
  return true;
}

HRESULT CTraceFunctionBrixQuorah::WriteRegister(int reg, int bit, int width, ULONG value) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const int rc = t->TraceReserved2(int(value), reg, bit, width);
  return rc < 0 ? pilothub::OrCode(pilothub::kSettingRefused, rc) : 0;
}

HRESULT CTraceFunctionBrixQuorah::WriteTraceModeBits() {
  ULONG reg = 0;
  if (!ReadRegister(54, 0, 32, &reg)) reg = 0;
  ULONG bits = 0;
  if (TraceModeBits(traceModeValue, &bits)) reg = (reg & ~0xCu) | bits;
  return WriteRegister(54, 0, 8, reg & 0xFF);
}

// ---------------------------------------------------------------- shared steps

HRESULT CTraceFunctionBrixQuorah::Prologue(bool testBusy) {
  if (testBusy && busy) return 1;  // kept; sent by the next set-all
  if (!ThePartners().IsStopped()) {
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = CallNamedFunction(pilothub::IID_IEventCommand, "IsEnableEventSetRun", &out);
    VariantClear(&out);
    if (FAILED(hr)) return pilothub::kRefusedWhileRunning;
  }
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::Pause(bool clear, bool& wasOn) {
  wasOn = recording != 0;
  if (!wasOn) return 0;
  HRESULT hr = SetTraceRecording(0);
  if (hr == 0 && clear) hr = ClearTraceMemory();
  return hr;
}

HRESULT CTraceFunctionBrixQuorah::SendTraceCondition(int kind, int value) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  const int rc = t->SetTraceCondition(kind, value);
  Resume(wasOn);
  return rc < 0 ? pilothub::OrCode(pilothub::kSettingRefused, rc) : 0;
}

HRESULT CTraceFunctionBrixQuorah::Resume(bool wasOn) { return wasOn ? SetTraceRecording(1) : 0; }

void CTraceFunctionBrixQuorah::Rearm() {
  if (rearms_ && !ThePartners().IsStopped())
    if (CTetherTrace* t = Trace()) t->SetTraceCondition(12, 0);
}

// ---------------------------------------------------------------- life cycle

HRESULT CTraceFunctionBrixQuorah::InitializeUnit(LONG distinction, bool frameFloor) {
  fxc::Partners& p = ThePartners();
  if (!p.Manager()) throw fxc::MissingPartner{};
  // The source service, the memory command and the object-file manager the
  // records are made with: without one of them nothing starts.
  if (!fxc::HostObject(p, "TextDesk.SourceService", fxc::kIidSourceService) ||
      !p.Command(pilothub::IID_IMemoryCommand) || !fxc::ObjectFileManager(p))
    return 1;
  sensitive = ConfigInt("Sensitive", 1) != 0;
  CTetherTrace* t = Trace();
  frameCount = t ? ConfigInt("FrameCount", t->GetTraceValue(0)) : 0;
  if (t && frameFloor && frameCount <= 4096) frameCount = 4096;
  frameSize = t ? ConfigInt("FrameSize", 4) : 0;
  if (t) t->SetTraceCondition(8, int(frameSize));
  pdBitCount = 0;
  breakOffsetCount = ConfigInt("BreakOffsetCount", 200);
  scopeCount = ConfigInt("ScopeCount", 1);
  ReadFieldDescriptions();
  pcTraceErrorCount = ConfigInt("PCTraceErrorCount", 10);
  showCodeBytes = 1;
  formatIndex = -1;
  uploadPending = 0;
  oneStepUpdating = uploadAfterStep = 0;
  triggerPosition = 0;
  busy = false;
  SetTraceMode(0);
  SetRecordMode(2);
  triggerCount = 0;
  ReadTargetByteOrder();
  addressConvertPriority = 0;
  rawOnly = ConfigInt("AllRawGet", 0);
  compressDebug = ConfigInt("CompressDebug", 0);
  put_TraceMode(0);
  HRESULT result = 0;
  if (MaskConnectStatus() == 0) result = ClearTraceMemory();
  SetTraceRecording(1);
  pcPdDistinction = distinction;
  if (CTetherOption* o = Option()) {
    CDWordArray sizes;
    if (o->GetOption(257, sizes) >= 0 && sizes.GetSize() >= 2) {
      maxAddressPatterns = std::min<LONG>(LONG(sizes[0]), 32);
      maxDataPatterns = std::min<LONG>(LONG(sizes[1]), 32);
    }
  }
  tpcWidth = ConfigInt("DefaultTPCOutput", 1);
  pdStartMark = ConfigInt("ChangePDTraceStart", 0);
  pdOnly = 0;
  return result;
}

void CTraceFunctionBrixQuorah::ReadTargetByteOrder() {
  SHORT item = 1;
  if (SUCCEEDED(ThePartners().Call("GetTargetInfoItem8", {zo::ByRef(&item)}))) targetInfoItem = item;
  // The path stages keep the byte order they were made with.
  pcPath.reset();
  jumpInfo.reset();
}

HRESULT CTraceFunctionBrixQuorah::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    const HRESULT result = InitializeUnit(1, true);
    disasmCache.clear();
    builtinMcu = ConfigInt("BuiltinMCU", 0);
    traceMemoryMode = builtinMcu == 0 && ConfigInt("TPCTPDOut", 0) != 0 ? 2 : 1;
    pdCpuReport = pdDmaReport = 0;
    recordingSize = frameCount / 1024;
    triggerRecord = -1;
    maxListingLines = ConfigInt("MaxInstDataCount", 100);
    displayRadix = 3;
    ReadExecutedPcst();
    FreeSnapshots();
    return result;
  });
}

void CTraceFunctionBrixQuorah::ReadFieldDescriptions() {
  ClearFieldCaches();  // they point into the descriptions
  bitData.clear();
  headData.clear();
  // The numbered keys of the pod and then the counter, each up to the first one missing.
  auto read = [&](std::initializer_list<const char*> keys, auto parse, auto& into) {
    for (const char* key : keys)
      for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, key, i);
        const std::string text = Config(name, "");
        if (text.empty()) break;
        if (auto d = parse(text)) into.push_back(std::move(d));
      }
  };
  read({"PodData%d", "CntData%d"}, &fxtrace::CTraceBitData::Parse, bitData);
  read({"PodHeadData%d", "CntHeadData%d"}, &fxtrace::CTraceHeadData::Parse, headData);
}

HRESULT CTraceFunctionBrixQuorah::Terminate() {
  bitData.clear();
  headData.clear();
  columnNames.clear();
  columnKinds.clear();
  ClearFieldCaches();
  formatIndex = -1;
  recording = uploadPending = 0;
  frameCount = 0;
  breakOffsetCount = 0;
  scopeCount = 1;
  traceKind = 0;
  overwrite = 1;
  breakOnFull = 0;
  showCodeBytes = 1;
  sensitive = 1;
  targetInfoItem = 1;
  traceModeValue = 0;
  breakPosition = 0;
  addressConvertPriority = 0;
  busy = false;
  oneStepUpdating = uploadAfterStep = 0;
  snapshots.clear();
  stepStartPc = -1;
  stepStartValid = 0;
  // The records of this connection go with it.
  if (jumpInfo) jumpInfo->ClearJumpInformation();
  pcPath.reset();
  pdPath.reset();
  tagTable.clear();
  firstRecord = lastRecord = 0;
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::OnDebugEvent(LONG id, VARIANT value1, VARIANT) {
  return fxc::Shielded([&]() -> HRESULT {
    const LONG v = fxc::Payload(value1);
    switch (id) {
      case 0x2300:
        SetTraceRecording(0);
        uploadAfterStep = 1;
        break;
      case 0x2301:
        if (!uploadGuard) {
          uploadGuard = 1;
          UploadTrace();
          uploadGuard = 0;
        }
        break;
      case 0x2400: {
        LONG code = v;
        if (value1.vt == (VT_VARIANT | VT_BYREF) && value1.pvarVal) code = fxc::Payload(*value1.pvarVal);
        if (code == 6) {
          busy = true;
          if (traceMemoryMode == 1 && !defaultSettings) stepStartValid = 0;
        }
        if (code == 7) {
          busy = false;
          return SendAllSettings() ? 0 : 1;
        }
        break;
      }
      case 0x2401:
        if (traceMemoryMode != 2) break;
        if (v == 0)
          put_TraceMCUMode(1);
        else if (v == 2)
          put_PcPdDistinction(2);
        else if (v != 3)
          put_PcPdDistinction(1);
        break;
      case 0x2403:
        if (SHORT(v) == 3) defaultSettings = 1;
        if (SHORT(v) == 4) defaultSettings = 0;
        break;
      case 0x2711:
        SetTraceRecording(1);
        break;
      case 0x2010:
        SnapshotStep(true, true, true);
        break;
      case 0x2011:
        if ((v & 1) == 0) SnapshotStep(false, false, true);
        break;
      case 0x2020:
      case 0x2028:
        if (traceMemoryMode == 1) disasmCache.clear();
        break;
      case 0x2025:
        memoryReadError = 1;
        break;
      case 0x2801:
      case 0x2811:
        if (jumpInfo) jumpInfo->ClearJumpInformation();
        [[fallthrough]];
      case 0x2023:
      case 0x2802:
        if (traceMemoryMode == 1) {
          FreeSnapshots();
          disasmCache.clear();
        }
        EvaluateAreaNames();
        break;
      default:
        break;
    }
    return 0;
  });
}

// ---------------------------------------------------------------- simple operations

HRESULT CTraceFunctionBrixQuorah::GetTraceSensitive(LONG* value) { return fxc::Give(value, sensitive); }

HRESULT CTraceFunctionBrixQuorah::GetTraceCapability(LONG* value) {
  LONG cap = 0;
  if (triggerCount == 0 && (pcPdDistinction == 1 || pcPdDistinction == 3)) cap = 0x08000040;
  if (pcPdDistinction == 2 || pcPdDistinction == 3) cap |= 0x10000003;
  if (value) *value = cap;
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SetShowCodeBytes(LONG value) {
  showCodeBytes = value;
  return 0;
}
HRESULT CTraceFunctionBrixQuorah::GetShowCodeBytes(LONG* value) { return fxc::Give(value, showCodeBytes); }
HRESULT CTraceFunctionBrixQuorah::GetTraceFrameCount(LONG* value) { return fxc::Give(value, frameCount); }
HRESULT CTraceFunctionBrixQuorah::GetTraceRecording(LONG* value) { return fxc::Give(value, recording); }
HRESULT CTraceFunctionBrixQuorah::IsTraceAvailable(LONG* value) { return fxc::Give(value, uploadPending); }
HRESULT CTraceFunctionBrixQuorah::GetTraceType(SHORT* value) { return fxc::Give(value, SHORT(traceModeValue)); }
HRESULT CTraceFunctionBrixQuorah::GetDisplayRadix(SHORT* radix) { return fxc::Give(radix, SHORT(displayRadix)); }
HRESULT CTraceFunctionBrixQuorah::SetDisplayRadix(SHORT radix) {
  displayRadix = radix;
  return 0;
}
HRESULT CTraceFunctionBrixQuorah::GetTraceKind(SHORT* kind) { return fxc::Give(kind, traceKind); }
HRESULT CTraceFunctionBrixQuorah::GetTraceModeAndSize(SHORT* position, LONG* count) {
  if (position) *position = triggerPosition;
  if (count) *count = triggerCount;
  return 0;
}
HRESULT CTraceFunctionBrixQuorah::GetTraceMode(SHORT* position, LONG*) {
  if (position) *position = triggerPosition;
  return !HasTarget() || traceKind != 1 ? 1 : 0;
}
HRESULT CTraceFunctionBrixQuorah::GetRecordMode(SHORT* mode) {
  if (mode) *mode = overwrite ? 2 : breakOnFull ? 1 : 0;
  return !HasTarget() || traceKind != 0 ? 1 : 0;
}

HRESULT CTraceFunctionBrixQuorah::AbortTraceRead() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  t->ReadTrace(0);
  if (traceMemoryMode == 1) abortListing = 1;  // a listing being built stops
  return 0;
}

// ---------------------------------------------------------------- settings

HRESULT CTraceFunctionBrixQuorah::SetTraceMode(SHORT kindArg) {
  int kind = kindArg;
  if (!HasTarget() || busy) {
    if (kind < 0 || kind > 2) kind = 0;
    traceKind = SHORT(kind);
    if (kind != 0) breakOnFull = 0;
    return 1;
  }
  if (HRESULT hr = Prologue(false)) return hr;
  if (traceMemoryMode == 1 && kind == 2) return 1;
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  const int rc = Trace()->SetTraceMode(MapTraceKind(kind), ConvertTraceKind(triggerPosition));
  Rearm();
  Resume(wasOn);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  if ((kind != 1 && kind != 2) || (kind == 2 && triggerPosition == 3)) triggerPosition = 1;
  traceKind = SHORT(kind);
  if (traceMemoryMode == 1) {
    ClearTraceMemory();
    return 0;
  }
  if (kind == 1 || kind == 2) {
    if (HRESULT hr = Pause(true, wasOn)) return hr;
    if (Trace()->SetTraceFullBreak(nullptr, 0, 0) >= 0) breakOnFull = 0;
    Resume(wasOn);
  }
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SetTraceModeAndSize(LONG position, LONG) {
  if (traceKind != 1) return 1;
  if (!HasTarget() || busy) {
    triggerPosition = SHORT(position);
    return 1;
  }
  if (HRESULT hr = Prologue(false)) return hr;
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  const int rc = Trace()->SetTraceMode(2, ConvertTraceKind(int(position)));
  Rearm();
  Resume(wasOn);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  triggerPosition = SHORT(position);
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SetTraceTrigger(LONG, LONG count) {
  if (!HasTarget() || busy) {
    triggerCount = count;
    return 1;
  }
  if (HRESULT hr = Prologue(false)) return hr;
  bool wasOn = false;
  if (HRESULT hr = Pause(false, wasOn)) return hr;
  const int rc = Trace()->SetTraceCondition(1, int(count));
  Resume(wasOn);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  triggerCount = count;
  traceKind = 0;
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SetRecordMode(SHORT mode) {
  if (traceKind != 0) return 1;
  const std::string allowed = fxc::Trimmed(Config("RecordMode", "0,1,2,3,4,5,6"));
  if (!allowed.empty()) {
    bool listed = false;
    for (const std::string& item : fxc::SplitText(allowed, ','))
      if (SHORT(std::strtoul(item.c_str(), nullptr, 0)) == mode) listed = true;
    if (!listed) return 1;
  }
  if (!HasTarget() || busy) {
    breakOnFull = mode == 1;
    overwrite = mode == 1 ? 0 : mode == 2;
    return 1;
  }
  if (HRESULT hr = Prologue(false)) return hr;
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  const int rc = Trace()->SetTraceCondition(2, mode == 2);
  Rearm();
  Resume(wasOn);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  overwrite = mode == 2;
  if (traceMemoryMode == 2 && triggerCount < 1) {
    if (HRESULT hr = Pause(false, wasOn)) return hr;
    const int fb = Trace()->SetTraceFullBreak(nullptr, mode == 1, mode == 1 ? int(breakPosition) : 0);
    Resume(wasOn);
    if (fb < 0) return pilothub::OrCode(pilothub::kSettingRefused, fb);
    breakOnFull = mode == 1;
  }
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SetTraceRecording(LONG on) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  if (busy) return 0;
  if (on && maskTraceControl_ && ThePartners().ConfigInt("MaskConnect", "TraceControl", 1) != 0 &&
      MaskConnectStatus() == 0x10000)
    return 0;
  const int rc = t->EnableTrace(on ? 1 : 0);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  recording = on ? 1 : 0;
  if (on && !ThePartners().IsStopped()) SnapshotStep(true, false, true);
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::ClearTraceMemory() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  if (busy) return 0;
  const bool wasOn = recording != 0;
  if (wasOn) SetTraceRecording(0);
  const int rc = t->ClearTrace();
  if (rc < 0) return pilothub::OrCode(pilothub::kClearRefused, rc);
  if (traceMemoryMode == 2) t->SetTraceCondition(7, 0);
  return wasOn ? SetTraceRecording(1) : 0;
}

HRESULT CTraceFunctionBrixQuorah::put_TraceMode(LONG value) {
  return fxc::Shielded([&]() -> HRESULT {
    if (!ThePartners().Manager()) throw fxc::MissingPartner{};
    if (!ThePartners().IsStopped()) return pilothub::kRefusedWhileRunning;
    traceModeValue = value;
    return ApplyTraceMode(value);
  });
}

HRESULT CTraceFunctionBrixQuorah::ApplyTraceMode(LONG) {
  if (!HasTarget() || busy) return busy ? 1 : 0;
  bool wasOn = false;
  if (HRESULT hr = Pause(true, wasOn)) return hr;
  if (HRESULT hr = WriteTraceModeBits()) return hr;  // recording stays off
  return Resume(wasOn);
}

HRESULT CTraceFunctionBrixQuorah::put_BreakPosition(LONG frame) {
  if (frame <= 0 || frame >= frameCount) return pilothub::kSettingRefused;
  breakPosition = frame;
  if (traceKind != 0) return 0;
  SHORT mode = 0;
  GetRecordMode(&mode);
  return SetRecordMode(mode);
}

HRESULT CTraceFunctionBrixQuorah::put_TraceMCUMode(LONG mode) {
  if (busy) {
    traceMemoryMode = mode;
    return 1;
  }
  if (CTetherTrace* t = Trace()) {
    const int rc = t->SetTraceCondition(11, mode != 1);
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  }
  traceMemoryMode = mode;
  put_PcPdDistinction(pcPdDistinction);
  ClearFieldCaches();
  ReadExecutedPcst();
  ClearTraceMemory();
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::put_PcPdDistinction(LONG value) {
  if (busy) {
    pcPdDistinction = traceMemoryMode == 2 && scopeCount != 4 ? (value & 1) : value;
    return 1;
  }
  char key[32];
  if (traceMemoryMode == 1) {
    if (value == 0) return 0;
    pcPdDistinction = value;
    if (HasTarget()) {
      WriteRegister(56, 0, 2, ULONG(value - 1));
      std::snprintf(key, sizeof key, "TraceBits%ld", long(value + 4));
      const LONG word = rawOnly ? -1 : ConfigInt(key, -1);
      Trace()->SetTraceCondition(6, int(word));
    }
    ClearFieldCaches();
    ReadExecutedPcst();
    return 0;
  }
  const LONG v = scopeCount == 4 ? value : (value & 1);
  int level = 0;
  if (CTetherObject* target = ThePartners().Target())
    if (target->ExtendedCommand("GetDebugLevel", 0, nullptr, &level) >= 0 && level < v)
      return pilothub::kSettingRefused;
  pcPdDistinction = v;
  ClearFieldCaches();
  ReadExecutedPcst();
  if (HasTarget() && v != 0) {
    std::snprintf(key, sizeof key, "TraceBits%ld", long(v));
    const LONG word = rawOnly ? -1 : ConfigInt(key, -1);
    Trace()->SetTraceCondition(6, int(word));
    pdBitCount = std::popcount(std::uint32_t(word));
  }
  put_TraceMode(traceModeValue);
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::put_RecordingSize(LONG k) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const int code = traceKind != 0 ? triggerPosition : overwrite ? 2 : 0;
  t->NotifyTraceFrames(int(k * 1024), code);
  recordingSize = k;
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::put_TriggerMode(LONG mode) {
  if (busy || mode != triggerMode || (mode != 0 && mode != 1)) return 0;
  ULONG reg = 0;
  ReadRegister(54, 0, 32, &reg);
  return WriteRegister(54, 1, 1, ULONG(mode)) == 0 ? 1 : 0;
}

HRESULT CTraceFunctionBrixQuorah::SendAllSettings() {
  CTetherTrace* t = Trace();
  if (!t) return 0;
  bool ok = WriteTraceModeBits() == 0;
  ok = WriteRegister(56, 0, 2, ULONG(std::max<LONG>(pcPdDistinction - 1, 0))) == 0 && ok;
  if (traceMemoryMode == 1) {
    ULONG reg = 0;
    ReadRegister(57, 0, 32, &reg);
    reg = (reg & ~0xFu) | ReportCode(pdCpuReport) | ReportCode(pdDmaReport) << 2;
    ok = WriteRegister(57, 0, 32, reg) == 0 && ok;
  }
  // Kind, trigger position, trigger count and record mode kept while busy.
  ok = t->SetTraceMode(MapTraceKind(traceKind), ConvertTraceKind(triggerPosition)) >= 0 && ok;
  ok = t->SetTraceCondition(1, int(triggerCount)) >= 0 && ok;
  if (traceKind == 0) {
    ok = t->SetTraceCondition(2, overwrite ? 1 : 0) >= 0 && ok;
    if (traceMemoryMode == 2 && triggerCount < 1)
      ok = t->SetTraceFullBreak(nullptr, breakOnFull ? 1 : 0, breakOnFull ? int(breakPosition) : 0) >= 0 && ok;
  }
  if (recording) ok = SetTraceRecording(1) == 0 && ok;
  return ok ? 1 : 0;
}

// ---------------------------------------------------------------- profile

void CTraceFunctionBrixQuorah::SaveProfileHead(bool unitKeys) {
  fxc::Partners& p = ThePartners();
  // The manager's member takes the profile (empty: the current one) and the section.
  VARIANT profile, section;
  VariantInit(&profile);
  section.vt = VT_BSTR;
  section.bstrVal = fxc::NewBstr(kProperty);
  p.Call("DeleteProfileSection", {profile, section});
  VariantClear(&section);
  auto put = [&](const char* key, LONG value) { p.WriteProfileInt(kProperty, key, value); };
  put("mod", traceKind + 1);
  if (traceKind == 1 || traceKind == 2) put("point", triggerPosition == 0 ? 3 : triggerPosition == 2 ? 1 : 2);
  if (traceKind == 0) {
    put("ovrw", overwrite);
    put("brk", breakOnFull);
  }
  put("code", showCodeBytes);
  put("type", traceModeValue);
  put("brk pos", breakPosition);
  if (!unitKeys) return;
  put("TPCOutput", tpcWidth);
  put("TraceFunction", pcPdDistinction);
}

void CTraceFunctionBrixQuorah::SaveProfileTail() {
  fxc::Partners& p = ThePartners();
  p.WriteProfileInt("TraceGroupAddress", "PriorityKseg0", addressConvertPriority);
  p.WriteProfileInt(kProperty, "RecordingSize", recordingSize);
  p.WriteProfileInt(kProperty, "DataRadix", displayRadix);
}

LONG CTraceFunctionBrixQuorah::PropertyInt(const char* key, LONG fallback) const {
  return ThePartners().ProfileInt(kProperty, key, fallback);
}

HRESULT CTraceFunctionBrixQuorah::LoadProfileHead(bool& masked) {
  if (!sensitive) return 1;
  masked = MaskConnectStatus() != 0 && !ThePartners().IsStopped();
  auto get = [&](const char* key, LONG fallback) { return PropertyInt(key, fallback); };
  auto failed = [&](HRESULT hr) {
    if (!FAILED(hr)) return false;
    Initialize();
    return true;
  };
  LONG mod = 0;
  if (masked) {
    traceKind = 0;
  } else {
    mod = get("mod", 1);
    if (failed(SetTraceMode(SHORT(mod - 1)))) return pilothub::kSettingsNotApplied;
  }
  if (mod == 2) {
    const LONG point = get("point", 1);
    if (failed(SetTraceModeAndSize(point == 1 ? 2 : point == 3 ? 0 : 1, 0))) return pilothub::kSettingsNotApplied;
  } else if (mod == 3) {
    get("point", 1);
  } else {
    const SHORT mode = get("ovrw", 1) ? 2 : get("brk", 0) ? 1 : 0;
    if (masked) {
      overwrite = 1;
      breakOnFull = 0;
    } else if (failed(SetRecordMode(mode))) {
      return pilothub::kSettingsNotApplied;
    }
  }
  SetShowCodeBytes(get("code", 0));
  if (masked)
    traceModeValue = 0;
  else
    put_TraceMode(get("type", 0));
  put_BreakPosition(get("brk pos", frameCount - breakOffsetCount));
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::SaveProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    auto put = [&](const char* key, LONG value) { p.WriteProfileInt(kProperty, key, value); };
    SaveProfileHead();
    put("TraceAcriveMemory", traceMemoryMode);
    put("PDRecCPU", pdCpuReport);
    put("PDRecDMA", pdDmaReport);
    put("StlNonDisplay", hideStatus7);
    SavePatterns();
    char key[40], value[64];
    int areas = 0;
    for (const RecArea& a : recAreas)
      if (a.size != 0) {
        std::snprintf(key, sizeof key, "PDRecAddress%d", areas++);
        std::snprintf(value, sizeof value, "0x%x,%s,%d,%d", a.address, a.name.c_str(), int(a.size), int(a.kind));
        p.WriteProfileString(kProperty, key, value);
      }
    put("PDRecAddressMax", areas);
    SaveProfileTail();
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuorah::LoadProfile() {
  return fxc::Shielded([&]() -> HRESULT {
    if (!sensitive) return 1;
    fxc::Partners& p = ThePartners();
    auto get = [&](const char* key, LONG fallback) { return p.ProfileInt(kProperty, key, fallback); };
    disasmCache.clear();
    bool wasOn = false;
    Pause(true, wasOn);
    put_TraceMCUMode(defaultSettings ? 1 : get("TraceAcriveMemory", traceMemoryMode));
    const bool runningMask = MaskConnectStatus() != 0 && !p.IsStopped();
    LONG mod = 1;
    if (runningMask) {
      traceKind = 0;
      mod = 0;
    } else if (defaultSettings) {
      SetTraceMode(0);
    } else {
      mod = get("mod", 1);
      const HRESULT hr = SetTraceMode(SHORT(mod - 1));
      if (FAILED(hr)) {
        Initialize();
        return pilothub::kSettingsNotApplied;
      }
    }
    if (mod == 2) {
      const LONG point = get("point", 1);
      SetTraceModeAndSize(point == 1 ? 2 : point == 3 ? 0 : 1, 0);
    } else if (mod == 3) {
      get("point", 1);
    } else {
      SHORT mode = 2;
      if (!defaultSettings) mode = get("ovrw", 1) ? 2 : get("brk", 0) ? 1 : 0;
      if (runningMask) {
        overwrite = 1;
        breakOnFull = 0;
      } else {
        SetRecordMode(mode);
      }
    }
    SetShowCodeBytes(get("code", 0));
    if (runningMask)
      traceModeValue = 0;
    else
      put_TraceMode(defaultSettings ? 0 : get("type", 0));
    const LONG position = get("brk pos", frameCount - breakOffsetCount);
    if (position > 0 && position < frameCount) breakPosition = position;
    ULONG reg = 0;
    triggerMode = ReadRegister(54, 0, 32, &reg) ? LONG((reg >> 1) & 1) : 0;
    if (runningMask) tpcWidth = 1;
    put_PcPdDistinction(defaultSettings ? 2 : get("TraceFunction", pcPdDistinction));
    pdCpuReport = defaultSettings ? 0 : get("PDRecCPU", 0);
    pdDmaReport = defaultSettings ? 3 : get("PDRecDMA", 0);
    hideStatus7 = get("StlNonDisplay", 0);
    LoadPatterns();
    const LONG areas = get("PDRecAddressMax", 0);
    for (int i = 0; i < 32; ++i) {
      recAreas[i] = RecArea{};
      if (i >= areas) continue;
      char key[40];
      std::snprintf(key, sizeof key, "PDRecAddress%d", i);
      const std::vector<std::string> f = fxc::SplitText(p.ProfileString(kProperty, key, ""), ',');
      if (f.size() < 4) continue;
      recAreas[i].address = ULONG(std::strtoul(f[0].c_str(), nullptr, 16));
      recAreas[i].name = f[1];
      recAreas[i].size = ULONG(std::strtoul(f[2].c_str(), nullptr, 10));
      recAreas[i].kind = LONG(std::strtoul(f[3].c_str(), nullptr, 16));
    }
    if (!runningMask && set_option_target() != 0 && HasTarget()) return 1;
    addressConvertPriority = p.ProfileInt("TraceGroupAddress", "PriorityKseg0", 0);
    put_RecordingSize(get("RecordingSize", recordingSize));
    SetDisplayRadix(SHORT(get("DataRadix", displayRadix)));
    return Resume(wasOn);
  });
}

void CTraceFunctionBrixQuorah::SavePatterns() {
  fxc::Partners& p = ThePartners();
  char key[40], value[64];
  p.WriteProfileInt(kProperty, "PDAddressPatternMax", pd.addressPatternCount);
  for (int i = 0; i < pd.addressPatternCount && i < 32; ++i) {
    std::snprintf(key, sizeof key, "PDAddressPattern%d", i);
    std::snprintf(value, sizeof value, "%x,%x", pd.addressPatterns[i].value, pd.addressPatterns[i].kind);
    p.WriteProfileString(kProperty, key, value);
  }
  p.WriteProfileInt(kProperty, "PDDataPatternMax", pd.dataPatternCount);
  for (int i = 0; i < pd.dataPatternCount && i < 32; ++i) {
    std::snprintf(key, sizeof key, "PDDataPattern%d", i);
    std::snprintf(value, sizeof value, "%x,%x", pd.dataPatterns[i].value, pd.dataPatterns[i].kind);
    p.WriteProfileString(kProperty, key, value);
  }
}

quorpath::PdSettings::Pattern CTraceFunctionBrixQuorah::ParsePatternText(const std::string& text) {
  unsigned v = 0, k = 15;
  std::sscanf(text.c_str(), "%x,%x", &v, &k);
  return {v, k, k != 15};
}

// Both condition tables from the profile; the entries past the stored ones
// up to the unit's sizes are reset.
void CTraceFunctionBrixQuorah::LoadPatterns() {
  fxc::Partners& p = ThePartners();
  auto table = [&](const char* maxKey, const char* entryKey, quorpath::PdSettings::Pattern* patterns, int& count,
                   LONG limit) {
    count = std::clamp<int>(int(p.ProfileInt(kProperty, maxKey, 0)), 0, 32);
    for (int i = 0; i < 32; ++i) {
      if (i < count) {
        char key[40];
        std::snprintf(key, sizeof key, entryKey, i);
        patterns[i] = ParsePatternText(p.ProfileString(kProperty, key, ""));
      } else if (i < limit) {
        patterns[i] = {0xFFFFFFFFu, 15, 0};
      }
    }
  };
  table("PDAddressPatternMax", "PDAddressPattern%d", pd.addressPatterns, pd.addressPatternCount, maxAddressPatterns);
  table("PDDataPatternMax", "PDDataPattern%d", pd.dataPatterns, pd.dataPatternCount, maxDataPatterns);
}

// ---------------------------------------------------------------- fields and formats

void CTraceFunctionBrixQuorah::ClearFieldCaches() {
  byName_.clear();
  activeHead_.clear();
  activeBit_.clear();
  pcstNames.clear();
  executedPcst.clear();
}

void CTraceFunctionBrixQuorah::ReadExecutedPcst() {
  executedPcst.assign(31, 0);
  if (!executedTable_) return;
  for (int i = 0; i < 31; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "EXECPCST%d", i);
    executedPcst[std::size_t(i)] = std::uint8_t(ConfigInt(key, 0) != 0);
  }
}

int CTraceFunctionBrixQuorah::IsExecutedPcst(int code) const {
  return code >= 0 && code < int(executedPcst.size()) ? executedPcst[std::size_t(code)] : 0;
}

std::string CTraceFunctionBrixQuorah::PcstName(int code) {
  if (code >= 32 || code < 0) return "XXX";
  if (std::size_t(code) < pcstNames.size() && !pcstNames[std::size_t(code)].empty())
    return pcstNames[std::size_t(code)];
  char key[16];
  std::snprintf(key, sizeof key, "PCST%d", code);
  std::string name = Config(key, "");
  if (pcstNames.size() <= std::size_t(code)) pcstNames.resize(std::size_t(code) + 1);
  pcstNames[std::size_t(code)] = name;
  return name;
}

std::vector<std::string> CTraceFunctionBrixQuorah::ColumnsOfMode() const {
  char key[32];
  std::snprintf(key, sizeof key, "FormatScope%d", ModeSuffix());
  std::vector<std::string> out;
  const std::string list = fxc::Trimmed(Config(key, ""));
  if (list.empty()) return out;
  for (const std::string& piece : fxc::SplitText(list, ',')) {
    std::string name = fxc::Trimmed(piece);
    if (!pdStartMark && name.size() == 2 && (name[0] == 'S' || name[0] == 's') && (name[1] == 'T' || name[1] == 't'))
      continue;
    out.push_back(name);
  }
  return out;
}

void CTraceFunctionBrixQuorah::BuildActiveDescriptions() {
  activeHead_.assign(fxtrace::kFieldCount, nullptr);
  activeBit_.assign(fxtrace::kFieldCount, nullptr);
  const std::string suffix = std::to_string(ModeSuffix());
  for (int i = 0; i < fxtrace::kFieldCount; ++i) {
    const fxtrace::CTraceHeadData* head = nullptr;
    for (const auto& h : headData)
      if (h->name == fxtrace::FieldName(i)) {
        head = h.get();
        break;
      }
    if (!head) {
      if (i == fxtrace::kFieldStatus || i == fxtrace::kFieldTrg || i == fxtrace::kFieldST) continue;
      break;
    }
    const std::string label = head->labels.empty() ? std::string() : head->labels[0];
    std::string bitName;
    if (traceMemoryMode == 1) {
      bitName = label + suffix;
    } else if (i == fxtrace::kFieldPC) {
      bitName = label;
    } else if ((i == fxtrace::kFieldST && pcPdDistinction == 1) || i == fxtrace::kFieldOther) {
      continue;  // an empty entry: the later fields keep their index
    } else {
      bitName = label + suffix;
    }
    activeHead_[std::size_t(i)] = head;
    for (const auto& b : bitData)
      if (b->name == bitName) {
        activeBit_[std::size_t(i)] = b.get();
        break;
      }
  }
  columnKinds.clear();
  for (const std::string& c : columnNames) columnKinds.push_back(fxtrace::FieldIndexOf(c));
}

std::uint32_t CTraceFunctionBrixQuorah::ExtractField(const std::uint8_t* frame, int index) const {
  if (index < 0 || std::size_t(index) >= activeBit_.size() || !activeBit_[std::size_t(index)]) return 0;
  const fxtrace::CTraceBitData* b = activeBit_[std::size_t(index)];
  return FrameBits(frame, int(b->position), int(b->width));
}

std::uint32_t CTraceFunctionBrixQuorah::FrameBits(const std::uint8_t* frame, int position, int width) const {
  return fxtrace::ExtractBits(frame, position, width);
}

std::uint32_t CTraceFunctionBrixQuorah::FieldValue(const std::uint8_t* frame, const std::string& column,
                                                   int* formatIndex) {
  auto it = byName_.find(column);
  if (it == byName_.end()) {
    const fxtrace::CTraceHeadData* head = nullptr;
    for (const auto& h : headData)
      if (h->name == column) {
        head = h.get();
        break;
      }
    const fxtrace::CTraceBitData* bit = nullptr;
    if (head && !head->labels.empty()) {
      const std::string name = column == "PC" ? head->labels[0] : head->labels[0] + std::to_string(pcPdDistinction);
      for (const auto& b : bitData)
        if (b->name == name) {
          bit = b.get();
          break;
        }
    }
    it = byName_.emplace(column, std::make_pair(head, bit)).first;
  }
  const auto [head, bit] = it->second;
  if (!head || !bit) {
    if (formatIndex) *formatIndex = 0;
    return 0;  // nothing to show
  }
  std::uint32_t value = FrameBits(frame, int(bit->position), int(bit->width));
  if (!head->shifts.empty() && head->shifts[0] < 32) value <<= head->shifts[0];
  if (formatIndex) *formatIndex = int(head->valueWidth) - 1;
  if (column == "TPC" && tpcWidth == 1) {
    if (formatIndex) *formatIndex = 0;
    value &= 1;
  }
  return value;
}

HRESULT CTraceFunctionBrixQuorah::LoadTraceFormat(LONG index) {
  if (busy) return 0;
  if (recording) {
    if (HRESULT hr = SetTraceRecording(0)) return hr;
  }
  // The records of the last upload go; the next upload rebuilds them.
  if (pcPath) pcPath->entries.clear();
  pdPath.reset();
  tagTable.clear();
  columnNames = ColumnsOfMode();
  if (pcPdDistinction != 0) {
    BuildActiveDescriptions();
    formatIndex = index;
    uploadPending = 1;
    if (CTetherTrace* t = Trace()) t->ReadTrace(1);
  }
  return 0;
}

HRESULT CTraceFunctionBrixQuorah::GetHeaderText(BSTR* text) {
  return fxc::Shielded([&]() -> HRESULT {
    const std::vector<std::string> columns = columnNames.empty() ? ColumnsOfMode() : columnNames;
    std::string out = "Frame";
    for (const std::string& c : columns) out += "\t" + c;
    if (text) *text = fxc::NewBstr(out);
    return 0;
  });
}

HRESULT CTraceFunctionBrixQuorah::HeaderColumnSizes(std::string& text) {
  auto widthOf = [&](const std::string& name) -> unsigned {
    for (const auto& h : headData)
      if (zw::EqualNoCase(h->name, name)) return h->columnWidth;
    return 0;
  };
  text = "%-" + std::to_string(widthOf("Frame")) + "s,";
  for (const std::string& c : columnNames) text += "%-" + std::to_string(widthOf(c)) + "s,";
  return 0;
}

}  // namespace fxhistah
