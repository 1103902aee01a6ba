// The companion managers of the Relay library.
#pragma once

#include <mutex>
#include <vector>

#include "tether/tetherman.h"

namespace relay {

class Relay final : public RelayMan {
 public:
  Relay(TetherMan* man, PRCpuinf* cpu, PREmuinf* emu, PRReginf* reg) : man_(man), cpu_(cpu), emu_(emu), reg_(reg) {}
  bool SetStartMode(short mode) override;
  int GetVersion(CStringArray& list) override;
  int GetReg(int& bank, const int* ids, unsigned long* values, int& count) override;
  int SetReg(int& bank, const int* ids, const int* values, int count) override;
  int GetMem(unsigned long address, int length, unsigned char* buffer, int accessSize, int& received) override;
  int SetMem(unsigned long address, int length, const unsigned char* data, int accessSize) override;
  int FillMem(unsigned long address, long length, int patternLength, const unsigned char* pattern) override;
  int CopyMem(unsigned long source, int length, unsigned long destination) override;
  int CheckMem(unsigned long first, unsigned long second, int length, int& answer) override;
  int VerifyMem(int on) override;
  int SearchMem(unsigned long address, long range, int patternLength, const unsigned char* pattern,
                unsigned long& foundAddress, int& found) override;
  int Run(int mode) override;
  int RunAddress(int mode, unsigned long address) override;
  int StepAddress(int flags, unsigned long address) override;
  int Stop(unsigned long& address) override;
  int StopNoStatus(unsigned long& address) override;
  int Reset(int mode) override;
  int GetMap(int area, unsigned long& start, int& size, int& attribute, int& options) override;
  int SetMap(int area, unsigned long start, int size, int attribute, int options) override;
  int ClearMap(int area) override;
  int GetMapAll(unsigned& count, int*& areas, unsigned long*& starts, int*& sizes, int*& attributes,
                int*& options) override;
  int ControlInterrupt(int value) override;
  int GetBreakInterruptState(int& first, int& second) override;
  int SetBreakInterruptState(int first, int second) override;
  int GetSubMapCount(int& count) override;
  int GetSubMap(int area, unsigned long& start, int& size, int& attribute, int& options) override;
  int SetSubMap(int area, unsigned long start, int size, int attribute, int options) override;
  int SetExecutionFlag(int value) override;
  int GetExecutionFlag(int& value) override;

 private:
  unsigned addr() const { return static_cast<unsigned>((*cpu_)[5]); }
  int sendByte(int id, int value);
  int readMap(int id, int area, bool withArea, unsigned long& start, int& size, int& attribute, int& options);
  int writeMap(int id, int area, unsigned long start, int size, int attribute, int options);
  int stop(int id, unsigned long& address);

  TetherMan* man_;
  PRCpuinf* cpu_;
  PREmuinf* emu_;
  PRReginf* reg_;
};

class Status final : public StatusMan {
 public:
  explicit Status(TetherMan* man) : man_(man) {}
  void PollStatus() override;
  unsigned UpdateStatus(const unsigned char* header) override;
  int GetStatusField(int key, long& value) override;
  void SetStatusData(int count, const unsigned char* data, int available) override;
  void NoteReceived(DWORD tick, int commandId) override;
  bool IsStatusLate(DWORD now) override;
  bool SetExtraStatus(int value) override;
  void PollStatusData() override;
  unsigned GetCpuStatus() override { return cpu_; }
  unsigned GetStandby() override { return standby_; }
  unsigned GetEmuStatus() override { return emu_; }
  unsigned SetCpuStatus(unsigned status) override {
    unsigned old = cpu_;
    cpu_ = status & 0xFFFF;
    return old;
  }
  int ReadStatusData(int* length, char** data) override;
  void SendStatusControl(int first, int second) override;
  int SetStatusFormat(int flags, int interval, int count, const unsigned char* entries) override;
  int SetPollInterval(long value) override;

  // The replaced status data: 0, or -1 when length is 0.
  int setData(int length, const unsigned char* data);

 private:
  TetherMan* man_;
  unsigned cpu_ = 0, standby_ = 0, emu_ = 0;
  std::mutex lock_;
  std::vector<unsigned char> table_;  // 4 bytes per entry
  std::vector<unsigned char> data_;
  bool haveData_ = false;
  long tick_ = -1;
  int interval_ = 0;
  int extra_ = 0;
};

}  // namespace relay
