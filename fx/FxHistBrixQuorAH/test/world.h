// The trace function object's test world: the manager and host fakes and
// a target object with a recording trace service.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "fxcworld.h"
#include "tetherif/CTetherTrace.h"
#include "tracefunction.h"

namespace fxhistah {

// A target object with a recording trace service: register reads answer
// from a table, every request is logged.
class TraceTarget : public fxcfake::FakeTarget, public CTetherTrace {
 public:
  // The trace memory and its buffer state.
  std::vector<std::array<std::uint8_t, 16>> frames;
  CTetherTraceProgress buffer{};
  std::function<void()> onBuffer;  // runs inside GetTraceBuffer
  int bufferReads = 0;
  CTetherCommand* GetInterface(int kind) override {
    if (kind == kTetherTrace) return static_cast<CTetherCommand*>(static_cast<CTetherTrace*>(this));
    return FakeTarget::GetInterface(kind);
  }
  std::vector<std::string> trace;
  std::map<int, ULONG> registers;
  std::vector<std::string> Of(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : trace)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  void Log(const std::string& text) { trace.push_back(text); }
  int ReadTrace(int start) override {
    Log("ReadTrace " + std::to_string(start));
    return 0;
  }
  void* GetFrameValue(int frame) override {
    return frame >= 0 && std::size_t(frame) < frames.size() ? frames[std::size_t(frame)].data() : nullptr;
  }
  int GetTraceBuffer(CTetherTraceProgress* progress) override {
    ++bufferReads;
    if (onBuffer) onBuffer();
    *progress = buffer;
    return 0;
  }
  int SetTraceMode(int kind, int value) override {
    Log("SetTraceMode " + std::to_string(kind) + " " + std::to_string(value));
    return 0;
  }
  int SetTraceCondition(int kind, int value) override {
    Log("SetTraceCondition " + std::to_string(kind) + " " + std::to_string(value));
    return 0;
  }
  int EnableTrace(int on) override {
    Log("EnableTrace " + std::to_string(on));
    return 0;
  }
  int ClearTrace() override {
    Log("ClearTrace");
    return 0;
  }
  int SetTraceFullBreak(void*, int on, int frame) override {
    Log("SetTraceFullBreak " + std::to_string(on) + " " + std::to_string(frame));
    return 0;
  }
  int SetTraceAddressTable(int, CPtrArray&) override { return 0; }
  int GetTraceValue(int) override { return 8192; }
  int NotifyTraceFrames(int value, int mode) override {
    Log("NotifyTraceFrames " + std::to_string(value) + " " + std::to_string(mode));
    return 0;
  }
  int TraceReserved1(void* value, int reg, int, int) override {
    *static_cast<ULONG*>(value) = registers[reg];
    return 0;
  }
  int TraceReserved2(int value, int reg, int bit, int width) override {
    Log("WriteRegister " + std::to_string(reg) + " " + std::to_string(bit) + " " + std::to_string(width) + " " +
        std::to_string(value));
    return 0;
  }
  int ClearTraceRange(int) override { return 0; }
};

class TraceFunction : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    manager().SetConfig("Trace", "TPCTPDOut", "1");  // external trace
    manager().SetConfig("Trace", "PodData0", " PCST1 :0x10:5");
    manager().SetConfig("Trace", "PodData1", "PC:0:32");
    manager().SetConfig("Trace", "PodHeadData0", "PC,32,8,PC:0");
    manager().SetConfig("Trace", "PodHeadData1", "PCST,5,6,PCST:0");
    manager().SetConfig("Trace", "PodHeadData2", "Frame,16,6,Frame:0");
    manager().SetConfig("Trace", "FormatScope1", "PC, PCST,ST,Data");
    ThePartners().SetTarget(&target_);
    TheTraceFunction().Terminate();
    // The object is the module's one: settings it keeps across connections start afresh.
    for (auto& area : TheTraceFunction().recAreas) area = CTraceFunctionBrixQuorah::RecArea{};
    TheTraceFunction().pd = quorpath::PdSettings{};
  }
  void TearDown() override {
    TheTraceFunction().Terminate();
    world_.reset();
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CTraceFunctionBrixQuorah& fn() { return TheTraceFunction(); }

  static VARIANT ServerBusy(VARIANT& code) {
    VARIANT v;
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = &code;
    return v;
  }
  std::unique_ptr<fxcfake::ModuleWorld> world_;
  TraceTarget target_;
};

}  // namespace fxhistah
