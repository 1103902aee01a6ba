// A VornD2 session of the front, connected through its exports in a sandbox.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "exports.h"
#include "issengine/issengine.h"
#include "session.h"
#include "simfront/simfront.h"
#include "testkit/sandbox.h"

extern "C" {
int ConnectEx(void** block, const char* processor, int byteOrder, simfront::Status* status);
int Connect(void** block, int family, int byteOrder, simfront::Status* status);
int DisConnect(simfront::Status* status);
int SetMem(simfront::Word address, int length, const unsigned char* data, int accessSize, simfront::Status* status);
int GetMem(simfront::Word address, int length, unsigned char* data, int accessSize, simfront::Status* status);
}

namespace fronttest {

constexpr simfront::Word kCode = 0xFE0000;  // VornD2's program area
constexpr simfront::Word kRam = 0x1000;     // in VornD2's RAM

class FrontTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_EQ(0, ConnectEx(&block_, "VornD2", 0, &status_));
    session_ = simfront::CurrentSession();
    in_ = session_->instance();
  }
  void TearDown() override {
    DisConnect(&status_);
    zt::SandboxTest::TearDown();
  }
  // Writes bytes through the front; answers the address after them.
  simfront::Word Bytes(simfront::Word at, std::initializer_list<int> bytes) {
    std::vector<unsigned char> b(bytes.begin(), bytes.end());
    EXPECT_EQ(0, SetMem(at, static_cast<int>(b.size()), b.data(), 0, &status_));
    return at + static_cast<simfront::Word>(b.size());
  }
  std::vector<unsigned char> Read(simfront::Word at, int n) {
    std::vector<unsigned char> b(static_cast<std::size_t>(n));
    EXPECT_EQ(0, GetMem(at, n, b.data(), 0, &status_));
    return b;
  }

  void* block_ = nullptr;
  simfront::Status status_ = 0;
  simfront::DebuggerInterface* session_ = nullptr;
  iss::InstanceInfo* in_ = nullptr;
};

}  // namespace fronttest
