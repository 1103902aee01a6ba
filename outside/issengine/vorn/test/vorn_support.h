// A VornD2 connected through the core, programs assembled line by line
// with the line assembler's module, registers read by name.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "engine_support.h"
#include "issengine/issengine.h"
#include "lineasm_api.h"
#include "testkit/sandbox.h"
#include "vornsim.h"

namespace vorntest {

constexpr iss::Address kCode = 0xFE0000;  // VornD2's program area

// The end of a free run, waited for on the test's thread.
struct RunDone {
  std::mutex m;
  std::condition_variable cv;
  int calls = 0;
  static void Callback(void* p) {
    auto* self = static_cast<RunDone*>(p);
    std::lock_guard<std::mutex> hold(self->m);
    ++self->calls;
    self->cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return calls > 0; });
  }
};

inline const mnemo_testsupport::LineAssemblerApi& LineAssembler() {
  static const mnemo_testsupport::LineAssemblerApi api = [] {
    auto a = mnemo_testsupport::LoadLineAssembler(ZELT_MNEMOVORN_MODULE);
    if (a.init) a.init(0);
    return a;
  }();
  return api;
}

class VornTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    in_ = connectSimulator("VornD2", 0);
    ASSERT_NE(nullptr, in_);
    ASSERT_NE(nullptr, LineAssembler().assemble);
    in_->output->setMessageFunction(&VornTest::Collect, this);
  }
  void TearDown() override {
    disconnectSimulator();
    zt::SandboxTest::TearDown();
  }

  static void Collect(void* self, std::uint32_t number, const char* text) {
    static_cast<VornTest*>(self)->outputs_.push_back({number, text});
  }

  // Assembles the lines from address on; answers the address after them.
  iss::Address Assemble(iss::Address address, std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      unsigned char code[48] = {};
      int length = 0;
      int r = LineAssembler().assemble(1, line, static_cast<int>(address), code, &length);
      EXPECT_EQ(0, r) << line;
      if (r != 0) return address;
      in_->memoryMap->writeNoRestriction(address, code, length);
      address += static_cast<iss::Address>(length);
    }
    return address;
  }
  iss::Address Bytes(iss::Address address, std::initializer_list<int> bytes) {
    for (int b : bytes) {
      std::uint8_t v = static_cast<std::uint8_t>(b);
      in_->memoryMap->writeNoRestriction(address++, &v, 1);
    }
    return address;
  }
  void Run(iss::Address from, std::uint32_t count) { ASSERT_EQ(0, in_->execution->executeStepAddress(count, from)); }
  void Continue(std::uint32_t count) { Run(in_->programCounter->read(), count); }

  iss::Register* Find(const std::string& name) const {
    for (int i = 0; i < in_->registerMap->getCount(); ++i)
      if (in_->registerMap->get(i)->getName() == name) return in_->registerMap->get(i);
    ADD_FAILURE() << "no register " << name;
    return nullptr;
  }
  std::uint32_t R(const std::string& name) const {
    iss::Register* r = Find(name);
    return r ? r->read() : 0;
  }
  void SetR(const std::string& name, std::uint32_t v) {
    if (iss::Register* r = Find(name)) r->write(v);
  }
  std::uint32_t Mem(iss::Address a, int size) const {
    std::uint32_t v = 0;
    in_->memoryMap->readNoRestriction(a, &v, size);
    return v;
  }
  bool FlagSet(std::uint8_t flag) const { return (R("F") & flag) != 0; }
  std::vector<isstest::MessageRecord> Messages() const { return isstest::ReadMessagePart(in_->messageLog->getLog()); }
  std::vector<std::uint8_t> MessageKinds() const {
    std::vector<std::uint8_t> kinds;
    for (const auto& m : Messages()) kinds.push_back(m.kind);
    return kinds;
  }

  struct OutputCall {
    std::uint32_t number;
    std::string text;
  };
  iss::InstanceInfo* in_ = nullptr;
  std::vector<OutputCall> outputs_;
};

}  // namespace vorntest
