// The execution service over recording partners and a recording host,
// with an active profile that loads "C:\work\t.abs" without following the
// builder.
#pragma once

#include <gtest/gtest.h>

#include "doubles.h"
#include "runctl/service.h"
#include "servicehost_fake.h"

namespace runctl_test {

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.strings["Program/LoadFile"] = "C:\\work\\t.abs";
    host_.ints["Program/LoadFileSyncBuilder"] = 0;
  }
  FakePartners partners_;
  FakeServiceHost host_;
  runctl::Service service_{partners_, host_};
};

}  // namespace runctl_test
