// Stand-ins for the tests of FxLink, FxReachKavelC1 and FxCalib: the
// debugger server's manager (processor-definition and profile tables, run
// state, and the command-object members the modules call by name, all
// answered by the one object) and a target object whose services are
// chosen per test and whose calls are logged.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "debuggerfakes/commontearoff.h"
#include "debuggerfakes/settingtables.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherCommonTetherCommand.h"
#include "tetherif/CTetherCoverage.h"
#include "tetherif/CTetherDebugComm.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherKavelCommand.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherOption.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/CTetherStatus.h"
#include "tetherif/CTetherStealClock.h"
#include "tetherif/CTetherUsbCommand.h"

namespace fxcfake {

struct MapArea {
  std::string start, size, attribute;
  std::string name = {};  // GetMapAreaName
};

class FakeManager : public zc::ComClass<FakeManager, zo::DispatchImpl<IDispatch, FakeManager>> {
 public:
  void SetConfig(const std::string& section, const std::string& key, const std::string& value);
  // Sets every key of every section of a definition file; false when the
  // file holds no section.
  bool LoadDefinition(const std::string& file);
  void SetProfile(const std::string& section, const std::string& key, const std::string& value);
  // The text of a profile key, "<none>" when absent.
  std::string Profile(const std::string& section, const std::string& key) const;

  bool stopped = true;
  bool connected = true;
  LONG stopCause = 0;
  LONG maxAddress = -1;
  ULONG addressMask = 0xFFFFFFFFu;
  LONG timeout = 20;
  std::string firmwareFolder;
  SHORT loadPending = 0;
  std::vector<SHORT> loadPendingPuts;
  int profileModified = 0;
  std::vector<std::pair<ULONG, std::string>> messages;
  std::vector<std::string> calls;  // command-object members with their values
  std::vector<MapArea> map;        // the memory map; empty: GetMappingInfoList fails
  std::map<ULONG, unsigned char> memory;
  SHORT kavel26 = 0;
  LONG interrupt = 1, stepInterrupt = 1;
  // Event points of trigger level 0 set on the target, listed after the
  // trace events; SetEventsEnabled switches them off and on.
  std::set<ULONG> tuningTriggerEvents;
  std::set<ULONG> switchedOffEvents;

