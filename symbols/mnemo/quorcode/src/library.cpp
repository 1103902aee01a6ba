// The export layer of the Quor line assemblers.
#include "quorcode/library.h"

#include <cstdio>
#include <cstring>

#include "mnemo/sectionlock.h"

namespace quor {

int Library::Init(int deviceType, bool changeable) {
  mnemo::CreateSection(lock_);
  mnemo::SectionLock hold(lock_);
  if (changeable) ApplyDeviceType(tables_, deviceType);
  return 0;
}

int Library::Free() {
  mnemo::DeleteSection(lock_);
  return 0;
}

int Library::Assemble(int mode, const char* line, int address, unsigned char* code, int* length) {
  mnemo::SectionLock hold(lock_);
  if (!line || !code) {
    if (length) *length = 0;
    return -1;
  }
  int n = 0;
  const int r = AssembleLine(tables_, mode, line, std::uint32_t(address), code, &n);
  if (length) *length = n;
  return r;
}

int Library::Disassemble(int mode, int address, const unsigned char* code, int* length, char* text) {
  mnemo::SectionLock hold(lock_);
  char buf[256] = "???";
  int n = 0;
  int r = -1;
  if (code) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, code, sizeof bytes);
    Instruction ins;
    r = Decode(tables_, mode, std::uint32_t(address), bytes, ins, &n);
    if (r == 0)
      FormatInstruction(tables_, ins, buf, sizeof buf);
    else
      FormatBytes(tables_, bytes, n, buf, sizeof buf);
  }
  if (length) *length = n;
  if (text) std::snprintf(text, 257, "%s\n", buf);
  return r;
}

int Library::Length(int mode, const unsigned char* code) const { return code ? InstructionLength(mode, code) : 4; }

int Library::IsCall(int mode, const unsigned char* code) const {
  return code && quor::IsCall(tables_, mode, code) ? 1 : 0;
}

int Library::IsJump(int mode, const unsigned char* code) const {
  return code && quor::IsJump(tables_, mode, code) ? 1 : 0;
}

int Library::IsReturn(int mode, const unsigned char* code) const {
  return code && quor::IsReturn(tables_, mode, code) ? 1 : 0;
}

}  // namespace quor
