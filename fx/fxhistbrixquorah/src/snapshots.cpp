// The one-step snapshots of the built-in trace memory and the recording
// areas' names after a program load.
#include <cstdlib>
#include <cstring>

#include "com/comptr.h"
#include "dbgfunc/commands.h"
#include "fxcommon/hostobject.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/evalobjects.h"
#include "tetherif/CTetherTrace.h"
#include "tracefunction.h"

namespace fxhistah {

namespace {

std::int32_t ReadProgramCounter(bool usePcRegister) {
  zc::ComPtr<IDispatch> registers = ThePartners().Command(pilothub::IID_IRegisterCommand);
  if (!registers) return -1;
  LONG pc = -1, bytes = 0;
  const HRESULT hr =
      usePcRegister ? zo::Invoke(registers.Get(), "GetPCRegister", DISPATCH_METHOD, {zo::ByRef(&pc), zo::ByRef(&bytes)})
                    : zo::Invoke(registers.Get(), "ReadPCRegister", DISPATCH_METHOD, {zo::ByRef(&pc)});
  return FAILED(hr) ? -1 : std::int32_t(pc);
}

// A result object's long answer by member name.
bool LongOfResult(IDispatch* result, const char* member, LONG* value) {
  return SUCCEEDED(zo::Invoke(result, member, DISPATCH_METHOD, {zo::ByRef(value)}));
}

}  // namespace

void CTraceFunctionBrixQuorah::SnapshotStep(bool isStart, bool usePcRegister, bool uploadOnStop) {
  if (busy || traceMemoryMode != 1) return;
  const std::int32_t pc = ReadProgramCounter(usePcRegister);
  if (isStart) {
    stepStartPc = pc;
    stepStartValid = 1;
    return;
  }
  Snapshot snapshot;
  snapshot.startPc = stepStartValid ? stepStartPc : -1;
  snapshot.stopPc = pc;
  snapshots.push_back(std::move(snapshot));
  if (!uploadOnStop || stepStartValid) {
    stepStartValid = 0;
    return;
  }
  stepStartPc = -1;
  if (recording || uploadAfterStep) oneStepUpdating = 1;
  if (recording) {
    if (SetTraceRecording(0) != 0) {
      uploadAfterStep = oneStepUpdating = 0;
      return;
    }
    restartRecording = 1;
  } else {
    restartRecording = uploadAfterStep;
  }
  if (CTetherTrace* t = Trace()) t->ReadTrace(1);
}

void CTraceFunctionBrixQuorah::FillNewestSnapshot() {
  if (snapshots.empty() || !snapshots.back().frames.empty()) SnapshotStep(false, false, false);
  if (!busy && !snapshots.empty()) {
    Snapshot& s = snapshots.back();
    CTetherTrace* t = Trace();
    if (s.frames.empty() && bufferTotal != 0 && t) {
      s.frames.assign(std::size_t(std::max<LONG>(lastRecord, 0)), {});
      for (std::size_t i = 0; i < s.frames.size(); ++i)
        if (const auto* f = static_cast<const std::uint8_t*>(t->GetFrameValue(int(i))))
          std::memcpy(s.frames[i].data(), f, 16);
      const LONG total = builtinMcu == 2 && bufferTotal == 255 ? 127 : bufferTotal;
      s.full = total >= builtinMcu * 1024 / 16 - 1;
    }
    if (uploadPending) return;
    if (restartRecording) SetTraceRecording(1);
  }
  uploadAfterStep = oneStepUpdating = 0;
}

void CTraceFunctionBrixQuorah::FreeSnapshots() {
  if (traceMemoryMode != 1) return;
  snapshots.clear();
  stepStartPc = -1;
}

void CTraceFunctionBrixQuorah::EvaluateAreaNames() {
  zc::ComPtr<IDispatch> evaluate = fxc::HostObject(ThePartners(), "SymStore.Evaluate", symstore::IID_IEvaluate);
  for (RecArea& area : recAreas) {
    if (area.name.empty()) continue;
    IDispatch* raw = nullptr;
    const HRESULT hr = evaluate ? zo::Invoke(evaluate.Get(), "EvaluateValue", DISPATCH_METHOD,
                                             {CComVariant(area.name.c_str()), zo::ByRef(&raw)})
                                : E_NOINTERFACE;
    zc::ComPtr<IDispatch> result;
    result.Attach(raw);
    LONG kind = 0;
    if (SUCCEEDED(hr) && result && LongOfResult(result.Get(), "GetKind", &kind)) {
      const char* member = kind == 1                ? "GetInteger"
                           : kind == 5 || kind == 6 ? "GetAddress"
                           : kind == 7              ? "GetSymbolAddress"
                                                    : nullptr;
      LONG value = 0;
      if (member && LongOfResult(result.Get(), member, &value)) area.address = ULONG(value) & ~1u;
      continue;
    }
    // Not evaluated: a number, the whole text.
    char* end = nullptr;
    const unsigned long number = std::strtoul(area.name.c_str(), &end, 0);
    if (end != area.name.c_str() && *end == '\0') area.address = ULONG(number) & ~1u;
  }
  if (pcPdDistinction == 1)
    SwitchPdAreasOff();
  else
    ProgramPdAreas();
}

}  // namespace fxhistah
