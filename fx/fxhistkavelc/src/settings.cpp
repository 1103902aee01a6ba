// The recording settings, the target requests they make and the keys of
// the profile section only this family keeps.
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tracekavelc.h"

namespace fxhistkc {

HRESULT CTraceFunctionKavelC::SettingsCheck() const {
  if (!ThePartners().IsStopped() && ConfigInt("ModeChangeSetRun", 0) == 0) return pilothub::kRefusedWhileRunning;
  return 0;
}

HRESULT CTraceFunctionKavelC::Pause() {
  if (!recording) return 0;
  pausing = 1;
  HRESULT hr = SetTraceRecording(0);
  if (hr == 0) hr = ClearTraceMemory();
  pausing = 0;
  return hr;
}

// Runs a setter's target requests between a pause and a resume; a failure
// to resume is answered instead of the requests' result.
HRESULT CTraceFunctionKavelC::RunRequests(const std::function<HRESULT()>& requests) {
  const bool wasOn = recording != 0;
  if (HRESULT hr = Pause()) return hr;
  const HRESULT result = requests();
  if (wasOn)
    if (HRESULT hr = SetTraceRecording(1)) return hr;
  return result;
}

HRESULT CTraceFunctionKavelC::SetTraceModeAndSize(LONG point, LONG delay) {
  if (traceMode != 1) return 1;
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangeDelayedTrigger(point, delay);
}

HRESULT CTraceFunctionKavelC::SetTraceTrigger(LONG point, LONG sample) {
  if (traceMode != 2) return 1;
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangeSampledTrigger(point, sample);
}

HRESULT CTraceFunctionKavelC::SetRecordMode(SHORT value) {
  if (HRESULT hr = SettingsCheck()) return hr;
  if (traceMode != 0) return 1;
  return ChangeRecordMode(value);
}

HRESULT CTraceFunctionKavelC::SetTraceSettingB(SHORT value) {
  if (HRESULT hr = SettingsCheck()) return hr;
  return ChangePodSetting(4, value, settingB, [this] {
    if (CTetherTimer* timer = Timer()) timer->SetTimer(2, 1);
  });
}

HRESULT CTraceFunctionKavelC::SelectAvailableStatus(SHORT value) {
  if (scopeCount == 0) return 0;
  if (HRESULT hr = ChangeScope(value)) return hr;
  availStatus = ConfigInt("AvailStatus" + std::to_string(value), -1);
  availTrgStatus = ConfigInt("AvailTrgStatus" + std::to_string(value), 254);
  return 0;
}

HRESULT CTraceFunctionKavelC::SetTraceType(SHORT value) {
  recordType = -1;
  if (!IsPathTarget()) return 0;
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const int rc = t->SetTraceCondition(10, value == 1);
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  recordType = value;
  if (IsBlockTraceTarget() && blockRecorder) blockRecorder->ClearBlocks();
  return 0;
}

HRESULT CTraceFunctionKavelC::SetTraceRecording(LONG on) {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  const bool block = IsBlockTraceTarget();
  const bool running = !ThePartners().IsStopped();
  if (block && running && blockRecorder) blockRecorder->WaitUpload();
  const int rc = t->EnableTrace(int(on));
  if (rc < 0) return pilothub::OrCode(pilothub::kSettingRefused, rc);
  recording = on;
  if (block && running) {
    if (on)
      BlockRecorder().SetBlockPC(0xFFFFFFFFu, 0, true);
    else if (!pausing)
      BlockRecorder().SetBlockPC(0xFFFFFFFFu, 2, true);
  }
  return 0;
}

HRESULT CTraceFunctionKavelC::ClearTraceMemory() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  if (IsBlockTraceTarget() && blockRecorder) {
    if (blockRecorder->IsUploadPending()) AbortTraceRead();
    blockRecorder->WaitUpload();
  }
  const int rc = t->ClearTrace();
  if (rc < 0) return pilothub::OrCode(pilothub::kClearRefused, rc);
  if (CTetherTimer* timer = Timer()) timer->SetTimer(2, 1);
  if (IsPathTarget() && !pausing) {
    ClearPathLists();
    if (blockRecorder) blockRecorder->ClearBlocks();
  }
  return 0;
}

HRESULT CTraceFunctionKavelC::GetTraceType(SHORT* value) { return fxc::Give(value, SHORT(recordType)); }
// ---------------------------------------------------------------- profile

namespace {
const fxtrace::CBusTraceFunction::ProfileForm kKavelForm = {fxtrace::ProfileTracePoint, fxtrace::TracePointOfProfile,
                                                            true, true, true};
}  // namespace

HRESULT CTraceFunctionKavelC::SaveProfile() { return WriteProfile(kKavelForm); }

HRESULT CTraceFunctionKavelC::LoadProfile() { return ReadProfile(kKavelForm); }

void CTraceFunctionKavelC::WriteOwnProfileKeys(const std::function<void(const char*, LONG)>& put) {
  put("type", recordType);
  if (IsSizedRecordingTarget()) put("RecordingSize", recordingSize);
}

void CTraceFunctionKavelC::ReadOwnProfileKeys(const std::function<LONG(const char*, LONG)>& get) {
  SetTraceType(SHORT(get("type", 0)));
  if (IsSizedRecordingTarget()) recordingSize = get("RecordingSize", recordingSize);
}

}  // namespace fxhistkc
