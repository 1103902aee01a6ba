// The emulator target object: one connected pod, its protocol manager and,
// after Boot, the manager's companions.
#pragma once

#include <string>
#include <vector>

#include "tether/tetherman.h"
#include "tethercommon/events.h"
#include "tethercommon/relayforms.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherBreakMap.h"
#include "tetherif/CTetherComDisorder.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherFlashROM.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherKavelC1Command.h"
#include "tetherif/CTetherKavelC1ICECommand.h"
#include "tetherif/CTetherKavelCCommand.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherPerformance.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherSecurity.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/CTetherTimer.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/CTetherTuning.h"
#include "tetherif/CTetherUsbCommand.h"
#include "tetherif/TargetConnectInfo.h"

namespace mirra {

// Product-code groups.
using tethercommon::IsQuor;
using tethercommon::IsVorn;
inline bool IsKavelC(int code) { return code == 0x680; }
inline bool IsKavelC1(int code) { return code == 0x690; }
inline bool IsKavel(int code) { return IsKavelC(code) || IsKavelC1(code); }
inline bool IsVornOrKavel(int code) { return IsVorn(code) || IsKavel(code); }

// The Kavel/C and Kavel/C1 debug-unit command sets both name a GetFlashMode
// of one signature but different behaviour: each gets its own.
class KavelCFlashMode : public CTetherKavelCCommand {
 public:
  int GetFlashMode(int* out) final { return KavelCGetFlashMode(out); }
  virtual int KavelCGetFlashMode(int* out) = 0;
};

class BrixFlashMode : public CTetherKavelC1BrixCommand {
 public:
  int GetFlashMode(int* out) final { return BrixGetFlashMode(out); }
  virtual int BrixGetFlashMode(int* out) = 0;
};

}  // namespace mirra

