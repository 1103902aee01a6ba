#include "execservice.h"

#include "dbgfunc/commands.h"
#include "pilothub/manager.h"
#include "runctl/shell.h"

namespace runctl {
namespace {

pilothub::IExecutionCommand* ExecutionOf(HostPartners& p) {
  return static_cast<pilothub::IExecutionCommand*>(p.Execution());
}

}  // namespace

template <class Call>
HRESULT ExecService::Run(Call call) {
  if (busy_) return kBusy;
  pilothub::IExecutionCommand* execution = ExecutionOf(partners_);
  if (!execution) return S_FALSE;
  busy_ = true;
  const HRESULT hr = call(execution);
  busy_ = false;
  if (FAILED(hr)) {
    showError_(hr);
    return S_FALSE;
  }
  return hr;
}

HRESULT ExecService::SetDebugMode(bool on) {
  if (busy_) return kBusy;
  auto* manager = static_cast<pilothub::IManager*>(partners_.Manager());
  if (!manager) return S_FALSE;
  if (on == debugMode_) return S_OK;
  if (on) {
    const HRESULT hr = manager->ConnectActiveProfile();
    if (FAILED(hr)) showError_(hr);
    return hr == S_OK ? S_OK : S_FALSE;
  }
  manager->ResetSession();
  manager->CloseSession();
  return S_OK;
}

HRESULT ExecService::Go() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Go(); });
}
HRESULT ExecService::ResetGo() {
  return Run([](pilothub::IExecutionCommand* e) { return e->ResetGo(); });
}
HRESULT ExecService::Reset() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Reset(); });
}
HRESULT ExecService::Stop() {
  // Stop must get through while another command waits for the target.
  pilothub::IExecutionCommand* execution = ExecutionOf(partners_);
  if (!execution) return S_FALSE;
  const HRESULT hr = execution->Stop();
  if (FAILED(hr)) showError_(hr);
  return FAILED(hr) ? S_FALSE : hr;
}
HRESULT ExecService::Step() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Step(); });
}
HRESULT ExecService::Stepi() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Stepi(); });
}
HRESULT ExecService::Next() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Next(); });
}
HRESULT ExecService::Nexti() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Nexti(); });
}
HRESULT ExecService::Skip() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Skip(); });
}
HRESULT ExecService::Skipi() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Skipi(); });
}
HRESULT ExecService::Finish() {
  return Run([](pilothub::IExecutionCommand* e) { return e->Finish(); });
}

HRESULT ExecService::OnNotify(LONG id, const VARIANT&, const VARIANT&) {
  if (id == NOTIFY_DEBUG_ON) debugMode_ = true;
  if (id == NOTIFY_DEBUG_OFF) debugMode_ = false;
  return S_OK;
}

}  // namespace runctl
