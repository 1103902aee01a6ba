// The timer script object's partners in the running add-in.
#pragma once

#include "addin/interfaces.h"
#include "script/livesink.h"
#include "script/timerauto.h"

namespace runctl::script {

// Declares the host through which the timer script object reaches the running add-in. It keeps no
// timer state of its own: the timer object is fetched per call, and the members are borrowed and
// must outlive the host. NamedLapText is public because the adapter that builds the timer text
// calls it too.
class LiveTimerHost : public ScriptHostSink<TimerHost> {
 public:
  LiveTimerHost(zaddin::IApplication* app, HostPartners& partners, Service& service, Shell& shell,
                LiveDebuggerHost& script)
      : ScriptHostSink(script), app_(app), partners_(partners), service_(service), shell_(shell) {}

  bool TargetBusy() override;
  bool DebugMode() override;
  LONG TargetInfoWord0() override;
  LONG TimerConfig(const std::string& key, LONG fallback) override;
  bool HasRunTimer() override;
  // Also 0 when the target's DSULevel is 0, even if the timer has laps.
  LONG LapCount() override;
  HRESULT ClearTimer(LONG kind, LONG number) override;
  HRESULT GetTimerValue(LONG kind, LONG number, double& value) override;
  // clock becomes -1 when the timer object is missing, so look at the HRESULT first.
  HRESULT GetTimerClock(LONG unit, LONG& clock) override;
  HRESULT SetTimerClock(LONG unit, LONG clock) override;
  LONG GetEnableUnit(LONG unit) override;
  // True when the timer object is missing.
  bool IsCpuClockFixed() override;
  HRESULT GetSimulatorCpuClock(std::string& text) override;
  HRESULT SetSimulatorCpuClock(const std::string& text) override;
  // text is left unchanged unless the timer command answers S_OK with a string.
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
};

}  // namespace runctl::script
