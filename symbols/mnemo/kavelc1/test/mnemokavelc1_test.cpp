// MnemoKavelC1 through its exports, loaded by name like the debugger loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "lineasm_api.h"

namespace mnemokavelc1_test {

const mnemo_testsupport::LineAssemblerApi& Lib() {
  static const mnemo_testsupport::LineAssemblerApi api = mnemo_testsupport::LoadLineAssembler(MNEMOKAVELC1_MODULE);
  return api;
}

class MnemoKavelC1 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Lib().handle, nullptr) << dlerror();
    for (const ASclassifyFn f : {Lib().isCall, Lib().isJump, Lib().isReturn}) ASSERT_NE(f, nullptr);
    ASSERT_NE(Lib().length, nullptr);
    Lib().init(0);
  }
  void TearDown() override { Lib().free(); }
};

struct Assembly {
  int result;
  int length;
  std::vector<int> bytes;
};

Assembly Asm(const char* line, int address = 0, std::initializer_list<int> old = {}) {
  unsigned char code[16];
  std::memset(code, 0xEE, sizeof code);
  int i = 0;
  for (int b : old) code[i++] = static_cast<unsigned char>(b);
  int length = static_cast<int>(old.size());
  const int r = Lib().assemble(0, line, address, code, &length);
  return {r, length, r == 0 ? std::vector<int>(code, code + length) : std::vector<int>{}};
}

TEST_F(MnemoKavelC1, DisassemblyEndsInTwoLineFeeds) {
  const struct {
    int address;
    std::initializer_list<int> bytes;
    const char* text;
    int length;
    int result;
  } rows[] = {
      {0, {0xE8, 0xF2}, "MUL W,A\n\n", 2, 0},
      {0, {0xEC, 0xF2}, "???\n", 0, 0xFFFF},
      {0, {0xC8, 0x3A}, "DI\n\n", 2, 0},
      {0x100, {0x88}, "JRS T,0x00010A\n\n", 1, 0},
      {0x10000, {0xFE, 0x34, 0x12}, "JP 0x11234\n\n", 3, 0},
      {0, {0xD4, 0xFB, 0x10}, "ADDC C,(IX-0x05)\n\n", 3, 0},
  };
  for (const auto& r : rows) {
    unsigned char code[7] = {0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (int b : r.bytes) code[i++] = static_cast<unsigned char>(b);
    char text[257];
    int length = 99;
    EXPECT_EQ(Lib().disasm(1, r.address, code, &length, text), r.result) << r.text;
    EXPECT_STREQ(text, r.text);
    EXPECT_EQ(length, r.length) << r.text;
  }
}

TEST_F(MnemoKavelC1, AssemblyRows) {
  EXPECT_EQ(Asm("LD A,(0x12)").bytes, (std::vector<int>{0x0C, 0x12}));
  EXPECT_EQ(Asm("LD A,(0x12)", 0, {0xE1, 0x34, 0x12, 0x40}).bytes, (std::vector<int>{0xE1, 0x12, 0x00, 0x40}));
  // Forcing gives way when only a short form exists.
  EXPECT_EQ(Asm("SET (0x12).3", 0, {0xE1, 0x34, 0x12, 0x40}).bytes, (std::vector<int>{0xE1, 0x12, 0x00, 0xC3}));
  EXPECT_EQ(Asm("LDW (0x12),0x1234", 0, {0xE1, 0x34, 0x12, 0x40}).bytes, (std::vector<int>{0x08, 0x12, 0x34, 0x12}));
  EXPECT_EQ(Asm("JRS T,$", 0x100).bytes, std::vector<int>{0x9E});
  EXPECT_EQ(Asm("MUL B,C").bytes, (std::vector<int>{0xE9, 0xF2}));
  EXPECT_EQ(Asm("LD A,010").bytes, (std::vector<int>{0x18, 0x08}));
  EXPECT_EQ(Asm("LD A,08").bytes, (std::vector<int>{0x18, 0x08}));
  EXPECT_EQ(Asm("ld a,(hl+c)").bytes, (std::vector<int>{0xE7, 0x40}));
  EXPECT_EQ(Asm("").result, 0);
  EXPECT_EQ(Asm("").length, 0);
  for (const char* bad : {"LD A,M(0x1234)", "MUL B,A", "LDXYZW A", "LD A,B,C"}) {
    const Assembly a = Asm(bad, 0, {0x00, 0x11});
    EXPECT_EQ(a.result, 0xFFFF) << bad;
    EXPECT_EQ(a.length, 0) << bad;
  }
}

int ResolvePort(const char* token) { return std::strcmp(token, "PORT") == 0 ? 0x34 : -1; }

TEST_F(MnemoKavelC1, ResolverIsKeptForLaterCalls) {
  unsigned char code[16];
  int length = 0;
  EXPECT_EQ(Lib().assembleEx(0, "LD A,(PORT)", 0, code, &length, ResolvePort), 0);
  EXPECT_EQ(std::vector<int>(code, code + length), (std::vector<int>{0x0C, 0x34}));
  EXPECT_EQ(Asm("LD A,PORT").bytes, (std::vector<int>{0x18, 0x34}));
  EXPECT_EQ(Lib().assembleEx(0, "NOP", 0, code, &length, nullptr), 0);
  EXPECT_EQ(Asm("LD A,PORT").result, 0xFFFF);
}

TEST_F(MnemoKavelC1, LengthAndClassification) {
  const unsigned char call[7] = {0xE2, 0xFD}, notCall[7] = {0xE2, 0x12}, ret[7] = {0xFA};
  EXPECT_EQ(Lib().isCall(0, 0, call), 1);
  EXPECT_EQ(Lib().isCall(0, 0, notCall), 0);
  EXPECT_EQ(Lib().isReturn(0, 0, ret), 1);
  EXPECT_EQ(Lib().isJump(0, 0, ret), 0);
  const unsigned char ld[7] = {0xE1, 0x12, 0x00, 0x60, 0x05};
  EXPECT_EQ(Lib().length(ld), 5);
  const unsigned char bad[7] = {0xF8};
  EXPECT_EQ(Lib().length(bad), -1);
  EXPECT_EQ(Lib().length(nullptr), -1);
  int length = 5;
  EXPECT_EQ(Lib().disasm(0, 0, nullptr, &length, nullptr), 0xFFFF);
  EXPECT_EQ(length, 0);
}

}  // namespace mnemokavelc1_test
