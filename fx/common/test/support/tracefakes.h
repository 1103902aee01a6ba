// A target object with a recording trace service for the trace modules'
// tests: frames and buffer state are set by the test, register reads
// answer from a table, every request is logged.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fxcfakes.h"
#include "tetherif/CTetherTrace.h"

namespace fxcfake {

class TraceTarget : public FakeTarget, public CTetherTrace {
 public:
  // The trace memory and its buffer state.
  std::vector<std::array<std::uint8_t, 16>> frames;
  CTetherTraceProgress buffer{};
  std::function<void()> onBuffer;  // runs inside GetTraceBuffer
  int bufferReads = 0;
  // "Name arg ..." per trace request.
  std::vector<std::string> trace;
  std::map<int, ULONG> registers;  // what TraceReserved1 reads
  // The trace requests whose text begins with prefix.
  std::vector<std::string> Of(const std::string& prefix) const;

  CTetherCommand* GetInterface(int kind) override;
  int ReadTrace(int start) override;
  void* GetFrameValue(int frame) override;
  int GetTraceBuffer(CTetherTraceProgress* progress) override;
  int SetTraceMode(int kind, int value) override;
  int SetTraceCondition(int kind, int value) override;
  int EnableTrace(int on) override;
  int ClearTrace() override;
  int SetTraceFullBreak(void*, int on, int frame) override;
  int SetTraceAddressTable(int, CPtrArray&) override { return 0; }
  int GetTraceValue(int) override { return 8192; }
  int NotifyTraceFrames(int value, int mode) override;
  int TraceReserved1(void* value, int reg, int, int) override;
  int TraceReserved2(int value, int reg, int bit, int width) override;
  int ClearTraceRange(int) override { return 0; }

 private:
  int Log(const std::string& text);
};

}  // namespace fxcfake
