// Tests load a Quor line-assembler library by file name and bind its eight
// exports, as the debugger does; helpers assemble, disassemble and check
// that text survives a round through the assembler.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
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

// Disassembles value at address; when the library accepts it, assembles the
// text again and returns "" if the new bytes show the same text, else a
// description of the difference.  Lines for which lossy() holds are skipped.
inline std::string QuorFixpoint(const QuorApi& api, int mode, int address, std::uint32_t value,
                                const std::function<bool(const std::string&)>& lossy) {
  const QuorDis d = QuorDisassemble(api, mode, address, QuorBytes(mode, value));
  if (d.result != 0 || lossy(d.text)) return "";
  const QuorAsm a = QuorAssemble(api, mode, d.text.c_str(), address);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", value);
  if (a.result != 0) return std::string(hex) + " '" + d.text + "' does not assemble";
  const QuorDis back = QuorDisassemble(api, mode, address, a.bytes);
  if (back.text != d.text) return std::string(hex) + " '" + d.text + "' comes back as '" + back.text + "'";
  return "";
}

}  // namespace mnemo_testsupport
