#include "script/debuggerauto.h"

#include <limits>
#include <vector>

#include "conn/liveobjects.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "script/scriptargs.h"
#include "tree/profilefiles.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(IDebugger2*) {
  using D = IDebugger2;
  constexpr unsigned kCount = VT_VARIANT | zo::kOptional;
  static const zo::DispatchTable table(
      "IDebugger2", IID_IDebugger2,
      {
          zo::Method<&D::Go>("Go"),
          zo::Method<&D::ResetGo>("ResetGo"),
          zo::Method<&D::GoTo, VT_VARIANT>("GoTo", {"expression"}),
          zo::Method<&D::Stop>("Stop"),
          zo::Method<&D::Step, kCount>("Step", {"count"}),
          zo::Method<&D::Stepi, kCount>("Stepi", {"count"}),
          zo::Method<&D::Next, kCount>("Next", {"count"}),
          zo::Method<&D::Nexti, kCount>("Nexti", {"count"}),
          zo::Method<&D::Skip, kCount>("Skip", {"count"}),
          zo::Method<&D::Skipi, kCount>("Skipi", {"count"}),
          zo::Method<&D::Finish>("Finish"),
          zo::Method<&D::Wait>("Wait"),
          zo::PropPut<&D::put_Interrupt, VT_BOOL>("Interrupt", {"on"}),
          zo::PropGet<&D::get_Interrupt, VT_BOOL | VT_BYREF>("Interrupt", {"on"}),
          zo::PropPut<&D::put_StepInterrupt, VT_BOOL>("StepInterrupt", {"on"}),
          zo::PropGet<&D::get_StepInterrupt, VT_BOOL | VT_BYREF>("StepInterrupt", {"on"}),
          zo::Method<&D::SaveLog, VT_BSTR>("SaveLog", {"file"}),
          zo::Method<&D::Connect, kCount>("Connect", {"profile"}),
          zo::Method<&D::Reset>("Reset"),
          zo::Method<&D::ClearLog>("ClearLog"),
          zo::Method<&D::Quit>("Quit"),
          zo::Method<&D::ChangeStandAloneMode>("ChangeStandAloneMode"),
          zo::PropGet<&D::get_DebugMode, VT_BOOL | VT_BYREF>("DebugMode", {"on"}),
      });
  return table;
}

