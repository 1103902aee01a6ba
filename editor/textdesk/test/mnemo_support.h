// MnemoVorn, the Vorn family's line assembler and disassembler, used as the
// debugger's memory function uses it: texts, lengths and code in the
// processor's maximum mode (the register bank's mode, not the one asked).
#pragma once

#include <string>
#include <vector>

#include "mix_support.h"
#include "mnemo/lineasm.h"
#include "win/module.h"

namespace textdesk_test::mnemovorn {

struct Library {
  ASasmExFn assemble = nullptr;
  ASdisasmFn disassemble = nullptr;
  ASdasmbyteFn length = nullptr;
  bool ready = false;
};

inline const Library& Load() {
  static const Library library = [] {
    Library l;
    HMODULE module = LoadLibraryA(TEXTDESK_MNEMOVORN);
    if (!module) return l;
    auto init = reinterpret_cast<ASinitFn>(GetProcAddress(module, "ASinit"));
    l.assemble = reinterpret_cast<ASasmExFn>(GetProcAddress(module, "ASasmEx"));
    l.disassemble = reinterpret_cast<ASdisasmFn>(GetProcAddress(module, "ASdisasm"));
    l.length = reinterpret_cast<ASdasmbyteFn>(GetProcAddress(module, "ASdasmbyte"));
    l.ready = init && l.assemble && l.disassemble && l.length && init(0) == 0;
    return l;
  }();
  return library;
}

constexpr int kMaximumMode = 1;

// The code of a line assembled at an address; false when refused.
inline bool Assemble(const std::string& text, DWORD address, std::vector<BYTE>& code) {
  const Library& l = Load();
  unsigned char buffer[16] = {};
  int n = 0;
  if (!l.ready || l.assemble(kMaximumMode, text.c_str(), static_cast<int>(address), buffer, &n, nullptr) != 0 || n < 1)
    return false;
  code.assign(buffer, buffer + n);
  return true;
}

// The bytes of a VARIANT byte array in a buffer of 16 (zeros behind).
inline void CodeBuffer(const VARIANT& bytes, unsigned char* buffer) {
  std::vector<BYTE> b;
  textdesk::VariantToByteArray(bytes, b);
  for (std::size_t i = 0; i < b.size() && i < 16; ++i) buffer[i] = b[i];
}

// The target's memory command disassembles with MnemoVorn.
inline void DisassembleWith(MixTarget& target) {
  ASSERT_TRUE(Load().ready);
  target.memoryCommand->members["GetInstructionLength"] = [](ScriptArgs& a) {
    unsigned char buffer[16] = {};
    CodeBuffer(*a[1], buffer);
    const int n = Load().length(buffer);
    ScriptedObject::PutLong(*a[2], n);
    return n > 0 ? S_OK : E_FAIL;
  };
  target.memoryCommand->members["DisassembleMemory"] = [](ScriptArgs& a) {
    unsigned char buffer[16] = {};
    CodeBuffer(*a[2], buffer);
    char text[256] = {};
    int n = 0;
    if (Load().disassemble(kMaximumMode, static_cast<int>(ScriptedObject::Number(*a[1])), buffer, &n, text) != 0)
      return E_FAIL;
    ScriptedObject::PutLong(*a[3], n);
    ScriptedObject::PutText(*a[4], text);
    return S_OK;
  };
}

}  // namespace textdesk_test::mnemovorn
