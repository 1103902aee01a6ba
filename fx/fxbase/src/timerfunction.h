// FxBase's timer object: the counting clocks of the target's main and lap
// timers, their counts as cycles or microseconds, clearing, the lap
// statistics and the CPU clock text the user enters.
#pragma once

#include <string>

#include "dbgfunc/dbgfunction.h"

class CTetherTimer;

namespace fxbase {

inline constexpr LONG kNotifyTimerChanged = 0x2051;

class CTimerFunctionCommon : public CTimerFunction {
 public:
  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG, VARIANT*) override { return S_OK; }
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  HRESULT GetSimulatorCpuClock(BSTR* text) override;
  HRESULT SetSimulatorCpuClock(BSTR text) override;
  HRESULT IsTimerEnabled(LONG* flag) override;
  HRESULT GetTimerValue(LONG kind, LONG index, DOUBLE* value) override;
  HRESULT GetTimerValueText(LONG kind, LONG index, BSTR* text) override;
  HRESULT SetTimerClock(LONG which, LONG clockKind) override;
  HRESULT GetTimerClock(LONG which, SHORT* clockKind) override;
  HRESULT ClearTimer(LONG kind, LONG index) override;
  HRESULT GetTimerCount(LONG kind, SHORT* count) override;
  HRESULT ClearLapTimers() override { return S_OK; }
  HRESULT GetLapExpandValueText(LONG lapIndex, LONG ignored, BSTR* text) override;
  HRESULT HasReferenceClock(SHORT* flag) override;
  HRESULT GetEnableUnit(LONG which, SHORT* mask) override;

  SHORT MainCode() const { return mainCode_; }
  SHORT LapCode() const { return lapCode_; }

 private:
  // The CPU clock text rule: false (and nothing stored) for a refused text.
  bool ApplyCpuClockText(const std::string& text);
  // The CPU clock value and whether it is valid.
  double CpuClockValue(bool* valid) const;
  LONG ModeOf(SHORT code) const;
  LONG LapCount(CTetherTimer* timer) const;
  LONG RunTimerCount() const;
  // Reads a count: 0, or the target's failure.
  HRESULT ReadCount(LONG kind, LONG index, long long* count, bool* read);
  // The statistics text of a lap timer, with or without unit texts.
  HRESULT LapStatistics(LONG lapIndex, bool units, std::string* text, bool* read);
  HRESULT ClearAll();
  void ChangeNotice();

  SHORT mainCode_ = 0;
  bool enabled_ = false;
  bool hasCpuClockText_ = false;
  std::string cpuClockText_;
  LONG precision_ = 0;
  bool cpuClockFromPod_ = false;
  LONG clocksPerCycle_ = 0;
  SHORT lapCode_ = 0;
};

}  // namespace fxbase
