// What the register object's tests share: a world without a memory object,
// definition keys of section "Register", and the object's end after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fxworld.h"
#include "otherfunctions.h"

namespace fxbasetest {

class RegisterFixture : public ::testing::Test {
 protected:
  void SetUp() override { world_ = std::make_unique<fxfake::FxWorld>(nullptr); }
  void TearDown() override {
    reg().Terminate();
    world_.reset();
  }
  void Set(const std::string& key, const std::string& value) { world_->manager->SetConfig("Register", key, value); }
  void Set(const std::string& key, long value) { world_->manager->SetConfig("Register", key, value); }
  fxbase::CRegisterFunctionCommon& reg() { return fxbase::RegisterObject(); }
  fxfake::FakeTarget& target() { return world_->target; }

  std::unique_ptr<fxfake::FxWorld> world_;
};

}  // namespace fxbasetest
