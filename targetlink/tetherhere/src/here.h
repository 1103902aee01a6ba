// The local target object: the instruction-set simulator as the
// debugger's target, over TetherVirt's protocol manager.
#pragma once

#include <set>
#include <string>

#include "tethercommon/events.h"
#include "tethercommon/relayforms.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/TargetConnectInfo.h"
#include "tethervirt/companions.h"
#include "tethervirt/tethermansim.h"

namespace here {

class CTetherHere : public CTetherObject,
                    public CTetherProgram,
                    public CTetherInfo,
                    public tethercommon::RelayStatus<CTetherHere>,
                    public tethercommon::RelayMapping<CTetherHere>,
                    public CTetherMemory,
                    public tethercommon::RelayRegister<CTetherHere>,
                    public CTetherExecution,
                    public CTetherBreakMap,
                    public tethercommon::RelayEvent<CTetherHere>,
                    public CTetherTrace,
                    public CTetherTimer,
                    public CTetherRamTrace,
                    public CTetherPerformance,
                    public CTetherCoverage {
 public:
  CTetherHere(HMODULE virt, TetherManSim* man);
  ~CTetherHere() override;

  // 0, or the failure of the connection.
  int Connect(TargetConnectInfo* info);

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int count, void* data, void* reserved) override;

  // CTetherProgram
  int SetProgramDefine(CTargetProgramDefine*) override { return last_ = 0, 1; }
  int CheckFirmwareVersion(int) override { return 0; }
  int Boot(short startMode) override;
  int DownloadFirmware(int, int) override { return 0; }
  CTargetProgramDefine* GetProgramDefine() override { return nullptr; }

  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int kind, int* value) override;
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString name) override;
  int GetTargetProcessorNames(CStringArray& names) override;
  int GetTargetType() override { return 3; }

  // CTetherStatus
  int GetCpuStatus() override;
  int SetStatusRequest(CTetherStatusRequest* request) override;
  int ReadStatusData(char**) override { return -1; }
  int GetVersionList(CStringArray& list) override;

  // CTetherMapping
  int HasMapping() override;
  int SetMap(CMapObject* map) override;
  int ClearMap(CMapObject* map) override;
  int GetMapAlignment() override;
  int CanUseMapAttribute(CString*) override { return 1; }

  // CTetherMemory
  int ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) override;
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override;
  int FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) override;
  int CopyMemory(ULONG* source, int* length, ULONG* destination) override;
  int GetVerifySetting() override;
  int SetVerify(int) override { return last_ = 0; }

  // CTetherRegister
  int GetRegisterInfo(CTetherRegInfo* info) override;

  // CTetherExecution
  int Go(int mode, int otherMode) override;
  int Stop() override;
  int Reset(int mode) override;
  int ResetIfPending() override { return 0; }
  int Step(int flags, ULONG* address, int ignored) override;
  int GetStatus(ULONG* status) override;
  int ControlInterrupt(int enable) override;
  int GetBreakInterruptState(int*, int*) override { return 0; }
  int SetBreakInterruptState(int, int) override { return 0; }
  int SetWaitBreak(int) override { return last_ = 0; }
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int) override { return last_ = 0; }

  // CTetherBreakMap
  int SetBreakMap(int area, ULONG* start, LONG* size, int restore) override;
  int GetBreakMapResult() override { return emuinf_[19]; }

  // CTetherEvent (the numbers of hardware breaks are kept for the stop bits)
  int SetEvent(CTetherEventObject* event) override;
  int ClearEvent(CTetherEventRequest* request) override;
  int ClearAllEvents(int all) override;

  // CTetherTrace
  int ReadTrace(int start) override;
  void* GetFrameValue(int frame) override;
  int GetTraceBuffer(CTetherTraceProgress* progress) override;
  int SetTraceMode(int kind, int value) override;
  int SetTraceCondition(int kind, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void* reserved, int on, int) override;
  int SetTraceAddressTable(int, CPtrArray&) override { return 0; }
  int GetTraceValue(int kind) override;
  int NotifyTraceFrames(int, int) override { return 0; }
  int TraceReserved1(void*, int, int, int) override { return 0; }
  int TraceReserved2(int, int, int, int) override { return 0; }
  int ClearTraceRange(int) override { return 0; }

  // CTetherTimer
  int SetTimer(int timer, int mode) override;
  int ClearTimer(int timer, int mode, int kind) override;
  int ReadTimer(int timer, int mode, ULONG values[2]) override;
  int GetTimerProperty(int) override { return 1; }
  int ReadTimerEx(int, int, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*, ULONG*) override;

  // CTetherRamTrace
  int SetRamTrace(CWordArray& addresses, CPtrArray& values, int mode) override;
  int ReadRamTrace(CWordArray& addresses, CByteArray results[4]) override;
  int SetRamMonitorMap(CTetherRamMonitorMap* area) override;
  int ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) override;
  int GetRamTraceSize() override { return emuinf_[18]; }
  int GetRamTraceRatio() override;
  int ClearRamMonitorMap(int) override { return 0; }
  int SetRamTraceStop(int, void*) override { return 0; }

  // CTetherPerformance and CTetherCoverage: the simulator measures neither;
  // the mode requests reach it and bring back its refusal, the other
  // requests are refused without a request.
  int SetPerformanceMode(int mode) override;
  int SetPerformanceAll(int, int, int, ULONG*, ULONG*, ULONG*, ULONG*) override { return last_ = kNotMeasured; }
  int ReadPerformanceAll(int, CTetherPerformanceResult*) override { return last_ = kNotMeasured; }
  int SetPointToPoint(CTetherParameter*, CTetherParameter*, int, int, ULONG*, ULONG*) override {
    return last_ = kNotMeasured;
  }
  int ReadPointToPoint(CTetherPointToPointResult*) override { return last_ = kNotMeasured; }
  int SetCoverage(int kind) override;
  int ReadCoverage(ULONG*, unsigned*, unsigned char*) override { return last_ = kNotMeasured; }

  // The stop bits of the last stop (GetCpuStatus): 0x4 hardware break, 0x8
  // software break, 0x40 data event, 0x80 event, 0x100 stop request, 0x200
  // trace full, 0x800 fault, 0x10000 sequence; 0 for a step or a halt.
  int StopBits();

  int LastResult() const { return last_; }
  const CString& SettingsFile() const { return settingsFile_; }

 private:
  friend class tethercommon::RelayMapping<CTetherHere>;
  friend class tethercommon::RelayRegister<CTetherHere>;
  friend class tethercommon::RelayStatus<CTetherHere>;
  friend class tethercommon::RelayEvent<CTetherHere>;

  // The simulator's answer to a request it does not serve.
  static constexpr int kNotMeasured = -32;
  int productCode() const { return fminf_[4]; }
  // The product codes whose trace the trace manager's forms serve.
  bool TraceCodes() const;
  virt::RelayMan* relay() { return static_cast<virt::RelayMan*>(tab_.relay); }
  virt::TraceMan* trace() { return static_cast<virt::TraceMan*>(tab_.trace); }
  bool Unaligned(ULONG address, int access) const;
  int Pieces(ULONG address, int length, int access, unsigned char* buffer, const unsigned char* data, int* received);
  void Shutdown();

  HMODULE virt_;
  TetherManSim* man_;
  ManTab tab_;
  PRFminf fminf_{};
  PRCpuinf cpuinf_{};
  PREmuinf emuinf_{};
  CallbackFunction callback_ = nullptr;
  int last_ = 0;
  tethercommon::EventService events_;
  std::set<int> hardBreaks_;  // event numbers (16 bits) set as hardware breaks
};

}  // namespace here
