// The trace function object's test world: the manager and host fakes and
// a target object with a recording trace service.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fxcworld.h"
#include "tracefakes.h"
#include "tracefunction.h"

namespace fxhistah {

using fxcfake::TraceTarget;

// The processor definition of the tests (an external trace), which the
// manager fake and the protocol library's stand-in both read.
inline std::string Definition() { return std::string(ZELT_FXHISTAH_TESTDATA) + "/trace.def"; }

class TraceFunction : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    fxcfake::OfferTraceHostObjects(*world_->host.Get());
    ASSERT_TRUE(manager().LoadDefinition(Definition()));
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
