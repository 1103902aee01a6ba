// The option sheet's and option script object's partners in the running
// add-in.
#pragma once

#include "addin/interfaces.h"
#include "options/optionauto.h"
#include "script/livesink.h"

namespace runctl::options {

class LiveOptionHost : public script::ScriptHostSink<OptionAutoHost> {
 public:
  LiveOptionHost(zaddin::IApplication* app, HostPartners& partners, Service& service, script::LiveDebuggerHost& script)
      : ScriptHostSink(script), app_(app), partners_(partners), service_(service) {}

  void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  bool DebugMode() override;
  HRESULT GetStepMode(LONG& mode) override;
  HRESULT SetStepMode(LONG mode) override;
  HRESULT GetBreakOnReset(LONG& value) override;
  HRESULT SetBreakOnReset(LONG value) override;
  HRESULT GetResetPinOutput(LONG& value) override;
  HRESULT SetResetPinOutput(LONG value) override;
  LONG TraceMemorySize() override;
  LONG GetMapErrorAction() override;
  HRESULT SetMapErrorAction(LONG value) override;
  std::string StopScriptFile() override;
  void SetStopScriptFile(const std::string& path) override;
  LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) override;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
  void SetProfileModified() override;
  void ShowErrorMessage(LONG code, const std::string& parameter) override;
  void ShowFailure(HRESULT hr) override;
  bool FileExists(const std::string& path) override;
  void ShowHelp(const std::string& topic) override;
  IDispatch* Partner(const char* name) override;
  IDispatch* ProtectMemoryMaps() override {
    if (protect_) protect_->AddRef();
    return protect_;
  }
  // The collection that ProtectMemoryMaps hands out (not counted here).
  void SetProtectMemoryMaps(IDispatch* maps) { protect_ = maps; }

 private:
  zaddin::IApplication* app_;
  HostPartners& partners_;
  Service& service_;
  IDispatch* protect_ = nullptr;
};

}  // namespace runctl::options
