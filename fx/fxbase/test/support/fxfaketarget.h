// A target object for the debug-function modules' tests: the services it
// offers are configurable by kind, its map is a table the test fills and
// the mapping service keeps, and every service call is logged.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherKavelC1BrixCommand.h"
#include "tetherif/CTetherMapping.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherRamTrace.h"
#include "tetherif/CTetherRegister.h"
#include "tetherif/CTetherTimer.h"

namespace fxfake {

struct TargetArea {
  LONG number = 0;
  ULONG start = 0, size = 0;
  std::string attribute;
  std::string option;
};

// A target definition whose processors all have (or lack) an FPU.
class FakeFpuDefine : public CTargetProgramDefine {
 public:
  int fpu = 0;
  int FindFPU(const CString&) const override { return fpu; }
};

class FakeTarget : public CTetherObject,
                   public CTetherProgram,
                   public CTetherInfo,
                   public CTetherMapping,
                   public CTetherExecution,
                   public CTetherOption,
                   public CTetherMemory,
                   public CTetherRegister,
                   public CTetherTimer,
                   public CTetherRamTrace,
                   public CTetherKavelC1BrixCommand,
                   public CTetherCommonTetherCommand {
 public:
  // Services the target offers (information, mapping, execution, option).
  std::set<int> kinds{kTetherInfo, kTetherMapping, kTetherExecution, kTetherOption, kTetherMemory, kTetherRegister};
  // The target's own map, kept by SetMap and ClearMap.
  std::vector<TargetArea> areas;
  ULONG byteOrder = 1;                  // GetCpuInfo kind 8
  int setMapAnswer = 0;                 // for every SetMap
  std::map<ULONG, int> setMapAnswerAt;  // by start address, before setMapAnswer
  int clearMapAnswer = 0;
  int getMapAllAnswer = 0;
  bool keepSetAreas = true;                                 // SetMap adds the area to `areas`
  bool failAllocation = false;                              // GetMapAll throws std::bad_alloc
  std::vector<std::string> log;                             // "SetMap 1 0x1000 0x100 eram", ...
  std::vector<std::pair<int, std::vector<DWORD>>> options;  // SetOption calls
  int interfaceRequests = 0;

  int Count(const std::string& prefix) const;

  // Memory (offered when `kinds` holds kTetherMemory): bytes in memory
  // order; an address never written reads 0.  Word and long units travel
  // most-significant byte first, decoded in the target's byte order
  // (`byteOrder` 0 big-endian).
  std::map<ULONG, unsigned char> memory;
  std::set<ULONG> busErrors;               // a read of the unit holding one answers -34
  std::map<ULONG, int> readRefusals;       // a read touching the address answers the code
  std::map<ULONG, int> writeRefusals;      // a write or fill touching the address answers the code
  std::set<std::string> refusedAreaNames;  // CanUseMapAttribute answers 0 for them
  int verify = 0;                          // GetVerifySetting / SetVerify
  std::vector<int> verifyLog;              // every SetVerify value
  // Registers (offered when `kinds` holds kTetherRegister): the records
  // GetRegisterInfo hands out (image size: the end of the last record) and
  // the values by bank and identifier; bank -1 is `currentBank`.  A value
  // never written reads 0.
  std::vector<CTetherReg> registerTable;
  int registerInfoAnswer = 0;
  int registerReadAnswer = 0;
  int registerWriteAnswer = 0;
  int currentBank = 0;
  std::map<std::pair<int, LONG>, LONG> registerValues;
  void AddRegister(const char* name, LONG id, LONG size);
  LONG& RegisterValue(int bank, LONG id) { return registerValues[{bank < 0 ? currentBank : bank, id}]; }
  void Poke(ULONG address, const std::vector<unsigned char>& bytes);
  std::vector<unsigned char> Peek(ULONG address, ULONG count) const;

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char*, int, void*, void*) override { return 0; }
  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int, int* value) override { *value = 0; }
  void SetProcessorName(const char*) override {}
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray&) override { return 0; }
  int GetTargetType() override { return 1; }
  // CTetherMapping
  int HasMapping() override { return 1; }
  void MappingReserved1(int) override {}
  void MappingReserved2(int) override {}
  int GetMapAll(CPtrArray& maps) override;
  int GetMap(CMapObject* map) override;
  int SetMap(CMapObject* map) override;
  int ClearMap(CMapObject* map) override;
  int GetMapAlignment() override { return 1; }
  int CanUseMapAttribute(CString* name) override;
  // CTetherExecution
  int Go(int, int) override { return 0; }
  int Stop() override { return 0; }
  int Reset(int) override { return 0; }
  int ResetIfPending() override;
  int Step(int, ULONG*, int) override { return 0; }
  int GetStatus(ULONG* status) override {
    *status = 0;
    return 0;
  }
  int ControlInterrupt(int) override { return 0; }
  int GetBreakInterruptState(int*, int*) override { return 0; }
  int SetBreakInterruptState(int, int) override { return 0; }
  int SetWaitBreak(int) override { return 0; }
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int) override { return 0; }
  // CTetherOption
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int kind, CDWordArray& values) override;
  std::map<int, std::vector<DWORD>> optionValues;  // GetOption answers by kind
  // CTetherMemory
  int ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) override;
  int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) override;
  int FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) override;
  int CopyMemory(ULONG* source, int* length, ULONG* destination) override;
  int GetVerifySetting() override { return verify; }
  int SetVerify(int on) override;

  // CTetherRegister
  int GetRegisterInfo(CTetherRegInfo* info) override;
  int ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) override;
  int WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) override;

  // Timers (offered when `kinds` holds kTetherTimer): counts by (kind,
  // index) as two words, high first; the lap count; the lap statistics.
  std::map<std::pair<int, int>, std::pair<ULONG, ULONG>> timerCounts;
  int lapCount = 0;
  int readTimerAnswer = 0;
  int clockAnswer = 0;  // ClearTimer (the clock setting)
  ULONG lapStatus = 0;
  ULONG lapCounts[5] = {};
  // CTetherTimer: SetTimer clears a timer, ClearTimer sets its clock.
  int SetTimer(int kind, int index) override;
  int ClearTimer(int kind, int index, int mode) override;
  int ReadTimer(int kind, int index, ULONG values[2]) override;
  int GetTimerProperty(int kind) override { return kind == 1 ? lapCount : 0; }
  int ReadTimerEx(int kind, int index, ULONG* status, ULONG c1[2], ULONG c2[2], ULONG c3[2], ULONG c4[2],
                  ULONG c5[2]) override;

  // RAM monitor and trace (kind 11) and the debug unit's byte reads (kind
  // 25): reads answer the bytes of `memory` with every valid and access
  // bit set unless the bit maps below say otherwise.
  int ramTraceSize = 0;
  int ramTraceRatio = 0;
  int setMapAnswer2 = 0;                        // SetRamMonitorMap
  int setTraceAnswer = 0;                       // SetRamTrace
  LONG stopFlag = 1;                            // what SetRamTraceStop leaves in its flag
  std::vector<std::vector<WORD>> traceNumbers;  // every SetRamTrace list
  std::vector<std::vector<ULONG>> traceAddresses;
  std::vector<int> traceModes;
  struct MonitorMap {
    LONG area = 0;
    ULONG start = 0;
    LONG size = 0;
    LONG firstIndex = 0, count = 0;
    std::vector<ULONG> starts;
    std::vector<WORD> lengths;
  };
  std::vector<MonitorMap> monitorMaps;  // every SetRamMonitorMap
  std::vector<int> clearedMaps;
  std::vector<std::pair<ULONG, int>> monitorReads;  // (start, count)
  int SetRamTrace(CWordArray& numbers, CPtrArray& addresses, int mode) override;
  int ReadRamTrace(CWordArray& numbers, CByteArray results[4]) override;
  int SetRamMonitorMap(CTetherRamMonitorMap* area) override;
  int ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) override;
  int GetRamTraceSize() override { return ramTraceSize; }
  int GetRamTraceRatio() override { return ramTraceRatio; }
  int ClearRamMonitorMap(int area) override;
  int SetRamTraceStop(int stop, void* flag) override;
  int SetFlashMode(int) override { return 0; }
  int GetFlashMode(int*) override { return 0; }
  int SetPassword(int*, int*, CByteArray&) override { return 0; }
  int GetFlashSize(int*) override { return 0; }
  int EraseFlash() override { return 0; }
  int GetFlashStatus(unsigned char*) override { return 0; }
  int BrixReserved1() override { return 0; }
  int BrixReserved2() override { return 0; }
  int ReadFlashMemory(ULONG* address, unsigned char* buffer) override;
  void SetSecurityFlag(int flag) override { log.push_back("SetSecurityFlag " + std::to_string(flag)); }
  void SendStatusControl() override {}
  void BrixReserved3(int) override {}

  // The program service (offered when `kinds` holds kTetherProgram): only
  // its target definition.
  FakeFpuDefine definition;
  int SetProgramDefine(CTargetProgramDefine*) override { return 0; }
  int CheckFirmwareVersion(int) override { return 0; }
  int Boot(short) override { return 0; }
  int DownloadFirmware(int, int) override { return 0; }
  CTargetProgramDefine* GetProgramDefine() override { return &definition; }

  // The debug unit's common command set (kind 28): "SetCommonParameter 1
  // count value" for each request.
  int SetStealClockInfo(const char*) override { return 0; }
  int SetCommonParameter(int kind, const LONG* request) override {
    log.push_back("SetCommonParameter " + std::to_string(kind) + " " + std::to_string(request[0]) + " " +
                  std::to_string(request[1]));
    return 0;
  }
  int ReadValues(ULONG*, int*, int, int, CDWordArray&) override { return -1; }
  int WriteValues(ULONG*, CDWordArray&, int, int) override { return -1; }

 private:
  int UnitWidth(int access) const { return access == 1 ? 2 : access == 2 ? 4 : 1; }
};

}  // namespace fxfake
