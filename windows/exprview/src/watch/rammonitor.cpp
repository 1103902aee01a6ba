/*
 * Samples chosen watch items through the debugger's RAM monitor and notes when their values last
 * changed. AddPeriodical walks an item down to its scalars, switches each to monitored access and
 * takes the whole item out again if one refuses. Start stamps the registered scalars, Tick samples
 * and restamps those that changed, and Stop takes a last sample. Periodical items and the trigger
 * exclude each other, so setting one role drops the other. The maps hold bare pointers that Start
 * and Tick follow, so an item must be removed before it is deleted.
 */
#include "watch/rammonitor.h"

#include "addin.h"
#include "addin/interfaces.h"
#include "dbgfunc/commands.h"
#include "model/composite.h"
#include "model/scalar.h"
#include "oleaut/bstr.h"
#include "oleaut/variant.h"
#include "pilothub/manager.h"
#include "win/clock.h"

namespace exprview {
namespace {

RamMonitor* g_monitor = nullptr;

// Visits direct members only; callers recurse for deeper levels. Pointers and items without
// members count as success, so what a pointer refers to is not registered along with it.
template <class F>
bool EachMemberItem(VariableDecorator* item, F f) {
  CompositeVariable* composite = item->AsComposite();
  if (!composite || item->IsPointer()) return true;
  for (VariableDecorator* member = composite->FirstMemberItem(); member; member = composite->NextMemberItem())
    if (!f(member)) return false;
  return true;
}

}  // namespace

RamMonitor& RamMonitor::Get() {
  if (!g_monitor) g_monitor = new RamMonitor;
  return *g_monitor;
}

void RamMonitor::Free() {
  delete g_monitor;
  g_monitor = nullptr;
}

RamMonitorLinks RamMonitor::Links() const {
  // One link set is enough to replace the whole record: the others then stay null and are not
  // filled from the add-in.
  if (links_.ramtrace || links_.manager || links_.app) return links_;
  const AddinState& state = Addin();
  return {state.ramtrace, state.manager, state.app};
}

LONG RamMonitor::ConfigInt(const char* key, LONG fallback) const {
  pilothub::IManager* manager = Links().manager;
  if (!manager) return fallback;
  CComBSTR section("RamTrace"), name(key);
  LONG value = fallback;
  if (FAILED(manager->GetConfigInt(section, name, fallback, &value))) return fallback;
  return value;
}

void RamMonitor::Changed() const {
  if (changed_) changed_();
}

// Members go first, and the first refusal ends the walk. Scalars registered up to then stay in
// monitored_ until the caller removes the item.
bool RamMonitor::Register(VariableDecorator* item) {
  if (!EachMemberItem(item, [this](VariableDecorator* member) { return Register(member); })) return false;
  BasicVariable* scalar = item->AsScalar();
  if (!scalar) return true;
  lastResult_ = scalar->SetAccessMode(1);
  if (FAILED(lastResult_)) return false;
  monitored_[item] = 1;
  return true;
}

void RamMonitor::Unregister(VariableDecorator* item) {
  EachMemberItem(item, [this](VariableDecorator* member) {
    Unregister(member);
    return true;
  });
  // An item that was never registered is passed over, which lets this undo a Register that stopped
  // halfway.
  auto it = monitored_.find(item);
  if (it == monitored_.end()) return;
  monitored_.erase(it);
  if (BasicVariable* scalar = item->AsScalar()) scalar->SetAccessMode(0);
}

bool RamMonitor::AddPeriodical(VariableDecorator* item) {
  if (!item) return false;
  const bool registered = Register(item);
  if (registered) {
    if (item == trigger_) ClearTrigger(item);
    periodical_[item] = 1;
  } else {
    // Takes back the members registered before the refusal; lastResult_ still holds the refusing
    // scalar's code for the caller.
    RemovePeriodical(item);
  }
  Changed();
  return registered;
}

void RamMonitor::RemovePeriodical(VariableDecorator* item) {
  if (!item) return;
  if (item == trigger_) ClearTrigger(item);
  Unregister(item);
  periodical_.erase(item);
  Changed();
}

void RamMonitor::RemoveAllPeriodical() {
  while (!periodical_.empty()) RemovePeriodical(periodical_.begin()->first);
}

// True for a marked top-level item and also for a scalar registered through its parent.
bool RamMonitor::IsPeriodical(VariableDecorator* item) const {
  return periodical_.count(item) != 0 || monitored_.count(item) != 0;
}

bool RamMonitor::CanSetTrigger(VariableDecorator* item) const {
  // There is one trigger at a time: another item is refused until the present one is cleared,
  // while the present one may be set again.
  if (!item || (trigger_ && trigger_ != item)) return false;
  BasicVariable* scalar = item->AsScalar();
  return scalar && scalar->CanBeTrigger();
}

bool RamMonitor::SetTriggerItem(VariableDecorator* item) {
  if (!CanSetTrigger(item)) return false;
  if (IsPeriodical(item)) RemovePeriodical(item);
  if (!item->AsScalar()->SetTriggerTag(true)) return false;
  trigger_ = item;
  return true;
}

// With a null item the trigger is forgotten but no tag is reset.
void RamMonitor::ClearTrigger(VariableDecorator* item) {
  if (!trigger_) return;
  if (item && item->AsScalar()) item->AsScalar()->SetTriggerTag(false);
  trigger_ = nullptr;
}

void RamMonitor::Control(LONG code) const {
  if (pilothub::IRamtraceCommand* ramtrace = Links().ramtrace) ramtrace->UpdateRamtrace(code);
}

bool RamMonitor::Ready() const {
  // Only mode 1 has to ask the debugger; in other modes this is true even without a RAM trace
  // object, and Control then does nothing.
  if (mode_ != 1) return true;
  pilothub::IRamtraceCommand* ramtrace = Links().ramtrace;
  return ramtrace && SUCCEEDED(ramtrace->UpdateRamtrace(kMonitorReady));
}

void RamMonitor::Start() {
  running_ = 1;
  const DWORD now = GetTickCount();
  // Gives each scalar a starting tick, since GetLastAccessTick takes 0 to mean that there is none.
  for (auto& [item, flag] : monitored_)
    if (BasicVariable* scalar = item->AsScalar()) scalar->SetAccessTick(now);
}

void RamMonitor::Tick() {
  if (periodical_.empty() || !Ready()) return;
  // In mode 1 the sample must lie between the before and after codes; the closing code is sent
  // once all items are updated.
  if (mode_ == 1) Control(kMonitorTriggerBefore);
  Control(kMonitorSample);
  for (auto& [item, flag] : monitored_) {
    item->StorePreviousValue();
    BasicVariable* scalar = item->AsScalar();
    if (scalar && (scalar->GetChangeState() & 0x03)) scalar->SetAccessTick(GetTickCount());
  }
  if (mode_ == 1) Control(kMonitorTriggerAfter);
}

void RamMonitor::Stop() {
  if (Ready()) {
    // The last sample ends on the before code with no after code, the same state SetMode leaves
    // when a running monitor quits mode 1.
    if (mode_ == 1) Control(kMonitorTriggerBefore);
    Control(kMonitorSample);
  }
  running_ = 0;
}

bool RamMonitor::GetLastAccessTick(VariableDecorator* item, DWORD& tick) const {
  tick = 0;
  if (!monitored_.count(item) || !item->AsScalar()) return false;
  tick = item->AsScalar()->GetAccessTick();
  return tick != 0;
}

// The limits share the unit of the stored cycle, 10 ms, so the fallbacks 10 and 3000 mean 100 ms
// and 30 s.
void RamMonitor::GetCycleLimits(SHORT& minimum, SHORT& maximum) const {
  minimum = static_cast<SHORT>(ConfigInt("MinRefreshCycle", 10));
  maximum = static_cast<SHORT>(ConfigInt("MaxRefreshCycle", 3000));
}

void RamMonitor::SetCycle(SHORT cycle) {
  SHORT minimum = 0, maximum = 0;
  GetCycleLimits(minimum, maximum);
  // With the fallback limits, 5 becomes 10 and 5000 becomes 3000.
  if (cycle < minimum) cycle = minimum;
  if (cycle > maximum) cycle = maximum;
  cycle_ = cycle;
}

SHORT RamMonitor::GetCycle() const {
  // Mode 1 runs at the shortest cycle but leaves cycle_ alone, so the user's choice returns with
  // the next mode change.
  if (mode_ == 1) {
    SHORT minimum = 0, maximum = 0;
    GetCycleLimits(minimum, maximum);
    return minimum;
  }
  return cycle_;
}

SHORT RamMonitor::GetDefaultCycle() const { return static_cast<SHORT>(ConfigInt("DefaultRefreshCycle", 50)); }

SHORT RamMonitor::GetModeDefault() const { return static_cast<SHORT>(ConfigInt("TriggerMode", -1)); }

void RamMonitor::SetMode(SHORT mode, bool notify) {
  if (mode == mode_) return;
  // Must run before mode_ is overwritten, as it depends on the mode being left; the after code
  // below depends on the mode being entered.
  if (running_ && mode_ == 1) Control(kMonitorTriggerBefore);
  mode_ = mode;
  if (running_ && mode_ == 1) Control(kMonitorTriggerAfter);
  zaddin::IApplication* app = Links().app;
  if (!notify || !app) return;
  VARIANT value, empty;
  VariantInit(&value);
  VariantInit(&empty);
  value.vt = VT_I2;
  value.iVal = mode;
  LONG answer = 0;
  app->CallNotify(kNotifyWatchTriggerMode, value, empty, 0, &answer);
}

bool RamMonitor::GetBlockCount(SHORT& count) const {
  // The count stays -1 when there is no RAM trace object or the call fails.
  count = -1;
  pilothub::IRamtraceCommand* ramtrace = Links().ramtrace;
  LONG size = 0;
  if (!ramtrace || FAILED(ramtrace->GetFreeRamtraceSize(&size))) return false;
  count = static_cast<SHORT>(size);
  return true;
}

bool RamMonitor::IsCovered(VariableDecorator* item) const { return item && item->IsMonitored(); }

std::string RamMonitor::GetDmaDisableText() const {
  pilothub::IManager* manager = Links().manager;
  if (!manager) return {};
  pilothub::ITargetCommand* target = nullptr;
  if (FAILED(manager->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(&target))) || !target)
    return {};
  CComBSTR key("dmadisable");
  BSTR value = nullptr;
  std::string text;
  if (SUCCEEDED(target->GetTargetProgramDefineValue(key, &value)) && value) text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  // QueryInterface handed over a reference, so it is released here, after the last call through
  // target.
  target->Release();
  return text;
}

}  // namespace exprview