namespace {

VARIANT_BOOL AsScriptBool(LONG value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

constexpr GUID kSource = CLSID_DebuggerAuto;

}  // namespace

bool TakeCount(const VARIANT& argument, SHORT& count) {
  const VARIANT& v = Deref(argument);
  if (v.vt == VT_ERROR) {
    count = 1;
    return true;
  }
  if (!IsIntegerType(v.vt)) return false;
  // Widened first: a count that does not fit 16 bits is refused, not wrapped.
  VARIANT wide;
  VariantInit(&wide);
  if (FAILED(VariantChangeType(&wide, &v, 0, VT_I8))) return false;
  const LONGLONG value = wide.llVal;
  if (value < 1 || value > std::numeric_limits<SHORT>::max()) return false;
  count = static_cast<SHORT>(value);
  return true;
}

ScriptMessages CDebuggerAuto::Messages() { return ScriptMessages(*host_, kSource, "Debugger"); }

bool CDebuggerAuto::InDebugMode() {
  VARIANT_BOOL on = VARIANT_FALSE;
  service_->get_DebugMode(&on);
  return on != VARIANT_FALSE;
}

void CDebuggerAuto::WaitLoop(bool stepOver) {
  while (host_->TargetExecuting() || (stepOver && host_->StepOverPending())) {
    for (LONG count = 0; host_->OnIdle(count); ++count) {
    }
    host_->DispatchMessages();
  }
  host_->DispatchMessages();
}

void CDebuggerAuto::WaitWhileRunning() { WaitLoop(false); }
void CDebuggerAuto::WaitStepOver() { WaitLoop(true); }

HRESULT CDebuggerAuto::Go() {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  return Messages().Check(service_->Go());
}

HRESULT CDebuggerAuto::ResetGo() {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  if (!host_->ResetGoEnabled()) {
    Messages().Numbered(kNoResetGo, 17671);
    return E_FAIL;
  }
  return Messages().Check(service_->ResetGo());
}

HRESULT CDebuggerAuto::GoTo(VARIANT expression) {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  ULONG address = 0;
  const HRESULT evaluated = host_->EvaluateAddress(expression, address);
  if (FAILED(evaluated)) return evaluated;
  if (Messages().Check(service_->RunTo(static_cast<LONG>(address))) != S_OK) return E_FAIL;
  WaitWhileRunning();
  return S_OK;
}

HRESULT CDebuggerAuto::InDebugModeAndWait(HRESULT (IService::*call)()) {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  if (!InDebugMode()) return Messages().Refuse(kNeedsDebugMode);
  if (call && Messages().Check((service_->*call)()) != S_OK) return E_FAIL;
  WaitWhileRunning();
  return S_OK;
}

HRESULT CDebuggerAuto::Stop() { return InDebugModeAndWait(&IService::Stop); }

HRESULT CDebuggerAuto::StepLoop(const VARIANT& argument, HRESULT (IService::*call)(), WaitKind wait, bool debugOnly,
                                bool notify) {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  if (debugOnly && !InDebugMode()) return Messages().Refuse(kNeedsDebugMode);
  SHORT count = 0;
  if (!TakeCount(argument, count)) return Messages().Refuse(kBadArgument);
  host_->ClearScriptStopRequested();
  while (!host_->ScriptStopRequested()) {
    if (Messages().Check((service_->*call)()) != S_OK) return E_FAIL;
    if (wait == WaitKind::Running) WaitWhileRunning();
    if (wait == WaitKind::StepOver) WaitStepOver();
    if (notify) {
      VARIANT empty;
      VariantInit(&empty);
      host_->CallNotify(kNotifyNextDone, conn::VariantOf(VT_I4, &VARIANT::lVal, 0), empty);
    }
    if (--count == 0) break;
  }
  return S_OK;
}

HRESULT CDebuggerAuto::Step(VARIANT count) { return StepLoop(count, &IService::Step, WaitKind::Running, false, false); }
HRESULT CDebuggerAuto::Stepi(VARIANT count) {
  return StepLoop(count, &IService::Stepi, WaitKind::Running, false, false);
}
HRESULT CDebuggerAuto::Next(VARIANT count) { return StepLoop(count, &IService::Next, WaitKind::StepOver, false, true); }
HRESULT CDebuggerAuto::Nexti(VARIANT count) {
  return StepLoop(count, &IService::Nexti, WaitKind::Running, false, false);
}
HRESULT CDebuggerAuto::Skip(VARIANT count) { return StepLoop(count, &IService::Skip, WaitKind::None, true, false); }
HRESULT CDebuggerAuto::Skipi(VARIANT count) { return StepLoop(count, &IService::Skipi, WaitKind::None, true, false); }

HRESULT CDebuggerAuto::Finish() { return InDebugModeAndWait(&IService::Finish); }
HRESULT CDebuggerAuto::Wait() { return InDebugModeAndWait(nullptr); }

HRESULT CDebuggerAuto::PutSwitch(HRESULT (DebuggerHost::*set)(LONG), VARIANT_BOOL on) {
  if (!Ready()) return E_FAIL;
  return Messages().Check((host_->*set)(on ? 1 : 0));
}

HRESULT CDebuggerAuto::GetSwitch(HRESULT (DebuggerHost::*get)(LONG&), VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (!Ready()) return E_FAIL;
  LONG value = 0;
  const HRESULT hr = (host_->*get)(value);
  *on = AsScriptBool(value);
  return Messages().Check(hr);
}

HRESULT CDebuggerAuto::put_Interrupt(VARIANT_BOOL on) { return PutSwitch(&DebuggerHost::SetInterrupt, on); }
HRESULT CDebuggerAuto::get_Interrupt(VARIANT_BOOL* on) { return GetSwitch(&DebuggerHost::GetInterrupt, on); }
HRESULT CDebuggerAuto::put_StepInterrupt(VARIANT_BOOL on) { return PutSwitch(&DebuggerHost::SetStepInterrupt, on); }
HRESULT CDebuggerAuto::get_StepInterrupt(VARIANT_BOOL* on) { return GetSwitch(&DebuggerHost::GetStepInterrupt, on); }

HRESULT CDebuggerAuto::SaveLog(BSTR file) {
  if (!Ready()) return E_FAIL;
  std::string path;
  if (FAILED(host_->OpenLogFile(zo::AnsiFromBstr(file), path))) return Messages().Refuse(kBadArgument);
  return Messages().Check(host_->SaveDebugOutput(path));
}

HRESULT CDebuggerAuto::Connect(VARIANT profile) {
  if (!Ready()) return E_FAIL;
  ScriptMessages messages = Messages();
  auto refuse = [&] {
    messages.Numbered(kProfileNotOpened, 11392);
    return E_FAIL;
  };
  if (InDebugMode()) {
    messages.Numbered(kAlreadyConnected, 11393);
    return E_FAIL;
  }
  const VARIANT& v = Deref(profile);
  std::string name;
  if (v.vt == VT_BSTR)
    name = zo::AnsiFromBstr(v.bstrVal);
  else if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal)
    name = zo::AnsiFromBstr(*v.pbstrVal);
  else if (v.vt != VT_ERROR)
    return refuse();
  if (!name.empty()) {
    BSTR text = zo::BstrFromAnsi(name);
    LONG index = -1;
    const HRESULT found = service_->FindProfile(text, &index);
    SysFreeString(text);
    if (FAILED(found) || index < 0) return refuse();
    const std::vector<std::string> entries = SplitProfileList(host_->ProfileList());
    if (static_cast<std::size_t>(index) >= entries.size()) return refuse();
    BSTR path = zo::BstrFromAnsi(entries[static_cast<std::size_t>(index)]);
    const HRESULT opened = service_->OpenProfile(path);
    SysFreeString(path);
    if (opened != S_OK) return refuse();
  }
  return messages.Check(service_->put_DebugMode(VARIANT_TRUE));
}

HRESULT CDebuggerAuto::Reset() {
  if (!Ready()) return E_FAIL;
  if (host_->TargetBusy()) return S_OK;
  if (!InDebugMode()) return Messages().Refuse(kNeedsDebugMode);
  return Messages().Check(service_->Reset());
}

HRESULT CDebuggerAuto::ClearLog() {
  if (host_) host_->ClearLog();
  return S_OK;
}

HRESULT CDebuggerAuto::Quit() {
  if (!Ready()) return E_FAIL;
  return InDebugMode() ? Messages().Check(service_->put_DebugMode(VARIANT_FALSE)) : S_OK;
}

HRESULT CDebuggerAuto::ChangeStandAloneMode() {
  if (host_ && host_->TargetRunning() && host_->IsTargetOptionSet()) host_->ShowSuspendModeDialog(0);
  return S_OK;
}

HRESULT CDebuggerAuto::get_DebugMode(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  *on = Ready() && InDebugMode() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace runctl::script