  // IManager
  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value);
  HRESULT GetConfigKeyNames(BSTR section, VARIANT* names);
  HRESULT GetProfileInt(BSTR profile, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetProfileString(BSTR profile, BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT WriteProfileInt(BSTR profile, BSTR section, BSTR key, LONG value);
  HRESULT WriteProfileString(BSTR profile, BSTR section, BSTR key, BSTR value);
  HRESULT SetProfileModified(SHORT modified);
  HRESULT IsStopped();
  HRESULT IsNotConnected();
  HRESULT GetStopCause(LONG* value);
  HRESULT GetMaxAddress(LONG* value);
  HRESULT MaskAddress(LONG* address);
  HRESULT get_Timeout(LONG* seconds);
  HRESULT GetFirmwareFolder(BSTR* folder);
  HRESULT ShowErrorMessage(LONG code, BSTR text);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  // IRegisterCommand, IMemoryCommand, IExecutionCommand, ITargetKavelCommand, IEventCommand
  HRESULT SetSPRegister(LONG value);
  LONG programCounter = 0;
  HRESULT GetPCRegister(LONG* value, LONG* bytes);
  HRESULT GetMappingInfoList(VARIANT* list);
  HRESULT GetMapAreaStart(LONG entry, BSTR* text);
  HRESULT GetMapAreaSize(LONG entry, BSTR* text);
  HRESULT GetMapAreaAttribute(LONG entry, BSTR* text);
  HRESULT ReadMemoryBlock(LONG address, LONG zero, LONG count, LONG* result);
  HRESULT GetInterrupt(LONG* state);
  HRESULT GetStepInterrupt(LONG* state);
  HRESULT ReservedTargetKavel26(SHORT* value);
  HRESULT SetEventsEnabled(VARIANT list, LONG enable);

  // --- the emulator trace modules' members ---
  SHORT targetWord0 = 3, targetWord2 = 0, targetItem1 = 0;
  // GetTargetInfoItem8, the target's byte order (0 big-endian); the call
  // fails while it is -1.
  SHORT targetItem8 = -1;
  int addressDigits = 4;  // FormatAddress: upper-case hexadecimal
  SHORT currentBank = 0;
  // DisassembleMemory by address: length and text; any other address is a
  // one-byte "NOP".  An instruction longer than the bytes given still
  // answers its length.
  std::map<ULONG, std::pair<SHORT, std::string>> instructions;
  // When set, DisassembleMemory asks it instead (a family's line
  // disassembler): false fails the call.
  std::function<bool(ULONG address, const std::vector<unsigned char>& code, SHORT* length, std::string* text)>
      disassembler;
  int disassemblies = 0;
  LONG lastDisassemblyBank = -1;  // the bank (or mode) of the last DisassembleMemory
  LONG resetVector = 0;
  SHORT flashMode = 1;
  ULONG adjustMask = 0xFFFFFFFFu;  // AdjustAddress ANDs with it
  HRESULT DeleteProfileSection(VARIANT profile, BSTR section);
  HRESULT GetTargetInfoWord0(SHORT* value);
  HRESULT GetTargetInfoWord2(SHORT* value);
  HRESULT GetTargetInfoItem1(SHORT* value);
  HRESULT GetTargetInfoItem8(SHORT* value);
  HRESULT FormatAddress(LONG address, BSTR* text);
  HRESULT GetCurrentMode(SHORT* bank);
  HRESULT DisassembleMemory(LONG bank, LONG address, VARIANT data, SHORT* length, BSTR* text);
  HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data);
  // Map-entry tokens are map positions from 1.
  HRESULT FindMappingInfo(LONG start, LONG size, IUnknown** found);
  HRESULT IsRomArea(LONG entry);
  HRESULT IsAddressMapped(LONG entry);
  HRESULT GetResetVectorAddress(LONG* address);
  HRESULT AdjustAddress(LONG* address, LONG flags);
  HRESULT GetFlashMode(SHORT* mode);

  // --- the coverage and performance module's members ---
  LONG stopCount = 1;  // GetStopCount
  HRESULT GetStopCount(LONG* count);
  SHORT loadRefreshing = 0;  // LoadRefreshing
  HRESULT get_LoadRefreshing(SHORT* value);
  int resetGoes = 0;
  HRESULT resetGoAnswer = S_OK;
  HRESULT ResetGo();
  HRESULT GetMapAreaName(LONG entry, BSTR* text);
  // ITimerCommand (answered once timerCommand is set), logged into calls.
  bool timerCommand = false;
  SHORT timerClock = 0;
  HRESULT GetTimerValueText(LONG kind, LONG index, BSTR* text);
  HRESULT SetTimerClock(LONG which, LONG clockKind);
  HRESULT GetTimerClock(LONG which, SHORT* clockKind);
  HRESULT ClearTimer(LONG kind, LONG index);

  // --- the trace modules' event lookup (IEventCommand), in list order ---
  struct TraceEvent {
    ULONG number = 0;         // the handle GetEventItems lists
    bool eventPoint = true;   // IsEventPoint
    bool enabled = true;      // IsItemSet
    bool levelKnown = true;   // GetEventTrigger succeeds
    SHORT level = 0;          // GetEventTrigger: 1 stops, 2 a stop at an address
    LONG start = 0, end = 0;  // GetEventAddressRange
    std::string text;         // GetEventText
    // The event's data object (CopyItem).
    SHORT eventId = 0, addressCondition = 1, trigger = 0;
    LONG statusValue = 64, address = 0;
  };
  std::vector<TraceEvent> traceEvents;
  bool eventListFails = false;
  // Into a VT_BYREF | VT_VARIANT, or the event command's own form, a
  // VT_BYREF | VT_ARRAY | VT_UI4.
  HRESULT GetEventItems(VARIANT list);
  HRESULT IsItemSet(ULONG event);
  HRESULT IsEventPoint(ULONG event);
  HRESULT GetEventTrigger(ULONG event, SHORT* level);
  HRESULT GetEventAddressRange(ULONG event, LONG* start, LONG* end);
  HRESULT GetEventText(ULONG event, BSTR* text);
  HRESULT CopyItem(ULONG event, IUnknown** copy);

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);

  // The command objects' named extended functions (IDebugCommon, offered
  // while any is set): each answers S_OK and its VT_I4 value.
  std::map<std::string, LONG> named;
  HRESULT GetFunctionIdByName(BSTR name, LONG* id);
  HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out);

 private:
  dbgfake::SettingTables tables_;
  dbgfake::NamedCallCommon<FakeManager> common_{*this};
};

const zo::DispatchTable& DispatchTableOf(FakeManager*);

// DisassembleMemory through a family's line disassembler: disasm(mode,
// address, code, length, text) answers 0 when it knows the instruction.
void UseLineDisassembler(FakeManager& manager, std::function<int(int, int, unsigned char*, int*, char*)> disasm,
                         int mode = 0);

