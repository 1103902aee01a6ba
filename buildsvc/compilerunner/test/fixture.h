// The build service's test world: the sandbox, the resource texts and the
// partners wired into the service's state.
#pragma once

#include "fakes.h"
#include "win/module.h"

namespace crtest {

class BuildTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Being a function static, the module is loaded once for the whole test process and its handle
    // is reused by later tests.
    static HINSTANCE texts = LoadLibraryA(COMPILERUNNER_RES_MODULE);
    compilerunner::SetResourceModule(texts);
    // Clears what an earlier test may have left before the new setup is applied.
    compilerunner::ResetState();
    host_ = zc::MakeObject<BuildHost>();
    compilerunner::BuildSetup setup;
    setup.app = host_.Get();
    setup.output = &output_;
    setup.project = &project_;
    setup.tabName = "Build";
    setup.cookie = 42;
    setup.buildLog = true;
    setup.startPath = "C:\\start";
    compilerunner::Configure(setup);
    service_ = zc::MakeObject<compilerunner::CService>();
  }
  void TearDown() override {
    // The setup was given pointers to the fixture's own fakes and host, so the service's state is
    // reset while they are still alive.
    compilerunner::ResetState();
    service_ = nullptr;
    host_ = nullptr;
    zt::SandboxTest::TearDown();
  }
  compilerunner::BuildState& S() { return compilerunner::State(); }

  FakeOutput output_;
  FakeProject project_;
  zc::ComPtr<zc::ComObject<BuildHost>> host_;
  zc::ComPtr<zc::ComObject<compilerunner::CService>> service_;
};

}  // namespace crtest
