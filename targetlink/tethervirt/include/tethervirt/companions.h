// The simulator forms of the companion managers.  They bear the names of
// Relay's managers but not their operations' argument lists, so they live
// in a namespace of their own; each derives from Relay's class only so that
// a ManTab can hold it.  Every request goes to the process's broker.  All
// operations are virtual: the local target object, which loads TetherVirt
// at run time, reaches them through the ManTab alone.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "tether/companions.h"
#include "tetherif/TraceFrame.h"
#include "ui/types.h"

class TetherManSim;

namespace virt {

class RelayMan : public ::RelayMan {
 public:
  RelayMan(TetherManSim* man, PRCpuinf* cpu, PREmuinf* emu, PRReginf* reg) : man_(man) {
    (void)cpu, (void)emu, (void)reg;
  }
  bool SetStartMode(short) override { return true; }
  int GetVersion(CStringArray& list) override { return DoGetVersion(list); }
  int GetReg(int& bank, const int* ids, unsigned long* values, int& count) override {
    return DoGetReg(bank, ids, values, count);
  }
  int SetReg(int& bank, const int* ids, const int* values, int count) override {
    return DoSetReg(bank, ids, values, count);
  }
  // The simulator's form: no received count.
  virtual int GetMem(unsigned long address, int length, unsigned char* buffer, int accessSize) {
    return DoGetMem(address, length, buffer, accessSize);
  }
  int GetMem(unsigned long address, int length, unsigned char* buffer, int accessSize, int& received) override {
    return DoGetMem(address, length, buffer, accessSize, received);
  }
  int SetMem(unsigned long address, int length, const unsigned char* data, int accessSize) override {
    return DoSetMem(address, length, data, accessSize);
  }
  int FillMem(unsigned long address, long length, int patternLength, const unsigned char* pattern) override {
    return DoFillMem(address, length, patternLength, pattern);
  }
  int CopyMem(unsigned long source, int length, unsigned long destination) override {
    return DoCopyMem(source, length, destination);
  }
  int CheckMem(unsigned long, unsigned long, int, int&) override { return 0; }
  int VerifyMem(int on) override { return DoVerifyMem(on); }
  int SearchMem(unsigned long, long, int, const unsigned char*, unsigned long&, int&) override { return 0; }
  int Run(int mode) override { return DoRun(mode); }
  int RunAddress(int mode, unsigned long address) override { return DoRunAddress(mode, address); }
  int StepAddress(int flags, unsigned long address) override { return DoStepAddress(flags, address); }
  int Stop(unsigned long& address) override { return DoStop(address); }
  int StopNoStatus(unsigned long& address) override { return DoStopNoStatus(address); }
  int Reset(int mode) override { return DoReset(mode); }
  int GetMap(int area, unsigned long& start, int& size, int& attribute, int& options) override {
    return DoGetMap(area, start, size, attribute, options);
  }
  int SetMap(int area, unsigned long start, int size, int attribute, int options) override {
    return DoSetMap(area, start, size, attribute, options);
  }
  int ClearMap(int area) override { return DoClearMap(area); }
  // The five arrays are replaced by new[] arrays of 256 entries.
  int GetMapAll(unsigned& count, int*& areas, unsigned long*& starts, int*& sizes, int*& attributes,
                int*& options) override {
    return DoGetMapAll(count, areas, starts, sizes, attributes, options);
  }
  int ControlInterrupt(int value) override { return DoControlInterrupt(value); }
  int GetBreakInterruptState(int& first, int& second) override { return first = 1, second = 0, 0; }
  int SetBreakInterruptState(int, int) override { return 0; }

 private:
  TetherManSim* man_;

