#include "executionkavelc.h"

#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherStatus.h"

namespace fxrunkavelc {

namespace {

constexpr const char* kKavelExecution = "Execution";
constexpr HRESULT kKavelRefused = dbgfunc::kNotCarriedOut;

}  // namespace

CExecutionFunctionKavelC::CExecutionFunctionKavelC(fxc::Partners& partners) : CExecutionFunctionVorn(partners) {
  announceResetDisableOff_ = false;
  pauseAroundEventChange_ = false;
  interruptPerStepRequest_ = true;
  nextWaitsForTrace_ = false;
}

HRESULT CExecutionFunctionKavelC::Initialize() {
  const HRESULT hr = CExecutionFunctionVorn::Initialize();
  if (hr != S_OK) return hr;
  return fxc::Shielded([&]() -> HRESULT {
    resetGoRun_ = 0;
    spOffset_ = partners_.ConfigInt(kKavelExecution, "SpOffset", 1);
    resetDisable_ = (resetControl_ & 0xFFFF) != 0 ? 0 : -1;
    afterResetCapability_ = partners_.ConfigInt(kKavelExecution, "AfterReset", 0);
    if (afterResetCapability_ != 0)
      DoSetBreakOnReset(0);
    else
      breakOnReset_ = -1;
    blockUpdating_ = false;
    liftAllowed_ = false;
    return S_OK;
  });
}

void CExecutionFunctionKavelC::SaveFamilyKeys() {
  if (afterResetCapability_ != 0) partners_.WriteProfileInt(kKavelExecution, "AfterReset", breakOnReset_);
}

void CExecutionFunctionKavelC::LoadFamilyKeys() {
  if (afterResetCapability_ != 0) DoSetBreakOnReset(partners_.ProfileInt(kKavelExecution, "AfterReset", 0));
  CExecutionFunctionVorn::LoadFamilyKeys();
}

HRESULT CExecutionFunctionKavelC::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  if (eventId == fxexec::kNotifyPoll && !Connected()) return S_OK;
  return CExecutionFunctionVorn::OnDebugEvent(eventId, value1, value2);
}

HRESULT CExecutionFunctionKavelC::DoGetBreakOnReset(LONG* value) { return fxc::Give(value, breakOnReset_); }

HRESULT CExecutionFunctionKavelC::DoSetBreakOnReset(LONG value) {
  if (CTetherExecution* execution = Connected() ? Execution() : nullptr) {
    const int r = execution->SetExecutionFlag(value == 1 ? 1 : 0);
    if (r < 0) return pilothub::OrCode(pilothub::kSettingRefused, r);
  }
  breakOnReset_ = value;
  return S_OK;
}

void CExecutionFunctionKavelC::ReportBlock(LONG address, LONG code) {
  if (detached_) return;
  SAFEARRAY* pair = SafeArrayCreateVector(VT_UI4, 0, 2);
  if (!pair) return;
  ULONG values[2] = {static_cast<ULONG>(address), static_cast<ULONG>(code)};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(pair, &i, &values[i]);
  VARIANT in;
  VariantInit(&in);
  in.vt = VT_ARRAY | VT_UI4;
  in.parray = pair;
  CComVariant out;
  NamedCall(pilothub::IID_ITraceCommand, "SetBlockPC", in, &out);
  SafeArrayDestroy(pair);
}

void CExecutionFunctionKavelC::UpdateBlock() {
  blockUpdating_ = true;
  LONG pc = -1;
  if (RefreshPC(&pc) == S_OK) ReportBlock(pc, kBlockAfterStep);
  blockUpdating_ = false;
}

int CExecutionFunctionKavelC::StepRequest(int count, LONG start) {
  const int r = CExecutionFunctionVorn::StepRequest(count, start);
  if (r >= 0 && !TargetRuns()) {
    ReportBlock(start, kBlockStep);
    UpdateBlock();
  }
  return r;
}

void CExecutionFunctionKavelC::MarkRunStarted(LONG from) {
  if (from != -1) ReportBlock(from, kBlockRun);
  CExecutionFunctionVorn::MarkRunStarted(from);
}

void CExecutionFunctionKavelC::BeforeStopProcessing() {
  if (!TargetRuns()) UpdateBlock();
}

void CExecutionFunctionKavelC::LiftEventAt(LONG address) {
  if (!liftAllowed_) return;
  ULONG event = 0;
  if (FindBreakAt(address, &event) != S_OK || event == 0) return;
  const CComVariant item(event, VT_UI4);
  auto holds = [&](const char* test) { return Command(pilothub::IID_IEventCommand, test, {item}) == S_OK; };
  if (!((liftSoft_ && holds("IsSoftBreak")) || (liftHard_ && holds("IsHardBreak")) || holds("IsEventPoint"))) return;
  SetEventEnabled(event, 0);
  liftedEvent_ = static_cast<LONG>(event);
}

LONG CExecutionFunctionKavelC::LineStepLimit(SHORT word0) { return word0 == 2 ? 10000 : 50; }

LONG CExecutionFunctionKavelC::FrameAddress(LONG pc) {
  LONG address = pc;
  Command(pilothub::IID_ITargetKavelCommand, "AdjustAddress", {zo::ByRef(&address), CComVariant(LONG(1))});
  return address;
}

bool CExecutionFunctionKavelC::IsBreakStop(LONG address) {
  CTetherStatus* status = partners_.Get<CTetherStatus>(kTetherStatus);
  const int cpu = status ? status->GetCpuStatus() : 0;
  if (cpu & 0x40) return true;
  if ((cpu & 0x80) == 0) return false;
  ULONG event = 0;
  if (FindBreakAt(address, &event) != S_OK) return true;
  return Command(pilothub::IID_IEventCommand, "IsEventPoint", {CComVariant(event, VT_UI4)}) != S_OK;
}

