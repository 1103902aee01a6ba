// The world of the execution object's tests: one program model (addresses,
// instruction lengths, calls, breaks and symbols) drives a manager whose
// command objects answer from it, a target that steps and runs through it,
// and symbol objects registered under the object-file manager's class ids.
#pragma once

#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "com/comptr.h"
#include "com/server.h"
#include "debuggerfakes/fakehost.h"
#include "fxexecution/executionvorn.h"
#include "oleaut/dispkit.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherStatus.h"
#include "testkit/sandbox.h"

namespace runfake {

struct Function {
  std::string name;
  LONG start = 0, end = 0;
  bool framePointer = false;  // else a sized frame
  LONG attributes = 0;
  LONG frameSize = 0;
  LONG attributesEx = 0;
  std::vector<LONG> argumentTypes;  // type indexes of the arguments
};

// A statement of the line information: it starts at its address.
struct Statement {
  LONG line = 0, column = 0, length = 0;
  std::string file = "main.c";
};

// What the target's program is: instruction lengths and kinds, memory
// words, functions and statements.
struct Program {
  std::map<LONG, LONG> length;           // instruction length at an address (default 2)
  std::map<LONG, LONG> memory;           // 32-bit words by address
  std::map<LONG, LONG> calls;            // call instruction -> called address
  std::map<LONG, LONG> jumps;            // jump instruction -> target
  std::set<LONG> returns;                // return instructions
  std::map<LONG, Statement> statements;  // by start address
  std::map<LONG, LONG> typeSizes;        // by type index
  std::vector<Function> functions;
  std::string module = "main";
  // Sections of 16-bit code (Quor): [start, end).
  std::vector<std::pair<LONG, LONG>> code16;
  const Function* FunctionAt(LONG address) const;
  LONG LengthAt(LONG address) const;
  // The statement holding an address (exact: starting there); null for none.
  const std::pair<const LONG, Statement>* StatementAt(LONG address, bool exact) const;
  // Adds consecutive statements, one a line from the first, of the lengths.
  void AddLines(LONG start, LONG firstLine, std::initializer_list<LONG> lengths, const std::string& file = "main.c");
};

// The members that reach the target are virtual: a manager over a real
// target object answers them from it and keeps the rest.
class FakeRunManager : public zc::ComClass<FakeRunManager, zo::DispatchImpl<IDispatch, FakeRunManager>> {
 public:
  virtual ~FakeRunManager() = default;
  std::map<std::string, LONG> config;            // "Section/Key"
  std::map<std::string, LONG> profile;           // "Section/Key"
  std::vector<std::pair<ULONG, bool>> messages;  // code, with a parameter
  std::vector<std::string> calls;
  int profileModified = 0;
  SHORT loadPending = 0;
  bool notConnected = false;
  SHORT word0 = 2, item1 = 0;
  LONG traceSize = 0x1000, recording = 1;
  LONG pc = 0x1000, sp = 0x8000, fp = 0x8100, pcWidth = 4;
  bool pcFails = false;
  std::map<LONG, ULONG> events;  // address -> event
  std::set<ULONG> softBreaks, eventPoints;
  // The break test's answers per event: outside every break-map area, not
  // set on the target, and the data object's status value (64 unless
  // given) and pass count (1 unless given).
  std::set<ULONG> outsideBreakMap, notSet;
  std::map<ULONG, LONG> statusValues, passCounts;
  LONG mapUpdate = 1;
  Program* program = nullptr;
  std::vector<std::string> Calls(const std::string& prefix) const;

