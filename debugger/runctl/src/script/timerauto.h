// The script object "Timer": the run and lap timers of the connected
// target, their clock units, values and the whole timer text.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "script/scriptmsg.h"

namespace runctl::script {

struct ITimerMeasurment : public IDispatch {
  virtual HRESULT Show() = 0;
  virtual HRESULT Save(BSTR file) = 0;
  virtual HRESULT Output() = 0;
  virtual HRESULT Clear(VARIANT name) = 0;
  virtual HRESULT put_Unit(BSTR unit) = 0;
  virtual HRESULT get_Unit(BSTR* unit) = 0;
  virtual HRESULT GetValue(VARIANT name, double* value) = 0;
  virtual HRESULT put_Clock(BSTR clock) = 0;
  virtual HRESULT get_Clock(BSTR* clock) = 0;
  virtual HRESULT put_Mode(BSTR mode) = 0;
  virtual HRESULT get_Mode(BSTR* mode) = 0;

 protected:
  ~ITimerMeasurment() = default;
};

inline constexpr IID IID_ITimerMeasurment = zc::MakeGuid("{AC680D90-A010-11D4-AEA4-00A0C960FD47}");
inline constexpr CLSID CLSID_TimerAuto = zc::MakeGuid("{AC680D91-A010-11D4-AEA4-00A0C960FD47}");

const zo::DispatchTable& DispatchTableOf(ITimerMeasurment*);

inline constexpr LONG kNotifyTimerChanged = 0x2051;
inline constexpr LONG kBadTimerName = static_cast<LONG>(0x410BA051);
inline constexpr LONG kTimersRefused = static_cast<LONG>(0x410BA053);
inline constexpr LONG kTimerFileFailed = static_cast<LONG>(0x410BA081);

class TimerHost : public ScriptSink {
 public:
  virtual bool TargetBusy() = 0;
  virtual bool DebugMode() = 0;
  virtual LONG TargetInfoWord0() = 0;
  // The processor definition's [Timer] keys.
  virtual LONG TimerConfig(const std::string& key, LONG fallback) = 0;
  // GetTimerCount (0): a run timer exists.
  virtual bool HasRunTimer() = 0;
  // The lap timer count of the debugger tree.
  virtual LONG LapCount() = 0;
  virtual HRESULT ClearTimer(LONG kind, LONG number) = 0;
  virtual HRESULT GetTimerValue(LONG kind, LONG number, double& value) = 0;
  virtual HRESULT GetTimerClock(LONG unit, LONG& clock) = 0;
  virtual HRESULT SetTimerClock(LONG unit, LONG clock) = 0;
  virtual LONG GetEnableUnit(LONG unit) = 0;
  virtual bool IsCpuClockFixed() = 0;
  virtual HRESULT GetSimulatorCpuClock(std::string& text) = 0;
  virtual HRESULT SetSimulatorCpuClock(const std::string& text) = 0;
  // The timer command's "GetLapExpandValueRun" for lap n.
  virtual HRESULT LapExpandValue(LONG lap, std::string& text) = 0;
  virtual void CallNotify(LONG id) = 0;
  // The whole timer text of the debugger tree.
  virtual std::string TimerText() = 0;
  virtual HRESULT OpenLogFile(const std::string& file, std::string& path) = 0;
  // Writes the file completely or not at all.
  virtual bool WriteFile(const std::string& path, const std::string& text) = 0;
  virtual void Output(const std::string& text) = 0;
};

// The timer-name rule: kind 0 "Run", kind 1 "Lap", "Lap1" to "Lap4".
bool TimerByName(const std::string& name, bool runTimer, LONG laps, LONG& kind, LONG& number);

class CTimerAuto : public zc::ComClass<CTimerAuto, zo::DispatchImpl<ITimerMeasurment>> {
 public:
  void Attach(TimerHost* host) { host_ = host; }
  // The addressed unit's mode shared by every timer object: 1 run, 0 lap.
  static SHORT& TimerMode();

  HRESULT Show() override;
  HRESULT Save(BSTR file) override;
  HRESULT Output() override;
  HRESULT Clear(VARIANT name) override;
  HRESULT put_Unit(BSTR unit) override;
  HRESULT get_Unit(BSTR* unit) override;
  HRESULT GetValue(VARIANT name, double* value) override;
  HRESULT put_Clock(BSTR clock) override;
  HRESULT get_Clock(BSTR* clock) override;
  HRESULT put_Mode(BSTR mode) override;
  HRESULT get_Mode(BSTR* mode) override;

 private:
  ScriptMessages Messages();
  bool Gate();
  LONG Unit();
  bool Individual();
  // A name argument: missing counts as empty; FALSE (after the message)
  // for one that is not a string.
  bool NameOf(const VARIANT& argument, std::string& name);
  HRESULT BadName();

  TimerHost* host_ = nullptr;
};

}  // namespace runctl::script

ZC_DECLARE_INTERFACE(runctl::script::ITimerMeasurment, IDispatch, runctl::script::IID_ITimerMeasurment);
