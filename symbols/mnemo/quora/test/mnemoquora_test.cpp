// MnemoQuorA through its exports, loaded by name like the debugger loads it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "quor_api.h"

namespace mnemoquora_test {

using mnemo_testsupport::AsmCase;
using mnemo_testsupport::CheckAssembly;
using mnemo_testsupport::CheckDisassembly;
using mnemo_testsupport::DisCase;
using mnemo_testsupport::QuorApi;
using mnemo_testsupport::QuorAssemble;
using mnemo_testsupport::QuorBytes;
using mnemo_testsupport::QuorDisassemble;

const QuorApi& Lib() {
  static const QuorApi api = [] {
    QuorApi a = mnemo_testsupport::LoadQuor(MNEMOQUORA_MODULE);
    if (a.init) a.init(0);
    return a;
  }();
  return api;
}

TEST(MnemoQuorA, ExportsTheEightQuorNames) {
  const QuorApi& a = Lib();
  ASSERT_NE(nullptr, a.handle) << dlerror();
  EXPECT_TRUE(a.init && a.free && a.assembleEx && a.disasm && a.length && a.isCall && a.isJump && a.isReturn);
  EXPECT_FALSE(a.hasAsm);
}

TEST(MnemoQuorA, DisassemblesCompressedInstructions) {
  const DisCase cases[] = {
      {0x81, 0x100, {0x00, 0x18, 0x00, 0x00}, 0, 4, "JAL       0x0"},
      {0x81, 0x101, {0x00, 0x18, 0x00, 0x00}, 2, 1, "db        0x00"},
      {1, 0, {0xE8, 0x20}, 0, 2, "JR        ra"},
      {1, 0, {0xE8, 0x00}, 0, 2, "JR        r16"},
      {1, 0, {0xE0, 0x80}, 0, 2, "DI        "},
      {1, 0, {0xE1, 0x80}, 0, 2, "EI        "},
      {1, 0, {0xE1, 0x84}, 0, 2, "SLL       r17,1"},
      {1, 0, {0xE9, 0x20}, 0, 2, "JRC       r17"},
      {1, 0, {0xF0, 0x00, 0x65, 0x00}, -1, 2, "db        0xf0,0x00"},
      {1, 0, {0xF7, 0x7F, 0x4A, 0x1F}, 0, 4, "EADDIU    r2,-0x81"},
      {0x81, 0, {0x7F, 0xF7, 0x1F, 0x4A}, 0, 4, "EADDIU    r2,-0x81"},
      {1, 0, {0x64, 0xE4}, 0, 2, "SAVE      {ra,s0},0x20"},
      {1, 0, {0xF2, 0x00, 0x64, 0xC4}, 0, 4, "SAVE      {ra},{r19,r18},{},0x20"},
      {1, 0, {0xF0, 0x04, 0x64, 0xC4}, 0, 4, "SAVE      {ra},{},{a0},0x20"},
      {1, 0, {0xF0, 0x04, 0x64, 0x44}, 0, 4, "RESTORE   {ra},{},{},0x20"},
      {1, 0, {0x64, 0x40}, 0, 2, "RESTORE   {ra},0x80"},
      {1, 0x1000, {0x13, 0xFF}, 0, 2, "B         0x1800"},
      {1, 0x1000, {0xF3, 0xE0, 0x10, 0x1F}, 0, 4, "EB        0x1802"},
      {1, 0, {0x92, 0x02}, 0, 2, "LW        r2,8(sp)"},
      {1, 0, {0xE8, 0x30}, 0, 2, "MFHI      r16"},
      {1, 0, {0x32, 0x62}, 0, 2, "SRL       r2,r3,8"},
      {1, 0, {0x30, 0x61}, 0, 2, "MFC0      r16,Status"},
      {1, 0, {0xF0, 0x00, 0xE8, 0x00}, 0, 4, "WAIT      "},
      {1, 0, {0xF0, 0x08, 0x48, 0x41}, 0, 4, "ADDMIU    4(gp),1"},
      {1, 0, {0xE8, 0x09}, -1, 2, "db        0xe8,0x09"},
  };
  for (const DisCase& c : cases) CheckDisassembly(Lib(), c);
}

TEST(MnemoQuorA, DisassemblesWords) {
  const DisCase cases[] = {
      {0, 0, QuorBytes(0, 0x10000004), 0, 4, "BEQ       r0,r0,0x14"},
      {0, 0, QuorBytes(0, 0x04110000), 0, 4, "BGEZAL    r0,0x4"},
      {0, 0, QuorBytes(0, 0x46000030), 0, 4, "C.F.S     f0,f0"},
      {0, 0, QuorBytes(0, 0x46200030), 0, 4, "C.F.D     f0,f0"},
      {0, 0, QuorBytes(0, 0x46400030), 0, 4, "C.F.S     f0,f0"},
      {0, 0, QuorBytes(0, 0x40806000), 0, 4, "MTC0      r0,Status"},
      {0, 0, QuorBytes(0, 0x40028001), 0, 4, "MFC0      r2,Config1"},
      {0, 0, QuorBytes(0, 0x40023800), 0, 4, "MFC0      r2,r7"},
      {0, 0, QuorBytes(0, 0x40028005), 0, 4, "MFC0      r2,r16s5"},
      {0x80, 0, QuorBytes(0x80, 0x8FA40010), 0, 4, "LW        r4,0x10(r29)"},
      {0, 0, QuorBytes(0, 0x00641021), 0, 4, "ADDU      r2,r3,r4"},
      {0, 0, QuorBytes(0, 0x46031040), 0, 4, "ADD.S     f1,f2,f3"},
      {0, 0, QuorBytes(0, 0x7000003F), 0, 4, "SDBBP     0"},
      {0, 0, QuorBytes(0, 0x42000018), 0, 4, "ERET      "},
      {0, 0, QuorBytes(0, 0x42000010), 0, 4, "COP0      0x10"},
      {0, 0, QuorBytes(0, 0xFC000000), -1, 4, "db        0xfc,0x00,0x00,0x00"},
      {0, 2, QuorBytes(0, 0x00000000), 2, 2, "db        0x00,0x00"},
      {0, 3, QuorBytes(0, 0x00000000), 2, 1, "db        0x00"},
  };
  for (const DisCase& c : cases) CheckDisassembly(Lib(), c);
}

TEST(MnemoQuorA, LengthAndClassification) {
  const unsigned char f0[4] = {0xF0, 0, 0, 0}, x1f[4] = {0x1F, 0, 0, 0}, e8[4] = {0xE8, 0, 0, 0};
  EXPECT_EQ(4, Lib().length(1, f0));
  EXPECT_EQ(4, Lib().length(1, x1f));
  EXPECT_EQ(2, Lib().length(1, e8));
  EXPECT_EQ(4, Lib().length(0, e8));
  const unsigned char le[4] = {0x00, 0xF0, 0, 0};
  EXPECT_EQ(4, Lib().length(0x81, le));
  EXPECT_EQ(2, Lib().length(1, le));

  struct Case {
    int mode;
    std::uint32_t value;
    int call, jump, ret;
  } cases[] = {
      {1, 0xE820, 0, 0, 1},        {1, 0xE800, 0, 1, 0},     {1, 0xE8A0, 0, 0, 1},     {1, 0xE840, 1, 0, 0},
      {1, 0x18000000, 1, 0, 0},    {1, 0x1C000000, 1, 0, 0}, {1, 0xFC00, 1, 0, 0},     {1, 0xF000FC00, 1, 0, 0},
      {1, 0x1000, 0, 1, 0},        {1, 0xF0001000, 0, 1, 0}, {1, 0xF200E818, 0, 0, 1}, {0x81, 0x2000, 0, 1, 0},
      {0, 0x03E00008, 0, 1, 1},    {0, 0x01200008, 0, 1, 0}, {0, 0x04110000, 1, 0, 0}, {0, 0x0C000000, 1, 0, 0},
      {0, 0x0120F809, 1, 0, 0},    {0, 0x10000004, 0, 1, 0}, {0, 0x45010000, 0, 1, 0}, {0, 0x42000018, 0, 0, 1},
      {0x80, 0x08000000, 0, 1, 0}, {0, 0x00000000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto b = QuorBytes(c.mode, c.value);
    unsigned char code[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < b.size(); ++i) code[i] = b[i];
    EXPECT_EQ(c.call, Lib().isCall(c.mode, 0, code)) << std::hex << c.value;
    EXPECT_EQ(c.jump, Lib().isJump(c.mode, 0, code)) << std::hex << c.value;
    EXPECT_EQ(c.ret, Lib().isReturn(c.mode, 0, code)) << std::hex << c.value;
  }
}

TEST(MnemoQuorA, AssemblesCompressedLines) {
  const AsmCase cases[] = {
      {"", 0, {}},
      {"   ", 0, {}},
      {"; x", 0, {}},
      {"ADDIU r2,-128", 0, {0x4A, 0x80}},
      {"ADDIU r2,-129", 0, {0xF7, 0x7F, 0x4A, 0x1F}},
      {"ADDIU r8,1", 0, {}},
      {"ADDIU r2,r3,-1", 0, {0x43, 0x4F}},
      {"addiu R2,R3,-1", 0, {0x43, 0x4F}},
      {"B 0x1800", 0x1000, {0x13, 0xFF}},
      {"B 0x1802", 0x1000, {0xF3, 0xE0, 0x10, 0x1F}},
      {"B 0x1801", 0x1000, {}},
      {"JAL 0x10000000", 0x0FFFFFF8, {}},
      {"JAL 0x1002", 0x1000, {}},
      {"JAL 0x1000", 0x0, {0x18, 0x00, 0x04, 0x00}},
      {"SRL r2,r3,8", 0, {0x32, 0x62}},
      {"SRL r2,r3,0", 0, {0xF0, 0x00, 0x32, 0x62}},
      {"LW r2,2(sp)", 0, {0xF0, 0x00, 0x92, 0x02}},
      {"LW r2,8 (sp)", 0, {0x92, 0x02}},
      {"LW r2,8(r16)", 0, {0x98, 0x42}},
      {"LW r2,8(r8)", 0, {}},
      {"EADDIU r2,5", 0, {0xF0, 0x00, 0x4A, 0x05}},
      {"SAVE {ra,s0},32", 0, {0x64, 0xE4}},
      {"SAVE {ra},{r19,r18},{},32", 0, {0xF2, 0x00, 0x64, 0xC4}},
      {"SAVE {ra},{r18,r19},{},32", 0, {}},
      {"SAVE {ra},{r23},{},32", 0, {}},
      {"SAVE {ra},{},{a0},32", 0, {0xF0, 0x04, 0x64, 0xC4}},
      {"SAVE {ra,ra},32", 0, {}},
      {"SAVE {ra},{},{a1},32", 0, {}},
      {"RESTORE1X", 0, {}},
      {"LI r2,1+2*3", 0, {0x6A, 0x07}},
      {"LI r2,-1>>28", 0, {0x6A, 0x0F}},
      {"LI r2,5/0", 0, {}},
      {"LI r2,- -5", 0, {0x6A, 0x05}},
      {"LI r2,foo+1", 0, {}},
      {"LI r2,(1)", 0, {}},
      {"LI r2,1 2", 0, {}},
      {"LI r2,08", 0, {}},
      {"LI r2,010", 0, {0x6A, 0x08}},
      {"LI r2, 0x10 ; comment", 0, {0x6A, 0x10}},
      {"LI r2,5,", 0, {0x6A, 0x05}},
      {"LI r2 ,5", 0, {}},
      {"ERET", 0, {0xF2, 0x00, 0xE8, 0x18}},
      {"EI", 0, {0xE1, 0x80}},
      {"MFC0 r2,Status", 0, {0x32, 0x61}},
      {"MFC0 r2,Config1", 0, {}},
      {"MOVE r20,r3", 0, {0x65, 0x93}},
      {"JR ra", 0, {0xE8, 0x20}},
      {"ADDMIU 4(gp),1", 0, {0xF0, 0x08, 0x48, 0x41}},
      {"ADDMIU 4(r2),1", 0, {}},
      {"EMOVE r20,r3", 0, {}},
  };
  for (int mode : {1, 0x81})
    for (const AsmCase& c : cases) CheckAssembly(Lib(), mode, c);
}

TEST(MnemoQuorA, AssemblesWords) {
  const AsmCase cases[] = {
      {"ADDIU r2,r3,0x12345", 0, {0x24, 0x62, 0x23, 0x45}},
      {"LUI r2,-1", 0, {0x3C, 0x02, 0xFF, 0xFF}},
      {"ADD.S f1,f2,f3", 0, {0x46, 0x03, 0x10, 0x40}},
      {"ADD.S r1,f2,f3", 0, {}},
      {"MFC1 r2,Status", 0, {}},
      {"MFC0 r2,Status", 0, {0x40, 0x02, 0x60, 0x00}},
      {"MFC0 r2,Config1", 0, {0x40, 0x02, 0x80, 0x01}},
      {"MFC0 r2,r16s5", 0, {0x40, 0x02, 0x80, 0x05}},
      {"C.T.S f1,f2", 0, {0x46, 0x02, 0x08, 0x30}},
      {"C.F.S f1,f2", 0, {0x46, 0x02, 0x08, 0x30}},
      {"MULT r4,r5", 0, {0x00, 0x85, 0x00, 0x18}},
      {"JALR r9", 0, {0x01, 0x20, 0xF8, 0x09}},
      {"B 0x14", 0, {0x10, 0x00, 0x00, 0x04}},
      {"BAL 0x4", 0, {0x04, 0x11, 0x00, 0x00}},
      {"BEQ r1,r2,0x6", 0, {}},
      {"J 0x10000000", 0x0FFFFFF8, {}},
      {"LW r4,16(r29)", 0, {0x8F, 0xA4, 0x00, 0x10}},
      {"LW r4,16(sp)", 0, {}},
      {"ADD r1,r2,r3,r4", 0, {}},
      {"NOSUCH r1", 0, {}},
      {"C.NGLE.S f1,f2", 0, {0x46, 0x02, 0x08, 0x39}},
      {"r32", 0, {}},
  };
  for (int mode : {0, 0x80})
    for (const AsmCase& c : cases) CheckAssembly(Lib(), mode, c);
}

// Every text the disassembler writes assembles back to bytes showing the
// same text.  A RESTORE drops its argument list from the text.
TEST(MnemoQuorA, TextSurvivesAssembly) {
  auto rewrite = [](const std::string& t) { return t.rfind("RESTORE", 0) == 0 ? std::string() : t; };
  for (const std::string& f : mnemo_testsupport::QuorFixpointSweep(Lib(), rewrite)) ADD_FAILURE() << f;
}

// Runs last in this program: device type 7 moves "SSCR" for the rest of
// the library's life.
TEST(MnemoQuorA, ZDeviceType7MovesSscr) {
  EXPECT_EQ("MFC0      r2,r9s6", QuorDisassemble(Lib(), 0, 0, QuorBytes(0, 0x40024806)).text);
  EXPECT_EQ((std::vector<unsigned char>{0x40, 0x02, 0xB0, 0x00}), QuorAssemble(Lib(), 0, "MFC0 r2,SSCR", 0).bytes);
  EXPECT_EQ(0, Lib().init(7));
  EXPECT_EQ((std::vector<unsigned char>{0x40, 0x02, 0x48, 0x06}), QuorAssemble(Lib(), 0, "MFC0 r2,SSCR", 0).bytes);
  EXPECT_EQ("MFC0      r2,SSCR", QuorDisassemble(Lib(), 0, 0, QuorBytes(0, 0x40024806)).text);
  EXPECT_EQ("MFC0      r2,r22", QuorDisassemble(Lib(), 0, 0, QuorBytes(0, 0x4002B000)).text);
  EXPECT_EQ(0, Lib().init(0));  // another type does not restore the entry
  EXPECT_EQ("MFC0      r2,SSCR", QuorDisassemble(Lib(), 0, 0, QuorBytes(0, 0x40024806)).text);
}

}  // namespace mnemoquora_test
