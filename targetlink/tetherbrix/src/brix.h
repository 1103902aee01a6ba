// The debug-unit target object over the debug-unit protocol library.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "brixlink.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/CTetherSystemCheck.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/CTetherTuning.h"
#include "tetherif/CTetherUsbCommand.h"
#include "tetherif/TargetConnectInfo.h"

namespace brix {

class CTetherBrix : public CTetherObject,
                    public CTetherProgram,
                    public CTetherInfo,
                    public CTetherStatus,
                    public CTetherMapping,
                    public CTetherMemory,
                    public CTetherRegister,
                    public CTetherExecution,
                    public CTetherBreakMap,
                    public CTetherEvent,
                    public CTetherTrace,
                    public CTetherTimer,
                    public CTetherRamTrace,
                    public CTetherFlashROM,
                    public CTetherSystemCheck,
                    public CTetherStealClock,
                    public CTetherOption,
                    public CTetherTuning,
                    public CTetherDebugComm,
                    public CTetherUsbCommand,
                    public CTetherCommonTetherCommand,
                    public CTetherCoverage {
 public:
  CTetherBrix(HMODULE link, BrixLinkManager* manager);
  ~CTetherBrix() override;

  int Connect(TargetConnectInfo* info);
  // The receive function's work: one packet from the unit.
  void Receive(const unsigned char* packet, int length);
  void UploadDone();

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int value, void* pointer, void* out) override;
  HMODULE GetLibraryHandle() override { return library_; }
  void SetLibraryHandle(HMODULE library) override { library_ = library; }

