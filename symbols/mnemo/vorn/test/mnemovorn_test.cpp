// MnemoVorn through its exports, loaded by name like the debugger loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "lineasm_api.h"

namespace mnemovorn_test {

const mnemo_testsupport::LineAssemblerApi& Lib() {
  static const mnemo_testsupport::LineAssemblerApi api = mnemo_testsupport::LoadLineAssembler(MNEMOVORN_MODULE);
  return api;
}

struct Disassembly {
  int result;
  std::string text;
  int length;
};

Disassembly Dis(int mode, int address, std::initializer_list<int> bytes) {
  unsigned char code[7] = {0, 0, 0, 0, 0, 0, 0};
  int i = 0;
  for (int b : bytes) code[i++] = static_cast<unsigned char>(b);
  char text[257];
  std::memset(text, 'x', sizeof text);
  int length = 99;
  const int r = Lib().disasm(mode, address, code, &length, text);
  return {r, text, length};
}

struct Assembly {
  int result;
  std::vector<int> bytes;
};

Assembly Asm(int mode, const char* line, int address = 0, std::initializer_list<int> old = {}) {
  unsigned char code[64];
  std::memset(code, 0xEE, sizeof code);
  int i = 0;
  for (int b : old) code[i++] = static_cast<unsigned char>(b);
  int length = static_cast<int>(old.size());
  const int r = Lib().assemble(mode, line, address, code, &length);
  if (r != 0) {
    EXPECT_EQ(length, 0) << line;
    for (int j = static_cast<int>(old.size()); j < 64; ++j) EXPECT_EQ(code[j], 0xEE) << line;
    return {r, {}};
  }
  return {r, std::vector<int>(code, code + length)};
}

class MnemoVorn : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    Lib().init(0);
    Lib().assembleEx(1, "", 0, scratch_, &scratchLength_, nullptr);
  }
  void TearDown() override { Lib().free(); }
  unsigned char scratch_[64] = {};
  int scratchLength_ = 0;
};

TEST_F(MnemoVorn, ExportsOnlyTheNineNames) {
  for (const char* name :
       {"ASinit", "ASfree", "ASasm", "ASasmEx", "ASdisasm", "ASdasmbyte", "ASiscall", "ASisjp", "ASisret"})
    EXPECT_NE(dlsym(Lib().handle, name), nullptr) << name;
  for (const char* name : {"_ZN4vorn6DecodeERKNS_8TableSetEijPKhRNS_11InstructionE", "InitializeCriticalSection"}) {
    Dl_info info{};
    void* sym = dlsym(Lib().handle, name);
    // A name found only through the module's dependencies is not its own.
    if (sym && dladdr(sym, &info)) {
      EXPECT_STRNE(info.dli_fname, MNEMOVORN_MODULE) << name;
    }
  }
}

TEST_F(MnemoVorn, DisassemblyTexts) {
  const struct {
    int mode;
    int address;
    std::initializer_list<int> bytes;
    const char* text;
    int length;
    int result;
  } rows[] = {
      {1, 0, {0x00}, "NOP\n", 1, 0},
      {1, 0, {0x06, 0x07}, "DI\n", 2, 0},
      {1, 0, {0x1B, 0x45, 0x23, 0x01}, "JP      0x12345\n", 4, 0},
      {0, 0, {0x1B, 0x45, 0x23, 0x01}, "???\n", 0, -1},
      {1, 0x1000, {0x68, 0xFE}, "JR      0x1000\n", 2, 0},
      {1, 0x1000, {0x66, 0xFE}, "JR      Z,0x1000\n", 2, 0},
      {1, 0, {0x83, 0x10}, "LDIB    (XDE+),(XHL+)\n", 2, 0},
      {0, 0, {0x83, 0x10}, "LDIB    (DE+),(HL+)\n", 2, 0},
      {1, 0, {0xC8, 0x61}, "INCB    0x1,W\n", 2, 0},
      {1, 0, {0xC8, 0x60}, "INCB    0x8,W\n", 2, 0},
      {1, 0, {0x18}, "PUSHB   F\n", 1, 0},
      {1, 0, {0x80, 0x12}, "???\n", 0, -1},
      {1, 0, {0x1F}, "???\n", 0, -1},
      {1, 0, {0xFF}, "SWI     0x7\n", 1, 0},
  };
  for (const auto& r : rows) {
    const Disassembly d = Dis(r.mode, r.address, r.bytes);
    EXPECT_EQ(d.text, r.text);
    EXPECT_EQ(d.length, r.length) << r.text;
    EXPECT_EQ(d.result, r.result) << r.text;
  }
}

