// The object's life cycle, profile section, notifications, settings,
// recording and upload.
#include "dbgfunc/commands.h"
#include "fxcommon/hostobject.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"
#include "fxtrace/tracebuffer.h"
#include "tracevorn.h"

namespace fxhistvorn {

// Created on the first call and kept until the program ends.
fxc::Partners& ThePartners() {
  static fxc::Partners partners;
  return partners;
}

// The one trace object of the module. Its constructor calls `ThePartners()`, so the partners are
// complete before the object is and are destroyed after it.
CTraceFunctionVorn& TheTraceFunction() {
  static CTraceFunctionVorn object;
  return object;
}

CTraceFunctionVorn::CTraceFunctionVorn() : CBusTraceFunction(ThePartners()) {}
CTraceFunctionVorn::~CTraceFunctionVorn() = default;

// Gives 0 while the target is stopped and an error otherwise. The setters call it first, so a
// running target is reported ahead of an unsuitable trace mode.
HRESULT CTraceFunctionVorn::SettingsCheck() const {
  return ThePartners().IsStopped() ? 0 : pilothub::kRefusedWhileRunning;
}

// ---------------------------------------------------------------- life cycle

HRESULT CTraceFunctionVorn::Initialize() {
  return fxc::Shielded([&]() -> HRESULT {
    fxc::Partners& p = ThePartners();
    if (!p.Manager()) throw fxc::MissingPartner{};
    if (!fxc::HostObject(p, "TextDesk.SourceService", fxc::kIidSourceService)) return 1;
    // Comes before the `desc` lookup below, which needs the definition that has been read.
    frameCount = ReadTraceDefinition();
    const fxtrace::EmuStatusDef* e = desc.Status("Execute");
    executeLetter = e ? e->letter() : 0;
    uploadToken = -1;
    StartSettings(1, scope);
    radix = 3;
    // `CTraceICEVornL1` reads its bit numbers when constructed. Dropping it makes the next
    // finished upload build one from the current definition.
    vornL1.reset();
    tag100ns = ConfigInt("Tag100nsMeasure", 0);
    return 0;
  });
}

// -1 in `uploadToken` means that no upload is awaited, so a later `UploadTrace` sends no
// notification.
HRESULT CTraceFunctionVorn::Terminate() {
  ResetSettings();
  vornL1.reset();
  uploadToken = -1;
  frameCount = 0;
  overwrite = 1;
  settingA = settingB = 0;
  return 0;
}

namespace {
// One form serves saving and loading, so both directions use the matching pair of trace point
// conversions.
const CTraceFunctionVorn::ProfileForm kVornForm = {fxtrace::ProfileTracePoint, fxtrace::TracePointOfProfile, true, true,
                                                   true};
}  // namespace

HRESULT CTraceFunctionVorn::SaveProfile() { return WriteProfile(kVornForm); }

HRESULT CTraceFunctionVorn::LoadProfile() { return ReadProfile(kVornForm); }

HRESULT CTraceFunctionVorn::GetExtendedFunctionID(BSTR name, LONG* id) {
  // Cleared before the lookup, so a name that isn't found, or differs in case, leaves 0 and not an
  // old value.
  if (id) *id = 0;
  static const fxtrace::NamedId kVornExtended[] = {{"get_TriggerPosition", 1002}};
  int found = 0;
  const std::uint32_t hr = fxtrace::LookUpExactName(kVornExtended, 1, fxc::TextOf(name), &found);
  if (hr == 0 && id) *id = found;
  return HRESULT(hr);
}

// Prefers the mark the target reports; if that is -1, it looks for the first frame with the
// trigger bit. 0xFFFFFFFF stands for no trigger, which is also the answer outside mode 1 or
// without a readable buffer.
std::uint32_t CTraceFunctionVorn::TriggerFrame() const {
  CTetherTraceProgress b{};
  if (traceMode != 1 || !Buffer(b)) return 0xFFFFFFFFu;
  if (b.mark != -1) return std::uint32_t(b.mark);
  for (LONG i = b.from; i < b.to; ++i)
    if (Bit(Frame(i), desc.triggerBit)) return std::uint32_t(i);
  return 0xFFFFFFFFu;
}

HRESULT CTraceFunctionVorn::ExecuteExtendedFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != 1002) return pilothub::kNotCarriedOut;
  if (out) {
    // Releases whatever the caller left in the variant before its type is overwritten.
    VariantClear(out);
    out->vt = VT_UI4;
    out->ulVal = TriggerFrame();
  }
  return 0;
}

// The results of the two actions are dropped: a refused stop or upload still answers 0 to the
// sender of the event.
HRESULT CTraceFunctionVorn::OnDebugEvent(LONG id, VARIANT, VARIANT) {
  return fxc::Shielded([&]() -> HRESULT {
    if (id == 0x2300) SetTraceRecording(0);
    if (id == 0x2301) UploadTrace();
    return 0;
  });
}

// ---------------------------------------------------------------- settings

HRESULT CTraceFunctionVorn::SetTraceModeAndSize(LONG point, LONG delay) {
  if (HRESULT hr = SettingsCheck()) return hr;
  if (traceMode != 1) return 1;
  return ChangeDelayedTrigger(point, delay);
}

HRESULT CTraceFunctionVorn::SetTraceTrigger(LONG point, LONG sample) {
  if (HRESULT hr = SettingsCheck()) return hr;
  if (traceMode != 2) return 1;
  return ChangeSampledTrigger(point, sample);
}