 private:
  // What the virtual members do: every virtual member is defined in the class, so it has no key function and each
  // module that uses it has its type information.
  int DoGetVersion(CStringArray& list);
  int DoGetReg(int& bank, const int* ids, unsigned long* values, int& count);
  int DoSetReg(int& bank, const int* ids, const int* values, int count);
  int DoGetMem(unsigned long address, int length, unsigned char* buffer, int accessSize);
  int DoGetMem(unsigned long address, int length, unsigned char* buffer, int accessSize, int& received);
  int DoSetMem(unsigned long address, int length, const unsigned char* data, int accessSize);
  int DoFillMem(unsigned long address, long length, int patternLength, const unsigned char* pattern);
  int DoCopyMem(unsigned long source, int length, unsigned long destination);
  int DoVerifyMem(int on);
  int DoRun(int mode);
  int DoRunAddress(int mode, unsigned long address);
  int DoStepAddress(int flags, unsigned long address);
  int DoStop(unsigned long& address);
  int DoStopNoStatus(unsigned long& address);
  int DoReset(int mode);
  int DoGetMap(int area, unsigned long& start, int& size, int& attribute, int& options);
  int DoSetMap(int area, unsigned long start, int size, int attribute, int options);
  int DoClearMap(int area);
  int DoGetMapAll(unsigned& count, int*& areas, unsigned long*& starts, int*& sizes, int*& attributes, int*& options);
  int DoControlInterrupt(int value);
};

class StatusMan : public ::StatusMan {
 public:
  explicit StatusMan(TetherManSim* man) : man_(man) {}
  void PollStatus() override {}
  // CPU status from bytes 2-3 (big-endian), standby byte 5, emulator
  // status byte 6; answers the previous CPU status.
  unsigned UpdateStatus(const unsigned char* header) override;
  unsigned SetCpuStatus(unsigned status) override {
    unsigned old = cpu_;
    cpu_ = status;
    return old;
  }
  int SetStatusFormat(int, int, int, const unsigned char*) override { return 0; }
  virtual int StatusReserved(int, int) { return 0; }
  unsigned GetCpuStatus() override { return cpu_; }
  unsigned GetStandby() override { return standby_; }
  unsigned GetEmuStatus() override { return emu_; }
  // Pod-only views of the thread: nothing to do.
  int GetStatusField(int, long&) override { return -1; }
  void SetStatusData(int, const unsigned char*, int) override {}
  void NoteReceived(DWORD, int) override {}
  bool IsStatusLate(DWORD) override { return false; }
  bool SetExtraStatus(int) override { return false; }
  void PollStatusData() override {}

 private:
  TetherManSim* man_;
  unsigned cpu_ = 0;
  unsigned standby_ = 0;
  unsigned emu_ = 0;
};

// The host-side copy of the simulator's trace.
class TraceClient {
 public:
  explicit TraceClient(int capacity);
  int capacity() const { return static_cast<int>(frames_.size()); }
  TraceFrame* frame(int n) { return n >= 0 && n < capacity() ? &frames_[static_cast<std::size_t>(n)] : nullptr; }
  std::int32_t progress[4] = {};  // total, remaining, from, to
  std::int32_t mark = 0;
  std::int32_t settings[12] = {};
  std::mutex lock;

 private:
  std::vector<TraceFrame> frames_;
};

class TraceMan : public ::TraceMan {
 public:
  TraceMan(TetherManSim* man, PRCpuinf* cpu, PREmuinf* emu);
  // Request 1 uploads the simulator's trace and posts 0x1C00 to window;
  // other requests answer request - 1.
  virtual int Dispatch(int request, HWND window) { return DoDispatch(request, window); }
  // The communication thread's entry: the simulator has no thread.
  void Dispatch(WPARAM, LPARAM) override {}
  const std::int32_t* GetTraceState() override { return client_->settings; }
  void GetTraceInfo(int* out) override { DoGetTraceInfo(out); }
  const std::int32_t* GetReadProgress() override { return client_->progress; }
  void* GetFrameValue(int n) override { return client_->frame(n); }
  int SetMarkFrame(int n) override { return client_->mark = n; }
  int GetMarkFrame(int& n) override { return n = client_->mark; }
  int SetTraceMode(int flags, int mode) override { return DoSetTraceMode(flags, mode); }
  int GetTraceMode(int flags, int& mode) override { return DoGetTraceMode(flags, mode); }
  int SetTraceCollectionMode(int flags, const int* settings, int& out) override {
    return DoSetTraceCollectionMode(flags, settings, out);
  }
  int GetTraceStatus(int flags, int* settings) override { return DoGetTraceStatus(flags, settings); }
  int ControlTrace(int flags, int action) override { return DoControlTrace(flags, action); }
  int SearchTrace(int, long, long&, const PRevent&, int&, long*) override { return 0; }
  virtual TraceClient* GetClient() { return client_.get(); }
  // Decodes a pod trace block into frames first.. (kept for the interface).
  virtual int StoreTraceData(const unsigned char* data, int first, int count) {
    return DoStoreTraceData(data, first, count);
  }

 private:
  void CheckClient();

  TetherManSim* man_;
  PRCpuinf* cpu_;
  PREmuinf* emu_;
  std::unique_ptr<TraceClient> client_;
  std::int32_t size_ = 8192;

 private:
  // What the virtual members do: every virtual member is defined in the class, so it has no key function and each
  // module that uses it has its type information.
  int DoDispatch(int request, HWND window);
  void DoGetTraceInfo(int* out);
  int DoSetTraceMode(int flags, int mode);
  int DoGetTraceMode(int flags, int& mode);
  int DoSetTraceCollectionMode(int flags, const int* settings, int& out);
  int DoGetTraceStatus(int flags, int* settings);
  int DoControlTrace(int flags, int action);
  int DoStoreTraceData(const unsigned char* data, int first, int count);
};

}  // namespace virt
