/*
 * Turns the emulators' common trace settings into requests to the target's trace object and keeps
 * a copy of each in the object. Public setters ask SettingsCheck first, then a Change... method
 * sends the request and stores the value once the target has taken it; without a target the value
 * is stored at once and the answer is 1, which is not a failure code. A mode change sends the pod
 * settings again, since they go to the same target. The profile methods write the stored fields
 * and apply them back through the same setters, the mode before the settings that depend on it.
 */
#include "fxtrace/bustrace.h"

#include "fxcommon/recordsource.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"

namespace fxtrace {

namespace {

constexpr const char* kTraceSection = "Trace";
constexpr const char* kProfileSection = "TraceProperty";

}  // namespace

int TraceModeCode(int mode) { return mode == 1 ? 2 : mode == 2 ? 1 : 0; }
// The mapping is its own inverse for points 0 to 3: 0 and 2 trade places, 1 and 3 stay. A point
// outside that range is sent like point 0, as code 2.
int TracePointCode(int point) {
  static const int kCodes[4] = {2, 1, 0, 3};
  return point >= 0 && point < 4 ? kCodes[point] : 2;
}
LONG ProfileTracePoint(int point) {
  static const LONG kValues[4] = {3, 2, 1, 4};
  return point >= 0 && point < 4 ? kValues[point] : 2;
}
// Undoes ProfileTracePoint: points 0, 1, 2, 3 are kept as 3, 2, 1, 4 and come back unchanged. An
// unknown value reads as point 1, which matches the 2 that ProfileTracePoint gives for a point out
// of range.
SHORT TracePointOfProfile(LONG value) { return value == 4 ? 3 : value == 3 ? 0 : value == 1 ? 2 : 1; }

std::string CBusTraceFunction::Config(const std::string& key, const char* fallback) const {
  return partners_.ConfigString(kTraceSection, key, fallback);
}
LONG CBusTraceFunction::ConfigInt(const std::string& key, LONG fallback) const {
  return partners_.ConfigInt(kTraceSection, key, fallback);
}
SHORT CBusTraceFunction::ManagerWord(const char* member) const {
  SHORT value = 0;
  if (FAILED(partners_.Call(member, {zo::ByRef(&value)}))) return 0;
  return value;
}

// The index goes to the target unchecked, so callers test InRange first, as FrameBitState does.
const std::uint8_t* CBusTraceFunction::Frame(LONG index) const {
  CTetherTrace* t = Trace();
  return t ? static_cast<const std::uint8_t*>(t->GetFrameValue(int(index))) : nullptr;
}

HRESULT CBusTraceFunction::FrameBitState(LONG index, std::uint32_t bit) const {
  // The target is tested before the window, so without one even an index out of range answers 1
  // and not E_INVALIDARG.
  if (!HasTarget()) return 1;
  if (!InRange(index)) return E_INVALIDARG;
  return desc.Bit(Frame(index), bit) ? 0 : 1;
}

void CBusTraceFunction::ReadFrameDescription() {
  desc.Read({[this](const std::string& key, const std::string& fallback) { return Config(key, fallback.c_str()); },
             [this](const std::string& key, std::int32_t fallback) { return ConfigInt(key, fallback); }});
}

LONG CBusTraceFunction::ReadTraceDefinition() {
  sensitive = ConfigInt("Sensitive", 1) != 0;
  LONG frames = 0;
  // Both conditions need the definition but not the parsed fields, so they are sent before
  // ReadFrameDescription. The frame size falls back to 28, the same default the frame description
  // has.
  if (CTetherTrace* t = Trace()) {
    frames = t->GetTraceValue(0);
    t->SetTraceCondition(8, int(ConfigInt("FrameSize", 28)));
    t->SetTraceCondition(6, int(ConfigInt("TraceBits", -1)));
  }
  scopeCount = ConfigInt("ScopeCount", 1);
  // With several scopes the object starts on scope 1, otherwise on 0. This sets the field alone;
  // sending a scope to the target is left to ChangeScope.
  scope = scopeCount > 1 ? 1 : 0;
  ReadFrameDescription();
  getFetch = ConfigInt("GetFetch", 0);
  getPC = ConfigInt("GetPC", 0);
  updateRun = ConfigInt("UpdateRun", 1);
  addressVaild = ConfigInt("AddressVaild", 0);
  return frames;
}

// The counts and the trigger point are set before SetTraceMode because ChangeTraceMode sends the
// stored point along with the mode. Once a target takes mode 0, the point becomes 1. The setters'
// answers are dropped, so a refused setting does not stop the later ones.
void CBusTraceFunction::StartSettings(LONG samples, SHORT status) {
  showCode = 1;
  formatLoaded = 0;
  SetTraceRecording(1);
  delayCount = 1;
  sampleCount = samples;
  triggerPoint = 0;
  SetTraceMode(0);
  SetRecordMode(2);
  SetTraceSettingA(0);
  SetTraceSettingB(0);
  SelectAvailableStatus(status);
}

// Changes fields alone and sends the target nothing. The pod settings, overwrite, the trigger
// point, the delay count and the radix keep their values.
void CBusTraceFunction::ResetSettings() {
  desc.Clear();
  columns.clear();
  recording = 0;
  formatLoaded = 0;
  scopeCount = 1;
  scope = 0;
  traceMode = 0;
  fullBreak = 0;
  sampleCount = 1;
  showCode = 1;
  sensitive = 1;
}

HRESULT CBusTraceFunction::SetTraceMode(SHORT mode) {
  // Any answer but 0 is a refusal here, including positive codes that FAILED would let through.
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangeTraceMode(mode);
}

HRESULT CBusTraceFunction::SetTraceSettingA(SHORT value) {
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangePodSetting(3, value, settingA);
}

// Goes through the public setters, so SettingsCheck is asked again and RunRequests is entered a
// second time from inside a running request. An override of RunRequests has to allow that nesting.
void CBusTraceFunction::ResendPodSettings() {
  SetTraceSettingA(settingA);
  SetTraceSettingB(settingB);
}

HRESULT CBusTraceFunction::ChangeTraceMode(int mode) {
  CTetherTrace* t = Trace();
  if (!t) {
    if (mode < 0 || mode > 2) mode = 0;
    traceMode = SHORT(mode);
    if (mode != 0) fullBreak = 0;
    return 1;
  }
  // The requests capture locals and parameters by reference, so RunRequests must run them before
  // it returns.
  return RunRequests([&]() -> HRESULT {
    const int rc = t->SetTraceMode(TraceModeCode(mode), TracePointCode(triggerPoint));
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    // Mode 1 keeps the trigger point, mode 2 keeps it unless it is 3, and other modes put it back
    // to 1.
    if ((mode != 1 && mode != 2) || (mode == 2 && triggerPoint == 3)) triggerPoint = 1;
    traceMode = SHORT(mode);
    // A trigger mode ends break-when-full. If the target refuses that, fullBreak keeps its value
    // and the mode change still succeeds.
    if (mode == 1 || mode == 2)
      if (t->SetTraceFullBreak(nullptr, 0, 0) >= 0) fullBreak = 0;
    ResendPodSettings();
    return 0;
  });
}

// modeCode is the target's code, already swapped: 2 for the delayed trigger (mode 1) and 1 for the
// sampled one (mode 2). traceMode is not touched, so the mode itself is chosen through
// SetTraceMode.
HRESULT CBusTraceFunction::ChangeTrigger(int modeCode, LONG point, LONG value, LONG& count, bool resend,
                                         const std::function<int(CTetherTrace&)>& sendCount) {
  CTetherTrace* t = Trace();
  if (!t) {
    triggerPoint = SHORT(point);
    count = value;
    return 1;
  }
  return RunRequests([&]() -> HRESULT {
    int rc = t->SetTraceMode(modeCode, TracePointCode(int(point)));
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    if (sendCount) {
      rc = sendCount(*t);
      if (rc < 0) {
        // The new point was already taken, so the target is set back to the stored one;
        // triggerPoint and count still hold their former values.
        t->SetTraceMode(modeCode, TracePointCode(triggerPoint));
        return pilothub::OrCode(pilothub::kSettingRefused, rc);
      }
      count = value;
    }
    triggerPoint = SHORT(point);
    if (resend) ResendPodSettings();
    return 0;
  });
}

HRESULT CBusTraceFunction::ChangeDelayedTrigger(LONG point, LONG delay) {
  std::function<int(CTetherTrace&)> sendDelay;
  // The delay is sent for point 3 alone. With a target, point 1 and delay 500 change the point and
  // leave delayCount as it was; point 3 and delay 500 send 500 as condition 0 and store it.
  if (TracePointCode(int(point)) == 3) sendDelay = [&](CTetherTrace& t) { return t.SetTraceCondition(0, int(delay)); };
  return ChangeTrigger(2, point, delay, delayCount, true, sendDelay);
}

HRESULT CBusTraceFunction::ChangeSampledTrigger(LONG point, LONG sample) {
  return ChangeTrigger(1, point, sample, sampleCount, false, [&](CTetherTrace& t) {
    const int rc = t.SetTraceCondition(1, int(sample));
    // Condition 2 is the one ChangeRecordMode uses for overwriting, so a sampled trigger turns it
    // on in the target while the overwrite field stays as it is.
    return rc < 0 ? rc : t.SetTraceCondition(2, 1);
  });
}

HRESULT CBusTraceFunction::ChangeRecordMode(SHORT mode) {
  const std::string text = Config("RecordMode", "0,1,2,3,4,5,6");
  std::vector<DWORD> allowed;
  // An empty list admits no mode, and the call then answers 1 like a call without a target.
  if (!text.empty())
    for (const std::string& item : fxc::SplitText(text, ',')) allowed.push_back(fxc::ParsePrefixed(item));
  bool listed = false;
  for (DWORD v : allowed) listed = listed || LONG(v) == mode;
  if (!listed) return 1;
  CTetherTrace* t = Trace();
  if (!t) {
    fullBreak = mode == 1;
    overwrite = mode == 2;
    return 1;
  }
  return RunRequests([&]() -> HRESULT {
    int rc = t->SetTraceCondition(2, mode == 2);
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    // Stored between the two requests, so overwrite matches the target even when the full-break
    // request is refused. Mode 1 gives overwrite 0 and fullBreak 1; a listed mode other than 1 and
    // 2 clears both.
    overwrite = mode == 2;
    rc = t->SetTraceFullBreak(allowed.data(), mode == 1, int(allowed.size()));
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    fullBreak = mode == 1;
    return 0;
  });
}

HRESULT CBusTraceFunction::ChangeScope(SHORT n) {
  if (n < 0 || n >= scopeCount) return 1;
  if (scopeCount > 1)
    if (CTetherTrace* t = Trace()) {
      // The target is told whether the scope is 0 or not; the exact number is kept in scope.
      const int rc = t->SetTraceCondition(9, n != 0);
      if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    }
  scope = n;
  return 0;
}

HRESULT CBusTraceFunction::ChangePodSetting(int code, SHORT value, SHORT& field, const std::function<void()>& done) {
  CTetherTrace* t = Trace();
  if (!t) {
    field = value;
    return 1;
  }
  return RunRequests([&]() -> HRESULT {
    const int rc = t->SetTraceCondition(code, value);
    if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
    field = value;
    if (done) done();
    return 0;
  });
}

HRESULT CBusTraceFunction::GetRecordString(LONG index, BSTR* path, LONG* line) {
  return fxc::Shielded([&]() -> HRESULT {
    std::string file;
    LONG number = 0;
    if (!FindRecordSource(index, file, number)) return pilothub::kNotCarriedOut;
    if (path) *path = fxc::NewBstr(file);
    if (line) *line = number;
    return 0;
  });
}

HRESULT CBusTraceFunction::RecordSourceLineState(LONG index) {
  std::string file, text;
  LONG number = 0;
  return FindRecordSource(index, file, number) && fxc::SourceLineText(file, number, text) ? 0 : 1;
}

HRESULT CBusTraceFunction::RecordSourceLine(LONG index, BSTR* text) {
  std::string file, line;
  LONG number = 0;
  if (!FindRecordSource(index, file, number)) return pilothub::kNotCarriedOut;
  // The two failures have separate codes: no source for the record, or a source whose line cannot
  // be read. *text is written on success alone.
  if (!fxc::SourceLineText(file, number, line)) return pilothub::kFileNotOpened;
  *text = fxc::NewBstr(line);
  return 0;
}

// Looked up on each call and not kept in a member, so methods take it into a local and test it for
// null.
CTetherTrace* CBusTraceFunction::Trace() const { return partners_.Get<CTetherTrace>(kTetherTrace); }

HRESULT CBusTraceFunction::GetTraceSensitive(LONG* value) { return fxc::Give(value, sensitive); }
HRESULT CBusTraceFunction::GetTraceSettingC(SHORT* value) { return fxc::Give(value, scope); }
HRESULT CBusTraceFunction::GetShowCodeBytes(LONG* value) { return fxc::Give(value, showCode); }
HRESULT CBusTraceFunction::GetTraceKind(SHORT* mode) { return fxc::Give(mode, traceMode); }
HRESULT CBusTraceFunction::GetTraceRecording(LONG* value) { return fxc::Give(value, recording); }
HRESULT CBusTraceFunction::IsTraceAvailable(LONG* value) { return fxc::Give(value, formatLoaded); }
HRESULT CBusTraceFunction::GetDisplayRadix(SHORT* value) { return fxc::Give(value, radix); }

HRESULT CBusTraceFunction::SetShowCodeBytes(LONG value) {
  showCode = value;
  return 0;
}

HRESULT CBusTraceFunction::SetDisplayRadix(SHORT value) {
  radix = value;
  return 0;
}

HRESULT CBusTraceFunction::GetTraceMode(SHORT* point, LONG* delay) {
  // The values are filled in whatever the answer; 0 tells the caller that they are in force, with
  // a target in mode 1.
  if (point) *point = triggerPoint;
  if (delay) *delay = delayCount;
  return HasTarget() && traceMode == 1 ? 0 : 1;
}

HRESULT CBusTraceFunction::GetTraceModeAndSize(SHORT* point, LONG* sample) {
  if (point) *point = triggerPoint;
  if (sample) *sample = sampleCount;
  return HasTarget() && traceMode == 2 ? 0 : 1;
}

HRESULT CBusTraceFunction::AbortTraceRead() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  t->ReadTrace(0);
  return 0;
}

