#include "script/timerauto.h"

#include <cctype>
#include <cstdlib>

#include "dbgfunc/targetkind.h"
#include "oleaut/bstr.h"
#include "script/scriptargs.h"
#include "win/text.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(ITimerMeasurment*) {
  using T = ITimerMeasurment;
  constexpr unsigned kOpt = VT_VARIANT | zo::kOptional;
  static const zo::DispatchTable table(
      "ITimerMeasurment", IID_ITimerMeasurment,
      {
          zo::Method<&T::Show>("Show"),
          zo::Method<&T::Save, VT_BSTR>("Save", {"file"}),
          zo::Method<&T::Output>("Output"),
          zo::Method<&T::Clear, kOpt>("Clear", {"name"}),
          zo::PropPut<&T::put_Unit, VT_BSTR>("Unit", {"unit"}),
          zo::PropGet<&T::get_Unit, VT_BSTR | VT_BYREF>("Unit", {"unit"}),
          zo::Method<&T::GetValue, kOpt, VT_R8 | VT_BYREF>("GetValue", {"name", "value"}),
          zo::PropPut<&T::put_Clock, VT_BSTR>("Clock", {"clock"}),
          zo::PropGet<&T::get_Clock, VT_BSTR | VT_BYREF>("Clock", {"clock"}),
          zo::PropPut<&T::put_Mode, VT_BSTR>("Mode", {"mode"}),
          zo::PropGet<&T::get_Mode, VT_BSTR | VT_BYREF>("Mode", {"mode"}),
      });
  return table;
}

namespace {

bool Is(const std::string& a, const char* b) { return zw::EqualNoCase(a, b); }

struct NamedNumber {
  const char* name;
  LONG number;
};

// The lap timers' names and the fields of an expanded lap's value.
constexpr NamedNumber kLapNames[] = {{"Lap", 1}, {"Lap1", 1}, {"Lap2", 2}, {"Lap3", 3}, {"Lap4", 4}};
constexpr NamedNumber kLapFields[] = {{"Count", 1}, {"Maximum", 4}, {"Minimum", 5}, {"Average", 6}};

// The number the table gives the name (case ignored); -1 for a name not in it.
template <std::size_t N>
LONG NumberOfName(const std::string& name, const NamedNumber (&table)[N]) {
  for (const NamedNumber& entry : table)
    if (Is(name, entry.name)) return entry.number;
  return -1;
}

}  // namespace

bool TimerByName(const std::string& name, bool runTimer, LONG laps, LONG& kind, LONG& number) {
  if (Is(name, "Run")) {
    kind = 0;
    number = 1;
    return runTimer;
  }
  kind = 1;
  const LONG lap = NumberOfName(name, kLapNames);
  if (lap < 0) return false;
  number = lap;
  return laps != 0;
}

SHORT& CTimerAuto::TimerMode() {
  static SHORT mode = 1;
  return mode;
}

ScriptMessages CTimerAuto::Messages() { return ScriptMessages(*host_, CLSID_TimerAuto, "TimerMeasurment"); }

bool CTimerAuto::Gate() {
  if (!host_) return false;
  if (!host_->DebugMode()) {
    Messages().Own(kMemberNeedsDebugMode);
    return false;
  }
  if (host_->TargetInfoWord0() == dbgfunc::kTargetDebugMonitor) {
    Messages().Numbered(kTimersRefused, 11397);
    return false;
  }
  return true;
}

bool CTimerAuto::Individual() { return host_->TimerConfig("IndividuateClock", 0) != 0; }
LONG CTimerAuto::Unit() { return Individual() ? TimerMode() : 1; }

HRESULT CTimerAuto::BadName() {
  Messages().Numbered(kBadTimerName, 11395);
  return E_FAIL;
}

bool CTimerAuto::NameOf(const VARIANT& argument, std::string& name) {
  const VARIANT& v = Deref(argument);
  name.clear();
  if (v.vt == VT_ERROR) return true;
  if (v.vt == VT_BSTR)
    name = zo::AnsiFromBstr(v.bstrVal);
  else if (v.vt == (VT_BSTR | VT_BYREF) && v.pbstrVal)
    name = zo::AnsiFromBstr(*v.pbstrVal);
  else
    return false;
  return true;
}

HRESULT CTimerAuto::Show() {
  if (host_ && host_->TargetBusy()) return S_OK;
  if (!Gate()) return E_FAIL;
  host_->CallNotify(kNotifyTimerChanged);
  return S_OK;
}

