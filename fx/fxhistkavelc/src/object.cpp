// The object's life cycle, its target variants, the extended functions and
// the notifications.
#include <cstdio>

#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "fxcommon/hostobject.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tracekavelc.h"
#include "ui/queue.h"
#include "win/clock.h"

namespace fxhistkc {

namespace {

// The names GetExtendedFunctionID resolves, with the numbers ExecuteExtendedFunction switches on.
// A new entry needs its case there too, or the call ends in kNotCarriedOut.
const fxtrace::NamedId kKavelExtended[] = {{"put_PCTraceMessage", 1001}, {"get_TriggerPosition", 1002},
                                           {"get_RecordingSize", 4014},  {"put_RecordingSize", 4015},
                                           {"SetBlockPC", 4028},         {"GetAvailTrgStatus", 4029}};

// The long a notification's first VARIANT refers to (through a VARIANT or
// a long), or its own value.
LONG KavelReferredLong(const VARIANT& v) {
  // One level of reference is followed. A reference with a null pointer matches neither test and
  // falls to the last line.
  if (v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal) return fxc::Payload(*v.pvarVal);
  if (v.vt == (VT_I4 | VT_BYREF) && v.plVal) return *v.plVal;
  return fxc::Payload(v);
}

// A null out means the caller wants no result. Otherwise the VARIANT must already be initialised,
// because VariantClear first releases what it holds.
void KavelOut(VARIANT* out, VARTYPE type, LONG value) {
  if (!out) return;
  VariantClear(out);
  out->vt = type;
  out->lVal = value;
}

}  // namespace

fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

// The constructor calls ThePartners(), so the partners are complete before this object is and are
// destroyed after it.
CTraceFunctionKavelC& TheTraceFunction() {
  static CTraceFunctionKavelC object;
  return object;
}

CTraceFunctionKavelC::CTraceFunctionKavelC() : CBusTraceFunction(ThePartners()) {}
CTraceFunctionKavelC::~CTraceFunctionKavelC() = default;

CTetherInfo* CTraceFunctionKavelC::Info() const { return ThePartners().Get<CTetherInfo>(kTetherInfo); }
CTetherTimer* CTraceFunctionKavelC::Timer() const { return ThePartners().Get<CTetherTimer>(kTetherTimer); }

// While a HeldIdentity lives, the answer comes from its copy, and the manager is not asked again
// for each question about the target.
CTraceFunctionKavelC::Identity CTraceFunctionKavelC::ReadIdentity() const {
  if (holding_) return held_;
  return {ManagerWord("GetTargetInfoWord0"), ManagerWord("GetTargetInfoWord2"), ManagerWord("GetTargetInfoItem1")};
}

// Just the outermost holder reads and later lets go; a nested one finds holding_ set and does
// nothing. The read has to come before holding_ is set, or ReadIdentity would return the stale
// copy.
CTraceFunctionKavelC::HeldIdentity::HeldIdentity(const CTraceFunctionKavelC& fn) : fn_(fn), outer_(!fn.holding_) {
  if (!outer_) return;
  fn_.held_ = fn_.ReadIdentity();
  fn_.holding_ = true;
}

CTraceFunctionKavelC::HeldIdentity::~HeldIdentity() {
  if (outer_) fn_.holding_ = false;
}

// Both values are taken from one reading, so the comparison cannot mix two targets.
bool CTraceFunctionKavelC::IsByteLaneTarget() const {
  const Identity id = ReadIdentity();
  return id.item1 == 0x700 && id.word0 == 3;
}
bool CTraceFunctionKavelC::IsItem700Target() const { return ReadIdentity().item1 == 0x700; }
bool CTraceFunctionKavelC::IsWord0Is2Target() const { return ReadIdentity().word0 == 2; }
bool CTraceFunctionKavelC::IsSizedRecordingTarget() const {
  const Identity id = ReadIdentity();
  return id.item1 == 0x690 && id.word0 == 3;
}
bool CTraceFunctionKavelC::IsPathTarget() const {
  const Identity id = ReadIdentity();
  return id.item1 == 0x690 && id.word0 == 4;
}
bool CTraceFunctionKavelC::IsBlockTraceTarget() const {
  const SHORT w2 = ReadIdentity().word2;
  return w2 == '#' || w2 == '$';
}

// The width stays 0 when there is no info partner.
LONG CTraceFunctionKavelC::BusWidth() const {
  ULONG width = 0;
  if (CTetherInfo* info = Info()) info->GetCpuInfo(10, &width);
  return LONG(width);
}

// ---------------------------------------------------------------- life cycle

HRESULT CTraceFunctionKavelC::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    if (!p.Manager()) throw fxc::MissingPartner{};
    // A path target whose flash mode cannot be read, or is not 1, ends here with success, before
    // any setting is made.
    if (IsPathTarget()) {
      zc::ComPtr<IDispatch> kavel =
          fxc::HostObject(p, "PilotHubLib.TargetKavelCommand", pilothub::IID_ITargetKavelCommand);
      SHORT flash = 0;
      if (!kavel || FAILED(zo::Invoke(kavel.Get(), "GetFlashMode", DISPATCH_METHOD, {zo::ByRef(&flash)})) || flash != 1)
        return 0;
    }
    if (!fxc::HostObject(p, "TextDesk.SourceService", fxc::kIidSourceService)) return 1;
    // The definition is read first because later steps need its results: the Execute status letter
    // comes from desc, and the recording size from memoryFrames.
    memoryFrames = ReadTraceDefinition();
    checkFetch = ConfigInt("CheckFetch", 1);
    if (const fxtrace::EmuStatusDef* e = desc.Status("Execute")) executeLetter = e->letter();
    formatIndex = -1;
    StartSettings(IsSizedRecordingTarget() ? 16 : 1, scope);
    SetTraceType(0);
    // Sizes count units of 1024 frames: a memory of 65536 frames gives 64. Sized targets start at
    // a fixed 64.
    recordingSize = IsSizedRecordingTarget() ? 64 : memoryFrames / 1024;
    triggerFrame = -1;
    radix = 3;
    if (IsBlockTraceTarget())
      if (CTetherTrace* t = Trace()) t->ClearTraceRange(int(ConfigInt("EmergencySendFrame", 512)));
    // Lists, cached instruction texts and blocks belong to the earlier connection and must not
    // show up in the new one.
    ClearPathLists();
    instructionCache.clear();
    blockRecorder.reset();
    pausing = 0;
    // A flag left set would make WaitUpload give up at once.
    abort = 0;
    unloading = 0;
    return 0;
  });
}