// A target object offering the services in `kinds`; each call is logged as
// "Name arg arg ...".
class FakeTarget : public CTetherObject,
                   public CTetherProgram,
                   public CTetherInfo,
                   public CTetherStatus,
                   public CTetherMemory,
                   public CTetherExecution,
                   public CTetherStealClock,
                   public CTetherDebugComm,
                   public CTetherCoverage,
                   public CTetherOption,
                   public CTetherKavelCommand,
                   public CTetherUsbCommand,
                   public CTetherCommonTetherCommand {
 public:
  std::set<int> kinds{kTetherProgram, kTetherInfo, kTetherStatus, kTetherExecution, kTetherOption};
  std::vector<std::string> log;
  std::vector<std::string> Calls(const std::string& name) const;

  // Answers.
  std::map<int, int> infoValues;  // GetInfoValue
  std::map<int, ULONG> cpuInfo;   // GetCpuInfo
  int targetType = 2;             // GetTargetType
  int bootAnswer = 1;
  int extendedAnswer = 0;                  // ExtendedCommand
  std::map<std::string, int> extendedOut;  // written through the answer pointer
  void* extendedData = nullptr;            // the data pointer of the last ExtendedCommand
  int stealAnswer = 0, stealMode = 4;
  int executionAnswer = 0;
  int optionAnswer = 0;
  std::map<int, std::vector<DWORD>> optionValues;
  int verify = 1;
  int commAnswer = 0;
  LONG commMilliseconds = 0;
  std::vector<std::string> versionList;
  std::map<int, int> status;  // GetStatus by kind
  int runFlag = 0;
  std::vector<DWORD> debugValues;  // ReadValues appends these
  int coverageAnswer = 0;
  // Coverage memory: reached addresses (by the request's address word).
  std::set<ULONG> covered;
  std::vector<ULONG> coverageReads;

  // CTetherObject
  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int count, void* data, void* reserved) override;
  // CTetherProgram
  int SetProgramDefine(CTargetProgramDefine* definition) override;
  int CheckFirmwareVersion(int kind) override;
  int Boot(short mode) override;
  int DownloadFirmware(int fpga, int code) override;
  CTargetProgramDefine* GetProgramDefine() override { return definition_; }
  // CTetherInfo
  int GetCpuInfo(int kind, ULONG* value) override;
  void GetInfoValue(int kind, int* value) override;
  void SetProcessorName(const char* name) override;
  int SetTargetProcessorName(CString) override { return 0; }
  int GetTargetProcessorNames(CStringArray& names) override;
  int GetTargetType() override { return targetType; }
  // CTetherStatus
  int GetRunFlag() override { return runFlag; }
  int GetCpuStatus() override { return status[0]; }
  int GetStatus(int kind) override { return status[kind]; }
  int SetStatusRequest(CTetherStatusRequest* request) override;
  int ReadStatusData(char**) override { return 0; }
  int GetVersionList(CStringArray& list) override;
  // CTetherMemory
  int ReadMemory(ULONG*, int*, int, unsigned char*, int*) override { return 0; }
  int WriteMemory(ULONG*, int*, int, const unsigned char*) override { return 0; }
  int FillMemory(ULONG*, int*, int, const unsigned char*) override { return 0; }
  int CopyMemory(ULONG*, int*, ULONG*) override { return 0; }
  int GetVerifySetting() override { return verify; }
  int SetVerify(int on) override;
  // CTetherExecution
  int Go(int, int) override { return 0; }
  int Stop() override { return 0; }
  int Reset(int) override { return 0; }
  int ResetIfPending() override { return 0; }
  int Step(int, ULONG*, int) override { return 0; }
  int GetStatus(ULONG* value) override;
  int ControlInterrupt(int) override { return 0; }
  int GetBreakInterruptState(int*, int*) override { return 0; }
  int SetBreakInterruptState(int, int) override { return 0; }
  int SetWaitBreak(int mode) override;
  int ExecutionReserved1(int value) override;
  int ExecutionReserved2(int value) override;
  int SetExecutionFlag(int) override { return 0; }
  // CTetherStealClock
  int SetStealClock(int kind, int value) override;
  int GetStealClock() override { return stealMode; }
  // CTetherDebugComm
  int SetCommTimeout(LONG milliseconds) override;
  int GetCommTimeout(LONG* milliseconds) override;
  // CTetherCoverage
  int SetCoverage(int code) override;
  int ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) override;
  // CTetherOption
  int SetOption(int kind, CDWordArray& values) override;
  int GetOption(int kind, CDWordArray& values) override;
  // CTetherKavelCommand
  int SetTargetTimeOut(int value) override;
  int SetStatusRequest(int, CWordArray&) override { return 0; }
  int GetStatusField(int key, int* value) override;
  int ReadControllerRegister(ULONG*, int*, short, short, CDWordArray&, int*) override { return 0; }
  int WriteControllerRegister(ULONG*, CDWordArray&, short, short) override { return 0; }
  // CTetherUsbCommand
  int SuspendControl(int mode) override;
  int SetStandAloneMode(int mode) override;
  // CTetherCommonTetherCommand
  int SetStealClockInfo(const char* processor) override;
  int SetCommonParameter(int kind, const LONG* request) override;
  int ReadValues(ULONG* address, int* count, int width, int space, CDWordArray& values) override;
  int WriteValues(ULONG* address, CDWordArray& values, int width, int space) override;

 private:
  CTargetProgramDefine* definition_ = nullptr;
};

}  // namespace fxcfake
