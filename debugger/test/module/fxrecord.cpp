// A loadable debug-function module for tests: one recording function object
// of every kind, the five exports, and FxRecordRecorder, through which a
// test scripts and reads an object ("ExecutionFunction" ...) or the
// exports' own calls ("module").
#include <strings.h>

#include "dbgtest/recorder.h"

namespace {

dbgtest::RecordingTimer g_timer;
dbgtest::RecordingTarget g_target;
dbgtest::RecordingTargetKavel g_targetKavel;
dbgtest::RecordingRegister g_register;
dbgtest::RecordingMemory g_memory;
dbgtest::RecordingExecution g_execution;
dbgtest::RecordingEvent g_event;
dbgtest::RecordingTrace g_trace;
dbgtest::RecordingPerformance g_performance;
dbgtest::RecordingCoverage g_coverage;
dbgtest::RecordingTuning g_tuning;
dbgtest::RecordingRamtrace g_ramtrace;
dbgtest::Recorder g_module;

struct Kind {
  const char* name;
  CDbgFunction* function;
  dbgtest::Recorder* recorder;
};

const Kind kKinds[] = {
    {"TimerFunction", &g_timer, &g_timer.rec},
    {"TargetFunction", &g_target, &g_target.rec},
    {"TargetFunctionKavel", &g_targetKavel, &g_targetKavel.rec},
    {"RegisterFunction", &g_register, &g_register.rec},
    {"MemoryFunction", &g_memory, &g_memory.rec},
    {"ExecutionFunction", &g_execution, &g_execution.rec},
    {"EventFunction", &g_event, &g_event.rec},
    {"TraceFunction", &g_trace, &g_trace.rec},
    {"PerformanceFunction", &g_performance, &g_performance.rec},
    {"CoverageFunction", &g_coverage, &g_coverage.rec},
    {"TuningFunction", &g_tuning, &g_tuning.rec},
    {"RamtraceFunction", &g_ramtrace, &g_ramtrace.rec},
};

const Kind* FindKind(const char* kind) {
  if (!kind) return nullptr;
  for (const Kind& k : kKinds)
    if (strcasecmp(k.name, kind) == 0) return &k;
  return nullptr;
}

}  // namespace

#define FXRECORD_EXPORT extern "C" __attribute__((visibility("default")))

FXRECORD_EXPORT CDbgFunction* GetDbgFunctionObject(const char* kind) {
  const Kind* k = FindKind(kind);
  return k ? k->function : nullptr;
}
FXRECORD_EXPORT LONG OnConnect(IDispatch* application, IDispatch* manager) {
  g_module.Answer(0, "OnConnect", static_cast<void*>(application), static_cast<void*>(manager));
  return 0;
}
FXRECORD_EXPORT LONG OnDisconnect() {
  g_module.Answer(1, "OnDisconnect");
  return 0;
}
FXRECORD_EXPORT LONG OnTargetConnect(CTetherObject* target) {
  g_module.Answer(2, "OnTargetConnect", static_cast<void*>(target));
  return 0;
}
#ifndef FXRECORD_WITHOUT_TARGET_DISCONNECT
FXRECORD_EXPORT LONG OnTargetDisconnect() {
  g_module.Answer(3, "OnTargetDisconnect");
  return 0;
}
#endif
FXRECORD_EXPORT dbgtest::Recorder* FxRecordRecorder(const char* kind) {
  if (kind && strcasecmp(kind, "module") == 0) return &g_module;
  const Kind* k = FindKind(kind);
  return k ? k->recorder : nullptr;
}
#undef FXRECORD_EXPORT