  // CTetherProgram
  int SetProgramDefine(CTargetProgramDefine* definition) override;
  int CheckFirmwareVersion(int kind) override;
  int Boot(short startMode) override;
  int DownloadFirmware(int fpga, int tag) override;
  CTargetProgramDefine* GetProgramDefine() override { return definition_; }

  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int kind, int* value) override;
  void SetProcessorName(const char* name) override;
  int SetTargetProcessorName(CString) override { return RemapError(-2); }
  int GetTargetProcessorNames(CStringArray&) override { return RemapError(-2); }
  int GetTargetType() override { return 2; }

  // CTetherStatus
  int GetRunFlag() override;
  int GetCpuStatus() override;
  int GetStatus(int kind) override;
  int SetStatusRequest(CTetherStatusRequest* request) override;
  int ReadStatusData(char**) override { return RemapError(-2); }
  int GetVersionList(CStringArray& list) override;

  // CTetherMapping
  int HasMapping() override { return mcuId_ == 0x2C ? 1 : 0; }
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  int GetMapAll(CPtrArray& maps) override;
  int GetMap(CMapObject* map) override;
  int SetMap(CMapObject* map) override;
  int ClearMap(CMapObject* map) override;
  int GetMapAlignment() override { return Resource(4); }
  int CanUseMapAttribute(CString* name) override;

  // CTetherMemory
  int ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) override;
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override;
  int FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) override;
  int CopyMemory(ULONG* source, int* length, ULONG* destination) override;
  int GetVerifySetting() override;
  int SetVerify(int on) override;

  // CTetherRegister
  int GetRegisterInfo(CTetherRegInfo* info) override;
  int ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) override;
  int WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) override;

  // CTetherExecution
  int Go(int mode, int address) override;
  int Stop() override;
  int Reset(int mode) override;
  int ResetIfPending() override;
  int Step(int count, ULONG* address, int flag) override;
  int GetStatus(ULONG*) override { return last_ = 0; }
  int ControlInterrupt(int enable) override;
  int GetBreakInterruptState(int* first, int* second) override;
  int SetBreakInterruptState(int first, int second) override;
  int SetWaitBreak(int) override { return last_ = 0; }
  int ExecutionReserved1(int flags) override;
  int ExecutionReserved2(int seconds) override;
  int SetExecutionFlag(int flag) override;

  // CTetherBreakMap
  int SetBreakMap(int area, ULONG* start, LONG* end, int keep) override;
  int GetBreakMapResult() override;

  // CTetherEvent
  int SetEvent(CTetherEventObject* event) override;
  int ClearEvent(CTetherEventRequest* request) override;
  int SetSequence(CTetherEventConnect* connection) override;
  int SetTriggerGroup(CTetherEventGroup* group) override;
  int SetTrigger(CTetherEventRequest* request) override;
  int ClearTrigger(CTetherEventRequest* request) override;
  int GetEventCount(int kind) override { return kind ? resourceCopy_.w[16] : resourceCopy_.w[9]; }
  int ClearAllEvents(int) override { return last_ = 0; }

  // CTetherTrace
  int ReadTrace(int start) override;
  void* GetFrameValue(int frame) override;
  int GetTraceBuffer(CTetherTraceProgress* progress) override;
  int SetTraceMode(int type, int kind) override;
  int SetTraceCondition(int type, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void* reserved, int stop, int value) override;
  int SetTraceAddressTable(int flag, CPtrArray& addresses) override;
  int GetTraceValue(int flag) override { return flag ? 0 : resourceCopy_.w[19]; }
  int NotifyTraceFrames(int a, int b) override;
  int TraceReserved1(void* out, int address, int shift, int width) override;
  int TraceReserved2(int value, int address, int shift, int width) override;
  int ClearTraceRange(int) override { return 0; }

  // CTetherTimer
  int SetTimer(int timer, int mode) override;
  int ClearTimer(int timer, int mode, int kind) override;
  int ReadTimer(int timer, int mode, ULONG values[2]) override;
  int GetTimerProperty(int kind) override;
  int ReadTimerEx(int timer, int mode, ULONG* single, ULONG pair1[2], ULONG pair2[2], ULONG pair3[2], ULONG pair4[2],
                  ULONG pair5[2]) override;

  // CTetherRamTrace
  int SetRamTrace(CWordArray& addresses, CPtrArray& values, int mode) override;
  int ReadRamTrace(CWordArray& addresses, CByteArray results[4]) override;
  int SetRamMonitorMap(CTetherRamMonitorMap* area) override;
  int ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) override;
  int GetRamTraceSize() override { return resourceCopy_.w[20]; }
  int GetRamTraceRatio() override;
  int ClearRamMonitorMap(int) override { return 0; }
  int SetRamTraceStop(int kind, void* out) override;

  // CTetherFlashROM
  int SetFlashInfo(int kind, int ignored, int n, CPtrArray& starts, CPtrArray& sizes, int* result) override;
  int ReadFlash(int a, int b, unsigned char* buffer) override;
  int WriteFlash(int a, int b, const unsigned char* data) override;
  int GetFlashStatus(int a, int* status) override;
  int GetFlashStatusEx(int a, int which, int* done) override;
  int ControlFlash(int operation, ULONG ids, CString area, TetherFlashProgress progress, void* argument) override;
  int FlashReserved(int, int) override { return 0; }
  int SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) override;

  // CTetherSystemCheck
  int SystemCheck(int a, int b, int c, int d) override;

  // CTetherStealClock
  int SetStealClock(int kind, int value) override;
  int GetStealClock() override { return stealClock_; }

  // CTetherOption
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int kind, CDWordArray& values) override;

  // CTetherTuning
  int SetTuneData(int a, ULONG* address, CByteArray& data, int b) override;
  int NotifyTuning(int a, int kind) override;
  int WriteTuneMemory(ULONG* address, short length, const unsigned char* data) override;

  // CTetherDebugComm
  int SetCommTimeout(LONG milliseconds) override;
  int GetCommTimeout(LONG* milliseconds) override;

  // CTetherUsbCommand
  int SuspendControl(int mode) override;
  int SetStandAloneMode(int mode) override;

  // CTetherCommonTetherCommand
  int SetStealClockInfo(const char* processor) override;
  int SetCommonParameter(int kind, const LONG* request) override;
  int ReadValues(ULONG* address, int* count, int width, int space, CDWordArray& values) override;
  int WriteValues(ULONG* address, CDWordArray& values, int width, int space) override;

  // CTetherCoverage
  int SetCoverage(int kind) override;
  int ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) override;

 private:
  bool SecondGeneration() const { return mcuId_ == 0x0700 || mcuId_ == 0x02A0; }
  bool Running() { return GetRunFlag() == 1; }
  int Resource(int word) const { return manager_ && manager_->resources ? manager_->resources->w[word] : 0; }
  int FeatureBits() const;
  DWORD Forced(const char* value) const;
  void ReadOptions(const CString& text);
  void Close();
  void RefreshStatus();
  int DefaultStatusRequest();
  int StatusRequest(int mask, int size, int kind, int interval);
  void DownloadRecovery();
  void Log(const unsigned char* packet, int length, bool withStatus);
  void Post(unsigned code, unsigned value);
  void GuardTimeout(int& saved);
  void RestoreTimeout(int saved);
  int RunResult(int r);
  int MapNumber(const CMapObject& map) const;
  CString MapName(int number) const;
  int BitFieldRead(ULONG address, int shift, int width, ULONG& out);
  int EventFlags(const CTetherParameter& item, const char* section, int fallbackForName) const;
  int EventAction(const CTetherEventTrigger& trigger, int& code, int& detail, int breakKind) const;
  int SendTraceSetting(BrixTraceSetting& setting);

  HMODULE link_;
  BrixLinkManager* manager_;
  BrixCompanions pair_;
  CTargetProgramDefine* definition_ = nullptr;
  std::uint32_t interruptControl_ = 0;
  std::uint32_t maskBits_ = 0;
  int interruptEnabled_ = 0;
  int runTimeout_ = 2;
  BrixResourceInfo resourceCopy_{};
  std::int32_t info_[11] = {};
  int mode_ = 0;
  int podId_ = 0;
  int mcuId_ = 0;
  std::uint32_t firmwareIdent_ = 0;
  int podWord_ = 0;
  int fpgaHigh_ = 0, fpgaLow_ = 0;
  std::uint32_t fpgaIdent_ = 0;
  int fpgaVersion_ = 0;
  int firmwareVersion_ = 0;
  CallbackFunction notify_ = nullptr;
  int last_ = 0;
  int statusPending_ = 0, runPending_ = 0, traceWaiting_ = 0;
  mutable std::mutex lock_;
  std::int32_t status_[3] = {};
  int suspended_ = 0;
  MessagePostFunction post_ = nullptr;
  CallbackFunction log_ = nullptr;
  int logEnabled_ = 0, logData_ = 0;
  int stealClock_ = 4;
  int debugLevel_ = -1;
  int mask_ = 0;
  int controllerId_ = 0;
  int recordId_ = 0;
  int endian_ = 0;
  int timeoutOption_ = 0;
  int usb_ = 0;
  int podCode_ = 0;
  int processorCode_ = 0;
  int cachedByte_ = -1;
  int writeLock_ = 0;
  int common_ = 0;
  std::map<std::uint32_t, unsigned char> tuneCache_;
  std::map<std::uint32_t, std::uint32_t> ramTraceMap_;
};

}  // namespace brix