HRESULT CExecutionFunctionKavelC::DoGo() {
  if (!Connected() || DoIsStopped() == 0) return kKavelRefused;
  PrepareTrace();
  LONG pc = 0;
  const HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  CTetherExecution* execution = Execution();
  const int r = execution ? execution->Go(0, pc) : -1;
  if (r < 0) {
    DoCheckStopped(1);
    return fxc::TargetFailure(r);
  }
  MarkRunStarted(pc);
  return S_OK;
}

HRESULT CExecutionFunctionKavelC::DoStepi() {
  liftAllowed_ = true;
  const HRESULT hr = CExecutionFunctionVorn::DoStepi();
  liftAllowed_ = false;
  return hr;
}

HRESULT CExecutionFunctionKavelC::DoNexti() {
  SHORT word0 = 0, item1 = 0;
  partners_.Call("GetTargetInfoWord0", {zo::ByRef(&word0)});
  partners_.Call("GetTargetInfoItem1", {zo::ByRef(&item1)});
  liftAllowed_ = !(word0 == 4 && (item1 & 0xFFFF) == 0x690);
  const HRESULT hr = CExecutionFunctionVorn::DoNexti();
  liftAllowed_ = false;
  return hr;
}

HRESULT CExecutionFunctionKavelC::DoFinish() {
  if (!Connected() || DoIsStopped() == 0 || frames_.size() < 2) return kKavelRefused;
  LONG pc = 0;
  HRESULT hr = BeginFinish(pc);
  if (hr != S_OK) return hr;
  const LONG returnAddress = CallerReturnAddress();
  const HRESULT set = Command(pilothub::IID_IEventCommand, "SetTemporaryBreak", {CComVariant(returnAddress)});
  if (FAILED(set)) {
    DoCheckStopped(1);
    return set;
  }
  hr = RunFrom(pc);
  if (hr != S_OK) return hr;
  MarkRunStarted(pc);
  return WaitForStop();
}

bool CExecutionFunctionKavelC::OperationModeIsTwo() {
  SHORT mode = 0;
  return Command(pilothub::IID_ITargetKavelCommand, "GetOperationMode", {zo::ByRef(&mode)}) == S_OK && mode == 2;
}

HRESULT CExecutionFunctionKavelC::ReadIoRegister(SHORT* present) {
  BSTR text = nullptr;
  const HRESULT hr =
      Command(pilothub::IID_ITargetKavelCommand, "GetIoRegister", {zo::ByRef(present), zo::ByRef(&text)});
  SysFreeString(text);
  return hr;
}

bool CExecutionFunctionKavelC::HasIoRegister() {
  SHORT present = 0;
  return ReadIoRegister(&present) == S_OK && present != 0;
}

HRESULT CExecutionFunctionKavelC::IoStep() {
  SHORT present = 0;
  const HRESULT hr = ReadIoRegister(&present);
  // A server without the Kavel target command, or without the member, knows
  // no I/O register.
  if (hr == E_NOINTERFACE || hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND) return S_OK;
  if (hr != S_OK) return hr;
  return present ? Command(pilothub::IID_ITargetKavelCommand, "ApplyIoData", {}) : S_OK;
}

HRESULT CExecutionFunctionKavelC::DoResetTarget() {
  if (!Connected()) return kKavelRefused;
  if (resetByTarget_) {
    CTetherExecution* execution = Execution();
    const int r = execution ? execution->Reset(TargetResetMode()) : -1;
    if (r < 0) return fxc::TargetFailure(r);
    return DoCheckStopped(1);
  }
  if (DoIsStopped() == 0) return kKavelRefused;
  LONG start = -1;
  if (FindStartupAddress(&start, false) != S_OK) return pilothub::kNoStartupAddress;
  return Command(pilothub::IID_IRegisterCommand, "SetPCRegister", {CComVariant(start)});
}

HRESULT CExecutionFunctionKavelC::DoReset() {
  resetFlag_ = 1;
  HRESULT hr = DoResetTarget();
  resetFlag_ = 0;
  if (hr != S_OK) return hr;
  hr = IoStep();
  if (hr != S_OK) return hr;
  Notify(fxexec::kNotifyReset, CComVariant(), CComVariant());
  return S_OK;
}

HRESULT CExecutionFunctionKavelC::DoResetGo() {
  if (!Connected() || !resetGo_ || blockUpdating_) return kKavelRefused;
  CTetherExecution* execution = Execution();
  if (HasIoRegister() || OperationModeIsTwo()) {
    const int r = execution ? execution->Reset(TargetResetMode()) : -1;
    if (r < 0) return fxc::TargetFailure(r);
    const HRESULT io = IoStep();
    if (io != S_OK) return io;
    Notify(fxexec::kNotifyReset, CComVariant(), CComVariant());
    DoGo();
    return S_OK;
  }
  PrepareTrace();
  Notify(fxexec::kNotifyReset, CComVariant(), CComVariant());
  LONG pc = -1;
  if (TargetRuns() || RefreshPC(&pc) != S_OK) pc = -1;
  const int r = execution ? execution->Go(1, pc) : -1;
  if (r < 0) return fxc::TargetFailure(r);
  MarkRunStarted(pc);
  return S_OK;
}

HRESULT CExecutionFunctionKavelC::PlaceStartAddress() {
  SHORT word0 = 0;
  partners_.Call("GetTargetInfoWord0", {zo::ByRef(&word0)});
  if (word0 == 1) {
    DoResetTarget();
    return S_OK;
  }
  const HRESULT hr = DoReset();
  if (hr != S_OK) ShowLoadFailure(hr);
  return hr;
}

}  // namespace fxrunkavelc