HRESULT CBusTraceFunction::GetHeaderText(BSTR* text) {
  if (!text) return E_INVALIDARG;
  return fxc::Shielded([&]() -> HRESULT {
    const std::vector<std::string> names = FormatColumns();
    std::string line = "Frame\t";
    // Tabs go between columns and not after the last one; without columns the line is "Frame" and
    // a tab.
    for (std::size_t i = 0; i < names.size(); ++i) {
      line += ColumnName(names[i]);
      if (i + 1 < names.size()) line += "\t";
    }
    *text = fxc::NewBstr(line);
    return 0;
  });
}

LONG CBusTraceFunction::StatusMask(LONG kept) const {
  if (kept != -1) return kept;
  CTetherTrace* t = Trace();
  return t ? t->GetTraceValue(1) : -1;
}

HRESULT CBusTraceFunction::GetRecordMode(SHORT* mode) {
  if (mode) *mode = overwrite ? 2 : fullBreak ? 1 : 0;
  return HasTarget() && traceMode == 0 ? 0 : 1;
}

HRESULT CBusTraceFunction::GiveTraceData(LONG index, SHORT in, std::uint32_t status, std::uint32_t address,
                                         std::uint32_t value, int laneWord, LONG* data, SHORT* flags) {
  int width;
  std::uint32_t cut;
  if (laneWord >= 0) {
    const LaneAccess lane = ByteLaneAccess(status, address, value, laneWord);
    width = lane.width;
    cut = lane.value;
  } else {
    const SizedData sized = GeneralAccess(status, value);
    width = sized.width;
    cut = sized.value;
  }
  std::uint32_t d = (in & 4) ? cut : value;
  // Bit 8 marks a request made by the loop below. It stops the lookup from searching onward in
  // turn, so joining goes no further than one neighbour.
  if ((in & 2) && width == 1 && (address & 1) == 0 && !(in & 8)) {
    for (LONG next = index + 1;; ++next) {
      LONG a2 = 0, d2 = 0, s2 = 0;
      SHORT f2 = SHORT(in | 8);
      if (GetTraceData(next, &a2, &d2, &s2, &f2) != 0) break;
      // Frames without both low flag bits are skipped. The first frame that has them ends the
      // search, whether it fits or not.
      if ((f2 & 3) != 3) continue;
      if (std::uint32_t(a2) == address + 1 && ((f2 >> 4) & 0xF) == 1) {
        // Byte 0x34 at 0x1000 followed by byte 0x12 at 0x1001 gives 0x1234 with width 2.
        d += std::uint32_t(d2) << 8;
        width = 2;
      }
      break;
    }
  }
  *data = LONG(d);
  *flags = SHORT(*flags | (width << 4) | 1);
  return 0;
}

