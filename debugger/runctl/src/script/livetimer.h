// The timer script object's partners in the running add-in.
#pragma once

#include "addin/interfaces.h"
#include "script/timerauto.h"

namespace runctl {
class HostPartners;
class Service;
class Shell;
}  // namespace runctl

namespace runctl::script {

class LiveDebuggerHost;

class LiveTimerHost : public TimerHost {
 public:
  LiveTimerHost(zaddin::IApplication* app, HostPartners& partners, Service& service, Shell& shell,
                LiveDebuggerHost& script)
      : app_(app), partners_(partners), service_(service), shell_(shell), script_(script) {}

  void AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) override;
  std::string ErrorText(LONG code) override;
  std::string Text(UINT id) override;
  bool TargetBusy() override;
  bool DebugMode() override;
  LONG TargetInfoWord0() override;
  LONG TimerConfig(const std::string& key, LONG fallback) override;
  bool HasRunTimer() override;
  LONG LapCount() override;
  HRESULT ClearTimer(LONG kind, LONG number) override;
  HRESULT GetTimerValue(LONG kind, LONG number, double& value) override;
  HRESULT GetTimerClock(LONG unit, LONG& clock) override;
  HRESULT SetTimerClock(LONG unit, LONG clock) override;
  LONG GetEnableUnit(LONG unit) override;
  bool IsCpuClockFixed() override;
  HRESULT GetSimulatorCpuClock(std::string& text) override;
  HRESULT SetSimulatorCpuClock(const std::string& text) override;
  HRESULT LapExpandValue(LONG lap, std::string& text) override;
  void CallNotify(LONG id) override;
  std::string TimerText() override;
  HRESULT OpenLogFile(const std::string& file, std::string& path) override;
  bool WriteFile(const std::string& path, const std::string& text) override;
  void Output(const std::string& text) override;
  // A lap's text from the timer command's named function (lap as VT_I4).
  HRESULT NamedLapText(const char* function, LONG lap, std::string& text);

 private:
  // The timer command object (counted; null when missing).
  IDispatch* Timer();

  zaddin::IApplication* app_;
  HostPartners& partners_;
  Service& service_;
  Shell& shell_;
  LiveDebuggerHost& script_;
};

}  // namespace runctl::script