  HRESULT GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT GetConfigString(BSTR section, BSTR key, VARIANT fallback, BSTR* value);
  HRESULT GetProfileInt(BSTR profileName, BSTR section, BSTR key, LONG fallback, LONG* value);
  HRESULT WriteProfileInt(BSTR profileName, BSTR section, BSTR key, LONG value);
  std::map<std::string, std::string> profileText;  // "Section/Key"
  HRESULT GetProfileString(BSTR profileName, BSTR section, BSTR key, BSTR fallback, BSTR* value);
  HRESULT WriteProfileString(BSTR profileName, BSTR section, BSTR key, BSTR value);
  HRESULT SetProfileModified(SHORT modified);
  HRESULT IsNotConnected();
  HRESULT ShowErrorMessage(LONG code, BSTR text);
  HRESULT get_LoadPending(SHORT* value);
  HRESULT put_LoadPending(SHORT value);
  HRESULT LoadResourceString(LONG id, BSTR* text);
  HRESULT GetTargetInfoWord0(SHORT* value);
  HRESULT GetTargetInfoItem1(SHORT* value);
  // register command
  virtual HRESULT GetPCRegister(LONG* value, LONG* bytes);
  virtual HRESULT GetSPRegister(LONG* value, LONG* bytes);
  virtual HRESULT GetFPRegister(LONG* value, LONG* bytes);
  virtual HRESULT ReadPCRegister(LONG* value);
  HRESULT RefreshRegisters();
  virtual HRESULT SetPCRegister(LONG value);
  // event command
  HRESULT FindBreakAtAddress(LONG address, ULONG* event);
  HRESULT IsSoftBreak(ULONG event);
  HRESULT IsRSoftBreak(ULONG event);
  HRESULT IsHardBreak(ULONG event);
  HRESULT IsEventPoint(ULONG event);
  HRESULT IsOutsideBreakMap(ULONG event);
  HRESULT IsItemSet(ULONG event);
  HRESULT CopyItem(ULONG event, IUnknown** copy);
  HRESULT GetBreakMapUpdate(LONG* active);
  HRESULT SetBreakMapUpdate(LONG active);
  virtual HRESULT SetEventsEnabled(VARIANT list, LONG enable);
  virtual HRESULT SetTemporaryBreak(LONG address);
  virtual HRESULT ResetEvents();
  // trace command
  HRESULT GetTraceSensitive(LONG* size);
  HRESULT GetTraceRecording(LONG* on);
  HRESULT SetTraceRecording(LONG on);
  // memory command (the code read at an address is the address itself)
  virtual HRESULT ReadMemoryArrayEx(LONG address, LONG count, LONG width, VARIANT* data);
  virtual HRESULT IsCallInstruction(LONG bank, LONG address, VARIANT data);
  virtual HRESULT IsJumpInstruction(LONG bank, LONG address, VARIANT data);
  virtual HRESULT IsReturnInstruction(LONG bank, LONG address, VARIANT data);
  virtual HRESULT GetInstructionLength(LONG bank, VARIANT data, SHORT* length);
  HRESULT GetCurrentMode(SHORT* bank);
  HRESULT codeReadAnswer = S_OK;
  LONG temporaryBreak = -1;  // the last one set
  virtual HRESULT ReadMemoryBlock(LONG address, LONG space, LONG size, LONG* value);
  HRESULT ClearMemoryCache();
  HRESULT clearCacheAnswer = S_OK;
  // target command
  HRESULT GetResetVectorAddress(LONG* address);
  LONG resetVector = 0x2000;

