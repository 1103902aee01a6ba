// The twelve command objects, their dispatch tables and the class list.
#include <atomic>
#include <cstring>

#include "commandobject.h"
#include "oleaut/safearray.h"
#include "pilothub/commandobjects.h"
#include "win/handles.h"
#include "win/text.h"

namespace pilothub {

CDbgFunction* FunctionFromToken(ULONG token) {
  if (token == 0) return nullptr;
  return static_cast<CDbgFunction*>(zw::PointerFromToken(token));
}

std::vector<ULONG> TokensOfArray(SAFEARRAY* array) {
  std::vector<ULONG> tokens;
  LONG lower = 0, upper = -1;
  if (!array || FAILED(SafeArrayGetLBound(array, 1, &lower)) || FAILED(SafeArrayGetUBound(array, 1, &upper)))
    return tokens;
  for (LONG i = lower; i <= upper; ++i) {
    ULONG token = 0;
    LONG index[1] = {i};
    if (SUCCEEDED(SafeArrayGetElement(array, index, &token))) tokens.push_back(token);
  }
  return tokens;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_DBGCMD_FORWARD(pos, slot, name, params, args, vts, dflt, empty) \
  HRESULT name params override { dflt return this->Forward(empty, &Fn::name ZELT_DBGCMD_COMMA_ARGS args); }

#define ZELT_DBGCMD_CLASS(Class, Iface, FnClass, LIST)              \
  class Class final : public CommandObject<Class, Iface, FnClass> { \
   public:                                                          \
    using Fn = FnClass;                                             \
    LIST(ZELT_DBGCMD_FORWARD)                                       \
  };

ZELT_DBGCMD_CLASS(CExecutionCommand, IExecutionCommand, CExecutionFunction, ZELT_EXECUTION_MEMBERS)
ZELT_DBGCMD_CLASS(CMemoryCommand, IMemoryCommand, CMemoryFunction, ZELT_MEMORY_MEMBERS)
ZELT_DBGCMD_CLASS(CRegisterCommand, IRegisterCommand, CRegisterFunction, ZELT_REGISTER_MEMBERS)
ZELT_DBGCMD_CLASS(CTraceCommand, ITraceCommand, CTraceFunction, ZELT_TRACE_MEMBERS)
ZELT_DBGCMD_CLASS(CTimerCommand, ITimerCommand, CTimerFunction, ZELT_TIMER_MEMBERS)
ZELT_DBGCMD_CLASS(CPerformanceCommand, IPerformanceCommand, CPerformanceFunction, ZELT_PERFORMANCE_MEMBERS)
ZELT_DBGCMD_CLASS(CCoverageCommand, ICoverageCommand, CCoverageFunction, ZELT_COVERAGE_MEMBERS)
ZELT_DBGCMD_CLASS(CTuningCommand, ITuningCommand, CTuningFunction, ZELT_TUNING_MEMBERS)
ZELT_DBGCMD_CLASS(CRamtraceCommand, IRamtraceCommand, CRamtraceFunction, ZELT_RAMTRACE_MEMBERS)

// The two target command objects pass every notification to every object.
class CTargetCommand final : public CommandObject<CTargetCommand, ITargetCommand, CTargetFunction> {
 public:
  using Fn = CTargetFunction;
  static constexpr bool kBroadcastNotify = true;
  ZELT_TARGET_MEMBERS(ZELT_DBGCMD_FORWARD)
};
class CTargetKavelCommand final : public CommandObject<CTargetKavelCommand, ITargetKavelCommand, CTargetKavelFunction> {
 public:
  using Fn = CTargetKavelFunction;
  static constexpr bool kBroadcastNotify = true;
  ZELT_TARGETKAVEL_MEMBERS(ZELT_DBGCMD_FORWARD)
};

namespace {
std::atomic<IEventCommand*> g_currentEventCommand{nullptr};
std::mutex g_currentEventMutex;
}  // namespace

// The event command registers itself as the process's current one; the
// destruction of any event command clears the registration.
class CEventCommand final : public CommandObject<CEventCommand, IEventCommand, CEventFunction> {
 public:
  using Fn = CEventFunction;
  CEventCommand() {
    std::lock_guard<std::mutex> hold(g_currentEventMutex);
    g_currentEventCommand = this;
  }
  ~CEventCommand() override {
    std::lock_guard<std::mutex> hold(g_currentEventMutex);
    g_currentEventCommand = nullptr;
  }
  ZELT_EVENT_MEMBERS(ZELT_DBGCMD_FORWARD)
};
#undef ZELT_DBGCMD_CLASS
#undef ZELT_DBGCMD_FORWARD
#pragma GCC diagnostic pop

HRESULT GetCurrentEventCommand(IEventCommand** command) {
  if (!command) return E_POINTER;
  std::lock_guard<std::mutex> hold(g_currentEventMutex);
  *command = g_currentEventCommand;
  if (!*command) return E_FAIL;
  (*command)->AddRef();
  return S_OK;
}

const CommandClass kCommandClasses[12] = {
    {"TargetCommand", "TargetFunction", &CLSID_TargetCommand, &IID_ITargetCommand, "ITargetCommand", true,
     &CTargetCommand::Create},
    {"TargetKavelCommand", "TargetFunctionKavel", &CLSID_TargetKavelCommand, &IID_ITargetKavelCommand,
     "ITargetKavelCommand", true, &CTargetKavelCommand::Create},
    {"ExecutionCommand", "ExecutionFunction", &CLSID_ExecutionCommand, &IID_IExecutionCommand, "IExecutionCommand",
     true, &CExecutionCommand::Create},
    {"MemoryCommand", "MemoryFunction", &CLSID_MemoryCommand, &IID_IMemoryCommand, "IMemoryCommand", true,
     &CMemoryCommand::Create},
    {"RegisterCommand", "RegisterFunction", &CLSID_RegisterCommand, &IID_IRegisterCommand, "IRegisterCommand", true,
     &CRegisterCommand::Create},
    {"EventCommand", "EventFunction", &CLSID_EventCommand, &IID_IEventCommand, "IEventCommand", true,
     &CEventCommand::Create},
    {"TraceCommand", "TraceFunction", &CLSID_TraceCommand, &IID_ITraceCommand, "ITraceCommand", true,
     &CTraceCommand::Create},
    {"TimerCommand", "TimerFunction", &CLSID_TimerCommand, &IID_ITimerCommand, "ITimerCommand", true,
     &CTimerCommand::Create},
    {"PerformanceCommand", "PerformanceFunction", &CLSID_PerformanceCommand, &IID_IPerformanceCommand,
     "IPerformanceCommand", true, &CPerformanceCommand::Create},
    {"CoverageCommand", "CoverageFunction", &CLSID_CoverageCommand, &IID_ICoverageCommand, "ICoverageCommand", true,
     &CCoverageCommand::Create},
    {"TuningCommand", "TuningFunction", &CLSID_TuningCommand, &IID_ITuningCommand, "ITuningCommand", true,
     &CTuningCommand::Create},
    {"RamtraceCommand", "RamtraceFunction", &CLSID_RamtraceCommand, &IID_IRamtraceCommand, "IRamtraceCommand", false,
     &CRamtraceCommand::Create},
};

const CommandClass* FindCommandClass(const char* name) {
  if (!name) return nullptr;
  for (const CommandClass& c : kCommandClasses)
    if (zw::EqualNoCase(c.name, name) || zw::EqualNoCase(c.functionKind, name)) return &c;
  return nullptr;
}

// Dispatch tables: DISPIDs 1, 2, ... in interface order.
#define ZELT_DBGCMD_DISP(pos, slot, name, params, args, vts, dflt, empty) \
  zo::Method<&I::name ZELT_DBGCMD_COMMA_ARGS vts>(#name),
// Names other components call a slot by (dbgfunc/aliases.h) follow the
// interface's own members, so the members keep their DISPIDs.
#define ZELT_DBGCMD_TABLE(Iface, LIST, ...)                                                                 \
  const zo::DispatchTable& DispatchTableOf(Iface*) {                                                        \
    using I = Iface;                                                                                        \
    static const zo::DispatchTable table(#Iface, zc::IidOf<Iface>(), {LIST(ZELT_DBGCMD_DISP) __VA_ARGS__}); \
    return table;                                                                                           \
  }
ZELT_DBGCMD_TABLE(IExecutionCommand, ZELT_EXECUTION_MEMBERS,
                  zo::Method<&I::GetCurrentAddress, VT_I4 | VT_BYREF>("GetFrameCount"),
                  zo::Method<&I::GetStackPointer, VT_I4 | VT_BYREF>("SetFrameOption2"),
                  zo::Method<&I::CheckStopped, VT_I4>("IsFrameValid"))
ZELT_DBGCMD_TABLE(IMemoryCommand, ZELT_MEMORY_MEMBERS,
                  zo::Method<&I::GetCachePageSize, VT_I2 | VT_BYREF>("GetAccessMode"),
                  zo::Method<&I::SetCachePageSize, VT_I4>("SetCacheMode"),
                  zo::Method<&I::IsRangeUnmapped, VT_I4, VT_I4>("FindMappingInfoByName"),
                  zo::Method<&I::WritePattern, VT_I4, VT_I4, VT_VARIANT>("WriteMemoryWithVerify"))
ZELT_DBGCMD_TABLE(IRegisterCommand, ZELT_REGISTER_MEMBERS)
ZELT_DBGCMD_TABLE(IEventCommand, ZELT_EVENT_MEMBERS,
                  zo::Method<&I::AddEventAtLine, VT_BSTR, VT_I4, VT_I4, VT_I2>("AddBreakAtLine"),
                  zo::Method<&I::ClearTemporaryBreak>("ResetEvents"))
ZELT_DBGCMD_TABLE(ITraceCommand, ZELT_TRACE_MEMBERS)
ZELT_DBGCMD_TABLE(ITimerCommand, ZELT_TIMER_MEMBERS)
ZELT_DBGCMD_TABLE(IPerformanceCommand, ZELT_PERFORMANCE_MEMBERS)
ZELT_DBGCMD_TABLE(ICoverageCommand, ZELT_COVERAGE_MEMBERS)
ZELT_DBGCMD_TABLE(ITargetCommand, ZELT_TARGET_MEMBERS)
ZELT_DBGCMD_TABLE(ITargetKavelCommand, ZELT_TARGETKAVEL_MEMBERS)
ZELT_DBGCMD_TABLE(ITuningCommand, ZELT_TUNING_MEMBERS)
ZELT_DBGCMD_TABLE(IRamtraceCommand, ZELT_RAMTRACE_MEMBERS)
#undef ZELT_DBGCMD_TABLE
#undef ZELT_DBGCMD_DISP

}  // namespace pilothub
