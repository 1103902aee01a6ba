// What a window add-in holds while connected: found on the host, counted,
// and let go of all at once.
#include <gtest/gtest.h>

#include "addin/addin.h"
#include "com/comptr.h"
#include "cuehost/service.h"
#include "dbgwin/connect.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/fakeservices.h"

namespace {

// The references others hold on object.
ULONG Held(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

using Core = dbgwin::AddinCore<IDispatch>;

class AddinCoreTest : public ::testing::Test {
 protected:
  void TearDown() override { zaddin::WithdrawObjects(); }

  zaddin::IApplication* App() { return static_cast<zaddin::IApplication*>(host_.Get()); }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> version_ = zc::MakeObject<dbgfake::FakeCueHost>();
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> service_ = zc::MakeObject<dbgfake::FakeCueHost>();
};

TEST_F(AddinCoreTest, CountsWhatItHoldsAndReleasesItAllOnce) {
  host_->SetObject(cuehost::kServiceObjectName, static_cast<IDispatch*>(cue_.Get()));
  zaddin::OfferObject("Version", static_cast<IDispatch*>(version_.Get()));
  IDispatch* const version = static_cast<IDispatch*>(version_.Get());
  IDispatch* const service = static_cast<IDispatch*>(service_.Get());
  const ULONG cueBefore = Held(cue_.Get()), versionBefore = Held(version), serviceBefore = Held(service);

  Core core;
  core.app = App();
  core.cookie = 7;
  ASSERT_TRUE(core.FindCueService());
  ASSERT_TRUE(core.KeepVersion());
  service->AddRef();
  core.service = service;
  EXPECT_EQ(static_cast<IUnknown*>(static_cast<IDispatch*>(cue_.Get())), core.cueService);
  EXPECT_EQ(version, core.version);
  EXPECT_EQ(cueBefore + 1, Held(cue_.Get()));
  EXPECT_EQ(versionBefore + 1, Held(version));

  core.ReleaseCore();
  EXPECT_EQ(nullptr, core.app);
  EXPECT_EQ(nullptr, core.cueService);
  EXPECT_EQ(nullptr, core.service);
  EXPECT_EQ(nullptr, core.version);
  EXPECT_EQ(nullptr, core.fontColor);
  EXPECT_EQ(cueBefore, Held(cue_.Get()));
  EXPECT_EQ(versionBefore, Held(version));
  EXPECT_EQ(serviceBefore, Held(service));

  // A second disconnection has nothing left to release.
  core.ReleaseCore();
  EXPECT_EQ(cueBefore, Held(cue_.Get()));
  EXPECT_EQ(versionBefore, Held(version));
}

TEST_F(AddinCoreTest, AHostWithoutTheObjectsLeavesTheirPlacesEmpty) {
  Core core;
  core.app = App();
  EXPECT_FALSE(core.FindCueService());
  EXPECT_FALSE(core.KeepVersion());
  EXPECT_EQ(nullptr, core.cueService);
  EXPECT_EQ(nullptr, core.version);

  // Before the connection there is no host to ask.
  Core unconnected;
  host_->SetObject(cuehost::kServiceObjectName, static_cast<IDispatch*>(cue_.Get()));
  EXPECT_FALSE(unconnected.FindCueService());
  EXPECT_EQ(nullptr, unconnected.cueService);
}

TEST_F(AddinCoreTest, TheScriptHostComesAsTheInterfaceTheAddinCalls) {
  host_->SetObject(cuehost::kServiceObjectName, static_cast<IDispatch*>(cue_.Get()));
  dbgwin::AddinCore<IDispatch, cuehost::IService> core;
  core.app = App();
  ASSERT_TRUE(core.FindCueService());
  EXPECT_EQ(static_cast<void*>(static_cast<IDispatch*>(cue_.Get())), static_cast<void*>(core.cueService));
  core.ReleaseCore();
  EXPECT_EQ(nullptr, core.cueService);
}

}  // namespace
