// A line assembler library for the memory function's tests: the nine
// exports (one build leaves ASinit out) and counters the tests read.
#include <cstring>

#define FAKEMNEMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
long g_initCalls = 0, g_freeCalls = 0, g_lastDevtype = 0;
}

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
FAKEMNEMO_EXPORT int ASasmEx(short, const char*, long, unsigned char* code, int* length, void*) {
  code[0] = 0;
  *length = 1;
  return 0;
}
FAKEMNEMO_EXPORT int ASdasmbyte(const unsigned char*) { return 1; }
FAKEMNEMO_EXPORT int ASdisasm(short, long, const unsigned char*, int* length, char* text) {
  *length = 1;
  std::strcpy(text, "NOP");
  return 0;
}
FAKEMNEMO_EXPORT int ASiscall(short, long, const unsigned char*) { return 0; }
FAKEMNEMO_EXPORT int ASisjp(short, long, const unsigned char*) { return 0; }
FAKEMNEMO_EXPORT int ASisret(short, long, const unsigned char*) { return 0; }

FAKEMNEMO_EXPORT long FakeMnemoInitCalls() { return g_initCalls; }
FAKEMNEMO_EXPORT long FakeMnemoFreeCalls() { return g_freeCalls; }
FAKEMNEMO_EXPORT long FakeMnemoLastDevtype() { return g_lastDevtype; }

#undef FAKEMNEMO_EXPORT
