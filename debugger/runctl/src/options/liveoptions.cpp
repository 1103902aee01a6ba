#include "options/liveoptions.h"

#include "addin/addin.h"
#include "hostpartners.h"
#include "oleaut/ccomvariant.h"
#include "dbgfunc/commands.h"
#include "pilothub/manager.h"
#include "runctl/service.h"
#include "script/livehost.h"
#include "win/filesys.h"

namespace runctl::options {
namespace {

pilothub::IExecutionCommand* Execution(HostPartners& p) {
  return static_cast<pilothub::IExecutionCommand*>(p.Execution());
}

}  // namespace

void LiveOptionHost::CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) { script_.CallNotify(id, v1, v2); }
bool LiveOptionHost::DebugMode() { return service_.DebugMode(); }

HRESULT LiveOptionHost::GetStepMode(LONG& mode) {
  SHORT value = 0;
  const HRESULT hr = Execution(partners_) ? Execution(partners_)->GetStepMode(&value) : E_NOINTERFACE;
  mode = value;
  return hr;
}

HRESULT LiveOptionHost::SetStepMode(LONG mode) {
  return Execution(partners_) ? Execution(partners_)->SetStepMode(mode) : E_NOINTERFACE;
}

HRESULT LiveOptionHost::GetBreakOnReset(LONG& value) {
  value = -1;
  return Execution(partners_) ? Execution(partners_)->GetBreakOnReset(&value) : E_NOINTERFACE;
}

HRESULT LiveOptionHost::SetBreakOnReset(LONG value) {
  return Execution(partners_) ? Execution(partners_)->SetBreakOnReset(value) : E_NOINTERFACE;
}

HRESULT LiveOptionHost::GetResetPinOutput(LONG& value) {
  value = -1;
  return Execution(partners_) ? Execution(partners_)->GetResetPinControl(&value) : E_NOINTERFACE;
}

HRESULT LiveOptionHost::SetResetPinOutput(LONG value) {
  return Execution(partners_) ? Execution(partners_)->SetResetPinControl(value) : E_NOINTERFACE;
}

LONG LiveOptionHost::TraceMemorySize() {
  LONG size = 0;
  if (IDispatch* trace = partners_.Trace()) static_cast<pilothub::ITraceCommand*>(trace)->GetTraceSensitive(&size);
  return size;
}

LONG LiveOptionHost::GetMapErrorAction() {
  SHORT action = -1;
  IDispatch* kavel = partners_.Kavel();
  if (!kavel || FAILED(static_cast<pilothub::ITargetKavelCommand*>(kavel)->GetMapErrorAction(&action))) return -1;
  return action;
}

HRESULT LiveOptionHost::SetMapErrorAction(LONG value) {
  IDispatch* kavel = partners_.Kavel();
  return kavel ? static_cast<pilothub::ITargetKavelCommand*>(kavel)->SetMapErrorAction(value) : E_NOINTERFACE;
}

std::string LiveOptionHost::StopScriptFile() { return service_.stopScriptFile; }
void LiveOptionHost::SetStopScriptFile(const std::string& path) { service_.stopScriptFile = path; }

LONG LiveOptionHost::GetProfileInt(const std::string& section, const std::string& key, LONG fallback) {
  return partners_.ProfileInt(section, key, fallback);
}

void LiveOptionHost::WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  partners_.WriteProfileString(section, key, value);
}

void LiveOptionHost::SetProfileModified() {
  if (IDispatch* manager = partners_.Manager()) static_cast<pilothub::IManager*>(manager)->SetProfileModified(1);
}

void LiveOptionHost::ShowErrorMessage(LONG code, const std::string& parameter) {
  partners_.ShowErrorMessage(code, parameter);
}

void LiveOptionHost::ShowFailure(HRESULT hr) { runctl::ShowFailure(partners_, hr); }

bool LiveOptionHost::FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void LiveOptionHost::ShowHelp(const std::string& topic) { zaddin::ShowCpuHelp(topic); }

IDispatch* LiveOptionHost::Partner(const char* name) {
  if (!app_) return nullptr;
  CComBSTR text(name);
  IDispatch* object = nullptr;
  if (FAILED(app_->get_Object(text.m_str, &object))) return nullptr;
  return object;
}

}  // namespace runctl::options