HRESULT CBusTraceFunction::WriteProfile(const ProfileForm& form) {
  return fxc::Shielded([&]() -> HRESULT {
    // The old section goes first because each mode writes different keys; otherwise a "delay" from
    // mode 1 would remain beside the "sample" of mode 2.
    partners_.Call("DeleteProfileSection", {CComVariant(), CComVariant(kProfileSection)});
    auto put = [&](const char* key, LONG value) { partners_.WriteProfileInt(kProfileSection, key, value); };
    // Kept one higher than traceMode: 1 is record mode, 2 the delayed and 3 the sampled trigger.
    // ReadProfile takes the 1 off again.
    put("mod", traceMode + 1);
    if (traceMode == 1) {
      put("point", form.pointToProfile(triggerPoint));
      put("delay", delayCount);
    } else if (traceMode == 2) {
      put("point", form.pointToProfile(triggerPoint));
      put("sample", sampleCount);
    } else {
      put("ovrw", overwrite);
      if (form.fullBreakKey) put("brk", fullBreak);
    }
    put("ext", settingA);
    put("tagclk", settingB);
    put("scope", scope);
    put("code", showCode);
    WriteOwnProfileKeys(put);
    if (form.radixKey) put("DataRadix", radix);
    return 0;
  });
}

HRESULT CBusTraceFunction::ReadProfile(const ProfileForm& form) {
  return fxc::Shielded([&]() -> HRESULT {
    if (!sensitive) return 1;
    auto get = [&](const char* key, LONG fallback) { return partners_.ProfileInt(kProfileSection, key, fallback); };
    const LONG mod = get("mod", 1);
    HRESULT hr = SetTraceMode(SHORT(mod - 1));
    // An answer of 1, as given without a target, is not a failure, so the profile is still read
    // into the fields.
    if (!FAILED(hr)) {
      if (mod == 2)
        hr = SetTraceModeAndSize(form.pointOfProfile(get("point", 1)), get("delay", 0));
      else if (mod == 3)
        hr = SetTraceTrigger(form.pointOfProfile(get("point", 1)), get("sample", 1));
      else
        hr = SetRecordMode(get("ovrw", 1) ? 2 : form.fullBreakKey && get("brk", 0) ? 1 : 0);
    }
    if (FAILED(hr)) {
      Initialize();
      return pilothub::kSettingsNotApplied;
    }
    // Read after the mode, because a mode change sends the former pod settings again and these
    // values have to come last.
    SetTraceSettingA(SHORT(get("ext", 0)));
    SetTraceSettingB(SHORT(get("tagclk", 0)));
    SelectAvailableStatus(SHORT(get("scope", form.scopeKept ? scope : 0)));
    SetShowCodeBytes(get("code", 0));
    ReadOwnProfileKeys(get);
    if (form.radixKey) SetDisplayRadix(SHORT(get("DataRadix", radix)));
    return 0;
  });
}

}  // namespace fxtrace
