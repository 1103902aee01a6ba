// Tests load a Quor line-assembler library by file name and bind its eight
// exports, as the debugger does; helpers assemble, disassemble and check
// that text survives a round through the assembler.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#define MNEMO_QUOR_EXPORTS
#include "mnemo/lineasm.h"
#undef MNEMO_QUOR_EXPORTS

namespace mnemo_testsupport {

struct QuorApi {
  void* handle = nullptr;
  ASinitFn init = nullptr;
  ASfreeFn free = nullptr;
  ASasmExFn assembleEx = nullptr;
  ASdisasmFn disasm = nullptr;
  ASdasmbyteModeFn length = nullptr;
  ASclassifyFn isCall = nullptr;
  ASclassifyFn isJump = nullptr;
  ASclassifyFn isReturn = nullptr;
  bool hasAsm = false;
};

inline QuorApi LoadQuor(const char* path) {
  QuorApi a;
  a.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!a.handle) return a;
  a.init = reinterpret_cast<ASinitFn>(dlsym(a.handle, "ASinit"));
  a.free = reinterpret_cast<ASfreeFn>(dlsym(a.handle, "ASfree"));
  a.assembleEx = reinterpret_cast<ASasmExFn>(dlsym(a.handle, "ASasmEx"));
  a.disasm = reinterpret_cast<ASdisasmFn>(dlsym(a.handle, "ASdisasm"));
  a.length = reinterpret_cast<ASdasmbyteModeFn>(dlsym(a.handle, "ASdasmbyte"));
  a.isCall = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASiscall"));
  a.isJump = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASisjp"));
  a.isReturn = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASisret"));
  a.hasAsm = dlsym(a.handle, "ASasm") != nullptr;
  return a;
}

struct QuorDis {
  int result;
  std::string text;  // without the line feed
  int length;
};

// Bytes of one instruction word in the byte order of mode: a 32-bit word,
// a halfword (value below 0x10000 in the compressed set), or two halfwords.
inline std::vector<unsigned char> QuorBytes(int mode, std::uint32_t value) {
  std::vector<unsigned char> b;
  auto half = [&](std::uint32_t h) {
    if (mode & 0x80) {
      b.push_back(std::uint8_t(h));
      b.push_back(std::uint8_t(h >> 8));
    } else {
      b.push_back(std::uint8_t(h >> 8));
      b.push_back(std::uint8_t(h));
    }
  };
  if (!(mode & 1)) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(value >> ((mode & 0x80) ? 8 * i : 24 - 8 * i)));
  } else if (value > 0xFFFF) {
    half(value >> 16);
    half(value & 0xFFFF);
  } else {
    half(value);
  }
  return b;
}

inline QuorDis QuorDisassemble(const QuorApi& api, int mode, int address, const std::vector<unsigned char>& bytes) {
  unsigned char code[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) code[i] = bytes[i];
  char text[257];
  std::memset(text, 'x', sizeof text);
  int length = 99;
  const int r = api.disasm(mode, address, code, &length, text);
  std::string t(text);
  if (!t.empty() && t.back() == '\n') t.pop_back();
  return {r, t, length};
}

struct QuorAsm {
  int result;
  std::vector<unsigned char> bytes;
  bool untouched;  // nothing written to the code buffer
};

inline QuorAsm QuorAssemble(const QuorApi& api, int mode, const char* line, int address) {
  unsigned char code[8];
  std::memset(code, 0xEE, sizeof code);
  int length = 77;
  const int r = api.assembleEx(mode, line, address, code, &length, nullptr);
  QuorAsm out{r, {}, true};
  for (int i = 0; i < 8; ++i)
    if (code[i] != 0xEE) out.untouched = false;
  if (r == 0 && length > 0 && length <= 8) out.bytes.assign(code, code + length);
  if (r != 0 && length != 0) out.result = 99;  // a failure must report length 0
  return out;
}

// The line to assemble for a disassembled text: the text itself, another
// spelling of it, or "" where the text is lossy by design.  Texts match
// when their rewrites do.
using QuorRewrite = std::function<std::string(const std::string&)>;

