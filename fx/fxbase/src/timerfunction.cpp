/*
 * Reads, clears and re-clocks the target's main and lap timers through the tether's timer
 * interface, and turns their raw 64-bit counts into cycles or microseconds. Initialize takes the
 * settings first; LoadProfile and SetTimerClock then choose the clock codes, by which the value,
 * text and lap statistics methods pick a divisor. With a target connected, both push the new mode
 * to the timers before they store the code, so a refused change leaves mainCode_ and lapCode_ as
 * they were. Without a target the reading methods answer S_OK with a zero or null result.
 */
#include "fxcommon/partners.h"
#include "pilothub/results.h"
#include "timerfunction.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dbgfunc/extended.h"
#include "fxmodule.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherTimer.h"
#include "valuehelpers.h"

namespace fxbase {

namespace {

constexpr char kTimerSection[] = "Timer";
constexpr HRESULT kTimerFailed = pilothub::kNotCarriedOut;
// A failure code by its high bit, yet LapStatistics returns it together with a complete text, so
// callers must go by the read flag and not by FAILED.
constexpr HRESULT kLapStatusSet = static_cast<HRESULT>(0x80042E00);
constexpr int kCpuClockOption = 261;

// The ids are repeated as literals in ExecuteExtendedFunction, and the row count in the table
// below; all have to change together.
constexpr dbgfunc::ExtendedFunctionEntry kTimerExtendedRows[] = {
    {"ClearTimerBeforeRun", 2001},
    {"GetLapExpandValueStringRun", 2002},
    {"GetLapExpandValueRun", 2003},
};
constexpr dbgfunc::ExtendedFunctionTable kTimerExtendedTable = {3, kTimerExtendedRows};

// Null when the target offers no timer interface, so the result is checked before use; LapCount
// takes the null itself.
CTetherTimer* Timer() { return GetTargetInterface<CTetherTimer>(kTetherTimer); }

// Maps the caller's clock kinds 0 to 3 to the internal codes 5, 6, 7 and 10; GetTimerClock is the
// inverse. Any other kind passes through as its own code.
SHORT CodeOfClockKind(LONG kind) {
  switch (kind) {
    case 0:
      return 5;
    case 1:
      return 6;
    case 2:
      return 7;
    case 3:
      return 10;
    default:
      return static_cast<SHORT>(kind);
  }
}

// A profile can hold any number, so whatever is not 5, 7 or 10 falls back to 6.
SHORT StoredCode(LONG value) { return value == 5 || value == 7 || value == 10 ? static_cast<SHORT>(value) : 6; }

// The target gives the high word first: {1, 2} becomes 0x100000002. The widening comes before the
// shift, as shifting a 32-bit value by 32 is undefined.
long long CountOf(const ULONG words[2]) {
  return static_cast<long long>((static_cast<unsigned long long>(words[0]) << 32) | words[1]);
}

// The format must take a long double first and may then take the unit; a format without %s just
// ignores the extra argument. Text past 127 characters is cut.
std::string Formatted(const char* format, long double value, const char* unit = "") {
  char text[128];
  std::snprintf(text, sizeof text, format, value, unit);
  return text;
}

bool IndividualClocks() { return ConfigInt(kTimerSection, "IndividuateClock", 0) != 0; }

}  // namespace

HRESULT CTimerFunctionCommon::Initialize() {
  enabled_ = ConfigInt(kTimerSection, "Sensitive", 1) != 0;
  if (!enabled_) return S_FALSE;
  const LONG units = ConfigInt(kTimerSection, "EnableUnit", 3);
  // Bit 0 of EnableUnit permits code 5. With individual clocks the bit alone decides for the main
  // timer and laps start at 6; with a shared clock, code 5 also needs ReferenceClock to be 0, so
  // the defaults (1 and 3) give 6 for both.
  if (IndividualClocks()) {
    mainCode_ = (units & 1) ? 5 : 6;
    lapCode_ = 6;
  } else {
    mainCode_ = lapCode_ = (ConfigInt(kTimerSection, "ReferenceClock", 1) == 0 && (units & 1)) ? 5 : 6;
  }
  hasCpuClockText_ = false;
  cpuClockText_.clear();
  precision_ = ConfigInt(kTimerSection, "InputClockPrecision", 0);
  cpuClockFromPod_ = ConfigInt(kTimerSection, "GetCpuClock", 0) != 0;
  clocksPerCycle_ = ConfigInt(kTimerSection, "ClockPerCycle", 1);
  return S_OK;
}

HRESULT CTimerFunctionCommon::Terminate() {
  enabled_ = true;
  return S_OK;
}

HRESULT CTimerFunctionCommon::SaveProfile() {
  WriteProfileInt("TimerProperty", "clock", mainCode_);
  // The lap code is stored only under individual clocks; otherwise LoadProfile gives the laps the
  // main code.
  if (IndividualClocks()) WriteProfileInt("TimerProperty", "LapClock", lapCode_);
  WriteProfileString("SimulatorCpuClock", "TimerClock", hasCpuClockText_ ? cpuClockText_ : std::string());
  return S_OK;
}

HRESULT CTimerFunctionCommon::LoadProfile() {
  if (!enabled_) return S_FALSE;
  const SHORT main = StoredCode(ProfileInt("TimerProperty", "clock", mainCode_));
  const SHORT lap = IndividualClocks() ? StoredCode(ProfileInt("TimerProperty", "LapClock", lapCode_)) : main;
  if (CTetherTimer* timer = Timer()) {
    // The target is switched first and the members follow after the last timer has accepted, so an
    // early return here keeps the old codes.
    if (RunTimerCount() != 0) {
      const int r = timer->ClearTimer(0, 1, ModeOf(main));
      if (r < 0) return TargetFailure(r, pilothub::kSettingsNotApplied);
    }
    for (LONG i = 1, laps = LapCount(timer); i <= laps; ++i) {
      const int r = timer->ClearTimer(1, i, ModeOf(lap));
      if (r < 0) return TargetFailure(r, pilothub::kSettingsNotApplied);
    }
  }
  mainCode_ = main;
  lapCode_ = lap;
  ApplyCpuClockText(ProfileString("SimulatorCpuClock", "TimerClock", ""));
  // With ReferenceClock 0, code 6 can only divide by the entered clock text; without one every
  // value would read 0, so both timers go to cycles. The target needs no second switch, because
  // ModeOf answers mode 0 for every code in this setting.
  if (ConfigInt(kTimerSection, "ReferenceClock", 1) == 0 && (!hasCpuClockText_ || cpuClockText_.empty()))
    mainCode_ = lapCode_ = 5;
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetExtendedFunctionID(BSTR name, LONG* id) {
  // The lookup's result is not passed on: the answer is S_OK for any name, and id stays 0 unless
  // the lookup sets it.
  LONG found = 0;
  dbgfunc::LookupExtendedFunction(kTimerExtendedTable, name, &found);
  if (id) *id = found;
  return S_OK;
}

HRESULT CTimerFunctionCommon::ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
  if (id == 2001) {
    ClearLapTimers();
    return S_OK;
  }
  if (id != 2002 && id != 2003) return S_OK;
  CComVariant index;
  // An argument that cannot be converted to a number is taken as lap 0.
  const LONG lap = SUCCEEDED(VariantChangeType(&index, &in, 0, VT_I4)) ? index.lVal : 0;
  std::string text;
  bool read = false;
  const HRESULT hr = LapStatistics(lap, id == 2002, &text, &read);
  if (out) {
    // The old content is released before the overwrite, so out must come in as an initialized
    // VARIANT. If nothing was read it leaves as a VT_BSTR with a null string.
    VariantClear(out);
    out->vt = VT_BSTR;
    out->bstrVal = read ? zo::BstrFromAnsi(text) : nullptr;
  }
  return hr;
}

HRESULT CTimerFunctionCommon::OnDebugEvent(LONG eventId, VARIANT, VARIANT) {
  if (eventId == 0x2013 || eventId == 0x2801) {
    ClearAll();
  } else if (eventId == 0x2712) {
    if (CTetherTimer* timer = Timer())
      for (LONG i = 1, laps = LapCount(timer); i <= laps; ++i) timer->SetTimer(1, i);
  }
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetSimulatorCpuClock(BSTR* text) {
  if (text) *text = hasCpuClockText_ ? zo::BstrFromAnsi(cpuClockText_) : nullptr;
  return S_OK;
}

HRESULT CTimerFunctionCommon::SetSimulatorCpuClock(BSTR text) {
  return ApplyCpuClockText(zo::AnsiFromBstr(text)) ? S_OK : kTimerFailed;
}

HRESULT CTimerFunctionCommon::IsTimerEnabled(LONG* flag) { return fxc::Give(flag, enabled_ ? 1 : 0); }

HRESULT CTimerFunctionCommon::GetTimerValue(LONG kind, LONG index, DOUBLE* value) {
  // Zeroed up front, so a failed read or a missing target leaves 0 and not the caller's old value.
  if (value) *value = 0;
  long long count = 0;
  bool read = false;
  const HRESULT hr = ReadCount(kind, index, &count, &read);
  if (FAILED(hr) || !read) return hr;
  const SHORT code = kind == 0 ? mainCode_ : lapCode_;
  long double v = static_cast<long double>(count);
  switch (code) {
    case 5:
      // Both operands are integers, so a part cycle is dropped: count 11 with 4 clocks per cycle
      // gives 2.
      v = clocksPerCycle_ != 1 && clocksPerCycle_ != 0 ? static_cast<long double>(count / clocksPerCycle_) : v;
      break;
    case 6: {
      bool valid = false;
      const double clock = CpuClockValue(&valid);
      // A count of 1000 with a clock value of 50 gives 20 microseconds; without a valid clock the
      // answer is 0, which also avoids dividing by zero.
      v = valid ? v / clock : 0;
      break;
    }
    case 7:
      v /= 10;
      break;
    case 10:
      // Under individual clocks 40 counts make a microsecond, else 20. The next step rounds to
      // tenths: 35 / 40 = 0.875, then floor(9.25) / 10 = 0.9.
      v /= IndividualClocks() ? 40 : 20;
      v = std::floor(v * 10 + 0.5L) / 10;
      break;
    default:
      break;
  }
  if (value) *value = static_cast<DOUBLE>(v);
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetTimerValueText(LONG kind, LONG index, BSTR* text) {
  if (text) *text = nullptr;
  long double count = 0;
  long long raw = 0;
  bool read = false;
  // Uses the same divisors as GetTimerValue but leaves the rounding to the format, so count 1234
  // under code 7 shows as "123.4us".
  const HRESULT hr = ReadCount(kind, index, &raw, &read);
  if (FAILED(hr) || !read) return hr;
  count = static_cast<long double>(raw);
  const SHORT code = kind == 0 ? mainCode_ : lapCode_;
  std::string shown;
  switch (code) {
    case 5:
      shown = Formatted(
          "%.0Lf%s",
          clocksPerCycle_ != 1 && clocksPerCycle_ != 0 ? static_cast<long double>(raw / clocksPerCycle_) : count,
          "cycle");
      break;
    case 6: {
      bool valid = false;
      const double clock = CpuClockValue(&valid);
      shown = Formatted("%.0Lf%s", valid ? count / clock : 0, "us");
      break;
    }
    case 7:
      shown = Formatted("%.1Lf%s", count / 10, "us");
      break;
    case 10:
      shown = Formatted("%.1Lf%s", count / (IndividualClocks() ? 40 : 20), "us");
      break;
    default:
      shown = Formatted("%.0Lf%s", count, "cycle");
      break;
  }
  if (text) *text = zo::BstrFromAnsi(shown);
  return S_OK;
}

HRESULT CTimerFunctionCommon::SetTimerClock(LONG which, LONG clockKind) {
  const SHORT code = CodeOfClockKind(clockKind);
  if (CTetherTimer* timer = Timer()) {
    const bool individual = IndividualClocks();
    // Here a nonzero which means the main timer and 0 the laps, the reverse of kind in
    // GetTimerValue. With a shared clock both parts change whatever which says.
    const bool mainPart = !individual || which != 0;
    const bool lapPart = !individual || which == 0;
    if (mainPart && RunTimerCount() != 0) {
      const int r = timer->ClearTimer(0, 1, ModeOf(code));
      if (r < 0) return TargetFailure(r, kTimerFailed);
      timer->SetTimer(0, 1);
    }
    if (lapPart) {
      for (LONG i = 1, laps = LapCount(timer); i <= laps; ++i) {
        const int r = timer->ClearTimer(1, i, ModeOf(code));
        if (r < 0) return TargetFailure(r, kTimerFailed);
        timer->SetTimer(1, i);
      }
    }
    // Reached only when every timer accepted the mode. With no target nothing is stored and the
    // profile is not marked modified, but the notice below still goes out.
    if (mainPart) mainCode_ = code;
    if (lapPart) lapCode_ = code;
    SetProfileModified(1);
  }
  ChangeNotice();
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetTimerClock(LONG which, SHORT* clockKind) {
  const SHORT code = IndividualClocks() && which == 0 ? lapCode_ : mainCode_;
  SHORT kind = -1;
  switch (code) {
    case 5:
      kind = 0;
      break;
    case 6:
      kind = 1;
      break;
    case 7:
      kind = 2;
      break;
    case 10:
      kind = 3;
      break;
    default:
      // A code without a clock kind answers S_OK and leaves the caller's variable untouched.
      return S_OK;
  }
  if (clockKind) *clockKind = kind;
  return S_OK;
}

HRESULT CTimerFunctionCommon::ClearTimer(LONG kind, LONG index) {
  if (kind == -1) return ClearAll();
  if (CTetherTimer* timer = Timer()) {
    // The target's SetTimer takes no mode; its ClearTimer, which does, is used only where the
    // clock is chosen.
    const int r = timer->SetTimer(kind, index);
    if (r < 0) return TargetFailure(r, kTimerFailed);
  }
  ChangeNotice();
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetTimerCount(LONG kind, SHORT* count) {
  LONG n = 0;
  if (kind == 0) n = RunTimerCount();
  if (kind == 1) n = LapCount(Timer());
  if (count) *count = static_cast<SHORT>(n);
  return S_OK;
}

HRESULT CTimerFunctionCommon::GetLapExpandValueText(LONG lapIndex, LONG, BSTR* text) {
  if (text) *text = nullptr;
  std::string shown;
  bool read = false;
  const HRESULT hr = LapStatistics(lapIndex, true, &shown, &read);
  // Tests read and not hr, because a set lap status returns a failure code along with a valid
  // text.
  if (text && read) *text = zo::BstrFromAnsi(shown);
  return hr;
}

HRESULT CTimerFunctionCommon::HasReferenceClock(SHORT* flag) {
  return fxc::Give(flag, ConfigInt(kTimerSection, "ReferenceClock", 1) != 0 ? VARIANT_TRUE : 0);
}

HRESULT CTimerFunctionCommon::GetEnableUnit(LONG which, SHORT* mask) {
  return fxc::Give(mask, static_cast<SHORT>(ConfigInt(kTimerSection, which != 0 ? "EnableUnit" : "EnableLapUnit", 3)));
}

bool CTimerFunctionCommon::ApplyCpuClockText(const std::string& text) {
  const double value = std::atof(text.c_str());
  // Written as a negated range so that NaN, which fails every comparison, is refused too. A
  // refused text leaves the previous one in force.
  if (!(value >= 1 && value <= 65535)) return false;
  std::string kept = text;
  const std::size_t dot = kept.find('.');
  if (dot != std::string::npos) {
    // Surplus decimals are cut, not rounded: "33.333" becomes "33.33" at precision 2 and "33" at
    // precision 0, where the dot goes as well.
    if (precision_ <= 0)
      kept.erase(dot);
    else if (kept.size() > dot + 1 + static_cast<std::size_t>(precision_))
      kept.erase(dot + 1 + static_cast<std::size_t>(precision_));
  }
  cpuClockText_ = kept;
  hasCpuClockText_ = true;
  return true;
}

// With ReferenceClock 0 the clock is the entered text; otherwise it is 1.0, so counts pass
// unchanged, unless the target's option supplies a value. A failed or empty option read keeps 1.0,
// while a reported 0 makes the clock invalid.
double CTimerFunctionCommon::CpuClockValue(bool* valid) const {
  double value = 0;
  if (ConfigInt(kTimerSection, "ReferenceClock", 1) == 0) {
    value = hasCpuClockText_ ? std::atof(cpuClockText_.c_str()) : 0;
  } else {
    value = 1.0;
    if (cpuClockFromPod_) {
      if (auto* option = GetTargetInterface<CTetherOption>(kTetherOption)) {
        CDWordArray values;
        if (option->GetOption(kCpuClockOption, values) >= 0 && values.GetSize() > 0)
          value = static_cast<double>(static_cast<ULONG>(values[0]));
      }
    }
  }
  *valid = value > 0;
  return value;
}

LONG CTimerFunctionCommon::ModeOf(SHORT code) const {
  if (ConfigInt(kTimerSection, "ReferenceClock", 1) == 0) return 0;
  switch (code) {
    case 5:
      return 0;
    case 6:
      return 1;
    case 7:
      return 2;
    case 10:
      return 3;
    default:
      return code;
  }
}

LONG CTimerFunctionCommon::LapCount(CTetherTimer* timer) const {
  // Without a target an enabled object still reports one lap timer. Lap indexes run from 1 to this
  // count.
  return timer ? timer->GetTimerProperty(1) : (enabled_ ? 1 : 0);
}

LONG CTimerFunctionCommon::RunTimerCount() const { return ConfigInt(kTimerSection, "RunTimerCount", enabled_ ? 1 : 0); }

HRESULT CTimerFunctionCommon::ReadCount(LONG kind, LONG index, long long* count, bool* read) {
  *count = 0;
  *read = false;
  CTetherTimer* timer = Timer();
  // S_OK with read still false tells a missing target from a genuine count of 0.
  if (!timer) return S_OK;
  ULONG words[2] = {0, 0};
  const int r = timer->ReadTimer(kind, index, words);
  if (r < 0) return TargetFailure(r, kTimerFailed);
  *count = CountOf(words);
  *read = true;
  return S_OK;
}

HRESULT CTimerFunctionCommon::LapStatistics(LONG lapIndex, bool units, std::string* text, bool* read) {
  *read = false;
  CTetherTimer* timer = Timer();
  if (!timer) return S_OK;
  ULONG status = 0;
  ULONG pairs[5][2] = {};
  const int r = timer->ReadTimerEx(1, lapIndex, &status, pairs[0], pairs[1], pairs[2], pairs[3], pairs[4]);
  if (r < 0) return TargetFailure(r, kTimerFailed);
  long double c[5];
  for (int i = 0; i < 5; ++i) c[i] = static_cast<long double>(CountOf(pairs[i]));
  // The first count is the divisor of the second: 4 and 100 give a mean of 25. No runs give 0
  // instead of a division by zero.
  const long double mean = c[0] > 0 ? c[1] / c[0] : 0;
  bool valid = false;
  const double clock = CpuClockValue(&valid);
  auto convert = [&](long double v) -> long double {
    switch (lapCode_) {
      case 5:
        // The division is in long double here, so 11 / 4 stays 2.75 and is printed as 3.
        return clocksPerCycle_ != 1 && clocksPerCycle_ != 0 ? v / clocksPerCycle_ : v;
      case 6:
        return valid && v > 0 ? v / clock : 0;
      case 7:
        return v / 10;
      case 10:
        return v / (IndividualClocks() ? 40 : 20);
      default:
        return v;
    }
  };
  const bool tenths = lapCode_ == 7 || lapCode_ == 10;
  const char* unit = !units ? "" : (lapCode_ == 6 || lapCode_ == 7 || lapCode_ == 10) ? "us" : "cycle";
  // Builds status, count, four converted values and the mean, split by bars. Under code 6 with
  // clock 1, status 0 and counts 4, 100, 40, 10, 20 give "0|4|100us|40us|10us|20us|25us". The
  // count itself is never converted.
  std::string shown = std::to_string(static_cast<long>(static_cast<LONG>(status)));
  shown += Formatted("|%.0Lf", c[0]);
  for (long double v : {c[1], c[2], c[3], c[4], mean})
    shown += Formatted(tenths ? "|%.01Lf%s" : "|%.0Lf%s", convert(v), unit);
  *text = shown;
  *read = true;
  return status != 0 ? kLapStatusSet : S_OK;
}

HRESULT CTimerFunctionCommon::ClearAll() {
  // A disabled object neither touches the target nor sends a notice. Otherwise the first refusal
  // ends the run, also without a notice.
  if (!enabled_) return S_OK;
  if (CTetherTimer* timer = Timer()) {
    if (RunTimerCount() != 0) {
      const int r = timer->SetTimer(0, 1);
      if (r < 0) return TargetFailure(r, kTimerFailed);
    }
    for (LONG i = 1, laps = LapCount(timer); i <= laps; ++i) {
      const int r = timer->SetTimer(1, i);
      if (r < 0) return TargetFailure(r, kTimerFailed);
    }
    const int r = timer->SetTimer(2, 1);
    if (r < 0) return TargetFailure(r, kTimerFailed);
  }
  ChangeNotice();
  return S_OK;
}

void CTimerFunctionCommon::ChangeNotice() {
  // While a load is pending the notice is dropped, not kept for later.
  if (LoadPending()) return;
  Notify(kNotifyTimerChanged, CComVariant(), CComVariant());
}

}  // namespace fxbase
