// ToolBridge's own record of the debugger's state, which the packet checks
// and the menu command read.
#pragma once

#include <cstdint>

namespace toolbridge {

class DebuggerStatus {
 public:
  virtual ~DebuggerStatus() = default;
  void setConnected() { exec_ = 1, flash_ = 1, load_ = 1, power_ = 1, halt_ = 0, cpuStop_ = 0; }
  void clear() { exec_ = flash_ = load_ = power_ = halt_ = cpuStop_ = 0; }
  bool isDebugMode() const { return exec_ != 0; }
  void setStop() { exec_ = 1; }
  void setGo() { exec_ = 2; }
  bool isRunning() const { return exec_ == 2; }
  bool isStopped() const { return exec_ == 1; }
  void setFlashIdle() { flash_ = 1; }
  void setFlashBusy() { flash_ = 2; }
  bool isFlashBusy() const { return flash_ == 2; }
  void setLoadEnd() { load_ = 1; }
  void setLoadStart() { load_ = 2; }
  bool isLoading() const { return load_ == 2; }
  void setPowerOn() { power_ = 1; }
  void setPowerOff() { power_ = 0; }
  bool isPowerOn() const { return power_ == 1; }
  void setHaltOn() { halt_ = 1; }
  void setHaltOff() { halt_ = 0; }
  bool isHalt() const { return halt_ == 1; }
  void setCpuStopOn() { cpuStop_ = 1; }
  void setCpuStopOff() { cpuStop_ = 0; }
  bool isCpuStop() const { return cpuStop_ == 1; }
  // A target-state code: 1/2 halt on/off, 3/4 CPU stop on/off, 6 power
  // off, 7 and 8 power on; others change nothing.
  void applyTargetState(std::int32_t code);

 private:
  std::uint32_t exec_ = 0, flash_ = 0, load_ = 0, power_ = 0, halt_ = 0, cpuStop_ = 0;
};

inline void DebuggerStatus::applyTargetState(std::int32_t code) {
  switch (code) {
    case 1:
      setHaltOn();
      break;
    case 2:
      setHaltOff();
      break;
    case 3:
      setCpuStopOn();
      break;
    case 4:
      setCpuStopOff();
      break;
    case 6:
      setPowerOff();
      break;
    case 7:
    case 8:
      setPowerOn();
      break;
    default:
      break;
  }
}

}  // namespace toolbridge
