// MnemoVorn: the nine line-assembler exports over the Vorn decoder library.
// Assembly and disassembly share one work area and run under one critical
// section; the length and classification exports take no lock.
#include <cstdio>
#include <cstring>

#include "mnemo/lineasm.h"
#include "mnemo/sectionlock.h"
#include "vorncode/assemble.h"
#include "vorncode/decode.h"
#include "vorncode/format.h"

namespace {

CRITICAL_SECTION g_lock;

// The current tables: built from the constant sets by ASinit; changes of an
// earlier call stay where a later type does not overwrite them.
vorn::TableSet g_tables = vorn::DeviceTables(0);
int g_deviceType = 0;
MnemoResolver g_resolver = nullptr;

int EffectiveMode(int mode) { return g_deviceType == 2 ? 1 : (mode ? 1 : 0); }

// Assembles with the old instruction's address width kept where the new
// line would choose a shorter one by itself.
int AssembleKeepingWidth(int mode, const char* line, vorn::AssemblyWork& work, int oldLength) {
  const std::uint32_t address = work.address;
  vorn::AssemblyOptions options;
  options.mode = mode;
  options.resolve = g_resolver;
  const int oldClass = oldLength >= 1 && oldLength <= 7 ? vorn::AddressWidthClass(work.code[0]) : -1;
  bool forced = false;
  int r = vorn::AssembleLine(g_tables, options, line, work, &forced);
  if (oldClass < 0 || r != 0 || work.length == 0) return r;
  const int newClass = vorn::AddressWidthClass(work.code[0]);
  if (newClass < 0 || (newClass >= 0x80) != (oldClass >= 0x80) || newClass >= oldClass || forced) return r;
  options.widthOverride = 20 + (oldClass & 3);
  work.address = address;
  work.length = 0;
  return vorn::AssembleLine(g_tables, options, line, work, nullptr);
}

int Assemble(int mode, const char* line, int address, unsigned char* code, int* length) {
  if (!line || !code || !length) {
    if (length) *length = 0;
    return -1;
  }
  vorn::AssemblyWork work;
  work.address = std::uint32_t(address);
  work.length = *length;
  if (*length >= 1 && *length <= 7) std::memcpy(work.code, code, std::size_t(*length));
  const int oldLength = *length;
  const int r = AssembleKeepingWidth(EffectiveMode(mode), line, work, oldLength);
  if (r == 0) {
    *length = work.length;
    std::memcpy(code, work.code, std::size_t(work.length));
  } else {
    *length = 0;
  }
  return r;
}

}  // namespace

extern "C" {

int ASinit(int deviceType) {
  mnemo::CreateSection(g_lock);
  mnemo::SectionLock hold(g_lock);
  vorn::ApplyDeviceType(g_tables, deviceType);
  g_deviceType = deviceType;
  return 0;
}

int ASfree(void) {
  mnemo::DeleteSection(g_lock);
  return 0;
}

int ASasm(int mode, const char* line, int address, unsigned char* code, int* length) {
  mnemo::SectionLock hold(g_lock);
  return Assemble(mode, line, address, code, length);
}

int ASasmEx(int mode, const char* line, int address, unsigned char* code, int* length, MnemoResolver resolve) {
  mnemo::SectionLock hold(g_lock);
  g_resolver = resolve;
  return Assemble(mode, line, address, code, length);
}

int ASdisasm(int mode, int address, const unsigned char* code, int* length, char* text) {
  mnemo::SectionLock hold(g_lock);
  const int m = EffectiveMode(mode);
  char buf[256] = "???";
  int result = -1;
  if (code) {
    std::uint8_t bytes[vorn::kMaxInstructionLength];
    std::memcpy(bytes, code, sizeof bytes);
    vorn::Instruction ins;
    if (vorn::Decode(g_tables, m, std::uint32_t(address), bytes, ins) &&
        vorn::FormatInstruction(g_tables, m, ins, buf, sizeof buf)) {
      result = 0;
      if (length) *length = ins.length;
    }
  }
  if (result != 0) {
    std::strcpy(buf, "???");
    if (length) *length = 0;
  }
  if (text) std::snprintf(text, 257, "%s\n", buf);
  return result;
}

int ASdasmbyte(const unsigned char* code) {
  if (!code) return -1;
  return vorn::InstructionLength(g_tables, code);
}

int ASiscall(int, int, const unsigned char* code) { return code && vorn::IsCall(code) ? 1 : 0; }
int ASisjp(int, int, const unsigned char* code) { return code && vorn::IsJump(code) ? 1 : 0; }
int ASisret(int, int, const unsigned char* code) { return code && vorn::IsReturn(code) ? 1 : 0; }

}  // extern "C"
