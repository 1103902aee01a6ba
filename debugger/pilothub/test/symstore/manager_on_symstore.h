// The manager started with the real object-file manager as the host's
// "SymStore.Omf" (SymStore with its own neighbours: a host, the debugger's
// memory and profile, the output window), and the recording module A.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../manager_fixture.h"
#include "classregistry.h"
#include "com/objbase.h"
#include "debuggerfakes/fakedebugger.h"
#include "debuggerfakes/fakeservices.h"
#include "programs.h"
#include "symstore/omfmodel.h"
#include "symstore/omfobject.h"
#include "world.h"

namespace phtest {

class ManagerOnSymStore : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    addinHost_ = UseAddinHost();
    // SymStore started as the host starts it, with its own neighbours.
    symstoretest::StartSymStore(symHost_, debugger_, logpane_, cue_);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    classes_ = std::make_unique<symstoretest::ClassRegistry>();
    ASSERT_TRUE(classes_->AddModelClasses());
    omf_ = zc::MakeObject<symstore::COmf>();
    addinHost_->SetObject("SymStore.Omf", static_cast<symstore::IOmf*>(omf_.Get()));

    WriteConfig("pilothub.ini",
                "[FunctionModule]\nVorn=A\n[Connect]\nConditionalAddinList=K,L\n"
                "K=3:no_such_symbol,0x5:total\nL=2:counter\n");
    StartUp();
    a.AnswerAll(S_OK);
    a.ClearAll();
    addinHost_->calls.clear();
    host_->ClearNotifications();
  }
  void TearDown() override {
    addinHost_->SetObject("SymStore.Omf", nullptr);
    omf_ = nullptr;
    classes_.reset();
    CoUninitialize();
    symstoretest::StopSymStore();
    ManagerTest::TearDown();
  }

  void LoadKept(const char* file) { symprog::LoadKept(sandbox(), *omf_.Get(), file); }
  void LoadCompiled(const char* name) { symprog::LoadCompiled(sandbox(), *omf_.Get(), name); }
  // The program changed: what the manager does after a load.
  void ProgramLoaded() {
    addinHost_->calls.clear();
    host_->ClearNotifications();
    a.ClearAll();
    VARIANT empty;
    VariantInit(&empty);
    ASSERT_EQ(imanager()->OnNotify(0x2822, empty, empty), S_OK);
  }
  std::vector<LONG> ExtraEvents() {
    std::vector<LONG> counts;
    for (const dbgtest::Call& c : a.Of("EventFunction").Calls())
      if (c.name == "SetExtraEvents") counts.push_back(c.args[0].lVal);
    return counts;
  }

  zc::ComPtr<AddinHost> addinHost_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> symHost_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeDebugger>> debugger_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeLogPane>> logpane_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeCueHost>> cue_;
  zc::ComPtr<zc::ComObject<symstore::COmf>> omf_;
  std::unique_ptr<symstoretest::ClassRegistry> classes_;
  TestModule a{"A"};
};

}  // namespace phtest