// Disassembles value at address; when the library accepts it, assembles the
// (rewritten) text again and returns "" if the new bytes show the same
// (rewritten) text, else a description of the difference.
inline std::string QuorFixpoint(const QuorApi& api, int mode, int address, std::uint32_t value,
                                const QuorRewrite& rewrite) {
  const QuorDis d = QuorDisassemble(api, mode, address, QuorBytes(mode, value));
  if (d.result != 0) return "";
  const std::string line = rewrite(d.text);
  if (line.empty()) return "";
  const QuorAsm a = QuorAssemble(api, mode, line.c_str(), address);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", value);
  if (a.result != 0) return std::string(hex) + " '" + d.text + "' does not assemble";
  const QuorDis back = QuorDisassemble(api, mode, address, a.bytes);
  if (rewrite(back.text) != line) return std::string(hex) + " '" + d.text + "' comes back as '" + back.text + "'";
  return "";
}

struct DisCase {
  int mode;
  int address;
  std::vector<unsigned char> bytes;
  int result;
  int length;
  const char* text;
};

inline void CheckDisassembly(const QuorApi& api, const DisCase& c) {
  const QuorDis d = QuorDisassemble(api, c.mode, c.address, c.bytes);
  EXPECT_EQ(c.result, d.result) << c.text;
  EXPECT_EQ(c.length, d.length) << c.text;
  EXPECT_EQ(c.text, d.text);
}

struct AsmCase {
  const char* line;
  int address;
  std::vector<unsigned char> bytes;  // big-endian; empty: the line fails
};

// Assembles c.line in mode and compares with c.bytes in that byte order.
inline void CheckAssembly(const QuorApi& api, int mode, const AsmCase& c) {
  const QuorAsm a = QuorAssemble(api, mode, c.line, c.address);
  if (c.bytes.empty()) {
    EXPECT_EQ(-1, a.result) << c.line;
    EXPECT_TRUE(a.untouched) << c.line;
    return;
  }
  ASSERT_EQ(0, a.result) << c.line;
  std::vector<unsigned char> expect = c.bytes;
  if (mode & 0x80)  // swap every halfword (compressed) or the word
    for (std::size_t i = 0; i + 1 < expect.size(); i += (mode & 1) ? 2 : 4) {
      if (mode & 1) {
        std::swap(expect[i], expect[i + 1]);
      } else {
        std::swap(expect[i], expect[i + 3]);
        std::swap(expect[i + 1], expect[i + 2]);
      }
    }
  EXPECT_EQ(expect, a.bytes) << c.line << " mode " << mode;
}

// The text check over every halfword in both byte orders, sampled
// EXTEND-prefixed and JAL/JALX words, and sampled words of every major
// opcode; returns the first differences found.
inline std::vector<std::string> QuorFixpointSweep(const QuorApi& api, const QuorRewrite& rewrite) {
  std::vector<std::string> faults;
  auto check = [&](int mode, int address, std::uint32_t value) {
    const std::string f = QuorFixpoint(api, mode, address, value, rewrite);
    if (!f.empty() && faults.size() < 20) faults.push_back(f);
  };
  for (int mode : {1, 0x81})
    for (std::uint32_t h = 0; h < 0x10000; ++h)
      if ((h >> 11) != 0x1E && (h >> 11) != 0x03) check(mode, 0x4000, h);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 0; i < 60000; ++i) {
    const std::uint32_t ext = 0xF0000000u | (next() >> 5 & 0x07FF0000u);
    check(1, 0x4000, ext | (next() >> 8 & 0xFFFF));
    check(0x81, 0x4000, 0x18000000u | (next() >> 6 & 0x07FFFFFFu));
  }
  for (std::uint32_t major = 0; major < 64; ++major)
    for (int i = 0; i < 3000; ++i) check(i & 1 ? 0x80 : 0, 0x4000, major << 26 | (next() >> 6 & 0x03FFFFFFu));
  return faults;
}

}  // namespace mnemo_testsupport
