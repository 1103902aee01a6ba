// The trace function object's test world: the manager and host fakes and
// a target object with a recording trace service.
#pragma once

#include <gtest/gtest.h>

#include "fxcworld.h"
#include "tracefakes.h"
#include "tracefunction.h"

namespace fxhistah {

using fxcfake::TraceTarget;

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