class CTetherMirra : public CTetherObject,
                     public CTetherProgram,
                     public CTetherInfo,
                     public tethercommon::RelayStatus<CTetherMirra>,
                     public tethercommon::RelayMapping<CTetherMirra>,
                     public CTetherMemory,
                     public tethercommon::RelayRegister<CTetherMirra>,
                     public CTetherExecution,
                     public CTetherBreakMap,
                     public tethercommon::RelayEvent<CTetherMirra>,
                     public CTetherTrace,
                     public CTetherTimer,
                     public CTetherRamTrace,
                     public CTetherFlashROM,
                     public CTetherStealClock,
                     public CTetherDebugComm,
                     public CTetherPerformance,
                     public CTetherCoverage,
                     public CTetherTuning,
                     public CTetherOption,
                     public CTetherKavelCommand,
                     public mirra::KavelCFlashMode,
                     public CTetherKavelC1Command,
                     public mirra::BrixFlashMode,
                     public CTetherKavelC1ICECommand,
                     public CTetherUsbCommand,
                     public CTetherSecurity,
                     public CTetherComDisorder {
 public:
  CTetherMirra(HMODULE tether, TetherMan* man);
  ~CTetherMirra() override;

  // Connects as the record asks: 0 or more, or the failure.
  int Connect(TargetConnectInfo* info);

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int count, void* data, void* reserved) override;
  HMODULE GetLibraryHandle() override { return library_; }
  void SetLibraryHandle(HMODULE library) override { library_ = library; }
  // The object's own security operations.
  virtual int SetSecurityCode();
  virtual int SecurityTest(const CString& text, const CString& expected);

  // CTetherProgram
  int SetProgramDefine(CTargetProgramDefine* definition) override;
  int CheckFirmwareVersion(int kind) override;
  int Boot(short startMode) override;
  int DownloadFirmware(int fpga, int notifyValue) override;
  CTargetProgramDefine* GetProgramDefine() override { return definition_; }

  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int kind, int* value) override;
  void SetProcessorName(const char* name) override;
  int SetTargetProcessorName(CString) override { return -1; }
  int GetTargetProcessorNames(CStringArray&) override { return -1; }
  int GetTargetType() override { return 1; }

  // CTetherStatus
  int GetCpuStatus() override;
  int SetStatusRequest(CTetherStatusRequest* request) override;
  int ReadStatusData(char** buffer) override;
  int GetVersionList(CStringArray& list) override;

  // CTetherMapping
  int HasMapping() override;
  int SetMap(CMapObject* map) override;
  int ClearMap(CMapObject* map) override;
  int GetMapAlignment() override;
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

  // CTetherExecution
  int Go(int mode, int otherMode) override;
  int Stop() override;
  int Reset(int mode) override;
  int ResetIfPending() override;
  int Step(int flags, ULONG* address, int ignored) override;
  int GetStatus(ULONG* status) override;
  int ControlInterrupt(int enable) override;
  int GetBreakInterruptState(int* first, int* second) override;
  int SetBreakInterruptState(int first, int second) override;
  int SetWaitBreak(int mode) override;
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int flag) override;

  // CTetherBreakMap
  int SetBreakMap(int area, ULONG* start, LONG* size, int restore) override;
  int GetBreakMapResult() override { return emuinf_[19]; }

  // CTetherTrace
  int ReadTrace(int start) override;
  void* GetFrameValue(int frame) override;
  int GetTraceBuffer(CTetherTraceProgress* progress) override;
  int SetTraceMode(int kind, int value) override;
  int SetTraceCondition(int kind, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void* reserved, int on, int) override;
  int SetTraceAddressTable(int kind, CPtrArray& addresses) override;
  int GetTraceValue(int kind) override;
  int NotifyTraceFrames(int value, int) override;
  int TraceReserved1(void*, int, int, int) override { return 0; }
  int TraceReserved2(int, int, int, int) override { return 0; }
  int ClearTraceRange(int flags) override;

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
  int GetRamTraceSize() override;
  int GetRamTraceRatio() override;
  int ClearRamMonitorMap(int area) override;
  int SetRamTraceStop(int stop, void*) override;

  // CTetherFlashROM
  int SetFlashInfo(int kind, int ignored, int n, CPtrArray& starts, CPtrArray& sizes, int* result) override;
  int ReadFlash(int start, int total, unsigned char* buffer) override;
  int WriteFlash(int start, int total, const unsigned char* data) override;
  int GetFlashStatus(int value, int* status) override;
  int GetFlashStatusEx(int value, int which, int* done) override;
  int ControlFlash(int operation, ULONG address, CString area, TetherFlashProgress progress, void* argument) override;
  int FlashReserved(int, int) override { return 0; }
  int SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) override;

  // CTetherStealClock
  int SetStealClock(int kind, int value) override;
  int GetStealClock() override { return stealClock_; }

  // CTetherDebugComm
  int SetCommTimeout(LONG milliseconds) override;
  int GetCommTimeout(LONG* milliseconds) override;

  // CTetherPerformance
  int SetPerformanceMode(int mode) override;
  int SetPerformanceAll(int number, int value, int kind, ULONG* a1, ULONG* a2, ULONG* a3, ULONG* a4) override;
  int ReadPerformanceAll(int number, CTetherPerformanceResult* result) override;
  int SetPointToPoint(CTetherParameter* start, CTetherParameter* end, int value3, int value4, ULONG* address5,
                      ULONG* address6) override;
  int ReadPointToPoint(CTetherPointToPointResult* result) override;

  // CTetherCoverage
  int SetCoverage(int kind) override;
  int ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) override;

  // CTetherTuning
  int SetTuneData(int a, ULONG* address, CByteArray& data, int b) override;
  int NotifyTuning(int a, int kind) override;
  int WriteTuneMemory(ULONG* address, short length, const unsigned char* data) override;

  // CTetherOption
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int kind, CDWordArray& values) override;

  // CTetherKavelCommand
  int SetTargetTimeOut(int value) override;
  int SetStatusRequest(int interval, CWordArray& keys) override;
  int GetStatusField(int key, int* value) override;
  int ReadControllerRegister(ULONG* address, int* count, short size, short kind, CDWordArray& values,
                             int* answered) override;
  int WriteControllerRegister(ULONG* address, CDWordArray& values, short size, short kind) override;

  // CTetherKavelCCommand
  int SetSystemClock(int value) override;
  int KavelCGetFlashMode(int* out) override;
  int SetPortSetting(int value) override;
  int GetPortSetting(int* out) override;
  int SetOpeMode(int value) override;
  int GetOpeMode(int* out) override;
  int SetVoltage(int which, LONG value) override;
  int GetVoltage(int which, LONG* out) override;
  int SetCbusRegister(int selector, int reg, CByteArray& bytes) override;
  int GetCbusRegister() override { return EvaluationMappingAvailable(); }
  int CheckCbus() override { return CbusCheckPasses(); }
  int Reconnect(int on) override;
  int SetResetDisable(int mask, int set) override;

  // CTetherKavelC1Command
  int SetBreakDivider(int value) override;

  // CTetherKavelC1BrixCommand
  int SetFlashMode(int mode) override;
  int BrixGetFlashMode(int* out) override;
  int SetPassword(int* first, int* second, CByteArray& password) override;
  int GetFlashSize(int* out) override;
  int EraseFlash() override;
  int GetFlashStatus(unsigned char* out) override;
  int BrixReserved1() override { return slotHolder(1); }
  int BrixReserved2() override { return slotHolder(2); }
  int ReadFlashMemory(ULONG* address, unsigned char* buffer) override;
  void SetSecurityFlag(int value) override;
  void SendStatusControl() override;
  void BrixReserved3(int) override {}

  // CTetherKavelC1ICECommand
  int SetRomEmulationMode(int a, int size, int c) override;
  int GetEmulationInfo1(int value) override;
  int GetEmulationInfo2(int value) override;
  int SetInterruptMask(int value) override;
  int ReadControllerInfo(int value) override;
  int WriteControllerRegisters(ULONG address, CDWordArray& values, int size) override;

  // CTetherUsbCommand
  int SuspendControl(int mode) override;
  int SetStandAloneMode(int mode) override;

  // CTetherSecurity
  int GetSerialNumber() override;
  int SetSecurityNumber(CString text) override;
  int RunSecurityTest() override;

  // CTetherComDisorder
  int GetDisorderEvent(int direct, int event) override;
  int ClearDisorderEvent(int direct, int event) override;

  // The status fields and the evaluation-mapping check that the mapping
  // service uses.
  int GetStatusField(int key, long& value);
  int EvaluationMappingAvailable();

 protected:
  friend class tethercommon::RelayMapping<CTetherMirra>;
  friend class tethercommon::RelayRegister<CTetherMirra>;
  friend class tethercommon::RelayStatus<CTetherMirra>;
  friend class tethercommon::RelayEvent<CTetherMirra>;

  int productCode() const { return fminf_[4]; }
  int controllerKind() const { return fminf_[1]; }
  int controllerNumber() const { return fminf_[2]; }
  unsigned podId() const { return static_cast<unsigned>(fminf_[8]) & 0xFFFF; }
  // Firmware generation 3.7 or later.
  bool GenerationAtLeast37() const { return fminf_[12] > 3 || (fminf_[12] == 3 && fminf_[13] >= 7); }
  bool ProgramApplies() const { return !serverStarted_ && (controllerKind() == 3 || controllerKind() == 4); }
  // Largest piece of one memory exchange.
  int PieceSize() const;
  bool Unaligned(ULONG address, int access) const;
  int SetArea(const CMapObject& map, int code, int extra);
  int DownloadFromSettings(int id, int podCode);
  void Disconnect();
  void EndServer();
  void Notify(unsigned code, unsigned value, const std::string& text) const;
  // The C-bus check of the evaluation mapping.
  int CbusCheckPasses();
  // Sets or clears the mask's bits of the emulation control word and sends
  // the whole word.
  int UpdateEmulationControl(unsigned mask, int on);
  bool KavelC1On(int kind) const { return mirra::IsKavelC1(productCode()) && controllerKind() == kind; }
  // The requested event number that a pod event holds (0 when free).
  int slotHolder(int podEvent);
  // A register transfer's bytes: each value as size bytes, lowest first.
  static std::vector<unsigned char> PackValues(const CDWordArray& values, int size);

  HMODULE tether_;
  TetherMan* man_;
  CTargetProgramDefine* definition_ = nullptr;
  ManTab tab_;
  PRFminf fminf_{};
  PRCpuinf cpuinf_{};
  PREmuinf emuinf_{};
  PRFpgainf fpga_{0, 0xFF};
  CallbackFunction callback_ = nullptr;
  int last_ = 0;
  int stealClock_ = 4;
  int serverStarted_ = 0;
  int directUsb_ = 0;
  int linkLost_ = 0;
  unsigned char* statusTable_ = nullptr;
  HANDLE server_{};
  CString serverPath_;
  HANDLE connectEvent_{};
  int evaluationMapping_ = 0;
  int emulationControl_ = 0;
  int flashSize_ = 0;
  int runTimeAccess_ = 0;
  int securityAvailable_ = 0;
  tethercommon::EventService events_;
};
