// A manager woken on a TCP channel to the pod emulator, for the command rows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "podemu_client.h"
#include "tether_testing.h"
#include "testkit/sandbox.h"

namespace tethertest {

class PodRowTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(pod_.ready()) << pod_.diag;
    UPChannel ch = channel();
    ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
    pod_.cmd("clear");
  }
  void TearDown() override {
    ManTab tab;
    man_.kill(tab);
    zt::SandboxTest::TearDown();
  }
  UPChannel channel() {
    UPChannel ch{};
    ch.kind = kChannelTcp;
    std::uint16_t p = static_cast<std::uint16_t>(pod_.port());
    std::memcpy(ch.first, &p, 2);
    std::strcpy(reinterpret_cast<char*>(ch.first + 2), "127.0.0.1");
    return ch;
  }
  // CPU information with address width a and data-bus width bits.
  void useWidths(int a, int dataBits = 16) {
    char hex[64];
    std::snprintf(hex, sizeof hex, "0001020304%02x%02x0007020009%02x%02x%02x", a, dataBits, 10, 2, 2);
    pod_.cmd(std::string("reply 10 ") + hex);
    ASSERT_EQ(man_.getCpuInf(nullptr), 0);
    pod_.cmd("clear");
  }
  // Queues a reply for id: hex data (spaces allowed), then optional
  // "<flag> <number>".
  void script(int id, std::string hex, const std::string& tail = "") {
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    char head[32];
    std::snprintf(head, sizeof head, "reply %x ", id);
    pod_.cmd(head + (hex.empty() ? std::string("-") : hex) + (tail.empty() ? "" : " " + tail));
  }
  // The requests since the last clear, "<id> <hex>" each; then clears.
  std::vector<std::string> sent() {
    auto l = pod_.log();
    pod_.cmd("clear");
    return l;
  }

  PodEmu pod_;
  OpenMan man_;
};

}  // namespace tethertest
