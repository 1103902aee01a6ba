// Recording function objects for tests: one class per kind, built from the
// kind's slot list.  Every operation records its call (slot, name and the
// arguments as received) and answers from the object's script: a result
// and out-values that fill the operation's pointer parameters in order.
// Operations without a script entry answer the object's default result
// (kNotHandled unless a test changes it).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dbgfunc/dbgfunction.h"
#include "oleaut/ccomvariant.h"

namespace dbgtest {

struct Call {
  int slot;
  std::string name;
  // The arguments: integers as VT_I4/VT_I2/VT_UI4/VT_R8, pointers (BSTR
  // included) as VT_BYREF with the pointer, VARIANTs as bitwise copies.
  std::vector<VARIANT> args;
};

struct Reply {
  HRESULT result = S_OK;
  // One per pointer parameter, in order; VT_EMPTY leaves that one alone.
  std::vector<CComVariant> outs;
  // Runs before the answer (re-entrant calls, blocking).
  std::function<void()> during;
};

class Recorder {
 public:
  HRESULT defaultResult = dbgfunc::kNotHandled;

  void On(const std::string& name, Reply reply);
  void On(const std::string& name, HRESULT result) { On(name, Reply{result, {}, {}}); }
  std::vector<Call> Calls() const;
  // Names of the recorded calls, in order.
  std::vector<std::string> Names() const;
  void Clear();

  template <class... A>
  HRESULT Answer(int slot, const char* name, A... args) {
    Call call{slot, name, {}};
    (call.args.push_back(Capture(args)), ...);
    Reply reply;
    bool scripted = Take(name, reply);
    Record(std::move(call));
    if (!scripted) return defaultResult;
    if (reply.during) reply.during();
    [[maybe_unused]] std::size_t next = 0;
    (Fill(args, reply.outs, next), ...);
    return reply.result;
  }

 private:
  bool Take(const std::string& name, Reply& reply);
  void Record(Call call);

  static VARIANT Capture(LONG v);
  static VARIANT Capture(SHORT v);
  static VARIANT Capture(ULONG v);
  static VARIANT Capture(DOUBLE v);
  static VARIANT Capture(BYTE v);
  static VARIANT Capture(const VARIANT& v) { return v; }
  template <class T>
  static VARIANT Capture(T* p) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF;
    v.byref = const_cast<void*>(static_cast<const void*>(p));
    return v;
  }

  template <class T>
  static void Fill(T, const std::vector<CComVariant>&, std::size_t&) {}
  // In-parameters that are pointers take no out-value.
  static void Fill(OLECHAR*, const std::vector<CComVariant>&, std::size_t&) {}
  static void Fill(IUnknown*, const std::vector<CComVariant>&, std::size_t&) {}
  static void Fill(void*, const std::vector<CComVariant>&, std::size_t&) {}
  template <class T>
  static void Fill(T* p, const std::vector<CComVariant>& outs, std::size_t& next) {
    if (next >= outs.size()) return;
    const VARIANT& v = outs[next++];
    if (v.vt != VT_EMPTY && p) Store(p, v);
  }
  static void Store(LONG* p, const VARIANT& v);
  static void Store(SHORT* p, const VARIANT& v);
  static void Store(ULONG* p, const VARIANT& v);
  static void Store(DOUBLE* p, const VARIANT& v);
  static void Store(BSTR* p, const VARIANT& v);
  static void Store(VARIANT* p, const VARIANT& v);
  static void Store(IUnknown** p, const VARIANT& v);
  static void Store(SAFEARRAY** p, const VARIANT& v);

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Reply>> script_;  // a name's replies, used in turn; the last one stays
  std::vector<Call> calls_;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZELT_DBGREC_OPERATION(slot, name, params, args) \
  HRESULT name params override { return rec.Answer(slot, #name ZELT_DBGREC_COMMA_ARGS args); }
#define ZELT_DBGREC_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define ZELT_DBGREC_CLASS(Class, Base, LIST)                                      \
  class Class final : public Base {                                               \
   public:                                                                        \
    Recorder rec;                                                                 \
    HRESULT Initialize() override { return rec.Answer(0, "Initialize"); }         \
    HRESULT Terminate() override { return rec.Answer(1, "Terminate"); }           \
    HRESULT SaveProfile() override { return rec.Answer(2, "SaveProfile"); }       \
    HRESULT LoadProfile() override { return rec.Answer(3, "LoadProfile"); }       \
    HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override {                 \
      return rec.Answer(4, "GetExtendedFunctionID", name, id);                    \
    }                                                                             \
    HRESULT ReservedFunction(LONG id, VARIANT* params) override {                 \
      return rec.Answer(5, "ReservedFunction", id, params);                       \
    }                                                                             \
    HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override { \
      return rec.Answer(6, "ExecuteExtendedFunction", id, in, out);               \
    }                                                                             \
    HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override { \
      return rec.Answer(7, "OnDebugEvent", eventId, value1, value2);              \
    }                                                                             \
    LIST(ZELT_DBGREC_OPERATION)                                                   \
    /* The link the server wrote. */                                              \
    CDbgFunction* Link() const { return m_pNextFunction; }                        \
  };

ZELT_DBGREC_CLASS(RecordingExecution, CExecutionFunction, ZELT_EXECUTION_SLOTS)
ZELT_DBGREC_CLASS(RecordingMemory, CMemoryFunction, ZELT_MEMORY_SLOTS)
ZELT_DBGREC_CLASS(RecordingRegister, CRegisterFunction, ZELT_REGISTER_SLOTS)
ZELT_DBGREC_CLASS(RecordingEvent, CEventFunction, ZELT_EVENT_SLOTS)
ZELT_DBGREC_CLASS(RecordingTrace, CTraceFunction, ZELT_TRACE_SLOTS)
ZELT_DBGREC_CLASS(RecordingTimer, CTimerFunction, ZELT_TIMER_SLOTS)
ZELT_DBGREC_CLASS(RecordingPerformance, CPerformanceFunction, ZELT_PERFORMANCE_SLOTS)
ZELT_DBGREC_CLASS(RecordingCoverage, CCoverageFunction, ZELT_COVERAGE_SLOTS)
ZELT_DBGREC_CLASS(RecordingTarget, CTargetFunction, ZELT_TARGET_SLOTS)
ZELT_DBGREC_CLASS(RecordingTargetKavel, CTargetKavelFunction, ZELT_TARGETKAVEL_SLOTS)
ZELT_DBGREC_CLASS(RecordingTuning, CTuningFunction, ZELT_TUNING_SLOTS)
ZELT_DBGREC_CLASS(RecordingRamtrace, CRamtraceFunction, ZELT_RAMTRACE_SLOTS)
#undef ZELT_DBGREC_CLASS
#undef ZELT_DBGREC_OPERATION
#pragma GCC diagnostic pop

}  // namespace dbgtest
