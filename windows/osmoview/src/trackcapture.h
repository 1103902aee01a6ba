// The tracker's capture targets: how the kernel log gets out of the
// target as one list of (field offset, value) pairs in log order.  The
// memory targets read the whole log ring after a stop and walk it from the
// kernel's next-write entry; the event targets (trace and RAM monitor) are
// built on the same pair list.
#pragma once

#include <memory>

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
