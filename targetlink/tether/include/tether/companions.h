// The companion managers as the protocol manager boots them and as the
// target objects use them.  Their library implements them; every operation
// a companion does not serve answers -1 (or nothing).
#pragma once

#include <cstdint>

#include "mfc/coll.h"
#include "tether/comthread.h"
#include "tether/records.h"

// The basic command set of a target.
class RelayMan {
 public:
  virtual ~RelayMan();
  virtual bool SetStartMode(short mode) = 0;
  virtual int GetVersion(CStringArray&) { return -1; }
  virtual int GetReg(int&, const int*, unsigned long*, int&) { return -1; }
  virtual int SetReg(int&, const int*, const int*, int) { return -1; }
  virtual int GetMem(unsigned long, int, unsigned char*, int, int& received) { return received = 0, -1; }
  virtual int SetMem(unsigned long, int, const unsigned char*, int) { return -1; }
  virtual int FillMem(unsigned long, long, int, const unsigned char*) { return -1; }
  virtual int CopyMem(unsigned long, int, unsigned long) { return -1; }
  virtual int CheckMem(unsigned long, unsigned long, int, int&) { return -1; }
  virtual int VerifyMem(int) { return -1; }
  virtual int SearchMem(unsigned long, long, int, const unsigned char*, unsigned long&, int&) { return -1; }
  virtual int Run(int) { return -1; }
  virtual int RunAddress(int, unsigned long) { return -1; }
  virtual int StepAddress(int, unsigned long) { return -1; }
  virtual int Stop(unsigned long&) { return -1; }
  virtual int StopNoStatus(unsigned long&) { return -1; }
  virtual int Reset(int) { return -1; }
  virtual int GetMap(int, unsigned long&, int&, int&, int&) { return -1; }
  virtual int SetMap(int, unsigned long, int, int, int) { return -1; }
  virtual int ClearMap(int) { return -1; }
  virtual int GetMapAll(unsigned&, int*&, unsigned long*&, int*&, int*&, int*&) { return -1; }
  virtual int ControlInterrupt(int) { return -1; }
  virtual int GetBreakInterruptState(int&, int&) { return -1; }
  virtual int SetBreakInterruptState(int, int) { return -1; }
  virtual int GetSubMapCount(int&) { return -1; }
  virtual int GetSubMap(int, unsigned long&, int&, int&, int&) { return -1; }
  virtual int SetSubMap(int, unsigned long, int, int, int) { return -1; }
  virtual int SetExecutionFlag(int) { return -1; }
  virtual int GetExecutionFlag(int&) { return -1; }
};

// The kept target status and the status commands.
class StatusMan : public StatusBuddy {
 public:
  // length and data as given; data is grown with realloc, freed with free.
  virtual int ReadStatusData(int*, char**) { return -1; }
  virtual void SendStatusControl(int, int) {}
  virtual int SetStatusFormat(int, int, int, const unsigned char*) { return -1; }
  virtual int SetPollInterval(long) { return -1; }
};

// The trace commands and the host-side copy of trace memory.
class TraceMan : public TraceBuddy {
 public:
  // The twelve trace settings into out (nothing without a trace client).
  virtual void GetTraceInfo(int*) {}
  // The read progress: total, remaining, from, to, flag.
  virtual const std::int32_t* GetReadProgress() { return nullptr; }
  // The record of uploaded frame n; null when there is none.
  virtual void* GetFrameValue(int) { return nullptr; }
  virtual int SetMarkFrame(int n) { return n; }
  virtual int GetMarkFrame(int& n) { return n = 0; }
  // Sets the pod's trace mode; -1 from a trace companion that has none.
  virtual int SetTraceMode(int flags, int mode);
  virtual int GetTraceMode(int, int&) { return -1; }
  virtual int SetTraceCollectionMode(int, const int*, int&) { return -1; }
  virtual int GetTraceStatus(int, int*) { return -1; }
  virtual int ControlTrace(int, int) { return -1; }
  virtual int SearchTrace(int, long, long&, const PRevent&, int&, long*) { return -1; }
  virtual int SetAddressTable(int, const unsigned long*) { return -1; }
  virtual int GetAddressTable(int, unsigned long*) { return -1; }
  virtual int SetTraceOptions(int, const int*) { return -1; }
  virtual int GetTraceOptions(int&, int*) { return -1; }
  virtual int PostRawTraceRead(int, int, long) { return -1; }
  virtual int SetTraceRange(int, const int*) { return -1; }
  virtual int GetTraceRange(int, int*) { return -1; }
  virtual int ClearTraceRange(int) { return -1; }
};

struct ManTab {
  RelayMan* relay = nullptr;
  TraceMan* trace = nullptr;
  StatusMan* status = nullptr;
};