HRESULT CTraceFunctionVorn::SetRecordMode(SHORT mode) {
  if (HRESULT hr = SettingsCheck()) return hr;
  if (traceMode == 1 || traceMode == 2) return 1;
  return ChangeRecordMode(mode);
}

HRESULT CTraceFunctionVorn::SetTraceSettingB(SHORT value) {
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangePodSetting(4, value, settingB);
}

// The status mask is replaced after the scope change has been accepted. The default of -1 has all
// bits set, so without an entry `CellText` hides no status for its mask bit.
HRESULT CTraceFunctionVorn::SelectAvailableStatus(SHORT n) {
  if (scopeCount == 0) return 0;
  if (HRESULT hr = ChangeScope(n)) return hr;
  statusMask = ConfigInt("AvailStatus" + std::to_string(n), -1);
  return 0;
}

HRESULT CTraceFunctionVorn::SetTraceRecording(LONG on) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const int rc = t->EnableTrace(int(on));
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  // Stored after the target has agreed, so `recording` keeps its old value on a refusal.
  recording = on;
  return 0;
}

// Recording is paused for the clearing and resumed after it. If the target refuses to clear, the
// function returns before the resume and recording stays off.
HRESULT CTraceFunctionVorn::ClearTraceMemory() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const bool wasOn = recording != 0;
  if (wasOn)
    if (HRESULT hr = SetTraceRecording(0)) return hr;
  const int rc = t->ClearTrace();
  if (rc < 0) return pilothub::OrCode(pilothub::kClearRefused, rc);
  return wasOn ? SetTraceRecording(1) : 0;
}

HRESULT CTraceFunctionVorn::GetTraceFrameCount(LONG* value) { return fxc::Give(value, frameCount); }

HRESULT CTraceFunctionVorn::GetTraceType(SHORT* value) {
  if (value) *value = -1;
  return pilothub::kNotCarriedOut;
}

HRESULT CTraceFunctionVorn::GetTraceCapability(LONG* value) { return fxc::Give(value, StatusMask(statusMask)); }

// ---------------------------------------------------------------- upload

bool CTraceFunctionVorn::Buffer(CTetherTraceProgress& status) const {
  CTetherTraceProgress read{};
  if (!fxtrace::ReadTraceBuffer(Trace(), read)) return false;
  status = read;
  return true;
}

HRESULT CTraceFunctionVorn::ReadTraceStatus() {
  CTetherTraceProgress b{};
  if (!Buffer(b)) return 0;
  return b.total != 0 ? 1 : 0;
}

// The outputs are written even when no buffer can be read; they are then 0 and the result is 1.
// Null pointers are skipped.
HRESULT CTraceFunctionVorn::GetTraceRange(LONG* total, LONG* state, LONG* first, LONG* last) {
  CTetherTraceProgress b{};
  const bool any = Buffer(b);
  if (total) *total = b.total;
  if (state) *state = b.remaining;
  if (first) *first = b.from;
  if (last) *last = b.to;
  return any ? 0 : 1;
}

HRESULT CTraceFunctionVorn::LoadTraceFormat(LONG token) {
  return fxc::Shielded([&]() -> HRESULT {
    // A nonzero `updateRun` allows loading the format while the target runs.
    if (updateRun == 0 && !ThePartners().IsStopped()) return pilothub::kFormatWhileRunning;
    if (recording)
      if (HRESULT hr = SetTraceRecording(0)) return hr;
    // `FormatColumns` returns the current columns if there are any, so without this clear a change
    // of scope would keep the old ones.
    columns.clear();
    columns = FormatColumns();
    uploadToken = token;
    if (CTetherTrace* t = Trace()) t->ReadTrace(1);
    // The radix is fixed at this point: a later change of `radix` reaches the data texts with the
    // next format load.
    uploadRadix = radix;
    formatLoaded = 1;
    return 0;
  });
}

HRESULT CTraceFunctionVorn::UploadTrace() {
  return fxc::Shielded([&]() -> HRESULT {
    CTetherTraceProgress b{};
    if (!Buffer(b)) return 0;
    // Copied because a finished upload resets `uploadToken` before the notification below needs
    // it.
    const LONG token = uploadToken;
    const bool finished = b.remaining == 0;
    if (finished) {
      formatLoaded = 0;
      uploadToken = -1;
      if (getPC == 1) {
        std::vector<std::uint32_t> address, code;
        // Limits the last frame to those present. From 10, to 500 and total 100 give min(500, 109)
        // = 109. The sum is made in 64 bits so that it can't overflow.
        const LONG present =
            b.total > 0 ? LONG(std::min<std::int64_t>(b.to, std::int64_t(b.from) + b.total - 1)) : b.to;
        for (LONG f = b.from; f <= present; ++f) {
          const std::uint8_t* frame = Frame(f);
          address.push_back(Head(frame, desc.addressHeader));
          code.push_back(Head(frame, desc.pcHeader));
        }
        executed.Rebuild(address, code);
      } else if (getPC == 3 && b.total != 0) {
        if (!vornL1) vornL1 = std::make_unique<CTraceICEVornL1>(*this);
        vornL1->Rebuild(b.from, b.to);
      }
    }
    // For PC sources 2 and 3 the host is told once the trace is complete, for the others on each
    // call with a token. After a finished upload the token is -1, so nothing more is sent until
    // `LoadTraceFormat` sets a new one.
    if (token >= 0 && ((getPC != 2 && getPC != 3) || finished)) {
      CComVariant value(token), empty;
      ThePartners().Notify(0x2040, value, empty);
    }
    return 0;
  });
}

}  // namespace fxhistvorn
