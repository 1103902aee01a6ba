// The contract between the debugger server and the debug-function modules:
// the function-object classes the command objects call by slot, and the
// five exports every module offers.  A function object is a static object
// of its module; its first field is its table of virtual operations, its
// second the link to the next object of its kind, which the server writes
// when it builds a command object's list.  An operation a module does not
// implement answers kNotHandled, which makes the server ask the next object.
#pragma once

#include "com/base.h"
#include "dbgfunc/slots_coverage.h"
#include "dbgfunc/slots_event.h"
#include "dbgfunc/slots_execution.h"
#include "dbgfunc/slots_memory.h"
#include "dbgfunc/slots_performance.h"
#include "dbgfunc/slots_ramtrace.h"
#include "dbgfunc/slots_register.h"
#include "dbgfunc/slots_target.h"
#include "dbgfunc/slots_targetkavel.h"
#include "dbgfunc/slots_timer.h"
#include "dbgfunc/slots_trace.h"
#include "dbgfunc/slots_tuning.h"
#include "oleaut/variant.h"
#include "pilothub/results.h"

struct IDispatch;
struct IUnknown;
struct SAFEARRAY;
class CTetherObject;

namespace dbgfunc {
using pilothub::kNotCarriedOut;
using pilothub::kNotHandled;
}  // namespace dbgfunc

#define ZELT_DBGFUNC_OPERATION(slot, name, params, args) \
  virtual HRESULT name params { return ::dbgfunc::kNotHandled; }

class CDbgFunction {
 public:
  virtual HRESULT Initialize() { return dbgfunc::kNotHandled; }
  virtual HRESULT Terminate() { return dbgfunc::kNotHandled; }
  virtual HRESULT SaveProfile() { return dbgfunc::kNotHandled; }
  virtual HRESULT LoadProfile() { return dbgfunc::kNotHandled; }
  virtual HRESULT GetExtendedFunctionID(BSTR name, LONG* id) {
    (void)name, (void)id;
    return dbgfunc::kNotHandled;
  }
  virtual HRESULT ReservedFunction(LONG id, VARIANT* params) {
    (void)id, (void)params;
    return dbgfunc::kNotHandled;
  }
  virtual HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) {
    (void)id, (void)in, (void)out;
    return dbgfunc::kNotHandled;
  }
  virtual HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
    (void)eventId, (void)value1, (void)value2;
    return dbgfunc::kNotHandled;
  }

  // The following object of the same kind; written by the server, read by
  // a module that passes a call on itself.
  CDbgFunction* m_pNextFunction = nullptr;

 protected:
  CDbgFunction() = default;
  CDbgFunction(const CDbgFunction&) = default;
  CDbgFunction& operator=(const CDbgFunction&) = default;
  ~CDbgFunction() = default;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_DBGFUNC_KIND_CLASS(Class, LIST) \
  class Class : public CDbgFunction {        \
   public:                                   \
    LIST(ZELT_DBGFUNC_OPERATION)             \
   protected:                                \
    ~Class() = default;                      \
  };

ZELT_DBGFUNC_KIND_CLASS(CExecutionFunction, ZELT_EXECUTION_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CMemoryFunction, ZELT_MEMORY_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CRegisterFunction, ZELT_REGISTER_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CEventFunction, ZELT_EVENT_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CTraceFunction, ZELT_TRACE_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CTimerFunction, ZELT_TIMER_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CPerformanceFunction, ZELT_PERFORMANCE_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CCoverageFunction, ZELT_COVERAGE_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CTargetFunction, ZELT_TARGET_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CTargetKavelFunction, ZELT_TARGETKAVEL_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CTuningFunction, ZELT_TUNING_SLOTS)
ZELT_DBGFUNC_KIND_CLASS(CRamtraceFunction, ZELT_RAMTRACE_SLOTS)
#undef ZELT_DBGFUNC_KIND_CLASS
#pragma GCC diagnostic pop

// The five exports of a debug-function module, looked up by name.
extern "C" {
typedef CDbgFunction* (*GetDbgFunctionObjectProc)(const char* kind);
typedef LONG (*OnConnectProc)(IDispatch* application, IDispatch* manager);
typedef LONG (*OnDisconnectProc)();
typedef LONG (*OnTargetConnectProc)(CTetherObject* target);
typedef LONG (*OnTargetDisconnectProc)();
}

namespace dbgfunc {
inline constexpr const char* kGetDbgFunctionObject = "GetDbgFunctionObject";
inline constexpr const char* kOnConnect = "OnConnect";
inline constexpr const char* kOnDisconnect = "OnDisconnect";
inline constexpr const char* kOnTargetConnect = "OnTargetConnect";
inline constexpr const char* kOnTargetDisconnect = "OnTargetDisconnect";
}  // namespace dbgfunc