  HRESULT QueryInterfaceExtra(REFIID riid, void** ppv);
};

const zo::DispatchTable& DispatchTableOf(FakeRunManager*);

// The object-file manager: symbol addresses by name.
class FakeOmf : public zc::ComClass<FakeOmf, zo::DispatchImpl<IDispatch, FakeOmf>> {
 public:
  std::map<std::string, LONG> symbols;
  std::vector<std::string> asked;
  HRESULT GetSymbolAddress(BSTR name, LONG* address);
};

const zo::DispatchTable& DispatchTableOf(FakeOmf*);

// A target whose Step and Go move the manager's program counter through the
// program; each call is logged as "Name arg arg".
class FakeRunTarget : public CTetherObject, public CTetherStatus, public CTetherExecution {
 public:
  explicit FakeRunTarget(FakeRunManager& manager) : manager_(manager) {}
  std::vector<std::string> log;
  int runFlag = 0;
  bool runsAfterStep = false, runsAfterGo = true;
  int stepAnswer = 0, goAnswer = 0, interruptAnswer = 0;
  int cpuStatus = 0;
  // Bits of the program counter that are no part of the instruction's
  // address (the Quor instruction-set bit): a step keeps them.
  LONG modeBits = 0;
  // Return addresses of the calls stepped (a return steps back to the last).
  std::vector<LONG> returnStack;
  // With runsAfterGo false, Go stops at once at the last temporary break
  // (returning from the call stepped into) when one was set.

  CTetherCommand* GetInterface(int kind) override;
  int ExtendedCommand(const char* name, int count, void* data, void* reserved) override;
  int GetRunFlag() override { return runFlag; }
  int GetCpuStatus() override { return cpuStatus; }
  int GetStatus(int) override { return 0; }
  int SetStatusRequest(CTetherStatusRequest*) override { return 0; }
  int ReadStatusData(char**) override { return 0; }
  int GetVersionList(CStringArray&) override { return 0; }
  int Go(int mode, int address) override;
  int Stop() override;
  int Reset(int mode) override;
  int ResetIfPending() override { return 0; }
  int Step(int count, ULONG* address, int interrupt) override;
  int GetStatus(ULONG*) override { return 0; }
  int ControlInterrupt(int enable) override;
  int GetBreakInterruptState(int*, int*) override { return 0; }
  int SetBreakInterruptState(int a, int b) override;
  int SetWaitBreak(int) override { return 0; }
  int ExecutionReserved1(int) override { return 0; }
  int ExecutionReserved2(int) override { return 0; }
  int SetExecutionFlag(int) override { return 0; }

 private:
  FakeRunManager& manager_;
};

// The host as the debugger sees it: a CallNotify from another thread is
// sent to the thread that made the host (the user-interface thread) and
// waits until that thread handles it.  VT_BOOL first values are kept.
class SendingHost : public dbgfake::FakeHost {
 public:
  SendingHost();
  ~SendingHost();
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override;
  // The VT_BOOL first value of each notification of an id (1, 0).
  std::vector<int> Flags(LONG id) const;
  // Handles the messages sent to this thread until done() holds.
  template <class Done>
  void ServeUntil(Done done) {
    while (!done()) Serve();
  }
  void Serve();

 private:
  HWND window_ = nullptr;
  std::vector<std::pair<LONG, int>> flags_;
};

// The world: host, manager, target, program and the symbol and frame
// classes registered for the test.
class RunWorld {
 public:
  RunWorld();
  ~RunWorld();
  RunWorld(const RunWorld&) = delete;
  RunWorld& operator=(const RunWorld&) = delete;

  // Connects the target and initialises the object.
  void Start();
  // Notifications of an id sent so far.
  std::vector<dbgfake::Notification> Sent(LONG id) const;

  std::unique_ptr<zt::Sandbox> sandbox;
  zc::ComPtr<zc::ComObject<SendingHost>> host;
  zc::ComPtr<zc::ComObject<FakeRunManager>> manager;
  Program program;
  std::unique_ptr<FakeRunTarget> target;
  fxc::Partners partners;
  std::unique_ptr<fxexec::CExecutionFunctionVorn> execution;
  zc::ComPtr<zc::ComObject<FakeOmf>> omf;

 private:
  std::vector<DWORD> cookies_;
};

// The result of another thread's call, serving the notifications it sends
// to this thread meanwhile.
template <class T>
T Await(SendingHost& host, std::future<T>& result) {
  host.ServeUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return result.get();
}

// The program a world's symbol objects answer from (one world at a time).
Program*& CurrentProgram();

}  // namespace runfake
