// Tests load a line-assembler library by its file name and bind the nine
// exports by their plain names, as the debugger does.
#pragma once

#include <dlfcn.h>

#include "mnemo/lineasm.h"

namespace mnemo_testsupport {

struct LineAssemblerApi {
  void* handle = nullptr;
  ASinitFn init = nullptr;
  ASfreeFn free = nullptr;
  ASasmFn assemble = nullptr;
  ASasmExFn assembleEx = nullptr;
  ASdisasmFn disasm = nullptr;
  ASdasmbyteFn length = nullptr;
  ASclassifyFn isCall = nullptr;
  ASclassifyFn isJump = nullptr;
  ASclassifyFn isReturn = nullptr;
};

inline LineAssemblerApi LoadLineAssembler(const char* path) {
  LineAssemblerApi a;
  a.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!a.handle) return a;
  a.init = reinterpret_cast<ASinitFn>(dlsym(a.handle, "ASinit"));
  a.free = reinterpret_cast<ASfreeFn>(dlsym(a.handle, "ASfree"));
  a.assemble = reinterpret_cast<ASasmFn>(dlsym(a.handle, "ASasm"));
  a.assembleEx = reinterpret_cast<ASasmExFn>(dlsym(a.handle, "ASasmEx"));
  a.disasm = reinterpret_cast<ASdisasmFn>(dlsym(a.handle, "ASdisasm"));
  a.length = reinterpret_cast<ASdasmbyteFn>(dlsym(a.handle, "ASdasmbyte"));
  a.isCall = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASiscall"));
  a.isJump = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASisjp"));
  a.isReturn = reinterpret_cast<ASclassifyFn>(dlsym(a.handle, "ASisret"));
  return a;
}

}  // namespace mnemo_testsupport
