// The RAM monitor of the watch windows: the top-level items the user marked
// periodical, every scalar item registered with the debugger's RAM monitor
// below them, the trigger item, the refresh cycle and the trigger mode.
// One instance per process, used on the user-interface thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "com/base.h"

namespace pilothub {
struct IManager;
struct IRamtraceCommand;
}  // namespace pilothub
namespace zaddin {
struct IApplication;
}

namespace exprview {

class VariableDecorator;

// Control codes of IRamtraceCommand::UpdateRamtrace.
inline constexpr LONG kMonitorSample = 0;
inline constexpr LONG kMonitorTriggerAfter = 2;
inline constexpr LONG kMonitorTriggerBefore = 3;
inline constexpr LONG kMonitorReady = 4;

inline constexpr LONG kNotifyWatchTriggerMode = 0x2601;
inline constexpr HRESULT kAccessConflict = static_cast<HRESULT>(0x80043400);

// The debugger objects the monitor calls; by default those the add-in
// holds while it is connected.
struct RamMonitorLinks {
  pilothub::IRamtraceCommand* ramtrace = nullptr;
  pilothub::IManager* manager = nullptr;
  zaddin::IApplication* app = nullptr;
};

class RamMonitor {
 public:
  static RamMonitor& Get();
  // The instance deleted (at unload).
  static void Free();

  bool AddPeriodical(VariableDecorator* item);
  void RemovePeriodical(VariableDecorator* item);
  void RemoveAllPeriodical();
  bool IsPeriodical(VariableDecorator* item) const;

  bool CanSetTrigger(VariableDecorator* item) const;
  bool SetTriggerItem(VariableDecorator* item);
  void ClearTrigger(VariableDecorator* item);
  bool IsTrigger(const VariableDecorator* item) const { return item && item == trigger_; }
  VariableDecorator* TriggerItem() const { return trigger_; }

  void Start();
  void Stop();
  void Tick();
  bool IsRunning() const { return running_ != 0; }

  bool GetLastAccessTick(VariableDecorator* item, DWORD& tick) const;

  void GetCycleLimits(SHORT& minimum, SHORT& maximum) const;
  void SetCycle(SHORT cycle);
  SHORT GetCycle() const;
  // The processor definition's "DefaultRefreshCycle".
  SHORT GetDefaultCycle() const;
  SHORT GetMode() const { return mode_; }
  void SetMode(SHORT mode, bool notify);
  SHORT GetModeDefault() const;

  int GetPeriodicalCount() const { return static_cast<int>(periodical_.size()); }
  bool GetBlockCount(SHORT& count) const;
  bool IsCovered(VariableDecorator* item) const;
  bool LastErrorIsAccessConflict() const { return lastResult_ == kAccessConflict; }
  HRESULT LastResult() const { return lastResult_; }
  std::string GetDmaDisableText() const;

  // Control codes around the refresh of the trigger item alone.
  void Control(LONG code) const;
  bool Ready() const;

  // Replaces the add-in's objects (tests); an empty record restores them.
  void SetLinks(const RamMonitorLinks& links) { links_ = links; }
  // Called when the sets change (the watch bar's caption).
  void SetChangeHook(std::function<void()> hook) { changed_ = std::move(hook); }

 private:
  RamMonitorLinks Links() const;
  LONG ConfigInt(const char* key, LONG fallback) const;
  bool Register(VariableDecorator* item);
  void Unregister(VariableDecorator* item);
  void Changed() const;

  SHORT cycle_ = 0;
  std::map<VariableDecorator*, SHORT> periodical_;
  std::map<VariableDecorator*, SHORT> monitored_;
  LONG running_ = 0;
  VariableDecorator* trigger_ = nullptr;
  HRESULT lastResult_ = S_OK;
  SHORT mode_ = -1;
  RamMonitorLinks links_;
  std::function<void()> changed_;
};

}  // namespace exprview
