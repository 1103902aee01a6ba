#include "tracefakes.h"

namespace fxcfake {

namespace {
std::string Numbers(std::initializer_list<long> values) {
  std::string out;
  for (long v : values) out += " " + std::to_string(v);
  return out;
}
}  // namespace

std::vector<std::string> TraceTarget::Of(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : trace)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

int TraceTarget::Log(const std::string& text) {
  trace.push_back(text);
  return 0;
}

CTetherCommand* TraceTarget::GetInterface(int kind) {
  if (kind == kTetherTrace) return static_cast<CTetherCommand*>(static_cast<CTetherTrace*>(this));
  return FakeTarget::GetInterface(kind);
}

int TraceTarget::ReadTrace(int start) { return Log("ReadTrace" + Numbers({start})); }

void* TraceTarget::GetFrameValue(int frame) {
  return frame >= 0 && std::size_t(frame) < frames.size() ? frames[std::size_t(frame)].data() : nullptr;
}

int TraceTarget::GetTraceBuffer(CTetherTraceProgress* progress) {
  ++bufferReads;
  if (onBuffer) onBuffer();
  *progress = buffer;
  return 0;
}

int TraceTarget::SetTraceMode(int kind, int value) { return Log("SetTraceMode" + Numbers({kind, value})); }
int TraceTarget::SetTraceCondition(int kind, int value) { return Log("SetTraceCondition" + Numbers({kind, value})); }
int TraceTarget::EnableTrace(int on) { return Log("EnableTrace" + Numbers({on})); }
int TraceTarget::ClearTrace() { return Log("ClearTrace"); }
int TraceTarget::SetTraceFullBreak(void*, int on, int frame) { return Log("SetTraceFullBreak" + Numbers({on, frame})); }
int TraceTarget::NotifyTraceFrames(int value, int mode) { return Log("NotifyTraceFrames" + Numbers({value, mode})); }

int TraceTarget::TraceReserved1(void* value, int reg, int, int) {
  *static_cast<ULONG*>(value) = registers[reg];
  return 0;
}

int TraceTarget::TraceReserved2(int value, int reg, int bit, int width) {
  return Log("WriteRegister" + Numbers({reg, bit, width, value}));
}

}  // namespace fxcfake