TEST_F(MnemoVorn, LengthTableAgreesWithDisassemblyOverTwoBytes) {
  int both = 0;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      unsigned char code[7] = {
          static_cast<unsigned char>(a), static_cast<unsigned char>(b), 0x10, 0x00, 0x20, 0x00, 0x00};
      char text[257];
      int length = 0;
      const int n = Lib().length(code);
      if (n < 0 || Lib().disasm(1, 0, code, &length, text) != 0) continue;
      ++both;
      EXPECT_EQ(n, length) << std::hex << a << " " << b;
    }
  EXPECT_GT(both, 10000);
  const struct {
    std::initializer_list<int> bytes;
    int length;
  } rows[] = {{{0x06, 0x08}, -1}, {{0x06, 0x07}, 2}, {{0xF7}, 6}, {{0x1F}, -1}, {{0xC6}, -1}};
  for (const auto& r : rows) {
    unsigned char code[7] = {0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (int b : r.bytes) code[i++] = static_cast<unsigned char>(b);
    EXPECT_EQ(Lib().length(code), r.length) << std::hex << int(code[0]);
  }
}

TEST_F(MnemoVorn, Classification) {
  const struct {
    std::initializer_list<int> bytes;
    int call, jump, ret;
  } rows[] = {
      {{0x1C}, 1, 0, 0},
      {{0x1D}, 1, 0, 0},
      {{0x1E}, 1, 0, 0},
      {{0xB0, 0xE8}, 1, 0, 0},
      {{0xB0, 0xE6}, 0, 0, 0},
      {{0xF1, 0x34, 0x12, 0xE6}, 0, 0, 0},
      {{0xF1, 0x34, 0x12, 0xE8}, 1, 0, 0},
      {{0xB0, 0xD6}, 0, 1, 0},
      {{0x65}, 0, 1, 0},
      {{0x7A}, 0, 1, 0},
      {{0x1A}, 0, 1, 0},
      {{0x1B}, 0, 1, 0},
      {{0xB0, 0xD8}, 0, 1, 0},
      {{0xCA, 0x1C}, 0, 0, 0},
      {{0x07}, 0, 0, 1},
      {{0x0E}, 0, 0, 1},
      {{0x0F}, 0, 0, 1},
      {{0xB0, 0xF0}, 0, 0, 1},
  };
  for (const auto& r : rows) {
    unsigned char code[7] = {0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (int b : r.bytes) code[i++] = static_cast<unsigned char>(b);
    EXPECT_EQ(Lib().isCall(1, 0, code), r.call) << std::hex << int(code[0]) << " " << int(code[1]);
    EXPECT_EQ(Lib().isJump(1, 0, code), r.jump) << std::hex << int(code[0]) << " " << int(code[1]);
    EXPECT_EQ(Lib().isReturn(1, 0, code), r.ret) << std::hex << int(code[0]) << " " << int(code[1]);
  }
}

TEST_F(MnemoVorn, AssemblyRows) {
  const struct {
    int mode;
    int address;
    const char* line;
    std::vector<int> bytes;
    int result;
  } rows[] = {
      {1, 0, "LD XWA,5", {0xE8, 0xAD}, 0},
      {1, 0, "LD XWA,8", {0x40, 0x08, 0x00, 0x00, 0x00}, 0},
      {1, 0, "CPL A", {0xC9, 0x06}, 0},
      {1, 0, "JR $", {0x68, 0xFE}, 0},
      {1, 0x1000, "JR 0x1000", {0x68, 0xFE}, 0},
      {1, 0, "DB \"AB\"", {0x41, 0x42, 0x00}, 0},
      {1, 0, "JP XIX", {0xB4, 0xD8}, 0},
      {1, 0, "JP (XIX)", {}, -1},
      {1, 0, "INC 8,XWA", {0xE8, 0x60}, 0},
      {1, 0, "INC 9,XWA", {}, -1},
      {1, 0, "DJNZ $", {0xCA, 0x1C, 0xFD}, 0},
      {1, 0, "DJNZ B,$", {0xCA, 0x1C, 0xFD}, 0},
      {1, 0, "DJNZ QA,$", {0xC7, 0xE2, 0x1C, 0xFC}, 0},
      {1, 0, "LD XWA,(XIX+128)", {0xE3, 0xF1, 0x80, 0x00, 0x20}, 0},
      {1, 0, "LD XWA,(XIX-128)", {0xAC, 0x80, 0x20}, 0},
      {1, 0, "ldw (xix+4),0x1234", {0xBC, 0x04, 0x02, 0x34, 0x12}, 0},
      {1, 0, "SWI", {0xFF}, 0},
      {1, 0, "SWI 3", {0xFB}, 0},
      {0, 0, "JP 0x12345", {}, -1},
      {1, 0, "  \t ", {}, 0},
      {1, 0, "LD A,0x1234", {0x21, 0x34}, 0},  // no range check on immediates
  };
  for (const auto& r : rows) {
    const Assembly a = Asm(r.mode, r.line, r.address);
    EXPECT_EQ(a.result, r.result) << r.line;
    EXPECT_EQ(a.bytes, r.bytes) << r.line;
  }
}

TEST_F(MnemoVorn, OldInstructionKeepsItsAddressWidth) {
  EXPECT_EQ(Asm(1, "LD A,(0x12)", 0, {0xC1, 0x34, 0x12, 0x21}).bytes, (std::vector<int>{0xC1, 0x12, 0x00, 0x21}));
  EXPECT_EQ(Asm(1, "LD A,I(0x12)", 0, {0xC1, 0x34, 0x12, 0x21}).bytes, (std::vector<int>{0xC0, 0x12, 0x21}));
  EXPECT_EQ(Asm(1, "JP 0x12", 0, {0x1B, 0x00, 0x00, 0x01}).bytes, (std::vector<int>{0x1B, 0x12, 0x00, 0x00}));
  // A length of 8 or more means no old instruction.
  unsigned char code[64] = {0xC1, 0x34, 0x12, 0x21};
  int length = 8;
  EXPECT_EQ(Lib().assemble(1, "LD A,(0x12)", 0, code, &length), 0);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(code[0], 0xC0);
}

// Bytes to text to bytes with no old instruction to keep a width from: an
// absolute address wider than its value needs shows the width letter of its
// encoding, so the text alone gives the same bytes back.
TEST_F(MnemoVorn, AbsoluteAddressesRoundTripInEveryWidth) {
  const struct {
    int mode;
    std::vector<int> bytes;
    const char* text;
  } rows[] = {
      // source memory: PUSHW (n), INCW 0x1,(n), LDB A,(n)
      {1, {0xD2, 0x00, 0x10, 0x00, 0x04}, "PUSHW   L(0x1000)"},
      {1, {0xD1, 0x00, 0x10, 0x04}, "PUSHW   (0x1000)"},
      {1, {0xD0, 0x12, 0x04}, "PUSHW   (0x12)"},
      {1, {0xD1, 0x12, 0x00, 0x04}, "PUSHW   M(0x12)"},
      {1, {0xD2, 0x12, 0x00, 0x00, 0x04}, "PUSHW   L(0x12)"},
      {1, {0xD2, 0x45, 0x23, 0x01, 0x04}, "PUSHW   (0x12345)"},
      {0, {0xD1, 0x12, 0x00, 0x04}, "PUSHW   M(0x12)"},
      {0, {0xD1, 0x00, 0x10, 0x04}, "PUSHW   (0x1000)"},
      {1, {0xD2, 0x02, 0x10, 0x00, 0x61}, "INCW    0x1,L(0x1002)"},
      {1, {0xD1, 0x02, 0x10, 0x61}, "INCW    0x1,(0x1002)"},
      {1, {0xD0, 0x02, 0x61}, "INCW    0x1,(0x2)"},
      {1, {0xC1, 0x12, 0x00, 0x21}, "LDB     A,M(0x12)"},
      {1, {0xC0, 0x12, 0x21}, "LDB     A,(0x12)"},
      {1, {0xC2, 0x34, 0x12, 0x00, 0x21}, "LDB     A,L(0x1234)"},
      // destination memory: LDW (n),HL
      {1, {0xF2, 0x00, 0x10, 0x00, 0x53}, "LDW     L(0x1000),HL"},
      {1, {0xF1, 0x00, 0x10, 0x53}, "LDW     (0x1000),HL"},
      {1, {0xF1, 0x12, 0x00, 0x53}, "LDW     M(0x12),HL"},
      {1, {0xF0, 0x12, 0x53}, "LDW     (0x12),HL"},
      {1, {0xF2, 0x45, 0x23, 0x01, 0x53}, "LDW     (0x12345),HL"},
      // the 16-bit direct address of LD (nn),(mem)
      {1, {0x94, 0x19, 0x34, 0x12}, "LDW     (0x1234),(XIX)"},
      {1, {0x94, 0x19, 0x12, 0x00}, "LDW     M(0x12),(XIX)"},
      // the 8-bit direct address of LD (n),imm
      {1, {0x08, 0x12, 0x05}, "LDB     (0x12),0x5"},
      // JP and CALL: 16-bit and 24-bit address forms
      {1, {0x1A, 0x00, 0x10}, "JP      0x1000"},
      {1, {0x1B, 0x00, 0x10, 0x00}, "JP      L(0x1000)"},
      {1, {0x1B, 0x45, 0x23, 0x01}, "JP      0x12345"},
      {1, {0x1D, 0x00, 0x10, 0x00}, "CALL    L(0x1000)"},
      {1, {0x1C, 0x12, 0x00}, "CALL    0x12"},
      // LDA, whose memory operand shows without parentheses
      {1, {0xF2, 0x00, 0x10, 0x00, 0x34}, "LDAL    XIX,L(0x1000)"},
      {1, {0xF2, 0x45, 0x23, 0x01, 0x34}, "LDAL    XIX,0x12345"},
  };
  for (const auto& r : rows) {
    unsigned char code[7] = {};
    for (std::size_t i = 0; i < r.bytes.size(); ++i) code[i] = static_cast<unsigned char>(r.bytes[i]);
    char text[257] = "";
    int length = 0;
    ASSERT_EQ(Lib().disasm(r.mode, 0x1000, code, &length, text), 0) << r.text;
    EXPECT_EQ(std::string(text), std::string(r.text) + "\n");
    EXPECT_EQ(length, static_cast<int>(r.bytes.size())) << r.text;
    const Assembly a = Asm(r.mode, r.text, 0x1000);
    EXPECT_EQ(a.result, 0) << r.text;
    EXPECT_EQ(a.bytes, r.bytes) << r.text;
  }
  // A forced width the mode or the value does not allow fails.
  EXPECT_EQ(Asm(0, "JP L(0x1000)").result, -1);
  EXPECT_EQ(Asm(0, "PUSHW L(0x1000)").result, -1);
  EXPECT_EQ(Asm(1, "PUSHW M(0x12345)").result, -1);
  EXPECT_EQ(Asm(1, "JP (0x1000)").result, -1);
}

int g_resolverCalls = 0;
int ResolveLabel(const char* token) {
  ++g_resolverCalls;
  return std::strcmp(token, "LABEL") == 0 ? 0x1234 : -1;
}

TEST_F(MnemoVorn, ResolverIsKeptForLaterCalls) {
  unsigned char code[64];
  int length = 0;
  EXPECT_EQ(Lib().assembleEx(1, "JP LABEL", 0, code, &length, ResolveLabel), 0);
  EXPECT_EQ(std::vector<int>(code, code + length), (std::vector<int>{0x1A, 0x34, 0x12}));
  EXPECT_EQ(Asm(1, "CALL LABEL").bytes, (std::vector<int>{0x1C, 0x34, 0x12}));
  length = 0;
  EXPECT_EQ(Lib().assembleEx(1, "NOP", 0, code, &length, nullptr), 0);
  EXPECT_EQ(Asm(1, "CALL LABEL").result, -1);
}

TEST_F(MnemoVorn, DeviceTypes) {
  Lib().init(1);
  EXPECT_EQ(Asm(1, "MIN").bytes, std::vector<int>{0x04});
  EXPECT_EQ(Asm(1, "NORMAL").result, -1);
  EXPECT_EQ(Dis(1, 0, {0x01}).text, "???\n");
  EXPECT_EQ(Dis(1, 0, {0x04}).text, "MIN\n");

  Lib().init(2);
  EXPECT_EQ(Asm(1, "LDX (0x12),0x34").result, -1);
  EXPECT_EQ(Dis(1, 0, {0xF7, 0x00, 0x12, 0x00, 0x34, 0x00}).result, -1);
  EXPECT_EQ(Dis(1, 0, {0x04}).result, -1);
  EXPECT_EQ(Asm(1, "LDC DMAM7,A").bytes, (std::vector<int>{0xC9, 0x2E, 0x5E}));
  // Mode 0 works as mode 1.
  EXPECT_EQ(Asm(0, "JP 0x12345").bytes, (std::vector<int>{0x1B, 0x45, 0x23, 0x01}));
  EXPECT_EQ(Dis(0, 0, {0x1B, 0x45, 0x23, 0x01}).text, "JP      0x12345\n");

  // Another type renames rows 53 and 54 and keeps what type 2 set.
  Lib().init(7);
  EXPECT_EQ(Asm(1, "MIN").bytes, std::vector<int>{0x04});
  EXPECT_EQ(Asm(1, "LDC DMAM7,A").bytes, (std::vector<int>{0xC9, 0x2E, 0x5E}));
  Lib().init(0);
  EXPECT_EQ(Asm(1, "NORMAL").bytes, std::vector<int>{0x01});
  EXPECT_EQ(Asm(1, "LDC DMAM7,A").result, -1);
  EXPECT_EQ(Asm(1, "LDX (0x12),0x34").bytes, (std::vector<int>{0xF7, 0x00, 0x12, 0x00, 0x34, 0x00}));
}

TEST_F(MnemoVorn, DataBeyondTheWorkRecordFails) {
  std::string line = "DB ";
  for (int i = 0; i < 12; ++i) line += std::string(i ? "," : "") + "\"ABCD\"";  // 60 bytes
  EXPECT_EQ(Asm(1, line.c_str()).result, -1);
  EXPECT_EQ(Asm(1, ("DB \"" + std::string(48, 'A') + "\"").c_str()).result, -1);  // 48 + the zero
  EXPECT_EQ(Asm(1, ("DB \"" + std::string(47, 'A') + "\"").c_str()).bytes.size(), 48u);
  // Operand text: 85 characters at most.
  EXPECT_EQ(Asm(1, ("DB " + std::string(84, '0') + "1").c_str()).bytes, std::vector<int>{1});
  EXPECT_EQ(Asm(1, ("DB " + std::string(85, '0') + "1").c_str()).result, -1);
}

TEST_F(MnemoVorn, NullArgumentsAndCallsOutsideInitDoNotCrash) {
  Lib().free();
  EXPECT_EQ(Dis(1, 0, {0x00}).text, "NOP\n");  // before ASinit: a zeroed section works
  Lib().init(0);
  int length = 3;
  EXPECT_EQ(Lib().assemble(1, nullptr, 0, scratch_, &length), -1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Lib().disasm(1, 0, nullptr, &length, nullptr), -1);
  EXPECT_EQ(Lib().length(nullptr), -1);
  EXPECT_EQ(Lib().isCall(1, 0, nullptr), 0);
}

TEST_F(MnemoVorn, ThreadsShareTheLibrary) {
  std::vector<std::thread> threads;
  int failures[4] = {};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 500; ++i) {
        unsigned char code[64];
        int length = 0;
        char text[257];
        if (Lib().assemble(1, t % 2 ? "LD XWA,8" : "JR $", 0, code, &length) != 0) ++failures[t];
        if (Lib().disasm(1, 0, code, &length, text) != 0) ++failures[t];
      }
    });
  for (auto& th : threads) th.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace mnemovorn_test
