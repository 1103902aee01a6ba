// The tuning notice 0x2060 hands the point as a VT_DISPATCH that holds a
// reference of its own while the host handles it.
#include <gtest/gtest.h>

#include "fxcalib_testing.h"
#include "fxcommon/tuning.h"
#include "fxcworld.h"

namespace fxcalibtest {
namespace {

// Notes the argument type and the point's references during each 0x2060.
class CountingHost : public dbgfake::FakeHost {
 public:
  std::vector<std::pair<VARTYPE, ULONG>> seen;
  HRESULT CallNotify(LONG id, VARIANT v1, VARIANT v2, LONG mode, LONG* result) override {
    if (id == 0x2060 && v2.vt == VT_DISPATCH && v2.pdispVal) {
      v2.pdispVal->AddRef();
      seen.emplace_back(v2.vt, v2.pdispVal->Release());
    }
    return FakeHost::CallNotify(id, v1, v2, mode, result);
  }
};

TEST(TuningNotice, ThePointIsHeldForTheCall) {
  fxc::Partners partners;
  fxcfake::ModuleWorld world(partners);
  auto host = zc::MakeObject<CountingHost>();
  partners.Connect(static_cast<zaddin::IApplication*>(host.Get()), world.manager.Get());
  auto point = zc::MakeObject<FakeTuningInfo>();
  point->AddRef();
  const ULONG outside = point->Release();
  fxc::NotifyTuningChange(partners, 0, point.Get());
  ASSERT_EQ(host->seen.size(), 1u);
  EXPECT_EQ(host->seen[0].second, outside + 1);
  point->AddRef();
  EXPECT_EQ(point->Release(), outside);  // given back afterwards
}

}  // namespace
}  // namespace fxcalibtest