HRESULT CTraceFunctionKavelC::Terminate() {
  ResetSettings();
  blockRecorder.reset();
  formatIndex = -1;
  memoryFrames = 0;
  overwrite = 1;
  settingA = settingB = 0;
  return 0;
}

// ---------------------------------------------------------------- extended functions

HRESULT CTraceFunctionKavelC::GetExtendedFunctionID(BSTR name, LONG* id) {
  // The result is set to 0 first, so an unknown name leaves no stale number. A null id is
  // accepted.
  if (id) *id = 0;
  int found = 0;
  const std::uint32_t hr =
      fxtrace::LookUpExactName(kKavelExtended, std::size(kKavelExtended), fxc::TextOf(name), &found);
  if (hr == 0 && id) *id = found;
  return HRESULT(hr);
}

// Looks for the first frame with the trigger bit, from firstFrame up to but not including
// lastFrame. 0xFFFFFFFF means that there is none, that the trace mode is not 1, or that there is
// no target.
std::uint32_t CTraceFunctionKavelC::TriggerPosition() const {
  if (traceMode != 1 || !HasTarget()) return 0xFFFFFFFFu;
  for (LONG i = firstFrame; i < lastFrame; ++i)
    if (const std::uint8_t* f = Frame(i))
      if (TestFrameBit(f, desc.triggerBit)) return std::uint32_t(i);
  return 0xFFFFFFFFu;
}

HRESULT CTraceFunctionKavelC::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (id) {
      case 1001: {
        const std::string text = in.vt == VT_BSTR ? fxc::TextOf(in.bstrVal) : std::string();
        // The text splits at the first semicolon: "Reading;Please wait" gives the caption
        // "Reading" and the text "Please wait". Without one the whole string is the caption.
        // OpenProgress uses both the next time it runs.
        const std::size_t semi = text.find(';');
        progressCaption = text.substr(0, semi);
        progressText = semi == std::string::npos ? std::string() : text.substr(semi + 1);
        return 1;
      }
      case 1002:
        KavelOut(out, VT_UI4, LONG(TriggerPosition()));
        return 0;
      case 4014:
        KavelOut(out, VT_UI4, recordingSize);
        return 0;
      case 4015: {
        const LONG value = fxc::Payload(in);
        // A sized target is told first, in frames (64 becomes 65536). If it refuses, the old
        // recordingSize stays, so the setting and the target do not drift apart.
        if (IsSizedRecordingTarget()) {
          CTetherTrace* t = Trace();
          if (!t || t->NotifyTraceFrames(int(value * 1024), 0) < 0) return 1;
        }
        recordingSize = value;
        return 0;
      }
      case 4028: {
        // Without an array the call stands for no address and kind 0.
        std::uint32_t values[2] = {0xFFFFFFFFu, 0};
        if ((in.vt & VT_ARRAY) && in.parray) {
          LONG lo = 0, hi = -1;
          SafeArrayGetLBound(in.parray, 1, &lo);
          SafeArrayGetUBound(in.parray, 1, &hi);
          // At most two elements are taken, address and then kind. Indexing by i - lo lets the
          // array start at any lower bound.
          for (LONG i = lo; i <= hi && i - lo < 2; ++i) {
            VARIANT element;
            VariantInit(&element);
            if ((in.vt & VT_TYPEMASK) == VT_VARIANT) {
              SafeArrayGetElement(in.parray, &i, &element);
              values[i - lo] = std::uint32_t(fxc::Payload(element));
              VariantClear(&element);
            } else {
              ULONG v = 0;
              SafeArrayGetElement(in.parray, &i, &v);
              values[i - lo] = v;
            }
          }
        }
        BlockRecorder().SetBlockPC(values[0], LONG(values[1]), true);
        if (out) {
          VariantClear(out);
          out->vt = VT_UI4;
        }
        return 0;
      }
      case 4029:
        KavelOut(out, VT_I4, availTrgStatus);
        return 0;
      default:
        return pilothub::kNotCarriedOut;
    }
  });
}

