// The debug-unit target object over the protocol library's stand-in, for
// the trace objects' tests on the unit.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "brixunit.h"
#include "fxcworld.h"
#include "tracefakes.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherProgram.h"
#include "tetherif/TargetConnectInfo.h"
#include "tracefunction.h"
#include "win/module.h"

namespace fxhistah {

// The processor definition of the tests, which the manager fake and the
// stand-in both read.
inline std::string UnitDefinition() { return std::string(ZELT_FXHISTAH_TESTDATA) + "/trace.def"; }

inline long IgnoreNotice(unsigned, unsigned, long) { return 0; }

// SetUp boots a fresh target object against the unit in ZELT_BRIXLINK; tests then drive the object
// and look at the unit through unit_. That pointer is borrowed from the library and must not be
// used once link_ is freed.
class BrixUnitWorld : public ::testing::Test {
 protected:
  // A failed ASSERT returns from SetUp early, yet TearDown still runs, so members set later may
  // still be null there.
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    fxcfake::OfferTraceHostObjects(*world_->host.Get());
    world_->sandbox->writeFile("settings/TetherBrix.ini", "");
    module_ = LoadLibraryA(ZELT_BRIX);
    link_ = LoadLibraryA(ZELT_BRIXLINK);
    ASSERT_TRUE(module_ && link_);
    unit_ = reinterpret_cast<BrixUnitModel* (*)()>(GetProcAddress(link_, "BrixLinkUnit"))();
    unit_->Reset();
    auto create =
        reinterpret_cast<CTetherObject* (*)(TargetConnectInfo*)>(GetProcAddress(module_, "CreateTetherObject"));
    ASSERT_NE(create, nullptr);
    TargetConnectInfo info;
    info.targetKind = 1;
    info.channelKind = 0;
    info.connection = "127.0.0.1";
    info.settingsFolder = "C:\\settings";
    info.messagePost = &IgnoreNotice;
    info.callback = &IgnoreNotice;
    object_.reset(create(&info));
    ASSERT_NE(object_, nullptr);
    // Boot reports success with 1, not 0.
    ASSERT_EQ(static_cast<CTetherProgram*>(object_->GetInterface(kTetherProgram))->Boot(0), 1);
    ThePartners().SetTarget(object_.get());
    ASSERT_TRUE(world_->manager->LoadDefinition(UnitDefinition()));
    ASSERT_TRUE(unit_->LoadDefinition(UnitDefinition()));
  }
  // The order matters: the partners let go of the object before it is destroyed, and the object
  // goes while module_, which created it, is still loaded.
  void TearDown() override {
    ThePartners().SetTarget(nullptr);
    object_.reset();
    if (link_) FreeLibrary(link_);
    if (module_) FreeLibrary(module_);
    world_.reset();
  }
  // Reads the unit's own register array, not the target object's view of it; reg is not
  // range-checked.
  ULONG Register(std::uint32_t reg) { return unit_->unitRegisters[reg]; }
  // The result points at code instead of copying it, so a write through it lands in code, which
  // must outlive the result.
  static VARIANT ByRef(VARIANT& code) {
    VARIANT v;
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = &code;
    return v;
  }
  std::unique_ptr<fxcfake::ModuleWorld> world_;
  HMODULE module_{}, link_{};
  BrixUnitModel* unit_ = nullptr;
  std::unique_ptr<CTetherObject> object_;
};

}  // namespace fxhistah
