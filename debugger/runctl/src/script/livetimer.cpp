/*
 * Answers the timer script object by fetching the timer command object anew for each call and
 * releasing it when the call ends. When that object is missing, the methods that return an HRESULT
 * answer E_NOINTERFACE, and the others fall back to a preset value such as 0. The timer text takes
 * a longer path: a local adapter reads the value texts from the command object and calls back into
 * the host for captions, counts and lap details. Messages, notifications and log file names go to
 * the script host.
 */
#include "script/livetimer.h"

#include "conn/liveobjects.h"
#include "conn/objectcasts.h"
#include "dbgfunc/commands.h"
#include "hostpartners.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "runctl/service.h"
#include "runctl/shell.h"
#include "script/livehost.h"
#include "timertext.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"

namespace runctl::script {
namespace {

// The timer command object of one call, released at its end.
class TimerRef {
 public:
  // Takes over the reference that Timer() already counted, so no AddRef belongs here. Passing a
  // borrowed pointer would release it once too often.
  explicit TimerRef(IDispatch* d) { object_.Attach(d); }
  // Test the TimerRef with its bool operator before using this. The pointer is borrowed and ends
  // with the TimerRef.
  pilothub::ITimerCommand* operator->() const { return AsTimer(object_.Get()); }
  explicit operator bool() const { return static_cast<bool>(object_); }
  IDispatch* Get() const { return object_.Get(); }

