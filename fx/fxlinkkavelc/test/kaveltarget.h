// A Kavel/C target object for the target-settings tests: the Kavel command
// sets, reset and status, each call logged as "Name arg arg"; answers and
// the services offered are set per test.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherStatus.h"

namespace kaveltest {

class KavelFakeTarget : public CTetherObject,
                        public CTetherStatus,
                        public CTetherExecution,
                        public CTetherKavelCommand,
                        public CTetherKavelCCommand,
                        public CTetherKavelC1Command,
                        public CTetherKavelC1ICECommand {
 public:
  std::set<int> kinds{kTetherStatus,         kTetherExecution,         kTetherKavelCommand,      kTetherKavelCCommand,
                      kTetherKavelC1Command, kTetherKavelC1ICECommand, kTetherKavelC1BrixCommand};
  std::vector<std::string> log;
  int answer = 0;  // of every setting
  LONG defaultVoltage = 3300;
  int resetAnswer = 0;
  std::vector<std::string> Calls(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& line : log)
      if (line.compare(0, name.size(), name) == 0) out.push_back(line);
    return out;
  }
  void Log(const std::string& line) { log.push_back(line); }
  static std::string N(long v) { return std::to_string(v); }

  CTetherCommand* GetInterface(int kind) override {
    if (!kinds.count(kind)) return nullptr;
    switch (kind) {
      case kTetherStatus:
        return static_cast<CTetherStatus*>(this);
      case kTetherExecution:
        return static_cast<CTetherExecution*>(this);
      case kTetherKavelCommand:
        return static_cast<CTetherKavelCommand*>(this);
      case kTetherKavelCCommand:
        return static_cast<CTetherKavelCCommand*>(this);
      case kTetherKavelC1Command:
        return static_cast<CTetherKavelC1Command*>(this);
      case kTetherKavelC1ICECommand:
        return static_cast<CTetherKavelC1ICECommand*>(this);
      case kTetherKavelC1BrixCommand:
        return &brix;
      default:
        return nullptr;
    }
  }
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  // CTetherStatus
  int GetRunFlag() override { return 0; }
  int GetCpuStatus() override { return 0; }
  int GetStatus(int) override { return 0; }
  int SetStatusRequest(CTetherStatusRequest*) override { return 0; }
  int ReadStatusData(char** buffer) override {
    Log("ReadStatusData");
    *buffer = new char[4]();
    return 0;
  }
  int GetVersionList(CStringArray&) override { return 0; }
  // CTetherExecution
  int Go(int, int) override { return 0; }
  int Stop() override { return 0; }
  int Reset(int mode) override {
    Log("Reset " + N(mode));
    return resetAnswer;
  }
  int ResetIfPending() override { return 0; }
  int Step(int, ULONG*, int) override { return 0; }
  int GetStatus(ULONG*) override { return 0; }
  int ControlInterrupt(int) override { return 0; }
  int GetBreakInterruptState(int*, int*) override { return 0; }
  int SetBreakInterruptState(int, int) override { return 0; }
  int SetWaitBreak(int) override { return 0; }
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int) override { return 0; }
  // CTetherKavelCommand
  int SetTargetTimeOut(int) override { return 0; }
  int SetStatusRequest(int interval, CWordArray& keys) override {
    std::string line = "SetStatusRequest " + N(interval);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) line += " " + N(keys[i]);
    Log(line);
    return answer;
  }
  int GetStatusField(int, int*) override { return 0; }
  int ReadControllerRegister(ULONG*, int*, short, short, CDWordArray&, int*) override { return 0; }
  int WriteControllerRegister(ULONG*, CDWordArray&, short, short) override { return 0; }
  // CTetherKavelCCommand
  int SetSystemClock(int v) override {
    Log("SetSystemClock " + N(v));
    return answer;
  }
  int GetFlashMode(int* v) override {
    *v = 0;
    return 0;
  }
  int SetPortSetting(int v) override {
    Log("SetPortSetting " + N(v));
    return answer;
  }
  int GetPortSetting(int* v) override {
    *v = 0;
    return 0;
  }
  int SetOpeMode(int v) override {
    Log("SetOpeMode " + N(v));
    return answer;
  }
  int GetOpeMode(int* v) override {
    *v = 0;
    return 0;
  }
  int SetVoltage(int user, LONG v) override {
    Log("SetVoltage " + N(user) + " " + N(v));
    if (user && answer == 0) lastVoltage = v;
    return answer;
  }
  int GetVoltage(int user, LONG* v) override {
    *v = user ? lastVoltage : defaultVoltage;
    return 0;
  }
  int SetCbusRegister(int, int, CByteArray&) override { return 0; }
  int GetCbusRegister() override { return 0; }
  int CheckCbus() override { return 0; }
  int Reconnect(int on) override {
    Log("Reconnect " + N(on));
    return 0;
  }
  int SetResetDisable(int mask, int set) override {
    Log("SetResetDisable " + N(mask) + " " + N(set));
    return answer;
  }
  // CTetherKavelC1Command
  int SetBreakDivider(int v) override {
    Log("SetBreakDivider " + N(v));
    return answer;
  }
  // CTetherKavelC1ICECommand
  int SetRomEmulationMode(int a, int size, int c) override {
    Log("SetRomEmulationMode " + N(a) + " " + N(size) + " " + N(c));
    return 0;
  }
  int GetEmulationInfo1(int v) override {
    Log("GetEmulationInfo1 " + N(v));
    return answer;
  }
  int GetEmulationInfo2(int v) override {
    Log("GetEmulationInfo2 " + N(v));
    return answer;
  }
  int SetInterruptMask(int v) override {
    Log("SetInterruptMask " + N(v));
    return answer;
  }
  int ReadControllerInfo(int v) override {
    Log("ReadControllerInfo " + N(v));
    return answer;
  }
  int WriteControllerRegisters(ULONG, CDWordArray&, int) override { return 0; }

  LONG lastVoltage = 1800;

  // The Kavel/C1 debug connection's command set, an object of its own (its
  // flash-mode read shares a name with the Kavel/C set's clock read).
  class Brix : public CTetherKavelC1BrixCommand {
   public:
    explicit Brix(KavelFakeTarget& owner) : owner_(owner) {}
    int mode = 1, size = 0;
    int SetFlashMode(int v) override {
      owner_.Log("SetFlashMode " + N(v));
      if (owner_.answer == 0) mode = v;
      return owner_.answer;
    }
    int GetFlashMode(int* v) override {
      *v = mode;
      return 0;
    }
    int SetPassword(int*, int*, CByteArray&) override { return 0; }
    int GetFlashSize(int* v) override {
      *v = size;
      return 0;
    }
    int EraseFlash() override { return 0; }
    int GetFlashStatus(unsigned char*) override { return 0; }
    int BrixReserved1() override { return 0; }
    int BrixReserved2() override { return 0; }
    int ReadFlashMemory(ULONG*, unsigned char*) override { return 0; }
    void SetSecurityFlag(int) override {}
    void SendStatusControl() override {}
    void BrixReserved3(int) override {}

   private:
    KavelFakeTarget& owner_;
  };
  Brix brix{*this};
};

}  // namespace kaveltest
