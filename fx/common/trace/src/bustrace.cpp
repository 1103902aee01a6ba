#include "fxtrace/bustrace.h"

#include "fxcommon/recordsource.h"
#include "pilothub/results.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"

namespace fxtrace {

namespace {

template <class T, class F>
HRESULT Give(T* out, F value) {
  if (out) *out = T(value);
  return 0;
}

}  // namespace

int TraceModeCode(int mode) { return mode == 1 ? 2 : mode == 2 ? 1 : 0; }
int TracePointCode(int point) {
  static const int kCodes[4] = {2, 1, 0, 3};
  return point >= 0 && point < 4 ? kCodes[point] : 2;
}
LONG ProfileTracePoint(int point) {
  static const LONG kValues[4] = {3, 2, 1, 4};
  return point >= 0 && point < 4 ? kValues[point] : 2;
}
SHORT TracePointOfProfile(LONG value) { return value == 4 ? 3 : value == 3 ? 0 : value == 1 ? 2 : 1; }

HRESULT CBusTraceFunction::GetRecordString(LONG index, BSTR* path, LONG* line) {
  return fxc::Shielded([&]() -> HRESULT {
    std::string file;
    LONG number = 0;
    if (!FindRecordSource(index, file, number)) return pilothub::kNotCarriedOut;
    if (path) *path = fxc::NewBstr(file);
    if (line) *line = number;
    return 0;
  });
}

HRESULT CBusTraceFunction::RecordSourceLineState(LONG index) {
  std::string file, text;
  LONG number = 0;
  return FindRecordSource(index, file, number) && fxc::SourceLineText(file, number, text) ? 0 : 1;
}

HRESULT CBusTraceFunction::RecordSourceLine(LONG index, BSTR* text) {
  std::string file, line;
  LONG number = 0;
  if (!FindRecordSource(index, file, number)) return pilothub::kNotCarriedOut;
  if (!fxc::SourceLineText(file, number, line)) return pilothub::kFileNotOpened;
  *text = fxc::NewBstr(line);
  return 0;
}

CTetherTrace* CBusTraceFunction::Trace() const { return partners_.Get<CTetherTrace>(kTetherTrace); }

HRESULT CBusTraceFunction::GetTraceSensitive(LONG* value) { return Give(value, sensitive); }
HRESULT CBusTraceFunction::GetTraceSettingC(SHORT* value) { return Give(value, scope); }
HRESULT CBusTraceFunction::GetShowCodeBytes(LONG* value) { return Give(value, showCode); }
HRESULT CBusTraceFunction::GetTraceKind(SHORT* mode) { return Give(mode, traceMode); }
HRESULT CBusTraceFunction::GetTraceRecording(LONG* value) { return Give(value, recording); }
HRESULT CBusTraceFunction::IsTraceAvailable(LONG* value) { return Give(value, formatLoaded); }
HRESULT CBusTraceFunction::GetDisplayRadix(SHORT* value) { return Give(value, radix); }

HRESULT CBusTraceFunction::SetShowCodeBytes(LONG value) {
  showCode = value;
  return 0;
}

HRESULT CBusTraceFunction::SetDisplayRadix(SHORT value) {
  radix = value;
  return 0;
}

HRESULT CBusTraceFunction::GetTraceMode(SHORT* point, LONG* delay) {
  if (point) *point = triggerPoint;
  if (delay) *delay = delayCount;
  return HasTarget() && traceMode == 1 ? 0 : 1;
}

HRESULT CBusTraceFunction::GetTraceModeAndSize(SHORT* point, LONG* sample) {
  if (point) *point = triggerPoint;
  if (sample) *sample = sampleCount;
  return HasTarget() && traceMode == 2 ? 0 : 1;
}

HRESULT CBusTraceFunction::AbortTraceRead() {
  CTetherTrace* t = Trace();
  if (!t) return 1;
  t->ReadTrace(0);
  return 0;
}

HRESULT CBusTraceFunction::GetHeaderText(BSTR* text) {
  if (!text) return E_INVALIDARG;
  return fxc::Shielded([&]() -> HRESULT {
    const std::vector<std::string> names = FormatColumns();
    std::string line = "Frame\t";
    for (std::size_t i = 0; i < names.size(); ++i) {
      line += ColumnName(names[i]);
      if (i + 1 < names.size()) line += "\t";
    }
    *text = fxc::NewBstr(line);
    return 0;
  });
}

}  // namespace fxtrace
