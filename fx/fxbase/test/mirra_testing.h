// The memory object over the emulator object talking to the pod emulator,
// connected and initialised, for the tests of the map and the page cache.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fxworld.h"
#include "memoryfunction.h"
#include "mirrapod.h"
#include "oleaut/ccomvariant.h"

namespace fxbasetest {

class MirraMemoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(&mem(), fxfake::FxWorld::NoTarget{});
    world_->sandbox().writeFile("settings/TetherMirra.ini", "[MapAttribute]\r\neram=5\r\nuio=6\r\nio=7\r\n");
    ASSERT_NO_FATAL_FAILURE(pod_.Start());
    world_->ConnectTarget(pod_.object.get());
    mem().Initialize();
    CComVariant zero(static_cast<LONG>(0)), empty;
    mem().OnDebugEvent(0x2405, zero, empty);
    mem().OnDebugEvent(0x2000, empty, empty);
    world_->host->ClearNotifications();
  }
  void TearDown() override {
    world_.reset();
    pod_.Stop();
  }

  fxbase::CMemoryFunctionCommon& mem() { return fxbase::MemoryObject(); }
  fxfake::FakeManager& manager() { return *world_->manager; }
  HRESULT Add(const std::string& name, const std::string& start, const std::string& size,
              const std::string& attribute) {
    fxfake::TokenText n(name), s(start), z(size), a(attribute), o("0");
    return mem().AddMapArea(n.token(), s.token(), z.token(), a.token(), o.token());
  }
  std::vector<std::string> Sent(const std::string& id) { return pod_.Sent(id); }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::MirraPod pod_;
};

}  // namespace fxbasetest
