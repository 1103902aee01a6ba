// MnemoQuor through its exports, loaded by name like the debugger loads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "quor_api.h"

namespace mnemoquor_test {

using mnemo_testsupport::AsmCase;
using mnemo_testsupport::CheckAssembly;
using mnemo_testsupport::CheckDisassembly;
using mnemo_testsupport::DisCase;
using mnemo_testsupport::QuorApi;
using mnemo_testsupport::QuorBytes;

const QuorApi& Lib() {
  static const QuorApi api = [] {
    QuorApi a = mnemo_testsupport::LoadQuor(MNEMOQUOR_MODULE);
    if (a.init) a.init(7);  // ignored: MnemoQuor has no device types
    return a;
  }();
  return api;
}

TEST(MnemoQuor, ExportsTheEightQuorNames) {
  const QuorApi& a = Lib();
  ASSERT_NE(nullptr, a.handle) << dlerror();
  EXPECT_TRUE(a.init && a.free && a.assembleEx && a.disasm && a.length && a.isCall && a.isJump && a.isReturn);
  EXPECT_FALSE(a.hasAsm);
}

TEST(MnemoQuor, Disassembles) {
  const DisCase cases[] = {
      {1, 0, {0xE9, 0x20}, -1, 2, "db       0xe9,0x20"},
      {1, 0, {0xE8, 0x20}, 0, 2, "JR       ra"},
      {1, 0, {0xB2, 0x02}, 0, 2, "LW       r2,8(pc)"},
      {1, 0, {0xF0, 0x00, 0x4A, 0x05}, 0, 4, "EADDIU   r2,5"},
      {0x81, 0, {0x00, 0x18, 0x00, 0x00}, 0, 4, "JAL      0x0"},
      {1, 0, {0x64, 0xE4}, -1, 2, "db       0x64,0xe4"},  // no SAVE
      {1, 0, {0xF0, 0x00, 0x65, 0x00}, -1, 2, "db       0xf0,0x00"},
      {0, 0, QuorBytes(0, 0x42000010), 0, 4, "RFE      "},
      {0, 0, QuorBytes(0, 0x42000018), -1, 4, "db       0x42,0x00,0x00,0x18"},
      {0, 0, QuorBytes(0, 0xC4000000), -1, 4, "db       0xc4,0x00,0x00,0x00"},
      {0, 0, QuorBytes(0, 0x40026000), 0, 4, "MFC0     r2,r12"},
      {0, 0, QuorBytes(0, 0x40026001), -1, 4, "db       0x40,0x02,0x60,0x01"},
      {0x80, 0, QuorBytes(0x80, 0x0000000E), 0, 4, "SDBBP    0"},
      {0, 0, QuorBytes(0, 0x70000004), -1, 4, "db       0x70,0x00,0x00,0x04"},  // no MSUB
      {0, 0, QuorBytes(0, 0x46000000), 0, 4, "COP1     0"},
      {0, 1, QuorBytes(0, 0), 2, 3, "db       0x00,0x00,0x00"},
  };
  for (const DisCase& c : cases) CheckDisassembly(Lib(), c);
}

TEST(MnemoQuor, Assembles) {
  const AsmCase compressed[] = {
      {"LW r2,8(pc)", 0, {0xB2, 0x02}},
      {"LW r2,8(fp)", 0, {}},
      {"LW r2,8(sp)", 0, {0x92, 0x02}},
      {"EADDIU r2,5", 0, {}},
      {"EADDI r2,5", 0, {}},
      {"EB 0x10", 0, {0xF0, 0x00, 0x10, 0x06}},
      {"ADDIU r2,-129", 0, {0xF7, 0x7F, 0x4A, 0x1F}},
      {"JR ra", 0, {0xE8, 0x20}},
      {"SAVE {ra},32", 0, {}},
      {"ADDIU r2,pc,8", 0, {0x0A, 0x02}},
      {"MOVE r20,r3", 0, {0x65, 0x93}},
      {"LI r2,f3", 0, {}},
  };
  for (int mode : {1, 0x81})
    for (const AsmCase& c : compressed) CheckAssembly(Lib(), mode, c);
  const AsmCase words[] = {
      {"MFC0 r2,r12", 0, {0x40, 0x02, 0x60, 0x00}},
      {"MFC0 r2,Status", 0, {}},
      {"SDBBP 0", 0, {0x00, 0x00, 0x00, 0x0E}},
      {"ADDIU r2,r3,0x12345", 0, {0x24, 0x62, 0x23, 0x45}},
      {"RFE", 0, {0x42, 0x00, 0x00, 0x10}},
      {"ERET", 0, {}},
      {"MSUB r1,r2", 0, {}},
      {"MULT r4,r5", 0, {0x00, 0x85, 0x00, 0x18}},
      {"JALR r9", 0, {0x01, 0x20, 0xF8, 0x09}},
      {"CACHE 33,0(r2)", 0, {0xBC, 0x41, 0x00, 0x00}},
      {"ADD.S f1,f2,f3", 0, {}},
      {"LW r2,0(f3)", 0, {}},
      {"BGEZALL r1,0x8", 0, {0x04, 0x33, 0x00, 0x01}},
      {"SYSCALLX", 0, {}},
  };
  for (int mode : {0, 0x80})
    for (const AsmCase& c : words) CheckAssembly(Lib(), mode, c);
}

TEST(MnemoQuor, Classification) {
  struct Case {
    int mode;
    std::uint32_t value;
    int call, jump, ret;
  } cases[] = {
      {1, 0xE820, 0, 0, 1},     {1, 0xE8A0, 0, 0, 0},        {1, 0xE800, 0, 1, 0},     {1, 0xE840, 1, 0, 0},
      {1, 0x18000000, 1, 0, 0}, {1, 0xF0001000, 0, 1, 0},    {1, 0xF200E818, 0, 0, 0}, {0x81, 0x6100, 0, 1, 0},
      {0, 0x03E00008, 0, 1, 1}, {0, 0x0C000000, 1, 0, 0},    {0, 0x04130000, 1, 0, 0}, {0, 0x4D030000, 0, 1, 0},
      {0, 0x42000018, 0, 0, 0}, {0x80, 0x00000009, 1, 0, 0},
  };
  for (const Case& c : cases) {
    const auto b = QuorBytes(c.mode, c.value);
    unsigned char code[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < b.size(); ++i) code[i] = b[i];
    EXPECT_EQ(c.call, Lib().isCall(c.mode, 0, code)) << std::hex << c.value;
    EXPECT_EQ(c.jump, Lib().isJump(c.mode, 0, code)) << std::hex << c.value;
    EXPECT_EQ(c.ret, Lib().isReturn(c.mode, 0, code)) << std::hex << c.value;
  }
  const unsigned char ext[4] = {0xF0, 0, 0, 0};
  EXPECT_EQ(4, Lib().length(1, ext));
  EXPECT_EQ(2, Lib().length(0x81, ext));
}

// The section is usable after ASfree and before the next ASinit, and
// callers on several threads need no lock of their own.
TEST(MnemoQuor, LifecycleAndThreads) {
  EXPECT_EQ(0, Lib().free());
  CheckAssembly(Lib(), 1, {"LW r2,8(pc)", 0, {0xB2, 0x02}});
  CheckDisassembly(Lib(), {1, 0, {0xE8, 0x20}, 0, 2, "JR       ra"});
  EXPECT_EQ(0, Lib().init(0));
  std::vector<std::thread> threads;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &faults] {
      for (int i = 0; i < 2000; ++i) {
        const auto a = mnemo_testsupport::QuorAssemble(Lib(), 0, "ADDIU r2,r3,5", 0);
        const auto d = mnemo_testsupport::QuorDisassemble(Lib(), 1, 0, {0xE8, 0x20});
        if (a.bytes != std::vector<unsigned char>{0x24, 0x62, 0x00, 0x05} || d.text != "JR       ra") ++faults[t];
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(std::vector<int>(4, 0), faults);
}

// An "E" in front of a five-letter mnemonic makes it too long to type; the
// plain mnemonic takes the extended form by itself when the value needs it,
// so such texts compare without the "E" and the padding.
TEST(MnemoQuor, TextSurvivesAssembly) {
  auto rewrite = [](const std::string& t) {
    const std::size_t end = t.find(' ');
    std::string line = t[0] == 'E' && end != std::string::npos && end > 5 ? t.substr(1) : t;
    const std::size_t blank = line.find(' ');
    if (blank != std::string::npos) {
      const std::size_t operands = line.find_first_not_of(' ', blank);
      line = line.substr(0, blank) + (operands == std::string::npos ? "" : " " + line.substr(operands));
    }
    return line;
  };
  for (const std::string& f : mnemo_testsupport::QuorFixpointSweep(Lib(), rewrite)) ADD_FAILURE() << f;
}

}  // namespace mnemoquor_test
