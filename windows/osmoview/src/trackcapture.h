// The tracker's capture targets: how the kernel log gets out of the
// target as one list of (field offset, value) pairs in log order.  The
// memory targets read the whole log ring after a stop and walk it from the
// kernel's next-write entry; the event targets (trace and RAM monitor) are
// built on the same pair list.
#pragma once

#include <memory>
#include <string>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "oleaut/ccomvariant.h"
#include "trackdecode.h"

class CTrackTargetDbger : public CTrackPairSource {
 public:
  CTrackTargetDbger();
  ~CTrackTargetDbger() override = default;
  virtual LONG UsesTraceEvent() { return usesTraceEvent; }
  virtual int CheckReady() = 0;
  virtual int ToggleCapture() = 0;
  virtual int Collect() = 0;
  virtual int StopTrace() { return 0; }
  virtual int NeedsTraceStop() { return 0; }
  LONG capturing = 0;
  LONG usesTraceEvent = 0;
  DWORD pairCount = 0;
  std::unique_ptr<CTrackStruct> layout;

 protected:
  void ClearPairs();
  void AddPair(LONG offset, LONG value);
};

// The log ring read from target memory after a stop (on-chip debug units;
// the i4 kernel's ring log on an emulator).
class CTrackTargetBrix : public CTrackTargetDbger {
 public:
  CTrackTargetBrix() { capturing = 1; }
  int FindRecordStart(int index, CTrackDataLog* decoder) override;
  int NextPair(int& index, LONG& offset, LONG& value) override;
  int CheckReady() override;
  int ToggleCapture() override { return capturing; }
  int Collect() override;
  int StopTrace() override { return 1; }

 private:
  int stop_ = -1;
  DWORD walked_ = 0;
};
class CTrackTargetUsingUserMemory : public CTrackTargetBrix {};

// The one-entry log written while the target runs, recorded by the
// debugger's trace through the held "Tracker_Area" event (emulators).
class CTrackTargetMirra : public CTrackTargetDbger {
 public:
  CTrackTargetMirra() { usesTraceEvent = 1; }
  int CheckReady() override;
  int ToggleCapture() override;
  int Collect() override;
  int StopTrace() override;
};

namespace osmo {
// One setting of the trace module reached by its named calls
// ("get_<name>", "put_<name>"): the value found when it was switched on,
// put back when it is switched off.
struct TraceModuleSetting {
  explicit TraceModuleSetting(const char* settingName) : name(settingName) {}
  const char* name;
  CComVariant saved;
  bool held = false;  // saved and not yet put back
  // Saves the current value and puts value; false on a refusal.
  bool On(pilothub::IDebugCommon* common, const VARIANT& value);
  // Puts the saved value back (nothing when none is held).
  bool Off(pilothub::IDebugCommon* common);
};
}  // namespace osmo

// The one-entry log written while the target runs, recorded by the data
// trace of an on-chip debug unit (Quor i4 kernel): the trace module's
// settings are switched for the capture and put back after it.
class CTrackTargetBrix2 : public CTrackTargetDbger {
 public:
  CTrackTargetBrix2() { usesTraceEvent = 1; }
  ~CTrackTargetBrix2() override;
  int CheckReady() override;
  int ToggleCapture() override;
  int Collect() override;
  int StopTrace() override;
  // The address pattern set while capturing: "0x<iram start>:0x3;".
  std::string adrCPatterns;

 private:
  bool SwitchOn(pilothub::IDebugCommon* common);
  bool SwitchOff(pilothub::IDebugCommon* common, bool traceValues);
  osmo::TraceModuleSetting cpuAndDma_{"CpuAndDmaTrace"}, adrC_{"AdrCPatterns"}, pcPd_{"PcPdDistinction"},
      traceMode_{"TraceMode"};
  // The trace command's kind, sampling length and trigger position, saved
  // while traceValuesHeld_.
  bool traceValuesHeld_ = false;
  SHORT savedKind_ = 0;
  LONG savedSize_ = 0;
  SHORT savedMode_ = 0;
};

// The one-entry log recorded by the RAM monitor of an on-chip debug unit
// whose processor definition sets "OCDQuorAH" (Quor i4 kernel).
class CTrackTargetRAMMonitor : public CTrackTargetDbger {
 public:
  CTrackTargetRAMMonitor() { usesTraceEvent = 1; }
  ~CTrackTargetRAMMonitor() override;
  int CheckReady() override;
  int ToggleCapture() override;
  int Collect() override;
  int StopTrace() override;
  int NeedsTraceStop() override { return 1; }

 private:
  void StopSequence();
  zc::ComPtr<pilothub::IDebugCommon> common_;
  zc::ComPtr<pilothub::IRamtraceCommand> ramtrace_;
  zc::ComPtr<IDispatch> events_;
  zc::ComPtr<pilothub::IEventInfo> area_, kept_;
  zc::ComPtr<IDispatch> service_;
  WORD savedSize_ = 0xFFFF;
  LONG blockAddress_ = -1;
  SHORT readDataTrigger_ = 55;
  LONG cookie_ = -1;
  osmo::TraceModuleSetting cpuAndDma_{"CpuAndDmaTrace"}, pcPd_{"PcPdDistinction"};
};

namespace osmo {
// One record of the debugger's trace: the written address, the data and
// the status (bits 0 and 1 set: a write to keep; bits 4-7 the access size
// in bytes, 0 for 4).
struct TraceWrite {
  DWORD address = 0;
  DWORD data = 0;
  DWORD status = 0;
};
// The trace's writes to the log entry as pairs: the usable writes, a
// write to the address of the one before replacing it, each masked to its
// size; then those at the start of a field, by field offset (masked false:
// the data as it stands).
void TraceWritesToPairs(const std::vector<TraceWrite>& writes, const CTrackStruct& layout, bool masked,
                        std::vector<std::pair<LONG, LONG>>& pairs);
// The pairs of one RAM-monitor record of four words in target order.
void RamMonitorPairs(const DWORD words[4], bool littleEndian, std::vector<std::pair<LONG, LONG>>& pairs);
}  // namespace osmo
