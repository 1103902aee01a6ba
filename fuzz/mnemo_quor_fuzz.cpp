// The Quor line assemblers' work on arbitrary input, for both table sets:
// the first byte picks the set, the mode (compressed set, byte order) and
// the device type; the next four bytes are disassembled, measured and
// classified at an even or odd address, and the rest is assembled as a line.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "quorcode/library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static quor::Library quorA(quor::QuorASet());
  static quor::Library quor(quor::QuorSet());
  quor::Library& lib = (data[0] & 1) ? quor : quorA;
  static const int kModes[4] = {0, 1, 0x80, 0x81};
  const int mode = kModes[(data[0] >> 1) & 3];
  const int address = 0x1000 + ((data[0] >> 3) & 3);
  lib.Init((data[0] & 0x20) ? 7 : 0, &lib == &quorA);

  unsigned char code[8] = {};
  std::memcpy(code, data + 1, size - 1 < 4 ? size - 1 : 4);
  char text[257];
  int length = -1;
  const int r = lib.Disassemble(mode, address, code, &length, text);
  if ((r != 0 && r != 2 && r != -1) || length < 1 || length > 4 || std::strlen(text) > 256) __builtin_trap();
  const int n = lib.Length(mode, code);
  if (n != 2 && n != 4) __builtin_trap();
  lib.IsCall(mode, code);
  lib.IsJump(mode, code);
  lib.IsReturn(mode, code);

  const std::string rest(reinterpret_cast<const char*>(data) + (size > 5 ? 5 : size), size > 5 ? size - 5 : 0);
  const std::string line = rest.substr(0, std::min<std::size_t>(rest.find('\0'), 255));
  unsigned char out[8];
  std::memset(out, 0xA5, sizeof out);
  length = -1;
  if (lib.Assemble(mode, line.c_str(), address & ~1, out, &length) == 0) {
    if (length != 2 && length != 4) __builtin_trap();
    lib.Disassemble(mode, address & ~1, out, &length, text);
  } else if (length != 0) {
    __builtin_trap();
  }
  for (int i = 4; i < 8; ++i)
    if (out[i] != 0xA5) __builtin_trap();
  lib.Free();
  return 0;
}
