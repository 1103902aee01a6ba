// MnemoKavelC1: the nine line-assembler exports over the Kavel/C1 tables.
// Assembly and disassembly run under one critical section; the length and
// classification exports take no lock.  Failures answer 0xFFFF.
#include <cstdio>
#include <cstring>

#include "kavelc1code/kavelc1.h"
#include "mnemo/lineasm.h"
#include "mnemo/sectionlock.h"

namespace {

constexpr int kFailure = 0xFFFF;

CRITICAL_SECTION g_lock;
MnemoResolver g_resolver = nullptr;

int Assemble(const char* line, int address, unsigned char* code, int* length) {
  if (!line || !code || !length) {
    if (length) *length = 0;
    return kFailure;
  }
  kavelc1::AssemblyWork work;
  work.address = std::uint32_t(address);
  const int old = *length;
  // An old instruction with a 16-bit direct address keeps that width.
  const bool force16 = old >= 1 && old <= 7 && (code[0] == 0xE1 || code[0] == 0xF1);
  const int r = kavelc1::AssembleLine(line, g_resolver, force16, work);
  if (r == 0 && work.length <= 8) {
    *length = work.length;
    std::memcpy(code, work.code, std::size_t(work.length));
    return 0;
  }
  *length = 0;
  return kFailure;
}

}  // namespace

extern "C" {

int ASinit(int) {
  mnemo::CreateSection(g_lock);
  return 0;
}

int ASfree(void) {
  mnemo::DeleteSection(g_lock);
  return 0;
}

int ASasm(int, const char* line, int address, unsigned char* code, int* length) {
  mnemo::SectionLock hold(g_lock);
  return Assemble(line, address, code, length);
}

int ASasmEx(int, const char* line, int address, unsigned char* code, int* length, MnemoResolver resolve) {
  mnemo::SectionLock hold(g_lock);
  g_resolver = resolve;
  return Assemble(line, address, code, length);
}

int ASdisasm(int, int address, const unsigned char* code, int* length, char* text) {
  mnemo::SectionLock hold(g_lock);
  char buf[256] = "???";
  int result = kFailure;
  if (code) {
    std::uint8_t bytes[7];
    std::memcpy(bytes, code, sizeof bytes);
    kavelc1::Instruction ins;
    if (kavelc1::Decode(std::uint32_t(address), bytes, ins)) {
      kavelc1::FormatInstruction(ins, buf, sizeof buf);
      result = 0;
      if (length) *length = ins.length;
    }
  }
  if (result != 0 && length) *length = 0;
  if (text) std::snprintf(text, 257, "%s\n", buf);
  return result;
}

int ASdasmbyte(const unsigned char* code) { return code ? kavelc1::InstructionLength(code) : -1; }
int ASiscall(int, int, const unsigned char* code) { return code && kavelc1::IsCall(code) ? 1 : 0; }
int ASisjp(int, int, const unsigned char* code) { return code && kavelc1::IsJump(code) ? 1 : 0; }
int ASisret(int, int, const unsigned char* code) { return code && kavelc1::IsReturn(code) ? 1 : 0; }

}  // extern "C"
