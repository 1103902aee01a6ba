// The debugger server's twelve command interfaces and its internal
// IDebugCommon.  Each command interface is dual: IUnknown, IDispatch, then
// its members in interface order; member k calls the function-object slot
// its slot list names.  Their identities live with the server's other
// interface identities (pilothub/services.h).
#pragma once

#include "com/base.h"
#include "dbgfunc/dbgfunction.h"
#include "oleaut/dispatch.h"
#include "pilothub/services.h"

namespace zo {
class DispatchTable;
}

namespace pilothub {

inline constexpr IID IID_IEventCommand = zc::MakeGuid("{936E60AC-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ITraceCommand = zc::MakeGuid("{936E60B0-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ITimerCommand = zc::MakeGuid("{936E60B2-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_IPerformanceCommand = zc::MakeGuid("{936E60B4-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ICoverageCommand = zc::MakeGuid("{936E60B6-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr IID IID_ITargetKavelCommand = zc::MakeGuid("{69565A63-4BAF-4685-B23C-2711A7AB5B9E}");
inline constexpr IID IID_ITuningCommand = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00865}");
inline constexpr IID IID_IRamtraceCommand = zc::MakeGuid("{634EB128-4A11-4513-BCFD-AD2E39D75E59}");

inline constexpr CLSID CLSID_ExecutionCommand = zc::MakeGuid("{936E60A7-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_MemoryCommand = zc::MakeGuid("{936E60A9-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_RegisterCommand = zc::MakeGuid("{266F36C1-BA02-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_EventCommand = zc::MakeGuid("{936E60AD-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_TraceCommand = zc::MakeGuid("{936E60B1-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_TimerCommand = zc::MakeGuid("{936E60B3-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_PerformanceCommand = zc::MakeGuid("{936E60B5-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_CoverageCommand = zc::MakeGuid("{936E60B7-B301-11D3-8DA1-00A0C960D5B5}");
inline constexpr CLSID CLSID_TargetCommand = zc::MakeGuid("{0A1C9D3D-C382-45AF-91FC-BEC90F02B3E1}");
inline constexpr CLSID CLSID_TargetKavelCommand = zc::MakeGuid("{69565A63-4BAF-4685-B23C-2711A7AB5B9D}");
inline constexpr CLSID CLSID_TuningCommand = zc::MakeGuid("{6DF7633C-94B0-476D-9FA8-F63677A00864}");
inline constexpr CLSID CLSID_RamtraceCommand = zc::MakeGuid("{6AC6E188-179A-4E8B-A24B-B94ABFC7DACA}");
inline constexpr GUID LIBID_PilotHubLib = zc::MakeGuid("{E239066F-AF0D-11D3-8DA1-00A0C960D5B5}");

// The server's internal interface of every command object.
struct IDebugCommon : public IUnknown {
  virtual HRESULT Initialize() = 0;
  virtual HRESULT LoadProfile() = 0;
  virtual HRESULT SaveProfile() = 0;
  virtual HRESULT Terminate() = 0;
  virtual HRESULT GetFunctionIdByName(BSTR name, LONG* id) = 0;
  virtual HRESULT GetFunctionParams(LONG id, VARIANT* params) = 0;
  virtual HRESULT CallFunction(LONG id, VARIANT in, VARIANT* out) = 0;
  virtual HRESULT OnNotify(LONG eventId, VARIANT value1, VARIANT value2) = 0;
  // VT_ARRAY|VT_UI4 replaces the list, VT_UI4 appends one object, VT_ERROR
  // empties it; the 32-bit values are handle-table tokens.
  virtual HRESULT SetFunctionObjects(VARIANT objects) = 0;

 protected:
  ~IDebugCommon() = default;
};

#define ZELT_DBGCMD_DECLARE(pos, slot, name, params, args, vts, dflt, empty) virtual HRESULT name params = 0;
#define ZELT_DBGCMD_INTERFACE(Iface, LIST) \
  struct Iface : public IDispatch {        \
    LIST(ZELT_DBGCMD_DECLARE)              \
   protected:                              \
    ~Iface() = default;                    \
  };

ZELT_DBGCMD_INTERFACE(IExecutionCommand, ZELT_EXECUTION_MEMBERS)
ZELT_DBGCMD_INTERFACE(IMemoryCommand, ZELT_MEMORY_MEMBERS)
ZELT_DBGCMD_INTERFACE(IRegisterCommand, ZELT_REGISTER_MEMBERS)
ZELT_DBGCMD_INTERFACE(IEventCommand, ZELT_EVENT_MEMBERS)
ZELT_DBGCMD_INTERFACE(ITraceCommand, ZELT_TRACE_MEMBERS)
ZELT_DBGCMD_INTERFACE(ITimerCommand, ZELT_TIMER_MEMBERS)
ZELT_DBGCMD_INTERFACE(IPerformanceCommand, ZELT_PERFORMANCE_MEMBERS)
ZELT_DBGCMD_INTERFACE(ICoverageCommand, ZELT_COVERAGE_MEMBERS)
ZELT_DBGCMD_INTERFACE(ITargetCommand, ZELT_TARGET_MEMBERS)
ZELT_DBGCMD_INTERFACE(ITargetKavelCommand, ZELT_TARGETKAVEL_MEMBERS)
ZELT_DBGCMD_INTERFACE(ITuningCommand, ZELT_TUNING_MEMBERS)
ZELT_DBGCMD_INTERFACE(IRamtraceCommand, ZELT_RAMTRACE_MEMBERS)
#undef ZELT_DBGCMD_INTERFACE
#undef ZELT_DBGCMD_DECLARE

}  // namespace pilothub

ZC_DECLARE_INTERFACE(pilothub::IDebugCommon, IUnknown, pilothub::IID_IDebugCommon);
ZC_DECLARE_INTERFACE(pilothub::IExecutionCommand, IDispatch, pilothub::IID_IExecutionCommand);
ZC_DECLARE_INTERFACE(pilothub::IMemoryCommand, IDispatch, pilothub::IID_IMemoryCommand);
ZC_DECLARE_INTERFACE(pilothub::IRegisterCommand, IDispatch, pilothub::IID_IRegisterCommand);
ZC_DECLARE_INTERFACE(pilothub::IEventCommand, IDispatch, pilothub::IID_IEventCommand);
ZC_DECLARE_INTERFACE(pilothub::ITraceCommand, IDispatch, pilothub::IID_ITraceCommand);
ZC_DECLARE_INTERFACE(pilothub::ITimerCommand, IDispatch, pilothub::IID_ITimerCommand);
ZC_DECLARE_INTERFACE(pilothub::IPerformanceCommand, IDispatch, pilothub::IID_IPerformanceCommand);
ZC_DECLARE_INTERFACE(pilothub::ICoverageCommand, IDispatch, pilothub::IID_ICoverageCommand);
ZC_DECLARE_INTERFACE(pilothub::ITargetCommand, IDispatch, pilothub::IID_ITargetCommand);
ZC_DECLARE_INTERFACE(pilothub::ITargetKavelCommand, IDispatch, pilothub::IID_ITargetKavelCommand);
ZC_DECLARE_INTERFACE(pilothub::ITuningCommand, IDispatch, pilothub::IID_ITuningCommand);
ZC_DECLARE_INTERFACE(pilothub::IRamtraceCommand, IDispatch, pilothub::IID_IRamtraceCommand);

namespace pilothub {
// The dispatch tables (DISPIDs 1, 2, ... in interface order).
const zo::DispatchTable& DispatchTableOf(IExecutionCommand*);
const zo::DispatchTable& DispatchTableOf(IMemoryCommand*);
const zo::DispatchTable& DispatchTableOf(IRegisterCommand*);
const zo::DispatchTable& DispatchTableOf(IEventCommand*);
const zo::DispatchTable& DispatchTableOf(ITraceCommand*);
const zo::DispatchTable& DispatchTableOf(ITimerCommand*);
const zo::DispatchTable& DispatchTableOf(IPerformanceCommand*);
const zo::DispatchTable& DispatchTableOf(ICoverageCommand*);
const zo::DispatchTable& DispatchTableOf(ITargetCommand*);
const zo::DispatchTable& DispatchTableOf(ITargetKavelCommand*);
const zo::DispatchTable& DispatchTableOf(ITuningCommand*);
const zo::DispatchTable& DispatchTableOf(IRamtraceCommand*);
}  // namespace pilothub