 private:
  zc::ComPtr<IDispatch> object_;
};

}  // namespace

IDispatch* LiveTimerHost::Timer() { return script_.Object("PilotHubLib.TimerCommand", pilothub::IID_ITimerCommand); }

bool LiveTimerHost::TargetBusy() { return shell_.State().targetBusy; }
bool LiveTimerHost::DebugMode() { return service_.DebugMode(); }
LONG LiveTimerHost::TargetInfoWord0() { return partners_.TargetInfoWord0(); }
LONG LiveTimerHost::TimerConfig(const std::string& key, LONG fallback) {
  return partners_.ConfigInt("Timer", key, fallback);
}

// The result of the count call is not looked at: count starts at 0, so a missing timer object
// reads as no run timer. Kind 0 is the main timer and kind 1 the laps, here as in ValueText.
bool LiveTimerHost::HasRunTimer() {
  TimerRef timer(Timer());
  SHORT count = 0;
  if (timer) timer->GetTimerCount(0, &count);
  return count != 0;
}

// Asks the target for DSULevel first, and a level that converts to 0 means no laps, whatever the
// timer says. A level of "0" as text thus answers 0, while "2" goes on to the timer's lap count.
// Without a target hr stays E_NOINTERFACE, and the timer is asked as well.
LONG LiveTimerHost::LapCount() {
  VARIANT level;
  VariantInit(&level);
  HRESULT hr = E_NOINTERFACE;
  if (IDispatch* target = partners_.Target()) {
    CComBSTR name("DSULevel");
    hr = static_cast<pilothub::ITargetCommand*>(target)->GetTargetParameter(name.m_str, &level);
  }
  VARIANT number;
  VariantInit(&number);
  // The conversion runs only after a successful read. level may hold a string and is cleared on
  // both outcomes; number is a plain VT_I4 and needs no clearing.
  const bool dsu = SUCCEEDED(hr) && SUCCEEDED(VariantChangeType(&number, &level, 0, VT_I4)) && number.lVal == 0;
  VariantClear(&level);
  if (dsu) return 0;
  TimerRef timer(Timer());
  SHORT count = 0;
  if (timer) timer->GetTimerCount(1, &count);
  return count;
}

HRESULT LiveTimerHost::ClearTimer(LONG kind, LONG number) {
  TimerRef timer(Timer());
  return timer ? timer->ClearTimer(kind, number) : E_NOINTERFACE;
}

HRESULT LiveTimerHost::GetTimerValue(LONG kind, LONG number, double& value) {
  TimerRef timer(Timer());
  return timer ? timer->GetTimerValue(kind, number, &value) : E_NOINTERFACE;
}

HRESULT LiveTimerHost::GetTimerClock(LONG unit, LONG& clock) {
  TimerRef timer(Timer());
  // clock is written even when the call fails, and is -1 when there is no timer object.
  SHORT value = -1;
  const HRESULT hr = timer ? timer->GetTimerClock(unit, &value) : E_NOINTERFACE;
  clock = value;
  return hr;
}

HRESULT LiveTimerHost::SetTimerClock(LONG unit, LONG clock) {
  TimerRef timer(Timer());
  return timer ? timer->SetTimerClock(unit, clock) : E_NOINTERFACE;
}

LONG LiveTimerHost::GetEnableUnit(LONG unit) {
  TimerRef timer(Timer());
  SHORT mask = 0;
  if (timer) timer->GetEnableUnit(unit, &mask);
  return mask;
}

bool LiveTimerHost::IsCpuClockFixed() {
  TimerRef timer(Timer());
  // Preset to 1, so a missing timer object reports the clock as fixed.
  SHORT fixed = 1;
  if (timer) timer->HasReferenceClock(&fixed);
  return fixed != 0;
}

HRESULT LiveTimerHost::GetSimulatorCpuClock(std::string& text) {
  TimerRef timer(Timer());
  // Starts as null because TakeText runs even when no call has filled it.
  BSTR value = nullptr;
  const HRESULT hr = timer ? timer->GetSimulatorCpuClock(&value) : E_NOINTERFACE;
  text = zo::TakeText(value);
  return hr;
}

HRESULT LiveTimerHost::SetSimulatorCpuClock(const std::string& text) {
  TimerRef timer(Timer());
  CComBSTR value(text);
  return timer ? timer->SetSimulatorCpuClock(value.m_str) : E_NOINTERFACE;
}

HRESULT LiveTimerHost::LapExpandValue(LONG lap, std::string& text) {
  return NamedLapText("GetLapExpandValueRun", lap, text);
}

// text changes only on exactly S_OK with a string result; in other cases the caller's text stays
// as it was, even if S_OK came with another type. The result is cleared after its string has been
// copied.
HRESULT LiveTimerHost::NamedLapText(const char* function, LONG lap, std::string& text) {
  TimerRef timer(Timer());
  if (!timer) return E_NOINTERFACE;
  VARIANT argument, result;
  VariantInit(&argument);
  VariantInit(&result);
  argument.vt = VT_I4;
  argument.lVal = lap;
  const HRESULT hr = conn::CallNamedFunction(timer.Get(), function, argument, &result);
  if (hr == S_OK && result.vt == VT_BSTR) text = zo::AnsiFromBstr(result.bstrVal);
  VariantClear(&result);
  return hr;
}

void LiveTimerHost::CallNotify(LONG id) {
  VARIANT empty;
  VariantInit(&empty);
  script_.CallNotify(id, empty, empty);
}

namespace {

// The timer values as the debugger tree copies them.
class LiveTimerValues : public TimerValues {
 public:
  LiveTimerValues(LiveTimerHost& host, pilothub::ITimerCommand* timer) : host_(host), timer_(timer) {}
  std::string Caption(unsigned id) override { return host_.Text(id); }
  bool HasMainTimer() override { return host_.HasRunTimer(); }
  std::string MainTimerValue() override { return ValueText(0, 1); }
  int LapTimerCount() override { return host_.LapCount(); }
  bool LapDetails() override { return host_.TimerConfig("ExpandLapTimer", 0) != 0; }
  std::string LapTimerValue(int lap) override { return ValueText(1, lap); }
  // Any answer but S_OK is split as an empty text, so a partly filled answer is never shown.
  std::array<std::string, 6> LapDetailValues(int lap) override {
    std::string answer;
    if (host_.NamedLapText("GetLapExpandValueStringRun", lap, answer) != S_OK) answer.clear();
    return SplitLapDetailValues(answer);
  }

 private:
  std::string ValueText(LONG kind, LONG index) {
    BSTR text = nullptr;
    timer_->GetTimerValueText(kind, index, &text);
    return zo::TakeText(text);
  }

  LiveTimerHost& host_;
  // Borrowed from the TimerRef in TimerText, which is declared before this adapter and therefore
  // destroyed after it.
  pilothub::ITimerCommand* timer_;
};

}  // namespace

std::string LiveTimerHost::TimerText() {
  TimerRef timer(Timer());
  if (!timer) return {};
  LiveTimerValues values(*this, AsTimer(timer.Get()));
  return TimerFolderCopyText(values);
}

HRESULT LiveTimerHost::OpenLogFile(const std::string& file, std::string& path) {
  return script_.OpenLogFile(file, path);
}

// Line ends are converted before the write, so callers can build their text with plain "\n".
bool LiveTimerHost::WriteFile(const std::string& path, const std::string& text) {
  return zw::WriteFileAtomic(zw::ToNative(path), zw::ToCrLf(text));
}

void LiveTimerHost::Output(const std::string& text) { script_.Output(text); }

}  // namespace runctl::script