// ---------------------------------------------------------------- notifications

HRESULT CTraceFunctionKavelC::OnDebugEvent(LONG id, VARIANT first, VARIANT second) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (id) {
      case 0x2003:
        // WaitUpload checks this flag in its pump loop and stops waiting.
        unloading = 1;
        break;
      case 0x2013:
        if (IsSizedRecordingTarget())
          if (CTetherTimer* t = Timer()) t->SetTimer(2, 1);
        break;
      case 0x2023:
      case 0x2801:
      case 0x2802:
      case 0x2811:
        // Dropping the cached texts makes the next listing read and disassemble memory again. The
        // recorder is not created just to be emptied.
        instructionCache.clear();
        if (IsBlockTraceTarget() && blockRecorder) blockRecorder->ClearBlocks();
        break;
      case 0x2300:
        if (KavelReferredLong(first) == 1 && IsBlockTraceTarget()) {
          if (!abort) {
            CTraceOCDEKavelC1FOT& block = BlockRecorder();
            // On a running target an upload still under way is finished first, so that its end is
            // not taken for the end of the new one.
            if (!ThePartners().IsStopped()) block.WaitUpload();
            uploadRequestedByTarget = 1;
            block.StartUpload();
          }
        } else {
          SetTraceRecording(0);
        }
        break;
      case 0x2301:
        // UploadTrace can bring the same event in again while it runs. The guard lets the inner
        // one pass without effect; it is not queued for later.
        if (!uploadGuard) {
          uploadGuard = 1;
          UploadTrace();
          uploadGuard = 0;
        }
        break;
      case 0x2402:
        // The casts to SHORT make 0xFFFF and 0xFFFFFFFF both count as -1.
        if (SHORT(fxc::Payload(first)) == 1 && SHORT(fxc::Payload(second)) == -1) Initialize();
        break;
      case 0x2403: {
        const LONG v = KavelReferredLong(first);
        // Value 0 is a question: the return value tells whether the record type is 1.
        if (v == 0) return recordType == 1 ? 1 : 0;
        if (v == 1) {
          // Recording is off while the memory is cleared, and comes back on just when it was on
          // before.
          const LONG wasOn = recording;
          SetTraceRecording(0);
          ClearTraceMemory();
          SetTraceType(0);
          if (wasOn) SetTraceRecording(1);
        }
        break;
      }
      case 0x2406: {
        const LONG v = KavelReferredLong(first);
        if (v == 0) {
          // The flag is set before the recorder is reset, so loops that poll it stop too.
          abort = 1;
          if (blockRecorder && (blockRecorder->IsBlockOpen() || blockRecorder->IsUploadPending()))
            blockRecorder->ResetFlags();
        } else if (v == 1) {
          CTetherTrace* t = Trace();
          if (t) t->ClearTrace();
          if (t && recording && !ThePartners().IsStopped()) {
            t->EnableTrace(0);
            t->ClearTrace();
            // Opens a new block without a known start. The abort flag is cleared after this, so if
            // it was set, the wait inside SetBlockPC returns at once instead of pumping messages.
            BlockRecorder().SetBlockPC(0xFFFFFFFFu, 0, false);
            t->EnableTrace(1);
          }
          abort = 0;
        }
        break;
      }
      default:
        break;
    }
    return 0;
  });
}

void CTraceFunctionKavelC::Notify(LONG format) {
  CComVariant value(format), empty;
  ThePartners().Notify(0x2040, value, empty);
}

// Created on first use. Initialize and Terminate drop it together with its blocks, so a reference
// should not be kept across them.
CTraceOCDEKavelC1FOT& CTraceFunctionKavelC::BlockRecorder() {
  if (!blockRecorder) blockRecorder = std::make_unique<CTraceOCDEKavelC1FOT>(*this);
  return *blockRecorder;
}

// ---------------------------------------------------------------- waiting

bool PumpMessagesUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  // A timer without a window posts WM_TIMER to this thread's queue, which wakes GetMessageA even
  // when nothing else arrives.
  const UINT_PTR timer = SetTimer(nullptr, 0, timeoutMs, nullptr);
  bool inTime = true;
  MSG msg;
  while (!done()) {
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      // The quit message has been taken from the queue here, so it is posted again for the outer
      // message loop.
      if (msg.message == WM_QUIT) PostQuitMessage(int(msg.wParam));
      inTime = false;
      break;
    }
    // The null window and the id tell this timer from others, which are dispatched as usual. The
    // condition is checked once more, so an end that coincides with the timeout still counts as in
    // time.
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      inTime = done();
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  KillTimer(nullptr, timer);
  return inTime;
}

}  // namespace fxhistkc
