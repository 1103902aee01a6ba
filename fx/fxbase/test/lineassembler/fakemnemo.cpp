// A line assembler library for the memory function's tests: the nine
// exports (one build leaves ASinit out) and counters the tests read.  The
// answers follow a script of named values the tests set through
// FakeMnemoSet: "disasmFailMode" (ASdisasm fails in that mode, -2 in
// every mode), "asmLength" (bytes ASasmEx gives), "asmFailMode",
// "dasmbyteLength", "iscall", "isjp", "isret"; FakeMnemoGet also reads
// "disasmCalls", "firstDisasmMode", "lastDisasmMode", "lastAsmMode" and
// "seed" (the first code byte ASasmEx was handed).
#include <cstring>
#include <map>
#include <string>

#define FAKEMNEMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
long g_initCalls = 0, g_freeCalls = 0, g_lastDevtype = 0;
std::map<std::string, long>& Script() {
  static std::map<std::string, long> script;
  return script;
}
long Value(const char* name, long fallback) {
  auto found = Script().find(name);
  return found == Script().end() ? fallback : found->second;
}
}  // namespace

FAKEMNEMO_EXPORT void FakeMnemoReset() { Script().clear(); }
FAKEMNEMO_EXPORT void FakeMnemoSet(const char* name, long value) { Script()[name] = value; }
FAKEMNEMO_EXPORT long FakeMnemoGet(const char* name) { return Value(name, 0); }

#ifndef FAKEMNEMO_NO_INIT
FAKEMNEMO_EXPORT long ASinit(long devtype) {
  ++g_initCalls;
  g_lastDevtype = devtype;
  return 0;
}
#endif
FAKEMNEMO_EXPORT long ASfree() {
  ++g_freeCalls;
  return 0;
}
FAKEMNEMO_EXPORT int ASasmEx(int mode, const char*, int, unsigned char* code, int* length, void*) {
  Script()["seed"] = code[0];
  Script()["lastAsmMode"] = mode;
  if (Value("asmFailMode", -1) == mode || Value("asmFailMode", -1) == -2) {
    *length = 0;
    return 1;
  }
  const long count = Value("asmLength", 1);
  for (long i = 1; i < count; ++i) code[i] = static_cast<unsigned char>(0xA0 + i);
  *length = static_cast<int>(count);
  return 0;
}
FAKEMNEMO_EXPORT int ASdasmbyte(int, const unsigned char*) { return static_cast<int>(Value("dasmbyteLength", 1)); }
FAKEMNEMO_EXPORT int ASdisasm(int mode, int, const unsigned char*, int* length, char* text) {
  ++Script()["disasmCalls"];
  if (Script()["disasmCalls"] == 1) Script()["firstDisasmMode"] = mode;
  Script()["lastDisasmMode"] = mode;
  const long fail = Value("disasmFailMode", -1);
  if (fail == mode || fail == -2) {
    *length = 0;
    std::strcpy(text, "bad code");
    return 1;
  }
  *length = 1;
  std::strcpy(text, "NOP");
  return 0;
}
FAKEMNEMO_EXPORT int ASiscall(int, int, const unsigned char*) { return static_cast<int>(Value("iscall", 0)); }
FAKEMNEMO_EXPORT int ASisjp(int, int, const unsigned char*) { return static_cast<int>(Value("isjp", 0)); }
FAKEMNEMO_EXPORT int ASisret(int, int, const unsigned char*) { return static_cast<int>(Value("isret", 0)); }

FAKEMNEMO_EXPORT long FakeMnemoInitCalls() { return g_initCalls; }
FAKEMNEMO_EXPORT long FakeMnemoFreeCalls() { return g_freeCalls; }
FAKEMNEMO_EXPORT long FakeMnemoLastDevtype() { return g_lastDevtype; }

#undef FAKEMNEMO_EXPORT