HRESULT CTimerAuto::Save(BSTR file) {
  if (!Gate()) return E_FAIL;
  std::string path;
  if (FAILED(host_->OpenLogFile(zo::AnsiFromBstr(file), path))) return Messages().Refuse(kParameterMessage);
  if (!host_->WriteFile(path, host_->TimerText())) {
    Messages().Numbered(kTimerFileFailed, 11362);
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CTimerAuto::Output() {
  if (!Gate()) return E_FAIL;
  host_->Output(host_->TimerText());
  return S_OK;
}

HRESULT CTimerAuto::Clear(VARIANT argument) {
  if (!Gate()) return E_FAIL;
  std::string name;
  if (!NameOf(argument, name)) return BadName();
  const LONG laps = host_->LapCount();
  HRESULT hr = S_OK;
  if (name.empty()) {
    if (host_->HasRunTimer()) {
      hr = host_->ClearTimer(0, 1);
      if (FAILED(hr)) return Messages().Check(hr);
    }
    for (LONG i = 1; i <= laps; ++i) hr = host_->ClearTimer(1, i);
  } else {
    LONG kind = 0, number = 0;
    if (!TimerByName(name, host_->HasRunTimer(), laps, kind, number)) return BadName();
    if (kind == 1 && laps == 1 && number != 1) return S_OK;
    hr = host_->ClearTimer(kind, kind == 1 && laps == 1 ? 1 : number);
  }
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::put_Unit(BSTR text) {
  if (!Gate()) return E_FAIL;
  const LONG unit = Unit();
  const LONG enabled = host_->GetEnableUnit(unit);
  const bool machine = host_->TimerConfig("MachineCycleDisp", 0) == 1;
  const std::string value = zo::AnsiFromBstr(text);
  LONG clock = -1;
  bool cpuClock = false;
  if (Is(value, "cycle") && (enabled & 0x1) && !machine)
    clock = 0;
  else if (Is(value, "clock") && (enabled & 0x1) && machine)
    clock = 0;
  else if (Is(value, "1us"))
    clock = 1;
  else if (Is(value, "100ns") && (enabled & 0x4))
    clock = 2;
  else if (Is(value, "50ns") && (enabled & 0x8))
    clock = 3;
  else if (!host_->IsCpuClockFixed()) {
    clock = 1;
    cpuClock = true;
  } else {
    clock = (enabled & 0x1) ? 0 : 1;
  }
  HRESULT hr = host_->SetTimerClock(unit, clock);
  if (SUCCEEDED(hr) && cpuClock) hr = host_->SetSimulatorCpuClock(value);
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::get_Unit(BSTR* text) {
  if (!text) return E_POINTER;
  if (!Gate()) return E_FAIL;
  LONG clock = -1;
  HRESULT hr = host_->GetTimerClock(Unit(), clock);
  std::string value = "cycle";
  if (clock == 0) {
    value = host_->TimerConfig("MachineCycleDisp", 0) == 1 ? "clock" : "cycle";
  } else if (clock == 1) {
    if (host_->IsCpuClockFixed())
      value = "1us";
    else
      hr = host_->GetSimulatorCpuClock(value);
  } else if (clock == 2) {
    value = "100ns";
  } else if (clock == 3) {
    value = "50ns";
  }
  *text = zo::BstrFromAnsi(value);
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::GetValue(VARIANT argument, double* value) {
  if (!value) return E_POINTER;
  if (host_ && host_->TargetBusy()) return S_OK;
  if (!Gate()) return E_FAIL;
  std::string name;
  if (!NameOf(argument, name)) return BadName();
  const LONG laps = host_->LapCount();
  const bool runTimer = host_->HasRunTimer();
  if (name.empty()) {
    if (Individual())
      name = TimerMode() == 1 ? "Run" : "Lap";
    else if (runTimer)
      name = "Run";
    else if (laps != 0)
      name = "Lap";
  }
  HRESULT hr = S_OK;
  if (Is(name, "Run")) {
    hr = host_->GetTimerValue(0, 1, *value);
  } else if (host_->TimerConfig("ExpandLapTimer", 0) != 0) {
    if (name.size() < 3 || !zw::StartsWithNoCase(name, "Lap")) return BadName();
    LONG lap = 1;
    if (name.size() > 3 && name[3] != '_') {
      const char digit = name[3];
      if (!std::isdigit(static_cast<unsigned char>(digit)) || digit - '0' < 1 || digit - '0' > laps) return BadName();
      lap = digit - '0';
    }
    int field = 2;
    if (name.size() > 4) {
      const std::size_t underscore = name.find('_');
      if (underscore == std::string::npos) return BadName();
      field = static_cast<int>(NumberOfName(name.substr(underscore + 1), kLapFields));
      if (field < 0) return BadName();
    }
    std::string text;
    hr = host_->LapExpandValue(lap, text);
    if (hr == S_OK) {
      std::size_t from = 0;
      for (int i = 0; i < field && from != std::string::npos; ++i) {
        from = text.find('|', from);
        if (from != std::string::npos) ++from;
      }
      *value = from == std::string::npos ? 0.0 : std::strtod(text.c_str() + from, nullptr);
    }
  } else {
    LONG kind = 0, number = 0;
    if (!TimerByName(name, runTimer, laps, kind, number)) return BadName();
    if (kind == 1 && laps == 1 && number != 1) return S_OK;
    hr = host_->GetTimerValue(kind, kind == 1 && laps == 1 ? 1 : number, *value);
  }
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::put_Clock(BSTR clock) {
  if (!Gate()) return E_FAIL;
  LONG current = -1;
  host_->GetTimerClock(Unit(), current);
  if (current != 1) return E_FAIL;
  const HRESULT hr = host_->SetSimulatorCpuClock(zo::AnsiFromBstr(clock));
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::get_Clock(BSTR* clock) {
  if (!clock) return E_POINTER;
  if (!Gate()) return E_FAIL;
  LONG current = -1;
  HRESULT hr = host_->GetTimerClock(Unit(), current);
  std::string text;
  if (current == 1) hr = host_->GetSimulatorCpuClock(text);
  *clock = zo::BstrFromAnsi(text);
  return Messages().Succeeded(hr);
}

HRESULT CTimerAuto::put_Mode(BSTR mode) {
  if (!Gate()) return E_FAIL;
  if (!Individual()) return S_OK;
  const std::string text = zo::AnsiFromBstr(mode);
  if (text.empty() || Is(text, "run"))
    TimerMode() = 1;
  else if (Is(text, "lap"))
    TimerMode() = 0;
  else
    return BadName();
  return S_OK;
}

HRESULT CTimerAuto::get_Mode(BSTR* mode) {
  if (!mode) return E_POINTER;
  if (!Gate()) return E_FAIL;
  if (!Individual()) return S_OK;
  if (TimerMode() != 0 && TimerMode() != 1) return BadName();
  *mode = zo::BstrFromAnsi(TimerMode() == 0 ? "lap" : "run");
  return S_OK;
}

}  // namespace runctl::script
